// Type-dictionary marks: attributes stored in the own dictionary of each
// wrapper type at import and read back (never through the bases) to
// recognise the module's wrappers and the interfaces a type stands for.
#pragma once

#include <cstdarg>

#include "py.h"

// "_vornal_clr_host" = None (reference-object wrappers) / Ellipsis (structs).
// A type of the wrapper's layout (runtime/wrapper.h: a type an extension
// made, of at least the wrapper's size, of fixed size, outside the
// collector) is registered as well, under that kind, in the registry that
// every copy of this runtime in the process shares (runtime/marks.cpp).
// 1 on success, 0 with the Python error pending.
ZAVIZ_EXTERN_C bool fn_set_obj_type_host_markattr(PyTypeObject* type);
ZAVIZ_EXTERN_C bool fn_set_stc_type_host_markattr(PyTypeObject* type);
// Joins the registry of the process's wrapper types once (the marking
// setters join it on their first call): the one a copy of this runtime
// made before, else a new one. A copy that reads wrappers before it marks
// a type of its own joins first. 1, or 0 with the error pending.
ZAVIZ_EXTERN_C bool fn_join_wrapper_registry();
// The host mark counts only on a type that a copy of this runtime marked
// through these setters (this copy's wrapper types, known by their
// deallocation functions; any other by the registry), and only while it is
// the mark of the kind the type was marked with. On any other type it is
// not read, and the object is no wrapper: a Python class that carries the
// mark in its body, or a built-in type whose hidden dictionary Python code
// gave it.
// 1 when the exact type of the object carries the host mark None so. Never raises.
ZAVIZ_EXTERN_C bool fn_is_refobj_has_host_markattr(PyObject* object);
// Mark None: 1 and *is_struct 0; Ellipsis: 1 and *is_struct 1; otherwise
// (or a type no copy marked) 0 with *is_struct untouched. Never raises.
ZAVIZ_EXTERN_C bool fn_is_instance_has_host_markattr(PyObject* object, int32_t* is_struct);

// "_vornal_clr_castable_obj" = value (the dictionary takes its own reference).
ZAVIZ_EXTERN_C bool fn_set_castable_type_markattr(PyTypeObject* type, PyObject* value);

// A new set of the `count` PyTypeObject* arguments stored under the mark;
// 1 on success, 0 with the error pending (the set is discarded).
ZAVIZ_EXTERN_C bool fn_set_additional_ifcs_markattr(PyTypeObject* type, int32_t count, ...);
ZAVIZ_EXTERN_C bool fn_set_implicit_ifcs_markattr(PyTypeObject* type, int32_t count, ...);
ZAVIZ_EXTERN_C bool fn_set_any_ifcs_markattr(PyTypeObject* type, PyObject* mark, int32_t count, va_list types);

// 1 when the own dictionary holds the mark, its value is a set (or a set
// subclass; a frozenset does not count) and it contains `interface`. Never
// raises. The additional-interface test takes the object's exact type.
ZAVIZ_EXTERN_C bool fn_contains_additional_ifc_markattr(PyObject* object, PyTypeObject* interface_type);
ZAVIZ_EXTERN_C bool fn_contains_implicit_ifc_markattr(PyTypeObject* type, PyTypeObject* interface_type);
ZAVIZ_EXTERN_C bool fn_contains_any_ifc_markattr(PyTypeObject* type, PyObject* mark, PyTypeObject* interface_type);
