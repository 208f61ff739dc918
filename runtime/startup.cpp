#include "startup.h"

#include "../host/exchange_host.h"
#include "../host/host_environment.h"
#include "../host/object_host.h"
#include "bridge.h"
#include "callbacks.h"
#include "convert.h"
#include "releases.h"

int32_t initialize_clr_host(const char* text1, const char* assembly, bool debug, const char* package_word,
                            const char* text2) {
    HostEnvironment::instance(text1, debug, package_word, text2, nullptr, nullptr);

    ExchangeHost& exchange = ExchangeHost::get_instance();
    if (!exchange.initialize(assembly)) {
        PyErr_SetString(PyExc_TypeError, exchange.error_msg().c_str());
        return -1;
    }
    // The order is part of the interface with the managed side; the results
    // are not examined. Each single callback may run Python code
    // (python_entry, releases.h).
    exchange.set_exception_callback(python_entry<on_clr_exception>());
    exchange.set_catch_and_clear_error_callback(python_entry<fn_catch_and_clear_py_error>());
    exchange.set_u16_bytes_builder_callback(python_entry<fn_create_u16_buffer>());
    exchange.set_py_str_builder_callback(python_entry<fn_conv_clr_string_to_py_string>());
    exchange.set_py_unraisable_str_builder(python_entry<fn_conv_clr_string_to_py_unraisable>());
    exchange.set_py_obj_api_callbacks(m_py_obj_api_callbacks);
    exchange.set_py_static_callbacks(get_all_py_wrapper_callbacks());
    exchange.set_py_generic_callbacks(get_all_pygn_generic_callbacks());
    exchange.set_py_bytes_builder_callback(python_entry<fn_conv_clr_bytes_to_py_bytes>());
    exchange.init_services();

    const ObjectHost& object = ObjectHost::get_instance();
    if (object.is_not_valid()) {
        PyErr_SetString(PyExc_TypeError, object.error_msg().c_str());
        return -1;
    }
    return 0;
}
