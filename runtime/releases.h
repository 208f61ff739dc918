// The Python objects that the managed side lets go of (the object API's
// release, fn_xdec_ref) during a list operation of the wrappers: kept while
// the operation runs and released, in the order they were let go, once its
// managed work is done and before its result goes back, as a Python list
// lets its old items go after the whole change. A replaced item's
// finaliser then sees the finished list, and cannot move the positions the
// operation still has to store.
//
// A reference that is not an object's last is released at once: that runs
// no Python code. The operation reserves room for the releases it expects
// (one for each item it replaces or removes) before its first managed
// call; more (a replaced managed value that held several objects) take
// more room as they come, and one that finds no memory for it is released
// at once, as every release was before: the list protocols stay correct
// whatever Python code runs at a release (range-tested stores, the length
// asked after the last store), which may then only change what the
// remaining stores reach.
//
// One scope per thread is the outermost (the state is the thread's: a
// finaliser or a conversion that waits for the interpreter lock lets other
// threads run operations of their own meanwhile); a scope opened while one
// is under way on the thread adds its room to it, and its releases wait for
// the outermost. Everything here runs with the interpreter lock held.
#pragma once

#include <cstddef>

#include "py.h"

class DeferredReleases {
public:
    // Opens the scope with no room reserved (an operation that does not
    // know what it lets go): never fails.
    DeferredReleases() noexcept : DeferredReleases(0) {}
    // Opens the scope with room for `expected` more releases; check
    // ready().
    explicit DeferredReleases(Py_ssize_t expected) noexcept;
    // The outermost releases what it kept.
    ~DeferredReleases();
    DeferredReleases(const DeferredReleases&) = delete;
    DeferredReleases& operator=(const DeferredReleases&) = delete;

    // False with MemoryError pending when the room could not be reserved:
    // the operation ends before its first managed call (the scope still
    // defers what it can).
    bool ready() const { return ready_; }

    // The release callback's road: the reference kept by the thread's
    // outermost scope, else released at once.
    static void release(PyObject* object) noexcept;

private:
    static constexpr size_t kLocal = 16;

    bool room(size_t count) noexcept;
    void keep(PyObject* object) noexcept;

    DeferredReleases* outer_;
    bool ready_ = true;
    size_t count_ = 0;
    size_t capacity_ = kLocal;
    PyObject** items_ = local_;
    PyObject* local_[kLocal];
};
