// The one way the module includes the CPython API, with the few shims that
// let one source serve every interpreter from 3.6 to 3.11.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#if PY_VERSION_HEX < 0x030900A4
#ifndef Py_SET_TYPE
#define Py_SET_TYPE(object, type) (Py_TYPE(object) = (type))
#endif
#ifndef Py_SET_SIZE
#define Py_SET_SIZE(object, size) (Py_SIZE(object) = (size))
#endif
#endif

#if PY_VERSION_HEX < 0x030900B1 && !defined(Py_IS_TYPE)
#define Py_IS_TYPE(object, type) (Py_TYPE(object) == (type))
#endif

#if PY_VERSION_HEX < 0x030A00A3
static inline PyObject* Py_NewRef(PyObject* object) {
    Py_INCREF(object);
    return object;
}
static inline PyObject* Py_XNewRef(PyObject* object) {
    Py_XINCREF(object);
    return object;
}
#endif

// The type of the pending Python error (null: none), asked with the
// interpreter lock held (so with a thread state): what PyErr_Occurred()
// tells, read from the thread state in place, without the second call
// (3.6) or the check for a missing thread state (3.7) that the
// interpreter's function makes. Later interpreters keep the error
// elsewhere and are asked the usual way.
inline PyObject* pending_error_type() {
#if PY_VERSION_HEX < 0x030C0000
    return _PyThreadState_UncheckedGet()->curexc_type;
#else
    return PyErr_Occurred();
#endif
}

// Whether a Python error is pending, read as pending_error_type() reads it.
inline bool error_pending() { return pending_error_type() != nullptr; }

#include "../abi/records.h"

// C linkage for everything the managed side or another extension may reach
// by address; the names stay plain.
#define ZAVIZ_EXTERN_C extern "C"
// The module's one exported symbol is PyInit_zaviz; everything else stays
// hidden.
#define ZAVIZ_EXPORT extern "C" __attribute__((visibility("default")))
