#include "wrapper.h"

#include "../host/exchange_host.h"
#include "../host/object_host.h"
#include "bridge.h"
#include "capsules.h"
#include "convert.h"
#include "errors.h"
#include "identifiers.h"

namespace {

// The exchange host, reached once when the module is loaded, so that the
// release of a wrapper's handle (every deallocation) passes no first-use
// guard.
const ExchangeHost& g_exchange = ExchangeHost::get_instance();

// What tells the two families apart: which object-host and exchange-host
// members serve them.
template <bool Struct>
struct Family {
    static void release(ClrHandle handle) { Struct ? g_exchange.free_struct(handle) : g_exchange.free_instance(handle); }
    static int32_t hash(ClrHandle handle) {
        const ObjectHost& host = ObjectHost::get_instance();
        return Struct ? host.get_hash_code_of_stc(handle) : host.get_hash_code_of_obj(handle);
    }
    static bool equals(ClrHandle handle, const VariantArg* other) {
        const ObjectHost& host = ObjectHost::get_instance();
        return Struct ? host.equals_of_stc(handle, other) : host.equals_of_obj(handle, other);
    }
    static int to_string(ClrHandle handle, PyObject** text) {
        const ObjectHost& host = ObjectHost::get_instance();
        return Struct ? host.to_string_of_stc(handle, text) : host.to_string_of_obj(handle, text);
    }
    static int get_type(ClrHandle handle, ClrHandle* type) {
        const ObjectHost& host = ObjectHost::get_instance();
        return Struct ? host.get_stc_type(handle, type) : host.get_obj_type(handle, type);
    }
};

template <bool Struct>
void dealloc(PyObject* self) {
    ClrHandle& handle = clr_handle(self);
    if (handle != nullptr) {
        Family<Struct>::release(handle);
        handle = nullptr;
    }
    Py_TYPE(self)->tp_free(self);
}

template <bool Struct>
Py_hash_t hash(PyObject* self) {
    const int32_t value = Family<Struct>::hash(clr_handle(self));
    if (managed_call_failed()) return -1;
    return value == -1 ? -2 : value;
}

template <bool Struct>
PyObject* richcompare(PyObject* self, PyObject* other, int op) {
    if (op != Py_EQ && op != Py_NE) Py_RETURN_NOTIMPLEMENTED;
    bool equal;
    if (other == self) {
        equal = true;
    } else {
        VariantArg operand;
        operand.kind = kHandleRefObject;
        operand.handle = nullptr;
        if (!fn_conv_py_obj_to_clr_gen_handle(other, &operand)) Py_RETURN_NOTIMPLEMENTED;
        equal = Family<Struct>::equals(clr_handle(self), &operand);
        if (managed_call_failed()) return nullptr;
    }
    return Py_NewRef(equal == (op == Py_EQ) ? Py_True : Py_False);
}

template <bool Struct>
PyObject* repr(PyObject* self) {
    PyObject *saved_type = nullptr, *saved_value = nullptr, *saved_traceback = nullptr;
    const bool saved = PyErr_Occurred() != nullptr;
    if (saved) PyErr_Fetch(&saved_type, &saved_value, &saved_traceback);

    PyObject* text = nullptr;
    PyObject* result;
    const int made = Family<Struct>::to_string(clr_handle(self), &text);
    if (managed_call_failed()) {
        Py_XDECREF(text);
        result = nullptr;
    } else if (made == 1 && text != nullptr) {
        result = text;
    } else {
        result = PyUnicode_FromFormat("<%s object at %p>", Py_TYPE(self)->tp_name, self);
    }

    if (saved) {
        // Called with an error pending (a traceback being formatted, say):
        // that error stays the one pending, and an interrupt is held again.
        if (PyErr_Occurred()) report_unraisable(PyWrpIdTraceBack_FormatExceptionWarning);
        PyErr_Restore(saved_type, saved_value, saved_traceback);
    }
    return result;
}

template <bool Struct>
PyObject* get_type(PyObject* self, PyObject*) {
    ClrHandle type = nullptr;
    Family<Struct>::get_type(clr_handle(self), &type);
    if (managed_call_failed()) {
        if (type != nullptr) g_exchange.free_instance(type);  // nothing is handed over with a failure
        return nullptr;
    }
    // No type handle from the managed side: there is nothing to describe.
    if (type == nullptr) Py_RETURN_NONE;
    return wrpPyl_convcaps_clr_to_py_C08ECFAB_Type(type);
}

}  // namespace

bool PyHostState::raise_if_not_valid() const {
    if (!not_valid) return false;
    PyErr_SetString(PyExc_TypeError, message.c_str());
    if (dependency_not_valid) PyShlErr_ChainFormat(PyExc_TypeError, "one or more refereced type is not initialized");
    return true;
}

ZAVIZ_EXTERN_C void wrapClrObject_tp_dealloc(PyObject* self) { dealloc<false>(self); }
ZAVIZ_EXTERN_C void wrapClrStruct_tp_dealloc(PyObject* self) { dealloc<true>(self); }
ZAVIZ_EXTERN_C Py_hash_t wrapClrObject_hash(PyObject* self) { return hash<false>(self); }
ZAVIZ_EXTERN_C Py_hash_t wrapClrStruct_hash(PyObject* self) { return hash<true>(self); }
ZAVIZ_EXTERN_C PyObject* wrapClrObject_tp_richcompare(PyObject* self, PyObject* other, int op) {
    return richcompare<false>(self, other, op);
}
ZAVIZ_EXTERN_C PyObject* wrapClrStruct_tp_richcompare(PyObject* self, PyObject* other, int op) {
    return richcompare<true>(self, other, op);
}
ZAVIZ_EXTERN_C PyObject* wrapClrObject_str(PyObject* self) { return repr<false>(self); }
ZAVIZ_EXTERN_C PyObject* wrapClrStruct_str(PyObject* self) { return repr<true>(self); }
ZAVIZ_EXTERN_C PyObject* wrapClrObject_get_type(PyObject* self, PyObject* unused) {
    return get_type<false>(self, unused);
}
ZAVIZ_EXTERN_C PyObject* wrapClrStruct_get_type(PyObject* self, PyObject* unused) {
    return get_type<true>(self, unused);
}

ZAVIZ_EXTERN_C int wrapClrObject_tp_init_fault(PyObject*, PyObject*, PyObject*) {
    PyErr_SetString(PyExc_TypeError, "type has no available constructor");
    return -1;
}

ZAVIZ_EXTERN_C bool fn_is_this_module_clr_instance(PyObject* object, int32_t* is_struct) {
    if (Py_TYPE(object)->tp_dealloc == wrapClrObject_tp_dealloc) {
        *is_struct = 0;
        return true;
    }
    if (Py_TYPE(object)->tp_dealloc == wrapClrStruct_tp_dealloc) {
        *is_struct = 1;
        return true;
    }
    return false;
}

ZAVIZ_EXTERN_C bool fn_is_this_module_clr_object(PyObject* object) {
    return Py_TYPE(object)->tp_dealloc == wrapClrObject_tp_dealloc;
}

ZAVIZ_EXTERN_C PyObject* fn_py_clr_type_generic_new(ClrHandle handle, PyTypeObject* type) {
    PyObject* no_arguments = PyTuple_New(0);
    PyObject* wrapper = nullptr;
    if (no_arguments != nullptr) {
        if (type->tp_new != nullptr)
            wrapper = type->tp_new(type, no_arguments, nullptr);
        else
            PyErr_Format(PyExc_TypeError, "cannot create '%s' instances", type->tp_name);
        Py_DECREF(no_arguments);
    }
    if (wrapper == nullptr) {
        if (handle != nullptr) g_exchange.free_instance(handle);
        return nullptr;
    }
    clr_handle(wrapper) = handle;
    return wrapper;
}

