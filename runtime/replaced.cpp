#include "replaced.h"

#include "../host/exchange_host.h"

namespace {

struct Kept {
    ClrHandle handle;
    bool is_struct;
};

// Room for a few kept handles in place, more from the heap (kept for the
// next time once grown).
constexpr int32_t kLocal = 8;
Kept g_local[kLocal];
Kept* g_heap = nullptr;
int32_t g_room = kLocal;

Kept* kept() { return g_heap != nullptr ? g_heap : g_local; }

// False when there is no room for one more (no memory): the handle is then
// released at once, as outside a call.
bool keep(ClrHandle handle, bool is_struct) {
    if (replaced::g_kept == g_room) {
        const int32_t room = g_room * 2;
        Kept* grown = PyMem_New(Kept, size_t(room));
        if (grown == nullptr) return false;
        for (int32_t i = 0; i < replaced::g_kept; ++i) grown[i] = kept()[i];
        PyMem_Free(g_heap);
        g_heap = grown;
        g_room = room;
    }
    kept()[replaced::g_kept++] = Kept{handle, is_struct};
    return true;
}

void release_all() {
    for (int32_t i = 0; i < replaced::g_kept; ++i) {
        const Kept handle = kept()[i];  // a release may grow the room, which moves the handles
        release_handle(handle.handle, handle.is_struct);
    }
    replaced::g_kept = 0;
}

}  // namespace

void replaced::release_kept() noexcept {
    ++g_calls;  // what a release gives up is kept, and released by this loop
    if (PyErr_Occurred()) {
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        release_all();
        PyErr_Restore(type, value, traceback);
    } else {
        release_all();
    }
    --g_calls;
}

void release_replaced(ClrHandle handle, bool is_struct) {
    if (handle == nullptr) return;
    if (replaced::g_calls > 0 && keep(handle, is_struct)) return;
    release_handle(handle, is_struct);
}

void release_handle(ClrHandle handle, bool is_struct) {
    if (handle == nullptr) return;
    const ExchangeHost& host = ExchangeHost::get_instance();
    is_struct ? host.free_struct(handle) : host.free_instance(handle);
}
