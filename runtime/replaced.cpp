#include "replaced.h"

#include <pythread.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "../host/exchange_host.h"

using replaced::g_newest;

namespace {

// The order of the handles given up while pinned.
uint32_t g_given = 0;
// The process the linked calls' threads belong to (0 until a call pins).
pid_t g_process = 0;

}  // namespace

void UsedHandles::link() {
    if (g_process == 0) g_process = getpid();
    thread_ = PyThread_get_thread_ident();
    newer_ = nullptr;
    older_ = g_newest;
    if (older_ != nullptr) older_->newer_ = this;
    g_newest = this;
}

bool UsedHandles::pin_more(ClrHandle handle) {
    if (count_ == 0) {
        link();
    } else {
        const int32_t room = room_ * 2;
        Pin* grown = PyMem_New(Pin, size_t(room));
        if (grown == nullptr) {
            PyErr_NoMemory();
            return false;
        }
        std::memcpy(grown, pins(), sizeof(Pin) * size_t(count_));
        PyMem_Free(heap_);
        heap_ = grown;
        room_ = room;
    }
    pins()[count_++] = Pin{handle, 0, false};
    return true;
}

UsedHandles::Pin* UsedHandles::find(ClrHandle handle, UsedHandles** owner) {
    for (UsedHandles* call = g_newest; call != nullptr; call = call->older_) {
        Pin* pins = call->pins();
        for (int32_t i = 0; i < call->count_; ++i)
            if (pins[i].handle == handle) {
                *owner = call;
                return &pins[i];
            }
    }
    return nullptr;
}

bool UsedHandles::mark(ClrHandle handle, bool is_struct) {
    UsedHandles* owner = nullptr;
    Pin* pin = find(handle, &owner);
    if (pin != nullptr && getpid() != g_process) {
        drop_other_threads();
        pin = find(handle, &owner);
    }
    if (pin == nullptr) return false;
    if (pin->given == 0) {
        if (++g_given == 0) ++g_given;
        pin->given = g_given;
        pin->is_struct = is_struct;
        ++owner->given_;
    }
    return true;
}

void UsedHandles::drop_other_threads() {
    g_process = getpid();
    const unsigned long thread = PyThread_get_thread_ident();
    for (;;) {
        UsedHandles* other = g_newest;
        while (other != nullptr && other->thread_ == thread) other = other->older_;
        if (other == nullptr) return;
        other->end();  // its thread is not in this process: its call never ends here
    }
}

void UsedHandles::end() noexcept {
    unlink();
    Pin* pins = this->pins();
    int32_t due = 0;
    for (int32_t i = 0; i < count_; ++i)
        if (pins[i].given != 0) pins[due++] = pins[i];
    count_ = given_ = 0;
    if (due != 0) {
        std::sort(pins, pins + due, [](const Pin& a, const Pin& b) { return a.given < b.given; });
        PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
        const bool pending = PyErr_Occurred() != nullptr;
        if (pending) PyErr_Fetch(&type, &value, &traceback);
        for (int32_t k = 0; k < due; ++k) {
            // A release may run Python code, which pins and gives up more:
            // each handle is looked for again.
            const Pin given = pins[k];
            UsedHandles* owner = nullptr;
            if (Pin* other = find(given.handle, &owner)) {
                other->given = given.given;
                other->is_struct = given.is_struct;
                ++owner->given_;
            } else {
                release_handle(given.handle, given.is_struct);
            }
        }
        if (pending) PyErr_Restore(type, value, traceback);
    }
    if (heap_ != nullptr) {
        PyMem_Free(heap_);
        heap_ = nullptr;
        room_ = kLocal;
    }
}

void release_replaced(ClrHandle handle, bool is_struct) {
    if (handle == nullptr) return;
    if (g_newest != nullptr && UsedHandles::mark(handle, is_struct)) return;
    release_handle(handle, is_struct);
}

void release_handle(ClrHandle handle, bool is_struct) {
    if (handle == nullptr) return;
    const ExchangeHost& host = ExchangeHost::get_instance();
    is_struct ? host.free_struct(handle) : host.free_instance(handle);
}
