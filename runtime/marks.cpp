#include "marks.h"

#include "identifiers.h"
#include "wrapper.h"

namespace {

// Whether the type's instances have the wrapper's layout (a handle after
// the object header): a type that an extension made (never a Python class,
// whose type is a heap type; nor can Python code mark such a type) of at
// least the wrapper's size, of fixed size and outside the collector, as
// every wrapper type of this module is, and as those of another copy of
// this runtime in the process are (the test probe's; a sibling built
// alike), which have deallocation functions of their own. On any other
// type the mark is not believed: a Python class may carry it in its body,
// and the word after its object header is then a slot, its dictionary or
// its weak-reference list.
bool has_wrapper_layout(PyTypeObject* type) {
    return (type->tp_flags & (Py_TPFLAGS_HEAPTYPE | Py_TPFLAGS_HAVE_GC)) == 0 &&
           type->tp_basicsize >= static_cast<Py_ssize_t>(sizeof(PyClrObject)) && type->tp_itemsize == 0;
}

// The mark's value in the type's own dictionary, borrowed; null when absent.
// Raises nothing and leaves an error pending before untouched.
PyObject* own_mark(PyTypeObject* type, PyObject* mark) {
    return type->tp_dict != nullptr ? PyDict_GetItem(type->tp_dict, mark) : nullptr;
}

bool set_mark(PyTypeObject* type, PyObject* mark, PyObject* value) {
    if (type->tp_dict == nullptr) {
        PyErr_Format(PyExc_TypeError, "type '%s' is not ready", type->tp_name);
        return false;
    }
    if (PyDict_SetItem(type->tp_dict, mark, value) < 0) return false;
    PyType_Modified(type);  // the dictionary was changed behind the attribute cache
    return true;
}

}  // namespace

ZAVIZ_EXTERN_C bool fn_set_obj_type_host_markattr(PyTypeObject* type) {
    return set_mark(type, PyWrpIdMarkattr_VornalClrHost, Py_None);
}

ZAVIZ_EXTERN_C bool fn_set_stc_type_host_markattr(PyTypeObject* type) {
    return set_mark(type, PyWrpIdMarkattr_VornalClrHost, Py_Ellipsis);
}

ZAVIZ_EXTERN_C bool fn_is_refobj_has_host_markattr(PyObject* object) {
    PyTypeObject* type = Py_TYPE(object);
    return has_wrapper_layout(type) && own_mark(type, PyWrpIdMarkattr_VornalClrHost) == Py_None;
}

ZAVIZ_EXTERN_C bool fn_is_instance_has_host_markattr(PyObject* object, int32_t* is_struct) {
    PyTypeObject* type = Py_TYPE(object);
    if (!has_wrapper_layout(type)) return false;
    PyObject* value = own_mark(type, PyWrpIdMarkattr_VornalClrHost);
    if (value != Py_None && value != Py_Ellipsis) return false;
    *is_struct = value == Py_Ellipsis ? 1 : 0;
    return true;
}

ZAVIZ_EXTERN_C bool fn_set_castable_type_markattr(PyTypeObject* type, PyObject* value) {
    return set_mark(type, PyWrpIdMarkattr_VornalClrCastableObj, value);
}

ZAVIZ_EXTERN_C bool fn_set_any_ifcs_markattr(PyTypeObject* type, PyObject* mark, int32_t count, va_list types) {
    PyObject* set = PySet_New(nullptr);
    if (set == nullptr) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (PySet_Add(set, reinterpret_cast<PyObject*>(va_arg(types, PyTypeObject*))) < 0) {
            Py_DECREF(set);
            return false;
        }
    }
    const bool stored = set_mark(type, mark, set);
    Py_DECREF(set);
    return stored;
}

ZAVIZ_EXTERN_C bool fn_set_additional_ifcs_markattr(PyTypeObject* type, int32_t count, ...) {
    va_list types;
    va_start(types, count);
    const bool stored = fn_set_any_ifcs_markattr(type, PyWrpIdMarkattr_AdditionalInterfaces, count, types);
    va_end(types);
    return stored;
}

ZAVIZ_EXTERN_C bool fn_set_implicit_ifcs_markattr(PyTypeObject* type, int32_t count, ...) {
    va_list types;
    va_start(types, count);
    const bool stored = fn_set_any_ifcs_markattr(type, PyWrpIdMarkattr_ImplicitInterfaces, count, types);
    va_end(types);
    return stored;
}

ZAVIZ_EXTERN_C bool fn_contains_any_ifc_markattr(PyTypeObject* type, PyObject* mark, PyTypeObject* interface_type) {
    PyObject* set = own_mark(type, mark);
    if (set == nullptr || !PySet_Check(set)) return false;
    const int found = PySet_Contains(set, reinterpret_cast<PyObject*>(interface_type));
    if (found < 0) PyErr_Clear();
    return found == 1;
}

ZAVIZ_EXTERN_C bool fn_contains_additional_ifc_markattr(PyObject* object, PyTypeObject* interface_type) {
    return fn_contains_any_ifc_markattr(Py_TYPE(object), PyWrpIdMarkattr_AdditionalInterfaces, interface_type);
}

ZAVIZ_EXTERN_C bool fn_contains_implicit_ifc_markattr(PyTypeObject* type, PyTypeObject* interface_type) {
    return fn_contains_any_ifc_markattr(type, PyWrpIdMarkattr_ImplicitInterfaces, interface_type);
}
