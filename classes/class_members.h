// The members of every generated class-like type: constructors, methods
// and method groups, property accessors and the type and cast built-ins,
// over the frame of classes/class_convert.h (host proxy, host state,
// creation slot, converters).
//
// What differs per member is data: an Overload names its entry point (its
// index in the proxy's member list), its keyword list and argument format,
// the "O&" converter and the fit test of each parameter, its native shape
// and its result kind. A shape (ShapeOps) is the native signature of an
// entry point: how each argument slot is preset, what the entry point
// receives for it and what it returns. Shapes are templates over small
// tags, instantiated once per distinct signature in one generated source;
// everything else is the shared code of classes/class_members.cpp, reached
// from one short named function per member.
//
// Calls follow one road: match the positional and keyword arguments to an
// overload's parameters, convert each through its fit test (a method group
// tries its overloads in order; an overload that does not fit raises
// nothing, and the messages of all of them are made only when none fits),
// call the entry point through the proxy with the object's handle first,
// check for a pending Python error, convert the result and write
// by-reference outputs back into their lists. The interpreter lock is held
// throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "classes/class_convert.h"
#include "classes/shell.h"
#include "runtime/convert.h"
#include "runtime/holders.h"

#if PY_VERSION_HEX < 0x030B0000
#include <longintrepr.h>
#endif

constexpr int32_t kMaxParameters = 16;
constexpr int32_t kMaxOverloads = 32;

// The fit tests of the parameter kinds: what an argument must be for the
// parameter's converter to take it, told without raising, so that an
// overload that does not fit costs a few comparisons. A test converts the
// argument itself where that is as quick as telling, hands it to the
// converter where the converter must decide (a value out of range, another
// class's wrapper that the managed side is asked about), and refuses it
// only where the converter would refuse it at once and do nothing else, so
// that the converter makes the same message later when it is needed.
// Integer and floating kinds of other widths extend this list with a test
// of their own range (classes/class_members.cpp, fit()).
enum class Fit : uint8_t {
    Any,     // no test: the converter decides
    Str,     // None or a str
    Bool,    // True or False
    Int32,   // an exact int, read within the width's range (Int16, UInt8
    Int16,   // and Int64 alike; another width adds its kind here, its
    UInt8,   // reading in argument::integer and its tag's quick reading)
    Int64,
    Float32,  // a float (rounded by the converter)
    Double,  // a float
    Char,    // a str
    Bytes,   // None or an object with the buffer interface
    ByRef,   // a list
    Enum,    // a member of the class (data: its PyTypeObject* const*)
    Class,   // None or a wrapper of the class (data: its PyTypeObject) or of a subclass
    Record,  // a struct or interface: None or a wrapper
    Array,   // None, a wrapper or a sequence
};

// The "O&" converter and the fit test of one parameter; a by-reference
// parameter also names the converter of its value, and an enumeration's
// holder the converter that makes its output a member.
struct ParamInfo {
    PyArgConverter convert;
    PyArgConverter element;
    PyObject* (*output)(int32_t) = nullptr;
    Fit fit = Fit::Any;
    const void* data = nullptr;
};

template <typename T, int (*F)(PyObject*, T*)>
constexpr PyArgConverter arg_converter = &as_arg_converter<T, F>;

// Colour values through the vornal.skevane capsule (the record zeroed first).
ZAVIZ_EXTERN_C int fn_conv_py_color_to_clr_color(PyObject* object, ShlColorObject* target);

// --------------------------------------------------------------- results
enum class ResultKind : uint8_t {
    None,
    Bool,
    Int32,
    Double,
    Char,
    DateTime,
    Object,      // built by the managed side (str, bytes, any value)
    Class,       // a handle wrapped in `type` (classes, structs, array types)
    Enum,        // the enumeration class `*cls` called with the value
    Color,
    Guid,        // a 16-byte out record, as uuid.UUID(bytes_le=...)
    Interface,   // PyObjectOutArg, declared `type`
    Enumerator,  // PyCollectionArg, declared `type`
    ArrayList,   // PyCollectionArg, declared _ArrListWrapper
    Stream,      // PyCollectionArg, declared _StreamWrapper
    Int16,
    Byte,        // unsigned 8-bit
    Int64,
    Float32,     // widened to a Python float
    Size,        // the vornal.skevane Size record, filled through an out-parameter
};

struct ResultInfo {
    ResultKind kind;
    PyTypeObject* type;
    PyTypeObject* const* cls;
    PyObject* (*wrap)(ClrHandle);  // Class: the class's own result converter, or null (array types)
};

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

struct ClassRuntime;
struct Overload;
struct MemberInfo;

// The native signature of an entry point. A converter's target is its
// slot itself (every form of ArgSlot starts at the slot).
struct ShapeOps {
    // Presets the slots of an overload's parameters; null when every slot
    // is a plain value that its conversion writes whole.
    void (*preset)(ArgSlot* slots, const ParamInfo* params);
    // Ends what preset began (held buffers), after a failed conversion too;
    // null when there is nothing to end.
    void (*release)(ArgSlot* slots);
    // Calls the entry point: the object's handle first (instance members),
    // then each slot, then the out-parameter of the result.
    void (*call)(void* entry, ClrHandle self, ArgSlot* slots, NativeResult* result);
    // The by-reference outputs as new Python objects, with their lists, in
    // parameter order: their count, or -1 with the error pending (nothing
    // made is kept).
    int32_t (*outputs)(ArgSlot* slots, PyObject** values, PyObject** lists);
    // The whole call of a shape without by-reference outputs (a getter's
    // with null slots): call, then the result as its Python object, or
    // null with the error pending. Null for shapes with outputs.
    PyObject* (*run)(void* entry, ClrHandle self, ArgSlot* slots, const ResultInfo& info);
    // A method's whole call from its arguments, one per parameter: each
    // converted (by the quick reading of its kind, else its converter), the
    // entry point called with the handle of `self` (null: a static method),
    // the result converted. The result, or null with the error pending;
    // *refused true when an argument was refused and nothing called (the
    // converter's error pending, or none when it gave no message). Null for
    // shapes with outputs.
    PyObject* (*apply)(const ClassRuntime& cls, const Overload& o, PyObject* self, PyObject* const* argv,
                       bool* refused);
    // A single overload's whole call, as apply from the call's positional
    // arguments, one per parameter; `form` and `kwargs` are the call as the
    // interpreter made it (keyword names, or the argument tuple and keyword
    // dict), for the interpreter's parse when a converter refuses an
    // argument without a message of its own (class_refused).
    PyObject* (*plain)(const MemberInfo& m, PyObject* self, PyObject* const* argv, Py_ssize_t count,
                       PyObject* form, PyObject* kwargs);
    // A constructor's whole call, as apply, the new object's handle then
    // taken by `self` (class_construct): None, or null with the error
    // pending. Null for shapes that are not a constructor's.
    PyObject* (*make)(const ClassRuntime& cls, const Overload& o, PyObject* self, PyObject* const* argv,
                      bool* refused);
};

// `self` takes a constructor's new managed object; the one it held is
// released. None.
PyObject* class_construct(PyObject* self, ClrHandle handle);

// What a managed call returned or wrote, as its Python object; null with
// the error pending when the call left one (what the result owns is then
// released) or the conversion failed.
PyObject* class_result(const ResultInfo& info, NativeResult& result);

// ------------------------------------------------------------- members
// What the members of one type share: its proxy, its host-state check and
// its type object.
struct ClassRuntime {
    const PyHostClassProxy& (*proxy)();
    bool (*raise_step)();
    PyTypeObject* type;
    ClassKind kind;
};

struct Overload {
    int32_t entry;                // the index of its entry point in the proxy
    const char* format;           // "O&" per parameter
    const char* const* keywords;  // null-terminated
    const ParamInfo* params;
    int32_t count;
    const ShapeOps* shape;
    ResultInfo result;
    // A base class whose entry point this overload calls, through that
    // class's own proxy (null: the member's own class).
    const ClassRuntime* owner = nullptr;
    mutable void* bound = nullptr;  // the entry point, once the proxy gave it
};

// A constructor set, method or method group: its overloads in try order.
struct MemberInfo {
    const ClassRuntime* cls;
    const Overload* overloads;
    int32_t count;
    bool is_static;  // runs the host-state check first; no object handle
};

// The interpreter's parse of a single method's arguments after its shape's
// converter refused one without a message of its own: the parse's message,
// or, should it take them after all, the call.
PyObject* class_refused(const MemberInfo& m, PyObject* self, PyObject* const* argv, Py_ssize_t count,
                        PyObject* form, PyObject* kwargs);

// The entry point of an overload: the one it keeps, else the proxy's, then
// kept; null with the error pending when the proxy could not be made or
// did not bind it.
void* class_find_entry(const ClassRuntime& cls, int32_t index, void*& kept);
inline void* class_entry(const ClassRuntime& cls, const Overload& o) {
    void* entry = o.bound;
    return entry != nullptr ? entry : class_find_entry(o.owner != nullptr ? *o.owner : cls, o.entry, o.bound);
}

// ---------------------------------------------------------- quick readers
// The common argument values read as their converters read them, without
// the converters' calls.
namespace argument {

// The value of an exact int when it is small enough to be read from its
// digits (all interpreters here keep them so); false for any other.
inline bool small_int(PyObject* value, long long* read) {
    const Py_ssize_t size = Py_SIZE(value);
    const digit* digits = reinterpret_cast<PyLongObject*>(value)->ob_digit;
    switch (size) {
        case 0: *read = 0; return true;
        case 1: *read = static_cast<long long>(digits[0]); return true;
        case -1: *read = -static_cast<long long>(digits[0]); return true;
        default: return false;
    }
}

// A str in its own storage: a ready string read here, any other through
// the string converter's own reading.
__attribute__((always_inline)) inline int string_view(PyObject* value, PyStringArg* target) {
    if (PyUnicode_IS_READY(value) && PyUnicode_GET_LENGTH(value) <= INT32_MAX) {
        target->data = PyUnicode_DATA(value);
        target->char_size = static_cast<int32_t>(PyUnicode_KIND(value));
        target->length = static_cast<int32_t>(PyUnicode_GET_LENGTH(value));
        return 1;
    }
    return fn_conv_py_string_to_clr_string_value(value, target) == 1 ? 1 : -1;
}

// An integer kind: an exact int within the range of T is read here; an
// enumeration member, an int subclass, a value out of range and anything
// else go to the converter.
template <typename T>
__attribute__((always_inline)) inline int integer(const ParamInfo& p, PyObject* value, void* target) {
    if (PyLong_CheckExact(value)) {
        constexpr long long lowest = std::is_signed<T>::value ? static_cast<long long>(std::numeric_limits<T>::min()) : 0;
        constexpr long long highest = sizeof(T) < sizeof(long long) || std::is_signed<T>::value
                                          ? static_cast<long long>(std::numeric_limits<T>::max())
                                          : std::numeric_limits<long long>::max();
        long long read = 0;
        bool known = small_int(value, &read);
        if (!known) {
            int overflow = 0;
            read = PyLong_AsLongLongAndOverflow(value, &overflow);
            known = overflow == 0 && !(read == -1 && PyErr_Occurred());
        }
        if (known && read >= lowest && read <= highest) {
            *static_cast<T*>(target) = static_cast<T>(read);
            return 1;
        }
    }
    return p.convert(value, target) == 1 ? 1 : -1;
}

}  // namespace argument

namespace shape {

// Argument tags: Native is what the entry point receives; push appends it
// (two values for a by-reference slot) and goes on with the next tag.
// kPreset and kRelease tell whether the slot needs preset and release.
// convert reads an argument into the slot: the quick reading of the
// parameter's kind where it has one, else its converter.
#define ZAVIZ_SCALAR_TAG(Tag, field, quick)                                                        \
    struct Tag {                                                                                   \
        static constexpr bool kPreset = false, kRelease = false;                                   \
        static void preset(ArgSlot&, const ParamInfo&) {}                                          \
        static void release(ArgSlot&) {}                                                           \
        __attribute__((always_inline)) static bool convert(const ParamInfo& p, PyObject* v, ArgSlot& s) { \
            quick;                                                                                 \
            return p.convert(v, &s) == 1;                                                          \
        }                                                                                          \
        template <typename Next, typename... N>                                                    \
        static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {                           \
            return Next::run(e, s + 1, r, n..., s->field);                                         \
        }                                                                                          \
    };
ZAVIZ_SCALAR_TAG(I32, int32, if (p.fit == Fit::Int32) return argument::integer<int32_t>(p, v, &s.int32) == 1)
ZAVIZ_SCALAR_TAG(U8, boolean, if (p.fit == Fit::Bool && PyBool_Check(v)) {
    s.boolean = v == Py_True;
    return true;
})
ZAVIZ_SCALAR_TAG(F64, real, if (p.fit == Fit::Double && PyFloat_Check(v)) {
    s.real = PyFloat_AS_DOUBLE(v);
    return true;
})
ZAVIZ_SCALAR_TAG(U16, unit, )
ZAVIZ_SCALAR_TAG(U64, datetime, )
ZAVIZ_SCALAR_TAG(I16, int16, if (p.fit == Fit::Int16) return argument::integer<int16_t>(p, v, &s.int16) == 1)
ZAVIZ_SCALAR_TAG(Byte, byte, if (p.fit == Fit::UInt8) return argument::integer<uint8_t>(p, v, &s.byte) == 1)
ZAVIZ_SCALAR_TAG(F32, single, )  // the converter's rounding to the nearest single
ZAVIZ_SCALAR_TAG(I64, int64, if (p.fit == Fit::Int64) return argument::integer<int64_t>(p, v, &s.int64) == 1)
ZAVIZ_SCALAR_TAG(Ptr, handle, if (p.fit == Fit::Class) {
    if (v == Py_None) {
        s.handle = nullptr;
        return true;
    }
    if (PyObject_TypeCheck(v, static_cast<PyTypeObject*>(const_cast<void*>(p.data)))) {
        s.handle = clr_handle(v);
        return true;
    }
})
#undef ZAVIZ_SCALAR_TAG

// Records passed by address.
#define ZAVIZ_RECORD_TAG(Tag, field, ...)                                                          \
    struct Tag {                                                                                   \
        static constexpr bool kPreset = true, kRelease = false;                                    \
        static void preset(ArgSlot& s, const ParamInfo&) { s.field = __VA_ARGS__; }                \
        static void release(ArgSlot&) {}                                                           \
        __attribute__((always_inline)) static bool convert(const ParamInfo& p, PyObject* v, ArgSlot& s) { \
            if (std::is_same<decltype(s.field), PyStringArg>::value && p.fit == Fit::Str) {        \
                if (v == Py_None) return true; /* the preset null string */                        \
                if (PyUnicode_Check(v)) return argument::string_view(v, &s.string) == 1;           \
            }                                                                                      \
            return p.convert(v, &s) == 1;                                                          \
        }                                                                                          \
        template <typename Next, typename... N>                                                    \
        static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {                           \
            return Next::run(e, s + 1, r, n..., const_cast<const decltype(s->field)*>(&s->field)); \
        }                                                                                          \
    };
ZAVIZ_RECORD_TAG(Str, string, PyStringArg{-1, 0, nullptr})
ZAVIZ_RECORD_TAG(Var, variant, VariantArg{})
ZAVIZ_RECORD_TAG(Color, color, ShlColorObject{})
ZAVIZ_RECORD_TAG(Guid, guid, ClrGuid{})
#undef ZAVIZ_RECORD_TAG

struct Bytes {
    static constexpr bool kPreset = true, kRelease = true;
    static void preset(ArgSlot& s, const ParamInfo&) { new (&s.bytes) PyBytesArgBuilder(); }
    static bool convert(const ParamInfo& p, PyObject* v, ArgSlot& s) { return p.convert(v, &s) == 1; }
    static void release(ArgSlot& s) { s.bytes.~PyBytesArgBuilder(); }
    template <typename Next, typename... N>
    static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {
        return Next::run(e, s + 1, r, n..., const_cast<const PyBytesArg*>(s->bytes.get_info()));
    }
};

// By reference: the input value, then the address of the output.
template <typename T, T ArgScalar::*Field, PyObject* (*ToPython)(T)>
struct Ref {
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
        return Next::run(e, s + 1, r, n..., s->byref.in.*Field, &(s->byref.out.*Field));
    }
    static PyObject* output(ArgSlot& s) { return ToPython(s.byref.out.*Field); }
};
inline PyObject* int32_object(int32_t value) { return PyLong_FromLong(value); }
inline PyObject* bool_object(bool value) { return PyBool_FromLong(value); }
inline PyObject* double_object(double value) { return PyFloat_FromDouble(value); }
using RefI32 = Ref<int32_t, &ArgScalar::int32, int32_object>;
using RefU8 = Ref<bool, &ArgScalar::boolean, bool_object>;
using RefF64 = Ref<double, &ArgScalar::real, double_object>;

// A colour by reference: the address of the input record (all zero for an
// empty list or None), then the address of the record the entry point
// fills. The colour converter's success is any non-zero answer, as for a
// colour argument (fn_conv_py_color_to_clr_color answers 1 for those).
PyObject* color_object(const ShlColorObject& color);
struct RefColor {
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
        return Next::run(e, s + 1, r, n..., const_cast<const ShlColorObject*>(&s->byref.in.color),
                         &s->byref.out.color);
    }
    static PyObject* output(ArgSlot& s) { return color_object(s.byref.out.color); }
};

// An enumeration by reference: an Int32 holder whose input is a member
// (0 for an empty list or None) and whose output becomes a member through
// the enumeration's own converter.
struct RefEnum {
    static constexpr bool kPreset = true, kRelease = false;
    static void preset(ArgSlot& s, const ParamInfo& param) {
        RefI32::preset(s, param);
        s.byref.output = param.output;
    }
    static void release(ArgSlot&) {}
    static bool convert(const ParamInfo& p, PyObject* v, ArgSlot& s) { return p.convert(v, &s) == 1; }
    template <typename Next, typename... N>
    static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {
        return RefI32::push<Next>(e, s, r, n...);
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
// its out-parameter (NoOut: none); store keeps a returned value.
struct NoOut {
    template <typename Next, typename... N>
    static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {
        return Next::run(e, s, r, n...);
    }
};
#define ZAVIZ_OUT_TAG(Tag, field)                                            \
    struct Tag {                                                             \
        template <typename Next, typename... N>                              \
        static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {     \
            return Next::run(e, s, r, n..., &r.field);                       \
        }                                                                    \
    };
ZAVIZ_OUT_TAG(ColorOut, color)
ZAVIZ_OUT_TAG(GuidOut, guid)
ZAVIZ_OUT_TAG(SizeOut, size)
ZAVIZ_OUT_TAG(IfaceOut, iface)
ZAVIZ_OUT_TAG(CollOut, collection)
ZAVIZ_OUT_TAG(DateOut, datetime)
#undef ZAVIZ_OUT_TAG

#define ZAVIZ_RESULT_TAG(Tag, type, OutTag, field)                                          \
    struct Tag {                                                                            \
        using Return = type;                                                                \
        using Out = OutTag;                                                                 \
        template <typename V>                                                               \
        static void store(NativeResult& r, V value) { ZAVIZ_STORE_##field(r, value); }      \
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
ZAVIZ_RESULT_TAG(RVoid, void, NoOut, none)
ZAVIZ_RESULT_TAG(RU8, bool, NoOut, boolean)
ZAVIZ_RESULT_TAG(RI32, int32_t, NoOut, int32)
ZAVIZ_RESULT_TAG(RF64, double, NoOut, real)
ZAVIZ_RESULT_TAG(RU16, char16_t, NoOut, unit)
ZAVIZ_RESULT_TAG(RObj, PyObject*, NoOut, object)
ZAVIZ_RESULT_TAG(RPtr, ClrHandle, NoOut, handle)
ZAVIZ_RESULT_TAG(RColor, void, ColorOut, none)
ZAVIZ_RESULT_TAG(RGuid, void, GuidOut, none)
ZAVIZ_RESULT_TAG(RSize, void, SizeOut, none)
ZAVIZ_RESULT_TAG(RIface, void, IfaceOut, none)
ZAVIZ_RESULT_TAG(RColl, void, CollOut, none)
ZAVIZ_RESULT_TAG(RDate, void, DateOut, none)
ZAVIZ_RESULT_TAG(RI16, int16_t, NoOut, int16)
ZAVIZ_RESULT_TAG(RByte, uint8_t, NoOut, byte)
ZAVIZ_RESULT_TAG(RI64, int64_t, NoOut, int64)
ZAVIZ_RESULT_TAG(RF32, float, NoOut, single)
#undef ZAVIZ_RESULT_TAG

// Appends the natives of each tag in turn, then calls the entry point as
// Return(natives...).
template <typename Return, typename... Tags>
struct Invoke;
template <typename Return>
struct Invoke<Return> {
    template <typename... N>
    static Return run(void* entry, ArgSlot*, NativeResult&, N... n) {
        return reinterpret_cast<Return (*)(N...)>(entry)(n...);
    }
};
template <typename Return, typename T, typename... Rest>
struct Invoke<Return, T, Rest...> {
    template <typename... N>
    static Return run(void* entry, ArgSlot* s, NativeResult& r, N... n) {
        return T::template push<Invoke<Return, Rest...>>(entry, s, r, n...);
    }
};

template <bool Self, typename Result, typename... Args>
struct Shape {
    using Call = Invoke<typename Result::Return, Args..., typename Result::Out>;

    static void preset(ArgSlot* slots, const ParamInfo* params) {
        int32_t i = 0;
        (void)params;
        ((Args::preset(slots[i], params[i]), ++i), ...);
    }
    static void release(ArgSlot* slots) {
        int32_t i = 0;
        (void)slots;
        ((Args::release(slots[i]), ++i), ...);
    }
    static void call(void* entry, ClrHandle self, ArgSlot* slots, NativeResult* result) {
        if constexpr (std::is_void<typename Result::Return>::value) {
            if constexpr (Self)
                Call::run(entry, slots, *result, self);
            else
                Call::run(entry, slots, *result);
        } else {
            if constexpr (Self)
                Result::store(*result, Call::run(entry, slots, *result, self));
            else
                Result::store(*result, Call::run(entry, slots, *result));
        }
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
    static int32_t outputs(ArgSlot* slots, PyObject** values, PyObject** lists) {
        int32_t count = 0, i = 0;
        (void)slots;
        (void)values;
        (void)lists;
        const bool made = (output<Args>(slots[i++], values, lists, count) && ...);
        if (made) return count;
        for (int32_t k = 0; k < count; ++k) Py_DECREF(values[k]);
        return -1;
    }
    static PyObject* run(void* entry, ClrHandle self, ArgSlot* slots, const ResultInfo& info) {
        NativeResult result;
        // An out-parameter may be left unwritten by a call that fails.
        if constexpr (!std::is_same<typename Result::Out, NoOut>::value) std::memset(&result, 0, sizeof result);
        call(entry, self, slots, &result);
        // The plain results in place; the others, and every result of a
        // call that left an error, through class_result.
        if constexpr (std::is_same<Result, RObj>::value) {
            if (!PyErr_Occurred()) return result.object != nullptr ? result.object : Py_NewRef(Py_None);
        } else if constexpr (std::is_same<Result, RU8>::value) {
            if (!PyErr_Occurred()) return PyBool_FromLong(result.boolean);
        } else if constexpr (std::is_same<Result, RF64>::value) {
            if (!PyErr_Occurred()) return PyFloat_FromDouble(result.real);
        } else if constexpr (std::is_same<Result, RI32>::value) {
            if (info.kind == ResultKind::Int32 && !PyErr_Occurred()) return PyLong_FromLong(result.int32);
        } else if constexpr (std::is_same<Result, RPtr>::value) {
            if (info.wrap != nullptr && !PyErr_Occurred()) return info.wrap(result.handle);
        } else if constexpr (std::is_same<Result, RVoid>::value) {
            if (!PyErr_Occurred()) return Py_NewRef(Py_None);
        }
        return class_result(info, result);
    }
    static PyObject* apply(const ClassRuntime& cls, const Overload& o, PyObject* self, PyObject* const* argv,
                           bool* refused) {
        return convert_and_run<false>(cls, o, self, argv, refused);
    }
    static PyObject* make(const ClassRuntime& cls, const Overload& o, PyObject* self, PyObject* const* argv,
                          bool* refused) {
        return convert_and_run<true>(cls, o, self, argv, refused);
    }
    static PyObject* plain(const MemberInfo& m, PyObject* self, PyObject* const* argv, Py_ssize_t count,
                           PyObject* form, PyObject* kwargs) {
        bool refused = false;
        PyObject* result = convert_and_run<false>(*m.cls, *m.overloads, self, argv, &refused);
        if (!refused || PyErr_Occurred()) return result;
        return class_refused(m, self, argv, count, form, kwargs);
    }
    template <bool Make>
    __attribute__((always_inline)) static PyObject* convert_and_run(const ClassRuntime& cls, const Overload& o,
                                                                    PyObject* self, PyObject* const* argv,
                                                                    bool* refused) {
        ArgSlot slots[sizeof...(Args) > 0 ? sizeof...(Args) : 1];
        struct Held {
            ArgSlot* slots;
            ~Held() {
                if constexpr ((Args::kRelease || ...)) release(slots);
            }
        } held{slots};
        if constexpr ((Args::kPreset || ...)) preset(slots, o.params);
        int32_t i = 0;
        bool converted = true;
        (void)argv;
        ((converted = converted && Args::convert(o.params[i], argv[i], slots[i]), ++i), ...);
        if (!converted) {
            *refused = true;
            return nullptr;
        }
        void* entry = class_entry(cls, o);
        if (entry == nullptr) return nullptr;
        if constexpr (Make) {
            NativeResult result;
            call(entry, nullptr, slots, &result);
            if (PyErr_Occurred()) return class_result(o.result, result);  // the handle released
            return class_construct(self, result.handle);
        } else {
            return run(entry, self != nullptr ? clr_handle(self) : nullptr, slots, o.result);
        }
    }
    static constexpr ShapeOps ops = {(Args::kPreset || ...) ? preset : nullptr,
                                     (Args::kRelease || ...) ? release : nullptr, call,
                                     (IsRef<Args>::value || ...) ? outputs : nullptr,
                                     (IsRef<Args>::value || ...) ? nullptr : run,
                                     (IsRef<Args>::value || ...) ? nullptr : apply,
                                     (IsRef<Args>::value || ...) ? nullptr : plain,
                                     !Self && std::is_same<Result, RPtr>::value && !(IsRef<Args>::value || ...)
                                         ? make
                                         : nullptr};
};

}  // namespace shape

struct PropertyInfo {
    const ClassRuntime* cls;
    Overload get;
    Overload set;  // entry -1: read-only
};

// The calling form of the methods with parameters: the vector form where
// the interpreter has it (METH_FASTCALL with keywords, from 3.7), the
// argument tuple and keyword dict before. The generated functions are
// written once for both:
//   PyObject* f(PyObject* s, ZAVIZ_CALL_PARAMS) { return class_call(s, ZAVIZ_CALL_ARGS, m); }
#if PY_VERSION_HEX >= 0x03070000
#define ZAVIZ_VECTOR_CALLS 1
#define ZAVIZ_CALL_FLAGS (METH_FASTCALL | METH_KEYWORDS)
#define ZAVIZ_CALL_PARAMS PyObject* const* a, Py_ssize_t n, PyObject* k
#define ZAVIZ_CALL_ARGS a, n, k
#else
#define ZAVIZ_VECTOR_CALLS 0
#define ZAVIZ_CALL_FLAGS (METH_VARARGS | METH_KEYWORDS)
#define ZAVIZ_CALL_PARAMS PyObject* a, PyObject* k
#define ZAVIZ_CALL_ARGS a, k
#endif

// The initialiser of a type with constructors: 0, or -1 with the error
// pending. A constructor that fails leaves the object's handle as it was.
int class_init(PyObject* self, PyObject* args, PyObject* kwargs, const MemberInfo& member);
// A method with parameters (positional and keyword arguments).
#if ZAVIZ_VECTOR_CALLS
PyObject* class_call(PyObject* self, PyObject* const* args, Py_ssize_t count, PyObject* names,
                     const MemberInfo& member);
#else
PyObject* class_call(PyObject* self, PyObject* args, PyObject* kwargs, const MemberInfo& member);
#endif
// A method without parameters (the no-arguments calling form).
PyObject* class_call_noargs(PyObject* self, const MemberInfo& member);
PyObject* class_get(PyObject* self, const PropertyInfo& property);
// Deleting raises AttributeError "can't delete attribute" without a call.
int class_set(PyObject* self, PyObject* value, const PropertyInfo& property);

// Static properties: the getter of a static-field record (its object and
// closure are ignored) and the static setter method `set_<name>` (one
// positional argument). Both run the host-state check first and call the
// entry point without an object handle.
PyObject* class_static_get(const PropertyInfo& property);
PyObject* class_static_set(PyObject* value, const PropertyInfo& property);

// A type's own integer indexer (sq_item), bound as "btp_SqGetItem"
// (handle, int32 index, element out) -> int32 status: 0 the element (a
// handle wrapped in `result.type`, or for ResultKind::Object the Python
// object the managed side built), 2 out of range (IndexError), any other
// value the pending error. An index outside Int32 is out of range without
// a call; the host state is not consulted.
struct IndexerInfo {
    const ClassRuntime* cls;
    int32_t entry;
    ResultInfo result;
    // A base class whose entry point this overload calls, through that
    // class's own proxy (null: the member's own class).
    const ClassRuntime* owner = nullptr;
    mutable void* bound = nullptr;  // the entry point, once the proxy gave it
};
PyObject* class_sq_item(PyObject* self, Py_ssize_t index, const IndexerInfo& indexer);

// The type and cast built-ins (the class methods receive the class and
// ignore it).
PyObject* class_type_of(const ClassRuntime& cls);
PyObject* class_cast_to(const ClassRuntime& cls, PyObject* value);
PyObject* class_cast_as(const ClassRuntime& cls, PyObject* value);
PyObject* class_cast_from();
PyObject* class_reinterpret_obj(const ClassRuntime& cls, PyObject* value);
PyObject* class_is_assignable(const ClassRuntime& cls, PyObject* value);

// The type object of a generated class-like type: the shell's identity and
// base slots, with its creation and initialisation slots, the managed repr
// (also str), its tables and, for collection classes, the list slots.
constexpr PyTypeObject class_type(const char* tp_name, PyTypeObject* base, bool value_type, newfunc creation,
                                  initproc init, PyMethodDef* methods, PyGetSetDef* properties,
                                  PySequenceMethods* sequence = nullptr, PyMappingMethods* mapping = nullptr,
                                  getiterfunc iter = nullptr) {
    PyTypeObject type = shell_type(tp_name, base, value_type, creation);
    type.tp_repr = value_type ? wrapClrStruct_str : wrapClrObject_str;
    if (init != nullptr) type.tp_init = init;
    type.tp_methods = methods;
    type.tp_getset = properties;
    type.tp_as_sequence = sequence;
    type.tp_as_mapping = mapping;
    type.tp_iter = iter;
    return type;
}

// Method-table rows.
template <typename F>
constexpr PyCFunction as_method(F function) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}
#define ZAVIZ_DISPOSABLE_ROWS                                                      \
    {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},            \
    {"__exit__", wrpPye_bltp_idisposable_exit, METH_VARARGS, nullptr}
