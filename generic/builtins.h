// The type and cast built-ins of the generic wrapper types, over a family
// type F: F::raise_step() (the host-state check), F::proxy() (btp_TypeOf,
// btp_CastTo, btp_CastAs, btp_IsAssignable, and btp_ReInterpretObj where
// F::kReinterprets), F::type(), and the source forms of the casts:
// F::kCastAsByHandle (the array adapters take a bare handle) and
// F::kAssignableByHandle.
#pragma once

#include "interop/frame.h"
#include "runtime/capsules.h"
#include "runtime/convert.h"

namespace generic {

template <typename F>
struct Builtins {
    static PyObject* type_of() {
        if (F::raise_step()) return nullptr;
        ClrHandle type = nullptr;
        const int32_t status = F::proxy().btp_TypeOf(&type);
        if (status == 0 && PyErr_Occurred()) return nullptr;
        return wrpPyl_convcaps_clr_to_py_C08ECFAB_Type(type);
    }

    // The cast result of a non-zero code: the out handle wrapped in F's type.
    static PyObject* cast_result(int32_t code, ClrHandle out) {
        if (code == 0) return PyShCastOpResult_New(0, nullptr);
        if (code == -1 && PyErr_Occurred()) {
            release_unowned(out);
            return nullptr;
        }
        PyObject* value = fn_conv_clr_clsobj_to_py_clsobj(out, F::type());
        if (value == nullptr) return PyErr_Occurred() ? nullptr : PyShCastOpResult_New(code, nullptr);
        PyObject* result = PyShCastOpResult_New(code, value);
        Py_DECREF(value);
        return result;
    }

    // _cast_to: None, a reference or a struct wrapper.
    static PyObject* cast_to(PyObject* argument) {
        if (F::raise_step()) return nullptr;
        VariantArg source;
        source.kind = kHandleRefObject;
        source.handle = nullptr;
        if (!fn_conv_py_obj_to_clr_gen_handle(argument, &source)) return PyShCastOpResult_New(0, nullptr);
        ClrHandle out = nullptr;
        const int32_t code = F::proxy().btp_CastTo(&source, &out);
        return cast_result(code, out);
    }

    // _cast_as: a wrapper only (None refused); the array adapters take a
    // reference wrapper's bare handle.
    static PyObject* cast_as(PyObject* argument) {
        if (F::raise_step()) return nullptr;
        ClrHandle out = nullptr;
        int32_t code;
        if constexpr (F::kCastAsByHandle) {
            ClrHandle source = nullptr;
            if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(argument, &source))
                return PyShCastOpResult_New(0, nullptr);
            code = F::proxy().btp_CastAs(source, &out);
        } else {
            VariantArg source;
            source.kind = kHandleRefObject;
            source.handle = nullptr;
            if (!fn_conv_py_obj_to_clr_gen_not_null_handle(argument, &source))
                return PyShCastOpResult_New(0, nullptr);
            code = F::proxy().btp_CastAs(&source, &out);
        }
        return cast_result(code, out);
    }

    static PyObject* cast_from() { return PyShCastOpResult_New(0, nullptr); }

    // Any non-zero answer is true; an error the managed side left pending
    // fails the call (the interpreter refuses a result with an error set).
    static PyObject* is_assignable(PyObject* argument) {
        if (F::raise_step()) return nullptr;
        int32_t answer;
        if constexpr (F::kAssignableByHandle) {
            ClrHandle handle = nullptr;
            if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(argument, &handle)) Py_RETURN_FALSE;
            answer = F::proxy().btp_IsAssignable(handle);
        } else {
            VariantArg record;
            record.kind = kHandleRefObject;
            record.handle = nullptr;
            if (!fn_conv_py_obj_to_clr_gen_not_null_handle(argument, &record)) Py_RETURN_FALSE;
            answer = F::proxy().btp_IsAssignable(&record);
        }
        if (PyErr_Occurred()) return nullptr;
        return PyBool_FromLong(answer != 0);
    }

    static PyObject* reinterpret_obj(PyObject* argument) {
        if constexpr (!F::kReinterprets) {
            PyErr_Format(PyExc_TypeError, "cannot convert from  '%.100s' to '%.100s'", Py_TYPE(argument)->tp_name,
                         F::type()->tp_name);
            return nullptr;
        } else {
            if (F::raise_step()) return nullptr;
            ClrHandle handle = nullptr;
            if (!wrpPyl_trancaps_py_to_clr_359C4ED8_Object(argument, &handle)) {
                PyErr_Clear();
                PyErr_Format(PyExc_TypeError, "_reinterpret_obj() expects a .Net Object argument, got a %.100s object",
                             Py_TYPE(argument)->tp_name);
                return nullptr;
            }
            ClrHandle out = nullptr;
            if (F::proxy().btp_ReInterpretObj(handle, &out) == 0 && PyErr_Occurred()) {
                release_unowned(out);
                return nullptr;
            }
            return fn_conv_clr_clsobj_to_py_clsobj(out, F::type());
        }
    }
};

}  // namespace generic
