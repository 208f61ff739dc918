#include "exchange_host.h"

#include "host_environment.h"
#include "host_errors.h"

namespace {

const char* const kTypeName = "Vornal.Quelda.Interop.ExchangeHost";

const char* const kMembers[ExchangeHost::kSlotCount] = {
    "GetTypeName",
    "SetExceptionCallback",
    "SetCatchAndClearErrorCallback",
    "SetU16StrBuilderCallback",
    "SetPyStrBuilderCallback",
    "SetPyUnraisableStrBuilderCallback",
    "SetPyBytesBuilderCallback",
    "SetPyObjApiCallbacks",
    "SetPyStaticCallbacks",
    "SetPyGenericCallbacks",
    "FreePendingArgs",
    "FreeInstance",
    "FreeInstance",
    "InitServices",
    "BoxStcTarget",
};

// The unraisable-str builder is bound before the str builder.
const int kBindOrder[ExchangeHost::kSlotCount] = {0, 1, 2, 3, 5, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14};

}  // namespace

ExchangeHost& ExchangeHost::get_instance() {
    static ExchangeHost host;
    return host;
}

bool ExchangeHost::set_method_ptr(const HostEnvironment& environment, const char* member, int slot) {
    const int status = environment.try_create_delegate(m_assembly, kTypeName, member, &m_slots[slot]);
    if (status != 0) {
        m_error_msg = missing_method_error_message(m_assembly, kTypeName, member, status);
        return false;
    }
    return true;
}

bool ExchangeHost::initialize(const char* assembly) {
    m_assembly = assembly;
    const HostEnvironment& environment = HostEnvironment::instance();
    for (const int slot : kBindOrder)
        if (!set_method_ptr(environment, kMembers[slot], slot)) return false;
    return true;
}
