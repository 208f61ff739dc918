// Importing standard types and sibling modules (with the sibling version
// rule), adding types to modules, and the module version type whose
// instances are VERSION and _BACKWARD_COMPATIBILITY_THRESHOLD.
#pragma once

#include "py.h"

// Instances of `_ModuleVersionType`.
struct PyShVersionObject {
    PyObject_HEAD
    int32_t major;
    int32_t minor;
    int32_t patch;
    int32_t sub;
    PyObject* view;  // owned str, the version as text; given by the creator
};

// "vornal.zaviz._ModuleVersionType": not instantiable from Python, read-only
// attributes major, minor, patch, sub, view. Readied by PyShModule_AddType
// (or by PyShVersionAttr_Create on first use).
extern PyTypeObject PyShVersionAttr_Type;

// The module's attribute, new reference; null with ImportError pending, or
// with the interrupt (a BaseException that is not an Exception) that the
// import or the attribute's look-up raised, as itself. The module is the
// one the interpreter's module table (read as the dict it is) holds when it
// is there and done initialising (its __spec__._initializing not true), and
// is imported (PyImport_ImportModule) only otherwise; nothing is kept
// between calls. `module_name` is any text, read during the call only.
ZAVIZ_EXTERN_C PyObject* PyShImport_ImportType(const char* module_name, PyObject* attribute_name);
// Its two halves, for a caller that reads several attributes of the module
// it found once: the module (new reference) found as above, null with
// ImportError or the interrupt pending; and its attribute, with the errors
// above.
PyObject* PyShImport_FindModule(const char* module_name);
PyObject* PyShImport_TypeOf(PyObject* module, const char* module_name, PyObject* attribute_name);

// The pointer of the capsule `capsule_name` that is the module's attribute
// `attribute` (an interned name), the module found as PyShImport_ImportType
// finds it, the capsule's name checked and the errors and texts those of
// the interpreter's capsule import, but for an interrupt raised by the
// module's import, which passes as itself where the interpreter's import
// would replace it with its ImportError. Null with the error pending. With
// `found`, the module the capsule was read from goes there (a new
// reference) when the pointer is given.
void* PyShImport_ImportCapsule(const char* module_name, PyObject* attribute, const char* capsule_name,
                               PyObject** found = nullptr);
// Whether the module table holds `module` under `module_name` now: 1 or 0,
// and -1 with the error that PyShImport_ImportCapsule makes of a failed
// look-up of the table pending.
int PyShImport_StillFound(const char* module_name, PyObject* module);

// The sibling module (new reference) when its _BACKWARD_COMPATIBILITY_THRESHOLD
// <= referenced <= its VERSION, compared over (major, minor, patch, sub), the
// sibling's versions read as attributes; null with ImportError pending, or
// with the interrupt that the import or a version's look-up raised, as
// itself. `referenced` points to four ints.
ZAVIZ_EXTERN_C PyObject* PyShImport_ImportRefModule(const char* this_module, const char* sibling,
                                                    const int32_t* referenced);

// A new version object; null with the error pending.
ZAVIZ_EXTERN_C PyObject* PyShVersionAttr_Create(int32_t major, int32_t minor, int32_t patch, int32_t sub,
                                                const char* view);
// 1 when `referenced` (four ints) is greater than the version object, 0 when
// equal, -1 when smaller. `version` must be a `_ModuleVersionType` instance.
ZAVIZ_EXTERN_C int32_t PyShVersionAttr_Compare(const int32_t* referenced, PyObject* version);
// The version object's text, borrowed.
ZAVIZ_EXTERN_C PyObject* PyShVersionAttr_GetView(PyObject* version);

// Readies `type` and adds it to the module as `name` (the module takes a new
// reference). 0, or -1 with ImportError pending (-1015 ready, -1014 add).
ZAVIZ_EXTERN_C int32_t PyShModule_AddType(PyObject* module, PyTypeObject* type, const char* name);
