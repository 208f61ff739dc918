#include "proxy.h"

#include "../host/exchange_host.h"
#include "../host/host_environment.h"
#include "../host/host_errors.h"

void PyHostProxyBinding::bind(const char* adapter, std::initializer_list<Member> members) {
    m_assembly = ExchangeHost::get_instance().get_assembly_name();
    const HostEnvironment& environment = HostEnvironment::instance();
    for (const Member& member : members) {
        const int status = environment.try_create_delegate(m_assembly, adapter, member.name, member.entry);
        if (status != 0) {
            m_error_msg = missing_method_error_message(m_assembly, adapter, member.name, status);
            m_not_valid = true;
            return;
        }
    }
}
