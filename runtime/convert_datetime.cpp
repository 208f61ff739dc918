// Dates, times and time spans: .NET DateTime (ticks since 0001-01-01 with a
// kind), DateTimeOffset (clock ticks and an offset) and TimeSpan (signed
// ticks) against Python's datetime, date, time, timedelta and timezone.
// The calendar arithmetic is done here, so that only plain tick values
// cross.
#include "convert.h"
#include "identifiers.h"
#include "imports.h"

#include <datetime.h>

using namespace clrtime;

namespace {

const int32_t kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
const int32_t kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr int64_t kDaysPer400Years = 146097;
constexpr int64_t kDaysPer100Years = 36524;
constexpr int64_t kDaysPer4Years = 1461;
constexpr int64_t kMaxSpanSeconds = 922337203685;
constexpr int64_t kMaxSpanMicroseconds = 477580;

// The interpreter's datetime C API, imported again by every conversion
// that needs it (this file's PyDateTimeAPI is the module's one pointer),
// as PyDateTime_IMPORT imports it, but for the read entries given the
// value the any-value kind test handed over (below); an interrupt raised
// in the import of datetime passes as itself. The pointer is replaced
// only by a look-up that found the capsule: a conversion runs Python code
// (a time zone's utcoffset) in which another conversion's look-up may
// fail, and reads the interface it found through to its end. With
// `found`, the module the capsule was read from goes there too (a new
// reference).
bool import_datetime_api(PyObject** found = nullptr) {
    void* api = PyShImport_ImportCapsule("datetime", PyWrpIdDateTime_Capi, PyDateTime_CAPSULE_NAME, found);
    if (api == nullptr) return false;
    PyDateTimeAPI = static_cast<PyDateTime_CAPI*>(api);
    return true;
}

// The interface that the any-value kind test found for the last value it
// gave a date or time kind, handed to the read entries that the managed
// side calls for that value, so that a conversion reads the capsule once:
// an entry given that value takes the interface while the module table
// still holds the module it came from (the table's entry compared, no
// attribute of the module asked again), and otherwise looks the capsule
// up as every conversion does. Nothing else reads it. The
// module is held, so that the one compared is never another made at its
// address; the value is only compared.
struct HandedInterface {
    PyObject* value = nullptr;   // compared only
    PyObject* module = nullptr;  // owned
    PyDateTime_CAPI* api = nullptr;
};
HandedInterface handed;

void hand_over(PyObject* value, PyObject* module) {
    PyObject* previous = handed.module;
    handed.value = value;
    handed.module = module;
    handed.api = PyDateTimeAPI;
    Py_XDECREF(previous);  // the record is whole before any code that this runs
}

// The datetime C API for a read entry given `value`: the one handed over
// for it, else imported again; false with the error pending.
bool datetime_api_for(PyObject* value) {
    if (value == handed.value && handed.module != nullptr) {
        const int held = PyShImport_StillFound("datetime", handed.module);
        if (held < 0) return false;
        if (held == 1) {
            PyDateTimeAPI = handed.api;
            return true;
        }
    }
    return import_datetime_api();
}

void raise_datetime_overflow() {
    PyErr_SetString(PyExc_OverflowError, "value too large or too small for .Net DateTime");
}

// ---------------------------------------------------------------- offsets

struct UtcOffset {
    bool error = false;
    bool has_offset = false;
    int64_t ticks = 0;
};

UtcOffset get_utc_offset(PyObject* object) {
    UtcOffset result;
    PyObject* tzinfo = PyObject_GetAttr(object, PyWrpIdDateTime_Tzinfo);
    if (tzinfo == nullptr) {
        result.error = true;
        return result;
    }
    const bool naive = tzinfo == Py_None;
    Py_DECREF(tzinfo);
    if (naive) return result;
    PyObject* offset = PyObject_CallMethodObjArgs(object, PyWrpIdDateTime_UtcOffset, nullptr);
    if (offset == nullptr) {
        result.error = true;
        return result;
    }
    if (PyDelta_Check(offset)) {
        TimeSpanArgBuilder span(PyDateTime_DELTA_GET_DAYS(offset), PyDateTime_DELTA_GET_SECONDS(offset),
                                PyDateTime_DELTA_GET_MICROSECONDS(offset));
        if (span.to_ticks(&result.ticks)) {
            result.has_offset = true;
        } else {
            PyErr_SetString(PyExc_OverflowError, "value too large or too small utc offset");
            result.error = true;
        }
    } else if (offset != Py_None) {
        PyErr_SetString(PyExc_TypeError, "instance utcoffset() return wrong value");
        result.error = true;
    }
    Py_DECREF(offset);
    return result;
}

// ------------------------------------------------------------ field copies

void copy_py_date(PyObject* object, DateTimeArgBuilder& builder) {
    builder.year = PyDateTime_GET_YEAR(object);
    builder.month = PyDateTime_GET_MONTH(object);
    builder.day = PyDateTime_GET_DAY(object);
}

void copy_py_time(PyObject* object, DateTimeArgBuilder& builder) {
    builder.hour = PyDateTime_TIME_GET_HOUR(object);
    builder.minute = PyDateTime_TIME_GET_MINUTE(object);
    builder.second = PyDateTime_TIME_GET_SECOND(object);
    builder.microsecond = PyDateTime_TIME_GET_MICROSECOND(object);
}

void copy_py_datetime(PyObject* object, DateTimeArgBuilder& builder) {
    copy_py_date(object, builder);
    builder.hour = PyDateTime_DATE_GET_HOUR(object);
    builder.minute = PyDateTime_DATE_GET_MINUTE(object);
    builder.second = PyDateTime_DATE_GET_SECOND(object);
    builder.microsecond = PyDateTime_DATE_GET_MICROSECOND(object);
}

void copy_py_datetimedelta(PyObject* object, TimeSpanArgBuilder& builder) {
    builder.days = PyDateTime_DELTA_GET_DAYS(object);
    builder.seconds = PyDateTime_DELTA_GET_SECONDS(object);
    builder.microseconds = PyDateTime_DELTA_GET_MICROSECONDS(object);
}

// ------------------------------------------------------------ Python values

PyObject* import_datetime_type(PyObject* name) { return PyShImport_ImportType("datetime", name); }

PyObject* create_py_datetime_from_zone(const DateTimeArgBuilder& builder, PyObject* tzinfo) {
    PyObject* type = import_datetime_type(PyWrpIdTypeName_DateTime);
    if (type == nullptr) return nullptr;
    PyObject* result = PyObject_CallFunction(type, "iiiiiiiO", builder.year, builder.month, builder.day,
                                             builder.hour, builder.minute, builder.second, builder.microsecond,
                                             tzinfo);
    Py_DECREF(type);
    return result;
}

PyObject* delta_from_ticks(int64_t ticks) {
    const TimeSpanArgBuilder span(ticks);
    return PyDelta_FromDSU(span.days, span.seconds, span.microseconds);
}

// A fixed-offset timezone; `name` may be null.
PyObject* create_timezone(int64_t offset_ticks, PyObject* name) {
    PyObject* delta = delta_from_ticks(offset_ticks);
    if (delta == nullptr) return nullptr;
    PyObject* type = import_datetime_type(PyWrpIdTypeName_TimeZone);
    PyObject* zone = type == nullptr ? nullptr : PyObject_CallFunctionObjArgs(type, delta, name, nullptr);
    Py_XDECREF(type);
    Py_DECREF(delta);
    return zone;
}

PyObject* create_py_datetime_from_tz_ticks(const DateTimeArgBuilder& builder, int64_t offset_ticks) {
    PyObject* zone = create_timezone(offset_ticks, nullptr);
    if (zone == nullptr) return nullptr;
    PyObject* result = create_py_datetime_from_zone(builder, zone);
    Py_DECREF(zone);
    return result;
}

PyObject* create_py_datetime_utc(const DateTimeArgBuilder& builder) {
    PyObject* type = import_datetime_type(PyWrpIdTypeName_TimeZone);
    if (type == nullptr) return nullptr;
    PyObject* utc = PyObject_GetAttr(type, PyWrpIdDateTime_Utc);
    Py_DECREF(type);
    if (utc == nullptr) return nullptr;
    PyObject* result = create_py_datetime_from_zone(builder, utc);
    Py_DECREF(utc);
    return result;
}

// ------------------------------------------------------------ read shapes

// The clock ticks of a datetime or time (`is_time`) with its offset: 1
// naive (words[0] the DateTime value of kind 0), 2 aware (words[1] the
// offset), 0 with the error pending.
int32_t read_clock(PyObject* object, bool is_time, int64_t* words, const char* aware_overflow) {
    const UtcOffset offset = get_utc_offset(object);
    if (offset.error) return 0;
    DateTimeArgBuilder builder;
    if (is_time) {
        copy_py_time(object, builder);
    } else {
        copy_py_datetime(object, builder);
    }
    uint64_t ticks = 0;
    if (!builder.to_ticks(&ticks)) {
        PyErr_SetString(PyExc_OverflowError, offset.has_offset ? aware_overflow
                                                               : "value too large or too small for .Net DateTime");
        return 0;
    }
    words[0] = static_cast<int64_t>(ticks);
    if (!offset.has_offset) return 1;
    words[1] = offset.ticks;
    return 2;
}

int to_datetimeoffset(PyObject* object, bool is_time, ClrDateTimeOffset* target) {
    int64_t words[2] = {0, 0};
    const int32_t code = read_clock(object, is_time, words, "value too large or too small for .Net DateTime");
    if (code == 0) return 0;
    if (code == 1) {
        PyErr_SetString(PyExc_ValueError, is_time ? "The tzinfo property of a given time should not be None"
                                                  : "The tzinfo property of a given datetime should not be None");
        return 0;
    }
    target->ticks = words[0];
    target->offset = words[1];
    return 1;
}

int timespan_from_delta(PyObject* object, int64_t* target) {
    TimeSpanArgBuilder span;
    copy_py_datetimedelta(object, span);
    if (span.to_ticks(target)) return 1;
    PyErr_SetString(PyExc_OverflowError, "value too large or too small for .Net TimeSpan");
    return 0;
}

}  // namespace

// ================================================================ builders

bool DateTimeArgBuilder::is_leap_year() const {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

void DateTimeArgBuilder::from_ticks(uint64_t value) {
    kind = static_cast<int32_t>(value >> 62);
    const int64_t t = static_cast<int64_t>(value & kTicksMask);
    int64_t n = t / kTicksPerDay;
    const int64_t y400 = n / kDaysPer400Years;
    n %= kDaysPer400Years;
    int64_t y100 = n / kDaysPer100Years;
    if (y100 == 4) y100 = 3;
    n -= y100 * kDaysPer100Years;
    const int64_t y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int64_t y1 = n / 365;
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    year = static_cast<int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int32_t* table = leap ? kDaysToMonth366 : kDaysToMonth365;
    int32_t index = static_cast<int32_t>(n / 32);
    while (n >= table[index + 1]) ++index;
    month = index + 1;
    day = static_cast<int32_t>(n - table[index] + 1);
    hour = static_cast<int32_t>((t / kTicksPerHour) % 24);
    minute = static_cast<int32_t>((t / kTicksPerMinute) % 60);
    second = static_cast<int32_t>((t / kTicksPerSecond) % 60);
    microsecond = static_cast<int32_t>((t / kTicksPerMicrosecond) % 1000000);
}

bool DateTimeArgBuilder::date_ticks(int64_t* ticks) const {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    const int32_t* table = is_leap_year() ? kDaysToMonth366 : kDaysToMonth365;
    if (day < 1 || day > table[month] - table[month - 1]) return false;
    const int64_t y = year - 1;
    const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
    const int64_t s = second == 60 ? 59 : second;
    *ticks = days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute + s * kTicksPerSecond +
             microsecond * kTicksPerMicrosecond;
    return true;
}

bool DateTimeArgBuilder::to_ticks_non_kind(uint64_t* ticks) const {
    int64_t computed = 0;
    if (!date_ticks(&computed) || computed < 0 || computed > kMaxTicks) return false;
    *ticks = static_cast<uint64_t>(computed);
    return true;
}

bool DateTimeArgBuilder::to_ticks(uint64_t* value) const {
    if (!to_ticks_non_kind(value)) return false;
    add_shift(value);
    return true;
}

bool DateTimeArgBuilder::to_utc_ticks(int64_t offset, uint64_t* value) const {
    int64_t ticks = 0;
    if (!date_ticks(&ticks)) return false;
    const int64_t utc = ticks - offset;
    if (utc < 0 || utc > kMaxTicks) return false;
    *value = static_cast<uint64_t>(utc);
    add_shift(value);
    return true;
}

void DateTimeArgBuilder::to_time_ticks(int64_t offset, uint64_t* value) const {
    int64_t ticks = 0;
    if (!date_ticks(&ticks)) return;
    *value = static_cast<uint64_t>((ticks - offset % kTicksPerDay + kTicksPerDay) % kTicksPerDay);
    add_shift(value);
}

void TimeSpanArgBuilder::from_ticks(int64_t ticks) {
    days = static_cast<int32_t>(ticks / kTicksPerDay);
    seconds = static_cast<int32_t>(ticks / kTicksPerSecond - int64_t(days) * 86400);
    microseconds = static_cast<int32_t>((ticks / kTicksPerMicrosecond) % 1000000);
}

void TimeSpanArgBuilder::normalize() {
    days += 1;
    const int64_t total = int64_t(seconds) * 1000000 + microseconds - int64_t(86400) * 1000000;
    seconds = static_cast<int32_t>(total / 1000000);
    microseconds = static_cast<int32_t>(total % 1000000);
}

bool TimeSpanArgBuilder::is_overflow(int64_t total_seconds, int64_t us) {
    if (total_seconds < -kMaxSpanSeconds || total_seconds > kMaxSpanSeconds) return true;
    return (total_seconds == -kMaxSpanSeconds || total_seconds == kMaxSpanSeconds) &&
           (us < -kMaxSpanMicroseconds || us > kMaxSpanMicroseconds);
}

bool TimeSpanArgBuilder::to_ticks(int64_t* ticks) {
    if (days < 0) normalize();
    const int64_t s = int64_t(days) * 86400 + seconds;
    if (is_overflow(s, microseconds)) return false;
    *ticks = (s * 1000000 + microseconds) * kTicksPerMicrosecond;
    return true;
}

// ============================================================== arguments

ZAVIZ_EXTERN_C int fn_conv_py_datetime_ex_to_clr_datetime(PyObject* object, uint64_t* target) {
    const UtcOffset offset = get_utc_offset(object);
    if (offset.error) return 0;
    DateTimeArgBuilder builder;
    copy_py_datetime(object, builder);
    builder.kind = offset.has_offset ? 1 : 0;
    if (offset.has_offset ? builder.to_utc_ticks(offset.ticks, target) : builder.to_ticks(target)) return 1;
    raise_datetime_overflow();
    return 0;
}

ZAVIZ_EXTERN_C int fn_conv_py_date_to_clr_datetime(PyObject* object, uint64_t* target) {
    DateTimeArgBuilder builder;
    copy_py_date(object, builder);
    if (builder.to_ticks(target)) return 1;
    raise_datetime_overflow();
    return 0;
}

ZAVIZ_EXTERN_C int fn_conv_py_time_to_clr_datetime(PyObject* object, uint64_t* target) {
    const UtcOffset offset = get_utc_offset(object);
    if (offset.error) return 0;
    DateTimeArgBuilder builder;
    copy_py_time(object, builder);
    if (offset.has_offset) {
        builder.kind = 1;
        builder.to_time_ticks(offset.ticks, target);
    } else {
        builder.to_ticks(target);
    }
    return 1;
}

ZAVIZ_EXTERN_C int fn_conv_py_datetime_to_clr_datetime(PyObject* object, uint64_t* target) {
    if (!import_datetime_api()) return 0;
    if (PyDateTime_Check(object)) return fn_conv_py_datetime_ex_to_clr_datetime(object, target);
    if (PyDate_Check(object)) return fn_conv_py_date_to_clr_datetime(object, target);
    if (PyTime_Check(object)) return fn_conv_py_time_to_clr_datetime(object, target);
    PyErr_Format(PyExc_TypeError, "can't build DateTime from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

int fn_py_datetime_argument_kind(PyObject* object) {
    if (PyDateTimeAPI == nullptr) return -1;
    return PyDateTime_Check(object) || PyDate_Check(object) || PyTime_Check(object) ? 1 : 0;
}

ZAVIZ_EXTERN_C int fn_conv_py_datetime_ex_to_clr_datetimeoffset(PyObject* object, ClrDateTimeOffset* target) {
    return to_datetimeoffset(object, false, target);
}

ZAVIZ_EXTERN_C int fn_conv_py_time_to_clr_datetimeoffset(PyObject* object, ClrDateTimeOffset* target) {
    return to_datetimeoffset(object, true, target);
}

ZAVIZ_EXTERN_C int fn_conv_py_datetime_to_clr_datetimeoffset(PyObject* object, ClrDateTimeOffset* target) {
    if (!import_datetime_api()) return 0;
    if (PyDateTime_Check(object)) return to_datetimeoffset(object, false, target);
    if (PyTime_Check(object)) return to_datetimeoffset(object, true, target);
    PyErr_Format(PyExc_TypeError, "can't build DateTime from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

ZAVIZ_EXTERN_C int fn_conv_py_datetimedelta_to_clr_timespan_value(PyObject* object, int64_t* target) {
    return timespan_from_delta(object, target);
}

ZAVIZ_EXTERN_C int fn_conv_py_datetimedelta_to_clr_timespan(PyObject* object, int64_t* target) {
    if (!import_datetime_api()) return 0;
    if (PyDelta_Check(object)) return timespan_from_delta(object, target);
    PyErr_Format(PyExc_TypeError, "can't build TimeSpan from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

int fn_py_datetime_variant_kind(PyObject* object) {
    PyObject* module = nullptr;
    if (!import_datetime_api(&module)) return -1;
    const int kind = PyDelta_Check(object)      ? kVariantTimeDelta
                     : PyDateTime_Check(object) ? kVariantDateTime
                     : PyDate_Check(object)     ? kVariantDate
                     : PyTime_Check(object)     ? kVariantTime
                                                : 0;
    if (kind != 0)
        hand_over(object, module);
    else
        Py_DECREF(module);
    return kind;
}

// ================================================================ results

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_datetime_to_py_datetime(const ClrDateTimeResult* value) {
    if (!import_datetime_api()) return nullptr;
    const DateTimeArgBuilder builder(value->value);
    switch (builder.kind) {
        case 0:
            return PyDateTime_FromDateAndTime(builder.year, builder.month, builder.day, builder.hour,
                                              builder.minute, builder.second, builder.microsecond);
        case 1:
            return create_py_datetime_utc(builder);
        default:
            return create_py_datetime_from_tz_ticks(builder, value->offset);
    }
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_datetimeoffset_to_py_datetime(const ClrDateTimeOffset* value) {
    if (!import_datetime_api()) return nullptr;
    const DateTimeArgBuilder builder(static_cast<uint64_t>(value->ticks) & kTicksMask);
    return create_py_datetime_from_tz_ticks(builder, value->offset);
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_timespan_to_py_datetimedelta(int64_t ticks) {
    if (!import_datetime_api()) return nullptr;
    return delta_from_ticks(ticks);
}

// ============================================================ table entries

ZAVIZ_EXTERN_C int32_t fn_read_py_vers_datetime(PyObject* object, int64_t* words) {
    if (!datetime_api_for(object)) return 0;
    return read_clock(object, false, words, "value too large or too small for .Net DateTimeOffSet");
}

ZAVIZ_EXTERN_C int fn_read_py_vers_date(PyObject* object, uint64_t* target) {
    if (!datetime_api_for(object)) return 0;
    return fn_conv_py_date_to_clr_datetime(object, target);
}

ZAVIZ_EXTERN_C int32_t fn_read_py_vers_time(PyObject* object, int64_t* words) {
    if (!datetime_api_for(object)) return 0;
    return read_clock(object, true, words, "value too large or too small for .Net DateTimeOffSet");
}

ZAVIZ_EXTERN_C int fn_read_py_datetimedelta(PyObject* object, int64_t* target) {
    if (!datetime_api_for(object)) return 0;
    return timespan_from_delta(object, target);
}

ZAVIZ_EXTERN_C PyObject* fn_write_py_date_time(const ClrDateTimeResult* value) {
    return fn_conv_clr_datetime_to_py_datetime(value);
}

ZAVIZ_EXTERN_C PyObject* fn_write_py_date_time_offset(const ClrDateTimeOffset* value) {
    return fn_conv_clr_datetimeoffset_to_py_datetime(value);
}

ZAVIZ_EXTERN_C PyObject* fn_write_py_datetimedelta(int64_t ticks) {
    return fn_conv_clr_timespan_to_py_datetimedelta(ticks);
}

ZAVIZ_EXTERN_C PyObject* fn_write_py_timezone(const char16_t* name, int32_t name_length, int64_t offset_ticks) {
    if (!import_datetime_api()) return nullptr;
    if (name_length == -1) return create_timezone(offset_ticks, nullptr);
    PyObject* text = fn_conv_clr_string_to_py_string_value(name, name_length);
    if (text == nullptr) return nullptr;
    PyObject* zone = create_timezone(offset_ticks, text);
    Py_DECREF(text);
    return zone;
}
