// Stand-in runtime: keeps the domain properties and resolves (assembly,
// type, member) by finding "<assembly>.so" in one of the APP_PATHS folders
// and asking that file for the entry point.
#include <dlfcn.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../common/events.h"
#include "runtime_api.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Runtime {
    std::mutex mutex;
    bool started = false;
    std::map<std::string, std::string> properties;
    std::map<std::string, clr_assembly_resolve_fn> assemblies;
    std::string property_text;
};

Runtime& runtime() {
    static Runtime instance;
    return instance;
}

std::vector<std::string> split_paths(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        const auto end = text.find(':', start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

bool is_regular_file(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

clr_assembly_resolve_fn find_assembly(Runtime& rt, const std::string& name) {
    auto found = rt.assemblies.find(name);
    if (found != rt.assemblies.end()) return found->second;
    for (const auto& folder : split_paths(rt.properties["APP_PATHS"])) {
        const std::string path = folder + "/" + name + ".so";
        if (!is_regular_file(path)) continue;
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            standin::event("clr: cannot open %s: %s", path.c_str(), ::dlerror());
            continue;
        }
        auto resolve = reinterpret_cast<clr_assembly_resolve_fn>(::dlsym(handle, "clr_assembly_resolve"));
        if (resolve == nullptr) continue;
        standin::event("clr: assembly %s from %s", name.c_str(), path.c_str());
        rt.assemblies[name] = resolve;
        return resolve;
    }
    return nullptr;
}

}  // namespace

EXPORT int clr_start(const char* executable, const char* domain, int count, const char** keys,
                     const char** values) {
    Runtime& rt = runtime();
    std::lock_guard<std::mutex> lock(rt.mutex);
    standin::event("clr_start executable=%s domain=%s count=%d", executable ? executable : "(null)",
                   domain ? domain : "(null)", count);
    for (int i = 0; i < count; ++i) standin::event("property %s=%s", keys[i], values[i]);
    int status = 0;
    if (standin::env_status("ZAVIZ_STANDIN_INIT_STATUS", status) && status != 0) return status;
    if (rt.started) return clr_status::kFail;
    rt.properties.clear();
    rt.property_text.clear();
    for (int i = 0; i < count; ++i) {
        rt.properties[keys[i]] = values[i];
        rt.property_text += std::string(keys[i]) + "=" + values[i] + "\n";
    }
    rt.started = true;
    return 0;
}

EXPORT int clr_bind(const char* assembly, const char* type, const char* member, void** entry) {
    Runtime& rt = runtime();
    std::lock_guard<std::mutex> lock(rt.mutex);
    if (!rt.started) return clr_status::kNotStarted;
    const clr_assembly_resolve_fn resolve = find_assembly(rt, assembly);
    if (resolve == nullptr) return clr_status::kFileNotFound;
    return resolve(type, member, entry);
}

EXPORT int clr_stop() {
    Runtime& rt = runtime();
    std::lock_guard<std::mutex> lock(rt.mutex);
    standin::event("clr_stop");
    const bool was_started = rt.started;
    rt.started = false;
    return was_started ? 0 : clr_status::kFail;
}

EXPORT int clr_is_started() { return runtime().started ? 1 : 0; }

// The domain's properties, "KEY=VALUE" lines in the order given.
EXPORT const char* clr_properties() { return runtime().property_text.c_str(); }
