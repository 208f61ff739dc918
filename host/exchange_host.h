// Binds "Vornal.Quelda.Interop.ExchangeHost": the channel for handing the
// callbacks over, starting the interop services, releasing handles, boxing
// struct handles and asking for managed type names.
#pragma once

#include <string>

#include "../abi/services.h"

class HostEnvironment;

class ExchangeHost {
public:
    static constexpr int kSlotCount = 15;
    static ExchangeHost& get_instance();

    bool initialize(const char* assembly);
    const std::string& error_msg() const { return m_error_msg; }
    const char* get_assembly_name() const { return m_assembly; }
    bool set_method_ptr(const HostEnvironment& environment, const char* member, int slot);

    void* get_type_name(ClrHandle handle) const {
        return reinterpret_cast<exh_get_type_name_fn>(m_slots[0])(handle);
    }
    int set_exception_callback(void* fn) const { return set(1, fn); }
    int set_catch_and_clear_error_callback(void* fn) const { return set(2, fn); }
    int set_u16_bytes_builder_callback(void* fn) const { return set(3, fn); }
    int set_py_str_builder_callback(void* fn) const { return set(4, fn); }
    int set_py_unraisable_str_builder(void* fn) const { return set(5, fn); }
    int set_py_bytes_builder_callback(void* fn) const { return set(6, fn); }
    int set_py_obj_api_callbacks(void* table) const { return set(7, table); }
    int set_py_static_callbacks(void* tables) const { return set(8, tables); }
    int set_py_generic_callbacks(void* tables) const { return set(9, tables); }
    void free_pending_args(VariantArg* args, int32_t count) const {
        reinterpret_cast<exh_free_pending_args_fn>(m_slots[10])(args, count);
    }
    void free_instance(ClrHandle handle) const { reinterpret_cast<exh_free_instance_fn>(m_slots[11])(handle); }
    void free_struct(ClrHandle handle) const { reinterpret_cast<exh_free_instance_fn>(m_slots[12])(handle); }
    int init_services() const { return reinterpret_cast<exh_init_services_fn>(m_slots[13])(); }
    ClrHandle box_stc_target(ClrHandle handle) const {
        return reinterpret_cast<exh_box_stc_target_fn>(m_slots[14])(handle);
    }

private:
    ExchangeHost() = default;
    int set(int slot, void* fn) const { return reinterpret_cast<exh_set_callback_fn>(m_slots[slot])(fn); }

    void* m_slots[kSlotCount] = {};
    const char* m_assembly = nullptr;
    std::string m_error_msg;
};
