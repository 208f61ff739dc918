// What the control API reaches of the interop adapters.
#pragma once

#include <string>

#include "assembly/core/core.h"

namespace standin {

// Switches of the adapters' behaviour, for tests: "take_sources" (1: the
// managed side takes wrapped sources of SqInplaceConcat and MpSetItems
// itself, 0: it leaves them to the module), "null_enumerator" (1:
// GetEnumerator produces none), "length_delta" (added to every SqLength),
// "contains_bias" (added to every SqContains answer).
long& interop_option(const std::string& name);

// A collection of the named kind ("list", "arraylist", "array", "colbase",
// "rocolbase") holding the values of a Python list, read
// through the callbacks; null with the error pending.
ClrHandle create_collection_from_python(const std::string& kind, PyObject* list);
// An enumerable over a Python iterable.
ClrHandle create_enumerable_from_python(PyObject* iterable);

}  // namespace standin
