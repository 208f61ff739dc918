#include "registry.h"

#include <memory>

#include "../host/exchange_host.h"
#include "convert.h"
#include "errors.h"
#include "marks.h"
#include "wrapper.h"

namespace {

// The managed full type name of the object, asked of the managed side.
std::unique_ptr<ClrU16String> managed_type_name(ClrHandle handle) {
    return std::unique_ptr<ClrU16String>(
        static_cast<ClrU16String*>(ExchangeHost::get_instance().get_type_name(handle)));
}

PyTypeObject* registered_type_of(ClrHandle handle) {
    const std::unique_ptr<ClrU16String> name = managed_type_name(handle);
    PyTypeObject* type = nullptr;
    if (name != nullptr) PyWrpTypesMap::get_instance().find(*name, type);
    return type;
}

// The guard of an entry that the managed side or generated code calls with
// a handle to wrap: the handle (when one is given) is also released when a
// C++ exception ends the body, as on every other failure.
template <typename Result, typename Body>
Result guarded_releasing(ClrHandle handle, Result failure, Body&& body) {
    return guarded(failure, static_cast<Body&&>(body), [handle] {
        if (handle != nullptr) ExchangeHost::get_instance().free_instance(handle);
    });
}

PyObject* none() { return Py_NewRef(Py_None); }

// What a look-up in one of the registry's three maps found: true with the
// stored type written to `type`, false leaving it untouched. Each caller
// asks its map itself: with the maps asked in one place, the compiler
// would fold their look-up into it and keep it out of the callers, a
// dozen instructions more on each wrapper the write table makes.
template <typename Map>
bool found_in(const Map& map, typename Map::const_iterator found, PyTypeObject*& type) {
    if (found == map.end()) return false;
    type = found->second;
    return true;
}

// The kind by which the managed side marks an array-list result whose
// run-time type may have a wrapper type of its own.
constexpr uint32_t kRunTimeTyped = 1;

// The most specific registered type when there is one, else the declared
// type (with `implicit_only`, the specific type must also list the declared
// interface in its implicit-interface mark).
PyTypeObject* choose(const PyObjectOutArg& result, PyTypeObject* declared, bool implicit_only) {
    PyTypeObject* specific = get_py_type_weak_object_by_arg(result);
    if (specific == nullptr) return declared;
    if (implicit_only && !fn_contains_implicit_ifc_markattr(specific, declared)) return declared;
    return specific;
}

}  // namespace

PyWrpTypesMap& PyWrpTypesMap::get_instance() {
    static PyWrpTypesMap registry;
    return registry;
}

void PyWrpTypesMap::add(const std::u16string& full_name, PyTypeObject* type) { m_names[full_name] = type; }

void PyWrpTypesMap::add(int64_t type_key, PyTypeObject* type) {
    std::lock_guard<std::mutex> lock(m_keys_mutex);
    m_keys[type_key] = type;
}

void PyWrpTypesMap::add_weak(int64_t type_key, PyTypeObject* type) {
    std::lock_guard<std::mutex> lock(m_specific_mutex);
    m_specific[type_key] = type;
}

bool PyWrpTypesMap::find(const std::u16string& full_name, PyTypeObject*& type) const {
    return found_in(m_names, m_names.find(full_name), type);
}

bool PyWrpTypesMap::find(int64_t type_key, PyTypeObject*& type) {
    std::lock_guard<std::mutex> lock(m_keys_mutex);
    return found_in(m_keys, m_keys.find(type_key), type);
}

bool PyWrpTypesMap::find_weak(int64_t type_key, PyTypeObject*& type) {
    std::lock_guard<std::mutex> lock(m_specific_mutex);
    return found_in(m_specific, m_specific.find(type_key), type);
}

void PyWrpTypesMap::reserve(int32_t count) {
    m_names.reserve(count);
    std::lock_guard<std::mutex> lock(m_keys_mutex);
    m_keys.reserve(count);
}

PyTypeObject* get_py_type_object_by_obj(ClrHandle handle, int64_t type_key) {
    PyWrpTypesMap& registry = PyWrpTypesMap::get_instance();
    PyTypeObject* type = nullptr;
    if (registry.find(type_key, type)) return type;
    type = registered_type_of(handle);
    if (type != nullptr) registry.add(type_key, type);
    return type;
}

PyTypeObject* get_py_type_weak_object_by_arg(const PyObjectOutArg& arg) {
    PyWrpTypesMap& registry = PyWrpTypesMap::get_instance();
    PyTypeObject* type = nullptr;
    if (registry.find_weak(arg.type_key, type)) return type;
    type = registered_type_of(arg.handle);
    registry.add_weak(arg.type_key, type);
    return type;
}

ZAVIZ_EXTERN_C PyObject* fn_write_py_tpo(ClrHandle handle, int64_t type_key) {
    return guarded_releasing(handle, static_cast<PyObject*>(nullptr), [&]() -> PyObject* {
        PyTypeObject* type = get_py_type_object_by_obj(handle, type_key);
        if (type == nullptr) {
            ExchangeHost::get_instance().free_instance(handle);
            PyErr_SetString(PyExc_TypeError, "unknown wrapper type");
            return nullptr;
        }
        return fn_py_clr_type_generic_new(handle, type);
    });
}

ZAVIZ_EXTERN_C int32_t fn_try_write_py_tpo(ClrHandle handle, int64_t type_key, PyObject** wrapper) {
    PyObject* created = nullptr;
    const int32_t status = guarded_releasing(handle, int32_t(-1), [&]() -> int32_t {
        PyTypeObject* type = get_py_type_object_by_obj(handle, type_key);
        if (type == nullptr) {
            ExchangeHost::get_instance().free_instance(handle);
            return 0;
        }
        created = fn_py_clr_type_generic_new(handle, type);
        return created != nullptr ? 1 : -1;
    });
    if (status != 0) *wrapper = created;  // null on every failure
    return status;
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_clsobj_to_py_clsobj(ClrHandle handle, PyTypeObject* declared) {
    return handle == nullptr ? none() : fn_py_clr_type_generic_new(handle, declared);
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl(const PyObjectOutArg* result, PyTypeObject* declared) {
    if (result->handle == nullptr) return none();
    return guarded_releasing(result->handle, static_cast<PyObject*>(nullptr), [&] {
        return fn_py_clr_type_generic_new(result->handle, choose(*result, declared, true));
    });
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(const PyCollectionArg* result,
                                                               PyTypeObject* declared) {
    if (result->out.handle == nullptr) return none();
    if (result->kind == kHandlePyObject) return Py_NewRef(static_cast<PyObject*>(result->out.handle));
    return guarded_releasing(result->out.handle, static_cast<PyObject*>(nullptr), [&] {
        PyTypeObject* type = choose(result->out, declared, true);
        ClrHandle handle = result->out.handle;
        if (type == declared && result->kind == kHandleStruct) {
            // The wrapper holds a boxed copy; the struct handle itself is not
            // needed any more.
            const ExchangeHost& host = ExchangeHost::get_instance();
            ClrHandle boxed = host.box_stc_target(handle);
            host.free_struct(handle);
            if (boxed == nullptr) return none();
            handle = boxed;
        }
        return fn_py_clr_type_generic_new(handle, type);
    });
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_btpobj_to_py_btpobj(const PyCollectionArg* result, PyTypeObject* declared) {
    if (result->out.handle == nullptr) return none();
    return guarded_releasing(result->out.handle, static_cast<PyObject*>(nullptr), [&] {
        PyTypeObject* type = result->kind == kRunTimeTyped ? choose(result->out, declared, false) : declared;
        return fn_py_clr_type_generic_new(result->out.handle, type);
    });
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_absobj_to_py_absobj(const PyCollectionArg* result, PyTypeObject* declared) {
    if (result->out.handle == nullptr) return none();
    if (result->kind == kHandlePyObject) return Py_NewRef(static_cast<PyObject*>(result->out.handle));
    return guarded_releasing(result->out.handle, static_cast<PyObject*>(nullptr), [&] {
        return fn_py_clr_type_generic_new(result->out.handle, choose(result->out, declared, false));
    });
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_vlarr_to_py_vlarr(const VariantArg* result, PyTypeObject* first,
                                                       PyTypeObject* second) {
    if (result->handle == nullptr) return none();
    return fn_py_clr_type_generic_new(result->handle, result->kind == kHandleRefObject ? first : second);
}

ZAVIZ_EXTERN_C int fn_py_unknown_to_clr_unknown(PyObject* wrapper, ClrHandle* handle) {
    *handle = clr_handle(wrapper);
    return 1;
}

ZAVIZ_EXTERN_C PyObject* fn_py_return_none() { return none(); }
