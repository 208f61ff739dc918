// Event log of the stand-in platform: when ZAVIZ_STANDIN_EVENTS names a file,
// every stand-in appends one line per notable event (library loads, domain
// creation, properties, shutdown). Tests read it after the process ends.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace standin {

inline void event(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void event(const char* format, ...) {
    const char* path = std::getenv("ZAVIZ_STANDIN_EVENTS");
    if (path == nullptr || *path == '\0') return;
    FILE* file = std::fopen(path, "a");
    if (file == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputc('\n', file);
    std::fclose(file);
}

// Reads an int32 from an environment variable ("-5", "0x80004005").
inline bool env_status(const char* name, int& out) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return false;
    out = static_cast<int>(static_cast<unsigned>(std::strtoll(text, nullptr, 0)));
    return true;
}

}  // namespace standin
