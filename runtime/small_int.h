// The one quick reading of a Python int: an int of at most one digit read
// from the digit itself, for the hot paths that would otherwise call
// the interpreter's conversions for the small values they mostly get.
#pragma once

#include "py.h"
#if PY_VERSION_HEX < 0x030B0000
#include <longintrepr.h>
#endif

// The value of an int small enough to be read from its digit (every
// interpreter here keeps one-digit ints so), of any class (an enumeration
// member is an int of a subclass, with the int's own digits): what
// PyLong_AsLongLong answers for it, without its call. False for a larger
// int. The object must be an int.
static_assert(PyLong_SHIFT <= 31, "a one-digit int is within 32 bits");
#if PY_VERSION_HEX >= 0x030C0000
#error "ints are read in the digit layout of CPython 3.11 and earlier"
#endif

inline bool small_int_value(PyObject* value, long long* read) {
    const digit* digits = reinterpret_cast<PyLongObject*>(value)->ob_digit;
    switch (Py_SIZE(value)) {
        case 0: *read = 0; return true;
        case 1: *read = static_cast<long long>(digits[0]); return true;
        case -1: *read = -static_cast<long long>(digits[0]); return true;
        default: return false;
    }
}

// The same reading of an exact int: what PyLong_AsLongLong and
// PyNumber_AsSsize_t answer for it. False for any other object, a larger
// int or an int subclass included.
inline bool small_int(PyObject* value, long long* read) {
    return PyLong_CheckExact(value) && small_int_value(value, read);
}
