// Raising errors the module's way: a new error raised while another is
// pending is chained onto it (the old one becomes both cause and context,
// with its traceback attached), the fixed-text ImportError family, the
// one translation of a C++ exception into a Python error and the guard that
// makes it.
#pragma once

#include "py.h"

// Precondition: a Python error is pending. Raises `type` with the message
// formatted as PyUnicode_FromFormat does, chained onto the pending error.
ZAVIZ_EXTERN_C void PyShlErr_ChainFormat(PyObject* type, const char* format, ...);
// Chains when an error is pending, else raises plainly.
void PyShlErr_ChainOrFormat(PyObject* type, const char* format, ...);

// Whether `sought` is the exception `start` or one of those it was raised
// in the handling of (its chain of contexts). Both walk chains of any
// length, also those Python code made cyclic (setting __context__), each
// link a few times at most, and run no Python code.
bool PyShlErr_InContexts(PyObject* start, PyObject* sought);
// Puts the exception `earlier` at the end of the chain of contexts of the
// exception `value`, as if the last of that chain had been raised while
// `earlier` was handled; where the chain reaches one of `earlier`'s own
// contexts, `earlier` goes in before it, so that no cycle is made and no
// context is lost. A chain of `value` that Python code made cyclic, and
// that does not reach earlier's, has no end: it is opened at the link that
// closes its cycle, which takes `earlier`. True when it did (the reference
// to `earlier` is taken over); false, nothing changed, when `earlier` is in
// that chain already or `value` in its.
bool PyShlErr_AppendContext(PyObject* value, PyObject* earlier);

// An error taken out of the interpreter (PyErr_Fetch), whose references it
// owns until it is raised again (restore) or dropped. It is made an
// instance only where one is needed (exception()), once, and never while
// another error is pending: normalising calls the exception's type, and the
// interpreter's call check would turn a pending error, an interrupt
// included, into SystemError.
class FetchedError {
public:
    // The pending error, taken out (none: an empty one).
    FetchedError() noexcept { PyErr_Fetch(&type_, &value_, &traceback_); }
    ~FetchedError() { drop(); }
    FetchedError(const FetchedError&) = delete;
    FetchedError& operator=(const FetchedError&) = delete;

    bool empty() const { return type_ == nullptr; }
    // An interrupt: a BaseException that is not an Exception. Its type
    // tells, unnormalised as it may be.
    bool interrupt() const { return type_ != nullptr && !PyErr_GivenExceptionMatches(type_, PyExc_Exception); }
    // The exception, borrowed (null for none): normalised on the first call,
    // its traceback set on it, with any error pending at that moment taken
    // out meanwhile and put back after.
    PyObject* exception() noexcept;
    // Raises it again in place of any pending error; it is empty after.
    void restore() noexcept;
    // Lets it go (a release may run Python code: it is empty first).
    void drop() noexcept;

private:
    PyObject* type_;
    PyObject* value_;
    PyObject* traceback_;
    bool normalised_ = false;
};

// The pending error keeps an error fetched before it at the end of its
// chain of contexts, both normalised; `earlier` is empty after. The pending
// error is taken out before either is normalised.
void PyShlErr_AppendToPendingContexts(FetchedError& earlier);

// Called only from a catch block: by the guard that keeps a C++ exception
// out of CPython (guarded, below), and by the one catch block that must let
// go of a reference before the error is raised (keep_wrapper_item,
// runtime/callbacks_collections.cpp, whose release may run Python code).
// Raises the Python error for the exception being handled
// (std::current_exception()), replacing any pending one. bad_alloc gives
// MemoryError, any other std::exception RuntimeError with its what(),
// anything else RuntimeError "unknown native error".
[[gnu::cold]] void PyShlErr_FromCurrentException() noexcept;

// The guard: runs `body`; a C++ exception that leaves it becomes the Python
// error (PyShlErr_FromCurrentException), then `thrown` runs (what that path
// still owes: a handle the body was given released, an error chained on)
// and `failure` is returned instead.
template <typename R, typename F, typename T>
R guarded(R failure, F&& body, T&& thrown) {
    try {
        return body();
    } catch (...) {
        PyShlErr_FromCurrentException();
    }
    thrown();
    return failure;
}
// The guard with nothing more to do when the body throws.
template <typename R, typename F>
R guarded(R failure, F&& body) {
    return guarded(failure, static_cast<F&&>(body), [] {});
}

// The import and start-up errors: ImportError with its text, chained onto
// the pending error; an interrupt pending (runtime/bridge.h) is left as it
// is, with nothing chained onto it.
void PyShlErr_UnableToImportModule(const char* module_name);
void PyShlErr_UnableToImportType(PyObject* attribute_name, const char* module_name);
void PyShlErr_DependencyImportError(const char* module_name);
void PyShlErr_TypeInitializationInternalError(int32_t code, const char* name);
void PyShlErr_TypeInitializationInternalError(int32_t code, const char* module_name, const char* type_name);
void PyShlErr_ModuleInitializationInternalError(int32_t code, const char* name);
void PyShlErr_ModuleInitializationInternalError(int32_t code, const char* parent, const char* child);
void PyShlErr_ModulePyInitError(const char* module_name, int32_t code);
void PyShlErr_CapsuleImportError(const char* capsule_name);
