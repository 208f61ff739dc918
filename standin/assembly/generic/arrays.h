// Managed arrays of the generic instantiations (adapters.cpp), for
// the real behaviours of the class entry points (behaviours/cells.cpp,
// behaviours/connections.cpp): made from values, or read from an array
// argument the way the array adapters read one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assembly/interop/objects.h"

namespace standin {

// A new managed array of instantiation `id` holding `items`.
std::shared_ptr<Object> new_generic_array(const std::string& id, std::vector<Value> items);
// The record (kind, value) the module's array converter of instantiation
// `id` made: a managed array (kind 0), a Python list (2) or sequence (3)
// read through the instantiation's readers. False when a reader failed: its
// Python error (the element converter's, or IndexError) stays pending.
bool read_generic_array(const std::string& id, int32_t kind, void* source, std::vector<Value>& items);
// The items of a managed array of an instantiation; null for another object.
const std::vector<Value>* generic_array_items(const Object& object);
// A new managed array of instantiation `id` holding two elements of its
// element kind (new objects of a class-like element), as a managed library
// answers an array result.
std::shared_ptr<Object> sample_generic_array(const std::string& id);

}  // namespace standin
