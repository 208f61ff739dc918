#include "errors.h"

#include <cstdarg>
#include <exception>
#include <new>

#include "bridge.h"

namespace {

// An exception's context, borrowed: the exception keeps it alive.
PyObject* context_of(PyObject* exception) {
    PyObject* context = PyException_GetContext(exception);
    Py_XDECREF(context);
    return context;
}

PyObject* advance(PyObject* link, Py_ssize_t steps) {
    for (; steps > 0; --steps) link = context_of(link);
    return link;
}

// The shape of a chain of contexts, which Python code may have made cyclic
// (a chain the interpreter makes never is): the links before its cycle
// (every link of a chain without one) and the links of its cycle (0: none).
struct Shape {
    Py_ssize_t tail = 0;
    Py_ssize_t cycle = 0;
    Py_ssize_t links() const { return tail + cycle; }
};

// Brent's cycle detection: the chain is walked a few times over at most,
// whatever its length, and nothing is allocated.
Shape shape_of(PyObject* start) {
    Shape shape;
    if (start == nullptr) return shape;
    Py_ssize_t power = 1, length = 1, walked = 1;
    PyObject* tortoise = start;
    PyObject* hare = context_of(start);
    while (hare != nullptr && hare != tortoise) {
        if (power == length) {
            tortoise = hare;
            power *= 2;
            length = 0;
        }
        hare = context_of(hare);
        ++length;
        ++walked;
    }
    if (hare == nullptr) {
        shape.tail = walked;
        return shape;
    }
    shape.cycle = length;
    PyObject* behind = start;
    PyObject* ahead = advance(start, length);
    while (behind != ahead) {
        behind = context_of(behind);
        ahead = context_of(ahead);
        ++shape.tail;
    }
    return shape;
}

// The first link of the chain `b` that is a link of the chain `a` too, or
// null. From there on the two chains are one: they end alike (both at
// null, or both in the same cycle).
PyObject* first_shared(PyObject* a, const Shape& of_a, PyObject* b, const Shape& of_b) {
    if ((of_a.cycle == 0) != (of_b.cycle == 0)) return nullptr;
    if (of_a.cycle != 0) {
        PyObject* entry_a = advance(a, of_a.tail);
        PyObject* entry_b = advance(b, of_b.tail);
        bool one_cycle = false;
        PyObject* link = entry_b;
        for (Py_ssize_t i = 0; i < of_b.cycle && !one_cycle; ++i, link = context_of(link)) one_cycle = link == entry_a;
        if (!one_cycle) return nullptr;
        // Chains that meet before the cycle enter it at the same link.
        if (entry_a != entry_b) return entry_b;
    }
    // The tails (up to null, or to the shared first link of the cycle),
    // walked side by side from as far before their end.
    Py_ssize_t left_a = of_a.tail, left_b = of_b.tail;
    for (; left_a > left_b; --left_a) a = context_of(a);
    for (; left_b > left_a; --left_b) b = context_of(b);
    for (; left_a > 0 && a != b; --left_a) {
        a = context_of(a);
        b = context_of(b);
    }
    return a == b ? b : nullptr;
}

void chain_format_v(PyObject* type, const char* format, va_list args) {
    PyObject *old_type, *old_value, *old_traceback;
    PyErr_Fetch(&old_type, &old_value, &old_traceback);
    PyErr_NormalizeException(&old_type, &old_value, &old_traceback);
    if (old_traceback != nullptr && old_value != nullptr) PyException_SetTraceback(old_value, old_traceback);
    Py_XDECREF(old_traceback);
    Py_XDECREF(old_type);

    PyErr_FormatV(type, format, args);

    PyObject *new_type, *new_value, *new_traceback;
    PyErr_Fetch(&new_type, &new_value, &new_traceback);
    PyErr_NormalizeException(&new_type, &new_value, &new_traceback);
    if (old_value != nullptr && new_value != nullptr) {
        Py_INCREF(old_value);
        PyException_SetCause(new_value, old_value);  // takes the reference
        PyException_SetContext(new_value, old_value);  // takes the other one
    } else {
        Py_XDECREF(old_value);
    }
    PyErr_Restore(new_type, new_value, new_traceback);
}

void chain_or_format_v(PyObject* type, const char* format, va_list args) {
    if (PyErr_Occurred())
        chain_format_v(type, format, args);
    else
        PyErr_FormatV(type, format, args);
}

// The start-up's and the imports' errors, chained onto the pending error;
// an interrupt pending stays as it is, unchained: it ends the import (or
// what else it reached) as itself.
void raise_import_error(const char* format, ...) {
    if (interrupt_pending()) return;
    va_list args;
    va_start(args, format);
    chain_or_format_v(PyExc_ImportError, format, args);
    va_end(args);
}

}  // namespace

ZAVIZ_EXTERN_C void PyShlErr_ChainFormat(PyObject* type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    chain_format_v(type, format, args);
    va_end(args);
}

void PyShlErr_ChainOrFormat(PyObject* type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    chain_or_format_v(type, format, args);
    va_end(args);
}

bool PyShlErr_InContexts(PyObject* start, PyObject* sought) {
    PyObject* link = start;
    for (Py_ssize_t left = shape_of(start).links(); left > 0; --left, link = context_of(link))
        if (link == sought) return true;
    return false;
}

bool PyShlErr_AppendContext(PyObject* value, PyObject* earlier) {
    const Shape of_value = shape_of(value);
    const Shape of_earlier = shape_of(earlier);
    PyObject* shared = first_shared(earlier, of_earlier, value, of_value);
    // `value` in earlier's chain, or `earlier` in value's: on the shared
    // part, or on a cycle they share.
    if (shared == value) return false;
    if (shared != nullptr && (shared == earlier || (of_earlier.tail == 0 && of_earlier.cycle != 0))) return false;
    // The link before the first shared one, else the last: the end of the
    // chain, or the link that closes its cycle, which opens there.
    PyObject* link = value;
    if (shared != nullptr)
        while (context_of(link) != shared) link = context_of(link);
    else
        link = advance(value, of_value.links() - 1);
    PyException_SetContext(link, earlier);  // takes the reference; what it held stays held in a chain
    return true;
}

PyObject* FetchedError::exception() noexcept {
    if (!normalised_ && type_ != nullptr) {
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        PyErr_NormalizeException(&type_, &value_, &traceback_);
        if (value_ != nullptr && traceback_ != nullptr) PyException_SetTraceback(value_, traceback_);
        PyErr_Restore(type, value, traceback);
        normalised_ = true;
    }
    return value_;
}

void FetchedError::restore() noexcept {
    PyErr_Clear();
    PyErr_Restore(type_, value_, traceback_);
    type_ = value_ = traceback_ = nullptr;
    normalised_ = false;
}

void FetchedError::drop() noexcept {
    PyObject* type = type_;
    PyObject* value = value_;
    PyObject* traceback = traceback_;
    type_ = value_ = traceback_ = nullptr;
    normalised_ = false;
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
}

void PyShlErr_AppendToPendingContexts(FetchedError& earlier) {
    FetchedError now;  // taken out before either is normalised
    PyObject* later = now.exception();
    PyObject* before = earlier.exception();
    if (later != nullptr && before != nullptr) {
        Py_INCREF(before);
        if (!PyShlErr_AppendContext(later, before)) Py_DECREF(before);
    }
    now.restore();
    earlier.drop();
}

void PyShlErr_UnableToImportModule(const char* module_name) {
    raise_import_error(
        "Unable to import the specified module %s. The module not found or errors occurred while initializing it.",
        module_name);
}

void PyShlErr_UnableToImportType(PyObject* attribute_name, const char* module_name) {
    raise_import_error(
        "Unable to import the specified type %U from the module %s. The type not found or errors occurred while "
        "initializing it.",
        attribute_name, module_name);
}

void PyShlErr_DependencyImportError(const char* module_name) {
    raise_import_error(
        "Unable to import module dependencies. Cannot import the %s module. The module not found or errors "
        "occurred while initializing it.",
        module_name);
}

void PyShlErr_TypeInitializationInternalError(int32_t code, const char* name) {
    raise_import_error("Type initialization internal error (%i) <%s>", static_cast<int>(code), name);
}

void PyShlErr_TypeInitializationInternalError(int32_t code, const char* module_name, const char* type_name) {
    raise_import_error("Type initialization internal error (%i) <%s,%s>", static_cast<int>(code), module_name,
                       type_name);
}

void PyShlErr_ModuleInitializationInternalError(int32_t code, const char* name) {
    raise_import_error("Module initialization internal error (%i) <%s>", static_cast<int>(code), name);
}

void PyShlErr_ModuleInitializationInternalError(int32_t code, const char* parent, const char* child) {
    raise_import_error("Module initialization internal error (%i) <%s,%s>", static_cast<int>(code), parent, child);
}

void PyShlErr_ModulePyInitError(const char* module_name, int32_t code) {
    raise_import_error("One or more errors occurred while loading the module '%s' (%i)", module_name,
                       static_cast<int>(code));
}

void PyShlErr_CapsuleImportError(const char* capsule_name) {
    raise_import_error("can't import capsule '%s'", capsule_name);
}

void PyShlErr_FromCurrentException() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "unknown native error");
    }
}
