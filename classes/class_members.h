// The members of every generated class-like type: constructors, methods
// and method groups, property accessors and the type and cast built-ins,
// over the frame of classes/class_convert.h (host proxy, host state,
// creation slot, converters).
//
// What differs per member is data: an Overload names its entry point (its
// index in the proxy's member list), its keyword list and argument format,
// the "O&" converter of each parameter, its native shape and its result
// kind. A shape (ShapeOps) is the native signature of an entry point: how
// each argument slot is preset, what the entry point receives for it and
// what it returns. Shapes are templates over small tags, instantiated once
// per distinct signature in one generated source; everything else is the
// shared code of classes/class_members.cpp, reached from one short named
// function per member.
//
// Calls follow one road: parse all positional and keyword arguments of an
// overload at once with its converters (a method group tries its overloads
// in order and keeps the raw error of each failed parse), call the entry
// point through the proxy with the object's handle first, check for a
// pending Python error, convert the result and write by-reference outputs
// back into their lists. The interpreter lock is held throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "classes/class_convert.h"
#include "classes/shell.h"
#include "runtime/convert.h"
#include "runtime/holders.h"

constexpr int32_t kMaxParameters = 16;
constexpr int32_t kMaxOverloads = 32;

// The "O&" converter of one parameter; a by-reference parameter also names
// the converter of its value, and an enumeration's holder the converter
// that makes its output a member.
struct ParamInfo {
    PyArgConverter convert;
    PyArgConverter element;
    PyObject* (*output)(int32_t) = nullptr;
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

// The native signature of an entry point.
struct ShapeOps {
    // Presets the slots of an overload's parameters and names the targets
    // of their converters.
    void (*preset)(ArgSlot* slots, const ParamInfo* params, void** targets);
    // Ends what preset began (held buffers), after a failed parse too.
    void (*release)(ArgSlot* slots);
    // Calls the entry point: the object's handle first (instance members),
    // then each slot, then the out-parameter of the result.
    void (*call)(void* entry, ClrHandle self, ArgSlot* slots, NativeResult* result);
    // The by-reference outputs as new Python objects, with their lists, in
    // parameter order: their count, or -1 with the error pending (nothing
    // made is kept).
    int32_t (*outputs)(ArgSlot* slots, PyObject** values, PyObject** lists);
};

namespace shape {

// Argument tags: Native is what the entry point receives; push appends it
// (two values for a by-reference slot) and goes on with the next tag.
#define ZAVIZ_SCALAR_TAG(Tag, field, initial)                                                      \
    struct Tag {                                                                                   \
        static void preset(ArgSlot& s, const ParamInfo&, void** target) {                          \
            s.field = initial;                                                                     \
            *target = &s.field;                                                                    \
        }                                                                                          \
        static void release(ArgSlot&) {}                                                           \
        template <typename Next, typename... N>                                                    \
        static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {                           \
            return Next::run(e, s + 1, r, n..., s->field);                                         \
        }                                                                                          \
    };
ZAVIZ_SCALAR_TAG(I32, int32, 0)
ZAVIZ_SCALAR_TAG(U8, boolean, false)
ZAVIZ_SCALAR_TAG(F64, real, 0.0)
ZAVIZ_SCALAR_TAG(U16, unit, 0)
ZAVIZ_SCALAR_TAG(U64, datetime, 0)
ZAVIZ_SCALAR_TAG(Ptr, handle, nullptr)
ZAVIZ_SCALAR_TAG(I16, int16, 0)
ZAVIZ_SCALAR_TAG(Byte, byte, 0)
ZAVIZ_SCALAR_TAG(F32, single, 0.0f)
ZAVIZ_SCALAR_TAG(I64, int64, 0)
#undef ZAVIZ_SCALAR_TAG

// Records passed by address.
#define ZAVIZ_RECORD_TAG(Tag, field, ...)                                                          \
    struct Tag {                                                                                   \
        static void preset(ArgSlot& s, const ParamInfo&, void** target) {                          \
            s.field = __VA_ARGS__;                                                                 \
            *target = &s.field;                                                                    \
        }                                                                                          \
        static void release(ArgSlot&) {}                                                           \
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
    static void preset(ArgSlot& s, const ParamInfo&, void** target) {
        new (&s.bytes) PyBytesArgBuilder();
        *target = &s.bytes;
    }
    static void release(ArgSlot& s) { s.bytes.~PyBytesArgBuilder(); }
    template <typename Next, typename... N>
    static auto push(void* e, ArgSlot* s, NativeResult& r, N... n) {
        return Next::run(e, s + 1, r, n..., const_cast<const PyBytesArg*>(s->bytes.get_info()));
    }
};

// By reference: the input value, then the address of the output.
template <typename T, T ArgScalar::*Field, PyObject* (*ToPython)(T)>
struct Ref {
    static void preset(ArgSlot& s, const ParamInfo& param, void** target) {
        s.byref.in.*Field = T();
        s.byref.out.*Field = T();
        s.byref.record = PyParamByRef{nullptr, param.element, &(s.byref.in.*Field)};
        *target = &s.byref.record;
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
    static void preset(ArgSlot& s, const ParamInfo& param, void** target) {
        s.byref.in.color = ShlColorObject{};
        s.byref.out.color = ShlColorObject{};
        s.byref.record = PyParamByRef{nullptr, param.element, &s.byref.in.color};
        *target = &s.byref.record;
    }
    static void release(ArgSlot&) {}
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
    static void preset(ArgSlot& s, const ParamInfo& param, void** target) {
        RefI32::preset(s, param, target);
        s.byref.output = param.output;
    }
    static void release(ArgSlot&) {}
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

    static void preset(ArgSlot* slots, const ParamInfo* params, void** targets) {
        int32_t i = 0;
        (void)params;
        (void)targets;
        ((Args::preset(slots[i], params[i], &targets[i]), ++i), ...);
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
    static constexpr ShapeOps ops = {preset, release, call,
                                     (IsRef<Args>::value || ...) ? outputs : nullptr};
};

}  // namespace shape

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
};

// A constructor set, method or method group: its overloads in try order.
struct MemberInfo {
    const ClassRuntime* cls;
    const Overload* overloads;
    int32_t count;
    bool is_static;  // runs the host-state check first; no object handle
};

struct PropertyInfo {
    const ClassRuntime* cls;
    Overload get;
    Overload set;  // entry -1: read-only
};

// The initialiser of a type with constructors: 0, or -1 with the error
// pending. A constructor that fails leaves the object's handle as it was.
int class_init(PyObject* self, PyObject* args, PyObject* kwargs, const MemberInfo& member);
// A method with parameters (positional and keyword arguments).
PyObject* class_call(PyObject* self, PyObject* args, PyObject* kwargs, const MemberInfo& member);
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
