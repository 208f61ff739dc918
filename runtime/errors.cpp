#include "errors.h"

#include <cstdarg>
#include <exception>
#include <new>

namespace {

// How far a chain of contexts is followed (a chain that a program made
// cyclic by hand ends there too).
constexpr int kContextSteps = 1000;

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

void raise_import_error(const char* format, ...) {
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
    for (int steps = 0; link != nullptr && steps < kContextSteps; ++steps) {
        if (link == sought) return true;
        PyObject* next = PyException_GetContext(link);
        Py_XDECREF(next);  // the link keeps its context alive
        link = next;
    }
    return false;
}

bool PyShlErr_AppendContext(PyObject* value, PyObject* earlier) {
    if (PyShlErr_InContexts(earlier, value)) return false;
    PyObject* link = value;
    for (int steps = 0; steps < kContextSteps; ++steps) {
        PyObject* next = PyException_GetContext(link);
        Py_XDECREF(next);  // the link keeps its context alive
        if (next == earlier) return false;
        if (next == nullptr || PyShlErr_InContexts(earlier, next)) {
            PyException_SetContext(link, earlier);  // takes the reference; `next` stays in earlier's chain
            return true;
        }
        link = next;
    }
    return false;
}

void PyShlErr_AppendToPendingContexts(PyObject* type, PyObject* value, PyObject* traceback) {
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value != nullptr && traceback != nullptr) PyException_SetTraceback(value, traceback);
    PyObject *now_type, *now_value, *now_traceback;
    PyErr_Fetch(&now_type, &now_value, &now_traceback);
    PyErr_NormalizeException(&now_type, &now_value, &now_traceback);
    if (now_value != nullptr && value != nullptr && PyShlErr_AppendContext(now_value, value)) value = nullptr;
    PyErr_Restore(now_type, now_value, now_traceback);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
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
