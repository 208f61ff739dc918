#include "bridge.h"

#include "convert.h"
#include "errors.h"
#include "identifiers.h"

namespace {

// The text the traceback module gives for the error, or null with the
// error of the failure pending (or with none, when the formatter is missing
// or not callable).
PyObject* format_with_traceback_module(PyObject* type, PyObject* value, PyObject* traceback) {
    PyObject* module = PyImport_ImportModule("traceback");
    if (module == nullptr) {
        if (!PyErr_Occurred()) PyShlErr_UnableToImportModule("traceback");
        return nullptr;
    }
    PyObject* format = PyObject_GetAttr(
        module, traceback != nullptr ? PyWrpIdTraceBack_FormatException : PyWrpIdTraceBack_FormatExceptionOnly);
    Py_DECREF(module);
    if (format == nullptr) return nullptr;
    PyObject* lines = nullptr;
    if (PyCallable_Check(format))
        lines = traceback != nullptr ? PyObject_CallFunctionObjArgs(format, type, value, traceback, nullptr)
                                     : PyObject_CallFunctionObjArgs(format, type, value, nullptr);
    Py_DECREF(format);
    if (lines == nullptr) return nullptr;
    PyObject* text = PyUnicode_Join(PyWrpIdStr_Empty, lines);
    Py_DECREF(lines);
    return text;
}

PyObject* type_text(PyObject* type) {
    PyObject* name = PyObject_GetAttr(type, PyWrpIdType_Qualname);
    if (name != nullptr && PyUnicode_Check(name)) return name;
    Py_XDECREF(name);
    PyErr_Clear();
    return PyObject_Str(type);
}

// "<qualified type name>: <value>[\n<traceback>]", or null with the error of
// the failure pending.
PyObject* format_plainly(PyObject* type, PyObject* value, PyObject* traceback) {
    PyObject* type_str = type_text(type);
    if (type_str == nullptr) return nullptr;
    PyObject* value_str = PyObject_Str(value);
    PyObject* traceback_str = nullptr;
    if (value_str != nullptr && traceback != nullptr) {
        traceback_str = PyObject_Str(traceback);
        // Without the traceback's text the message is still worth carrying.
        if (traceback_str == nullptr) PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
    }
    PyObject* text = nullptr;
    if (value_str != nullptr) {
        if (traceback_str != nullptr && PyUnicode_GetLength(traceback_str) > 0)
            text = PyUnicode_FromFormat("%U: %U\n%U", type_str, value_str, traceback_str);
        else
            text = PyUnicode_FromFormat("%U: %U", type_str, value_str);
    }
    Py_DECREF(type_str);
    Py_XDECREF(value_str);
    Py_XDECREF(traceback_str);
    return text;
}

}  // namespace

ZAVIZ_EXTERN_C void on_clr_exception(PyObject* type_name, PyObject* message) {
    PyErr_Format(PyExc_RuntimeError, "Proxy error(%U): %U",
                 type_name != nullptr ? type_name : PyWrpIdTraceBack_Unknown,
                 message != nullptr ? message : PyWrpIdTraceBack_Unknown);
    Py_XDECREF(type_name);
    Py_XDECREF(message);
}

ZAVIZ_EXTERN_C int fn_catch_and_clear_py_error(PyObject** text_owner, PyStringArg* text_arg) {
    if (!PyErr_Occurred()) return -1;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);

    PyObject *secondary_type = nullptr, *secondary_value = nullptr, *secondary_traceback = nullptr;
    PyObject* text = format_with_traceback_module(type, value, traceback);
    if (text == nullptr) {
        PyErr_Fetch(&secondary_type, &secondary_value, &secondary_traceback);
        text = format_plainly(type, value, traceback);
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);

    int result = -1;
    if (text != nullptr) {
        if (fn_conv_py_string_to_clr_string_value(text, text_arg)) {
            *text_owner = text;
            result = 0;
        } else {
            Py_DECREF(text);
        }
    }
    if (secondary_type != nullptr) {
        if (PyErr_Occurred()) {
            Py_DECREF(secondary_type);
            Py_XDECREF(secondary_value);
            Py_XDECREF(secondary_traceback);
        } else {
            PyErr_Restore(secondary_type, secondary_value, secondary_traceback);
        }
    }
    if (PyErr_Occurred()) PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
    return result;
}
