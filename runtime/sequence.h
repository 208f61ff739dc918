// What a Python object's type offers to the sequence protocols of the
// wrapper types, and slice unpacking with the interpreter's semantics.
#pragma once

#include "py.h"

// True when the type has tp_iter, else what PySequence_Check says.
bool PyShlObject_HasIter(PyObject* object);

// A new list of the first `count` items of a sequence, read before anything
// is stored, so that a sequence assigned to (a slice of) itself gives its old
// items; *whole tells whether it has them all. A fetch that fails ends the
// reading: the list holds the items fetched before it, *whole is false and
// the fetch's error is pending. Null with the error pending when the list
// cannot be made.
PyObject* PyShlSequence_Snapshot(PyObject* sequence, Py_ssize_t count, bool* whole);

// Ends the conversion of a list's element whose result borrows the element
// (the list keeps it alive): the caller took a reference of its own before
// converting, since a converter may run Python code (a type test asks an
// object its __class__, which a class may compute) that changes the list.
// Releases that reference; true when the conversion succeeded (`converted`)
// and the list still holds the element at `index`, else false with the
// error pending: ValueError when the list no longer holds it, as the result
// would then outlive it.
bool PyShlList_ReleaseConverted(PyObject* list, Py_ssize_t index, PyObject* element, bool converted);

// The items of an exact list or tuple held by a tuple (a tuple itself, a
// list's items each with a reference taken before the tuple is made, since
// making it may start a collection whose callbacks change the list), or
// null with the error pending.
PyObject* PyShlSequence_HeldItems(PyObject* list_or_tuple);

// A new list of a collection's `length` items followed by the items of
// `other`: an exact list or tuple, a sized sequence, or any iterable
// (ValueError otherwise). `prefix(context, size)` makes a list of `size`
// slots whose first `length` hold the collection's items, or null with the
// error pending. A collection that Python code can resize passes `recount`,
// which asks the length again (negative with the error pending) after a
// sized sequence was asked its length (which may run Python code: its
// class's, a weak proxy's referent's, a collection's callbacks and
// finalisers); the collection's items are always read before any of
// other's, but an exact list's items are taken (a reference to each) before
// anything that may run Python code. Null with the error pending.
PyObject* PyShlSequence_Concat(Py_ssize_t length, PyObject* other,
                               PyObject* (*prefix)(void* context, Py_ssize_t size), void* context,
                               Py_ssize_t (*recount)(void* context) = nullptr);

// Slice unpacking (0, or -1 with TypeError or ValueError pending) and the
// adjustment to a length (the number of selected items). Unpacking runs the
// parts' __index__, which may change the collection: callers adjust with the
// length the collection has after the unpacking.
#if PY_VERSION_HEX < 0x03070000
int PyShlSlice_Unpack35(PyObject* slice, Py_ssize_t* start, Py_ssize_t* stop, Py_ssize_t* step);
Py_ssize_t PyShlSlice_AdjustIndices35(Py_ssize_t length, Py_ssize_t* start, Py_ssize_t* stop, Py_ssize_t step);
#define PyShlSlice_Unpack PyShlSlice_Unpack35
#define PyShlSlice_AdjustIndices PyShlSlice_AdjustIndices35
#else
#define PyShlSlice_Unpack PySlice_Unpack
#define PyShlSlice_AdjustIndices PySlice_AdjustIndices
#endif
