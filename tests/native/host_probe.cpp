// Starts the host as the module's start-up does and prints what happened,
// one "key: value" line per step, so that tests can run start-up scenarios
// each in a fresh process.
//
//   host_probe [--no-package] [--preload WRAPPER [--preload-start RUNTIME APP_PATHS]]
//              [--control ASSEMBLY] [--attempts N]
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "exchange_host.h"
#include "host_environment.h"
#include "host_errors.h"
#include "object_host.h"

namespace {

void report_exception(const char* step) {
    try {
        throw;
    } catch (const HostException& e) {
        std::printf("%s: HostException %u: %s\n", step, e.error_code(), e.what());
    } catch (const std::invalid_argument& e) {
        std::printf("%s: invalid_argument: %s\n", step, e.what());
    } catch (const std::logic_error& e) {
        std::printf("%s: logic_error: %s\n", step, e.what());
    } catch (const std::runtime_error& e) {
        std::printf("%s: runtime_error: %s\n", step, e.what());
    } catch (const std::exception& e) {
        std::printf("%s: exception: %s\n", step, e.what());
    }
}

bool attempt(const char* package) {
    try {
        HostEnvironment& environment = HostEnvironment::instance("3.1", false, package, "zaviz");
        std::printf("start: ok\n");
        std::printf("netcore_dir: %s\n", environment.netcore_dir().c_str());
        std::printf("app_paths: %s\n", environment.app_paths().c_str());
        std::printf("domain: %d\n", environment.is_domain_initialized() ? 1 : 0);
    } catch (...) {
        report_exception("start");
        return false;
    }
    ExchangeHost& exchange = ExchangeHost::get_instance();
    if (exchange.initialize("WrpInterop.Vornal.Daror")) {
        std::printf("exchange: ok\n");
    } else {
        std::printf("exchange: fail: %s\n", exchange.error_msg().c_str());
        return false;
    }
    const ObjectHost& object = ObjectHost::get_instance();
    if (object.is_not_valid()) {
        std::printf("object: fail: %s\n", object.error_msg().c_str());
        return false;
    }
    std::printf("object: ok\n");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* package = "vornal";
    const char* control = nullptr;
    int attempts = 1;
    void* preloaded = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-package") {
            package = nullptr;
        } else if (arg == "--control" && i + 1 < argc) {
            control = argv[++i];
        } else if (arg == "--attempts" && i + 1 < argc) {
            attempts = std::atoi(argv[++i]);
        } else if (arg == "--package" && i + 1 < argc) {
            package = argv[++i];
        } else if (arg == "--preload" && i + 1 < argc) {
            // Another module of the process loads the wrapper library first.
            preloaded = ::dlopen(argv[++i], RTLD_NOW | RTLD_GLOBAL);
            std::printf("preload: %s\n", preloaded ? "ok" : ::dlerror());
        } else if (arg == "--preload-start" && i + 2 < argc && preloaded != nullptr) {
            // ... and starts the runtime with its own domain.
            auto load = reinterpret_cast<int (*)(const char*)>(::dlsym(preloaded, "brastle_load"));
            auto init = reinterpret_cast<int (*)(const char*, const char*, int, const char**, const char**)>(
                ::dlsym(preloaded, "brastle_initialize"));
            const char* runtime = argv[++i];
            const char* keys[] = {"APP_PATHS"};
            const char* values[] = {argv[++i]};
            const int loaded = load(runtime);
            std::printf("preload-start: %d %d\n", loaded, init("other", "OtherDomain", 1, keys, values));
        }
    }
    for (int i = 0; i < attempts; ++i) {
        if (attempts > 1) std::printf("attempt: %d\n", i + 1);
        attempt(package);
    }
    if (control != nullptr) {
        void* assembly = ::dlopen(control, RTLD_NOW | RTLD_NOLOAD);
        if (assembly != nullptr) {
            auto bind_log = reinterpret_cast<const char* (*)()>(::dlsym(assembly, "standin_bind_log"));
            std::printf("binds:\n%s", bind_log());
        } else {
            std::printf("binds: (assembly not loaded)\n");
        }
    }
    std::fflush(stdout);
    return 0;
}
