// What the test-control exports share: how a function is exported, and the
// texts they hand out.
#pragma once

#include <string>
#include <utility>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace standin {

// A text handed out by the control API: valid until the thread's next such
// call (ctypes copies it at once).
inline const char* hold(std::string text) {
    static thread_local std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

}  // namespace standin
