// What a collection class's type object takes from the generic adapters of
// its element type: the sequence and mapping slots, iteration, the list
// methods ahead of its own and the `length` property ahead of its own.
#pragma once

#include "runtime/py.h"

namespace generic {

// The type object with those tables added; constant-initialised like the
// type object it extends.
constexpr PyTypeObject collection_type(PyTypeObject type, PySequenceMethods* sequence, PyMappingMethods* mapping,
                                       getiterfunc iter, PyMethodDef* methods, PyGetSetDef* getset) {
    type.tp_as_sequence = sequence;
    type.tp_as_mapping = mapping;
    type.tp_iter = iter;
    type.tp_methods = methods;
    type.tp_getset = getset;
    return type;
}

}  // namespace generic
