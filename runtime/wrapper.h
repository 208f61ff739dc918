// The instance layout of every wrapper of a managed object and the base
// slots shared by every wrapper type: handle release, hash, equality and
// repr through the object host, the constructor refusal and `get_type`.
// The two families (reference objects, boxed structs) are told apart by
// their deallocation function.
#pragma once

#include <string>

#include "marks.h"
#include "py.h"

struct PyClrObject {
    PyObject_HEAD
    ClrHandle handle;  // null until a constructor or a result conversion stored one; owned
};

inline ClrHandle& clr_handle(PyObject* wrapper) { return reinterpret_cast<PyClrObject*>(wrapper)->handle; }

// The cached validity of one wrapped type: filled once by the type's state
// function and never changed afterwards.
struct PyHostState {
    bool not_valid = false;
    bool dependency_not_valid = false;
    std::string message;  // the binding message of the failing proxy; empty while valid

    // The check every user of a type runs: false when valid; true with
    // TypeError(message) pending, and "one or more refereced type is not
    // initialized" chained onto it when a dependency is the cause.
    bool raise_if_not_valid() const;
};

// Reference-object family.
ZAVIZ_EXTERN_C void wrapClrObject_tp_dealloc(PyObject* self);
ZAVIZ_EXTERN_C Py_hash_t wrapClrObject_hash(PyObject* self);
ZAVIZ_EXTERN_C PyObject* wrapClrObject_tp_richcompare(PyObject* self, PyObject* other, int op);
ZAVIZ_EXTERN_C PyObject* wrapClrObject_str(PyObject* self);
ZAVIZ_EXTERN_C PyObject* wrapClrObject_get_type(PyObject* self, PyObject* unused);
// tp_init of every type without a public constructor: TypeError
// "type has no available constructor".
ZAVIZ_EXTERN_C int wrapClrObject_tp_init_fault(PyObject* self, PyObject* args, PyObject* kwargs);

// Struct family (boxed managed values).
ZAVIZ_EXTERN_C void wrapClrStruct_tp_dealloc(PyObject* self);
ZAVIZ_EXTERN_C Py_hash_t wrapClrStruct_hash(PyObject* self);
ZAVIZ_EXTERN_C PyObject* wrapClrStruct_tp_richcompare(PyObject* self, PyObject* other, int op);
ZAVIZ_EXTERN_C PyObject* wrapClrStruct_str(PyObject* self);
ZAVIZ_EXTERN_C PyObject* wrapClrStruct_get_type(PyObject* self, PyObject* unused);

// 1 when the object is one of this module's wrappers (by the identity of its
// type's deallocation function), with *is_struct 0 for a reference object
// and 1 for a struct; otherwise 0 and *is_struct untouched.
ZAVIZ_EXTERN_C bool fn_is_this_module_clr_instance(PyObject* object, int32_t* is_struct);
// 1 only for the reference-object family.
ZAVIZ_EXTERN_C bool fn_is_this_module_clr_object(PyObject* object);

// The object-handle record of a wrapped managed object (kind 0 reference,
// 1 value type): one of this module's wrappers or another wrapper with the
// host mark (on a type that a copy of this runtime marked,
// runtime/marks.h); false for anything else, an object of a Python class
// that carries the mark among them.
inline bool managed_source(PyObject* object, VariantArg* record) {
    int32_t is_struct = 0;
    if (!fn_is_this_module_clr_instance(object, &is_struct) && !fn_is_instance_has_host_markattr(object, &is_struct))
        return false;
    record->kind = is_struct != 0 ? kHandleStruct : kHandleRefObject;
    record->handle = clr_handle(object);
    return true;
}

// A new wrapper of `type` made through its own creation slot (no arguments,
// so its host-state check runs) that owns `handle`. When no wrapper can be
// made the handle is released at once and null returned with the error.
ZAVIZ_EXTERN_C PyObject* fn_py_clr_type_generic_new(ClrHandle handle, PyTypeObject* type);

// A call of the type itself in the vector form (a vectorcallfunc): the
// type, the positional arguments followed by the keywords' values, their
// count (with the interpreter's offset flag) and the keywords' names.
using TypeCall = PyObject* (*)(PyObject* type, PyObject* const* args, size_t flags, PyObject* names);

// What one wrapper type object has of its own; a null table or slot is
// none (or the base's, once the type is readied).
struct WrapperSlots {
    const char* name;
    newfunc creation;                    // the host-state check, then a null handle
    PyTypeObject* base = nullptr;
    bool value_type = false;             // the struct family's base slots
    bool managed_repr = false;           // repr (and str) through the managed ToString
    initproc init = nullptr;             // null: "type has no available constructor"
    TypeCall call = nullptr;             // the type's own call (from 3.9); null: creation, then initialisation
    PyMethodDef* methods = nullptr;
    PyGetSetDef* getset = nullptr;
    PySequenceMethods* sequence = nullptr;
    PyMappingMethods* mapping = nullptr;
    getiterfunc iter = nullptr;
    iternextfunc next = nullptr;
    Py_ssize_t basicsize = sizeof(PyClrObject);
};

// The one way a wrapper type object is made, from its own slots: the base
// slots of its family (handle release, hash, equality), the generic
// allocation, default flags only (it cannot be subclassed and takes no part
// in garbage collection). Constant-initialised where it is a static, so
// that it is complete before any code runs; the module initialisers ready,
// mark and add it like any other type.
constexpr PyTypeObject wrapper_type(const WrapperSlots& slots) {
    PyTypeObject type{};
    type.ob_base.ob_base.ob_refcnt = 1;
    type.tp_name = slots.name;
    type.tp_basicsize = slots.basicsize;
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_base = slots.base;
    type.tp_dealloc = slots.value_type ? wrapClrStruct_tp_dealloc : wrapClrObject_tp_dealloc;
    type.tp_hash = slots.value_type ? wrapClrStruct_hash : wrapClrObject_hash;
    type.tp_richcompare = slots.value_type ? wrapClrStruct_tp_richcompare : wrapClrObject_tp_richcompare;
    if (slots.managed_repr) type.tp_repr = slots.value_type ? wrapClrStruct_str : wrapClrObject_str;
    type.tp_init = slots.init != nullptr ? slots.init : wrapClrObject_tp_init_fault;
#if PY_VERSION_HEX >= 0x03090000
    // From 3.9 the interpreter calls a type through this slot, where the
    // type has one, in place of its type call (never inherited).
    type.tp_vectorcall = slots.call;
#endif
    type.tp_alloc = PyType_GenericAlloc;
    type.tp_new = slots.creation;
    type.tp_methods = slots.methods;
    type.tp_getset = slots.getset;
    type.tp_as_sequence = slots.sequence;
    type.tp_as_mapping = slots.mapping;
    type.tp_iter = slots.iter;
    type.tp_iternext = slots.next;
    return type;
}
