// Type-dictionary marks: attributes stored in the own dictionary of each
// wrapper type at import and read back (never through the bases) to
// recognise the module's wrappers and the interfaces a type stands for.
#pragma once

#include <cstdarg>

#include "py.h"

// "_vornal_clr_host" = None (reference-object wrappers) / Ellipsis (structs).
// 1 on success, 0 with the Python error pending.
ZAVIZ_EXTERN_C bool fn_set_obj_type_host_markattr(PyTypeObject* type);
ZAVIZ_EXTERN_C bool fn_set_stc_type_host_markattr(PyTypeObject* type);
// The host mark counts only on a type whose instances have the wrapper's
// layout (runtime/wrapper.h): a type made by an extension (no heap type),
// of at least the wrapper's size, of fixed size, outside the collector, as
// the module's wrapper types and those of another copy of this runtime
// are. On any other type, a Python class that carries the mark in its body
// among them, it is not read, and the object is no wrapper.
// 1 when the exact type of the object carries the host mark None. Never raises.
ZAVIZ_EXTERN_C bool fn_is_refobj_has_host_markattr(PyObject* object);
// Mark None: 1 and *is_struct 0; Ellipsis: 1 and *is_struct 1; otherwise
// (or not a wrapper's layout) 0 with *is_struct untouched. Never raises.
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
