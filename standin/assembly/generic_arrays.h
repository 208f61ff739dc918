// The items of an array argument of a generic array instantiation, for the
// real behaviours of the class entry points (classes_cells.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interop_objects.h"

namespace standin {

// The record (kind, value) the module's array converter of instantiation
// `id` made: a managed array (kind 0), a Python list (2) or sequence (3)
// read through the instantiation's readers. False when a reader failed: its
// Python error (the element converter's, or IndexError) stays pending.
bool read_generic_array(const std::string& id, int32_t kind, void* source, std::vector<Value>& items);

}  // namespace standin
