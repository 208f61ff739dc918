// The process-wide owner of the managed runtime: finds the .NET directory
// and the assembly folders, opens the wrapper library, starts the runtime
// with its default AppDomain and binds managed entry points by name.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "dynamic_library.h"

extern "C" {
extern const char* VornalDomainName;
extern const char* HostNotReady;
}

class HostEnvironment {
public:
    using initialize_fn = int (*)(const char*, const char*, int, const char**, const char**);
    using create_delegate_fn = int (*)(const char*, const char*, const char*, void**);
    using no_argument_fn = int (*)();
    using load_fn = int (*)(const char*);

    // Starts the host on the first call (or after a start that failed before
    // the wrapper library was open); afterwards returns the started host and
    // ignores its arguments. A start that failed after the library was opened
    // fails again, with the same error, on every later call.
    static HostEnvironment& instance(const char* text1 = nullptr, bool debug = false,
                                     const char* package_word = nullptr, const char* text2 = nullptr,
                                     const char* netcore_dir = nullptr, const char* assembly_dir = nullptr);

    int try_create_delegate(const char* assembly, const char* type, const char* method, void** entry) const {
        return m_create_delegate(assembly, type, method, entry);
    }
    bool create_default_app_domain();
    int try_shutdown_default_app_domain();

    std::string get_libbrastle_name() const;
    static void complete_app_folders(std::vector<std::string>& list, const std::string& folder);

    const std::string& executable_path() const { return m_executable_path; }
    const std::string& netcore_dir() const { return m_netcore_dir; }
    const std::string& app_paths() const { return m_app_paths; }
    bool is_domain_initialized() const { return m_domain_initialized; }

    ~HostEnvironment();

private:
    HostEnvironment() = default;
    void initialize(const char* text1, bool debug, const char* package_word, const char* text2,
                    const char* netcore_dir, const char* assembly_dir);
    void start(const char* text1, bool debug, const char* package_word, const char* text2,
               const char* netcore_dir, const char* assembly_dir);

    std::string m_executable_path;
    std::string m_netcore_dir;
    std::string m_app_paths;
    DynamicLibrary m_wrapper;
    initialize_fn m_initialize = nullptr;
    create_delegate_fn m_create_delegate = nullptr;
    no_argument_fn m_shutdown = nullptr;
    no_argument_fn m_is_domain_initialized = nullptr;
    bool m_domain_initialized = false;
    bool m_debug = false;
    // Set when a start failed after the wrapper library was opened.
    std::exception_ptr m_failed_start;
};
