// Value conversions between Python and the managed side: the argument
// converters of the generated bindings (the "O&" shape: 1 converted, 0 with
// a Python error pending; no reference kept), the result conversions, the
// entries of the read, write and buffer callback tables and the single
// builder callbacks handed over at start-up.
//
// Every function here runs with the interpreter lock held, on the thread of
// the Python call that led to it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "holders.h"
#include "py.h"

// Adapts a typed converter to the untyped shape stored in PyParamByRef and
// PyNullableArg: as_arg_converter<int64_t, fn_conv_py_long_to_clr_int64>.
template <typename T, int (*Converter)(PyObject*, T*)>
int as_arg_converter(PyObject* object, void* target) {
    return Converter(object, static_cast<T*>(target));
}

// ============================================== records and any-value kinds

// Any value: the kinds of VariantKind, value = the object or the handle.
ZAVIZ_EXTERN_C int fn_conv_py_variant_to_clr_variant(PyObject* object, VariantArg* target);

// Handle converters: 0 with no Python error set when the object is not one
// of the module's marked wrappers; the caller raises its own TypeError.
ZAVIZ_EXTERN_C int fn_conv_py_obj_to_clr_refobj_not_null_handle(PyObject* object, ClrHandle* target);
// kind kHandleRefObject or kHandleStruct; None refused.
ZAVIZ_EXTERN_C int fn_conv_py_obj_to_clr_gen_not_null_handle(PyObject* object, VariantArg* target);
// As above; None gives a null handle with the kind left as preset.
ZAVIZ_EXTERN_C int fn_conv_py_obj_to_clr_gen_handle(PyObject* object, VariantArg* target);

// By-reference parameters: an empty list or a list holding the input first.
ZAVIZ_EXTERN_C int fn_conv_py_parbyref_to_clr_parbyref(PyObject* object, PyParamByRef* target);
// Writes an output back into the list: appended to an empty list, else it
// replaces item 0. 0 when the list took the caller's reference over; -1
// with the error pending, the reference staying the caller's.
ZAVIZ_EXTERN_C int fn_push_parbyref_outvalue(PyObject* list, PyObject* value);

ZAVIZ_EXTERN_C int fn_conv_py_nullable_to_clr_nullable(PyObject* object, PyNullableArg* target);

// System.Version: None or a tuple of 2 to 4 ints in 0..2^31-1.
ZAVIZ_EXTERN_C int fn_conv_py_tuple_to_clr_version(PyObject* object, PySysVersionArg* target);
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_version_to_py_tuple(const PySysVersionArg& version);

// ====================================== strings, chars, bytes and buffers

// The owned UTF-16 string object that the managed side builds for native
// code through fn_create_u16_buffer; the receiver deletes it.
using ClrU16String = std::u16string;

// Builder callbacks registered one by one at start-up.
// A copy of the units; null (MemoryError pending) when it cannot be built,
// and for a negative count (ValueError pending).
ZAVIZ_EXTERN_C ClrU16String* fn_create_u16_buffer(const char16_t* units, int32_t count);
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_string_to_py_string(const char16_t* units, int32_t count);
// As the str builder; a failure is reported as unraisable and gives null
// with no error pending.
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_string_to_py_unraisable(const char16_t* units, int32_t count);
// A new bytearray holding a copy.
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_bytes_to_py_bytes(const uint8_t* bytes, int32_t count);

// The decode of UTF-16 units (little-endian, a leading U+FEFF kept, lone
// surrogates kept as they are).
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_string_to_py_string_value(const char16_t* units, int64_t count);

// String parameters: None gives length -1; a str (or subclass) a view of its
// own storage.
ZAVIZ_EXTERN_C int fn_conv_py_string_to_clr_string(PyObject* object, PyStringArg* target);
// The view alone; the caller guarantees a str. Read-table entry 0 is the same.
ZAVIZ_EXTERN_C int fn_conv_py_string_to_clr_string_value(PyObject* object, PyStringArg* target);
ZAVIZ_EXTERN_C int fn_read_py_string(PyObject* object, PyStringArg* target);
// String or path: bytes and path-like objects are decoded into a new str
// that the record owns (release it with PyEphStrArgBuilder).
ZAVIZ_EXTERN_C int fn_conv_py_strorpath_to_clr_string(PyObject* object, PyEphStrArg* target);

// Char parameters and results.
ZAVIZ_EXTERN_C int fn_conv_py_string_to_clr_char(PyObject* object, char16_t* target);
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_char_to_py_string(char16_t unit);
ZAVIZ_EXTERN_C PyObject* fn_write_py_char(char16_t unit);

// byte[] parameters: None gives length -1; any C-contiguous buffer of fewer
// than 2^31 bytes a view of it, owned by the builder.
ZAVIZ_EXTERN_C int fn_conv_py_bytes_to_clr_bytes(PyObject* object, PyBytesArgBuilder* target);
ZAVIZ_EXTERN_C int fn_conv_py_bytes_to_clr_bytes_value(PyObject* object, Py_buffer* view, PyBytesArg* info);

// Buffer table. The record's `acquired` tells whether fn_release_py_buffer
// must be called, after a failure too.
ZAVIZ_EXTERN_C int32_t fn_get_sizeof_py_byffer();
ZAVIZ_EXTERN_C void fn_create_py_byffer(Py_buffer* view);
ZAVIZ_EXTERN_C int fn_read_py_buffer_view(PyObject* object, Py_buffer* view, PyBytesArg* info);
ZAVIZ_EXTERN_C int fn_read_py_buffer(PyObject* object, Py_buffer* view, PyBytesArg* info);
ZAVIZ_EXTERN_C void fn_release_py_buffer(Py_buffer* view);

// Collection table entry 10: the UTF-16 units of a str. `owner` receives a
// new reference that keeps `units` alive.
ZAVIZ_EXTERN_C int fn_clbk_ucol_get_unicode_bytes(PyObject* object, PyObject** owner, int32_t* count,
                                                  const char16_t** units);

// ==================================================== integers and floats

// Range errors: "%s too small to convert to '%s'" / "%s too big to convert
// to '%s'" with the subject and the .NET type name.
struct ValueSubjTrait {
    static const char* subject() { return "value"; }
    static PyObject* exception() { return PyExc_OverflowError; }
};
struct IndexSubjTrait {
    static const char* subject() { return "index"; }
    static PyObject* exception() { return PyExc_IndexError; }
};
void raise_clr_range_error(PyObject* exception, const char* subject, bool too_big, const char* clr_type_name);

// True, with the subject's error raised, when the value does not fit Target.
template <typename Target, typename Subject>
bool is_clong_value_out_of_clr_range(long long value, const char* clr_type_name) {
    const bool too_small = value < static_cast<long long>(std::numeric_limits<Target>::min());
    const bool too_big = value > static_cast<long long>(std::numeric_limits<Target>::max());
    if (too_small || too_big) raise_clr_range_error(Subject::exception(), Subject::subject(), too_big, clr_type_name);
    return too_small || too_big;
}
template <typename Target, typename Subject>
bool is_uclong_value_out_of_clr_range(unsigned long long value, const char* clr_type_name) {
    const bool too_big = value > static_cast<unsigned long long>(std::numeric_limits<Target>::max());
    if (too_big) raise_clr_range_error(Subject::exception(), Subject::subject(), true, clr_type_name);
    return too_big;
}

// 1 for an exact int; 0 for a bool, any other int subclass (enumeration
// members included) or a non-int.
ZAVIZ_EXTERN_C int PyShLong_Check(PyObject* object);

// Strict argument converters: only an exact int for an integer (an
// enumeration member goes only to a parameter of its own enumeration), only
// a bool for Boolean, only a float (or subclass) for Double and Single.
ZAVIZ_EXTERN_C int fn_conv_py_long_to_clr_int8(PyObject* object, int8_t* target);
ZAVIZ_EXTERN_C int fn_conv_py_ulong_to_clr_uint8(PyObject* object, uint8_t* target);
ZAVIZ_EXTERN_C int fn_conv_py_long_to_clr_int16(PyObject* object, int16_t* target);
ZAVIZ_EXTERN_C int fn_conv_py_ulong_to_clr_uint16(PyObject* object, uint16_t* target);
ZAVIZ_EXTERN_C int fn_conv_py_long_to_clr_int32(PyObject* object, int32_t* target);
ZAVIZ_EXTERN_C int fn_conv_py_ulong_to_clr_uint32(PyObject* object, uint32_t* target);
ZAVIZ_EXTERN_C int fn_conv_py_long_to_clr_int64(PyObject* object, int64_t* target);
ZAVIZ_EXTERN_C int fn_conv_py_ulong_to_clr_uint64(PyObject* object, uint64_t* target);
ZAVIZ_EXTERN_C int fn_conv_py_bool_to_clr_bool(PyObject* object, bool* target);
ZAVIZ_EXTERN_C int fn_conv_py_float_to_clr_double(PyObject* object, double* target);
ZAVIZ_EXTERN_C int fn_conv_py_float_to_clr_float(PyObject* object, float* target);

// Read table.
ZAVIZ_EXTERN_C bool fn_read_py_bool(PyObject* object);  // a failing truth test reads true, error pending
// 1 fits int32 (sign-extended), 2 fits int64, 3 fits uint64 (unsigned bits),
// 0 with TypeError pending.
ZAVIZ_EXTERN_C int32_t fn_read_py_vers_long(PyObject* object, int64_t* target);
ZAVIZ_EXTERN_C int fn_read_py_double(PyObject* object, double* target);

// Write table.
ZAVIZ_EXTERN_C PyObject* fn_write_py_bool(uint32_t value);
ZAVIZ_EXTERN_C PyObject* fn_write_py_long(int32_t value);
ZAVIZ_EXTERN_C PyObject* fn_write_py_ulong(uint32_t value);
ZAVIZ_EXTERN_C PyObject* fn_write_py_longlong(int64_t value);
ZAVIZ_EXTERN_C PyObject* fn_write_py_ulonglong(uint64_t value);
ZAVIZ_EXTERN_C PyObject* fn_write_py_double(double value);

// Enumeration results: the member of the value, read from the class's own
// value map (the map the class call consults first), else what calling the
// class with the value gives: a flag combination the class makes, with
// exactly the value's 32 bits, or the class's error (ValueError for a value
// no member has), pending with null.
//
// One index per enumeration (static, constant-initialised with its class
// pointer) holds what the value map held when it was read, by value: the
// map is read again on the first result after the class changed (a new
// class, or an attribute of it set, its value map replaced included; the
// version tag of the class's dictionary says so, which no other state of
// any dictionary shares). The members are borrowed from the class that
// holds them, the index owns no Python reference; values the map did not
// hold then go the whole way each time.
struct EnumMemberSlot {
    int32_t value;
    PyObject* member;  // borrowed; null: an empty slot
};
struct EnumMemberIndex {
    PyTypeObject* const* cls;        // the class pointer
    PyTypeObject* read = nullptr;    // the class the slots were read from, or null
    uint64_t version = 0;            // the version tag of its dictionary then
    PyObject* map = nullptr;         // the value map read (the class's dictionary holds it)
    uint64_t map_version = 0;        // the version tag of the map then
    uint32_t mask = 0;               // the slots' count - 1 (a power of two)
    uint32_t shift = 32;             // 32 - log2 of the slots' count
    EnumMemberSlot* slots = nullptr;
};
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_enum_to_py_member(EnumMemberIndex* index, int32_t value);

// Index converters of the built-in list and stream methods.
ZAVIZ_EXTERN_C int fn_conv_py_obj_to_ssize_t(PyObject* object, Py_ssize_t* target);
// Item 0 of a non-empty argument tuple; None keeps the caller's default.
ZAVIZ_EXTERN_C bool fn_conv_py_optional_to_ssize_t(PyObject* args, Py_ssize_t* target);

// ================================================= date, time, time span
// DateTime value: uint64 (ticks in bits 0..61, kind in 62..63); TimeSpan:
// int64 ticks.

// datetime (naive: Unspecified; aware: UTC), date, time (on 0001-01-01).
ZAVIZ_EXTERN_C int fn_conv_py_datetime_to_clr_datetime(PyObject* object, uint64_t* target);
// Whether fn_conv_py_datetime_to_clr_datetime takes the object by its
// type, as the datetime API that the last import to find the capsule found
// tells it, without an import: 1 a datetime, date or time (or a
// subclass), 0 none of them (the converter refuses it with its own message
// once its import is done), -1 unknown (no import has found the capsule
// yet). A failed import leaves the interface found before, which keeps
// answering. Raises nothing.
int fn_py_datetime_argument_kind(PyObject* object);
// Aware datetime or aware time: the clock reading and the offset.
ZAVIZ_EXTERN_C int fn_conv_py_datetime_to_clr_datetimeoffset(PyObject* object, ClrDateTimeOffset* target);
ZAVIZ_EXTERN_C int fn_conv_py_datetimedelta_to_clr_timespan(PyObject* object, int64_t* target);
// The branches above for an object whose type the caller has tested.
ZAVIZ_EXTERN_C int fn_conv_py_datetime_ex_to_clr_datetime(PyObject* object, uint64_t* target);
ZAVIZ_EXTERN_C int fn_conv_py_date_to_clr_datetime(PyObject* object, uint64_t* target);
ZAVIZ_EXTERN_C int fn_conv_py_time_to_clr_datetime(PyObject* object, uint64_t* target);
ZAVIZ_EXTERN_C int fn_conv_py_datetime_ex_to_clr_datetimeoffset(PyObject* object, ClrDateTimeOffset* target);
ZAVIZ_EXTERN_C int fn_conv_py_time_to_clr_datetimeoffset(PyObject* object, ClrDateTimeOffset* target);
ZAVIZ_EXTERN_C int fn_conv_py_datetimedelta_to_clr_timespan_value(PyObject* object, int64_t* target);

// Results.
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_datetime_to_py_datetime(const ClrDateTimeResult* value);
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_datetimeoffset_to_py_datetime(const ClrDateTimeOffset* value);
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_timespan_to_py_datetimedelta(int64_t ticks);

// Read table. `words` are two 64-bit words: 1 naive (words[0] the DateTime
// value, kind 0), 2 aware (words[0] clock ticks, words[1] offset ticks),
// 0 with the error pending.
ZAVIZ_EXTERN_C int32_t fn_read_py_vers_datetime(PyObject* object, int64_t* words);
ZAVIZ_EXTERN_C int fn_read_py_vers_date(PyObject* object, uint64_t* target);
ZAVIZ_EXTERN_C int32_t fn_read_py_vers_time(PyObject* object, int64_t* words);
ZAVIZ_EXTERN_C int fn_read_py_datetimedelta(PyObject* object, int64_t* target);

// Write table.
ZAVIZ_EXTERN_C PyObject* fn_write_py_date_time(const ClrDateTimeResult* value);
ZAVIZ_EXTERN_C PyObject* fn_write_py_date_time_offset(const ClrDateTimeOffset* value);
ZAVIZ_EXTERN_C PyObject* fn_write_py_datetimedelta(int64_t ticks);
// name_length -1: a timezone without a name.
ZAVIZ_EXTERN_C PyObject* fn_write_py_timezone(const char16_t* name, int32_t name_length, int64_t offset_ticks);

// Kind of a date-like object for the any-value converter: kVariantTimeDelta,
// kVariantDateTime, kVariantDate, kVariantTime, 0 for none of them, -1 with
// the error pending when the datetime C API cannot be imported. The
// interface found for a value of one of the four kinds is handed to the
// read entries (fn_read_py_vers_datetime, fn_read_py_vers_date,
// fn_read_py_vers_time, fn_read_py_datetimedelta) given that value, which
// take it without a look-up while the module table holds the module it
// was read from.
int fn_py_datetime_variant_kind(PyObject* object);

// ================================================== decimal and GUID

// decimal.Decimal or decimal.DecimalTuple. Read-table entry 4 is the same.
ZAVIZ_EXTERN_C int fn_conv_py_decimal_to_clr_decimal(PyObject* object, ClrDecimal* target);
ZAVIZ_EXTERN_C int fn_read_py_decimal(PyObject* object, ClrDecimal* target);
// A DecimalTuple (sign 0/1, digits 0-9, int exponent or "F"/"n"/"N").
// Read-table entry 5 is the same.
ZAVIZ_EXTERN_C int fn_conv_py_decimal_tuple_to_clr_decimal(PyObject* tuple, ClrDecimal* target);
ZAVIZ_EXTERN_C int fn_read_py_decimal_tuple(PyObject* tuple, ClrDecimal* target);
// A Decimal without the type test.
ZAVIZ_EXTERN_C int fn_conv_py_decimal_obj_to_clr_decimal(PyObject* decimal, ClrDecimal* target);
// Consumes the record (its mantissa words are left at zero).
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_decimal_to_py_decimal(ClrDecimal* record);
ZAVIZ_EXTERN_C PyObject* fn_write_py_decimal(ClrDecimal* record);

// uuid.UUID (or subclass): the 16 bytes of bytes_le.
ZAVIZ_EXTERN_C int fn_conv_py_uuid_to_clr_guid(PyObject* object, ClrGuid* target);
ZAVIZ_EXTERN_C int fn_conv_py_uuid_to_clr_guid_value(PyObject* object, ClrGuid* target);
// Read-table entry 10: no result; an error stays pending.
ZAVIZ_EXTERN_C void fn_read_py_guid(PyObject* object, ClrGuid* target);
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_guid_to_py_uuid(const ClrGuid* guid);
ZAVIZ_EXTERN_C PyObject* fn_write_py_guid(const ClrGuid* guid);
