// decimal.Decimal against the .NET decimal (a 96-bit mantissa with a scale
// of 0 to 28), digit by digit with correct rounding, and uuid.UUID against
// the .NET Guid (the bytes_le form).
#include <algorithm>
#include <cstring>

#include "convert.h"
#include "identifiers.h"
#include "imports.h"

namespace {

// The largest 96-bit mantissa, 79228162514264337593543950335, has 29 digits, so some 29-digit
// values fit and others do not; 28 digits always fit.
constexpr int32_t kMaxDigits = 29;
constexpr int64_t kMaxScale = 28;
// Nine digits are the most whose every value, and the matching power of ten, fit a uint32_t, as
// multiply_add takes them.
constexpr int32_t kGroupDigits = 9;
// Exponents beyond this behave as infinitely large or small.
constexpr int64_t kExponentLimit = int64_t(1) << 60;

// mantissa = mantissa * factor + addend; true on a carry out of 96 bits.
bool multiply_add(ClrDecimal& value, uint32_t factor, uint32_t addend) {
    // The 64-bit step cannot overflow: (2^32 - 1) * (2^32 - 1) + (2^32 - 1) is still below 2^64.
    // Each word passes its upper half on as the carry of the next.
    uint64_t t = uint64_t(value.lo) * factor + addend;
    value.lo = static_cast<uint32_t>(t);
    t = uint64_t(value.mid) * factor + (t >> 32);
    value.mid = static_cast<uint32_t>(t);
    t = uint64_t(value.hi) * factor + (t >> 32);
    value.hi = static_cast<uint32_t>(t);
    // On a carry the value has already been overwritten with the result modulo 2^96, so callers
    // either work on a copy or record the overflow.
    return (t >> 32) != 0;
}

// Half to even: digit is the first one dropped, sticky tells of a non-zero digit after it, odd is
// the parity of the kept mantissa. 2.5 gives 2, 3.5 gives 4, and 2.5 with sticky set gives 3.
bool rounds_up(int32_t digit, bool sticky, bool odd) { return digit > 5 || (digit == 5 && (sticky || odd)); }

void raise_decimal_overflow() { PyErr_SetString(PyExc_OverflowError, "value too large for .Net decimal"); }

// True, with the error raised, for an exponent that is not an int: the
// special values and anything else.
bool is_non_convertable_py_decimal(PyObject* exponent, const char* clr_name) {
    // decimal uses a string as the exponent of its special values: "F" for infinity, "n" for a
    // quiet NaN and "N" for a signaling one.
    if (PyLong_Check(exponent)) return false;
    if (!PyUnicode_Check(exponent)) {
        PyErr_Format(PyExc_TypeError, "unknown exponent type '%s'", Py_TYPE(exponent)->tp_name);
    } else if (PyUnicode_CompareWithASCIIString(exponent, "F") == 0) {
        PyErr_Format(PyExc_OverflowError, "value too large for .Net '%s'", clr_name);
    } else if (PyUnicode_CompareWithASCIIString(exponent, "n") == 0 ||
               PyUnicode_CompareWithASCIIString(exponent, "N") == 0) {
        PyErr_SetString(PyExc_OverflowError, "value is not a number");
    } else {
        PyErr_Format(PyExc_TypeError, "can't build '%s' from exponent value '%U'", clr_name, exponent);
    }
    return true;
}

// A digit already checked by read_digits.
int32_t digit_at(PyObject* const* items, Py_ssize_t index) {
    return static_cast<int32_t>(PyLong_AsLong(items[index]));
}

// The digits [first, end) as one integer (at most nine of them).
uint32_t get_mantissa_group(PyObject* const* items, Py_ssize_t first, Py_ssize_t end) {
    uint32_t group = 0;
    for (Py_ssize_t i = first; i < end; ++i) group = group * 10 + static_cast<uint32_t>(digit_at(items, i));
    return group;
}

// Checks that every digit is an int from 0 to 9; *first receives the index
// of the first non-zero digit (the count when all are zero).
bool read_digits(PyObject* const* items, Py_ssize_t count, Py_ssize_t* first) {
    *first = count;
    // The loop runs past the first non-zero digit because digit_at later reads the items with no
    // error check of its own.
    for (Py_ssize_t i = 0; i < count; ++i) {
        int overflow = 0;
        // Anything but an int becomes -1 and so fails the same range test as a negative digit.
        const long digit = PyLong_Check(items[i]) ? PyLong_AsLongAndOverflow(items[i], &overflow) : -1;
        if (overflow != 0 || digit < 0 || digit > 9) {
            PyErr_Clear();
            PyErr_SetString(PyExc_ValueError, "coefficient must be a tuple of digits");
            return false;
        }
        if (digit != 0 && *first == count) *first = i;
    }
    return true;
}

// The conversion proper, on the checked parts of a DecimalTuple.
bool convert_parts(int32_t sign, PyObject* const* items, Py_ssize_t count, int64_t exponent, ClrDecimal* target) {
    // The builder zeroes *target at once, so a failure in the digit check leaves a zero there, not
    // the old value.
    DecimalArgOutBuilder builder(target);
    Py_ssize_t first = 0;
    if (!read_digits(items, count, &first)) return false;
    const int64_t n = count - first;  // significant digits
    // n + exponent is the count of digits before the decimal point; 30 or more means at least
    // 10^29, beyond the range. Zeros are exempt, so 0E+1000 converts. The caller's clamp on the
    // exponent keeps these sums from overflowing.
    if (n > 0 && n + exponent > kMaxDigits) {
        raise_decimal_overflow();
        return false;
    }
    // Digits kept: none below 10^-28, at most 29.
    const int64_t kept = std::min<int64_t>(exponent < -kMaxScale ? n + exponent + kMaxScale : n, kMaxDigits);
    // A negative kept means the value is below 10^-29. With kept at 0 the first digit still
    // decides the rounding: 6E-29 becomes 1E-28, while 4E-29 becomes zero.
    if (n == 0 || kept < 0) return builder.end_accept_decimal();  // zero, or below half of 10^-28
    const bool has_rounding = kept < n;
    // Each dropped digit raises the exponent by one: 30 digits with exponent -29 keep 29 with
    // exponent -28. A round position of -1 means that no rounding digit follows.
    builder.begin_accept_decimal(sign, exponent + (n - kept), has_rounding ? static_cast<int32_t>(kept) : -1);
    // The rounding digit is fed along with the kept ones, as the very last digit, so
    // accept_decimal_mantissa finds it at the end of the final group.
    const Py_ssize_t fed_end = first + kept + (has_rounding ? 1 : 0);
    // The sticky flag has to be set before the feeding starts, since the final group is rounded as
    // soon as it is accepted.
    for (Py_ssize_t i = fed_end; i < count; ++i) {
        if (digit_at(items, i) != 0) {
            builder.set_sticky();
            break;
        }
    }
    // 29 kept digits and a rounding digit go in as groups of 9, 9, 9 and 3.
    for (Py_ssize_t begin = first; begin < fed_end; begin += kGroupDigits) {
        const Py_ssize_t end = std::min<Py_ssize_t>(begin + kGroupDigits, fed_end);
        builder.accept_decimal_mantissa(get_mantissa_group(items, begin, end), static_cast<int32_t>(end - begin));
    }
    if (builder.end_accept_decimal()) return true;
    raise_decimal_overflow();
    return false;
}

PyObject* get_attribute(PyObject* object, PyObject* name) { return PyObject_GetAttr(object, name); }

}  // namespace

// ================================================================ builders

DecimalArgOutBuilder::DecimalArgOutBuilder(ClrDecimal* out) : m_out(out) { *out = ClrDecimal{0, 0, 0, 0}; }

void DecimalArgOutBuilder::begin_accept_decimal(int32_t sign, int64_t exponent, int32_t round_pos) {
    m_sign = sign;
    m_exponent = exponent;
    m_round_pos = round_pos;
}

// Takes the last decimal digit off the group and returns it. A group of one digit is left as 0
// with a count of 0, which then multiplies the mantissa by one and adds nothing.
int32_t DecimalArgOutBuilder::round_last(uint32_t* group, int32_t* count) {
    const int32_t digit = static_cast<int32_t>(*group % 10);
    *group /= 10;
    --*count;
    return digit;
}

// Tries the group on a copy, including the extra one from rounding up, because a mantissa of
// exactly 2^96 - 1 fits until it is rounded up.
bool DecimalArgOutBuilder::is_overflow_estimated(uint32_t group, int32_t count, int32_t rounding) const {
    ClrDecimal trial = *m_out;
    if (multiply_add(trial, static_cast<uint32_t>(TenPow::pow(count)), group)) return true;
    return rounding >= 0 && rounds_up(rounding, m_sticky, trial.lo & 1) && multiply_add(trial, 1, 1);
}

// The overflow flag stays set once raised; the mantissa is meaningless from then on and
// end_accept_decimal refuses it.
void DecimalArgOutBuilder::imul_and_add(uint32_t factor, uint32_t addend) {
    if (multiply_add(*m_out, factor, addend)) m_overflow = true;
}

void DecimalArgOutBuilder::accept_decimal_mantissa(uint32_t group, int32_t count) {
    int32_t rounding = -1;
    if (m_round_pos >= 0 && m_taken + count > m_round_pos) rounding = round_last(&group, &count);
    // A 29-digit mantissa that would not fit 96 bits keeps 28 digits when
    // the scale allows it; the digit dropped becomes the rounding digit.
    if (m_exponent < 0 && m_taken + count == kMaxDigits && is_overflow_estimated(group, count, rounding)) {
        // The earlier rounding digit now lies behind the new one, so it counts only as a non-zero
        // tail. For 7.9228162514264337593543950336 the mantissa is 2^96: the final 6 is dropped,
        // the exponent goes from -28 to -27 and the result ends in 034.
        if (rounding > 0) m_sticky = true;
        rounding = round_last(&group, &count);
        ++m_exponent;
    }
    imul_and_add(static_cast<uint32_t>(TenPow::pow(count)), group);
    m_taken += count;
    // Rounding follows the multiplication because the parity is that of the whole mantissa, which
    // its lowest bit gives.
    if (rounding >= 0 && rounds_up(rounding, m_sticky, m_out->lo & 1)) imul_and_add(1, 1);
}

// Scales the mantissa up for a positive exponent, which the scale field cannot express. An
// exponent of 20 multiplies by 10^9 twice and then by 10^2. Beyond 28 even a mantissa of 1 would
// overflow.
bool DecimalArgOutBuilder::move_exponent_to_mantissa() {
    if (m_exponent > kMaxScale) return false;
    for (; m_exponent >= kGroupDigits; m_exponent -= kGroupDigits) {
        imul_and_add(static_cast<uint32_t>(TenPow::pow(kGroupDigits)), 0);
    }
    imul_and_add(static_cast<uint32_t>(TenPow::pow(static_cast<uint32_t>(m_exponent))), 0);
    m_exponent = 0;
    return !m_overflow;
}

bool DecimalArgOutBuilder::end_accept_decimal() {
    if (m_overflow) return false;
    // Covers values rounded down to nothing as well as true zeros; both lose their sign and scale,
    // so -0.00 arrives as plain 0.
    if (is_zero()) {
        *m_out = ClrDecimal{0, 0, 0, 0};
        return true;
    }
    if (m_exponent > 0 && !move_exponent_to_mantissa()) return false;
    // The scale goes into bits 16 to 23 and the sign into bit 31. Trailing zeros survive: -1.50
    // has mantissa 150 and flags 0x80020000.
    m_out->flags = (static_cast<uint32_t>(-m_exponent) << 16) | (m_sign != 0 ? 0x80000000u : 0u);
    return true;
}

// Divides the mantissa by ten in place until nothing is left, so the record's three words are zero
// afterwards and it cannot be read a second time. The flags stay.
void DecimalArgInBuilder::assign() {
    uint32_t* words[3] = {&m_record->hi, &m_record->mid, &m_record->lo};
    m_length = 0;
    while ((m_record->lo | m_record->mid | m_record->hi) != 0) {
        uint64_t remainder = 0;
        for (uint32_t* word : words) {
            // Long division from the high word down: the remainder is below 10, so each quotient
            // fits 32 bits.
            const uint64_t current = (remainder << 32) | *word;
            *word = static_cast<uint32_t>(current / 10);
            remainder = current % 10;
        }
        m_digits[m_length++] = static_cast<char>(remainder);
    }
    // Zero still yields one digit, so the digits tuple is not empty.
    if (m_length == 0) m_digits[m_length++] = 0;
    std::reverse(m_digits, m_digits + m_length);
    m_exponent = static_cast<int32_t>((m_record->flags >> 16) & 0xFF);
    m_sign = static_cast<int32_t>(m_record->flags >> 31);
}

// ================================================================ decimal

ZAVIZ_EXTERN_C int fn_conv_py_decimal_tuple_to_clr_decimal(PyObject* tuple, ClrDecimal* target) {
    // The exponent is read first, so infinities and NaNs raise their own error before the sign or
    // digits are looked at.
    PyObject* exponent_object = get_attribute(tuple, PyWrpIdDecimal_Exponent);
    if (exponent_object == nullptr) return 0;
    int64_t exponent = 0;
    const bool special = is_non_convertable_py_decimal(exponent_object, "Decimal");
    if (!special) {
        int overflow = 0;
        exponent = PyLong_AsLongLongAndOverflow(exponent_object, &overflow);
        // An exponent too big for 64 bits is still meaningful: a huge positive one ends as an
        // overflow error, a huge negative one as zero, and all-zero digits give zero either way.
        if (overflow != 0) exponent = overflow < 0 ? -kExponentLimit : kExponentLimit;
        exponent = std::max(-kExponentLimit, std::min(kExponentLimit, exponent));
    }
    Py_DECREF(exponent_object);
    if (special) return 0;

    PyObject* sign_object = get_attribute(tuple, PyWrpIdDecimal_Sign);
    if (sign_object == nullptr) return 0;
    // An int too large for a long also comes back as -1, with an error pending that is cleared
    // before the ValueError is set.
    const long sign = PyLong_Check(sign_object) ? PyLong_AsLong(sign_object) : -1;
    Py_DECREF(sign_object);
    if (sign != 0 && sign != 1) {
        PyErr_Clear();
        PyErr_SetString(PyExc_ValueError, "sign must be an integer with the value 0 or 1");
        return 0;
    }

    PyObject* digits = get_attribute(tuple, PyWrpIdDecimal_Digits);
    if (digits == nullptr) return 0;
    // The PySequence_Fast macros below read the object's storage directly, which is valid just for
    // a tuple or a list.
    if (!PyTuple_Check(digits) && !PyList_Check(digits)) {
        Py_DECREF(digits);
        PyErr_SetString(PyExc_ValueError, "coefficient must be a tuple of digits");
        return 0;
    }
    const bool converted = convert_parts(static_cast<int32_t>(sign), PySequence_Fast_ITEMS(digits),
                                         PySequence_Fast_GET_SIZE(digits), exponent, target);
    // The reference is held until here because convert_parts works on the item array inside this
    // object.
    Py_DECREF(digits);
    return converted ? 1 : 0;
}

ZAVIZ_EXTERN_C int fn_read_py_decimal_tuple(PyObject* tuple, ClrDecimal* target) {
    return fn_conv_py_decimal_tuple_to_clr_decimal(tuple, target);
}

ZAVIZ_EXTERN_C int fn_conv_py_decimal_obj_to_clr_decimal(PyObject* decimal, ClrDecimal* target) {
    PyObject* tuple = PyObject_CallMethodObjArgs(decimal, PyWrpIdDecimal_AsTuple, nullptr);
    if (tuple == nullptr) return 0;
    const int converted = fn_conv_py_decimal_tuple_to_clr_decimal(tuple, target);
    Py_DECREF(tuple);
    return converted;
}

ZAVIZ_EXTERN_C int fn_conv_py_decimal_to_clr_decimal(PyObject* object, ClrDecimal* target) {
    // The table holds the addresses of the name variables, so their values are read on each call.
    // Instances of subclasses match too.
    static PyObject* const* const kinds[] = {&PyWrpIdTypeName_DecimalTuple, &PyWrpIdTypeName_Decimal};
    for (size_t i = 0; i < 2; ++i) {
        PyObject* type = PyShImport_ImportType("decimal", *kinds[i]);
        if (type == nullptr) return 0;
        const int found = PyObject_IsInstance(object, type);
        Py_DECREF(type);
        if (found < 0) return 0;
        if (found) {
            return i == 0 ? fn_conv_py_decimal_tuple_to_clr_decimal(object, target)
                          : fn_conv_py_decimal_obj_to_clr_decimal(object, target);
        }
    }
    PyErr_Format(PyExc_TypeError, "can't build Decimal from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

// As strict as the argument converter: an int or a float raises a TypeError here as well.
ZAVIZ_EXTERN_C int fn_read_py_decimal(PyObject* object, ClrDecimal* target) {
    return fn_conv_py_decimal_to_clr_decimal(object, target);
}

// Consumes the mantissa of *record through assign, so the caller must not use the record as a
// value afterwards.
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_decimal_to_py_decimal(ClrDecimal* record) {
    DecimalArgInBuilder builder(record);
    builder.assign();
    PyObject* digits = PyTuple_New(builder.mantissa_length());
    if (digits == nullptr) return nullptr;
    for (int32_t i = 0; i < builder.mantissa_length(); ++i) {
        PyObject* digit = PyLong_FromLong(builder.mantissa_cbegin()[i]);
        if (digit == nullptr) {
            Py_DECREF(digits);
            return nullptr;
        }
        // The tuple takes over the reference to digit, so it is not released here.
        PyTuple_SET_ITEM(digits, i, digit);
    }
    PyObject* type = PyShImport_ImportType("decimal", PyWrpIdTypeName_Decimal);
    PyObject* result = nullptr;
    if (type != nullptr) {
        // The scale turns back into a negative exponent: mantissa 150 with scale 2 gives (0, (1,
        // 5, 0), -2), which is Decimal("1.50"). Building from a tuple is exact and ignores the
        // precision of the current context.
        PyObject* parts = Py_BuildValue("(iOi)", builder.sign(), digits, -builder.exponent());
        if (parts != nullptr) result = PyObject_CallFunctionObjArgs(type, parts, nullptr);
        Py_XDECREF(parts);
        Py_DECREF(type);
    }
    Py_DECREF(digits);
    return result;
}

ZAVIZ_EXTERN_C PyObject* fn_write_py_decimal(ClrDecimal* record) { return fn_conv_clr_decimal_to_py_decimal(record); }

// =================================================================== GUID

ZAVIZ_EXTERN_C int fn_conv_py_uuid_to_clr_guid_value(PyObject* object, ClrGuid* target) {
    // The bytes_le form has the first three fields in little-endian order, as a Guid lies in
    // memory, so a plain copy is enough. The type is not checked here.
    PyObject* bytes = get_attribute(object, PyWrpIdUuid_BytesLe);
    if (bytes == nullptr) return 0;
    // The length is checked before the copy, and *target is left untouched on failure.
    const bool valid = PyBytes_Check(bytes) && PyBytes_GET_SIZE(bytes) == sizeof(target->bytes);
    if (valid) {
        std::memcpy(target->bytes, PyBytes_AS_STRING(bytes), sizeof(target->bytes));
    } else {
        PyErr_SetString(PyExc_ValueError, "bytes_le is not a 16-char string");
    }
    Py_DECREF(bytes);
    return valid ? 1 : 0;
}

ZAVIZ_EXTERN_C int fn_conv_py_uuid_to_clr_guid(PyObject* object, ClrGuid* target) {
    PyObject* type = PyShImport_ImportType("uuid", PyWrpIdTypeName_Uuid);
    if (type == nullptr) return 0;
    const int found = PyObject_IsInstance(object, type);
    Py_DECREF(type);
    if (found < 0) return 0;
    if (found == 0) {
        PyErr_Format(PyExc_TypeError, "can't build Guid from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    return fn_conv_py_uuid_to_clr_guid_value(object, target);
}

// With no return value, a failure shows only as the pending Python error, with *target unchanged.
ZAVIZ_EXTERN_C void fn_read_py_guid(PyObject* object, ClrGuid* target) {
    fn_conv_py_uuid_to_clr_guid_value(object, target);
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_guid_to_py_uuid(const ClrGuid* guid) {
    PyObject* type = PyShImport_ImportType("uuid", PyWrpIdTypeName_Uuid);
    if (type == nullptr) return nullptr;
    PyObject* result = nullptr;
    PyObject* bytes = PyBytes_FromStringAndSize(reinterpret_cast<const char*>(guid->bytes), sizeof(guid->bytes));
    // Each step runs only if the one before it succeeded; any failure falls through to the shared
    // releases with result still null.
    PyObject* keywords = bytes == nullptr ? nullptr : PyDict_New();
    // The bytes must go by keyword, since the first positional parameter of uuid.UUID is the hex
    // string.
    if (keywords != nullptr && PyDict_SetItem(keywords, PyWrpIdUuid_BytesLe, bytes) == 0) {
        // PyObject_Call requires a tuple of positional arguments even when there are none.
        PyObject* no_arguments = PyTuple_New(0);
        if (no_arguments != nullptr) result = PyObject_Call(type, no_arguments, keywords);
        Py_XDECREF(no_arguments);
    }
    Py_XDECREF(keywords);
    Py_XDECREF(bytes);
    Py_DECREF(type);
    return result;
}

ZAVIZ_EXTERN_C PyObject* fn_write_py_guid(const ClrGuid* guid) { return fn_conv_clr_guid_to_py_uuid(guid); }
