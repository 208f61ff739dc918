// The frame that every family of wrapper types is made on (the built-in
// interop types, the generic adapters, the class-like types, the
// enumerations): the after-call answers, host-state computation and the
// raise step, the creation slot, and the sequence test of the argument
// converters. It names no family: each family's kinds are its own
// (interop/kinds.h, generic/, classes/class_convert.h, module/enumeration.h).
#pragma once

#include <initializer_list>
#include <string>

#include "../runtime/bridge.h"
#include "../runtime/errors.h"
#include "../runtime/wrapper.h"

// A managed call that failed: the pending error, or one that says so.
inline void ensure_error() {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "a managed call failed without an error");
}

// None, or null when the managed call failed.
inline PyObject* none_unless_error() {
    if (managed_call_failed()) return nullptr;
    Py_RETURN_NONE;
}

using PyValidityQuery = bool (*)(std::string& message);

// A type's host state: its own proxy first, then the validity queries of
// the types it depends on in order; the first failure decides.
template <typename Proxy>
PyHostState compute_host_state(std::initializer_list<PyValidityQuery> dependencies) {
    PyHostState state;
    const auto& proxy = Proxy::get_instance();
    if (proxy.is_not_valid()) {
        state.message = proxy.error_msg();
        state.not_valid = true;
        return state;
    }
    for (PyValidityQuery query : dependencies)
        if (query(state.message)) {
            state.not_valid = state.dependency_not_valid = true;
            break;
        }
    return state;
}

// The validity query of an interface kind: its own proxy only.
template <typename Proxy>
bool proxy_is_not_valid(std::string& message) {
    const Proxy& proxy = Proxy::get_instance();
    if (!proxy.is_not_valid()) return false;
    message = proxy.error_msg();
    return true;
}

// The validity query of a class kind: its whole state.
inline bool state_is_not_valid(const PyHostState& state, std::string& message) {
    if (!state.not_valid) return false;
    message = state.message;
    return true;
}

// The raise step: false when valid; true with the host-state TypeError (or
// the error of a failed computation) pending.
inline bool raise_host_state(const PyHostState& (*state)()) {
    return guarded(true, [&] { return state().raise_if_not_valid(); });
}

// The creation slot of every built-in type: the raise step, then an
// instance with a null handle.
template <typename K>
PyObject* create_wrapper(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    if (K::raise_step()) return nullptr;
    PyObject* self = PyType_GenericNew(type, args, kwargs);
    if (self != nullptr) clr_handle(self) = nullptr;
    return self;
}

// ------------------------------------------------------------ converters
inline bool has_sequence_length(PyObject* object) {
    const PySequenceMethods* sequence = Py_TYPE(object)->tp_as_sequence;
    return sequence != nullptr && sequence->sq_length != nullptr;
}
