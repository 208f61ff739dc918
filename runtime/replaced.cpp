#include "replaced.h"

#include <pthread.h>
#include <pythread.h>

#include <algorithm>
#include <cstring>

#include "../host/exchange_host.h"

using replaced::g_left_by_fork;
using replaced::g_newest;
using replaced::g_reserved;
using Pin = UsedHandles::Pin;

namespace {

// A pinned handle in the index: how many pins of the linked calls it
// has there, and 0 or the order in which it was given up. With no pin
// left, a handle given up waits in the index only in a fork's child (the
// calls that pinned it lacked there).
struct Entry {
    ClrHandle handle;
    int32_t pins;
    uint32_t given;
    bool is_struct;
};

// The index: open addressing, linear probing, a power of two places, at
// least twice the room reserved (so a place is always free). A small one
// is kept once made; a larger one goes when no call is linked.
Entry* g_entries = nullptr;
int g_bits = 0;
constexpr int kKeptBits = 6;
// The order of the handles given up while pinned.
uint32_t g_given = 0;
// The entries given up, and those of them with no pin left (a fork's).
int64_t g_marked = 0;
int64_t g_orphans = 0;
// The heap pins of the calls a fork's child lacked, chained through their
// first pin's handle, freed at the next safe point.
Pin* g_dead_pins = nullptr;

size_t mask() { return (size_t(1) << g_bits) - 1; }

size_t home(ClrHandle handle) {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(handle)) * 0x9E3779B97F4A7C15ull) >> (64 - g_bits));
}

Entry* find(ClrHandle handle) {
    if (g_entries == nullptr) return nullptr;
    for (size_t i = home(handle);; i = (i + 1) & mask()) {
        if (g_entries[i].handle == handle) return &g_entries[i];
        if (g_entries[i].handle == nullptr) return nullptr;
    }
}

// One more pin of `handle` in the index, whose room is reserved.
void count(ClrHandle handle) {
    size_t i = home(handle);
    while (g_entries[i].handle != nullptr && g_entries[i].handle != handle) i = (i + 1) & mask();
    if (g_entries[i].handle == nullptr) g_entries[i] = Entry{handle, 0, 0, false};
    ++g_entries[i].pins;
}

// Takes an entry out, moving back the ones after it that probed past it.
void remove(Entry* entry) {
    size_t hole = size_t(entry - g_entries);
    for (size_t i = (hole + 1) & mask(); g_entries[i].handle != nullptr; i = (i + 1) & mask()) {
        const size_t start = home(g_entries[i].handle);
        // The entry at i stays where its home lies in (hole, i], cyclically.
        if (hole < i ? (start > hole && start <= i) : (start > hole || start <= i)) continue;
        g_entries[hole] = g_entries[i];
        hole = i;
    }
    g_entries[hole].handle = nullptr;
}

void forked_child() { UsedHandles::keep_forking_thread(); }

// An index of 2^bits places holding the entries of the current one:
// false with MemoryError pending.
bool rebuild(int bits) {
    Entry* entries = static_cast<Entry*>(PyMem_RawCalloc(size_t(1) << bits, sizeof(Entry)));
    if (entries == nullptr) {
        PyErr_NoMemory();
        return false;
    }
    static bool watching_forks = false;
    if (!watching_forks) {
        if (pthread_atfork(nullptr, nullptr, forked_child) != 0) {
            PyMem_RawFree(entries);
            PyErr_NoMemory();
            return false;
        }
        watching_forks = true;
    }
    Entry* old = g_entries;
    const size_t places = old != nullptr ? mask() + 1 : 0;
    g_entries = entries;
    g_bits = bits;
    for (size_t i = 0; i < places; ++i)
        if (old[i].handle != nullptr) {
            size_t k = home(old[i].handle);
            while (g_entries[k].handle != nullptr) k = (k + 1) & mask();
            g_entries[k] = old[i];
        }
    PyMem_RawFree(old);
    return true;
}

// `more` places reserved in the index: false with MemoryError pending.
bool reserve(int64_t more) {
    const int64_t wanted = (g_reserved + more) * 2;
    if (g_entries == nullptr || int64_t(mask() + 1) < wanted) {
        int bits = std::max(g_bits, kKeptBits);
        while ((int64_t(1) << bits) < wanted) ++bits;
        if (!rebuild(bits)) return false;
    }
    g_reserved += more;
    return true;
}

// A large index dropped once nothing holds a place in it.
void shrink() {
    if (g_reserved != 0 || g_bits <= kKeptBits) return;
    PyMem_RawFree(g_entries);
    g_entries = nullptr;
    g_bits = 0;
}

// Releases the handles that fell due, in the order they were given up, a
// pending error kept across them (a release may run Python code).
void release_due(Pin* due, int32_t count) {
    if (count == 0) return;
    std::sort(due, due + count, [](const Pin& a, const Pin& b) { return a.given < b.given; });
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    const bool pending = PyErr_Occurred() != nullptr;
    if (pending) PyErr_Fetch(&type, &value, &traceback);
    for (int32_t k = 0; k < count; ++k) release_handle(due[k].handle, due[k].is_struct);
    if (pending) PyErr_Restore(type, value, traceback);
}

}  // namespace

bool UsedHandles::link() {
    room_ = kLocal;
    counted_ = 0;
    heap_ = nullptr;
    if (!reserve(room_)) return false;
    thread_ = PyThread_get_thread_ident();
    newer_ = nullptr;
    older_ = g_newest;
    if (older_ != nullptr) older_->newer_ = this;
    g_newest = this;
    return true;
}

bool UsedHandles::pin_more(ClrHandle handle) {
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

void UsedHandles::count_rest() noexcept {
    const Pin* pins = this->pins();
    for (; counted_ < count_; ++counted_) count(pins[counted_].handle);
}

void UsedHandles::count_all() noexcept {
    for (UsedHandles* call = g_newest; call != nullptr; call = call->older_) call->count_rest();
}

bool UsedHandles::mark(ClrHandle handle, bool is_struct) {
    count_all();
    Entry* entry = find(handle);
    if (entry == nullptr) return false;
    if (entry->given == 0) {
        if (++g_given == 0) ++g_given;
        entry->given = g_given;
        entry->is_struct = is_struct;
        ++g_marked;
    }
    return true;
}

void UsedHandles::end() noexcept {
    // With a handle given up, every pin is counted first, so that none
    // falls due while a call still pins it.
    if (counted_ != 0 && g_marked != 0) count_all();
    unlink();
    Pin* pins = this->pins();
    int32_t due = 0;
    for (int32_t i = 0; i < counted_; ++i) {
        Entry* entry = find(pins[i].handle);
        if (--entry->pins != 0) continue;
        if (entry->given != 0) {
            pins[due++] = Pin{entry->handle, entry->given, entry->is_struct};
            --g_marked;
        }
        remove(entry);
    }
    count_ = counted_ = 0;
    shrink();
    release_due(pins, due);
    if (heap_ != nullptr) {
        PyMem_Free(heap_);
        heap_ = nullptr;
        room_ = kLocal;
    }
    if (g_left_by_fork) release_left_by_fork();
}

void UsedHandles::keep_forking_thread() noexcept {
    const unsigned long thread = PyThread_get_thread_ident();
    UsedHandles* newer = nullptr;
    UsedHandles** place = &g_newest;
    for (UsedHandles* call = g_newest; call != nullptr;) {
        UsedHandles* const older = call->older_;
        if (call->thread_ == thread) {
            call->newer_ = newer;
            *place = newer = call;
            place = &call->older_;
        } else {
            // Its stack is gone once the child starts a thread: what it
            // pinned is read now, and it is never reached again.
            g_reserved -= call->room_;
            const Pin* pins = call->pins();
            for (int32_t i = 0; i < call->counted_; ++i) {
                Entry* entry = find(pins[i].handle);
                if (--entry->pins != 0) continue;
                if (entry->given != 0) {
                    ++g_orphans;
                    ++g_reserved;
                    g_left_by_fork = true;
                } else {
                    remove(entry);
                }
            }
            if (call->heap_ != nullptr) {
                call->heap_[0].handle = reinterpret_cast<ClrHandle>(g_dead_pins);
                g_dead_pins = call->heap_;
                g_left_by_fork = true;
            }
        }
        call = older;
    }
    *place = nullptr;
}

void UsedHandles::release_left_by_fork() noexcept {
    g_left_by_fork = false;
    while (g_dead_pins != nullptr) {
        Pin* const dead = g_dead_pins;
        g_dead_pins = reinterpret_cast<Pin*>(dead[0].handle);
        PyMem_Free(dead);
    }
    // The earliest given up first, each taken out before its release (which
    // may run Python code that gives up more).
    while (g_orphans != 0) {
        Entry* first = nullptr;
        for (size_t i = 0; i <= mask(); ++i) {
            Entry& entry = g_entries[i];
            if (entry.handle != nullptr && entry.pins == 0 && (first == nullptr || entry.given < first->given))
                first = &entry;
        }
        Pin due{first->handle, first->given, first->is_struct};
        remove(first);
        --g_orphans;
        --g_marked;
        --g_reserved;
        release_due(&due, 1);
    }
}

void release_replaced(ClrHandle handle, bool is_struct) {
    if (handle == nullptr) return;
    if (g_newest == nullptr || !UsedHandles::mark(handle, is_struct)) release_handle(handle, is_struct);
    if (g_left_by_fork) UsedHandles::release_left_by_fork();
}

void release_handle(ClrHandle handle, bool is_struct) {
    if (handle == nullptr) return;
    const ExchangeHost& host = ExchangeHost::get_instance();
    is_struct ? host.free_struct(handle) : host.free_instance(handle);
}
