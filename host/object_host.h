// Binds "Vornal.Quelda.Interop.ObjectHost": text, hash, equality, type and
// disposal services for every wrapped managed object.
#pragma once

#include <string>

#include "../abi/services.h"

class HostEnvironment;

class ObjectHost {
    template <typename F, typename... A>
    auto call(int slot, A... args) const {
        return reinterpret_cast<F>(m_slots[slot])(args...);
    }

public:
    static constexpr int kSlotCount = 11;
    static ObjectHost& get_instance();

    bool is_not_valid() const { return m_not_valid; }
    const std::string& error_msg() const { return m_error_msg; }
    bool set_method_ptr(const HostEnvironment& environment, const char* member, int slot);

    int to_string_of_obj(ClrHandle handle, PyObject** out) const { return call<obh_to_string_fn>(0, handle, out); }
    int to_string_of_stc(ClrHandle handle, PyObject** out) const { return call<obh_to_string_fn>(1, handle, out); }
    int32_t get_hash_code_of_obj(ClrHandle handle) const { return call<obh_get_hash_fn>(2, handle); }
    int32_t get_hash_code_of_stc(ClrHandle handle) const { return call<obh_get_hash_fn>(3, handle); }
    bool equals_of_obj(ClrHandle handle, const VariantArg* other) const {
        return call<obh_equals_fn>(4, handle, other);
    }
    bool equals_of_stc(ClrHandle handle, const VariantArg* other) const {
        return call<obh_equals_fn>(5, handle, other);
    }
    int is_type_of(ClrHandle handle, const VariantArg* type) const { return call<obh_is_type_of_fn>(6, handle, type); }
    int get_type_name(const VariantArg* object, PyObject** out) const {
        return call<obh_get_type_name_fn>(7, object, out);
    }
    int get_obj_type(ClrHandle handle, ClrHandle* out) const { return call<obh_get_type_fn>(8, handle, out); }
    int get_stc_type(ClrHandle handle, ClrHandle* out) const { return call<obh_get_type_fn>(9, handle, out); }
    void dispose(ClrHandle handle) const { call<obh_dispose_fn>(10, handle); }

private:
    ObjectHost();
    void* m_slots[kSlotCount] = {};
    const char* m_assembly = nullptr;
    bool m_not_valid = false;
    std::string m_error_msg;
};
