#include "host_environment.h"

#include <mutex>
#include <stdexcept>

#include "host_errors.h"
#include "trace.h"

extern "C" {
__attribute__((visibility("default"))) const char* VornalDomainName = "VornalCLRHostDomain";
__attribute__((visibility("default"))) const char* HostNotReady = "CLR Host is not ready";
}

namespace {

const char* const kWrapperName = "libvornal.embed.brastle" ZAVIZ_SHLIB_SUFFIX;
const char* const kDebugWrapperName = "libvornal.embed.brastle.debug" ZAVIZ_SHLIB_SUFFIX;
const char* const kRuntimeName = "libcoreclr" ZAVIZ_SHLIB_SUFFIX;

}  // namespace

HostEnvironment& HostEnvironment::instance(const char* text1, bool debug, const char* package_word,
                                           const char* text2, const char* netcore_dir,
                                           const char* assembly_dir) {
    static HostEnvironment environment;
    if (environment.m_failed_start) std::rethrow_exception(environment.m_failed_start);
    if (!environment.m_wrapper.is_loaded())
        environment.start(text1, debug, package_word, text2, netcore_dir, assembly_dir);
    return environment;
}

void HostEnvironment::start(const char* text1, bool debug, const char* package_word, const char* text2,
                            const char* netcore_dir, const char* assembly_dir) {
    trace::initialize();
    try {
        initialize(text1, debug, package_word, text2, netcore_dir, assembly_dir);
        if (m_wrapper.is_first_load())
            create_default_app_domain();
        else
            m_domain_initialized = m_is_domain_initialized() != 0;
    } catch (...) {
        // Once the library is open the host cannot be started again in this
        // process: keep the error and report it on every later attempt.
        if (m_wrapper.is_loaded()) m_failed_start = std::current_exception();
        throw;
    }
}

void HostEnvironment::initialize(const char* /*text1*/, bool debug, const char* package_word,
                                 const char* /*text2*/, const char* netcore_dir, const char* assembly_dir) {
    trace::info("Initializing .NET Core host...");
    m_executable_path = pal::get_entry_point_exe();
    m_debug = debug;
    const std::string executable_dir = pal::path_get_directory(m_executable_path);
    const std::string wrapper_name = get_libbrastle_name();

    const bool needs_variables = netcore_dir == nullptr || assembly_dir == nullptr;
    if (needs_variables && (package_word == nullptr || *package_word == '\0'))
        throw std::invalid_argument("HostEnvironment: no package word to name the environment variables");

    if (netcore_dir != nullptr) {
        m_netcore_dir = netcore_dir;
    } else {
        std::string base;
        std::string found;
        const std::string variable = std::string("NETCORE_WRAPPER_NETCORE_DIR_") + package_word;
        if (pal::getenv(variable.c_str(), base) && pal::get_major_netcore_path(base, kWrapperName, found))
            m_netcore_dir = found;
        else
            m_netcore_dir = executable_dir;
    }
    trace::info("NETCORE_DIR: '%s'", m_netcore_dir.c_str());

    std::vector<std::string> folders;
    if (assembly_dir != nullptr) {
        folders.push_back(assembly_dir);
    } else {
        std::string base;
        const std::string variable = std::string("NETCORE_WRAPPER_ASSEMBLY_DIR_") + package_word;
        if (pal::getenv(variable.c_str(), base))
            pal::get_app_folders(base, debug, folders);
        else
            folders.push_back(executable_dir);
    }
    complete_app_folders(folders, m_netcore_dir);
    m_app_paths = pal::join(folders, ':');
    trace::info("PRODUCT_ASSEMBLY_DIR: '%s'", m_app_paths.c_str());

    const std::string wrapper_path = pal::build_path(m_netcore_dir, wrapper_name);
    trace::verbose("Loading: '%s'", wrapper_path.c_str());
    m_wrapper = DynamicLibrary::load(wrapper_path, wrapper_name);
    trace::info("wrap dll loaded");
    m_wrapper.set_can_free(false);

    m_initialize = m_wrapper.get_symbol<initialize_fn>("brastle_initialize");
    m_create_delegate = m_wrapper.get_symbol<create_delegate_fn>("brastle_create_delegate");
    m_shutdown = m_wrapper.get_symbol<no_argument_fn>("brastle_shutdown");
    m_is_domain_initialized = m_wrapper.get_symbol<no_argument_fn>("brastle_is_domain_initialized");

    if (m_wrapper.is_first_load()) {
        const auto load = m_wrapper.get_symbol<load_fn>("brastle_load");
        const std::string runtime_path = pal::build_path(m_netcore_dir, kRuntimeName);
        trace::verbose("Loading2: '%s'", runtime_path.c_str());
        if (load(runtime_path.c_str()) == 0) throw std::runtime_error("init coreclr wap");
    }
    trace::info(".NET Core host ready.");
}

bool HostEnvironment::create_default_app_domain() {
    if (m_domain_initialized) return false;
    trace::info("Creating default AppDomain...");
    trace::verbose("APP_PATH: '%s'", m_app_paths.c_str());
    trace::verbose("APP_NI_PATHS: '%s'", m_app_paths.c_str());
    trace::verbose("NATIVE_DLL_SEARCH_DIRECTORIES: '%s'", m_app_paths.c_str());
    const char* keys[] = {"TRUSTED_PLATFORM_ASSEMBLIES", "APP_PATHS", "APP_NI_PATHS",
                          "NATIVE_DLL_SEARCH_DIRECTORIES", "AppDomainCompatSwitch"};
    const char* values[] = {"", m_app_paths.c_str(), m_app_paths.c_str(), m_app_paths.c_str(),
                            "UseLatestBehaviorWhenTFMNotSpecified"};
    const int status = m_initialize(m_executable_path.c_str(), VornalDomainName, 5, keys, values);
    if (status != 0)
        throw HostException(static_cast<uint32_t>(status),
                            pal::to_error_string_with_status_code("coreclr_initialize failed - status:", status, ""));
    m_domain_initialized = true;
    trace::info("Default AppDomain ready.");
    return true;
}

int HostEnvironment::try_shutdown_default_app_domain() {
    if (m_shutdown == nullptr || !m_domain_initialized) return -1;
    if (m_wrapper.is_loaded() && m_wrapper.is_first_load()) {
        trace::info("Shutdowning .NET Core host...");
        const int result = m_shutdown();
        trace::info(".NET Core host is down: %d", result);
        m_domain_initialized = false;
        return 0;
    }
    m_domain_initialized = false;
    return -1;
}

std::string HostEnvironment::get_libbrastle_name() const { return m_debug ? kDebugWrapperName : kWrapperName; }

void HostEnvironment::complete_app_folders(std::vector<std::string>& list, const std::string& folder) {
    for (const auto& element : list)
        if (element == folder) return;
    list.push_back(folder);
}

HostEnvironment::~HostEnvironment() { try_shutdown_default_app_domain(); }
