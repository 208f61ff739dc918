// The release scope of a list operation of the wrappers: the Python
// objects that the managed side lets go of (the object API's release,
// fn_xdec_ref) in the operation's managed calls, kept while the operation
// runs and released once its managed work is done and before its result
// goes back, as a Python list lets its old items go after the whole
// change. A replaced item's finaliser then sees the finished list, and
// cannot move the positions the operation still has to store.
//
// The scope collects only while one of the operation's own managed calls
// runs (collect(): the thread's collecting scope is set for the call):
// the list protocol reaches the entries that let items go only through
// the scope of its operation (ListChange, frame/protocols.h). While
// Python code runs in the operation (a conversion, a fetch from a Python
// source, an __index__) or is entered from a managed call through a
// callback (every entry handed to the managed side that runs Python code
// runs inside a Collecting of none: python_entry, and the generic array
// readers of generic/arrays.h), no scope collects on that thread: its
// releases go at once, as outside any operation, and a list operation
// that code runs is a scope of its own, released at its own end. No
// Python code runs while a scope collects, so no scope is ever opened
// inside another's collecting: one scope collects on a thread at a time.
// The state is the thread's (a finaliser or a conversion that waits for
// the interpreter lock lets other threads run operations of their own
// meanwhile).
//
// Every reference a collecting call lets go is kept, not only an
// object's last: one object at several of the positions an operation
// lets go then goes where a Python list lets its last reference go
// (releasing a reference that is not an object's last runs no code).
//
// The releases go in the order a Python list lets the same items go: the
// order they were let go, or (Order::kLastFirst, where the managed side
// lets them go first to last and a Python list the other way) the
// reverse. frame/protocols.h names the operations and their orders.
//
// Room: the operation reserves room for the releases it expects (one for
// each item it replaces or removes) before its first managed call. More
// take more room as they come, asked while one place is still free: a
// growth that fails leaves that place to the release that asked, and the
// next release asks again, so that one allocation failing changes no
// order. A release that finds no place left is released at once, outside
// the collecting state, as Python code's releases are: its finaliser's
// list operations are scopes of their own, and it goes ahead of what the
// scope keeps (the one departure from a Python list's order, once two
// growths in a row have failed). Everything here runs with the
// interpreter lock held.
#pragma once

#include <cstddef>
#include <cstdint>

#include "py.h"

class ReleaseScope {
public:
    enum class Order { kAsLetGo, kLastFirst };

    // Opens the scope with room for `expected` releases (none: an
    // operation that does not know what it lets go, which never fails);
    // check ready().
    explicit ReleaseScope(Order order, Py_ssize_t expected = 0) noexcept;
    // Releases what it kept, in its order.
    ~ReleaseScope();
    ReleaseScope(const ReleaseScope&) = delete;
    ReleaseScope& operator=(const ReleaseScope&) = delete;

    // False with MemoryError pending when the room could not be reserved:
    // the operation ends before its first managed call (the scope still
    // keeps what it can).
    bool ready() const { return ready_; }

    // Runs one of the operation's managed calls, this scope collecting the
    // releases it makes.
    template <typename Call>
    decltype(auto) collect(Call&& call) {
        Collecting collecting(this);
        return call();
    }

    // The release callback's road: the reference kept by the thread's
    // collecting scope, else released at once. Outside any list operation
    // one load and a test.
    static void release(PyObject* object) noexcept;

    // The thread's collecting scope while it lives: `scope`, or with null
    // none (Python code entered from a managed call, whose releases go at
    // once while it runs), and the one before it again at its end.
    // Outside any list operation one load and a test.
    class Collecting {
    public:
        explicit Collecting(ReleaseScope* scope) noexcept : switched_(open_ != 0) {
            if (switched_) previous_ = exchange(scope);
        }
        ~Collecting() {
            if (switched_) exchange(previous_);
        }
        Collecting(const Collecting&) = delete;
        Collecting& operator=(const Collecting&) = delete;

    private:
        bool switched_;
        ReleaseScope* previous_ = nullptr;
    };

private:
    static constexpr size_t kLocal = 16;

    // Makes `scope` (null: none) the thread's collecting scope; the one
    // before.
    static ReleaseScope* exchange(ReleaseScope* scope) noexcept;

    bool room(size_t count) noexcept;
    void keep(PyObject* object) noexcept;

    // The scopes open on every thread: while there are none (nearly
    // always), a release or an entry into Python code reads nothing of its
    // thread's.
    static int32_t open_;

    Order order_;
    bool ready_ = true;
    size_t count_ = 0;
    size_t capacity_ = kLocal;
    PyObject** items_ = local_;
    PyObject* local_[kLocal];
};

// A function handed to the managed side that runs Python code, as an entry
// of its tables: `Function` run with no collecting scope.
template <auto Function>
struct PythonEntry;
template <typename Result, typename... Args, Result (*Function)(Args...)>
struct PythonEntry<Function> {
    static Result call(Args... args) {
        ReleaseScope::Collecting none(nullptr);
        return Function(args...);
    }
};
template <auto Function>
void* python_entry() {
    return reinterpret_cast<void*>(&PythonEntry<Function>::call);
}
