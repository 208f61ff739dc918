// Stand-in wrapper library: the five exports through which the module loads
// the runtime, creates its domain, binds entry points and shuts it down.
// BRASTLE_OMIT names one export that a test build leaves out.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "../common/events.h"
#include "../coreclr/runtime_api.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Wrapper {
    void* runtime = nullptr;
    clr_start_fn start = nullptr;
    clr_bind_fn bind = nullptr;
    clr_stop_fn stop = nullptr;
    clr_is_started_fn is_started = nullptr;
};

Wrapper& wrapper() {
    static Wrapper instance;
    return instance;
}

}  // namespace

#define BRASTLE_OMIT_brastle_load 1
#define BRASTLE_OMIT_brastle_initialize 2
#define BRASTLE_OMIT_brastle_create_delegate 3
#define BRASTLE_OMIT_brastle_is_domain_initialized 4
#define BRASTLE_OMIT_brastle_shutdown 5
#define BRASTLE_OMIT_VALUE_(name) BRASTLE_OMIT_##name
#define BRASTLE_OMIT_VALUE(name) BRASTLE_OMIT_VALUE_(name)
#ifdef BRASTLE_OMIT
#define OMITTED BRASTLE_OMIT_VALUE(BRASTLE_OMIT)
#else
#define OMITTED 0
#endif

#if OMITTED != 1
EXPORT int brastle_load(const char* runtime_path) {
    standin::event("brastle_load %s", runtime_path ? runtime_path : "(null)");
    Wrapper& w = wrapper();
    if (w.runtime != nullptr) return 1;
    void* handle = runtime_path ? ::dlopen(runtime_path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (handle == nullptr) return 0;
    w.start = reinterpret_cast<clr_start_fn>(::dlsym(handle, "clr_start"));
    w.bind = reinterpret_cast<clr_bind_fn>(::dlsym(handle, "clr_bind"));
    w.stop = reinterpret_cast<clr_stop_fn>(::dlsym(handle, "clr_stop"));
    w.is_started = reinterpret_cast<clr_is_started_fn>(::dlsym(handle, "clr_is_started"));
    if (!w.start || !w.bind || !w.stop || !w.is_started) {
        ::dlclose(handle);
        w = Wrapper();
        return 0;
    }
    w.runtime = handle;
    return 1;
}
#endif

#if OMITTED != 2
EXPORT int brastle_initialize(const char* executable, const char* domain, int count, const char** keys,
                              const char** values) {
    standin::event("brastle_initialize");
    Wrapper& w = wrapper();
    if (w.start == nullptr) return clr_status::kNotStarted;
    return w.start(executable, domain, count, keys, values);
}
#endif

#if OMITTED != 3
EXPORT int brastle_create_delegate(const char* assembly, const char* type, const char* member, void** entry) {
    Wrapper& w = wrapper();
    if (w.bind == nullptr) return clr_status::kNotStarted;
    return w.bind(assembly, type, member, entry);
}
#endif

#if OMITTED != 4
EXPORT int brastle_is_domain_initialized() {
    Wrapper& w = wrapper();
    return w.is_started != nullptr && w.is_started() != 0 ? 1 : 0;
}
#endif

#if OMITTED != 5
EXPORT int brastle_shutdown() {
    standin::event("brastle_shutdown");
    Wrapper& w = wrapper();
    return w.stop != nullptr ? w.stop() : -1;
}
#endif
