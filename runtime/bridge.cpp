#include "bridge.h"

#include <new>
#include <utility>

#include "convert.h"
#include "errors.h"
#include "identifiers.h"

namespace {

// Whether the thread runs in the interpreter's overflow margin: through
// 3.9 a RecursionError raised by the interpreter's check leaves the thread
// a margin of 50 more calls until its depth falls back well below the
// limit, and a call beyond the margin ends the process ("Cannot recover
// from stack overflow"). The error of a callback that recursed to the
// limit is formatted there. From 3.10 the margin lasts only while the
// RecursionError is made.
bool in_overflow_margin() {
#if PY_VERSION_HEX < 0x030A0000
    return PyThreadState_Get()->overflowed != 0;
#else
    return false;
#endif
}

// The text the traceback module gives for the error, or null with the
// error of the failure pending (or with none, when the formatter is missing
// or not callable, or in the overflow margin). The module is never asked in
// the margin, imported or not: a first import runs nested imports, each
// several frames deep, and its formatting walks the error's chain of causes
// and contexts a few frames deeper for each link, either of which would
// leave the margin; the plain text is made there instead.
PyObject* format_with_traceback_module(PyObject* type, PyObject* value, PyObject* traceback) {
    if (in_overflow_margin()) return nullptr;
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
        if (traceback_str == nullptr) report_unraisable(PyWrpIdTraceBack_FormatExceptionWarning);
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

// ------------------------------------------------------------- interrupts
// A thread's hold: an interrupt (its value normalised) and the frame of the
// managed call's caller when it was taken, or empty (value null). It sits
// in the thread state's dictionary as a capsule, made on the thread's first
// interrupt and kept, empty, once the interrupt is raised.
struct Held {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyObject* frame = nullptr;
};

const char* const kHeldName = "vornal.zaviz.held_interrupt";

// The capsule's destructor: the thread state's dictionary let it go.
void drop_hold(PyObject* capsule) {
    Held* held = static_cast<Held*>(PyCapsule_GetPointer(capsule, kHeldName));
    if (held == nullptr) return;
    if (held->value != nullptr) --g_held_interrupts;
    Py_XDECREF(held->type);
    Py_XDECREF(held->value);
    Py_XDECREF(held->traceback);
    Py_XDECREF(held->frame);
    delete held;
}

// The key of this copy's hold in the thread state's dictionary, made on the
// first interrupt and kept for the life of the process. Every copy of this
// code linked into a process (the module, the test probe) keeps a count of
// its own, so each has a key of its own too: the capsule's name followed by
// the address of its count.
PyObject* g_held_key = nullptr;

// The key, made when there is none yet; null with the error pending.
PyObject* held_key() {
    if (g_held_key == nullptr) {
        PyObject* key = PyUnicode_FromFormat("%s@%p", kHeldName, static_cast<void*>(&g_held_interrupts));
        if (key == nullptr) return nullptr;
        PyUnicode_InternInPlace(&key);
        g_held_key = key;
    }
    return g_held_key;
}

// This thread's hold, or null (nothing raised, also when there is none).
// Only a capsule of this copy's own is taken, and a pending error is left
// as it is: the look-up neither makes a key nor calls a comparison that
// could fail.
Held* hold_of_thread() {
    if (g_held_key == nullptr) return nullptr;  // no interrupt was ever held
    PyObject* dictionary = PyThreadState_GetDict();
    if (dictionary == nullptr) return nullptr;
    PyObject* capsule = PyDict_GetItem(dictionary, g_held_key);  // borrowed; keeps a pending error
    if (capsule == nullptr || !PyCapsule_CheckExact(capsule) || PyCapsule_GetDestructor(capsule) != drop_hold)
        return nullptr;
    return static_cast<Held*>(PyCapsule_GetPointer(capsule, kHeldName));
}

// This thread's hold, made when it has none; null with the error pending.
Held* new_hold_of_thread() {
    if (Held* held = hold_of_thread()) return held;
    PyObject* key = held_key();
    if (key == nullptr) return nullptr;
    PyObject* dictionary = PyThreadState_GetDict();
    if (dictionary == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "no thread state dictionary to hold an interrupt in");
        return nullptr;
    }
    Held* held = new (std::nothrow) Held;
    if (held == nullptr) {
        PyErr_NoMemory();
        return nullptr;
    }
    PyObject* capsule = PyCapsule_New(held, kHeldName, drop_hold);
    if (capsule == nullptr) {
        delete held;
        return nullptr;
    }
    const int stored = PyDict_SetItem(dictionary, key, capsule);
    Py_DECREF(capsule);  // the dictionary's now, or gone with the hold
    return stored == 0 ? held : nullptr;
}

// Holds the interrupt (normalised; the references are taken over) for the
// call under way. An interrupt held already gives way to the new one and
// goes to the end of its chain of contexts, as if the new one had been
// raised while it was handled (the new one may have been raised in an
// `except` block of the code that formats the first, with a context of its
// own); when the new one is in the held one's chain already, the held one
// stays, carrying it. False when it cannot be held: the references are
// released and the error of that failure is pending.
bool hold(PyObject* type, PyObject* value, PyObject* traceback) {
    Held* held = new_hold_of_thread();
    if (held == nullptr) {
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        return false;
    }
    Held earlier = *held;
    held->type = type;
    held->value = value;
    held->traceback = traceback;
    held->frame = Py_XNewRef(reinterpret_cast<PyObject*>(PyEval_GetFrame()));
    if (earlier.value == nullptr) {
        ++g_held_interrupts;
    } else if (earlier.value != value) {
        if (PyShlErr_InContexts(earlier.value, value)) {
            std::swap(held->type, earlier.type);
            std::swap(held->value, earlier.value);
            std::swap(held->traceback, earlier.traceback);
        } else {
            if (earlier.traceback != nullptr) PyException_SetTraceback(earlier.value, earlier.traceback);
            if (PyShlErr_AppendContext(value, earlier.value)) earlier.value = nullptr;
        }
    }
    // Released last: a release may run code that comes back here.
    Py_XDECREF(earlier.type);
    Py_XDECREF(earlier.value);
    Py_XDECREF(earlier.traceback);
    Py_XDECREF(earlier.frame);
    return true;
}

// Raises this thread's interrupt when it is held for the call whose caller
// runs now (the current frame is the one it was taken in), replacing any
// pending error; whether it did.
bool raise_if_due() {
    Held* held = hold_of_thread();
    if (held == nullptr || held->value == nullptr || held->frame != reinterpret_cast<PyObject*>(PyEval_GetFrame()))
        return false;
    PyObject* frame = held->frame;
    PyErr_Restore(held->type, held->value, held->traceback);
    *held = Held();
    --g_held_interrupts;
    Py_XDECREF(frame);
    return true;
}

}  // namespace

uintptr_t g_held_interrupts = 0;

bool raise_held_interrupt() { return g_held_interrupts != 0 && raise_if_due(); }

bool interrupt_pending() {
    PyObject* type = PyErr_Occurred();
    return type != nullptr && !PyErr_GivenExceptionMatches(type, PyExc_Exception);
}

void hold_pending_interrupt() {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (!hold(type, value, traceback)) PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
}

void report_unraisable(PyObject* context) {
    if (interrupt_pending())
        hold_pending_interrupt();
    else
        PyErr_WriteUnraisable(context);
}

ZAVIZ_EXTERN_C void on_clr_exception(PyObject* type_name, PyObject* message) {
    if (g_held_interrupts == 0 || !raise_if_due())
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
    // An interrupt is held for the caller of the managed call; any other
    // error ends here.
    if (type != nullptr && !PyErr_GivenExceptionMatches(type, PyExc_Exception)) {
        PyObject *format_type, *format_value, *format_traceback;
        PyErr_Fetch(&format_type, &format_value, &format_traceback);
        if (!hold(type, value, traceback)) PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
        PyErr_Restore(format_type, format_value, format_traceback);
    } else {
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
    }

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
    if (PyErr_Occurred()) report_unraisable(PyWrpIdTraceBack_FormatExceptionWarning);
    return result;
}
