// The parts of the type and cast built-ins that no family's traits change
// (frame/builtins.h), compiled once.
#include "builtins.h"

#include "../host/exchange_host.h"
#include "../runtime/wrapper.h"

void release_unowned(ClrHandle handle) {
    if (handle != nullptr) ExchangeHost::get_instance().free_instance(handle);
}

namespace type_builtins {

namespace {

// A new wrapper of `type` owning `handle`, or None for a null handle; the
// handle released when no wrapper can be made.
PyObject* wrapped(ClrHandle handle, PyTypeObject* type) {
    if (handle == nullptr) Py_RETURN_NONE;
    return fn_py_clr_type_generic_new(handle, type);
}

// The after-call test; a failure releases what the call wrote.
bool failed(ClrHandle out) {
    if (!managed_call_failed()) return false;
    release_unowned(out);
    return true;
}

}  // namespace

PyObject* no_cast() { return PyShCastOpResult_New(0, nullptr); }

PyObject* cast_result(int32_t code, PyObject* value) {
    if (value == nullptr) return PyErr_Occurred() ? nullptr : PyShCastOpResult_New(code, nullptr);
    PyObject* result = PyShCastOpResult_New(code, value);
    Py_DECREF(value);
    return result;
}

PyObject* handle_cast(int32_t code, ClrHandle out, PyTypeObject* type) {
    if (failed(out)) return nullptr;
    if (code == 0) {
        release_unowned(out);
        return no_cast();
    }
    return cast_result(code, wrapped(out, type));
}

PyObject* handle_reinterpreted(ClrHandle out, PyTypeObject* type) {
    if (failed(out)) return nullptr;
    return wrapped(out, type);
}

PyObject* type_query(ClrHandle handle, PyObject* (*convert)(ClrHandle)) {
    if (failed(handle)) return nullptr;
    return convert(handle);
}

PyObject* assignable(int32_t answer) {
    if (managed_call_failed()) return nullptr;
    return PyBool_FromLong(answer != 0);
}

bool reflected_object(PyObject* argument, ClrHandle* object) {
    if (wrpPyl_trancaps_py_to_clr_359C4ED8_Object(argument, object)) return true;
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "_reinterpret_obj() expects a .Net Object argument, got a %.100s object",
                 Py_TYPE(argument)->tp_name);
    return false;
}

PyObject* not_reinterpretable(PyObject* argument, PyTypeObject* type) {
    PyErr_Format(PyExc_TypeError, "cannot convert from  '%.100s' to '%.100s'", Py_TYPE(argument)->tp_name,
                 type->tp_name);
    return nullptr;
}

}  // namespace type_builtins
