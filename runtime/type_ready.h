// Readying a static type object: what PyType_Ready does, in less work for
// the start-up's types, and nothing of it when it fails.
#pragma once

#include "py.h"

// PyType_Ready(type), with the same outcome: the same dictionary, in the
// same order (the slot wrappers, the methods, the members, the properties,
// then __doc__ and, when the interpreter adds it, __hash__ = None), the same
// descriptors, flags and inherited slots. The type's tables are hidden from
// PyType_Ready while it runs (and put back after, whatever the outcome);
// their descriptors are then stored under the names they intern, where
// PyType_Ready through 3.9 makes each name three times over and looks it up
// twice, into a dictionary made at its size. Bases whose dictionary is not
// made yet are readied the same way first. A type already ready is left as
// it is. A type whose tables name __eq__, __hash__ or __doc__ (which
// PyType_Ready reads in the dictionary once the tables are in), or that is
// readied before the identifiers are interned, goes to PyType_Ready as it
// stands. A readying that fails puts the type back as it was given (its
// slots, its slot tables, its flags, its bases and dictionary, its place
// among its bases' subclasses), so that readying it again does what
// readying it first would have done; its bases readied on the way stay
// ready. 0, or -1 with the error pending.
int ready_type(PyTypeObject* type);
