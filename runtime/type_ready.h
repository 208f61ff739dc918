// Readying a static type object: what PyType_Ready does (in less work on the
// interpreters through 3.9), and nothing of it when it fails.
#pragma once

#include "py.h"

// The number of entries a caller adds to a type's dictionary once it is
// ready, where it does not know them.
constexpr Py_ssize_t kLaterEntriesUnknown = -1;

// PyType_Ready(type), with the same outcome: the same dictionary, in the
// same order (the slot wrappers, the methods, the members, the properties,
// then __doc__ and, when the interpreter adds it, __hash__ = None) and of
// the same size and kind of keys, also once the caller's `later` entries
// are in it (kLaterEntriesUnknown: not known), the same descriptors, flags
// and inherited slots. Bases whose dictionary is not made yet are readied
// the same way first. A type already ready is left as it is; a heap type
// (made ready by the interpreter, and larger than the copy kept below) is
// refused with SystemError. A readying that fails puts the type back as it
// was given (its slots, its slot tables, its flags, its bases and
// dictionary, its place among its bases' subclasses) but for its object
// header, which stays as it is, so that readying it again does what
// readying it first would have done; its bases readied on the way stay
// ready. 0, or -1 with the error pending.
//
// The interpreters through 3.9 make each name of a type's tables three
// times over and look it up twice; there the tables are hidden from
// PyType_Ready while it runs (and put back after, whatever the outcome),
// and their descriptors are stored under the names they intern, between
// the slot wrappers and the entries PyType_Ready adds last, in a
// dictionary made for its size. A type whose tables name __eq__, __hash__
// or __doc__ (which PyType_Ready reads in the dictionary once the tables
// are in), or that is readied before the identifiers are interned, goes to
// PyType_Ready as it stands, as every type does on the later interpreters.
int ready_type(PyTypeObject* type, Py_ssize_t later = kLaterEntriesUnknown);
