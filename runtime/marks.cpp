#include "marks.h"

#include <cstddef>
#include <cstdint>

#include "identifiers.h"
#include "pointer_table.h"
#include "wrapper.h"

namespace {

// Whether the type's instances have the wrapper's layout (a handle after
// the object header) and the type lives as long as the process: a type
// that an extension made (never a Python class, whose type is a heap type
// that may go away and leave its address to another) of at least the
// wrapper's size, of fixed size and outside the collector, as every
// wrapper type of this runtime is. Only such a type is registered.
bool has_wrapper_layout(PyTypeObject* type) {
    return (type->tp_flags & (Py_TPFLAGS_HEAPTYPE | Py_TPFLAGS_HAVE_GC)) == 0 &&
           type->tp_basicsize >= static_cast<Py_ssize_t>(sizeof(PyClrObject)) && type->tp_itemsize == 0;
}

// ------------------------------------------------------------ the registry
// The wrapper types that the copies of this runtime in the process (the
// module, the test probe, a sibling built alike) marked, each with its
// kind (0 reference object, 1 struct): the host mark is believed on these
// alone. A static type of the wrapper's layout that no copy made (complex,
// range, str, ...) can carry the mark too, since Python code reaches a
// type's own dictionary behind its mapping proxy, and the word after its
// object header is then anything but a handle.
//
// One registry serves the process: the first copy to mark a type makes it
// and puts a capsule of its functions into the sys module's attribute
// below; every later copy takes it from there. Each copy reads the
// attribute once, as it marks its first type (or joins the registry
// before, fn_join_wrapper_registry), and keeps the pointer:
// Python code that replaces or removes the attribute afterwards changes
// nothing, and before that it can at most make a later copy keep a
// registry of its own, so that the copies take each other's wrappers for
// ordinary objects. Only a copy of this runtime makes a capsule of that
// name. The capsule and the registry are never freed (the copies stay
// loaded).
struct WrapperRegistry {
    int (*add)(PyTypeObject* type, int32_t kind);  // 0, or -1 with MemoryError pending
    int32_t (*kind_of)(PyTypeObject* type);      // the kind added, or -1
};

constexpr const char* kRegistryCapsule = "vornal.zaviz._wrapper_types.1";
constexpr const char* kRegistryAttribute = "_vornal_zaviz_wrapper_types";

// This copy's table (used when it made the process's registry): each
// type's kind, at most half full, of 1024 places at first.
PointerTable<PyTypeObject*, int32_t> g_types;

int32_t table_kind_of(PyTypeObject* type) {
    const auto* entry = g_types.find(type);
    return entry != nullptr ? entry->value : -1;
}

int table_add(PyTypeObject* type, int32_t kind) {
    const bool full = (g_types.size() + 1) * 2 > g_types.places();
    if (full && !g_types.resize(g_types.places() != 0 ? g_types.bits() + 1 : 10)) return -1;
    g_types.place(type).value = kind;
    return 0;
}

const WrapperRegistry g_own_registry = {table_add, table_kind_of};
// The process's registry, once this copy joined it; null before.
const WrapperRegistry* g_registry = nullptr;

}  // namespace

ZAVIZ_EXTERN_C bool fn_join_wrapper_registry() {
    if (g_registry != nullptr) return true;
    PyObject* held = PySys_GetObject(kRegistryAttribute);  // borrowed; raises nothing
    if (held != nullptr && PyCapsule_IsValid(held, kRegistryCapsule)) {
        g_registry = static_cast<const WrapperRegistry*>(PyCapsule_GetPointer(held, kRegistryCapsule));
        return true;
    }
    PyObject* capsule = PyCapsule_New(const_cast<WrapperRegistry*>(&g_own_registry), kRegistryCapsule, nullptr);
    if (capsule == nullptr) return false;
    const int stored = PySys_SetObject(kRegistryAttribute, capsule);
    Py_DECREF(capsule);
    if (stored < 0) return false;
    g_registry = &g_own_registry;
    return true;
}

namespace {

// The kind of wrapper the type's objects are: this copy's wrapper types by
// their deallocation functions (only wrapper_type gives a type these, and
// no wrapper type can be derived from), any other by the registry; -1 for
// a type that no copy of this runtime marked.
int32_t wrapper_kind(PyTypeObject* type) {
    if (type->tp_dealloc == wrapClrObject_tp_dealloc) return 0;
    if (type->tp_dealloc == wrapClrStruct_tp_dealloc) return 1;
    return g_registry != nullptr ? g_registry->kind_of(type) : -1;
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

// The host mark of the kind (None for 0, Ellipsis for 1), and the type
// registered under that kind when it has the wrapper's layout.
bool set_host_mark(PyTypeObject* type, int32_t kind) {
    if (!set_mark(type, PyWrpIdMarkattr_VornalClrHost, kind != 0 ? Py_Ellipsis : Py_None)) return false;
    if (!has_wrapper_layout(type)) return true;
    return fn_join_wrapper_registry() && g_registry->add(type, kind) == 0;
}

// Whether the type's own mark is the one of the kind it was marked with.
bool marked_as(PyTypeObject* type, int32_t kind) {
    return own_mark(type, PyWrpIdMarkattr_VornalClrHost) == (kind != 0 ? Py_Ellipsis : Py_None);
}

}  // namespace

ZAVIZ_EXTERN_C bool fn_set_obj_type_host_markattr(PyTypeObject* type) { return set_host_mark(type, 0); }

ZAVIZ_EXTERN_C bool fn_set_stc_type_host_markattr(PyTypeObject* type) { return set_host_mark(type, 1); }

ZAVIZ_EXTERN_C bool fn_is_refobj_has_host_markattr(PyObject* object) {
    PyTypeObject* type = Py_TYPE(object);
    return wrapper_kind(type) == 0 && marked_as(type, 0);
}

ZAVIZ_EXTERN_C bool fn_is_instance_has_host_markattr(PyObject* object, int32_t* is_struct) {
    PyTypeObject* type = Py_TYPE(object);
    const int32_t kind = wrapper_kind(type);
    if (kind < 0 || !marked_as(type, kind)) return false;
    *is_struct = kind;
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
