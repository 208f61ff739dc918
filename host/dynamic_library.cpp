#include "dynamic_library.h"

#include "trace.h"

bool DynamicLibrary::try_load(const std::string& path, const std::string& /*name*/, DynamicLibrary& owner) {
    if (owner.m_handle != nullptr && owner.m_can_free) {
        pal::free_library(owner.m_handle);
        owner.m_handle = nullptr;
    }
    trace::info("Try get module...");
    if (pal::get_module(path, owner.m_handle)) {
        trace::info("Using existed module...");
        return true;
    }
    trace::info("No existed module...");
    owner.m_handle = pal::load_library(path);
    if (owner.m_handle != nullptr) {
        owner.m_first_load = true;
        return true;
    }
    trace::info("No module...");
    trace::verbose("No: '%s'", path.c_str());
    return false;
}

DynamicLibrary DynamicLibrary::load(const std::string& path, const std::string& name) {
    DynamicLibrary owner;
    if (!try_load(path, name, owner)) throw std::runtime_error("DynamicLibrary::load");
    return owner;
}
