// The shared bodies behind the members of the generated class-like types
// (classes/class_members.h): how a call finds its overload and goes
// through that overload's shape (classes/class_shapes.h), the property
// accessors, the indexer and the type and cast built-ins.
//
// A method call meets, in order: class_call (the plainest call, one
// overload called with its positional arguments, and a group's call of
// the types, or of the keywords and types, its kept choice was made for,
// straight to the shape), route_call (a group called with positional
// arguments alone to group_positional, an instance group called with
// keywords to resolve_group, which may keep its choice, any other call to
// resolve), then resolve_single or resolve_group, each ending in the
// overload's ShapeOps::apply; the
// interpreter's parse (ShapeOps::parse) only makes the messages of what no
// overload takes.
#include "abi/interop_adapters.h"
#include "classes/class_shapes.h"
#include "frame/builtins.h"

#include "runtime/capsules.h"
#include "runtime/registry.h"
#include "runtime/wrapper.h"

ZAVIZ_EXTERN_C int fn_conv_py_color_to_clr_color(PyObject* object, ShlColorObject* target) {
    *target = ShlColorObject{};
    return wrpPyl_convcaps_py_to_clr_52DA2AC5_Color(object, target) != 0 ? 1 : 0;
}

PyObject* shape::color_object(const ShlColorObject& color) { return wrpPyl_convcaps_clr_to_py_52DA2AC5_Color(&color); }

namespace {

// ------------------------------------------------------------- arguments
// The arguments of one call in either calling form: the positional ones in
// order, then the keywords (in the vector form a tuple of names whose
// values follow the positional ones; in the tuple form a dict).
struct Args {
    PyObject* const* items = nullptr;
    Py_ssize_t positional = 0;
    Py_ssize_t keywords = 0;
    PyObject* names = nullptr;   // vector form
    PyObject* tuple = nullptr;   // tuple form
    PyObject* kwargs = nullptr;  // tuple form

    static Args of_tuple(PyObject* tuple, PyObject* kwargs) {
        Args a;
        a.items = reinterpret_cast<PyTupleObject*>(tuple)->ob_item;
        a.positional = PyTuple_GET_SIZE(tuple);
        a.keywords = kwargs != nullptr ? PyDict_Size(kwargs) : 0;
        a.tuple = tuple;
        a.kwargs = kwargs;
        return a;
    }
    static Args of_vector(PyObject* const* items, Py_ssize_t count, PyObject* names) {
        Args a;
        a.items = items;
        a.positional = count;
        a.keywords = names != nullptr ? PyTuple_GET_SIZE(names) : 0;
        a.names = names;
        return a;
    }
};

// The overload's keywords as interned str (Overload::names), made on first
// need; null when they cannot be made (nothing raised: the names are then
// compared by text alone).
PyObject* const* interned_keywords(const Overload& o) {
    if (o.names != nullptr || o.count == 0) return o.names;
    auto** names = static_cast<PyObject**>(PyMem_Calloc(size_t(o.count), sizeof(PyObject*)));
    if (names == nullptr) return nullptr;
    for (int32_t i = 0; i < o.count; ++i)
        if ((names[i] = PyUnicode_InternFromString(o.keywords[i])) == nullptr) {
            PyErr_Clear();  // only the interning's MemoryError
            for (int32_t k = 0; k < i; ++k) Py_DECREF(names[k]);
            PyMem_Free(names);
            return nullptr;
        }
    o.names = names;  // kept for the process, as the tables are
    return names;
}

// The parameter from `first` on, free by `is_free(i)`, that keyword `name`
// (a str) names, or -1: the interned names compared by identity first, then
// each by text.
template <typename Free>
__attribute__((always_inline)) inline int32_t keyword_parameter(const Overload& o, PyObject* name, int32_t first,
                                                                Free is_free) {
    if (PyObject* const* names = interned_keywords(o))
        for (int32_t i = first; i < o.count; ++i)
            if (names[i] == name && is_free(i)) return i;
    for (int32_t i = first; i < o.count; ++i)
        if (is_free(i) && PyUnicode_CompareWithASCIIString(name, o.keywords[i]) == 0) return i;
    return -1;
}

// The argument of each parameter, positional ones first, keywords by name:
// false when the arguments cannot be the overload's (too many, one missing,
// an unknown keyword or one naming a positional argument). The interpreter's
// parse refuses exactly these before or besides any conversion.
bool bind(const Overload& o, const Args& a, PyObject** argv) {
    if (a.positional + a.keywords != o.count) return false;
    for (Py_ssize_t i = 0; i < a.positional; ++i) argv[i] = a.items[i];
    if (a.keywords == 0) return true;
    for (int32_t i = int32_t(a.positional); i < o.count; ++i) argv[i] = nullptr;
    const auto place = [&](PyObject* name, PyObject* value) {
        if (!PyUnicode_Check(name)) return false;
        const int32_t i = keyword_parameter(o, name, int32_t(a.positional), [&](int32_t p) { return argv[p] == nullptr; });
        if (i < 0) return false;
        argv[i] = value;
        return true;
    };
    if (a.names != nullptr) {
        for (Py_ssize_t k = 0; k < a.keywords; ++k)
            if (!place(PyTuple_GET_ITEM(a.names, k), a.items[a.positional + k])) return false;
        return true;
    }
    Py_ssize_t position = 0;
    PyObject *name, *value;
    while (PyDict_Next(a.kwargs, &position, &name, &value))
        if (!place(name, value)) return false;
    return true;
}

// ------------------------------------------------------------- fit tests
// One of this module's wrappers or another wrapper with the host mark: a
// struct, interface or array parameter takes its handle record.
inline bool is_wrapper(PyObject* value) {
    VariantArg record;
    return managed_source(value, &record);
}

bool has_buffer(PyObject* value) {
    const PyBufferProcs* procs = Py_TYPE(value)->tp_as_buffer;
    return procs != nullptr && procs->bf_getbuffer != nullptr;
}

// The fit test of each parameter kind, stated once: false when the
// parameter's converter would refuse the value at once, with its own
// message and nothing else done; true when it may take it. Each test reads
// the value's type, but for the last clause of the Class, Record and Array
// tests, which asks the value itself whether it is a wrapper, and the
// DateTime test before the datetime API is imported, which leaves the
// value to the converter: those go through `itself` (given the question,
// it answers it), so that the one statement serves the whole test
// (may_fit) and what the type alone answers of it (by_type). The DateTime
// test reads the datetime API that the last import to find the capsule
// found (a failed import leaves it answering), and refuses what the
// converter refuses with its own message once it has imported it again:
// that import and message are made only when no overload takes the call
// (no_overload).
template <typename Itself>
__attribute__((always_inline)) inline bool fit_test(const ParamInfo& p, PyObject* value, Itself itself) {
    switch (p.fit) {
        case Fit::Any: return true;
        case Fit::Str: return value == Py_None || PyUnicode_Check(value);
        case Fit::Bool: return PyBool_Check(value);
        case Fit::Int32:
        case Fit::Int16:
        case Fit::UInt8:
        case Fit::Int64: return PyLong_CheckExact(value);
        case Fit::Double:
        case Fit::Float32: return PyFloat_Check(value);
        case Fit::Char: return PyUnicode_Check(value);
        case Fit::DateTime: {
            // The datetime API that the last import to find the capsule
            // found tells the types, after a failed import too; before any
            // import found it, the converter decides (its import first).
            const int kind = fn_py_datetime_argument_kind(value);
            return kind < 0 ? itself([] { return true; }) : kind == 1;
        }
        case Fit::Bytes: return value == Py_None || has_buffer(value);
        case Fit::ByRef: return PyList_CheckExact(value);
        case Fit::Enum: return PyObject_TypeCheck(value, *static_cast<PyTypeObject* const*>(p.data));
        case Fit::Class:
            // Another class's wrapper goes to the managed side's test.
            return value == Py_None || PyObject_TypeCheck(value, static_cast<PyTypeObject*>(const_cast<void*>(p.data))) ||
                   itself([value] { return fn_is_refobj_has_host_markattr(value); });
        case Fit::Record: return value == Py_None || itself([value] { return is_wrapper(value); });
        case Fit::Array:
            return value == Py_None || PyUnicode_Check(value) || PyList_Check(value) || PyTuple_Check(value) ||
                   PySequence_Check(value) || itself([value] { return is_wrapper(value); });
    }
    return true;
}

// The whole fit test, the value asked too where the test asks it.
__attribute__((always_inline)) inline bool may_fit(const ParamInfo& p, PyObject* value) {
    return fit_test(p, value, [](auto asked) { return asked(); });
}

// What a value's type alone answers of a parameter's fit test, for a type
// that never changes (no heap type) and, for the DateTime test, a datetime
// API that keeps its types (the test reads the types of the API found
// last, which a look-up of another datetime module may replace): it fits
// (a clause that reads the type takes it), it is refused (the test reads
// nothing but the type), or the value itself decides (whether it is a
// wrapper, which the test asks last).
enum class ByType : uint8_t { Fits, Refused, ValueDecides };

ByType by_type(const ParamInfo& p, PyObject* value) {
    bool asks_value = false;
    if (fit_test(p, value, [&](auto) { return (asks_value = true, false); })) return ByType::Fits;
    return asks_value ? ByType::ValueDecides : ByType::Refused;
}

// Whether an overload's fit tests refuse the arguments on the type of one
// of them alone.
bool refused_by_type(const Overload& o, PyObject* const* argv) {
    for (int32_t i = 0; i < o.count; ++i)
        if (by_type(o.params[i], argv[i]) == ByType::Refused) return true;
    return false;
}

// The fit tests of an overload's parameters, last parameter first: the
// overloads of a group mostly share their leading parameters and differ in
// the later ones.
__attribute__((always_inline)) inline bool fits(const Overload& o, PyObject* const* argv) {
    for (int32_t i = o.count; i-- > 0;)
        if (!may_fit(o.params[i], argv[i])) return false;
    return true;
}

// ---------------------------------------------------- the interpreter's parse
// PyArg_ParseTupleAndKeywords with the overload's converter and target
// pairs: the interpreter's own parse, and its own messages.
// Parse<N>::with(..., pairs...) parses with the pairs of the first N
// parameters, then `pairs`.
// A slot whose handle is pinned as soon as its parameter's converter
// filled it: the target the parse hands to pinning_converter.
struct PinnedTarget {
    const ParamInfo* param;
    ArgSlot* slot;
    SlotPinner pinner;
    CallPins* pins;
};

int pinning_converter(PyObject* object, void* raw) {
    PinnedTarget& target = *static_cast<PinnedTarget*>(raw);
    const int converted = target.param->convert(object, target.slot);
    if (converted != 1) return converted;
    return target.pinner(*target.param, *target.slot, *target.pins) ? 1 : 0;
}

// The converter and target of parameter `i`: its own, or for a slot that
// may name a handle in a call that pins them, the pinning one.
template <int I>
struct Pair {
    static PyArgConverter convert(const Overload& o, const ParsePinning& pinning) {
        return pinning.pins != nullptr && pinning.pinners[I] != nullptr ? &pinning_converter : o.params[I].convert;
    }
    static void* target(ArgSlot* slots, PinnedTarget* targets, const ParsePinning& pinning) {
        return pinning.pins != nullptr && pinning.pinners[I] != nullptr ? static_cast<void*>(&targets[I])
                                                                        : static_cast<void*>(&slots[I]);
    }
};

template <int N>
struct Parse {
    template <typename... Pairs>
    static int with(PyObject* args, PyObject* kwargs, const Overload& o, ArgSlot* slots, PinnedTarget* targets,
                    const ParsePinning& pinning, Pairs... pairs) {
        return Parse<N - 1>::with(args, kwargs, o, slots, targets, pinning, Pair<N - 1>::convert(o, pinning),
                                  Pair<N - 1>::target(slots, targets, pinning), pairs...);
    }
};
template <>
struct Parse<0> {
    template <typename... Pairs>
    static int with(PyObject* args, PyObject* kwargs, const Overload& o, ArgSlot*, PinnedTarget*,
                    const ParsePinning&, Pairs... pairs) {
        return PyArg_ParseTupleAndKeywords(args, kwargs, o.format, const_cast<char**>(o.keywords), pairs...);
    }
};

template <int... N>
int parse_with(std::integer_sequence<int, N...>, PyObject* args, PyObject* kwargs, const Overload& o,
               ArgSlot* slots, const ParsePinning& pinning) {
    using Parser = int (*)(PyObject*, PyObject*, const Overload&, ArgSlot*, PinnedTarget*, const ParsePinning&);
    static constexpr Parser parsers[] = {&Parse<N>::template with<>...};
    PinnedTarget targets[kMaxParameters > 0 ? kMaxParameters : 1];
    if (pinning.pins != nullptr)
        for (int32_t i = 0; i < o.count; ++i)
            targets[i] = PinnedTarget{&o.params[i], &slots[i], pinning.pinners[i], pinning.pins};
    return parsers[o.count](args, kwargs, o, slots, targets, pinning);
}

}  // namespace

// The argument tuple and keyword dict of the interpreter's parse: the
// call's own in the tuple form, made on first need in the vector form.
// For the message alone (`message`), a parse that takes the arguments is
// an error of ours: nothing is called.
class ParseArgs {
public:
    explicit ParseArgs(const Args& a, bool message = false)
        : m_args(a), m_tuple(a.tuple), m_kwargs(a.kwargs), m_message(message) {}
    ~ParseArgs() {
        if (m_made) {
            Py_XDECREF(m_tuple);
            Py_XDECREF(m_kwargs);
        }
    }
    ParseArgs(const ParseArgs&) = delete;
    ParseArgs& operator=(const ParseArgs&) = delete;

    // True parsed; false with the parse's error pending (refused() then
    // true) or the error of making the arguments.
    bool parse(const Overload& o, ArgSlot* slots, const ParsePinning& pinning) {
        m_refused = false;
        if (m_tuple == nullptr && !make()) return false;
        if (parse_with(std::make_integer_sequence<int, kMaxParameters + 1>(), m_tuple, m_kwargs, o, slots, pinning) ==
            0) {
            m_refused = true;
            return false;
        }
        if (!m_message) return true;
        PyErr_SetString(PyExc_SystemError, "an overload refused arguments that it takes");
        return false;
    }
    bool refused() const { return m_refused; }

private:
    bool make() {
        m_made = true;
        m_tuple = PyTuple_New(m_args.positional);
        if (m_tuple == nullptr) return false;
        for (Py_ssize_t i = 0; i < m_args.positional; ++i)
            PyTuple_SET_ITEM(m_tuple, i, Py_NewRef(m_args.items[i]));
        if (m_args.keywords == 0) return true;
        m_kwargs = PyDict_New();
        if (m_kwargs == nullptr) return false;
        for (Py_ssize_t k = 0; k < m_args.keywords; ++k)
            if (PyDict_SetItem(m_kwargs, PyTuple_GET_ITEM(m_args.names, k), m_args.items[m_args.positional + k]) < 0)
                return false;
        return true;
    }

    const Args& m_args;
    PyObject* m_tuple;
    PyObject* m_kwargs;
    bool m_message;
    bool m_made = false;
    bool m_refused = false;
};

bool class_parse(ParseArgs& args, const Overload& o, ArgSlot* slots, const ParsePinning& pinning) {
    return args.parse(o, slots, pinning);
}

// ---------------------------------------------------------- entry points
__attribute__((noinline)) void* class_find_entry(const ClassRuntime& cls, int32_t index, void*& kept) {
    const PyHostClassProxy* proxy =
        guarded<const PyHostClassProxy*>(nullptr, [&]() -> const PyHostClassProxy* { return &cls.proxy(); });
    if (proxy == nullptr) return nullptr;
    void* entry = proxy->entry(index);
    if (entry == nullptr) PyErr_SetString(PyExc_TypeError, proxy->error_msg().c_str());
    kept = entry;
    return entry;
}

void class_release(ClrHandle handle, bool is_struct) { release_handle(handle, is_struct); }

void class_release_replaced(PyObject* self, ClrHandle replaced) {
    // A struct wrapper holds a struct handle (its type's deallocation says
    // so). A call under way may have converted it: kept until it is done.
    release_replaced(replaced, Py_TYPE(self)->tp_dealloc == wrapClrStruct_tp_dealloc);
}

PyObject* class_write_back(PyObject* result, PyObject** values, PyObject** lists, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (fn_push_parbyref_outvalue(lists[i], values[i]) != 0) {
            for (int32_t k = i; k < count; ++k) Py_DECREF(values[k]);
            Py_DECREF(result);
            return nullptr;
        }
    }
    return result;
}

PyObject* class_refused(const ClassRuntime& cls, const Overload& o, PyObject* self, PyObject* const* argv) {
    if (PyErr_Occurred()) return nullptr;
    const Args a = Args::of_vector(argv, o.count, nullptr);
    ParseArgs parse_args(a);
    return o.shape->parse(cls, o, self, parse_args);
}

// ------------------------------------------------------------ resolution
namespace {

// What a shape receives as `self`: the object, of an instance member or of
// a constructor (the new object that takes the handle); null for a static
// member.
inline PyObject* receiver(const MemberInfo& m, PyObject* self) { return m.is_static ? nullptr : self; }

// A single overload through the interpreter's parse of the call's
// arguments, for an overload that does not take them: the parse raises the
// interpreter's message (should it take them after all, the call goes
// through with its conversions).
__attribute__((noinline)) PyObject* parse_single(const MemberInfo& m, const Overload& o, PyObject* self,
                                                 const Args& a) {
    ParseArgs parse_args(a);
    return o.shape->parse(*m.cls, o, receiver(m, self), parse_args);
}

// A single overload called in any form: after a static method's host-state
// check, the arguments go to its parameters positionally as they are, or
// bound by keyword; arguments that cannot be its (too many, one missing, an
// unknown keyword) go to the interpreter's parse, whose message is raised,
// as the interpreter's parse would.
__attribute__((noinline)) PyObject* resolve_single(const MemberInfo& m, PyObject* self, const Args& a) {
    if (m.is_static && m.cls->raise_step()) return nullptr;
    const Overload& o = m.overloads[0];
    if (a.keywords == 0 && a.positional == o.count)
        return o.shape->apply(*m.cls, o, receiver(m, self), a.items, Refusal::raise());
    PyObject* bound[kMaxParameters];
    if (!bind(o, a, bound)) return parse_single(m, o, self, a);
    bool refused = false;
    PyObject* result = o.shape->apply(*m.cls, o, receiver(m, self), bound, Refusal::report(&refused));
    if (!refused || PyErr_Occurred()) return result;
    return parse_single(m, o, self, a);  // a refusal without a message of its own
}

// The pending error's value, taken (its type and traceback dropped); null
// for an error without a value, which is left pending as it was.
PyObject* take_error_value() {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    if (value == nullptr) {
        PyErr_Restore(type, value, traceback);
        return nullptr;
    }
    Py_XDECREF(type);
    Py_XDECREF(traceback);
    return value;
}

// What a group's resolution makes of an overload it tried through the
// overload's shape.
enum class Tried : uint8_t {
    // The entry point was called: its result, or null with its error
    // pending, is the call's.
    Called,
    // A converter refused an argument and nothing was called: its error is
    // kept for the message (none when it gave no message: the interpreter's
    // parse makes that one), nothing is pending, and the resolution goes on
    // with the later overloads.
    Refused,
    // A converter refused an argument with an interrupt (KeyboardInterrupt,
    // SystemExit, ...: Python code it ran, a signal handler included, was
    // interrupted) or an error that has no value: that error stays pending
    // as it is, and ends the resolution.
    Ended,
};

// A converter's refusal in a group, its error pending or none: the error's
// value taken into *error (left null for none), or Ended for an interrupt
// or an error without a value.
Tried keep_refusal(PyObject** error) {
    if (!PyErr_Occurred()) return Tried::Refused;
    if (interrupt_pending()) return Tried::Ended;  // never an overload's refusal
    *error = take_error_value();
    return *error != nullptr ? Tried::Refused : Tried::Ended;
}

// An overload of a group whose fit tests passed, called through its shape:
// *result the call's result when it was Called (null otherwise), *error a
// refusal's kept error.
__attribute__((always_inline)) inline Tried try_overload(const MemberInfo& m, const Overload& o, PyObject* self,
                                                         PyObject* const* argv, PyObject** result, PyObject** error) {
    bool refused = false;
    *result = o.shape->apply(*m.cls, o, receiver(m, self), argv, Refusal::report(&refused));
    return refused ? keep_refusal(error) : Tried::Called;
}

// The exception value the interpreter's parse raises for an overload's
// arguments; null with the error pending when it cannot be made, or when
// the converters it runs again were interrupted.
PyObject* parse_message(const MemberInfo& m, const Overload& o, ParseArgs& parse_args) {
    o.shape->parse(*m.cls, o, nullptr, parse_args);  // never a call: a refusal, or an error of its own
    return parse_args.refused() && !interrupt_pending() ? take_error_value() : nullptr;
}

// TypeError with the list of every overload's message, in overload order:
// the error a converter raised (errors[i], owned), else the interpreter's
// parse's.
__attribute__((noinline)) PyObject* no_overload(const MemberInfo& m, const Args& a, PyObject** errors) {
    ParseArgs parse_args(a, true);
    PyObject* messages = PyList_New(m.count);
    for (int32_t i = 0; i < m.count; ++i) {
        PyObject* error = errors[i];
        if (messages == nullptr) {
            Py_XDECREF(error);
            continue;
        }
        if (error == nullptr) error = parse_message(m, m.overloads[i], parse_args);
        PyObject* text = error != nullptr ? PyObject_Str(error) : nullptr;
        Py_XDECREF(error);
        if (text == nullptr)
            Py_CLEAR(messages);
        else
            PyList_SET_ITEM(messages, i, text);
    }
    if (messages != nullptr) {
        PyErr_SetObject(PyExc_TypeError, messages);
        Py_DECREF(messages);
    }
    return nullptr;
}

// Keeps overload `chosen` (argv: the call's arguments bound to its
// parameters) as an instance group's choice for a call with keywords, the
// first overload to fit the call, when the call's keyword names and its
// arguments' exact types alone made that choice: 1 to kKeptArguments
// arguments, the names a tuple of exact str, each argument of a type that
// never changes (no heap type) that the chosen overload's fit tests take on
// its type, and every earlier overload either unable to take the
// arguments by their number and names (bind) or refusing one of them on
// its type (a DateTime test's answer holding while the datetime API it read
// keeps its types, by_type). Whatever a value decides beyond that its
// converter decides on every call, the kept road's too, and a refusal
// there resumes after the overload as here (call_kept_keywords).
__attribute__((noinline)) void keep_keyword_choice(const MemberInfo& m, const Args& a, PyObject* const* argv,
                                                   int32_t chosen) {
    const Py_ssize_t count = a.positional + a.keywords;
    if (a.names == nullptr || a.keywords == 0 || count > kKeptArguments || !PyTuple_CheckExact(a.names)) return;
    for (Py_ssize_t k = 0; k < a.keywords; ++k)
        if (!PyUnicode_CheckExact(PyTuple_GET_ITEM(a.names, k))) return;
    const Overload& o = m.overloads[chosen];
    for (int32_t p = 0; p < o.count; ++p)
        if ((Py_TYPE(argv[p])->tp_flags & Py_TPFLAGS_HEAPTYPE) != 0 || by_type(o.params[p], argv[p]) != ByType::Fits)
            return;
    for (int32_t i = 0; i < chosen; ++i) {
        PyObject* earlier[kMaxParameters];
        if (bind(m.overloads[i], a, earlier) && !refused_by_type(m.overloads[i], earlier)) return;
    }
    // Where each parameter's argument lies among the call's, placed as
    // bind places it: positional ones in order, each keyword at the first
    // free parameter after them of its name.
    KeptKeywords kept;
    for (int32_t p = 0; p < o.count; ++p) kept.from[p] = p < a.positional ? int8_t(p) : int8_t(-1);
    for (Py_ssize_t k = 0; k < a.keywords; ++k) {
        const int32_t p = keyword_parameter(o, PyTuple_GET_ITEM(a.names, k), int32_t(a.positional),
                                            [&](int32_t i) { return kept.from[i] < 0; });
        if (p >= 0) kept.from[p] = int8_t(a.positional + k);
    }
    for (int32_t p = 0; p < o.count; ++p)
        if (kept.from[p] < 0 || a.items[kept.from[p]] != argv[p]) return;
    kept.names = Py_NewRef(a.names);
    kept.positional = int32_t(a.positional);
    kept.count = int32_t(count);
    for (int32_t k = 0; k < kept.count; ++k) kept.types[k] = Py_TYPE(a.items[k]);
    kept.index = chosen;
    // The newest first; the oldest of the kept forms goes.
    KeptKeywords* forms = m.keyworded;
    PyObject* replaced = forms[MemberInfo::kKeptForms - 1].names;
    for (int32_t f = MemberInfo::kKeptForms - 1; f > 0; --f) forms[f] = forms[f - 1];
    forms[0] = kept;
    Py_XDECREF(replaced);  // a tuple of exact str: no Python code runs
}

// The overloads of a group in order: the first whose arguments all fit is
// final. An overload is passed over when the arguments cannot be its (by
// their number, or its keywords) or one fails its parameter's fit test,
// before anything is converted; when a converter refuses one, its error is
// kept. When none fits, TypeError with the list of every overload's
// message.
//
// `from` and `kept` resume a resolution begun elsewhere (group_positional,
// a keyword call's kept choice): the overloads before `from` were passed
// over, the last of them with the error `kept` (owned) when it is not null.
// `keep`: the first overload to fit may be kept as the group's choice for
// the call's keywords (keep_keyword_choice).
__attribute__((noinline)) PyObject* resolve_group(const MemberInfo& m, PyObject* self, const Args& a,
                                                  int32_t from = 0, PyObject* kept = nullptr, bool keep = false) {
    if (from == 0 && m.is_static && m.cls->raise_step()) return nullptr;
    PyObject* errors[kMaxOverloads];
    for (int32_t k = 0; k < from; ++k) errors[k] = nullptr;
    bool owns_error = kept != nullptr;  // some errors[k] is not null, to be released
    if (owns_error) errors[from - 1] = kept;
    const bool positional = a.keywords == 0;
    const int32_t given = int32_t(a.positional);
    for (int32_t i = from; i < m.count; ++i) {
        const Overload& o = m.overloads[i];
        errors[i] = nullptr;
        PyObject* const* argv = a.items;
        PyObject* bound[kMaxParameters];
        if (positional) {
            if (o.count != given) continue;
        } else {
            if (!bind(o, a, bound)) continue;
            argv = bound;
        }
        if (!fits(o, argv)) continue;
        if (keep) {
            keep_keyword_choice(m, a, argv, i);
            keep = false;
        }
        PyObject* result = nullptr;
        if (try_overload(m, o, self, argv, &result, &errors[i]) == Tried::Refused) {
            owns_error = owns_error || errors[i] != nullptr;
            continue;
        }
        // Called or Ended: final.
        for (int32_t k = 0; owns_error && k < i; ++k) Py_XDECREF(errors[k]);
        return result;
    }
    return no_overload(m, a, errors);
}

// A call in any form but the quick ones: a single overload's, or a
// group's resolution (its host-state check included).
__attribute__((always_inline)) inline PyObject* resolve(const MemberInfo& m, PyObject* self, const Args& a) {
    if (m.count != 1) return resolve_group(m, self, a);
    return resolve_single(m, self, a);
}

// A group's resolution from overload `from` on, after group_positional:
// overload `from - 1` refused an argument when `refused` (its converter's
// error pending, or none when it gave no message), kept as resolve_group
// keeps a refusal.
__attribute__((noinline)) PyObject* resume_group(const MemberInfo& m, PyObject* self, const Args& a, int32_t from,
                                                 bool refused) {
    PyObject* kept = nullptr;
    if (refused && keep_refusal(&kept) == Tried::Ended) return nullptr;
    return resolve_group(m, self, a, from, kept);
}

// A group called with positional arguments alone: the overloads in order,
// passed over by their number of parameters or by their fit tests, the
// first to fit called through its shape. A converter's refusal there
// (class_resume) or no overload to fit goes on in resolve_group, which
// keeps the errors and makes the messages.
//
// Keeps overload `chosen`, the first to fit the arguments, as the group's
// choice for the arguments' exact types when those types alone made it:
// each is a type that never changes (no heap type: one can be changed or
// freed, and another made at its address), the chosen overload's fit tests
// take each argument on its type, and every earlier overload of that
// number of parameters has a parameter whose fit test refuses its
// argument's type; what a DateTime test answered so holds while the
// datetime API it read keeps its types (by_type). Whatever a value decides
// beyond that (an int out of a parameter's range, a sequence whose items
// an element refuses) its converter decides on every call, the kept road's
// too, and a refusal there resumes after the overload as here.
__attribute__((noinline)) void keep_choice(const MemberInfo& m, PyObject* const* argv, int32_t count,
                                           int32_t chosen) {
    if (count == 0 || count > kKeptArguments) return;
    const Overload& o = m.overloads[chosen];
    for (int32_t k = 0; k < count; ++k)
        if ((Py_TYPE(argv[k])->tp_flags & Py_TPFLAGS_HEAPTYPE) != 0 || by_type(o.params[k], argv[k]) != ByType::Fits)
            return;
    for (int32_t i = 0; i < chosen; ++i)
        if (m.overloads[i].count == count && !refused_by_type(m.overloads[i], argv)) return;
    if (count == 1) {
        m.chose_for = Py_TYPE(argv[0]);
        m.chosen = &o;
        return;
    }
    KeptChoice kept;
    kept.count = count;
    for (int32_t k = 0; k < count; ++k) kept.types[k] = Py_TYPE(argv[k]);
    kept.chosen = &o;
    m.kept = kept;
}

__attribute__((always_inline)) inline PyObject* group_positional(const MemberInfo& m, PyObject* self,
                                                                 PyObject* const* argv, Py_ssize_t count) {
    const int32_t n = m.count;
    for (int32_t i = 0; i < n; ++i) {
        const Overload& o = m.overloads[i];
        if (o.count != count || !fits(o, argv)) continue;
        keep_choice(m, argv, int32_t(count), i);
        return o.shape->apply(*m.cls, o, self, argv, Refusal::resume(m));
    }
    return resume_group(m, self, Args::of_vector(argv, count, nullptr), n, false);
}

// Every call but the quick ones: an instance group's with positional
// arguments alone to the group's own loop, with keywords to its resolution
// keeping its choice, any other to its resolution.
__attribute__((noinline)) PyObject* route_call(PyObject* self, PyObject* const* args, Py_ssize_t count,
                                               PyObject* names, const MemberInfo& member) {
    if (!member.is_static && member.count > 1) {
        if (names == nullptr) return group_positional(member, self, args, count);
        // An instance group's call with keywords may keep its choice.
        return resolve_group(member, self, Args::of_vector(args, count, names), 0, nullptr, true);
    }
    return resolve(member, self, Args::of_vector(args, count, names));
}

// Whether a call with keywords has the positional count, the keyword names
// (the kept tuple itself, or one holding the same str objects) and the
// exact argument types that a keyword choice was kept for.
__attribute__((always_inline)) inline bool kept_for(const KeptKeywords& kept, PyObject* const* args,
                                                    Py_ssize_t count, PyObject* names) {
    if (kept.names == nullptr || count != kept.positional) return false;
    if (names != kept.names) {
        const Py_ssize_t n = PyTuple_GET_SIZE(names);
        if (n != PyTuple_GET_SIZE(kept.names)) return false;
        for (Py_ssize_t k = 0; k < n; ++k)
            if (PyTuple_GET_ITEM(names, k) != PyTuple_GET_ITEM(kept.names, k)) return false;
    }
    for (int32_t k = 0; k < kept.count; ++k)
        if (Py_TYPE(args[k]) != kept.types[k]) return false;
    return true;
}

// The group's keyword choice kept for a call's positional count, names and
// exact argument types, or null.
__attribute__((always_inline)) inline const KeptKeywords* kept_keywords(const MemberInfo& m, PyObject* const* args,
                                                                        Py_ssize_t count, PyObject* names) {
    for (const KeptKeywords& kept : m.keyworded)
        if (kept_for(kept, args, count, names)) return &kept;
    return nullptr;
}

// A call with keywords of a kept choice's names and types (`chosen`): its
// overload's shape with the arguments placed as the choice placed them; a
// converter's refusal there goes on in resolve_group after that overload,
// with the call's own arguments and keywords, as the whole resolution goes
// on.
__attribute__((noinline)) PyObject* call_kept_keywords(PyObject* self, PyObject* const* args, Py_ssize_t count,
                                                       PyObject* names, const MemberInfo& m,
                                                       const KeptKeywords& chosen) {
    // Copied: Python code that a conversion runs may keep another choice.
    const KeptKeywords kept = chosen;
    const Overload& o = m.overloads[kept.index];
    PyObject* bound[kKeptArguments];
    for (int32_t p = 0; p < o.count; ++p) bound[p] = args[kept.from[p]];
    bool refused = false;
    PyObject* result = o.shape->apply(*m.cls, o, self, bound, Refusal::report(&refused));
    if (!refused) return result;
    return resume_group(m, self, Args::of_vector(args, count, names), kept.index + 1, true);
}

// A call with keywords: to the overload of a keyword choice kept for it,
// else the whole road. Out of class_call's line, so that the positional
// calls' road holds no registers for the kept forms' tests.
__attribute__((noinline)) PyObject* call_keywords(PyObject* self, PyObject* const* args, Py_ssize_t count,
                                                  PyObject* names, const MemberInfo& member) {
    if (const KeptKeywords* kept = kept_keywords(member, args, count, names))
        return call_kept_keywords(self, args, count, names, member, *kept);
    return route_call(self, args, count, names, member);
}

}  // namespace

// The quick calls straight to their overload's shape: the plainest (a
// single instance overload given its positional arguments alone), a
// group's with positional arguments of the number and the exact types its
// kept choice was made for (only an instance group keeps one), that
// overload as group_positional would have chosen it, a refusal there
// resuming after it, and a group's with keywords of the names, positional
// count and exact types its keyword choice was kept for, that overload as
// resolve_group would have chosen it (call_kept_keywords). Every other
// call to route_call.
PyObject* class_call(PyObject* self, PyObject* const* args, Py_ssize_t count, PyObject* names,
                     const MemberInfo& member) {
    if (names == nullptr) {
        const Overload& o = *member.overloads;
        if (member.count == 1 && !member.is_static && count == o.count)
            return o.shape->apply(*member.cls, o, self, args, Refusal::raise());
        if (count == 1) {
            if (Py_TYPE(args[0]) == member.chose_for)
                return member.chosen->shape->apply(*member.cls, *member.chosen, self, args, Refusal::resume(member));
        } else {
            // A kept count is 2 to kKeptArguments: the types compared one by one.
            const KeptChoice& kept = member.kept;
            static_assert(kKeptArguments == 3, "the types compared here are the kept ones");
            if (count == kept.count && Py_TYPE(args[0]) == kept.types[0] && Py_TYPE(args[1]) == kept.types[1] &&
                (count == 2 || Py_TYPE(args[2]) == kept.types[2]))
                return kept.chosen->shape->apply(*member.cls, *kept.chosen, self, args, Refusal::resume(member));
        }
    } else {
        return call_keywords(self, args, count, names, member);
    }
    return route_call(self, args, count, names, member);
}

PyObject* class_resume(const MemberInfo& group, const Overload& o, PyObject* self, PyObject* const* argv) {
    return resume_group(group, self, Args::of_vector(argv, o.count, nullptr), int32_t(&o - group.overloads) + 1, true);
}

PyObject* class_call_noargs(PyObject* self, const MemberInfo& member) { return resolve(member, self, Args()); }

namespace {

// The plainest constructor's call (no arguments, a constructor without
// parameters, whose entry point is bound): the entry point called directly,
// as its shape would call it (every constructor's result is a handle), the
// new handle in *made. False with the error pending, the handle the failed
// call returned released.
__attribute__((always_inline)) inline bool construct_plainest(void* entry, ClrHandle* made) {
    const ClrHandle handle = reinterpret_cast<ClrHandle (*)()>(entry)();
    if (managed_call_failed()) {
        class_release(handle, false);
        return false;
    }
    *made = handle;
    return true;
}

// An initialiser given an object of another type than its own (a base
// type's __init__ called on an object of a derived one, which its slot
// wrapper lets through): refused as the interpreter refuses a descriptor
// given an object it does not serve, naming both types. -1.
__attribute__((noinline, cold)) int not_own_type(PyObject* self, const MemberInfo& member) {
    PyErr_Format(PyExc_TypeError, "descriptor '__init__' requires a '%.100s' object but received a '%.100s'",
                 member.cls->type->tp_name, Py_TYPE(self)->tp_name);
    return -1;
}

}  // namespace

int class_init(PyObject* self, PyObject* args, PyObject* kwargs, const MemberInfo& member) {
    // Only the object's own type initialises it: a base type's managed
    // object in a derived type's wrapper would be called as the derived
    // type's.
    if (__builtin_expect(Py_TYPE(self) != member.cls->type, 0)) return not_own_type(self, member);
    // No arguments and a first constructor without parameters: that one,
    // the first to fit (as the resolution would choose it, an empty dict
    // of keywords included), its entry point called directly once bound.
    const Overload& first = *member.overloads;
    PyObject* done;
    if (PyTuple_GET_SIZE(args) == 0 && kwargs == nullptr && first.count == 0) {
        if (void* entry = first.bound) {
            ClrHandle made;
            if (!construct_plainest(entry, &made)) return -1;
            class_take_handle(self, made);
            return 0;
        }
        done = first.shape->apply(*member.cls, first, self, nullptr, Refusal::raise());
    } else {
        done = resolve(member, self, Args::of_tuple(args, kwargs));
    }
    if (done == nullptr) return -1;
    Py_DECREF(done);
    return 0;
}

namespace {

// What the type call makes of the initialiser's outcome `done` on its new
// object: the object, or null with the error pending and the object
// dropped.
inline PyObject* initialised(PyObject* self, PyObject* done) {
    if (done == nullptr) {
        Py_DECREF(self);
        return nullptr;
    }
    Py_DECREF(done);
    return self;
}

}  // namespace

namespace {

// The interpreter's recursion check (Py_EnterRecursiveCall, then
// Py_LeaveRecursiveCall) as its type call makes it around the call of a
// type, the thread state read once: the ordinary answer, a depth below the
// limit, read and counted in place on the thread state as the interpreter
// counts it there (3.9 and 3.10 its depth, 3.11 the calls it has left);
// the interpreter's own check at the limit, which raises RecursionError
// "maximum recursion depth exceeded while calling a Python object".
class RecursiveCall {
public:
    // False with the error pending (nothing to leave then).
    __attribute__((always_inline)) bool enter() {
#if PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
        m_state = _PyThreadState_UncheckedGet();
        if (__builtin_expect(m_state->recursion_remaining > 0, 1)) {
            --m_state->recursion_remaining;
            return true;
        }
#elif PY_VERSION_HEX >= 0x03090000 && PY_VERSION_HEX < 0x030B0000
        m_state = _PyThreadState_UncheckedGet();
        if (__builtin_expect(m_state->recursion_depth < Py_GetRecursionLimit(), 1)) {
            ++m_state->recursion_depth;
            return true;
        }
#endif
        return Py_EnterRecursiveCall(" while calling a Python object") == 0;
    }
    __attribute__((always_inline)) void leave() {
#if PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
        ++m_state->recursion_remaining;
#elif PY_VERSION_HEX >= 0x03090000 && PY_VERSION_HEX < 0x030B0000
        --m_state->recursion_depth;
#else
        Py_LeaveRecursiveCall();
#endif
    }

private:
    PyThreadState* m_state = nullptr;
};

}  // namespace

PyObject* class_new(PyObject* const* args, Py_ssize_t count, PyObject* names, const MemberInfo& member) {
    RecursiveCall call;
    if (!call.enter()) return nullptr;
    PyObject* self = class_frame::create(member.cls->type, member.cls->raise_step);
    PyObject* made = self != nullptr ? initialised(self, resolve(member, self, Args::of_vector(args, count, names)))
                                     : nullptr;
    call.leave();
    return made;
}

PyObject* class_new_plainest(PyObject* (*created)(), const MemberInfo& member) {
    RecursiveCall call;
    if (!call.enter()) return nullptr;
    PyObject* self = created();
    if (self != nullptr) {
        const Overload& first = *member.overloads;
        if (void* entry = first.bound) {
            // A new object: its null handle is replaced by the new one.
            if (!construct_plainest(entry, &clr_handle(self))) Py_CLEAR(self);
        } else {
            self = initialised(self, first.shape->apply(*member.cls, first, self, nullptr, Refusal::raise()));
        }
    }
    call.leave();
    return self;
}

// ------------------------------------------------------------ properties
// A getter: its shape's call without arguments; a setter: its shape's call
// with the value as its one argument.
PyObject* class_get(PyObject* self, const PropertyInfo& property) {
    return property.get.shape->apply(*property.cls, property.get, self, nullptr, Refusal::raise());
}

namespace {

// A setter whose converter refused the value: null with the converter's
// error, or with TypeError when it gave none (the interpreter's parse of
// the value would say SystemError "argument 1 (unspecified)", which names
// no argument of an assignment).
PyObject* setter_refused(PyObject* value) {
    if (!PyErr_Occurred())
        PyErr_Format(PyExc_TypeError, "can't build value from '%.200s'", Py_TYPE(value)->tp_name);
    return nullptr;
}

}  // namespace

int class_set(PyObject* self, PyObject* value, const PropertyInfo& property) {
    if (value == nullptr) {
        PyErr_SetString(PyExc_AttributeError, "can't delete attribute");
        return -1;
    }
    bool refused = false;
    PyObject* done = property.set.shape->apply(*property.cls, property.set, self, &value, Refusal::report(&refused));
    if (refused) done = setter_refused(value);
    if (done == nullptr) return -1;
    Py_DECREF(done);
    return 0;
}

// ------------------------------------------------------------- built-ins
namespace {

// The generated types' family (frame/builtins.h), one per kind, whose
// answers are read as every family's are. What differs: the type and cast
// services close the type's member list and are reached through the proxy
// that the host-state check made, and btp_CastTo takes its source in a
// VariantArg.
template <ClassKind K>
struct ClassFamily {
    using Owner = ClassRuntime;
    using Out = ClrHandle;
    // A class hands btp_CastAs and btp_IsAssignable the bare handle of a
    // reference-type wrapper; a struct or an interface the VariantArg of
    // any wrapper (None refused), class and struct wrappers alike.
    static constexpr Source kCastAs = K == ClassKind::Class ? Source::Reference : Source::Wrapper;
    static constexpr Source kAssignable = kCastAs;
    // An interface binds no btp_ReInterpretObj.
    static constexpr bool kReinterprets = K != ClassKind::Interface;
    using Arg = decltype(SourceArgument<kCastAs>().get());

    struct Services {
        const PyHostClassProxy& proxy;
        template <typename Fn>
        Fn entry(ClassService service) const {
            return reinterpret_cast<Fn>(proxy.service(service));
        }
        int32_t btp_TypeOf(ClrHandle* type) const { return entry<ia_type_of_fn>(kServiceTypeOf)(type); }
        int32_t btp_CastTo(const VariantArg* source, ClrHandle* out) const {
            return entry<ia_cast_fn>(kServiceCastTo)(source, out);
        }
        int32_t btp_CastAs(Arg source, ClrHandle* out) const {
            return entry<int32_t (*)(Arg, ClrHandle*)>(kServiceCastAs)(source, out);
        }
        int32_t btp_IsAssignable(Arg source) const {
            return entry<int32_t (*)(Arg)>(kServiceIsAssignable)(source);
        }
        int32_t btp_ReInterpretObj(ClrHandle source, ClrHandle* out) const {
            return entry<ia_reinterpret_fn>(kServiceReInterpretObj)(source, out);
        }
    };

    static bool raise_step(const ClassRuntime& cls) { return cls.raise_step(); }
    static Services proxy(const ClassRuntime& cls) { return Services{cls.proxy()}; }
    static PyTypeObject* type(const ClassRuntime& cls) { return cls.type; }
};

// The built-in `Call` of the family of the type's kind.
template <typename Call>
PyObject* by_kind(const ClassRuntime& cls, Call call) {
    if (cls.kind == ClassKind::Class) return call(TypeBuiltins<ClassFamily<ClassKind::Class>>());
    if (cls.kind == ClassKind::Struct) return call(TypeBuiltins<ClassFamily<ClassKind::Struct>>());
    return call(TypeBuiltins<ClassFamily<ClassKind::Interface>>());
}

}  // namespace

PyObject* class_type_of(const ClassRuntime& cls) {
    return by_kind(cls, [&](auto builtins) { return builtins.type_of(cls); });
}

PyObject* class_cast_to(const ClassRuntime& cls, PyObject* value) {
    return by_kind(cls, [&](auto builtins) { return builtins.cast_to(cls, value); });
}

PyObject* class_cast_as(const ClassRuntime& cls, PyObject* value) {
    return by_kind(cls, [&](auto builtins) { return builtins.cast_as(cls, value); });
}

PyObject* class_cast_from() { return TypeBuiltins<ClassFamily<ClassKind::Class>>::cast_from(); }

PyObject* class_reinterpret_obj(const ClassRuntime& cls, PyObject* value) {
    return by_kind(cls, [&](auto builtins) { return builtins.reinterpret_obj(cls, value); });
}

PyObject* class_is_assignable(const ClassRuntime& cls, PyObject* value) {
    return by_kind(cls, [&](auto builtins) { return builtins.is_assignable(cls, value); });
}

// ------------------------------------------------ static properties, indexer
PyObject* class_static_get(const PropertyInfo& property) {
    if (property.cls->raise_step()) return nullptr;
    return property.get.shape->apply(*property.cls, property.get, nullptr, nullptr, Refusal::raise());
}

PyObject* class_static_set(PyObject* value, const PropertyInfo& property) {
    if (property.cls->raise_step()) return nullptr;
    bool refused = false;
    PyObject* done = property.set.shape->apply(*property.cls, property.set, nullptr, &value, Refusal::report(&refused));
    return refused ? setter_refused(value) : done;
}

namespace {

using ItemHandleFn = int32_t (*)(ClrHandle self, int32_t index, ClrHandle* item);
using ItemObjectFn = int32_t (*)(ClrHandle self, int32_t index, PyObject** item);
constexpr int32_t kItemOutOfRange = 2;

PyObject* item_out_of_range() {
    PyErr_SetString(PyExc_IndexError, "list index out of range");
    return nullptr;
}

// After an item read that failed with `status` (0: with an error pending).
PyObject* item_failure(int32_t status) {
    if (status != 0 && status_failure(status) == kItemOutOfRange) return item_out_of_range();
    ensure_error();
    return nullptr;
}

}  // namespace

PyObject* class_sq_item(PyObject* self, Py_ssize_t index, const IndexerInfo& indexer) {
    if (index < INT32_MIN || index > INT32_MAX) return item_out_of_range();
    void* entry = indexer.bound != nullptr ? indexer.bound : class_find_entry(*indexer.cls, indexer.entry, indexer.bound);
    if (entry == nullptr) return nullptr;
    const auto position = static_cast<int32_t>(index);
    // A status of 0 with an error pending is a failure too: the item goes.
    if (indexer.result.kind == ResultKind::Object) {
        PyObject* item = nullptr;
        const int32_t status = reinterpret_cast<ItemObjectFn>(entry)(clr_handle(self), position, &item);
        if (managed_status_ok(status) && !error_pending()) {
            if (item == nullptr) Py_RETURN_NONE;
            return item;
        }
        Py_XDECREF(item);
        return item_failure(status);
    }
    ClrHandle item = nullptr;
    const int32_t status = reinterpret_cast<ItemHandleFn>(entry)(clr_handle(self), position, &item);
    if (managed_status_ok(status) && !error_pending()) {
        if (indexer.result.wrap != nullptr) return indexer.result.wrap(item);
        return fn_conv_clr_clsobj_to_py_clsobj(item, indexer.result.type);
    }
    class_release(item, false);  // nothing is handed over with a failure
    return item_failure(status);
}
