// The Python objects that the managed side lets go of (the object API's
// release, fn_xdec_ref) in the managed calls of a list operation of the
// wrappers: kept while the operation runs and released once its managed
// work is done and before its result goes back, as a Python list lets its
// old items go after the whole change. A replaced item's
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
// Held are only the releases of the operation's own managed calls
// (held()): while Python code runs in the operation (a conversion, a fetch
// from a Python source, a generator's step, an __index__) or is entered
// from a managed call through a callback (PythonCode, which every entry
// handed to the managed side that runs Python code opens), the releases
// on that thread go at once, as outside any operation, and a list
// operation that code runs is a scope of its own, released at its own
// end. The state is the thread's (a finaliser or a conversion that waits
// for the interpreter lock lets other threads run operations of their own
// meanwhile). A scope opened while a managed call holds releases (no entry
// that runs Python code between them) is nested: it reserves its room in
// the one that holds them, beyond the room reserved there already, and its
// releases wait for that one's end.
//
// The releases go in the order a Python list lets the same items go: the
// order they were let go, or (Order::kLastFirst, where the managed side
// lets them go first to last and a Python list the other way) the
// reverse. Everything here runs with the interpreter lock held.
#pragma once

#include <cstddef>
#include <cstdint>

#include "py.h"

class DeferredReleases {
public:
    enum class Order { kAsLetGo, kLastFirst };

    // Opens the scope with no room reserved (an operation that does not
    // know what it lets go): never fails.
    explicit DeferredReleases(Order order = Order::kAsLetGo) noexcept : DeferredReleases(0, order) {}
    // Opens the scope with room for `expected` more releases; check
    // ready().
    explicit DeferredReleases(Py_ssize_t expected, Order order = Order::kAsLetGo) noexcept;
    // The outermost releases what it kept.
    ~DeferredReleases();
    DeferredReleases(const DeferredReleases&) = delete;
    DeferredReleases& operator=(const DeferredReleases&) = delete;

    // False with MemoryError pending when the room could not be reserved:
    // the operation ends before its first managed call (the scope still
    // defers what it can).
    bool ready() const { return ready_; }

    // Runs one of the operation's managed calls, the releases it makes held.
    template <typename Call>
    decltype(auto) held(Call&& call) {
        Holding holding(holder_);
        return call();
    }

    // The release callback's road: the reference kept by the scope whose
    // managed call is under way on the thread, else released at once.
    static void release(PyObject* object) noexcept;

    // Python code entered from a managed call: releases go at once while it
    // runs. Outside any list operation one load and a test.
    class PythonCode {
    public:
        PythonCode() noexcept : held_(open_ != 0 ? hold(nullptr) : nullptr) {}
        ~PythonCode() {
            if (held_ != nullptr) hold(held_);
        }
        PythonCode(const PythonCode&) = delete;
        PythonCode& operator=(const PythonCode&) = delete;

    private:
        DeferredReleases* held_;
    };

private:
    static constexpr size_t kLocal = 16;

    // The scope whose releases the thread holds while a managed call runs.
    class Holding {
    public:
        explicit Holding(DeferredReleases* holder) noexcept : previous_(hold(holder)) {}
        ~Holding() { hold(previous_); }

    private:
        DeferredReleases* previous_;
    };

    // Makes `holder` (null: none) the scope whose releases the thread
    // holds; the one it held before.
    static DeferredReleases* hold(DeferredReleases* holder) noexcept;

    bool room(size_t count) noexcept;
    void keep(PyObject* object) noexcept;

    // The outermost scopes open on every thread: while there are none
    // (nearly always), a release or an entry into Python code reads nothing
    // of its thread's.
    static int32_t open_;

    DeferredReleases* holder_;  // the outermost, which keeps this one's releases
    Order order_;
    bool ready_ = true;
    size_t first_;         // the holder's count when this one opened
    size_t count_ = 0;
    size_t reserved_ = 0;  // the room the scopes it holds for reserved
    size_t capacity_ = kLocal;
    PyObject** items_ = local_;
    PyObject* local_[kLocal];
};

// A function handed to the managed side that runs Python code, as an entry
// of its tables: `Function` run inside a PythonCode.
template <auto Function>
struct PythonEntry;
template <typename Result, typename... Args, Result (*Function)(Args...)>
struct PythonEntry<Function> {
    static Result call(Args... args) {
        DeferredReleases::PythonCode code;
        return Function(args...);
    }
};
template <auto Function>
void* python_entry() {
    return reinterpret_cast<void*>(&PythonEntry<Function>::call);
}
