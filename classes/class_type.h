// The type object of every generated class-like type, and its static-field
// initialisers.
//
// Every type object is a wrapper type (wrapper_type, runtime/wrapper.h):
// its identity (tp_name, Python base), the instance layout and base slots
// of every wrapper (handle release, hash, equality), not subclassable and
// constant-initialised; the module initialisers ready, mark, register and
// add it like any other type. Creating one runs its creation slot (the
// host-state check, classes/class_convert.h); without constructors, its
// initialisation then raises TypeError "type has no available constructor".
#pragma once

#include <cstdint>

#include "runtime/descriptors.h"
#include "runtime/errors.h"
#include "runtime/py.h"
#include "runtime/wrapper.h"

// The slots of a class-like type object: identity, family, creation and
// its tables (null: none).
constexpr WrapperSlots class_slots(const char* tp_name, PyTypeObject* base, bool value_type, newfunc creation,
                                   PyMethodDef* methods, PyGetSetDef* properties, PySequenceMethods* sequence,
                                   PyMappingMethods* mapping, getiterfunc iter) {
    WrapperSlots slots{tp_name, creation, base, value_type};
    slots.methods = methods;
    slots.getset = properties;
    slots.sequence = sequence;
    slots.mapping = mapping;
    slots.iter = iter;
    return slots;
}

// What every class-like type object has; a type line of bindings/ without
// members and without entries= (a shell) is this alone, the shell of a
// collection class this with the tables of its element type's generic
// adapters.
constexpr PyTypeObject class_base_type(const char* tp_name, PyTypeObject* base, bool value_type, newfunc creation,
                                       PyMethodDef* methods = nullptr, PyGetSetDef* properties = nullptr,
                                       PySequenceMethods* sequence = nullptr, PyMappingMethods* mapping = nullptr,
                                       getiterfunc iter = nullptr) {
    return wrapper_type(class_slots(tp_name, base, value_type, creation, methods, properties, sequence, mapping, iter));
}

// The type object of a type with its members (classes/class_members.h):
// the base's, with its initialisation slot and its own call (its
// constructors, class_new), the managed repr (also str), its tables and,
// for collection classes, the list slots.
constexpr PyTypeObject class_type(const char* tp_name, PyTypeObject* base, bool value_type, newfunc creation,
                                  initproc init, TypeCall call, PyMethodDef* methods, PyGetSetDef* properties,
                                  PySequenceMethods* sequence = nullptr, PyMappingMethods* mapping = nullptr,
                                  getiterfunc iter = nullptr) {
    WrapperSlots slots = class_slots(tp_name, base, value_type, creation, methods, properties, sequence, mapping, iter);
    slots.managed_repr = true;
    slots.init = init;
    slots.call = call;
    return wrapper_type(slots);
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
