// Holders that live in the stack frame of a wrapper function around one
// managed call: they own what an argument record points to (a taken buffer,
// a temporary str, the objects a by-reference call produces) and release it
// exactly once when they leave scope, and the builders that turn Python
// dates and decimals into the managed forms and back. The plain records are
// in abi/records.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "py.h"

// ------------------------------------------------------------------ buffers
// Owns the Py_buffer behind a PyBytesArg. The view is released when the
// holder leaves scope whenever `acquired` was set, whatever the outcome of
// the conversion or of the managed call.
class PyBytesArgBuilder {
public:
    PyBytesArgBuilder() : m_info{0, -1, nullptr} {}
    ~PyBytesArgBuilder() {
        if (m_info.acquired != 0) PyBuffer_Release(&m_view);
    }
    PyBytesArgBuilder(const PyBytesArgBuilder&) = delete;
    PyBytesArgBuilder& operator=(const PyBytesArgBuilder&) = delete;

    Py_buffer* get_view() { return &m_view; }
    PyBytesArg* get_info() { return &m_info; }

private:
    Py_buffer m_view;
    PyBytesArg m_info;
};

// Owns the str that a string-or-path conversion made.
class PyEphStrArgBuilder {
public:
    PyEphStrArgBuilder() : m_arg{{0, 0, nullptr}, nullptr} {}
    ~PyEphStrArgBuilder() { Py_XDECREF(m_arg.owner); }
    PyEphStrArgBuilder(const PyEphStrArgBuilder&) = delete;
    PyEphStrArgBuilder& operator=(const PyEphStrArgBuilder&) = delete;

    PyEphStrArg* get() { return &m_arg; }

private:
    PyEphStrArg m_arg;
};

// A converted 8-byte value together with the temporary it was made from.
struct PyInterimArgBuilder {
    uint64_t value = 0;
    PyObject* temp = nullptr;

    PyInterimArgBuilder() = default;
    ~PyInterimArgBuilder() { Py_XDECREF(temp); }
    PyInterimArgBuilder(const PyInterimArgBuilder&) = delete;
    PyInterimArgBuilder& operator=(const PyInterimArgBuilder&) = delete;
};

// The new references a by-reference call produces: slot i holds the output
// object of the i-th by-reference parameter (the last slot the converted
// return value, when there is one). The leading `handed_over` slots have
// been given away; the rest are released when the stack leaves scope.
template <size_t N>
class PyTrPyObjStack {
public:
    PyTrPyObjStack() = default;
    ~PyTrPyObjStack() {
        for (size_t i = handed_over; i < N; ++i) Py_XDECREF(slots[i]);
    }
    PyTrPyObjStack(const PyTrPyObjStack&) = delete;
    PyTrPyObjStack& operator=(const PyTrPyObjStack&) = delete;

    PyObject*& operator[](size_t index) { return slots[index]; }
    PyTrPyObjStack& operator++() {
        ++handed_over;
        return *this;
    }
    PyObject** get_buffer() { return slots; }

    PyObject* slots[N] = {};
    size_t handed_over = 0;
};

// ------------------------------------------------------------ date and time
namespace clrtime {
constexpr int64_t kTicksPerMicrosecond = 10;
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMinute = 600000000;
constexpr int64_t kTicksPerHour = 36000000000;
constexpr int64_t kTicksPerDay = 864000000000;
constexpr int64_t kMaxTicks = 3155378975999999999;  // the last tick of 9999-12-31
constexpr uint64_t kTicksMask = (uint64_t(1) << 62) - 1;
}  // namespace clrtime

// The calendar form of a .NET DateTime value (ticks in bits 0..61, the kind
// in bits 62 and 63: 0 Unspecified, 1 UTC, 2 and 3 Local).
struct DateTimeArgBuilder {
    int32_t kind = 0;
    int32_t year = 1;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t microsecond = 0;

    DateTimeArgBuilder() = default;
    explicit DateTimeArgBuilder(uint64_t value) { from_ticks(value); }

    void from_ticks(uint64_t value);
    // False when the date is not a valid one or the ticks pass the last tick.
    bool to_ticks(uint64_t* value) const;
    // As to_ticks without the kind bits; accepts ticks up to the end of 9999.
    bool to_ticks_non_kind(uint64_t* ticks) const;
    // The clock time minus the offset, which must stay within 0 and the
    // last tick, with the kind bits.
    bool to_utc_ticks(int64_t offset, uint64_t* value) const;
    // The time of day minus the offset, wrapped into one day, with the kind
    // bits; an invalid date leaves the output as it was.
    void to_time_ticks(int64_t offset, uint64_t* value) const;
    bool is_leap_year() const;
    void add_shift(uint64_t* value) const { *value |= uint64_t(uint32_t(kind) & 3) << 62; }

private:
    bool date_ticks(int64_t* ticks) const;
};

// The timedelta form of a TimeSpan (ticks, the whole int64 range). From
// ticks all three fields carry the sign of the ticks; Python's form keeps
// seconds and microseconds non-negative with the days alone negative.
struct TimeSpanArgBuilder {
    int32_t days = 0;
    int32_t seconds = 0;
    int32_t microseconds = 0;

    TimeSpanArgBuilder() = default;
    explicit TimeSpanArgBuilder(int64_t ticks) { from_ticks(ticks); }
    TimeSpanArgBuilder(int32_t d, int32_t s, int32_t us) : days(d), seconds(s), microseconds(us) {}

    void from_ticks(int64_t ticks);
    // False when the span does not fit a TimeSpan.
    bool to_ticks(int64_t* ticks);
    void normalize();
    static bool is_overflow(int64_t total_seconds, int64_t microseconds);
};

// ------------------------------------------------------------------ decimal
struct TenPow {
    static uint64_t pow(uint32_t n) {
        uint64_t result = 1, base = 10;
        for (; n != 0; n >>= 1, base *= base)
            if (n & 1) result *= base;
        return result;
    }
};

// Builds a .NET decimal from decimal digits fed most significant first, in
// groups of at most nine.
class DecimalArgOutBuilder {
public:
    explicit DecimalArgOutBuilder(ClrDecimal* out);

    // round_pos: the number of digits after which the digit fed is only a
    // rounding digit (-1: none); exponent: the power of ten of the last
    // digit kept.
    void begin_accept_decimal(int32_t sign, int64_t exponent, int32_t round_pos);
    // A group of `count` digits (1 to 9); the group holding the rounding
    // digit rounds half to even, the sticky bit included.
    void accept_decimal_mantissa(uint32_t group, int32_t count);
    // A non-zero digit was dropped after the rounding digit.
    void set_sticky() { m_sticky = true; }
    // False when the value does not fit a .NET decimal (the record then
    // holds no meaningful value).
    bool end_accept_decimal();

private:
    // Removes the group's last digit and returns it.
    static int32_t round_last(uint32_t* group, int32_t* count);
    // Whether taking the group in (and rounding) would leave the 96 bits.
    bool is_overflow_estimated(uint32_t group, int32_t count, int32_t rounding) const;
    void imul_and_add(uint32_t factor, uint32_t addend);
    bool is_zero() const { return (m_out->lo | m_out->mid | m_out->hi) == 0; }
    bool move_exponent_to_mantissa();

    ClrDecimal* m_out;
    bool m_overflow = false;
    int32_t m_round_pos = -1;
    int64_t m_exponent = 0;
    int32_t m_sign = 0;
    int32_t m_taken = 0;
    bool m_sticky = false;
};

// The decimal digits of a .NET decimal's mantissa; consumes the record's
// mantissa words (they are left at zero).
class DecimalArgInBuilder {
public:
    explicit DecimalArgInBuilder(ClrDecimal* record) : m_record(record) {}

    void assign();
    const char* mantissa_cbegin() const { return m_digits; }
    int32_t mantissa_length() const { return m_length; }
    int32_t exponent() const { return m_exponent; }
    int32_t sign() const { return m_sign; }

private:
    ClrDecimal* m_record;
    char m_digits[32] = {};
    int32_t m_length = 0;
    int32_t m_exponent = 0;
    int32_t m_sign = 0;
};
