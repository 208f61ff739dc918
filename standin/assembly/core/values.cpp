// Plain values as the managed side handles a Python value passed to an
// object parameter: it reads the value through the read (or buffer,
// collection) table into a managed value and builds a Python value back
// through the write table or a builder. The test-control export
// standin_value_round_trip runs one such read and write for a named kind.
#include <cstring>
#include <string>
#include <vector>

#include "assembly/core/core.h"
#include "assembly/core/pyclient.h"
#include "assembly/exports/exports.h"

using namespace standin;

namespace {

template <typename Fn>
Fn read_entry(int position) {
    return callback_entry<Fn>(cbtab::kRead, position);
}
template <typename Fn>
Fn write_entry(int position) {
    return callback_entry<Fn>(cbtab::kWrite, position);
}

using ObjectFn = PyObject* (*)(PyObject*);

PyObject* round_trip_string(PyObject* value) {
    PyStringArg view{};
    if (!read_entry<int (*)(PyObject*, PyStringArg*)>(cbtab::kReadString)(value, &view)) return nullptr;
    return py_str(widen(view));
}

PyObject* round_trip_long(PyObject* value) {
    int64_t slot = 0;
    switch (read_entry<int32_t (*)(PyObject*, int64_t*)>(cbtab::kReadVersLong)(value, &slot)) {
        case 1: return write_entry<PyObject* (*)(int32_t)>(cbtab::kWriteLong)(static_cast<int32_t>(slot));
        case 2: return write_entry<PyObject* (*)(int64_t)>(cbtab::kWriteLongLong)(slot);
        case 3: return write_entry<PyObject* (*)(uint64_t)>(cbtab::kWriteULongLong)(static_cast<uint64_t>(slot));
        default: return nullptr;
    }
}

PyObject* round_trip_decimal(PyObject* value, int position) {
    ClrDecimal record{};
    if (!read_entry<int (*)(PyObject*, ClrDecimal*)>(position)(value, &record)) return nullptr;
    return write_entry<PyObject* (*)(ClrDecimal*)>(cbtab::kWriteDecimal)(&record);
}

// Naive values come back as DateTime, aware ones as DateTimeOffset.
PyObject* round_trip_clock(PyObject* value, int position) {
    int64_t words[2] = {0, 0};
    const int32_t code = read_entry<int32_t (*)(PyObject*, int64_t*)>(position)(value, words);
    if (code == 1) {
        const ClrDateTimeResult result{static_cast<uint64_t>(words[0]), 0};
        return write_entry<PyObject* (*)(const ClrDateTimeResult*)>(cbtab::kWriteDateTime)(&result);
    }
    if (code == 2) {
        const ClrDateTimeOffset result{words[0], words[1]};
        return write_entry<PyObject* (*)(const ClrDateTimeOffset*)>(cbtab::kWriteDateTimeOffset)(&result);
    }
    return nullptr;
}

PyObject* round_trip_date(PyObject* value) {
    uint64_t ticks = 0;
    if (!read_entry<int (*)(PyObject*, uint64_t*)>(cbtab::kReadVersDate)(value, &ticks)) return nullptr;
    const ClrDateTimeResult result{ticks, 0};
    return write_entry<PyObject* (*)(const ClrDateTimeResult*)>(cbtab::kWriteDateTime)(&result);
}

PyObject* round_trip_timedelta(PyObject* value) {
    int64_t ticks = 0;
    if (!read_entry<int (*)(PyObject*, int64_t*)>(cbtab::kReadTimeDelta)(value, &ticks)) return nullptr;
    return write_entry<PyObject* (*)(int64_t)>(cbtab::kWriteTimeDelta)(ticks);
}

PyObject* round_trip_guid(PyObject* value) {
    ClrGuid guid{};
    read_entry<void (*)(PyObject*, ClrGuid*)>(cbtab::kReadGuid)(value, &guid);
    // The read entry has no result: the managed side asks whether it left a
    // Python error behind and raises it as its own.
    const std::u16string error = take_python_error_text();
    if (!error.empty()) {
        raise_managed("System.ArgumentException", utf8(error));
        return nullptr;
    }
    return write_entry<PyObject* (*)(const ClrGuid*)>(cbtab::kWriteGuid)(&guid);
}

// A str read as UTF-16 units and built again one Char at a time.
PyObject* round_trip_chars(PyObject* value) {
    PyObject* owner = nullptr;
    int32_t count = 0;
    const char16_t* units = nullptr;
    using UnitsFn = int (*)(PyObject*, PyObject**, int32_t*, const char16_t**);
    const auto get_units = callback_entry<UnitsFn>(cbtab::kUcol, cbtab::kUcolGetUnicodeBytes);
    if (!get_units(value, &owner, &count, &units)) return nullptr;
    std::u16string text;
    bool failed = false;
    for (int32_t i = 0; i < count && !failed; ++i) {
        PyObject* one = write_entry<PyObject* (*)(char16_t)>(cbtab::kWriteChar)(units[i]);
        failed = one == nullptr;
        if (one != nullptr) py_decref(one);
        text.push_back(units[i]);
    }
    py_decref(owner);
    return failed ? nullptr : py_str(text);
}

// A byte[] read through the buffer table and built again as a bytearray.
PyObject* round_trip_bytes(PyObject* value) {
    std::vector<uint8_t> copy;
    if (!copy_python_buffer(value, copy)) return nullptr;
    return callbacks().bytes_builder(copy.data(), static_cast<int32_t>(copy.size()));
}

PyObject* round_trip(PyObject* value, const std::string& kind) {
    if (kind == "str") return round_trip_string(value);
    if (kind == "bool") {
        const bool truth = read_entry<bool (*)(PyObject*)>(cbtab::kReadBool)(value);
        return write_entry<PyObject* (*)(uint32_t)>(cbtab::kWriteBool)(truth ? 1 : 0);
    }
    if (kind == "int") return round_trip_long(value);
    if (kind == "float") {
        double number = 0;
        if (!read_entry<int (*)(PyObject*, double*)>(cbtab::kReadDouble)(value, &number)) return nullptr;
        return write_entry<PyObject* (*)(double)>(cbtab::kWriteDouble)(number);
    }
    if (kind == "decimal") return round_trip_decimal(value, cbtab::kReadDecimal);
    if (kind == "decimal_tuple") return round_trip_decimal(value, cbtab::kReadDecimalTuple);
    if (kind == "datetime") return round_trip_clock(value, cbtab::kReadVersDateTime);
    if (kind == "date") return round_trip_date(value);
    if (kind == "time") return round_trip_clock(value, cbtab::kReadVersTime);
    if (kind == "timedelta") return round_trip_timedelta(value);
    if (kind == "uuid") return round_trip_guid(value);
    if (kind == "chars") return round_trip_chars(value);
    if (kind == "bytes") return round_trip_bytes(value);
    fatal("standin_value_round_trip: unknown kind %s", kind.c_str());
    return nullptr;
}

}  // namespace

// The value read through the callback tables as a managed value of the
// kind ("str", "bool", "int", "float", "decimal", "decimal_tuple",
// "datetime", "date", "time", "timedelta", "uuid", "chars", "bytes") and
// built back into a new Python value; null with the Python error pending
// when a table entry failed.
EXPORT PyObject* standin_value_round_trip(PyObject* value, const char* kind) {
    if (callbacks().static_tables == nullptr || callbacks().str_builder == nullptr ||
        callbacks().bytes_builder == nullptr || callbacks().obj_api == nullptr) {
        fatal("standin_value_round_trip before the callbacks were registered");
        return nullptr;
    }
    try {
        return round_trip(value, kind);
    } catch (const std::exception& error) {
        raise_managed("System.Exception", error.what());
        return nullptr;
    }
}
