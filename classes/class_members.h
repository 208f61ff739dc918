// What the generated member tables of the class-like types are made of:
// the rows that describe each constructor, method, method group, property
// and indexer (ParamInfo, ResultInfo, Overload, MemberInfo, PropertyInfo,
// IndexerInfo), the calling form of the generated functions, and the
// shared bodies those functions call (class_init, class_call, class_get,
// ..., classes/class_members.cpp), over the frame of
// classes/class_convert.h (host proxy, host state, creation slot,
// converters).
//
// What differs per member is data: an Overload names its entry point (its
// index in the proxy's member list), its keyword list and argument format,
// the "O&" converter and the fit test of each parameter, its native shape
// and its result kind; the type object is class_type (classes/class_type.h).
// The tables only point at the shapes (ShapeOps, classes/class_shapes.h,
// instantiated in a few generated sources), so that the tables of hundreds
// of types compile as data.
#pragma once

#include <cstdint>

#include "classes/class_convert.h"
#include "classes/class_type.h"
#include "interop/interop.h"
#include "runtime/convert.h"

constexpr int32_t kMaxParameters = 16;
constexpr int32_t kMaxOverloads = 32;

// The fit tests of the parameter kinds: what an argument must be for the
// parameter's converter to take it, told without raising, so that an
// overload that does not fit costs a few comparisons. A test only tells:
// it leaves to the converter what the converter must decide (a value out of
// range, another class's wrapper that the managed side is asked about), and
// refuses an argument only where the converter would refuse it at once and
// do nothing else, so that the converter makes the same message later when
// it is needed. classes/class_members.cpp states each kind's test once
// (fit_test()): the whole test (may_fit()) and what the value's type alone
// answers of it, which the kept choice reads (by_type()), are two readings
// of it.
enum class Fit : uint8_t {
    Any,     // no test: the converter decides
    Str,     // None or a str
    Bool,    // True or False
    Int32,   // an exact int, read within the width's range (Int16, UInt8
    Int16,   // and Int64 alike; another width adds its kind here, its
    UInt8,   // reading in argument::integer and its tag's quick reading
    Int64,   // in classes/class_shapes.h)
    Float32,  // a float (rounded by the converter)
    Double,  // a float
    Char,    // a str
    DateTime,  // a datetime, date or time, once the datetime API is imported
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
    UInt8,       // unsigned 8-bit
    Int64,
    Float32,     // widened to a Python float
    Size,        // the vornal.skevane Size record, filled through an out-parameter
};

struct ResultInfo {
    ResultKind kind;
    PyTypeObject* type;
    EnumMemberIndex* members;      // Enum: the index of the enumeration's members by value
    PyObject* (*wrap)(ClrHandle);  // Class: the class's own result converter, or null (array types)
};

// The native signature of an entry point and its whole call
// (classes/class_shapes.h); the tables only name them.
struct ShapeOps;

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
    // Its keywords as interned str, one per parameter, made on the first
    // call that binds keywords to it (classes/class_members.cpp, bind()):
    // a call's names, which the interpreter interns, are found by identity
    // first, then by text.
    mutable PyObject** names = nullptr;
};

// A group's choice for a call of `count` positional arguments (2 to
// kKeptArguments) of exactly the types `types`, kept from the last such
// call whose choice those types alone made: the overload the fit tests
// picked. Only types that live as long as the process and never change (no
// heap type) are kept (classes/class_members.cpp, keep_choice()).
constexpr int32_t kKeptArguments = 3;
struct KeptChoice {
    int32_t count = -1;  // -1: none kept
    PyTypeObject* types[kKeptArguments] = {};
    const Overload* chosen = nullptr;
};

// A group's choice for a call with keywords: `positional` positional
// arguments, then the keywords `names` (the call's own tuple of names, held:
// the next call's tuple is that one or holds the same str objects), all
// `count` of them (1 to kKeptArguments) of exactly the types `types` in the
// call's order, kept from a call whose choice the names and those types
// alone made. `from[i]` is the place in the call's arguments
// of the chosen overload's parameter i; `index` is the overload's place in
// the group (classes/class_members.cpp, keep_keyword_choice()).
struct KeptKeywords {
    PyObject* names = nullptr;  // owned tuple of exact str; null: none kept
    int32_t positional = 0;
    int32_t count = 0;
    PyTypeObject* types[kKeptArguments] = {};
    int8_t from[kKeptArguments] = {};
    int32_t index = 0;
};

// A constructor set, method or method group: its overloads in try order.
struct MemberInfo {
    const ClassRuntime* cls;
    const Overload* overloads;
    int32_t count;
    bool is_static;  // runs the host-state check first; no object handle
    // An instance group's choices kept: for one positional argument, the
    // overload `chosen` for arguments of the type `chose_for` (two fields of
    // their own, so that the commonest road makes one comparison); for two
    // to kKeptArguments, `kept`.
    mutable PyTypeObject* chose_for = nullptr;
    mutable const Overload* chosen = nullptr;
    mutable KeptChoice kept;
    // An instance group's choices kept for calls with keywords: the last
    // two kept, the newer first, so that calls alternating between two
    // forms each find theirs.
    static constexpr int32_t kKeptForms = 2;
    mutable KeptKeywords keyworded[kKeptForms];
};

struct PropertyInfo {
    const ClassRuntime* cls;
    Overload get;
    Overload set;  // entry -1: read-only
};

// The calling form of the methods with parameters: the vector form, the
// positional arguments followed by the keywords' values, with a tuple of
// the keywords' names (METH_FASTCALL with keywords from 3.7; on 3.6
// METH_FASTCALL alone, whose functions take the same names). The generated
// functions are written as
//   PyObject* f(PyObject* s, ZAVIZ_CALL_PARAMS) { return class_call(s, ZAVIZ_CALL_ARGS, m); }
#if PY_VERSION_HEX >= 0x03070000
#define ZAVIZ_CALL_FLAGS (METH_FASTCALL | METH_KEYWORDS)
#else
#define ZAVIZ_CALL_FLAGS METH_FASTCALL
#endif
#define ZAVIZ_CALL_PARAMS PyObject* const* a, Py_ssize_t n, PyObject* k
#define ZAVIZ_CALL_ARGS a, n, k

// The initialiser of a type with constructors: 0, or -1 with the error
// pending. A constructor that fails leaves the object's handle as it was;
// an object of another type than the initialiser's own (a derived type's,
// given to a base type's __init__) is refused with the interpreter's
// TypeError for a descriptor given an object it does not serve.
int class_init(PyObject* self, PyObject* args, PyObject* kwargs, const MemberInfo& member);
// The call of a type with constructors (its own call, TypeCall, which the
// interpreter makes from 3.9 in place of its type call): the type call's
// steps, with the same outcomes, the arguments read in the vector form: a
// new object as the type's creation slot makes one, then class_init's
// choice on it (for no arguments and a first constructor without
// parameters that one, else the resolution), the object dropped when that
// fails; the new object, or null with the error pending. Like the type
// call, each runs inside the interpreter's recursion check (RecursionError
// "maximum recursion depth exceeded while calling a Python object"), which
// the interpreter makes around a type call and not around a type's own: a
// constructor that recurses (through a stream callback that constructs
// again) ends in that error, not in a stack overflow. The plainest call
// goes on in class_new_plainest, which makes the object in place
// (`created`: Frame::created, the type's ClassFrame), any other in
// class_new. The generated functions are written as
//   PyObject* f(PyObject*, ZAVIZ_TYPE_CALL_PARAMS) { return class_type_call<Frame>(ZAVIZ_TYPE_CALL_ARGS, m); }
PyObject* class_new(PyObject* const* args, Py_ssize_t count, PyObject* names, const MemberInfo& member);
PyObject* class_new_plainest(PyObject* (*created)(), const MemberInfo& member);
template <typename Frame>
PyObject* class_type_call(PyObject* const* args, size_t flags, PyObject* names, const MemberInfo& member) {
    // The count without the interpreter's offset flag (PyVectorcall_NARGS).
    const Py_ssize_t count = static_cast<Py_ssize_t>(flags & ~(size_t{1} << (8 * sizeof(size_t) - 1)));
    if (count != 0 || names != nullptr || member.overloads->count != 0) return class_new(args, count, names, member);
    return class_new_plainest(&Frame::created, member);
}
#define ZAVIZ_TYPE_CALL_PARAMS PyObject* const* a, size_t n, PyObject* k
#define ZAVIZ_TYPE_CALL_ARGS a, n, k
// A method with parameters (positional and keyword arguments).
PyObject* class_call(PyObject* self, PyObject* const* args, Py_ssize_t count, PyObject* names,
                     const MemberInfo& member);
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

// Method-table rows.
template <typename F>
constexpr PyCFunction as_method(F function) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}
#define ZAVIZ_DISPOSABLE_ROWS                                                      \
    {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},            \
    {"__exit__", wrpPye_bltp_idisposable_exit, METH_VARARGS, nullptr}

