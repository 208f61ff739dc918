#include "object_host.h"

#include "exchange_host.h"
#include "host_environment.h"
#include "host_errors.h"

namespace {

const char* const kTypeName = "Vornal.Quelda.Interop.ObjectHost";

const char* const kMembers[ObjectHost::kSlotCount] = {
    "ToStringOfObj", "ToStringOfStc", "GetHashOfObj", "GetHashOfStc", "IsEqualsOfObj", "IsEqualsOfStc",
    "IsTypeOf",      "GetTypeName",   "GetObjType",   "GetStcType",   "Dispose",
};

}  // namespace

ObjectHost& ObjectHost::get_instance() {
    static ObjectHost host;
    return host;
}

ObjectHost::ObjectHost() : m_assembly(ExchangeHost::get_instance().get_assembly_name()) {
    const HostEnvironment& environment = HostEnvironment::instance();
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!set_method_ptr(environment, kMembers[slot], slot)) return;
}

bool ObjectHost::set_method_ptr(const HostEnvironment& environment, const char* member, int slot) {
    const int status = environment.try_create_delegate(m_assembly, kTypeName, member, &m_slots[slot]);
    if (status != 0) {
        m_error_msg = missing_method_error_message(m_assembly, kTypeName, member, status);
        m_not_valid = true;
        return false;
    }
    return true;
}
