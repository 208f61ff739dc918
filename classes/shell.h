// Shells: the static type objects of wrapped types whose members are still
// to come. A shell has its identity (tp_name, Python base), the instance
// layout and base slots of every wrapper (handle release, hash, equality),
// cannot be subclassed, and has no public constructor: creating one raises
// TypeError "type has no available constructor" (or the host-state error of
// its creation slot, classes/class_convert.h). The module initialisers
// ready, mark, register and add shells like any other type.
#pragma once

#include <cstdint>

#include "runtime/descriptors.h"
#include "runtime/errors.h"
#include "runtime/py.h"
#include "runtime/wrapper.h"

// Constant-initialised, so a shell is complete before any code runs.
constexpr PyTypeObject shell_type(const char* tp_name, PyTypeObject* base, bool value_type, newfunc creation) {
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

// The getter of a static field of a shell: the field is in place, its value
// comes with the class tables. The closure is the field's full name.
inline PyObject* shell_static_field_get(PyObject*, void* closure) {
    PyErr_Format(PyExc_NotImplementedError, "the static field %s is not available yet",
                 static_cast<const char*>(closure));
    return nullptr;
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

// A shell's rows, in one table.
inline int install_static_fields(PyTypeObject* owner, PyGetSetDef* fields, int32_t count) {
    return install_static_field_records(owner, count, [fields](int32_t i) { return &fields[i]; });
}

// The named static-field records of a class with its tables (each record a
// constant of its own).
inline int install_static_records(PyTypeObject* owner, PyGetSetDef* const* fields, int32_t count) {
    return install_static_field_records(owner, count, [fields](int32_t i) { return fields[i]; });
}
