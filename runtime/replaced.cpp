#include "replaced.h"

#include <pthread.h>
#include <pythread.h>

#include <algorithm>
#include <cstring>

#include "../host/exchange_host.h"
#include "errors.h"
#include "pointer_table.h"

using pin_index::g_newest;
using pin_index::g_orphans_due;
using pin_index::g_reserved;
using Pin = CallPins::Pin;

namespace {

// A pinned handle in the index: how many pins of the linked calls it has
// there, and 0 or the order in which it was parked.
struct Pinned {
    int32_t pins;
    uint32_t parked;
    bool is_struct;
};

// The index: at least twice the room reserved (so a place is always
// free). A small one is kept once made; a larger one goes when no call is
// linked.
PointerTable<ClrHandle, Pinned> g_index;
constexpr int kKeptBits = 6;
// The order of the last handle parked.
uint32_t g_last_parked = 0;
// The parked handles in the index.
int64_t g_parked = 0;
// The orphans of a fork's child, out of the index: those before
// `g_orphan_next` released, those from there to `g_orphan_count` waiting.
// Their room (half the index's places, so at least the room reserved) is
// made, moved and dropped with the index: taking orphans in never
// allocates.
Pin* g_orphans = nullptr;
int64_t g_orphan_next = 0;
int64_t g_orphan_count = 0;
// The heap pins of the calls a fork's child lacked, chained through their
// first pin's handle, freed at the next safe point.
Pin* g_dead_pins = nullptr;

// The orphans waiting moved to the start of their room.
void compact_orphans() {
    if (g_orphan_next == 0) return;
    std::memmove(g_orphans, g_orphans + g_orphan_next, sizeof(Pin) * size_t(g_orphan_count - g_orphan_next));
    g_orphan_count -= g_orphan_next;
    g_orphan_next = 0;
}

void forked_child() { CallPins::keep_forking_thread(); }

// An index of 2^bits places holding the entries of the current one, and
// the orphans' room with it: false with MemoryError pending.
bool grow(int bits) {
    Pin* orphans = static_cast<Pin*>(PyMem_RawCalloc(size_t(1) << (bits - 1), sizeof(Pin)));
    if (orphans == nullptr) {
        PyErr_NoMemory();
        return false;
    }
    static bool watching_forks = false;
    if (!watching_forks) {
        if (pthread_atfork(nullptr, nullptr, forked_child) != 0) {
            PyMem_RawFree(orphans);
            PyErr_NoMemory();
            return false;
        }
        watching_forks = true;
    }
    if (!g_index.resize(bits)) {
        PyMem_RawFree(orphans);
        return false;
    }
    compact_orphans();
    if (g_orphan_count != 0) std::memcpy(orphans, g_orphans, sizeof(Pin) * size_t(g_orphan_count));
    PyMem_RawFree(g_orphans);
    g_orphans = orphans;
    return true;
}

// `more` places reserved in the index: false with MemoryError pending.
bool reserve(int64_t more) {
    const int64_t wanted = (g_reserved + more) * 2;
    if (int64_t(g_index.places()) < wanted) {
        int bits = std::max(g_index.bits(), kKeptBits);
        while ((int64_t(1) << bits) < wanted) ++bits;
        if (!grow(bits)) return false;
    }
    g_reserved += more;
    return true;
}

// A large index (and its orphans' room) dropped once nothing holds a
// place in it.
void shrink() {
    if (g_reserved != 0 || g_index.bits() <= kKeptBits) return;
    g_index.drop();
    PyMem_RawFree(g_orphans);
    g_orphans = nullptr;
    g_orphan_next = g_orphan_count = 0;
}

bool parked_earlier(const Pin& a, const Pin& b) { return a.parked < b.parked; }

// Takes one pin of each of `pins` out of the index: a handle whose last
// pin it was leaves the index, and goes to `due` when it was parked (`due`
// may be `pins` itself: it is written only behind the pin read). How many
// went to `due`. Never allocates.
int32_t unpin(const Pin* pins, int32_t count, Pin* due) noexcept {
    int32_t went = 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* entry = g_index.find(pins[i].handle);
        const Pinned pinned = entry->value;
        if (--entry->value.pins != 0) continue;
        if (pinned.parked != 0) {
            due[went++] = Pin{entry->key, pinned.parked, pinned.is_struct};
            --g_parked;
        }
        g_index.erase(*entry);
    }
    return went;
}

// Releases the handles that fell due, in the order they were parked, a
// pending error kept across them (a release may run Python code).
void release_due(Pin* due, int32_t count) {
    if (count == 0) return;
    std::sort(due, due + count, parked_earlier);
    FetchedError pending;
    for (int32_t k = 0; k < count; ++k) release_handle(due[k].handle, due[k].is_struct);
    pending.restore();
}

}  // namespace

bool CallPins::link() {
    room_ = kLocal;
    indexed_ = 0;
    heap_ = nullptr;
    if (!reserve(room_)) return false;
    thread_ = PyThread_get_thread_ident();
    newer_ = nullptr;
    older_ = g_newest;
    if (older_ != nullptr) older_->newer_ = this;
    g_newest = this;
    return true;
}

bool CallPins::pin_more(ClrHandle handle) {
    if (count_ == 0) {
        if (!link()) return false;
    } else {
        const int32_t room = room_ * 2;
        Pin* grown = PyMem_New(Pin, size_t(room));
        if (grown == nullptr) {
            PyErr_NoMemory();
            return false;
        }
        if (!reserve(room - room_)) {
            PyMem_Free(grown);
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

void CallPins::index_rest() noexcept {
    const Pin* pins = this->pins();
    for (; indexed_ < count_; ++indexed_) ++g_index.place(pins[indexed_].handle).value.pins;
}

void CallPins::index_all() noexcept {
    for (CallPins* call = g_newest; call != nullptr; call = call->older_) call->index_rest();
}

bool CallPins::park(ClrHandle handle, bool is_struct) {
    index_all();
    auto* entry = g_index.find(handle);
    if (entry == nullptr) return false;
    Pinned& pinned = entry->value;
    if (pinned.parked == 0) {
        if (++g_last_parked == 0) ++g_last_parked;
        pinned.parked = g_last_parked;
        pinned.is_struct = is_struct;
        ++g_parked;
    }
    return true;
}

void CallPins::end() noexcept {
    // With a handle parked, every pin is put in the index first, so that
    // none falls due while a call still pins it.
    if (indexed_ != 0 && g_parked != 0) index_all();
    unlink();
    Pin* pins = this->pins();
    const int32_t due = unpin(pins, indexed_, pins);
    count_ = indexed_ = 0;
    shrink();
    release_due(pins, due);
    if (heap_ != nullptr) {
        PyMem_Free(heap_);
        heap_ = nullptr;
        room_ = kLocal;
    }
    if (g_orphans_due) release_orphans();
}

void CallPins::keep_forking_thread() noexcept {
    const unsigned long thread = PyThread_get_thread_ident();
    CallPins* newer = nullptr;
    CallPins** place = &g_newest;
    compact_orphans();
    for (CallPins* call = g_newest; call != nullptr;) {
        CallPins* const older = call->older_;
        if (call->thread_ == thread) {
            call->newer_ = newer;
            *place = newer = call;
            place = &call->older_;
        } else {
            // Its stack is gone once the child starts a thread: what it
            // pinned is read now, and it is never reached again. Each
            // handle it alone pinned leaves the index; a parked one, an
            // orphan, goes to the orphans' room, its place there reserved.
            g_reserved -= call->room_;
            const int32_t orphans = unpin(call->pins(), call->indexed_, g_orphans + g_orphan_count);
            g_orphan_count += orphans;
            g_reserved += orphans;
            if (orphans != 0) g_orphans_due = true;
            if (call->heap_ != nullptr) {
                call->heap_[0].handle = reinterpret_cast<ClrHandle>(g_dead_pins);
                g_dead_pins = call->heap_;
                g_orphans_due = true;
            }
        }
        call = older;
    }
    *place = nullptr;
}

void CallPins::release_orphans() noexcept {
    FetchedError pending;
    // A release may run Python code that gives up more handles, links a
    // call (which may move the room) or forks again (whose child adds its
    // own orphans, and sorts them in with those waiting): each orphan is
    // taken out of the room before its release.
    while (g_orphans_due) {
        g_orphans_due = false;
        while (g_dead_pins != nullptr) {
            Pin* const dead = g_dead_pins;
            g_dead_pins = reinterpret_cast<Pin*>(dead[0].handle);
            PyMem_Free(dead);
        }
        std::sort(g_orphans + g_orphan_next, g_orphans + g_orphan_count, parked_earlier);
        while (!g_orphans_due && g_orphan_next < g_orphan_count) {
            const Pin due = g_orphans[g_orphan_next++];
            --g_reserved;
            release_handle(due.handle, due.is_struct);
        }
    }
    if (g_orphan_next == g_orphan_count) g_orphan_next = g_orphan_count = 0;
    pending.restore();
}

void release_replaced(ClrHandle handle, bool is_struct) {
    if (handle == nullptr) return;
    if (g_newest == nullptr || !CallPins::park(handle, is_struct)) release_handle(handle, is_struct);
    if (g_orphans_due) CallPins::release_orphans();
}

void release_handle(ClrHandle handle, bool is_struct) {
    if (handle == nullptr) return;
    const ExchangeHost& host = ExchangeHost::get_instance();
    is_struct ? host.free_struct(handle) : host.free_instance(handle);
}
