// The managed side's client of the Python callback tables: how the stand-in
// reads Python lists, sequences and iterators and drives Python streams that
// were handed to it. A callback that fails becomes a managed exception whose
// message is the Python error's text, taken (and cleared) through the
// catch-and-clear callback and raised into Python through the exception
// callback. Every function that can fail returns false (or -1) after
// raising.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assembly/core/core.h"

namespace standin {

// The pending Python error's text, cleared; empty when none was pending.
std::u16string take_python_error_text();
// Raises managed `exception_type` for a failed callback, with the Python
// error's text as its message, or `fallback` when no error was pending.
void raise_python_failure(const char* exception_type, const char* fallback);

// The items of a Python list, of a sequence and of an iterable, as new
// references owned by the caller. An item that reaches the managed side as
// its wrapper's handle comes back as a new wrapper of the same managed
// object.
bool read_python_list(PyObject* list, std::vector<PyObject*>& items);
bool read_python_sequence(PyObject* sequence, std::vector<PyObject*>& items);
bool read_python_iterable(PyObject* iterable, std::vector<PyObject*>& items);

// The bytes of a Python object with the buffer protocol, copied through the
// buffer table; the view is released before it returns. A failure raises
// System.ArgumentException with the Python error's text.
bool read_python_buffer(PyObject* object, std::vector<uint8_t>& bytes);
// The same copy, without the tables' check; a failure leaves the table's
// Python error pending and raises nothing.
bool copy_python_buffer(PyObject* object, std::vector<uint8_t>& bytes);

// Managed values that the stand-in keeps as the Python objects the write
// table builds of them (a System.Decimal as a Decimal, a TimeSpan as a
// timedelta, a Guid as a UUID): the managed value read from such an object
// through the read table, and the object built of it. Unlike the other
// functions here these leave the Python error of a failed read or build
// pending, as a managed reader of an argument does (a Decimal beyond the
// managed range: its OverflowError).
bool read_decimal(PyObject* object, ClrDecimal* value);
bool read_decimal_tuple(PyObject* object, ClrDecimal* value);
PyObject* decimal_object(const ClrDecimal& value);
bool read_time_span(PyObject* object, int64_t* ticks);
PyObject* time_span_object(int64_t ticks);
bool read_guid(PyObject* object, ClrGuid* value);
PyObject* guid_object(const ClrGuid& value);

// Blocks of a Python stream: the bytes read (0 at the end), or -1; all
// bytes written, or false.
int32_t read_python_stream(PyObject* stream, uint8_t* buffer, int32_t count);
bool write_python_stream(PyObject* stream, const uint8_t* data, int64_t count);

}  // namespace standin
