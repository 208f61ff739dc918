// Integers, truth values and floating-point numbers: the strict argument
// converters, the lenient readers and the writers of the callback tables,
// and the index converters of the built-in methods.
#include <cfloat>
#include <cmath>
#include <type_traits>

#include "bridge.h"
#include "convert.h"

void raise_clr_range_error(PyObject* exception, const char* subject, bool too_big, const char* clr_type_name) {
    PyErr_Format(exception, too_big ? "%s too big to convert to '%s'" : "%s too small to convert to '%s'", subject,
                 clr_type_name);
}

namespace {

// The integer part of the .NET type: its name in messages and its range.
template <typename T>
struct ClrInt;
#define ZAVIZ_CLR_INT(type, name) \
    template <>                   \
    struct ClrInt<type> {         \
        static constexpr const char* clr_name = name; \
    };
ZAVIZ_CLR_INT(int8_t, "SByte")
ZAVIZ_CLR_INT(uint8_t, "Byte")
ZAVIZ_CLR_INT(int16_t, "Int16")
ZAVIZ_CLR_INT(uint16_t, "UInt16")
ZAVIZ_CLR_INT(int32_t, "Int32")
ZAVIZ_CLR_INT(uint32_t, "UInt32")
ZAVIZ_CLR_INT(int64_t, "Int64")
ZAVIZ_CLR_INT(uint64_t, "UInt64")
#undef ZAVIZ_CLR_INT

// Reads an exact int into T: the 64-bit types
// with the interpreter's own conversions and errors; the narrower ones
// range-checked with the "value" texts (a negative value for an unsigned
// type keeps the interpreter's error).
template <typename T>
int read_integer(PyObject* object, T* target) {
    const char* name = ClrInt<T>::clr_name;
    if constexpr (std::is_same<T, int64_t>::value) {
        const long long value = PyLong_AsLongLong(object);
        if (value == -1 && PyErr_Occurred()) return 0;
        *target = value;
    } else if constexpr (std::is_same<T, uint64_t>::value) {
        const unsigned long long value = PyLong_AsUnsignedLongLong(object);
        if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return 0;
        *target = value;
    } else {
        int overflow = 0;
        const long long value = PyLong_AsLongLongAndOverflow(object, &overflow);
        if (value == -1 && PyErr_Occurred()) return 0;
        if (std::is_unsigned<T>::value && (overflow < 0 || (overflow == 0 && value < 0))) {
            // The interpreter's own error for a negative value.
            PyLong_AsUnsignedLong(object);
            return 0;
        }
        if (overflow != 0) {
            raise_clr_range_error(PyExc_OverflowError, ValueSubjTrait::subject(), overflow > 0, name);
            return 0;
        }
        if (is_clong_value_out_of_clr_range<T, ValueSubjTrait>(value, name)) return 0;
        *target = static_cast<T>(value);
    }
    return 1;
}

template <typename T>
int convert_integer(PyObject* object, T* target) {
    if (!PyShLong_Check(object)) {
        PyErr_Format(PyExc_TypeError, "can't build '%s' from '%s'", ClrInt<T>::clr_name, Py_TYPE(object)->tp_name);
        return 0;
    }
    return read_integer(object, target);
}

template <typename T>
int convert_float(PyObject* object, T* target, const char* clr_name) {
    if (!PyFloat_Check(object)) {
        PyErr_Format(PyExc_TypeError, "can't build '%s' from '%s'", clr_name, Py_TYPE(object)->tp_name);
        return 0;
    }
    const double value = PyFloat_AsDouble(object);
    if (value == -1.0 && PyErr_Occurred()) return 0;
    *target = value;
    return 1;
}

// Double to single precision, rounding to nearest; magnitudes beyond the
// single range (from FLT_MAX plus half its unit in the last place on) become
// infinities.
float to_single(double value) {
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
        const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
        const float magnitude = std::fabs(value) >= limit ? HUGE_VALF : FLT_MAX;
        return value < 0 ? -magnitude : magnitude;
    }
    return static_cast<float>(value);
}

int index_to_ssize_t(PyObject* object, Py_ssize_t* target) {
    if (!PyIndex_Check(object)) {
        PyErr_Format(PyExc_TypeError, "argument should be integer or None, not '%.200s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    const Py_ssize_t value = PyNumber_AsSsize_t(object, PyExc_OverflowError);
    if (value == -1 && PyErr_Occurred()) return 0;
    *target = value;
    return 1;
}

}  // namespace

// Only an exact int is an integer argument: bool and every other int
// subclass, enumeration members included, are refused, so that a member
// reaches only a parameter of its own enumeration and never selects an
// integer overload ahead of its enumeration's.
ZAVIZ_EXTERN_C int PyShLong_Check(PyObject* object) { return PyLong_CheckExact(object) ? 1 : 0; }

ZAVIZ_EXTERN_C int fn_conv_py_long_to_clr_int8(PyObject* object, int8_t* target) {
    return convert_integer(object, target);
}
ZAVIZ_EXTERN_C int fn_conv_py_ulong_to_clr_uint8(PyObject* object, uint8_t* target) {
    return convert_integer(object, target);
}
ZAVIZ_EXTERN_C int fn_conv_py_long_to_clr_int16(PyObject* object, int16_t* target) {
    return convert_integer(object, target);
}
ZAVIZ_EXTERN_C int fn_conv_py_ulong_to_clr_uint16(PyObject* object, uint16_t* target) {
    return convert_integer(object, target);
}
ZAVIZ_EXTERN_C int fn_conv_py_long_to_clr_int32(PyObject* object, int32_t* target) {
    return convert_integer(object, target);
}
ZAVIZ_EXTERN_C int fn_conv_py_ulong_to_clr_uint32(PyObject* object, uint32_t* target) {
    return convert_integer(object, target);
}
ZAVIZ_EXTERN_C int fn_conv_py_long_to_clr_int64(PyObject* object, int64_t* target) {
    return convert_integer(object, target);
}
ZAVIZ_EXTERN_C int fn_conv_py_ulong_to_clr_uint64(PyObject* object, uint64_t* target) {
    return convert_integer(object, target);
}

ZAVIZ_EXTERN_C int fn_conv_py_bool_to_clr_bool(PyObject* object, bool* target) {
    if (!PyBool_Check(object)) {
        PyErr_Format(PyExc_TypeError, "can't build bool from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    *target = object == Py_True;
    return 1;
}

ZAVIZ_EXTERN_C int fn_conv_py_float_to_clr_double(PyObject* object, double* target) {
    return convert_float(object, target, "Double");
}

ZAVIZ_EXTERN_C int fn_conv_py_float_to_clr_float(PyObject* object, float* target) {
    double value = 0;
    if (!convert_float(object, &value, "Single")) return 0;
    *target = to_single(value);
    return 1;
}

ZAVIZ_EXTERN_C bool fn_read_py_bool(PyObject* object) { return PyObject_IsTrue(object) != 0; }

ZAVIZ_EXTERN_C int32_t fn_read_py_vers_long(PyObject* object, int64_t* target) {
    // Any object with __index__, and only those, on every interpreter (the
    // older ones would also truncate a float through __int__).
    PyObject* number = PyIndex_Check(object) ? PyNumber_Index(object) : nullptr;
    int32_t code = 0;
    if (number != nullptr) {
        int overflow = 0;
        const long long value = PyLong_AsLongLongAndOverflow(number, &overflow);
        if (overflow == 0 && !(value == -1 && PyErr_Occurred())) {
            *target = value;
            code = value == static_cast<int32_t>(value) ? 1 : 2;
        } else if (overflow > 0) {
            const unsigned long long unsigned_value = PyLong_AsUnsignedLongLong(number);
            if (!(unsigned_value == static_cast<unsigned long long>(-1) && PyErr_Occurred())) {
                *target = static_cast<int64_t>(unsigned_value);
                code = 3;
            }
        }
        Py_DECREF(number);
    }
    if (code == 0 && !interrupt_pending()) {  // an interrupt goes on as itself
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "can't build integer value from '%s'", Py_TYPE(object)->tp_name);
    }
    return code;
}

ZAVIZ_EXTERN_C int fn_read_py_double(PyObject* object, double* target) {
    const double value = PyFloat_AsDouble(object);
    if (value == -1.0 && PyErr_Occurred()) return 0;
    *target = value;
    return 1;
}

ZAVIZ_EXTERN_C PyObject* fn_write_py_bool(uint32_t value) { return PyBool_FromLong(value != 0); }
ZAVIZ_EXTERN_C PyObject* fn_write_py_long(int32_t value) { return PyLong_FromLong(value); }
ZAVIZ_EXTERN_C PyObject* fn_write_py_ulong(uint32_t value) { return PyLong_FromUnsignedLong(value); }
ZAVIZ_EXTERN_C PyObject* fn_write_py_longlong(int64_t value) { return PyLong_FromLongLong(value); }
ZAVIZ_EXTERN_C PyObject* fn_write_py_ulonglong(uint64_t value) { return PyLong_FromUnsignedLongLong(value); }
ZAVIZ_EXTERN_C PyObject* fn_write_py_double(double value) { return PyFloat_FromDouble(value); }

ZAVIZ_EXTERN_C int fn_conv_py_obj_to_ssize_t(PyObject* object, Py_ssize_t* target) {
    return index_to_ssize_t(object, target);
}

ZAVIZ_EXTERN_C bool fn_conv_py_optional_to_ssize_t(PyObject* args, Py_ssize_t* target) {
    PyObject* item = PyTuple_GET_ITEM(args, 0);
    return item == Py_None || index_to_ssize_t(item, target) != 0;
}
