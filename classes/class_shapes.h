// The native shapes of the entry points of the class-like types, and the
// whole call of one overload through its shape: what the generated shape
// sources (class_shapes_*.cpp) instantiate and classes/class_members.cpp
// calls. The member tables (classes/class_members.h) only point at them.
//
// A shape is a template over small tags of the native argument and result
// forms, instantiated once per distinct signature. Its one road, from the
// arguments to the Python result:
//
//   apply (or parse)    first, when every tag has a quick reading and the
//                       entry point is bound, those readings and the call
//                       at once; else the arguments into the slots: each
//                       through its tag's convert (the quick reading of its
//                       kind, else its converter), or all at once through
//                       the interpreter's parse (class_parse)
//   class_entry         the entry point the overload keeps, else the
//                       proxy's (class_find_entry, on the first call)
//   invoke_and_convert  Invoke calls the entry point with the natives of
//                       each tag (the object's handle first); the result
//                       tag's object makes the Python result, or its
//                       discard releases what the result owns when an
//                       error is pending
//   outputs             the by-reference outputs written back into their
//                       lists (class_write_back)
//
// A constructor's shape (no object handle, a handle result) gives the new
// handle to the object instead (class_construct). The interpreter lock is
// held throughout.
#pragma once

#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "classes/class_members.h"
#include "runtime/bridge.h"
#include "runtime/capsules.h"
#include "runtime/holders.h"
#include "runtime/registry.h"
#include "runtime/replaced.h"
#include "runtime/small_int.h"

// --------------------------------------------------------------- results
// What an entry point returns, directly or through an out-parameter.
union NativeResult {
    bool boolean;
    int32_t int32;
    double real;
    char16_t unit;
    PyObject* object;
    ClrHandle handle;
    ShlColorObject color;
    ClrGuid guid;
    ShlSizeObject size;
    PyObjectOutArg iface;
    PyCollectionArg collection;
    ClrDateTimeResult datetime;
    int16_t int16;
    uint8_t byte;
    int64_t int64;
    float single;
};

// ------------------------------------------------------------ arguments
// One argument's storage for the length of a call. A by-reference slot
// holds its record, the input value and a separate output.
union ArgScalar {
    int32_t int32;
    bool boolean;
    double real;
    ShlColorObject color;
};
struct ByRefSlot {
    PyParamByRef record;
    ArgScalar in;
    ArgScalar out;
    PyObject* (*output)(int32_t);  // an enumeration's holder
};
union ArgSlot {
    ArgSlot() {}
    ~ArgSlot() {}
    int32_t int32;
    bool boolean;
    double real;
    char16_t unit;
    uint64_t datetime;
    int16_t int16;
    uint8_t byte;
    float single;
    int64_t int64;
    ClrHandle handle;
    PyStringArg string;
    VariantArg variant;
    ShlColorObject color;
    ClrGuid guid;
    PyBytesArgBuilder bytes;
    ByRefSlot byref;
};

// The interpreter's parse of one call's arguments (classes/class_members.cpp).
class ParseArgs;

// What a converter's refusal of an argument makes of a call through a
// shape (nothing is called then), by its mode:
//   Raise   the refusal is raised, `argv` being the call's positional
//           arguments (class_refused);
//   Report  *refused is set true, the converter's error pending (or none
//           when it gave no message), for the caller to go on;
//   Resume  the group's resolution goes on after the overload, `argv`
//           being the call's positional arguments (class_resume).
// Two words, passed in registers.
struct Refusal {
    enum class Mode : uint8_t { Raise, Report, Resume };
    Mode mode;
    union {
        bool* refused;             // Report
        const MemberInfo* group;   // Resume
    };

    static Refusal raise() { return Refusal(Mode::Raise); }
    static Refusal report(bool* refused) {
        Refusal r(Mode::Report);
        r.refused = refused;
        return r;
    }
    static Refusal resume(const MemberInfo& group) {
        Refusal r(Mode::Resume);
        r.group = &group;
        return r;
    }

private:
    explicit Refusal(Mode m) : mode(m), refused(nullptr) {}
};

struct ShapeOps {
    // The whole call of an overload from its arguments, one per parameter
    // (none for a getter): each converted through its tag, the entry point
    // called, the result converted and by-reference outputs written back.
    // `self` is the object of an instance member, the new object that
    // takes the handle of a constructor, null for a static member. The
    // result (None for a constructor), or null with the error pending.
    // When a converter refuses an argument nothing is called, and the
    // call goes on as `refusal` says.
    PyObject* (*apply)(const ClassRuntime& cls, const Overload& o, PyObject* self, PyObject* const* argv,
                       Refusal refusal);
    // The same call with the arguments read by the interpreter's parse
    // (class_parse): for the messages of a call that no overload takes,
    // and for a single overload whose converter refused an argument
    // without a message of its own.
    PyObject* (*parse)(const ClassRuntime& cls, const Overload& o, PyObject* self, ParseArgs& args);
};

// How a parameter's slot pins the handle its conversion copied, in the
// call's pins (runtime/replaced.h): false with MemoryError pending.
using SlotPinner = bool (*)(const ParamInfo& p, ArgSlot& s, CallPins& pins);
// What the interpreter's parse pins after each conversion: the pinner of
// each parameter whose slot may name a handle (null for the others), and
// the call's pins it pins in (null: a shape none of whose slots names a
// handle).
struct ParsePinning {
    const SlotPinner* pinners;
    CallPins* pins;
};

// The arguments of a call read into an overload's slots by the
// interpreter's parse, each slot's handle pinned as soon as it is
// converted: true when it took them; false with its error (or that of
// making its arguments, or of a pin) pending.
bool class_parse(ParseArgs& args, const Overload& o, ArgSlot* slots, const ParsePinning& pinning);

// A refused argument of a call given positionally, `argv` its arguments:
// the converter's error, or when it gave no message the interpreter's
// parse of them (its message; should it take them after all, the call).
PyObject* class_refused(const ClassRuntime& cls, const Overload& o, PyObject* self, PyObject* const* argv);
// A refused argument of overload `o` of a group called positionally,
// `argv` its arguments: the converter's error kept, the resolution goes on
// with the later overloads.
PyObject* class_resume(const MemberInfo& group, const Overload& o, PyObject* self, PyObject* const* argv);

// The entry point of an overload: the one it keeps, else the proxy's, then
// kept; null with the error pending when the proxy could not be made or
// did not bind it.
void* class_find_entry(const ClassRuntime& cls, int32_t index, void*& kept);
inline void* class_entry(const ClassRuntime& cls, const Overload& o) {
    void* entry = o.bound;
    return entry != nullptr ? entry : class_find_entry(o.owner != nullptr ? *o.owner : cls, o.entry, o.bound);
}

// The by-reference outputs (new references, one per list) pushed into
// their lists in order after the result was converted: the result, or
// null with the error pending (the result and the outputs not pushed
// released).
PyObject* class_write_back(PyObject* result, PyObject** values, PyObject** lists, int32_t count);

// A handle released through the exchange host (a struct's when
// `is_struct`; nothing for null): what a result owns when an error is
// pending after the call (the result tags' discard, the out handle of a
// failed cast or item), and the handle a constructor's object held before.
void class_release(ClrHandle handle, bool is_struct);

// The handle an object held before a constructor gave it another (an
// initialiser called again), released as the object's kind says.
void class_release_replaced(PyObject* self, ClrHandle replaced);
// `self` takes a constructor's new managed object, then the one it held is
// released: that release may run Python code (a finaliser of a Python
// object the managed object kept) that calls the initialiser on `self`
// again, which then finds the new handle, replaces and releases it in its
// turn. Each handle is released once, and the object holds the newest.
inline void class_take_handle(PyObject* self, ClrHandle handle) {
    ClrHandle& held = clr_handle(self);
    const ClrHandle replaced = held;
    held = handle;
    if (replaced != nullptr) class_release_replaced(self, replaced);
}
// A constructor's call: `self` takes its new handle (class_take_handle).
// None.
inline PyObject* class_construct(PyObject* self, ClrHandle handle) {
    class_take_handle(self, handle);
    return Py_NewRef(Py_None);
}

// ---------------------------------------------------------- quick readers
// The common argument values read as their converters read them, without
// the converters' calls. A quick reading calls nothing and raises nothing:
// it reads the value or leaves it to the converter.
namespace argument {

// A ready str read in its own storage; false for any other (not ready, or
// too long for the record), which the string converter's own reading
// takes.
__attribute__((always_inline)) inline bool ready_string(PyObject* value, PyStringArg* target) {
    if (!PyUnicode_IS_READY(value) || PyUnicode_GET_LENGTH(value) > INT32_MAX) return false;
    target->data = PyUnicode_DATA(value);
    target->char_size = static_cast<int32_t>(PyUnicode_KIND(value));
    target->length = static_cast<int32_t>(PyUnicode_GET_LENGTH(value));
    return true;
}

// The range of an integer kind T, as a long long.
template <typename T>
constexpr long long kLowest = std::is_signed<T>::value ? static_cast<long long>(std::numeric_limits<T>::min()) : 0;
template <typename T>
constexpr long long kHighest = sizeof(T) < sizeof(long long) || std::is_signed<T>::value
                                   ? static_cast<long long>(std::numeric_limits<T>::max())
                                   : std::numeric_limits<long long>::max();

// The quick reading of an integer kind: an exact int of one digit within
// the range of T, read from its digit (a kind as wide as a digit needs no
// range test).
template <typename T>
__attribute__((always_inline)) inline bool small_integer(PyObject* value, T* target) {
    long long read = 0;
    if (!small_int(value, &read)) return false;
    constexpr long long one_digit = (1LL << PyLong_SHIFT) - 1;
    if (kLowest<T> > -one_digit || kHighest<T> < one_digit) {
        if (read < kLowest<T> || read > kHighest<T>) return false;
    }
    *target = static_cast<T>(read);
    return true;
}

// The quick reading of an enumeration parameter (data: its class
// pointer): a member of exactly that class whose value is one digit, read
// as its converter reads it.
__attribute__((always_inline)) inline bool enum_member(const ParamInfo& p, PyObject* value, int32_t* target) {
    long long read = 0;
    if (Py_TYPE(value) != *static_cast<PyTypeObject* const*>(p.data) || !small_int_value(value, &read)) return false;
    *target = static_cast<int32_t>(read);
    return true;
}

// An integer kind: an exact int within the range of T is read here; an
// enumeration member, an int subclass, a value out of range and anything
// else go to the converter.
template <typename T>
__attribute__((always_inline)) inline int integer(const ParamInfo& p, PyObject* value, void* target) {
    if (PyLong_CheckExact(value)) {
        int overflow = 0;
        const long long read = PyLong_AsLongLongAndOverflow(value, &overflow);
        const bool known = overflow == 0 && !(read == -1 && PyErr_Occurred());
        if (known && read >= kLowest<T> && read <= kHighest<T>) {
            *static_cast<T*>(target) = static_cast<T>(read);
            return 1;
        }
    }
    return p.convert(value, target) == 1 ? 1 : -1;
}

}  // namespace argument

namespace shape {

// Argument tags: push appends the natives of its slot (two values for a
// by-reference slot) and goes on with the next tag (Next::with).
// kPreset and kRelease tell whether the slot needs preset and release.
// quick is the quick reading of the parameter's kind (kQuick: the tag has
// one): true when it filled the slot as preset and convert would, false
// to leave the argument to convert, having done nothing. convert reads an
// argument into the slot: the quick reading, else the kind's wider reading
// where it has one (`wide`: an int beyond one digit), else its converter.
#define ZAVIZ_SCALAR_TAG(Tag, field, has_quick, reading, wide)                                     \
    struct Tag {                                                                                   \
        static constexpr bool kPreset = false, kRelease = false, kQuick = has_quick;               \
        static void preset(ArgSlot&, const ParamInfo&) {}                                          \
        static void release(ArgSlot&) {}                                                           \
        __attribute__((always_inline)) static bool quick(const ParamInfo& p, PyObject* v, ArgSlot& s) { \
            (void)p, (void)v, (void)s;                                                             \
            reading;                                                                               \
            return false;                                                                          \
        }                                                                                          \
        __attribute__((always_inline)) static bool convert(const ParamInfo& p, PyObject* v, ArgSlot& s) { \
            if (quick(p, v, s)) return true;                                                       \
            wide;                                                                                  \
            return p.convert(v, &s) == 1;                                                          \
        }                                                                                          \
        template <typename Next, typename... N>                                                    \
        static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {                           \
            return Next::with(e, s + 1, r, n..., s->field);                                        \
        }                                                                                          \
    };
// An integer kind: one digit quickly, a wider exact int through the
// interpreter's reading.
#define ZAVIZ_INTEGER_TAG(Tag, field, T, kind)                                                     \
    ZAVIZ_SCALAR_TAG(Tag, field, true, if (p.fit == kind && argument::small_integer<T>(v, &s.field)) return true, \
                     if (p.fit == kind) return argument::integer<T>(p, v, &s.field) == 1)
// Int32, or an enumeration's member.
ZAVIZ_SCALAR_TAG(Int32, int32, true,
                 if (p.fit == Fit::Int32 && argument::small_integer<int32_t>(v, &s.int32)) return true;
                 if (p.fit == Fit::Enum && argument::enum_member(p, v, &s.int32)) return true,
                 if (p.fit == Fit::Int32) return argument::integer<int32_t>(p, v, &s.int32) == 1)
ZAVIZ_INTEGER_TAG(Int16, int16, int16_t, Fit::Int16)
ZAVIZ_INTEGER_TAG(UInt8, byte, uint8_t, Fit::UInt8)
ZAVIZ_INTEGER_TAG(Int64, int64, int64_t, Fit::Int64)
#undef ZAVIZ_INTEGER_TAG
ZAVIZ_SCALAR_TAG(Bool, boolean, true, if (p.fit == Fit::Bool && PyBool_Check(v)) {
    s.boolean = v == Py_True;
    return true;
}, )
ZAVIZ_SCALAR_TAG(Double, real, true, if (p.fit == Fit::Double && PyFloat_Check(v)) {
    s.real = PyFloat_AS_DOUBLE(v);
    return true;
}, )
ZAVIZ_SCALAR_TAG(Char, unit, false, , )
ZAVIZ_SCALAR_TAG(DateTime, datetime, false, , )
ZAVIZ_SCALAR_TAG(Float32, single, false, , )  // the converter's rounding to the nearest single
ZAVIZ_SCALAR_TAG(Class, handle, true, if (p.fit == Fit::Class) {
    if (v == Py_None) {
        s.handle = nullptr;
        return true;
    }
    if (PyObject_TypeCheck(v, static_cast<PyTypeObject*>(const_cast<void*>(p.data)))) {
        s.handle = clr_handle(v);
        return true;
    }
}, )
#undef ZAVIZ_SCALAR_TAG

// Records passed by address; a string's quick reading is None (the preset
// null string) or a ready str.
#define ZAVIZ_RECORD_TAG(Tag, field, ...)                                                          \
    struct Tag {                                                                                   \
        static constexpr bool kPreset = true, kRelease = false;                                    \
        static constexpr bool kQuick = std::is_same<decltype(ArgSlot::field), PyStringArg>::value; \
        static void preset(ArgSlot& s, const ParamInfo&) { s.field = __VA_ARGS__; }                \
        static void release(ArgSlot&) {}                                                           \
        __attribute__((always_inline)) static bool quick(const ParamInfo& p, PyObject* v, ArgSlot& s) { \
            if (kQuick && p.fit == Fit::Str) {                                                     \
                if (v == Py_None) {                                                                \
                    preset(s, p);                                                                  \
                    return true;                                                                   \
                }                                                                                  \
                return PyUnicode_Check(v) && argument::ready_string(v, &s.string);                 \
            }                                                                                      \
            return false;                                                                          \
        }                                                                                          \
        __attribute__((always_inline)) static bool convert(const ParamInfo& p, PyObject* v, ArgSlot& s) { \
            if (quick(p, v, s)) return true;                                                       \
            if (kQuick && p.fit == Fit::Str && PyUnicode_Check(v)) /* not ready, or too long */    \
                return fn_conv_py_string_to_clr_string_value(v, &s.string) == 1;                   \
            return p.convert(v, &s) == 1;                                                          \
        }                                                                                          \
        template <typename Next, typename... N>                                                    \
        static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {                           \
            return Next::with(e, s + 1, r, n..., const_cast<const decltype(s->field)*>(&s->field)); \
        }                                                                                          \
    };
ZAVIZ_RECORD_TAG(Str, string, PyStringArg{-1, 0, nullptr})
ZAVIZ_RECORD_TAG(Var, variant, VariantArg{})
ZAVIZ_RECORD_TAG(Color, color, ShlColorObject{})
ZAVIZ_RECORD_TAG(Guid, guid, ClrGuid{})
#undef ZAVIZ_RECORD_TAG

// The tags below have no quick reading: their arguments go to their
// converters.
struct NoQuick {
    static constexpr bool kQuick = false;
    static bool quick(const ParamInfo&, PyObject*, ArgSlot&) { return false; }
};

struct Bytes : NoQuick {
    static constexpr bool kPreset = true, kRelease = true;
    static void preset(ArgSlot& s, const ParamInfo&) { new (&s.bytes) PyBytesArgBuilder(); }
    static bool convert(const ParamInfo& p, PyObject* v, ArgSlot& s) { return p.convert(v, &s) == 1; }
    static void release(ArgSlot& s) { s.bytes.~PyBytesArgBuilder(); }
    template <typename Next, typename... N>
    static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {
        return Next::with(e, s + 1, r, n..., const_cast<const PyBytesArg*>(s->bytes.get_info()));
    }
};

// By reference: the input value, then the address of the output.
template <typename T, T ArgScalar::*Field, PyObject* (*ToPython)(T)>
struct Ref : NoQuick {
    static constexpr bool kPreset = true, kRelease = false;
    static bool convert(const ParamInfo& p, PyObject* v, ArgSlot& s) { return p.convert(v, &s) == 1; }
    static void preset(ArgSlot& s, const ParamInfo& param) {
        s.byref.in.*Field = T();
        s.byref.out.*Field = T();
        s.byref.record = PyParamByRef{nullptr, param.element, &(s.byref.in.*Field)};
    }
    static void release(ArgSlot&) {}
    template <typename Next, typename... N>
    static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {
        return Next::with(e, s + 1, r, n..., s->byref.in.*Field, &(s->byref.out.*Field));
    }
    static PyObject* output(ArgSlot& s) { return ToPython(s.byref.out.*Field); }
};
inline PyObject* int32_object(int32_t value) { return PyLong_FromLong(value); }
inline PyObject* bool_object(bool value) { return PyBool_FromLong(value); }
inline PyObject* double_object(double value) { return PyFloat_FromDouble(value); }
using RefInt32 = Ref<int32_t, &ArgScalar::int32, int32_object>;
using RefBool = Ref<bool, &ArgScalar::boolean, bool_object>;
using RefDouble = Ref<double, &ArgScalar::real, double_object>;

// A colour by reference: the address of the input record (all zero for an
// empty list or None), then the address of the record the entry point
// fills. The colour converter's success is any non-zero answer, as for a
// colour argument (fn_conv_py_color_to_clr_color answers 1 for those).
PyObject* color_object(const ShlColorObject& color);
struct RefColor : NoQuick {
    static constexpr bool kPreset = true, kRelease = false;
    static void preset(ArgSlot& s, const ParamInfo& param) {
        s.byref.in.color = ShlColorObject{};
        s.byref.out.color = ShlColorObject{};
        s.byref.record = PyParamByRef{nullptr, param.element, &s.byref.in.color};
    }
    static void release(ArgSlot&) {}
    static bool convert(const ParamInfo& p, PyObject* v, ArgSlot& s) { return p.convert(v, &s) == 1; }
    template <typename Next, typename... N>
    static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {
        return Next::with(e, s + 1, r, n..., const_cast<const ShlColorObject*>(&s->byref.in.color),
                         &s->byref.out.color);
    }
    static PyObject* output(ArgSlot& s) { return color_object(s.byref.out.color); }
};

// An enumeration by reference: an Int32 holder whose input is a member
// (0 for an empty list or None) and whose output becomes a member through
// the enumeration's own converter.
struct RefEnum : NoQuick {
    static constexpr bool kPreset = true, kRelease = false;
    static void preset(ArgSlot& s, const ParamInfo& param) {
        RefInt32::preset(s, param);
        s.byref.output = param.output;
    }
    static void release(ArgSlot&) {}
    static bool convert(const ParamInfo& p, PyObject* v, ArgSlot& s) { return p.convert(v, &s) == 1; }
    template <typename Next, typename... N>
    static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {
        return RefInt32::push<Next>(e, s, r, n...);
    }
    static PyObject* output(ArgSlot& s) { return s.byref.output(s.byref.out.int32); }
};

template <typename T>
struct IsRef : std::false_type {};
template <typename T, T ArgScalar::*F, PyObject* (*P)(T)>
struct IsRef<Ref<T, F, P>> : std::true_type {};
template <>
struct IsRef<RefColor> : std::true_type {};
template <>
struct IsRef<RefEnum> : std::true_type {};

// Result tags: Return is what the entry point returns; Out is the tag of
// its out-parameter (NoOut: none); store keeps a returned value. object
// makes the Python object of a result (of a call that left no error);
// discard releases what a result owns when an error is pending instead.
struct NoOut {
    template <typename Next, typename... N>
    static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {
        return Next::with(e, s, r, n...);
    }
};
#define ZAVIZ_OUT_TAG(Tag, field)                                            \
    struct Tag {                                                             \
        template <typename Next, typename... N>                              \
        static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {     \
            return Next::with(e, s, r, n..., &r.field);                      \
        }                                                                    \
    };
ZAVIZ_OUT_TAG(ColorOut, color)
ZAVIZ_OUT_TAG(GuidOut, guid)
ZAVIZ_OUT_TAG(SizeOut, size)
ZAVIZ_OUT_TAG(IfaceOut, iface)
ZAVIZ_OUT_TAG(CollOut, collection)
ZAVIZ_OUT_TAG(DateOut, datetime)
#undef ZAVIZ_OUT_TAG

#define ZAVIZ_RESULT_TAG(Tag, type, OutTag, field, make, drop)                                \
    struct Tag {                                                                              \
        using Return = type;                                                                  \
        using Out = OutTag;                                                                   \
        template <typename V>                                                                 \
        static void store(NativeResult& r, V value) { ZAVIZ_STORE_##field(r, value); }        \
        static PyObject* object(const ResultInfo& info, NativeResult& r) { make; }            \
        static void discard(NativeResult& r) { drop; }                                        \
    };
#define ZAVIZ_STORE_none(r, value)
#define ZAVIZ_STORE_boolean(r, value) (r).boolean = (value)
#define ZAVIZ_STORE_int32(r, value) (r).int32 = (value)
#define ZAVIZ_STORE_real(r, value) (r).real = (value)
#define ZAVIZ_STORE_unit(r, value) (r).unit = (value)
#define ZAVIZ_STORE_object(r, value) (r).object = (value)
#define ZAVIZ_STORE_handle(r, value) (r).handle = (value)
#define ZAVIZ_STORE_int16(r, value) (r).int16 = (value)
#define ZAVIZ_STORE_byte(r, value) (r).byte = (value)
#define ZAVIZ_STORE_int64(r, value) (r).int64 = (value)
#define ZAVIZ_STORE_single(r, value) (r).single = (value)
ZAVIZ_RESULT_TAG(RVoid, void, NoOut, none, return Py_NewRef(Py_None), )
ZAVIZ_RESULT_TAG(RBool, bool, NoOut, boolean, return PyBool_FromLong(r.boolean), )
// Int32, or the enumeration member of the value.
ZAVIZ_RESULT_TAG(RInt32, int32_t, NoOut, int32,
                 return info.kind == ResultKind::Enum ? fn_conv_clr_enum_to_py_member(info.members, r.int32) : PyLong_FromLong(r.int32), )
ZAVIZ_RESULT_TAG(RDouble, double, NoOut, real, return PyFloat_FromDouble(r.real), )
ZAVIZ_RESULT_TAG(RChar, char16_t, NoOut, unit, return fn_conv_clr_char_to_py_string(r.unit), )
// Built by the managed side (str, bytes, any value); a null string or
// object built without an error is None.
ZAVIZ_RESULT_TAG(RObj, PyObject*, NoOut, object, return r.object != nullptr ? r.object : Py_NewRef(Py_None),
                 Py_XDECREF(r.object))
// A handle in a wrapper of the declared type: through the class's own
// converter where it has one (classes, structs), else the registry's.
ZAVIZ_RESULT_TAG(RClass, ClrHandle, NoOut, handle,
                 return info.wrap != nullptr ? info.wrap(r.handle) : fn_conv_clr_clsobj_to_py_clsobj(r.handle, info.type),
                 class_release(r.handle, false))
ZAVIZ_RESULT_TAG(RColor, void, ColorOut, none, return wrpPyl_convcaps_clr_to_py_52DA2AC5_Color(&r.color), )
// A 16-byte out record, as uuid.UUID(bytes_le=...).
ZAVIZ_RESULT_TAG(RGuid, void, GuidOut, none, return fn_conv_clr_guid_to_py_uuid(&r.guid), )
// The vornal.skevane Size record.
ZAVIZ_RESULT_TAG(RSize, void, SizeOut, none, return wrpPyl_convcaps_clr_to_py_9AEB81BC_Size(&r.size), )
ZAVIZ_RESULT_TAG(RIface, void, IfaceOut, none, return fn_conv_clr_ifcimpl_to_py_ifcimpl(&r.iface, info.type),
                 class_release(r.iface.handle, false))
ZAVIZ_RESULT_TAG(RDate, void, DateOut, none, return fn_conv_clr_datetime_to_py_datetime(&r.datetime), )
ZAVIZ_RESULT_TAG(RInt16, int16_t, NoOut, int16, return PyLong_FromLong(r.int16), )
ZAVIZ_RESULT_TAG(RUInt8, uint8_t, NoOut, byte, return PyLong_FromLong(r.byte), )
ZAVIZ_RESULT_TAG(RInt64, int64_t, NoOut, int64, return PyLong_FromLongLong(r.int64), )
// Widened to a Python float.
ZAVIZ_RESULT_TAG(RFloat32, float, NoOut, single, return PyFloat_FromDouble(r.single), )
#undef ZAVIZ_RESULT_TAG

// An enumerator (declared `type`), an ArrayList or a stream.
struct RColl {
    using Return = void;
    using Out = CollOut;
    static PyObject* object(const ResultInfo& info, NativeResult& r) {
        switch (info.kind) {
            case ResultKind::ArrayList:
                return fn_conv_clr_btpobj_to_py_btpobj(&r.collection, &wrpPye_tyds_ArrListWrapper);
            case ResultKind::Stream: return fn_conv_clr_absobj_to_py_absobj(&r.collection, &wrpPye_tyds_StreamWrapper);
            default: return fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(&r.collection, info.type);
        }
    }
    static void discard(NativeResult& r) {
        if (r.collection.kind != kHandlePyObject)
            class_release(r.collection.out.handle, r.collection.kind == kHandleStruct);
    }
};

// Invoke<Return, Tags...>::with(entry, slots, result, n...) calls the entry
// point as Return(n..., the natives of each tag in turn): each tag's push
// appends those of its slot and goes on with the next tag's.
template <typename Return, typename... Tags>
struct Invoke;
template <typename Return>
struct Invoke<Return> {
    template <typename... N>
    static Return with(void* entry, ArgSlot*, NativeResult&, N... n) {
        return reinterpret_cast<Return (*)(N...)>(entry)(n...);
    }
};
template <typename Return, typename T, typename... Rest>
struct Invoke<Return, T, Rest...> {
    template <typename... N>
    static Return with(void* entry, ArgSlot* s, NativeResult& r, N... n) {
        return T::template push<Invoke<Return, Rest...>>(entry, s, r, n...);
    }
};

// What a shape none of whose slots names a handle holds instead of
// CallPins.
struct NoHandles {};

// How a tag's slot pins the handle it names once converted: a class's
// handle, or a record's (an any-value record by the any-value kinds, any
// other by the handle kinds); no pinner for the other tags.
template <typename Tag>
struct TagPinner {
    static constexpr bool kPins = false;
    static constexpr SlotPinner pinner = nullptr;
};
template <>
struct TagPinner<Class> {
    static constexpr bool kPins = true;
    static bool of(const ParamInfo&, ArgSlot& s, CallPins& pins) { return pins.pin(s.handle); }
    static constexpr SlotPinner pinner = &of;
};
template <>
struct TagPinner<Var> {
    static constexpr bool kPins = true;
    static bool of(const ParamInfo& p, ArgSlot& s, CallPins& pins) {
        const bool any_value = p.convert == arg_converter<VariantArg, fn_conv_py_variant_to_clr_variant>;
        return pins.pin(named_handle(s.variant, any_value));
    }
    static constexpr SlotPinner pinner = &of;
};
// A conversion's pin, where the shape holds CallPins.
template <typename Tag>
__attribute__((always_inline)) inline bool pinned(const ParamInfo& p, ArgSlot& s, CallPins& pins) {
    if constexpr (TagPinner<Tag>::kPins)
        return TagPinner<Tag>::of(p, s, pins);
    else
        return true;
}
template <typename Tag>
__attribute__((always_inline)) inline bool pinned(const ParamInfo&, ArgSlot&, NoHandles&) {
    return true;
}

template <bool Self, typename Result, typename... Args>
struct Shape {
    using Invocation = Invoke<typename Result::Return, Args..., typename Result::Out>;
    static constexpr int32_t kCount = sizeof...(Args);
    static constexpr bool kPreset = (Args::kPreset || ...), kRelease = (Args::kRelease || ...);
    static constexpr bool kOutputs = (IsRef<Args>::value || ...);
    // Every argument has a quick reading (none of them has outputs or
    // anything to release).
    static constexpr bool kQuick = (Args::kQuick && ...);
    static_assert(!kQuick || !kRelease, "the quick road releases nothing");
    // A shape that may be a constructor's (no object handle, a handle
    // result): given an object, the call is a constructor's and the object
    // takes the new handle; a static member's call gives none.
    static constexpr bool kConstructor = !Self && std::is_same<Result, RClass>::value;
    // Whether a slot may name a wrapper's handle: a class's, or a record's
    // (a struct, an interface, an interop kind, an any-value argument).
    static constexpr bool kHandles = ((std::is_same<Args, Class>::value || std::is_same<Args, Var>::value) || ...);

    // The quick road first: every argument read by its tag's quick reading
    // and the entry point bound, the call made at once; any other call
    // takes the whole road (convert_and_call).
    static PyObject* apply(const ClassRuntime& cls, const Overload& o, PyObject* self, PyObject* const* argv,
                           Refusal refusal) {
        if constexpr (kQuick) {
            void* entry = o.bound;
            ArgSlot slots[kCount > 0 ? kCount : 1];
            if (__builtin_expect(entry != nullptr, 1) && read_quickly(o, argv, slots))
                return call_from_slots(entry, o, self, slots);
        }
        return convert_and_call(cls, o, self, argv, refusal);
    }
    static PyObject* parse(const ClassRuntime& cls, const Overload& o, PyObject* self, ParseArgs& args) {
        return read_and_call(cls, o, self, [&](ArgSlot* slots, auto& pins) __attribute__((always_inline)) {
            return class_parse(args, o, slots, parse_pinning(pins));
        });
    }
    static constexpr ShapeOps ops = {apply, parse};

private:
    __attribute__((always_inline)) static bool read_quickly(const Overload& o, PyObject* const* argv, ArgSlot* slots) {
        int32_t i = 0;
        bool read = true;
        (void)argv;
        ((read = read && Args::quick(o.params[i], argv[i], slots[i]), ++i), ...);
        return read;
    }
    // The whole road: each argument through its tag's convert (a refusal
    // as apply says), the entry point found on the first call.
    __attribute__((noinline)) static PyObject* convert_and_call(const ClassRuntime& cls, const Overload& o,
                                                                PyObject* self, PyObject* const* argv,
                                                                Refusal refusal) {
        bool refused = false;
        PyObject* result = read_and_call(cls, o, self, [&](ArgSlot* slots, auto& pins) __attribute__((always_inline)) {
            int32_t i = 0;
            bool converted = true;
            (void)argv, (void)pins;
            ((converted = converted && Args::convert(o.params[i], argv[i], slots[i]) &&
                          pinned<Args>(o.params[i], slots[i], pins),
              ++i),
             ...);
            refused = !converted;
            return converted;
        });
        if (__builtin_expect(!refused, 1)) return result;
        switch (refusal.mode) {
            case Refusal::Mode::Report: *refusal.refused = true; return nullptr;
            case Refusal::Mode::Resume: return class_resume(*refusal.group, o, self, argv);
            case Refusal::Mode::Raise: break;
        }
        return class_refused(cls, o, self, argv);
    }
    // The parse's pinning: the pinner of each slot that may name a handle.
    static ParsePinning parse_pinning(CallPins& pins) { return ParsePinning{kPinners, &pins}; }
    static ParsePinning parse_pinning(NoHandles&) { return ParsePinning{kPinners, nullptr}; }
    static constexpr SlotPinner kPinners[kCount > 0 ? kCount : 1] = {TagPinner<Args>::pinner...};

    // The slots preset, the arguments read into them by `read` (false: the
    // call not made), the entry point found and called, the slots released.
    // A conversion may run Python code that runs the initialiser of a
    // wrapper whose handle an earlier slot holds: `read` pins each handle
    // as it is converted, and the handle the wrapper gives up stays valid
    // until the call is done (runtime/replaced.h). The quick road runs no
    // Python code between its readings and the call.
    template <typename Read>
    __attribute__((always_inline)) static PyObject* read_and_call(const ClassRuntime& cls, const Overload& o,
                                                                  PyObject* self, Read read) {
        std::conditional_t<kHandles, CallPins, NoHandles> pins;
        (void)pins;
        ArgSlot slots[kCount > 0 ? kCount : 1];
        struct Held {
            ArgSlot* slots;
            ~Held() {
                if constexpr (kRelease) {
                    int32_t i = 0;
                    ((Args::release(slots[i]), ++i), ...);
                }
            }
        } held{slots};
        if constexpr (kPreset) {
            int32_t i = 0;
            ((Args::preset(slots[i], o.params[i]), ++i), ...);
        }
        if (!read(slots, pins)) return nullptr;
        void* entry = class_entry(cls, o);
        if (entry == nullptr) return nullptr;
        return call_from_slots(entry, o, self, slots);
    }
    // The call with the arguments in their slots: a constructor's, or the
    // result converted and the outputs written back.
    __attribute__((always_inline)) static PyObject* call_from_slots(void* entry, const Overload& o, PyObject* self,
                                                                    ArgSlot* slots) {
        if constexpr (kConstructor) {
            if (self != nullptr) return construct(entry, slots, self);
        }
        PyObject* result =
            invoke_and_convert(entry, Self && self != nullptr ? clr_handle(self) : nullptr, slots, o.result);
        if constexpr (kOutputs) {
            if (result != nullptr) return write_back(slots, result);
        }
        return result;
    }
    // The entry point called with the natives of the slots (an instance
    // member's object handle first), a returned value kept in *result.
    static void invoke(void* entry, ClrHandle self, ArgSlot* slots, NativeResult* result) {
        if constexpr (std::is_void<typename Result::Return>::value) {
            if constexpr (Self)
                Invocation::with(entry, slots, *result, self);
            else
                Invocation::with(entry, slots, *result);
        } else {
            if constexpr (Self)
                Result::store(*result, Invocation::with(entry, slots, *result, self));
            else
                Result::store(*result, Invocation::with(entry, slots, *result));
        }
    }
    // The call, then the result as its Python object, or null with the
    // error pending (what the result owns released).
    __attribute__((always_inline)) static PyObject* invoke_and_convert(void* entry, ClrHandle self, ArgSlot* slots,
                                                                       const ResultInfo& info) {
        NativeResult result;
        // An out-parameter may be left unwritten by a call that fails.
        if constexpr (!std::is_same<typename Result::Out, NoOut>::value) std::memset(&result, 0, sizeof result);
        invoke(entry, self, slots, &result);
        if (managed_call_failed()) {
            Result::discard(result);
            return nullptr;
        }
        return Result::object(info, result);
    }
    // A constructor's call: the new handle to the object.
    static PyObject* construct(void* entry, ArgSlot* slots, PyObject* self) {
        NativeResult result;
        invoke(entry, nullptr, slots, &result);
        if (managed_call_failed()) {
            Result::discard(result);  // the handle released
            return nullptr;
        }
        return class_construct(self, result.handle);
    }
    template <typename T>
    static bool output(ArgSlot& slot, PyObject** values, PyObject** lists, int32_t& count) {
        if constexpr (IsRef<T>::value) {
            values[count] = T::output(slot);
            if (values[count] == nullptr) return false;
            lists[count++] = slot.byref.record.list;
        }
        return true;
    }
    // The outputs as new Python objects, in parameter order (none kept
    // when one cannot be made), then written back.
    static PyObject* write_back(ArgSlot* slots, PyObject* result) {
        PyObject* values[kCount];
        PyObject* lists[kCount];
        int32_t count = 0, i = 0;
        if ((output<Args>(slots[i++], values, lists, count) && ...)) return class_write_back(result, values, lists, count);
        for (int32_t k = 0; k < count; ++k) Py_DECREF(values[k]);
        Py_DECREF(result);
        return nullptr;
    }
};

}  // namespace shape
