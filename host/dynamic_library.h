// Owner of one dlopen handle that prefers a copy of the library already
// loaded in the process and remembers whether it loaded the library itself.
#pragma once

#include <stdexcept>
#include <string>

#include "pal.h"

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() { free(); }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    // A moved-to owner may close what it holds, as a default-made one does.
    DynamicLibrary(DynamicLibrary&& other) noexcept
        : m_can_free(true), m_handle(other.m_handle), m_first_load(other.m_first_load) {
        other.m_handle = nullptr;
    }
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept {
        if (this != &other) {
            free();
            m_handle = other.m_handle;
            m_first_load = other.m_first_load;
            other.m_handle = nullptr;
        }
        return *this;
    }

    bool free() {
        if (m_handle == nullptr) return false;
        if (m_can_free) {
            pal::free_library(m_handle);
            m_handle = nullptr;
        }
        return true;
    }
    void set_can_free(bool can_free) { m_can_free = can_free; }
    bool is_first_load() const { return m_first_load; }
    bool is_loaded() const { return m_handle != nullptr; }

    static bool try_load(const std::string& path, const std::string& name, DynamicLibrary& owner);
    static DynamicLibrary load(const std::string& path, const std::string& name);

    template <typename F>
    F get_symbol(const char* name) const {
        if (m_handle == nullptr) throw std::logic_error("Library was not opened!");
        void* symbol = pal::get_symbol(m_handle, name);
        if (symbol == nullptr) throw std::runtime_error(std::string("No such symbol: ") + name);
        return reinterpret_cast<F>(symbol);
    }

private:
    bool m_can_free = true;
    pal::dll_t m_handle = nullptr;
    bool m_first_load = false;
};
