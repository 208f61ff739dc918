// The type registry: managed full type names to the module's wrapper types,
// with caches by managed type key; the callbacks through which the managed
// side asks for a wrapper; and the result converters of generated code.
// Every function that is given a handle either stores it in a new wrapper
// or releases it: the caller never uses it again.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "py.h"

class PyWrpTypesMap {
public:
    static PyWrpTypesMap& get_instance();

    // Filled by the module initialisers during the import (no lock); a second
    // entry under the same name replaces the first. May throw std::bad_alloc.
    void add(const std::u16string& full_name, PyTypeObject* type);
    // The key cache (first mutex) and the specific-type cache (second mutex).
    void add(int64_t type_key, PyTypeObject* type);
    void add_weak(int64_t type_key, PyTypeObject* type);

    // True when present, with the stored type (for find_weak possibly null)
    // written to `type`; false leaves it untouched.
    bool find(const std::u16string& full_name, PyTypeObject*& type) const;
    bool find(int64_t type_key, PyTypeObject*& type);
    bool find_weak(int64_t type_key, PyTypeObject*& type);

    void reserve(int32_t count);

private:
    PyWrpTypesMap() = default;
    std::unordered_map<std::u16string, PyTypeObject*> m_names;
    std::unordered_map<int64_t, PyTypeObject*> m_keys;
    std::unordered_map<int64_t, PyTypeObject*> m_specific;
    std::mutex m_keys_mutex;
    std::mutex m_specific_mutex;
};

// The registered wrapper type of the object's run-time type, or null (no
// Python error either way). Hits are cached by key; a miss asks again next
// time.
PyTypeObject* get_py_type_object_by_obj(ClrHandle handle, int64_t type_key);
// The same with the specific-type cache, which remembers misses too.
PyTypeObject* get_py_type_weak_object_by_arg(const PyObjectOutArg& arg);

// Write table entry 0: the wrapper in the registered type; with no
// registered type the handle is released and TypeError "unknown wrapper
// type" raised.
ZAVIZ_EXTERN_C PyObject* fn_write_py_tpo(ClrHandle handle, int64_t type_key);
// Wrapper-lookup table entry 0: 1 with *wrapper set; 0 (handle released, no
// error, *wrapper untouched) with no registered type; -1 (handle released,
// *wrapper null, error pending) when creation failed.
ZAVIZ_EXTERN_C int32_t fn_try_write_py_tpo(ClrHandle handle, int64_t type_key, PyObject** wrapper);

// Result converters: a new reference, or null with the error pending; a null
// handle gives None.
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_clsobj_to_py_clsobj(ClrHandle handle, PyTypeObject* declared);
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl(const PyObjectOutArg* result, PyTypeObject* declared);
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(const PyCollectionArg* result,
                                                               PyTypeObject* declared);
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_btpobj_to_py_btpobj(const PyCollectionArg* result, PyTypeObject* declared);
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_absobj_to_py_absobj(const PyCollectionArg* result, PyTypeObject* declared);
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_vlarr_to_py_vlarr(const VariantArg* result, PyTypeObject* first,
                                                       PyTypeObject* second);

// Copies the wrapper's handle out, without any test of the object; 1.
ZAVIZ_EXTERN_C int fn_py_unknown_to_clr_unknown(PyObject* wrapper, ClrHandle* handle);
ZAVIZ_EXTERN_C PyObject* fn_py_return_none();
