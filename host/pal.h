// Platform layer of the managed runtime host: environment, files, paths,
// dynamic loading, console output, and the version-folder parsing used to
// find the .NET directory. Plain C++; no Python.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// File names of the wrapper library and of the runtime differ by platform
// only in their suffix.
#if defined(__APPLE__)
#define ZAVIZ_SHLIB_SUFFIX ".dylib"
#else
#define ZAVIZ_SHLIB_SUFFIX ".so"
#endif

namespace pal {

using string_t = std::string;
using dll_t = void*;

bool getenv(const char* name, string_t& out);
int to_int(const string_t& text);
string_t to_error_string(int error_number);
string_t to_error_string_with_status_code(const string_t& prefix, int code, const string_t& suffix);
void out_vprintf(const char* format, va_list args);
void err_vprintf(const char* format, va_list args);
bool is_file_exists(const string_t& path);

void path_append(string_t& path, const string_t& name);
inline string_t build_path(const string_t& base) { return base; }
template <typename Name, typename... Rest>
string_t build_path(const string_t& base, const Name& name, const Rest&... rest) {
    string_t path = base;
    path_append(path, string_t(name));
    return build_path(path, rest...);
}
string_t path_get_directory(const string_t& path);
bool path_is_relative(const string_t& path);

string_t join(const std::vector<string_t>& list, char separator, bool unique = false);
string_t join_unique(const std::vector<string_t>& list, char separator);
string_t join_to_full_path(const string_t& base, const std::vector<string_t>& list, char separator);

string_t get_entry_point_exe();

bool get_module(const string_t& path, dll_t& handle);
dll_t load_library(const string_t& path);
int free_library(dll_t handle);
void* get_symbol(dll_t handle, const char* name);

bool get_major_netcore_path(const string_t& base, const string_t& wrapper_file, string_t& out_folder);
void get_app_folders(const string_t& base, bool debug, std::vector<string_t>& folders);

}  // namespace pal

// Version folder names ("netcore<major>.<minor>").
struct NetcoreVersion {
    int32_t major;
    int32_t minor;
    NetcoreVersion() = default;
    NetcoreVersion(int32_t major_, int32_t minor_) : major(major_), minor(minor_) {}
    bool operator<(const NetcoreVersion& other) const {
        return major < other.major || (major == other.major && minor < other.minor);
    }
};

template <typename Name>
struct NetcoreFolder {
    NetcoreVersion version;
    Name name;
    bool operator<(const NetcoreFolder& other) const { return version < other.version; }
};

std::string text_substr(const std::string& text, std::string::size_type position,
                        std::string::size_type count = std::string::npos);
bool text_isdigitstr(const std::string& text);
bool split(const std::string& text, std::string parts[2]);
// A digit string whose value does not fit a signed 32-bit int is refused.
bool try_parse_int(const std::string& text, int32_t& out);
bool try_parse(const std::string& name, NetcoreVersion& out);
