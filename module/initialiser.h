// The module initialiser template. Every module of the package is built by
// one generated initialiser that hands its const table to build_module (the
// internal module _quelda to attach_module); the table lists the module's
// children, the interop types it readies first, its enumerations and its
// types in their fixed orders. The steps, their failure codes and what each
// failure releases are the same for every module:
//
//   1  create the module                                         -1003
//   2  root only: add the descriptor types                       (-1015/-1014)
//   3  build and add each child                                  -1002
//   4  ready the interop types of the interface marks, then
//      every own type in registration order                      -1015
//   5  create and add each enumeration                           -1013/-1014
//   6  per type: register it, interface marks, host mark,
//      castable mark, add it, run its static-member initialiser  -1017/-1018/-1016/-1021/-1014
//
// The internal modules register nothing; _interop finishes each type
// (steps 4 and 6) before it readies the next. A failure releases the module
// being built, and with it everything already added to it; what was done to
// the static types (readiness, marks, registry entries) stays, but for a
// type whose readying failed, which is put back as it was given; a later
// import attempt runs every step again.
//
// Header-only so that the probe, which shares the generated tables with the
// module, builds the same code.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>

#include "runtime/descriptors.h"
#include "runtime/errors.h"
#include "runtime/imports.h"
#include "runtime/marks.h"
#include "runtime/py.h"
#include "runtime/registry.h"
#include "runtime/type_ready.h"

// The method table of every module: no module defines functions.
inline PyMethodDef wrpPy_mlmt_no_functions[] = {{nullptr, nullptr, 0, nullptr}};

enum class ModuleForm : uint8_t {
    Root,          // adds the descriptor types first
    Namespace,     // registers its types
    Internal,      // registers nothing
    InternalEach,  // registers nothing; finishes each type before the next
};

// _vornal_clr_host: None on reference-type wrappers, Ellipsis on value-type
// wrappers; an unmarked type carries neither host nor castable mark.
enum class HostMark : uint8_t { Reference, Value, Unmarked };

struct ChildModule {
    PyObject* (*build)();
    const char* attribute;
};

struct EnumSlot {
    PyObject* (*create)();
    const char* name;       // the attribute
    const char* full_name;  // "vornal.zaviz.charts.AxisType", for messages
};

struct TypeSlot {
    PyTypeObject* type;
    const char* name;                 // the attribute
    const char16_t* registry_key;     // managed full name; null: not registered
    PyTypeObject* const* additional;  // the interface set, as the additional-interface mark lists it
    PyTypeObject* const* implicit;    // the same members, as the implicit-interface mark lists it
    int32_t interface_count;
    HostMark mark;
    int (*static_members)();  // run right after the add; null for most types
};

struct ModuleTable {
    PyModuleDef* definition;
    ModuleForm form;
    const ChildModule* children;
    int32_t child_count;
    PyTypeObject* const* interop;  // readied ahead of the module's own types
    int32_t interop_count;
    const EnumSlot* enums;
    int32_t enum_count;
    const TypeSlot* types;
    int32_t type_count;
};

namespace module_init {

inline const char* definition_name(PyObject* module) {
    const PyModuleDef* definition = PyModule_GetDef(module);
    return definition != nullptr ? definition->m_name : PyModule_GetName(module);
}

inline PyObject* release(PyObject* module) {
    Py_DECREF(module);
    return nullptr;
}

// Readying and finishing a type are out of line: the benchmark counts each
// as a step of the import (bench/bench.py). `later`: the entries that
// finishing the type adds to its dictionary.
__attribute__((noinline)) inline bool ready(PyTypeObject* type, Py_ssize_t later) {
    if (ready_type(type, later) == 0) return true;
    PyShlErr_TypeInitializationInternalError(-1015, type->tp_name);
    return false;
}

// The entries finish_type adds to the type's dictionary: its marks, and
// what a static-member initialiser installs, which is not known here.
inline Py_ssize_t entries_added(const TypeSlot& slot) {
    if (slot.static_members != nullptr) return kLaterEntriesUnknown;
    return (slot.interface_count > 0 ? 2 : 0) + (slot.mark != HostMark::Unmarked ? 2 : 0);
}

// The descriptor types the root lists (_FieldDescrType, _MixMethodDescrType),
// then the three that the enumeration built-ins instantiate, readied before
// any enumeration is created.
inline bool add_descriptor_types(PyObject* module) {
    if (PyShModule_AddType(module, &PyShFieldDescr_Type, "_FieldDescrType") < 0 ||
        PyShModule_AddType(module, &PyShMixMethodDescr_Type, "_MixMethodDescrType") < 0)
        return false;
    for (PyTypeObject* type : {&PyShStaticMethodDescr_Type, &PyShInstanceMethodDescr_Type, &PyShCMethod_Type})
        if (!ready(type, 0)) return false;
    return true;
}

inline bool add_children(PyObject* module, const ModuleTable& table) {
    for (int32_t i = 0; i < table.child_count; ++i) {
        PyObject* child = table.children[i].build();
        if (child == nullptr) return false;  // the child's error stands
        if (PyModule_AddObject(module, table.children[i].attribute, child) < 0) {
            PyShlErr_ModuleInitializationInternalError(-1002, definition_name(module), definition_name(child));
            Py_DECREF(child);
            return false;
        }
    }
    return true;
}

inline bool add_enumerations(PyObject* module, const ModuleTable& table) {
    for (int32_t i = 0; i < table.enum_count; ++i) {
        const EnumSlot& slot = table.enums[i];
        PyObject* enumeration = slot.create();
        if (enumeration == nullptr) {
            PyShlErr_TypeInitializationInternalError(-1013, slot.full_name);
            return false;
        }
        if (PyModule_AddObject(module, slot.name, enumeration) < 0) {
            PyShlErr_TypeInitializationInternalError(-1014, definition_name(module), slot.full_name);
            Py_DECREF(enumeration);
            return false;
        }
    }
    return true;
}

inline bool set_interface_marks(const TypeSlot& slot) {
    PyTypeObject* const* set = slot.additional;
    const int32_t n = slot.interface_count;
    // The setters read `n` of the types passed; the sets have at most four members.
    if (!fn_set_additional_ifcs_markattr(slot.type, n, set[0], n > 1 ? set[1] : nullptr, n > 2 ? set[2] : nullptr,
                                         n > 3 ? set[3] : nullptr)) {
        PyShlErr_TypeInitializationInternalError(-1017, slot.type->tp_name);
        return false;
    }
    set = slot.implicit;
    if (!fn_set_implicit_ifcs_markattr(slot.type, n, set[0], n > 1 ? set[1] : nullptr, n > 2 ? set[2] : nullptr,
                                       n > 3 ? set[3] : nullptr)) {
        PyShlErr_TypeInitializationInternalError(-1018, slot.type->tp_name);
        return false;
    }
    return true;
}

// Step 6 for one type.
__attribute__((noinline)) inline bool finish_type(PyObject* module, const TypeSlot& slot) {
    PyTypeObject* type = slot.type;
    const auto registered = [&] {
        PyWrpTypesMap::get_instance().add(std::u16string(slot.registry_key), type);
        return true;
    };
    if (slot.registry_key != nullptr && !guarded(false, registered)) return false;
    if (slot.interface_count > 0 && !set_interface_marks(slot)) return false;
    if (slot.mark != HostMark::Unmarked) {
        const bool marked = slot.mark == HostMark::Value ? fn_set_stc_type_host_markattr(type)
                                                         : fn_set_obj_type_host_markattr(type);
        if (!marked) {
            PyShlErr_TypeInitializationInternalError(-1016, type->tp_name);
            return false;
        }
        if (!fn_set_castable_type_markattr(type, Py_None)) {
            PyShlErr_TypeInitializationInternalError(-1021, type->tp_name);
            return false;
        }
    }
    Py_INCREF(type);
    if (PyModule_AddObject(module, slot.name, reinterpret_cast<PyObject*>(type)) < 0) {
        PyShlErr_TypeInitializationInternalError(-1014, definition_name(module), type->tp_name);
        Py_DECREF(type);
        return false;
    }
    // The static-member initialiser raises its own error.
    return slot.static_members == nullptr || slot.static_members() >= 0;
}

inline bool build_types(PyObject* module, const ModuleTable& table) {
    if (table.form == ModuleForm::InternalEach) {
        for (int32_t i = 0; i < table.type_count; ++i)
            if (!ready(table.types[i].type, entries_added(table.types[i])) || !finish_type(module, table.types[i]))
                return false;
        return true;
    }
    // The interop types are finished by their own module.
    for (int32_t i = 0; i < table.interop_count; ++i)
        if (!ready(table.interop[i], kLaterEntriesUnknown)) return false;
    for (int32_t i = 0; i < table.type_count; ++i)
        if (!ready(table.types[i].type, entries_added(table.types[i]))) return false;
    if (!add_enumerations(module, table)) return false;
    for (int32_t i = 0; i < table.type_count; ++i)
        if (!finish_type(module, table.types[i])) return false;
    return true;
}

inline PyObject* create(const ModuleTable& table) {
    PyObject* module = PyModule_Create2(table.definition, 1013);
    if (module == nullptr) PyShlErr_ModuleInitializationInternalError(-1003, table.definition->m_name);
    return module;
}

}  // namespace module_init

// A new reference to the finished module, or null with ImportError pending.
inline PyObject* build_module(const ModuleTable& table) {
    using namespace module_init;
    PyObject* module = create(table);
    if (module == nullptr) return nullptr;
    if (table.form == ModuleForm::Root && !add_descriptor_types(module)) return release(module);
    if (!add_children(module, table) || !build_types(module, table)) return release(module);
    return module;
}

// Creates the module, adds it to `parent` as `attribute` before anything
// else, then builds and adds its children. Returns the module borrowed (the
// parent's attribute owns it), or null with ImportError pending; once the
// module is the parent's attribute a failure leaves it there, half built.
inline PyObject* attach_module(PyObject* parent, const char* attribute, const ModuleTable& table) {
    using namespace module_init;
    PyObject* module = create(table);
    if (module == nullptr) return nullptr;
    if (PyModule_AddObject(parent, attribute, module) < 0) {
        PyShlErr_ModuleInitializationInternalError(-1002, definition_name(parent), table.definition->m_name);
        return release(module);
    }
    return add_children(module, table) ? module : nullptr;
}
