// Probe functions of the value conversions: convert(name, object) runs one
// argument converter or read entry and returns what it wrote; build(name,
// ...) runs one result conversion, write entry or builder on raw values;
// byref_call and nullable_int32 stand for generated methods.
#include <cstring>
#include <string>

#include "probe.h"
#include "runtime/convert.h"
#include "runtime/identifiers.h"
#include "runtime/wrapper.h"

namespace {

// Runs single conversions between Python objects and raw values, so that Python tests can see
// exactly what each one writes. convert() finds a name in a table of functions that share one
// signature; each prepares an output, calls its converter and returns the raw result as ints,
// bytes or tuples. build() goes the other way, parsing raw values from its arguments and choosing
// the conversion by name. Outputs often start with odd values such as -7 or -9, so a field that a
// successful converter left unwritten shows up in the result. Both interning identifiers and a
// clear error state come before a conversion, since several failures are recognised only by a
// pending error.
PyObject* to_py(int64_t value) { return PyLong_FromLongLong(value); }
PyObject* to_py(uint64_t value) { return PyLong_FromUnsignedLongLong(value); }
PyObject* to_py(int32_t value) { return PyLong_FromLong(value); }
// Goes through unsigned long because a plain long has 32 bits on some platforms and would turn
// values from 2147483648 up negative.
PyObject* to_py(uint32_t value) { return PyLong_FromUnsignedLong(value); }
PyObject* to_py(int16_t value) { return PyLong_FromLong(value); }
PyObject* to_py(uint16_t value) { return PyLong_FromLong(value); }
PyObject* to_py(int8_t value) { return PyLong_FromLong(value); }
PyObject* to_py(uint8_t value) { return PyLong_FromLong(value); }
// Without this overload a bool would be promoted to int and come back as 0 or 1 instead of False
// or True.
PyObject* to_py(bool value) { return PyBool_FromLong(value); }
PyObject* to_py(double value) { return PyFloat_FromDouble(value); }
// Widening to double is exact, so the result shows the single-precision rounding: 0.1 read as a
// float comes back as 0.10000000149011612.
PyObject* to_py(float value) { return PyFloat_FromDouble(value); }

// The converter is a template argument, so each instance is a plain function that fits the table.
// T also picks the to_py overload, and so the Python type of the result. A zero return counts as
// failure and relies on the converter having set an error.
template <typename T, int (*Converter)(PyObject*, T*)>
PyObject* scalar(PyObject* object) {
    T value{};
    if (!Converter(object, &value)) return nullptr;
    return to_py(value);
}

// A failure without a pending error (the handle converters) comes back as
// None; a pending error is raised.
PyObject* failed_quietly() {
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* variant(PyObject* object) {
    // The kind starts at -7, so a converter that reports success without choosing a kind is
    // visible in the result.
    VariantArg record{-7, {nullptr}};
    if (!fn_conv_py_variant_to_clr_variant(object, &record)) return nullptr;
    // Records of these two kinds carry a handle, which is returned as a number; for the other
    // kinds the record is expected to hold the argument itself.
    if (record.kind == kVariantRefObject || record.kind == kVariantStruct)
        return Py_BuildValue("(iK)", record.kind, reinterpret_cast<unsigned long long>(record.handle));
    // Compared before the pointer is used: once it equals the argument, the caller's reference
    // keeps it alive and building the tuple from it is valid.
    if (record.object != object) {
        PyErr_SetString(PyExc_AssertionError, "the record does not hold the object");
        return nullptr;
    }
    return Py_BuildValue("(iO)", record.kind, record.object);
}

template <int (*Converter)(PyObject*, VariantArg*)>
PyObject* gen_handle(PyObject* object) {
    // The handle starts at 5, so one left unwritten can be told from a null handle, which comes
    // back as 0.
    VariantArg record{-7, {reinterpret_cast<void*>(0x5)}};
    // These converters may refuse without setting an error, and returning null without one would
    // be an error in itself, hence the detour through failed_quietly.
    if (!Converter(object, &record)) return failed_quietly();
    return Py_BuildValue("(iK)", record.kind, reinterpret_cast<unsigned long long>(record.handle));
}

PyObject* refobj_handle(PyObject* object) {
    ClrHandle handle = reinterpret_cast<void*>(0x5);
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(object, &handle)) return failed_quietly();
    return PyLong_FromUnsignedLongLong(reinterpret_cast<unsigned long long>(handle));
}

// (length, char size, the text read back from the view, whether the view is
// the object's own storage)
PyObject* string_view(const PyStringArg& view, PyObject* object) {
    // A negative length means that there is no text, so the data pointer is not read and None
    // stands in its place.
    if (view.length < 0) return Py_BuildValue("(iiOO)", view.length, view.char_size, Py_None, Py_False);
    // The character size of 1, 2 or 4 bytes is also the kind number that Python expects. The call
    // copies the characters, so the result does not depend on how long the view lives.
    PyObject* text = PyUnicode_FromKindAndData(view.char_size, view.data, view.length);
    if (text == nullptr) return nullptr;
    // The str check comes first because PyUnicode_DATA may be used only on str objects.
    const bool own = PyUnicode_Check(object) && view.data == PyUnicode_DATA(object);
    return Py_BuildValue("(iiNO)", view.length, view.char_size, text, own ? Py_True : Py_False);
}

template <int (*Converter)(PyObject*, PyStringArg*)>
PyObject* string(PyObject* object) {
    // Both numbers start at -9. Since string_view treats a negative length as no text, the
    // character size is where an unwritten view gives itself away.
    PyStringArg view{-9, -9, nullptr};
    if (!Converter(object, &view)) return nullptr;
    return string_view(view, object);
}

PyObject* strorpath(PyObject* object) {
    // The holder has to stay in scope until string_view has copied the characters, because the
    // view may point into the object it keeps as owner.
    PyEphStrArgBuilder holder;
    if (!fn_conv_py_strorpath_to_clr_string(object, holder.get())) return nullptr;
    // When the conversion made another object, the view is compared with that object's storage
    // instead of the argument's. The last item of the result tells whether there was such an
    // owner.
    PyObject* view = string_view(holder.get()->arg, holder.get()->owner ? holder.get()->owner : object);
    return view == nullptr ? nullptr : Py_BuildValue("(NO)", view, holder.get()->owner ? Py_True : Py_False);
}

PyObject* character(PyObject* object) {
    char16_t unit = 0;
    // The result is the UTF-16 unit as a number, so units that are not characters by themselves,
    // such as surrogates, can be compared too.
    if (!fn_conv_py_string_to_clr_char(object, &unit)) return nullptr;
    return PyLong_FromLong(unit);
}

// (length, acquired, a copy of the bytes or None)
PyObject* bytes_info(const PyBytesArg& info) {
    if (info.length < 0) return Py_BuildValue("(iIO)", info.length, info.acquired, Py_None);
    // The y# format copies the bytes, so the buffer may be released afterwards. The cast matters
    // because a variadic call does not widen the int32 length to the size the format reads.
    return Py_BuildValue("(iIy#)", info.length, info.acquired, static_cast<const char*>(info.data),
                         static_cast<Py_ssize_t>(info.length));
}

PyObject* byte_array(PyObject* object) {
    // Keeps whatever the conversion took from the object until bytes_info has made its copy.
    PyBytesArgBuilder holder;
    if (!fn_conv_py_bytes_to_clr_bytes(object, &holder)) return nullptr;
    return bytes_info(*holder.get_info());
}

// The buffer table as the managed side drives it.
PyObject* read_buffer(PyObject* object) {
    // The size is asked for at run time, as a caller that does not know Py_buffer has to do.
    // Filling the record with 0x7f instead of zeros exposes a create step that leaves fields
    // unset.
    std::string record(static_cast<size_t>(fn_get_sizeof_py_byffer()), '\x7f');
    Py_buffer* view = reinterpret_cast<Py_buffer*>(&record[0]);
    fn_create_py_byffer(view);
    PyBytesArg info{7, -9, nullptr};
    const int read = fn_read_py_buffer_view(object, view, &info);
    PyObject* result = read ? bytes_info(info) : nullptr;
    // The release follows the acquired field, not the return value, and comes after bytes_info has
    // copied the bytes. The field starts at 7, so the reader must clear it when it takes no
    // buffer.
    if (info.acquired) fn_release_py_buffer(view);
    return result;
}

// The units are borrowed from the owner that the callback returns with them. That reference
// belongs to this function and is dropped once the text has been decoded.
PyObject* unicode_bytes(PyObject* object) {
    PyObject* owner = nullptr;
    int32_t count = -1;
    const char16_t* units = nullptr;
    if (!fn_clbk_ucol_get_unicode_bytes(object, &owner, &count, &units)) return nullptr;
    // Tells whether the units lie directly in a bytes object, one UTF-16 unit past its start,
    // rather than in separate memory.
    const bool inside = PyBytes_Check(owner) && reinterpret_cast<const char*>(units) == PyBytes_AS_STRING(owner) + 2;
    // The count is in units while the decoder takes bytes, so 3 units mean 6 bytes. With
    // surrogatepass a lone surrogate is decoded instead of raising.
    PyObject* text = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(units), Py_ssize_t(count) * 2,
                                           "surrogatepass", nullptr);
    Py_DECREF(owner);
    return text == nullptr ? nullptr : Py_BuildValue("(iNO)", count, text, inside ? Py_True : Py_False);
}

PyObject* datetime_offset(PyObject* object, int (*converter)(PyObject*, ClrDateTimeOffset*)) {
    ClrDateTimeOffset value{0, 0};
    // The converter is an ordinary argument here, so a table entry needs a wrapper with the
    // one-argument signature, such as datetimeoffset below.
    if (!converter(object, &value)) return nullptr;
    return Py_BuildValue("(LL)", static_cast<long long>(value.ticks), static_cast<long long>(value.offset));
}
PyObject* datetimeoffset(PyObject* object) { return datetime_offset(object, fn_conv_py_datetime_to_clr_datetimeoffset); }

template <int32_t (*Reader)(PyObject*, int64_t*)>
PyObject* read_words(PyObject* object) {
    // Both words start at -1, so the result shows which of them the reader filled for the code it
    // returned. Code 0 is failure and returns no words.
    int64_t words[2] = {-1, -1};
    const int32_t code = Reader(object, words);
    if (code == 0) return nullptr;
    return Py_BuildValue("(iLL)", code, static_cast<long long>(words[0]), static_cast<long long>(words[1]));
}

PyObject* read_long(PyObject* object) {
    int64_t value = -1;
    const int32_t code = fn_read_py_vers_long(object, &value);
    if (code == 0) return nullptr;
    // With code 3 the 64 bits are read as unsigned: a stored -1 is reported as
    // 18446744073709551615. For other codes the same bits are a signed value.
    if (code == 3) return Py_BuildValue("(iK)", code, static_cast<unsigned long long>(value));
    return Py_BuildValue("(iL)", code, static_cast<long long>(value));
}

PyObject* read_bool(PyObject* object) {
    const bool value = fn_read_py_bool(object);
    // The reader returns a bare bool with no room for a failure code, so a pending error is the
    // only sign of one.
    if (PyErr_Occurred()) {
        // The error stays pending for the caller; report it with the value.
        PyObject *type, *error, *traceback;
        // Fetching clears the error and hands its references to this function. Otherwise a result
        // would be returned with an error still set, which the interpreter rejects.
        PyErr_Fetch(&type, &error, &traceback);
        // A fetched error may still be a type with loose arguments; normalising turns it into an
        // exception instance that the caller can inspect.
        PyErr_NormalizeException(&type, &error, &traceback);
        PyObject* result = Py_BuildValue("(OO)", value ? Py_True : Py_False, error ? error : Py_None);
        Py_XDECREF(type);
        Py_XDECREF(error);
        Py_XDECREF(traceback);
        return result;
    }
    return Py_BuildValue("(OO)", value ? Py_True : Py_False, Py_None);
}

template <int (*Converter)(PyObject*, ClrDecimal*)>
PyObject* decimal(PyObject* object) {
    // The four distinct start values make a word that was left unwritten, or written to the wrong
    // place, recognisable.
    ClrDecimal value{1, 2, 3, 4};
    if (!Converter(object, &value)) return nullptr;
    return Py_BuildValue("(IIII)", value.lo, value.mid, value.hi, value.flags);
}

PyObject* guid_bytes(const ClrGuid& guid) {
    // The bytes are returned in the order in which they lie in memory, so a test sees the field
    // layout and not the printed form.
    return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(guid.bytes), sizeof(guid.bytes));
}

PyObject* guid(PyObject* object) {
    ClrGuid value{};
    if (!fn_conv_py_uuid_to_clr_guid(object, &value)) return nullptr;
    return guid_bytes(value);
}

PyObject* read_guid(PyObject* object) {
    ClrGuid value{};
    fn_read_py_guid(object, &value);
    // The reader has no return value, so success is judged by the absence of a pending error; the
    // zeroed value is not handed out after a failure.
    return PyErr_Occurred() ? nullptr : guid_bytes(value);
}

PyObject* version(PyObject* object) {
    // A part that the converter does not write stays at -9, which keeps it distinct from a part
    // written as 0 or -1.
    PySysVersionArg value{-9, {-9, -9, -9, -9}};
    const int converted = fn_conv_py_tuple_to_clr_version(object, &value);
    if (!converted) return nullptr;
    return Py_BuildValue("(i(iiii))", value.count, value.parts[0], value.parts[1], value.parts[2], value.parts[3]);
}

PyObject* ssize(PyObject* object) {
    Py_ssize_t value = 0;
    if (!fn_conv_py_obj_to_ssize_t(object, &value)) return nullptr;
    return PyLong_FromSsize_t(value);
}

PyObject* optional_ssize(PyObject* args) {
    Py_ssize_t value = -77;
    // This converter is given the argument tuple itself, so the object passed to convert() has to
    // be a tuple. Other types and an empty tuple are refused before the converter sees them.
    if (!PyTuple_Check(args) || PyTuple_GET_SIZE(args) == 0) {
        PyErr_SetString(PyExc_TypeError, "a non-empty tuple is needed");
        return nullptr;
    }
    if (!fn_conv_py_optional_to_ssize_t(args, &value)) return nullptr;
    return PyLong_FromSsize_t(value);
}

// run returns a new reference, or null with an error set; convert() passes its result straight on
// to the interpreter.
struct Converter {
    const char* name;
    PyObject* (*run)(PyObject*);
};

// The first entry with a matching name is used, so names must be unique. Converters whose output
// needs more than to_py have a function of their own above.
const Converter kConverters[] = {
    {"int8", scalar<int8_t, fn_conv_py_long_to_clr_int8>},
    {"uint8", scalar<uint8_t, fn_conv_py_ulong_to_clr_uint8>},
    {"int16", scalar<int16_t, fn_conv_py_long_to_clr_int16>},
    {"uint16", scalar<uint16_t, fn_conv_py_ulong_to_clr_uint16>},
    {"int32", scalar<int32_t, fn_conv_py_long_to_clr_int32>},
    {"uint32", scalar<uint32_t, fn_conv_py_ulong_to_clr_uint32>},
    {"int64", scalar<int64_t, fn_conv_py_long_to_clr_int64>},
    {"uint64", scalar<uint64_t, fn_conv_py_ulong_to_clr_uint64>},
    {"bool", scalar<bool, fn_conv_py_bool_to_clr_bool>},
    {"double", scalar<double, fn_conv_py_float_to_clr_double>},
    {"single", scalar<float, fn_conv_py_float_to_clr_float>},
    {"read_bool", read_bool},
    {"read_long", read_long},
    {"read_double", scalar<double, fn_read_py_double>},
    {"ssize", ssize},
    {"optional_ssize", optional_ssize},
    {"variant", variant},
    {"gen_handle", gen_handle<fn_conv_py_obj_to_clr_gen_handle>},
    {"gen_not_null_handle", gen_handle<fn_conv_py_obj_to_clr_gen_not_null_handle>},
    {"refobj_handle", refobj_handle},
    {"string", string<fn_conv_py_string_to_clr_string>},
    {"read_string", string<fn_read_py_string>},
    {"strorpath", strorpath},
    {"char", character},
    {"bytes", byte_array},
    {"read_buffer", read_buffer},
    {"unicode_bytes", unicode_bytes},
    {"datetime", scalar<uint64_t, fn_conv_py_datetime_to_clr_datetime>},
    {"datetimeoffset", datetimeoffset},
    {"timespan", scalar<int64_t, fn_conv_py_datetimedelta_to_clr_timespan>},
    {"read_datetime", read_words<fn_read_py_vers_datetime>},
    {"read_date", scalar<uint64_t, fn_read_py_vers_date>},
    {"read_time", read_words<fn_read_py_vers_time>},
    {"read_timedelta", scalar<int64_t, fn_read_py_datetimedelta>},
    {"decimal", decimal<fn_conv_py_decimal_to_clr_decimal>},
    {"read_decimal_tuple", decimal<fn_read_py_decimal_tuple>},
    {"guid", guid},
    {"read_guid", read_guid},
    {"version", version},
};

PyObject* convert(PyObject*, PyObject* args) {
    const char* name = nullptr;
    PyObject* object = nullptr;
    if (!PyArg_ParseTuple(args, "sO", &name, &object)) return nullptr;
    // Done on every call, before the lookup, so that a converter can rely on the identifiers
    // whichever probe function a test calls first.
    if (fn_intern_identifiers() < 0) return nullptr;
    for (const Converter& converter : kConverters)
        if (std::strcmp(converter.name, name) == 0) return converter.run(object);
    // An unknown name raises KeyError, so a misspelt test is not mistaken for a conversion that
    // refused its argument.
    PyErr_Format(PyExc_KeyError, "no converter %s", name);
    return nullptr;
}

// ------------------------------------------------------------------ results

// UTF-16 units from a sequence of ints.
bool units_of(PyObject* sequence, std::u16string& units) {
    PyObject* fast = PySequence_Fast(sequence, "a sequence of UTF-16 units is needed");
    if (fast == nullptr) return false;
    for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(fast); ++i) {
        const long unit = PyLong_AsLong(PySequence_Fast_ITEMS(fast)[i]);
        // -1 is also a valid result, so only a pending error ends the loop. Breaking out instead
        // of returning lets the sequence be released below.
        if (unit == -1 && PyErr_Occurred()) break;
        // Keeps the low 16 bits only: 0x1F600 would become 0xF600. Characters beyond 0xFFFF have
        // to be given as two surrogate units.
        units.push_back(static_cast<char16_t>(unit));
    }
    Py_DECREF(fast);
    return !PyErr_Occurred();
}

PyObject* build(PyObject*, PyObject* args) {
    if (fn_intern_identifiers() < 0) return nullptr;
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    if (count == 0 || !PyUnicode_Check(PyTuple_GET_ITEM(args, 0))) {
        PyErr_SetString(PyExc_TypeError, "build(name, ...)");
        return nullptr;
    }
    const std::string name = PyUnicode_AsUTF8(PyTuple_GET_ITEM(args, 0));
    // Drops the name so that each branch can parse its values with its own format. Pointers parsed
    // from it stay valid until it is released at the end.
    PyObject* rest = PyTuple_GetSlice(args, 1, count);
    if (rest == nullptr) return nullptr;
    // Stays null when parsing fails or a conversion refuses its values; the error set at that
    // point is what the caller sees.
    PyObject* result = nullptr;
    unsigned long long u1 = 0;
    long long l1 = 0, l2 = 0;
    unsigned int w[4] = {0, 0, 0, 0};
    int i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0;
    PyObject* o1 = nullptr;
    std::u16string units;
    if (name == "str" || name == "unraisable_str" || name == "u16_buffer" || name == "str_value") {
        // (units, count or None for the number of units)
        PyObject* given = Py_None;
        if (PyArg_ParseTuple(rest, "O|O", &o1, &given) && units_of(o1, units)) {
            // A given count is passed on without comparing it with the units, negative values
            // included, so tests can reach the conversions' handling of special lengths. With
            // None, three units give 3.
            const long long n = given == Py_None ? static_cast<long long>(units.size()) : PyLong_AsLongLong(given);
            if (!PyErr_Occurred()) {
                if (name == "str") {
                    result = fn_conv_clr_string_to_py_string(units.data(), static_cast<int32_t>(n));
                } else if (name == "str_value") {
                    // This conversion takes the count at full width, while its neighbours get it
                    // cut to 32 bits.
                    result = fn_conv_clr_string_to_py_string_value(units.data(), n);
                } else if (name == "unraisable_str") {
                    result = fn_conv_clr_string_to_py_unraisable(units.data(), static_cast<int32_t>(n));
                    // This conversion may return null without an error. Ellipsis reports that
                    // case, because a null result with no error set would make the interpreter
                    // raise SystemError.
                    if (result == nullptr && !PyErr_Occurred()) result = Py_NewRef(Py_Ellipsis);
                } else {
                    ClrU16String* built = fn_create_u16_buffer(units.data(), static_cast<int32_t>(n));
                    if (built != nullptr) {
                        // Reads the unit just past the text, which must be zero for callers that
                        // expect a terminated string.
                        const bool terminated = built->c_str()[built->size()] == 0;
                        result = Py_BuildValue("(NO)",
                                               PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(built->data()),
                                                                     Py_ssize_t(built->size()) * 2, "surrogatepass",
                                                                     nullptr),
                                               terminated ? Py_True : Py_False);
                        // The buffer belongs to this function, and the decoded text is already a
                        // copy of it.
                        delete built;
                    }
                }
            }
        }
    } else if (name == "bytes") {
        const char* data = nullptr;
        Py_ssize_t size = 0;
        if (PyArg_ParseTuple(rest, "y#", &data, &size))
            result = fn_conv_clr_bytes_to_py_bytes(reinterpret_cast<const uint8_t*>(data), static_cast<int32_t>(size));
    } else if (name == "char" || name == "write_char") {
        if (PyArg_ParseTuple(rest, "i", &i1))
            result = name == "char" ? fn_conv_clr_char_to_py_string(static_cast<char16_t>(i1))
                                    : fn_write_py_char(static_cast<char16_t>(i1));
    } else if (name == "bool" || name == "ulong") {
        if (PyArg_ParseTuple(rest, "I", &w[0])) result = name == "bool" ? fn_write_py_bool(w[0]) : fn_write_py_ulong(w[0]);
    } else if (name == "long") {
        if (PyArg_ParseTuple(rest, "i", &i1)) result = fn_write_py_long(i1);
    } else if (name == "longlong") {
        if (PyArg_ParseTuple(rest, "L", &l1)) result = fn_write_py_longlong(l1);
    } else if (name == "ulonglong") {
        if (PyArg_ParseTuple(rest, "K", &u1)) result = fn_write_py_ulonglong(u1);
    } else if (name == "double") {
        double d = 0;
        if (PyArg_ParseTuple(rest, "d", &d)) result = fn_write_py_double(d);
    } else if (name == "datetime") {
        // (value with the kind bits, offset ticks)
        if (PyArg_ParseTuple(rest, "KL", &u1, &l1)) {
            // The unsigned format lets the caller set the top bits of the value directly, together
            // with the ticks below them.
            const ClrDateTimeResult value{u1, l1};
            result = fn_write_py_date_time(&value);
        }
    } else if (name == "datetimeoffset") {
        if (PyArg_ParseTuple(rest, "LL", &l1, &l2)) {
            const ClrDateTimeOffset value{l1, l2};
            result = fn_write_py_date_time_offset(&value);
        }
    } else if (name == "timespan") {
        if (PyArg_ParseTuple(rest, "L", &l1)) result = fn_write_py_datetimedelta(l1);
    } else if (name == "timezone") {
        // (name or None, offset ticks)
        if (PyArg_ParseTuple(rest, "OL", &o1, &l1)) {
            if (o1 == Py_None) {
                // A null pointer with length -1 stands for no name, which differs from an empty
                // list of units: that goes through the other branch with length 0.
                result = fn_write_py_timezone(nullptr, -1, l1);
            } else if (units_of(o1, units)) {
                result = fn_write_py_timezone(units.data(), static_cast<int32_t>(units.size()), l1);
            }
        }
    } else if (name == "decimal") {
        // (lo, mid, hi, flags) -> (Decimal, the record's words afterwards)
        if (PyArg_ParseTuple(rest, "IIII", &w[0], &w[1], &w[2], &w[3])) {
            // The record is writable and passed by address; its words are read only after the
            // call, so changes made by the conversion show in the result.
            ClrDecimal record{w[0], w[1], w[2], w[3]};
            PyObject* value = fn_write_py_decimal(&record);
            if (value != nullptr)
                result = Py_BuildValue("(N(IIII))", value, record.lo, record.mid, record.hi, record.flags);
        }
    } else if (name == "guid") {
        const char* data = nullptr;
        Py_ssize_t size = 0;
        if (PyArg_ParseTuple(rest, "y#", &data, &size)) {
            ClrGuid value{};
            // Copies at most 16 bytes into a zeroed value: 4 bytes leave the other 12 at zero, and
            // 20 bytes lose the last 4.
            std::memcpy(value.bytes, data, size < 16 ? size : 16);
            result = fn_write_py_guid(&value);
        }
    } else if (name == "version") {
        if (PyArg_ParseTuple(rest, "i|iiii", &i1, &i2, &i3, &i4, &i5)) {
            // The first number is the count and the parts default to 0, so (2, 3, 7) gives count 2
            // with parts 3, 7, 0, 0. The count is not checked against the parts given.
            const PySysVersionArg value{i1, {i2, i3, i4, i5}};
            result = fn_conv_clr_version_to_py_tuple(value);
        }
    } else {
        PyErr_Format(PyExc_KeyError, "no builder %s", name.c_str());
    }
    // Released only now because the data pointers of the bytes and guid branches point into
    // objects that it holds.
    Py_DECREF(rest);
    return result;
}

// ------------------------------------------------- generated-method shapes

// A method with two by-reference Int32 parameters and an Int32 result, as
// the generated code makes it: the managed side gets a and b and gives back
// a + b and a - b through the parameters and a * b as the result.
PyObject* byref_call(PyObject*, PyObject* args) {
    int32_t in_a = 0, in_b = 0;  // the element type's default
    // The list field starts null and is read back after parsing to find where the output goes. The
    // converter and the address tell the by-reference conversion how to read the element and where
    // to store it.
    PyParamByRef a{nullptr, as_arg_converter<int32_t, fn_conv_py_long_to_clr_int32>, &in_a};
    PyParamByRef b{nullptr, as_arg_converter<int32_t, fn_conv_py_long_to_clr_int32>, &in_b};
    if (!PyArg_ParseTuple(args, "O&O&", fn_conv_py_parbyref_to_clr_parbyref, &a, fn_conv_py_parbyref_to_clr_parbyref,
                          &b))
        return nullptr;
    // Widened before the arithmetic, so no pair of Int32 inputs overflows: even the product of the
    // two lowest values is 2 to the power 62. For 7 and 3 the results are 10, 4 and 21.
    const int64_t out_a = int64_t(in_a) + in_b, out_b = int64_t(in_a) - in_b, result = int64_t(in_a) * in_b;
    // Owns the references put into it until they are counted as handed over, which is why the
    // early returns below release nothing themselves.
    PyTrPyObjStack<3> outputs;
    const int64_t values[3] = {out_a, out_b, result};
    // All three objects are made before a list is touched, so a failure here leaves the caller's
    // lists unchanged.
    for (size_t i = 0; i < 3; ++i) {
        outputs[i] = PyLong_FromLongLong(values[i]);
        if (outputs[i] == nullptr) return nullptr;
    }
    PyObject* lists[2] = {a.list, b.list};
    for (PyObject* list : lists) {
        // handed_over is also the index: output 0 goes to the list of a, then output 1 to the list
        // of b. It advances only after a successful push, so an output that was refused stays with
        // the stack.
        if (fn_push_parbyref_outvalue(list, outputs[outputs.handed_over]) < 0) return nullptr;
        ++outputs;
    }
    // The loop leaves the count at 2. Raising it to 3 passes the result's reference to the caller;
    // otherwise the stack would still count it as its own.
    outputs.handed_over = 3;
    return outputs[2];
}

// A nullable Int32 parameter preset to 77.
PyObject* nullable_int32(PyObject*, PyObject* args) {
    int32_t value = 77;
    PyNullableArg nullable{0, as_arg_converter<int32_t, fn_conv_py_long_to_clr_int32>, &value};
    if (!PyArg_ParseTuple(args, "O&", fn_conv_py_nullable_to_clr_nullable, &nullable)) return nullptr;
    // Returning the flag and the value together shows whether None left the preset 77 alone and
    // whether a given 77 is still marked as present.
    return Py_BuildValue("(Ii)", nullable.has_value, value);
}

// attach_handle(wrapper, handle): the wrapper takes the handle over, as a
// constructor stores its handle.
PyObject* attach_handle(PyObject*, PyObject* args) {
    PyObject* wrapper = nullptr;
    unsigned long long handle = 0;
    if (!PyArg_ParseTuple(args, "OK", &wrapper, &handle)) return nullptr;
    // The handle is written into the PyClrObject part of the instance, so a type with smaller
    // instances is refused; the write would land beyond the object.
    if (Py_TYPE(wrapper)->tp_basicsize < static_cast<Py_ssize_t>(sizeof(PyClrObject))) {
        PyErr_SetString(PyExc_TypeError, "not a wrapper layout");
        return nullptr;
    }
    clr_handle(wrapper) = reinterpret_cast<ClrHandle>(handle);
    Py_RETURN_NONE;
}

// The null entry ends the table, so new functions go above it.
PyMethodDef methods[] = {
    {"attach_handle", attach_handle, METH_VARARGS, nullptr},
    {"convert", convert, METH_VARARGS, nullptr},
    {"build", build, METH_VARARGS, nullptr},
    {"byref_call", byref_call, METH_VARARGS, nullptr},
    {"nullable_int32", nullable_int32, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
ProbeMethods registered(methods);

}  // namespace
