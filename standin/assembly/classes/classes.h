// The entry points of the generated class-like types on the managed side.
// Which entry points exist, with which native shape, declared result and
// parameters with items, is generated from the description
// (standin_classes_*.cpp); what they do is written here once: every call is
// logged with its decoded arguments ("Workbook.call_001_Save('book.txt')"), an
// exception injected for the member is raised first, the items of its array,
// array-list, collection and enumerator arguments given as Python objects are
// read once, through the module's callbacks with the element kind of the
// parameter, into the managed array or array list the member then uses (an
// item the element kind refuses, or a failing length, item or next, fails the
// call with its Python error before anything happens), and then either a real
// behaviour of the few the demo and the tests need runs
// (behaviours/workbook.cpp), or the member answers in kind, as a managed
// library would: a constructor gives a new object; a setter stores its value
// (a struct's copy); a getter gives what was stored (a struct's copy), else
// its result in kind, kept for the next read; a method gives a new result in
// kind on every call, and a list collection's `Add` (and each of its factories
// named Add...) appends a new element and gives its index (or the element).
//
// An entry point is one trampoline per member over one template per native
// shape: the tags below decode each native argument into an Arg and give
// the result back in the shape's form.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assembly/core/core.h"
#include "assembly/interop/objects.h"

namespace standin {

struct ClassInfo {
    const char* binding;  // the binding type
    const char* name;     // the Python name, in the logs
    const char* managed;  // the managed full name of its objects
    // The managed type of that name, looked up on its members' first call
    // that takes an object.
    mutable std::atomic<const ManagedType*> type{nullptr};
};

enum class Role : uint8_t { Constructor, Method, Getter, Setter };

// What a member's declared result is, where the stand-in answers it in kind
// (a Plain result is the kind's default).
enum class Result : uint8_t {
    Plain,
    Object,      // a class or struct: a live object of the managed type
    Interface,   // a live object of the stand-in's implementation of the managed interface
    Array,       // an array of the instantiation: two elements of its element kind
    Enumerator,  // yields two
    ArrayList,   // holds two
    Stream,      // an empty managed stream
    DateTime,    // the filled records
    Guid,
    Color,
    Size,
};

// How the items of an argument are read before the member runs, so that
// what it stores or uses is what was read (and an item that cannot be read
// fails the call before anything happens).
enum class Items : uint8_t {
    None,
    Array,       // an array: through the readers of its instantiation
    ArrayList,   // a list or a sequence: through the readers of the Object instantiation
    Collection,  // an object with a length: its length, then its items through its iterator
    Enumerator,  // an iterator: its items to its end
};
struct ItemParam {
    Items kind;
    const char* array;  // Array: the instantiation id
};

struct MemberInfo {
    const ClassInfo* cls;
    const char* member;
    Role role;
    const char* property;                 // the managed property name of an accessor
    Result result = Result::Plain;
    const char* type = nullptr;           // Object, Interface: the managed type; Array: the instantiation id
    // It takes a secret (bindings/: `secret`): the call log shows each
    // argument as <hidden>, None as None, so that no such value is written
    // down.
    bool secret = false;
    const ItemParam* items = nullptr;     // per argument, how its items are read (null: no argument has items)
};

// A decoded argument, and what a property holds.
struct Arg {
    enum Kind { Null, Bool, Int, Float, Str, Char, DateTime, Color, Guid, Bytes, Object, Python, Variant };
    Kind kind = Null;
    int64_t integer = 0;  // Bool, Int, Char, DateTime, Color (argb), the record kind of Python, Variant and a struct
    double real = 0;
    std::u16string text;
    std::vector<uint8_t> bytes;  // Bytes; the 8 bytes of a Color; the 16 bytes of a Guid
    std::shared_ptr<standin::Object> object;
    std::shared_ptr<PythonReference> python;  // Python, Variant: the borrowed object, held when stored
    // Python for a parameter with items: the managed array (an array
    // parameter) or array list (the others) its items were read into.
    std::shared_ptr<standin::Object> array;
    int64_t offset = 0;                       // DateTime: the offset ticks a result record carries

    static Arg of_int(int64_t value);
    static Arg of_bool(bool value);
    static Arg of_str(const std::u16string& value);
    static Arg of_object(std::shared_ptr<standin::Object> value);
    // A managed value as an argument (a value kept as a Python object as
    // the any-value argument it came as).
    static Arg of_value(const Value& value);
    // Python-literal-like text for the logs: None, True, 5, 1.5, 'text',
    // u+002C, DateTime(<value>), Color(0xff00ff00), Guid(<32 hex digits,
    // the bytes in their order>), bytes(<length>),
    // <Vornal.Daror.Workbook>, a struct by its record kind
    // <Vornal.Daror.CellArea kind 1>, a Python object of a record kind
    // <py 2>, of an any-value kind <variant 15>.
    std::string describe() const;
};

// One call in progress.
struct Call {
    explicit Call(const MemberInfo& info) : member(info) {}
    const MemberInfo& member;
    bool has_self = false;
    std::shared_ptr<Object> self;
    std::vector<Arg> args;
    std::vector<void*> outputs;  // by-reference outputs, in parameter order
    Arg result;
    std::vector<Arg> results;    // by-reference results, in parameter order
    size_t delivered = 0;        // the by-reference outputs written so far
    int32_t status = 0;          // what an indexer answers: 0 the result is the element, 2 out of range
    bool failed = false;         // a managed exception is pending: nothing is delivered
};

// What a member does when it is not a property-bag member.
using Behaviour = std::function<void(Call&)>;
// Registers the behaviour of "<Python class name>.<member>".
void add_behaviour(const std::string& key, Behaviour behaviour);
// Runs a call: the log, an injected exception, the behaviour.
void run(Call& call);

// Stream and file arguments of the real behaviours. A stream is read whole
// (or written) during the call and nothing of it is kept; a null stream or
// file name raises ArgumentNullException, a file name holding a null
// character ArgumentException (the file system would read the name only up
// to it: another file). False after raising.
bool read_stream(const Arg& stream, std::string& data);
bool write_stream(const Arg& stream, const std::string& data);
bool file_path(const Arg& file_name, std::string& path);
bool refuse_null_character(const std::u16string& path);

// The property bag of any managed object.
Arg* bag_find(const std::shared_ptr<Object>& object, const std::string& property);
void bag_store(const std::shared_ptr<Object>& object, const std::string& property, Arg value);
// A copy of what the bag holds, by property name.
std::vector<std::pair<std::string, Arg>> bag_items(const std::shared_ptr<Object>& object);
// Registers the properties of a managed type whose getters answer a child
// object (an object, interface, array, list or stream of its own, which the
// bag holds once it was asked for), as the class table lists them.
struct ChildProperties {
    ChildProperties(const char* managed, std::initializer_list<const char*> properties);
};
// Whether the property names a child object of the object's own type.
bool names_child(const std::shared_ptr<Object>& object, const std::string& property);
// A new object of a managed type (a generic list for a collection class,
// what the type's maker makes where one is registered).
std::shared_ptr<Object> new_instance(const std::string& managed);
// Registers how new_instance makes the objects of a managed type that are
// more than a property bag (a list the interop enumerable service enumerates).
void add_instance_maker(const std::string& managed, std::function<std::shared_ptr<Object>()> maker);
const ManagedType* managed_type(const std::string& name);

// Results in their native forms.
PyObject* arg_to_python(const Arg& arg);
ClrHandle arg_to_handle(const Arg& arg);

namespace shape {

// Argument tags.
struct Self {
    using Native = ClrHandle;
    static void decode(Call& call, ClrHandle handle);
    static void deliver(Call&, ClrHandle) {}
};
#define ZAVIZ_STANDIN_ARG(Tag, type)                \
    struct Tag {                                    \
        using Native = type;                        \
        static void decode(Call& call, type value); \
        static void deliver(Call&, type) {}         \
    };
ZAVIZ_STANDIN_ARG(Int32, int32_t)
ZAVIZ_STANDIN_ARG(Bool, bool)
ZAVIZ_STANDIN_ARG(Double, double)
ZAVIZ_STANDIN_ARG(Char, char16_t)
ZAVIZ_STANDIN_ARG(DateTime, uint64_t)
ZAVIZ_STANDIN_ARG(Class, ClrHandle)
ZAVIZ_STANDIN_ARG(Int16, int16_t)
ZAVIZ_STANDIN_ARG(UInt8, uint8_t)
ZAVIZ_STANDIN_ARG(Float32, float)  // a Single, logged as the double it widens to
ZAVIZ_STANDIN_ARG(Int64, int64_t)
ZAVIZ_STANDIN_ARG(Str, const PyStringArg*)
ZAVIZ_STANDIN_ARG(Var, const VariantArg*)  // any value
ZAVIZ_STANDIN_ARG(Rec, const VariantArg*)  // a handle record: stream, array, struct, interface
ZAVIZ_STANDIN_ARG(Color, const ShlColorObject*)
ZAVIZ_STANDIN_ARG(Guid, const ClrGuid*)
ZAVIZ_STANDIN_ARG(Bytes, const PyBytesArg*)
ZAVIZ_STANDIN_ARG(RefInInt32, int32_t)
ZAVIZ_STANDIN_ARG(RefInBool, bool)
ZAVIZ_STANDIN_ARG(RefInDouble, double)
ZAVIZ_STANDIN_ARG(RefInColor, const ShlColorObject*)
#undef ZAVIZ_STANDIN_ARG

// By-reference outputs and result out-parameters.
template <typename T>
struct RefOut {
    using Native = T*;
    static void decode(Call& call, T* out) { call.outputs.push_back(out); }
    static void deliver(Call& call, T* out);
};
using RefOutInt32 = RefOut<int32_t>;
using RefOutBool = RefOut<bool>;
using RefOutDouble = RefOut<double>;
using RefOutColor = RefOut<ShlColorObject>;
#define ZAVIZ_STANDIN_OUT(Tag, type)               \
    struct Tag {                                   \
        using Native = type*;                      \
        static void decode(Call&, type*) {}        \
        static void deliver(Call& call, type* out); \
    };
ZAVIZ_STANDIN_OUT(ColorOut, ShlColorObject)
ZAVIZ_STANDIN_OUT(GuidOut, ClrGuid)
ZAVIZ_STANDIN_OUT(SizeOut, ShlSizeObject)  // from a result of the record's 8 bytes
ZAVIZ_STANDIN_OUT(IfaceOut, PyObjectOutArg)
ZAVIZ_STANDIN_OUT(CollOut, PyCollectionArg)
ZAVIZ_STANDIN_OUT(DateOut, ClrDateTimeResult)
ZAVIZ_STANDIN_OUT(ItemOut, ClrHandle)   // an indexer's element, when its status is 0
ZAVIZ_STANDIN_OUT(ObjectOut, PyObject*)
#undef ZAVIZ_STANDIN_OUT

// Result tags: the native return and how the call's result gives it.
struct RVoid {
    using Return = void;
    static void give(Call&) {}
};
#define ZAVIZ_STANDIN_RESULT(Tag, type) \
    struct Tag {                        \
        using Return = type;            \
        static type give(Call& call);   \
    };
ZAVIZ_STANDIN_RESULT(RBool, bool)
ZAVIZ_STANDIN_RESULT(RInt32, int32_t)
ZAVIZ_STANDIN_RESULT(RDouble, double)
ZAVIZ_STANDIN_RESULT(RChar, char16_t)
ZAVIZ_STANDIN_RESULT(RObj, PyObject*)
ZAVIZ_STANDIN_RESULT(RClass, ClrHandle)
ZAVIZ_STANDIN_RESULT(RInt16, int16_t)
ZAVIZ_STANDIN_RESULT(RUInt8, uint8_t)
ZAVIZ_STANDIN_RESULT(RInt64, int64_t)
ZAVIZ_STANDIN_RESULT(RFloat32, float)
ZAVIZ_STANDIN_RESULT(RStatus, int32_t)  // an indexer's status; -1 after a managed exception
#undef ZAVIZ_STANDIN_RESULT
using RColor = RVoid;
using RGuid = RVoid;
using RSize = RVoid;
using RIface = RVoid;
using RColl = RVoid;
using RDate = RVoid;

}  // namespace shape

// One native shape: decode, run, deliver the outputs, give the result. No
// C++ exception leaves it (one becomes a managed exception).
template <typename R, typename... T>
struct Shape {
    static typename R::Return call(const MemberInfo& member, typename T::Native... natives) {
        Call call(member);
        try {
            (T::decode(call, natives), ...);
            run(call);
            if (!call.failed) (T::deliver(call, natives), ...);
        } catch (const std::exception& error) {
            raise_native_error(error);
            call.failed = true;
        }
        if (call.failed) call.result = Arg();
        return R::give(call);
    }
};

// The entry point of one member: its shape, told which member it serves.
template <const MemberInfo& M, typename R, typename... T>
typename R::Return trampoline(typename T::Native... natives) {
    return Shape<R, T...>::call(M, natives...);
}

template <const MemberInfo& M, typename R, typename... T>
std::pair<const char*, void*> entry() {
    return {M.member, reinterpret_cast<void*>(&trampoline<M, R, T...>)};
}

}  // namespace standin
