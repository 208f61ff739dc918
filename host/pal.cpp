#include "pal.h"

#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace pal {

bool getenv(const char* name, string_t& out) {
    const char* value = ::getenv(name);
    if (value == nullptr) {
        out.clear();
        return false;
    }
    out = value;
    return !out.empty();
}

int to_int(const string_t& text) { return ::atoi(text.c_str()); }

string_t to_error_string(int error_number) { return ::strerror(error_number); }

string_t to_error_string_with_status_code(const string_t& prefix, int code, const string_t& suffix) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(static_cast<uint32_t>(code)));
    return prefix + "0x" + digits + suffix;
}

void out_vprintf(const char* format, va_list args) {
    std::vfprintf(stdout, format, args);
    std::fputs("\r\n", stdout);
}

void err_vprintf(const char* format, va_list args) {
    std::vfprintf(stderr, format, args);
    std::fputs("\r\n", stderr);
}

bool is_file_exists(const string_t& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

void path_append(string_t& path, const string_t& name) {
    if (path.empty()) {
        path = name;
        return;
    }
    path += '/';
    path += name;
}

string_t path_get_directory(const string_t& path) {
    const auto slash = path.rfind('/');
    if (slash == string_t::npos) return string_t();
    return path.substr(0, slash);
}

bool path_is_relative(const string_t& path) { return path.empty() || path[0] != '/'; }

string_t join(const std::vector<string_t>& list, char separator, bool unique) {
    string_t result;
    bool first = true;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (unique && std::find(list.begin(), it, *it) != it) continue;
        if (!first) result += separator;
        result += *it;
        first = false;
    }
    return result;
}

string_t join_unique(const std::vector<string_t>& list, char separator) { return join(list, separator, true); }

string_t join_to_full_path(const string_t& base, const std::vector<string_t>& list, char separator) {
    string_t result;
    for (const auto& element : list) {
        result += path_is_relative(element) ? build_path(base, element) : element;
        result += separator;
    }
    const auto last = result.find_last_not_of(separator);
    if (last != string_t::npos) result.erase(last + 1);
    return result;
}

string_t get_entry_point_exe() {
    char buffer[1024];
#if defined(__APPLE__)
    uint32_t size = sizeof buffer;
    if (_NSGetExecutablePath(buffer, &size) != 0) return string_t();
#else
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length < 0 || static_cast<size_t>(length) >= sizeof buffer) return string_t();
    buffer[length] = '\0';
#endif
    char resolved[PATH_MAX];
    if (::realpath(buffer, resolved) != nullptr) return string_t(resolved);
    return string_t(buffer);
}

bool get_module(const string_t& path, dll_t& handle) {
    handle = ::dlopen(path.c_str(), RTLD_NOLOAD | RTLD_NOW);
    return handle != nullptr;
}

dll_t load_library(const string_t& path) { return ::dlopen(path.c_str(), RTLD_GLOBAL | RTLD_NOW); }

int free_library(dll_t handle) { return ::dlclose(handle); }

void* get_symbol(dll_t handle, const char* name) { return ::dlsym(handle, name); }

namespace {

// Calls visit(name) for every entry that the listing reports as a directory,
// except "." and "..". False when the folder cannot be listed.
template <typename Visit>
bool for_each_subdirectory(const string_t& base, Visit visit) {
    DIR* dir = ::opendir(base.c_str());
    if (dir == nullptr) return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_type != DT_DIR) continue;
        if (::strcmp(entry->d_name, ".") == 0 || ::strcmp(entry->d_name, "..") == 0) continue;
        visit(string_t(entry->d_name));
    }
    ::closedir(dir);
    return true;
}

string_t child_path(const string_t& base, const string_t& name) {
    string_t path = base;
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

}  // namespace

bool get_major_netcore_path(const string_t& base, const string_t& wrapper_file, string_t& out_folder) {
    std::vector<NetcoreFolder<string_t>> folders;
    const bool listed = for_each_subdirectory(base, [&](const string_t& name) {
        NetcoreVersion version;
        if (try_parse(name, version)) folders.push_back({version, name});
    });
    if (!listed) return false;
    std::stable_sort(folders.begin(), folders.end());
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        const string_t candidate = child_path(base, it->name);
        if (is_file_exists(candidate + "/" + wrapper_file)) {
            out_folder = candidate;
            return true;
        }
    }
    return false;
}

void get_app_folders(const string_t& base, bool debug, std::vector<string_t>& folders) {
    for_each_subdirectory(base, [&](const string_t& name) {
        string_t path = child_path(base, name);
        if (debug) {
            path += "/debug";
            if (!is_file_exists(path)) return;
        }
        if (name == "skevane")
            folders.push_back(path);
        else
            folders.insert(folders.begin(), path);
    });
}

}  // namespace pal

std::string text_substr(const std::string& text, std::string::size_type position, std::string::size_type count) {
    std::string result;
    const std::string::size_type end =
        count == std::string::npos ? text.size() : std::min(text.size(), position + count);
    for (std::string::size_type i = position; i < end; ++i) {
        if (text[i] == '\0') break;
        result += text[i];
    }
    return result;
}

bool text_isdigitstr(const std::string& text) {
    if (text.empty()) return false;
    for (const unsigned char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool split(const std::string& text, std::string parts[2]) {
    const auto dot = text.find('.');
    if (dot == std::string::npos) return false;
    parts[0] = text.substr(0, dot);
    const std::string rest = text.substr(dot + 1);
    if (rest.find('.') != std::string::npos) return false;
    parts[1] = rest;
    return true;
}

bool try_parse_int(const std::string& text, int32_t& out) {
    if (!text_isdigitstr(text)) return false;
    int64_t value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

bool try_parse(const std::string& name, NetcoreVersion& out) {
    static const std::string prefix = "netcore";
    if (name.size() < prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    std::string parts[2];
    if (!split(text_substr(name, prefix.size()), parts)) return false;
    int32_t major = 0;
    int32_t minor = 0;
    if (!try_parse_int(parts[0], major) || !try_parse_int(parts[1], minor)) return false;
    out = NetcoreVersion(major, minor);
    return true;
}
