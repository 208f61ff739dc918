// The two callbacks through which errors cross between Python and the
// managed side, and the interrupts that cross them as themselves.
#pragma once

#include <cstdint>

#include "py.h"

// A managed exception escaped a bound entry point: raises RuntimeError
// "Proxy error(<type name>): <message>" ("<unknown>" for a null part),
// replacing any pending error; an interrupt this thread holds for the
// call is raised in its place. Takes over both references.
ZAVIZ_EXTERN_C void on_clr_exception(PyObject* type_name, PyObject* message);

// Takes the pending Python error, formats it as text (the traceback module's
// text, else a plain fallback) and clears it. In the interpreter's overflow
// margin after a RecursionError (through 3.9) the text is always the plain
// one: the traceback module, imported or not, is not asked there.
// 0: *text_owner holds a new reference to the str that *text views; the
// caller copies the text and releases the str. -1: no error was pending, or
// no text could be made; nothing written. No Python error is pending
// afterwards in any case. An interrupt is held for the call as well
// (below).
ZAVIZ_EXTERN_C int fn_catch_and_clear_py_error(PyObject** text_owner, PyStringArg* text);

// ------------------------------------------------------------- interrupts
// An interrupt is an exception that is a BaseException but not an Exception
// (KeyboardInterrupt, SystemExit, GeneratorExit and their subclasses): it
// ends a program rather than reports a failure. One that a callback raised
// and the managed side took over (its text still goes to the managed side,
// whose frames unwind as for any error) is held for its thread, with its
// traceback and the Python frame of the managed call's caller, until that
// call returns: on_clr_exception raises it in place of the RuntimeError,
// and when the managed side returns normally the call's after-call test
// (managed_call_failed) raises it and the call's result is released. A
// nested call hands it on to the outer one as its own error. The hold lives
// in the thread state's dictionary, so that the interpreter drops it with
// the thread (or at its finalisation) should no call take it.

// The number of threads that hold an interrupt, changed with the GIL held
// only; 0 nearly always. Hidden, so that the after-call tests read it in
// place.
extern __attribute__((visibility("hidden"))) uintptr_t g_held_interrupts;

// Raises this thread's interrupt when it is held for the call that just
// returned (its caller's frame is the current one), replacing any pending
// error; whether it did. Taken only while some thread holds one.
__attribute__((cold, noinline)) bool raise_held_interrupt();

// The test after a managed call: whether it failed, an error pending (a
// held interrupt raised now). While no thread holds one it costs what
// PyErr_Occurred() costs: the count is or-ed into the pointer it returns,
// for the one branch the test was already.
__attribute__((always_inline)) inline bool managed_call_failed() {
    const uintptr_t pending = reinterpret_cast<uintptr_t>(pending_error_type());
    if (__builtin_expect((pending | g_held_interrupts) == 0, 1)) return false;
    return raise_held_interrupt() || PyErr_Occurred() != nullptr;
}

// managed_status_ok's one branch alone: a status of 0 while no thread
// holds an interrupt, nearly always. A caller that takes its other side
// itself (an iterator's step) raises the held interrupt on it.
template <typename Status>
__attribute__((always_inline)) inline bool managed_status_clear(Status status) {
    return __builtin_expect((status | static_cast<Status>(g_held_interrupts)) == 0, 1);
}

// The test after a managed call that tells its failure by a status (0 for
// success, whatever else it tells): true for a success, false for a
// failure or when the interrupt held for the call is raised now. The count
// is or-ed into the status in the same way. The held interrupt is raised
// before the status is read, so that a caller that finds it pending
// (status_failure) reads no status: an answer such as "out of range" that
// the managed side gave after swallowing the interrupt never takes its
// place.
template <typename Status>
__attribute__((always_inline)) inline bool managed_status_ok(Status status) {
    if (managed_status_clear(status)) return true;
    return !raise_held_interrupt() && status == 0;
}

// Whether the pending error is an interrupt.
bool interrupt_pending();

// After managed_status_ok said no: the status for the caller to read, or
// -1 when an interrupt is pending (the one held for the call, raised by
// the test), which no answer of the status replaces.
template <typename Status>
inline Status status_failure(Status status) {
    return interrupt_pending() ? Status(-1) : status;
}

// Takes the pending error, which must be an interrupt, and holds it for
// the current call; nothing is pending afterwards (a failure to hold it is
// reported as unraisable).
void hold_pending_interrupt();

// Reports the pending error through the unraisable hook with `context`,
// unless it is an interrupt, which is held instead.
void report_unraisable(PyObject* context);
