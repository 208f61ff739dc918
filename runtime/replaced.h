// The handles that a call under way converted, pinned until it is done.
//
// A converter copies a wrapper's handle into its record or slot, and the
// managed call reads it there later. Python code may run in between (a
// later argument's or item's conversion asks a computed __class__ or reads
// a type of a module replaced in sys.modules, an index's __index__ runs, a
// store lets a replaced item go and its finaliser runs, a collection runs
// gc callbacks), and that code may run the wrapper's initialiser again,
// which gives the wrapper a new managed object and gives up the old
// handle. A call that converts such values holds its CallPins on its stack
// and pins in them every handle it converted, right after the conversion.
// A handle given up while a call pins it is only parked (nothing is
// allocated then) and released when the last call that pins it is done, so
// that every value a call converted names a live handle, the object the
// conversion found. A handle that no call pins is released at once, on
// every thread.
//
// The interpreter lock guards the pins. The calls with pins are linked
// process-wide, each with its thread, and every handle a call pinned is
// found through the pin index, one process-wide table of the pinned
// handles (how many pins each has, and whether it is parked), so that
// giving up a handle costs the same however many pins there are. A call's
// pins go into the index only once a handle is given up while a call pins
// it (until then a pin is only written into the call), and the index
// always has the room for every pin the linked calls have room for,
// reserved as a call links or grows: giving up a handle never allocates.
// A fork's child has only the forking thread: at the fork (a
// pthread_atfork handler, before the child can start a thread) the calls
// of the other threads, which never end there, are unlinked without
// touching their stacks again, and their orphans (the parked handles that
// only they pinned) are taken out of the index into a room of its own,
// then released in the order they were parked at the next call's end or
// the next handle given up. Nothing here owns a Python reference.
#pragma once

#include <cstdint>

#include "py.h"

// A handle a wrapper gives up (its initialiser run again): parked while a
// call under way pins it, and released when the last such call is done;
// else released at once through the exchange host (a struct's when
// `is_struct`). Never allocates.
void release_replaced(ClrHandle handle, bool is_struct);
// A handle released at once through the exchange host (a struct's when
// `is_struct`; nothing for null).
void release_handle(ClrHandle handle, bool is_struct);

// The handle an any-value record names (a reference object's or a
// struct's), else null.
inline ClrHandle variant_handle(const VariantArg& record) {
    return record.kind == kVariantRefObject || record.kind == kVariantStruct ? record.handle : nullptr;
}
// The handle a converted record names, else null: by the any-value kinds
// for an any-value record (`any_value`), else by the handle kinds (a
// reference object's or a struct's; not a Python object or sequence).
inline ClrHandle named_handle(const VariantArg& record, bool any_value) {
    if (any_value) return variant_handle(record);
    return record.kind == kHandleRefObject || record.kind == kHandleStruct ? record.handle : nullptr;
}

class CallPins;

namespace pin_index {

// The calls that pin handles, the newest first.
inline CallPins* g_newest = nullptr;
// The room the index keeps: the linked calls' rooms, and the orphans
// waiting for release after a fork.
inline int64_t g_reserved = 0;
// Whether a fork's child has orphans to release or the heap pins of the
// calls it lacks to free.
inline bool g_orphans_due = false;

}  // namespace pin_index

// Held on the stack of a call from its first conversion of a value that
// may name a wrapper's handle to the end of its managed calls: the call's
// pins, one for each handle it converted. Room for a few pins in place,
// more from the heap.
class CallPins {
public:
    CallPins() noexcept {}
    ~CallPins() {
        if (count_ == 0) return;
        if (indexed_ == 0 && heap_ == nullptr && !pin_index::g_orphans_due)
            unlink();  // no pin in the index, nothing to free
        else
            end();
    }
    CallPins(const CallPins&) = delete;
    CallPins& operator=(const CallPins&) = delete;

    // Pins a handle the call converted (nothing for null): true, or false
    // with MemoryError pending when the pin cannot be recorded, which
    // fails the conversion before any managed call uses it.
    bool pin(ClrHandle handle) {
        if (handle == nullptr) return true;
        if (count_ != 0 && count_ < room_) {
            pins()[count_++] = Pin{handle, 0, false};
            return true;
        }
        return pin_more(handle);
    }

    // Parks a handle given up while a call pins it: false when none does.
    static bool park(ClrHandle handle, bool is_struct);
    // At a fork, in the child: the calls of the threads it lacks unlinked,
    // their orphans taken out of the index.
    static void keep_forking_thread() noexcept;
    // A fork's child's orphans released, in the order they were parked,
    // and the heap pins of the calls it lacks freed.
    static void release_orphans() noexcept;

    // A pin: its handle, and once it falls due, the order in which it was
    // parked and whether it is a struct's.
    struct Pin {
        ClrHandle handle;
        uint32_t parked;
        bool is_struct;
    };

private:
    static constexpr int32_t kLocal = 8;

    Pin* pins() { return heap_ != nullptr ? heap_ : local_; }
    // The first pin (the call linked) or one beyond the room (grown).
    bool pin_more(ClrHandle handle);
    // Unlinks the call, then releases the parked handles that no other
    // call pins, in the order they were parked.
    void end() noexcept;
    bool link();
    void unlink() {
        if (newer_ != nullptr)
            newer_->older_ = older_;
        else
            pin_index::g_newest = older_;
        if (older_ != nullptr) older_->newer_ = newer_;
        pin_index::g_reserved -= room_;
    }
    // The pins not yet in the index put there.
    void index_rest() noexcept;
    // Every linked call's pins in the index.
    static void index_all() noexcept;

    // Only the count is set before the first pin: the rest is set when the
    // call links (a call that pins nothing writes one field).
    int32_t count_ = 0;
    int32_t room_;
    int32_t indexed_;  // the first pins, in the index
    Pin* heap_;
    CallPins* newer_;
    CallPins* older_;
    unsigned long thread_;
    Pin local_[kLocal];
};
