// The type object of every generated class-like type, and its static-field
// initialisers.
//
// Every type object has its identity (tp_name, Python base), the instance
// layout and base slots of every wrapper (handle release, hash, equality),
// cannot be subclassed, and is constant-initialised, so that it is complete
// before any code runs; the module initialisers ready, mark, register and
// add it like any other type. Creating one runs its creation slot (the
// host-state check, classes/class_convert.h); without constructors, its
// initialisation then raises TypeError "type has no available constructor".
#pragma once

#include <cstdint>

#include "runtime/descriptors.h"
#include "runtime/errors.h"
#include "runtime/py.h"
#include "runtime/wrapper.h"

// What every class-like type object has; a type line of bindings/ without
// members and without entries= (a shell) is this alone.
constexpr PyTypeObject class_base_type(const char* tp_name, PyTypeObject* base, bool value_type, newfunc creation) {
    PyTypeObject type{};
    type.ob_base.ob_base.ob_refcnt = 1;
    type.tp_name = tp_name;
    type.tp_basicsize = sizeof(PyClrObject);
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_base = base;
    type.tp_dealloc = value_type ? wrapClrStruct_tp_dealloc : wrapClrObject_tp_dealloc;
    type.tp_hash = value_type ? wrapClrStruct_hash : wrapClrObject_hash;
    type.tp_richcompare = value_type ? wrapClrStruct_tp_richcompare : wrapClrObject_tp_richcompare;
    type.tp_init = wrapClrObject_tp_init_fault;
    type.tp_alloc = PyType_GenericAlloc;
    type.tp_new = creation;  // the host-state check, then a null handle
    return type;
}

// The type object of a type with its members (classes/class_members.h):
// the base, with its initialisation slot (its constructors), the managed
// repr (also str), its tables and, for collection classes, the list slots.
constexpr PyTypeObject class_type(const char* tp_name, PyTypeObject* base, bool value_type, newfunc creation,
                                  initproc init, PyMethodDef* methods, PyGetSetDef* properties,
                                  PySequenceMethods* sequence = nullptr, PyMappingMethods* mapping = nullptr,
                                  getiterfunc iter = nullptr) {
    PyTypeObject type = class_base_type(tp_name, base, value_type, creation);
    type.tp_repr = value_type ? wrapClrStruct_str : wrapClrObject_str;
    if (init != nullptr) type.tp_init = init;
    type.tp_methods = methods;
    type.tp_getset = properties;
    type.tp_as_sequence = sequence;
    type.tp_as_mapping = mapping;
    type.tp_iter = iter;
    return type;
}

// The static-member initialiser of a class with static fields: a field
// descriptor per record, stored in the class's dictionary in order (the
// dictionary keeps it). 0, or -1 with ImportError -1020 pending; fields
// stored before a failure stay. `record(i)` is the i-th PyGetSetDef.
template <typename Record>
int install_static_field_records(PyTypeObject* owner, int32_t count, Record record) {
    for (int32_t i = 0; i < count; ++i) {
        PyGetSetDef* field = record(i);
        PyObject* descriptor = PyShDescr_NewStaticField(owner, field);
        const bool stored = descriptor != nullptr && PyDict_SetItemString(owner->tp_dict, field->name, descriptor) == 0;
        Py_XDECREF(descriptor);
        if (!stored) {
            PyType_Modified(owner);
            PyShlErr_TypeInitializationInternalError(-1020, owner->tp_name, field->name);
            return -1;
        }
    }
    PyType_Modified(owner);
    return 0;
}

// The static-field records of a type with its members, each record a
// constant of its own (its getter a static property's).
inline int install_static_records(PyTypeObject* owner, PyGetSetDef* const* fields, int32_t count) {
    return install_static_field_records(owner, count, [fields](int32_t i) { return fields[i]; });
}

// A shell's static fields, in one table: their getter raises
// NotImplementedError, the closure being the field's full name.
inline PyObject* shell_static_field_get(PyObject*, void* closure) {
    PyErr_Format(PyExc_NotImplementedError, "the static field %s is not available yet",
                 static_cast<const char*>(closure));
    return nullptr;
}
inline int install_static_fields(PyTypeObject* owner, PyGetSetDef* fields, int32_t count) {
    return install_static_field_records(owner, count, [fields](int32_t i) { return &fields[i]; });
}
