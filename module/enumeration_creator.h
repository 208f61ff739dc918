// The enumeration creator: makes the class of one enumeration from its
// table (module/enumeration.h) as the enum module's functional form
// IntEnum(name, pairs, module=...) or IntFlag(...) makes it, module= set to
// the enumeration's Python module (so __module__ is right and members pickle
// where the module is importable), keeps the class in the class pointer
// (replaced by every later creation), sets the castable mark to Ellipsis and
// installs the built-ins. wrpPy_eypi_<H>_<E> is a call of create_enumeration.
//
// Header-only, as module/enumeration.h.
#pragma once

#include "module/enumeration.h"
#include "runtime/bridge.h"
#include "runtime/descriptors.h"
#include "runtime/errors.h"
#include "runtime/identifiers.h"
#include "runtime/imports.h"
#include "runtime/marks.h"

namespace module_init {

// The (name, value) pairs in creation order; null with the error pending.
inline PyObject* enumeration_pairs(const EnumTable& table) {
    PyObject* pairs = PyTuple_New(table.member_count);
    if (pairs == nullptr) return nullptr;
    for (int32_t i = 0; i < table.member_count; ++i) {
        PyObject* pair = Py_BuildValue("(sl)", table.members[i].name, static_cast<long>(table.members[i].value));
        if (pair == nullptr) {
            Py_DECREF(pairs);
            return nullptr;
        }
        PyTuple_SET_ITEM(pairs, i, pair);
    }
    return pairs;
}

// base(name, pairs, module=...), the functional form itself: a new
// reference, or null with the error pending.
inline PyObject* call_functional_form(const EnumTable& table, PyObject* base) {
    PyObject* pairs = enumeration_pairs(table);
    PyObject* args = pairs != nullptr ? Py_BuildValue("(sO)", table.name, pairs) : nullptr;
    PyObject* kwargs = args != nullptr ? Py_BuildValue("{ss}", "module", table.module) : nullptr;
    PyObject* result = kwargs != nullptr ? PyObject_Call(base, args, kwargs) : nullptr;
    Py_XDECREF(kwargs);
    Py_XDECREF(args);
    Py_XDECREF(pairs);
    return result;
}

// The enum module's metaclass (EnumMeta; 3.11 also calls it EnumType),
// looked up on first need and kept for the life of the process; null, with
// nothing pending, when it cannot be had, or with the interrupt that the
// look-up raised.
inline PyObject* enum_metaclass() {
    static PyObject* metaclass = nullptr;
    if (metaclass == nullptr) {
        PyObject* found = PyShImport_ImportType("enum", PyWrpIdTypeName_EnumMeta);
        if (found == nullptr || !PyType_Check(found)) {
            Py_XDECREF(found);
            if (!interrupt_pending()) PyErr_Clear();
            return nullptr;
        }
        metaclass = found;
    }
    return metaclass;
}

// One member into the namespace the metaclass prepared, with what the
// namespace's own __setitem__ records of a member (its name in
// _member_names, its value in _last_values) but without running that
// Python method: a member name here is never a sunder, dunder or private
// name, never repeated, and its value is a plain int, so every other branch
// of the method is known not to apply. A name already in the namespace
// goes through __setitem__, which raises what the functional form raises.
inline bool put_member(PyObject* classdict, PyObject* names, PyObject* values, PyObject* key, PyObject* value) {
    const int present = PyDict_Contains(classdict, key);
    if (present != 0) return present > 0 && PyObject_SetItem(classdict, key, value) == 0;
    const int named = PyList_Check(names) ? PyList_Append(names, key) : PyDict_SetItem(names, key, Py_None);
    return named == 0 && PyList_Append(values, value) == 0 && PyDict_SetItem(classdict, key, value) == 0;
}

// The members into the prepared namespace in creation order; false with
// the error pending.
inline bool fill_namespace(const EnumTable& table, PyObject* classdict) {
    PyObject* names = PyObject_GetAttr(classdict, PyWrpIdEnumDict_MemberNames);
    PyObject* values = names != nullptr ? PyObject_GetAttr(classdict, PyWrpIdEnumDict_LastValues) : nullptr;
    // Only a namespace of the shape described above takes its members
    // directly; any other takes them through its own __setitem__.
    const bool direct = values != nullptr && PyDict_Check(classdict) && PyList_CheckExact(values) &&
                        (PyList_CheckExact(names) || PyDict_CheckExact(names));
    if (interrupt_pending()) {
        Py_XDECREF(values);
        Py_XDECREF(names);
        return false;
    }
    PyErr_Clear();
    bool filled = true;
    for (int32_t i = 0; i < table.member_count && filled; ++i) {
        PyObject* key = PyUnicode_InternFromString(table.members[i].name);
        PyObject* value = key != nullptr ? PyLong_FromLong(table.members[i].value) : nullptr;
        filled = value != nullptr &&
                 (direct ? put_member(classdict, names, values, key, value) : PyObject_SetItem(classdict, key, value) == 0);
        Py_XDECREF(value);
        Py_XDECREF(key);
    }
    Py_XDECREF(values);
    Py_XDECREF(names);
    return filled;
}

// What the functional form does for base(name, pairs, module=...) when base
// is a class of the enum module's metaclass, without the Python frames of
// the metaclass's __call__ and _create_ and of a __setitem__ per member: the
// namespace from the metaclass's __prepare__, the members put in it in
// order, the class from the metaclass's __new__, and __module__ where that
// interpreter's _create_ sets it (into the namespace from 3.11, on the
// finished class before). The class is the one the functional form makes,
// its dictionary in the same order. A new reference, or null with the error
// pending.
inline PyObject* create_through_metaclass(const EnumTable& table, PyObject* base) {
    PyObject* metaclass = reinterpret_cast<PyObject*>(Py_TYPE(base));
    PyObject* name = PyUnicode_FromString(table.name);
    PyObject* module = name != nullptr ? PyUnicode_FromString(table.module) : nullptr;
    PyObject* bases = module != nullptr ? PyTuple_Pack(1, base) : nullptr;
    PyObject* classdict =
        bases != nullptr ? PyObject_CallMethodObjArgs(metaclass, PyWrpIdType_Prepare, name, bases, nullptr) : nullptr;
    bool ready = classdict != nullptr && fill_namespace(table, classdict);
#if PY_VERSION_HEX >= 0x030B0000
    ready = ready && PyObject_SetItem(classdict, PyWrpIdType_Module, module) == 0;
#endif
    PyObject* make = ready ? PyObject_GetAttr(metaclass, PyWrpIdType_New) : nullptr;
    PyObject* result =
        make != nullptr ? PyObject_CallFunctionObjArgs(make, metaclass, name, bases, classdict, nullptr) : nullptr;
#if PY_VERSION_HEX < 0x030B0000
    if (result != nullptr && PyObject_SetAttr(result, PyWrpIdType_Module, module) < 0) Py_CLEAR(result);
#endif
    Py_XDECREF(make);
    Py_XDECREF(classdict);
    Py_XDECREF(bases);
    Py_XDECREF(module);
    Py_XDECREF(name);
    return result;
}

// The class base(name, pairs, module=...) makes: a new reference, or null
// with the error pending. A base of the enum module's metaclass is created
// through that metaclass directly (the same class, made faster); any other
// is called.
inline PyObject* call_enumeration_base(const EnumTable& table) {
    PyObject* base = PyShImport_ImportType("enum", table.flag ? PyWrpIdTypeName_IntFlag : PyWrpIdTypeName_IntEnum);
    if (base == nullptr) return nullptr;
    PyObject* metaclass = enum_metaclass();
    if (metaclass == nullptr && PyErr_Occurred()) {
        Py_DECREF(base);
        return nullptr;
    }
    PyObject* result = metaclass != nullptr && reinterpret_cast<PyObject*>(Py_TYPE(base)) == metaclass
                           ? create_through_metaclass(table, base)
                           : call_functional_form(table, base);
    Py_DECREF(base);
    if (result != nullptr && !PyType_Check(result)) {
        PyErr_Format(PyExc_TypeError, "enum.%s made no class for %s", table.flag ? "IntFlag" : "IntEnum", table.name);
        Py_CLEAR(result);
    }
    return result;
}

// The built-ins into the class's own dictionary, in row order, each as a
// static-method or instance-method descriptor that the dictionary alone
// holds. False with the error pending: the allocation error of a descriptor,
// or ImportError -1020 (enumeration name, built-in name) when one cannot be
// stored.
inline bool install_builtins(const EnumTable& table, PyTypeObject* cls) {
    bool installed = true;
    for (int i = 0; i < kEnumBuiltinCount && installed; ++i) {
        PyMethodDef* row = table.builtins[i];
        PyObject* descriptor = (row->ml_flags & METH_STATIC) != 0 ? PyShDescr_NewStaticMethod(cls, row)
                                                                  : PyShDescr_NewInstanceMethod(cls, row);
        if (descriptor == nullptr) {
            installed = false;
        } else if (PyDict_SetItemString(cls->tp_dict, row->ml_name, descriptor) < 0) {
            PyShlErr_TypeInitializationInternalError(-1020, table.name, row->ml_name);
            installed = false;
        }
        Py_XDECREF(descriptor);
    }
    PyType_Modified(cls);
    return installed;
}

}  // namespace module_init

// A new reference to the class, or null with the error pending (the error
// of the import or of the class creation; ImportError -1021 when the
// castable mark is not set; the built-ins' errors). After a failure the
// class pointer is null.
inline PyObject* create_enumeration(const EnumTable& table) {
    PyObject* created = module_init::call_enumeration_base(table);
    PyTypeObject* cls = reinterpret_cast<PyTypeObject*>(created);
    Py_XSETREF(*table.cls, reinterpret_cast<PyTypeObject*>(Py_XNewRef(created)));
    if (cls == nullptr) return nullptr;
    if (!fn_set_castable_type_markattr(cls, Py_Ellipsis)) {
        PyShlErr_TypeInitializationInternalError(-1021, table.name);
    } else if (module_init::install_builtins(table, cls)) {
        return created;
    }
    Py_CLEAR(*table.cls);
    Py_DECREF(created);
    return nullptr;
}
