// The shared bodies behind the members of the generated class-like types
// (classes/class_members.h).
#include "classes/class_members.h"

#include <cstring>

#include "host/exchange_host.h"
#include "runtime/capsules.h"
#include "runtime/registry.h"

ZAVIZ_EXTERN_C int fn_conv_py_color_to_clr_color(PyObject* object, ShlColorObject* target) {
    *target = ShlColorObject{};
    return wrpPyl_convcaps_py_to_clr_52DA2AC5_Color(object, target) != 0 ? 1 : 0;
}

PyObject* shape::color_object(const ShlColorObject& color) { return wrpPyl_convcaps_clr_to_py_52DA2AC5_Color(&color); }

namespace {

// The slots of one overload's arguments for the length of one attempt.
class ArgFrame {
public:
    explicit ArgFrame(const Overload& overload) : m_overload(overload) {
        overload.shape->preset(m_slots, overload.params, m_targets);
    }
    ~ArgFrame() { m_overload.shape->release(m_slots); }
    ArgFrame(const ArgFrame&) = delete;
    ArgFrame& operator=(const ArgFrame&) = delete;

    ArgSlot* slots() { return m_slots; }
    void** targets() { return m_targets; }

private:
    const Overload& m_overload;
    ArgSlot m_slots[kMaxParameters];
    void* m_targets[kMaxParameters];
};

// PyArg_ParseTupleAndKeywords with the overload's converter and target
// pairs: the interpreter's own parse, and its own messages.
template <int N>
struct Parse {
    template <typename... Pairs>
    static int run(PyObject* args, PyObject* kwargs, const Overload& o, void** targets, Pairs... pairs) {
        return Parse<N - 1>::run(args, kwargs, o, targets, o.params[N - 1].convert, targets[N - 1], pairs...);
    }
};
template <>
struct Parse<0> {
    template <typename... Pairs>
    static int run(PyObject* args, PyObject* kwargs, const Overload& o, void**, Pairs... pairs) {
        return PyArg_ParseTupleAndKeywords(args, kwargs, o.format, const_cast<char**>(o.keywords), pairs...);
    }
};

template <int... N>
int parse_with(std::integer_sequence<int, N...>, PyObject* args, PyObject* kwargs, const Overload& o,
               void** targets) {
    using Runner = int (*)(PyObject*, PyObject*, const Overload&, void**);
    static constexpr Runner runners[] = {&Parse<N>::template run<>...};
    return runners[o.count](args, kwargs, o, targets);
}

Py_ssize_t given(PyObject* args, PyObject* kwargs) {
    return PyTuple_GET_SIZE(args) + (kwargs != nullptr ? PyDict_Size(kwargs) : 0);
}

bool parse(PyObject* args, PyObject* kwargs, const Overload& o, void** targets) {
    // No parameters and no arguments: the parse would succeed without
    // reading anything.
    if (o.count == 0 && given(args, kwargs) == 0) return true;
    return parse_with(std::make_integer_sequence<int, kMaxParameters + 1>(), args, kwargs, o, targets) != 0;
}

// The message of an overload passed over for too many arguments: the
// parse's own.
PyObject* too_many_message(PyObject* args, PyObject* kwargs, const Overload& o) {
    ArgFrame frame(o);
    if (parse_with(std::make_integer_sequence<int, kMaxParameters + 1>(), args, kwargs, o, frame.targets()) != 0)
        PyErr_SetString(PyExc_TypeError, "too many arguments");  // never: the count alone refuses it
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    Py_XDECREF(type);
    Py_XDECREF(traceback);
    return value;
}

// The type's proxy and the entry point of one member; null with the error
// pending when the proxy could not be made or did not bind that member.
void* entry_of(const ClassRuntime& cls, int32_t index) {
    const PyHostClassProxy* proxy =
        guarded<const PyHostClassProxy*>(nullptr, [&]() -> const PyHostClassProxy* { return &cls.proxy(); });
    if (proxy == nullptr) return nullptr;
    void* entry = proxy->entry(index);
    if (entry == nullptr) PyErr_SetString(PyExc_TypeError, proxy->error_msg().c_str());
    return entry;
}

void release_handle(ClrHandle handle, bool is_struct) {
    if (handle == nullptr) return;
    const ExchangeHost& host = ExchangeHost::get_instance();
    is_struct ? host.free_struct(handle) : host.free_instance(handle);
}

// What a result owns when it is not converted (an error is pending).
void discard(const ResultInfo& info, NativeResult& r) {
    switch (info.kind) {
        case ResultKind::Object: Py_XDECREF(r.object); break;
        case ResultKind::Class: release_handle(r.handle, false); break;
        case ResultKind::Interface: release_handle(r.iface.handle, false); break;
        case ResultKind::Enumerator:
        case ResultKind::ArrayList:
        case ResultKind::Stream:
            if (r.collection.kind != kHandlePyObject)
                release_handle(r.collection.out.handle, r.collection.kind == kHandleStruct);
            break;
        default: break;
    }
}

PyObject* enum_member(PyTypeObject* cls, int32_t value) {
    PyObject* number = PyLong_FromLong(value);
    if (number == nullptr) return nullptr;
    PyObject* member = PyObject_CallFunctionObjArgs(reinterpret_cast<PyObject*>(cls), number, nullptr);
    Py_DECREF(number);
    return member;
}

// Inlined into both its callers (the getters' road is the busiest).
__attribute__((always_inline)) inline PyObject* to_python(const ResultInfo& info, NativeResult& r) {
    switch (info.kind) {
        case ResultKind::None: Py_RETURN_NONE;
        case ResultKind::Bool: return PyBool_FromLong(r.boolean);
        case ResultKind::Int32: return PyLong_FromLong(r.int32);
        case ResultKind::Double: return PyFloat_FromDouble(r.real);
        case ResultKind::Char: return fn_conv_clr_char_to_py_string(r.unit);
        case ResultKind::DateTime: return fn_conv_clr_datetime_to_py_datetime(&r.datetime);
        case ResultKind::Object:
            // A null string or object built without an error is None.
            if (r.object == nullptr) Py_RETURN_NONE;
            return r.object;
        case ResultKind::Class: return fn_conv_clr_clsobj_to_py_clsobj(r.handle, info.type);
        case ResultKind::Enum: return enum_member(*info.cls, r.int32);
        case ResultKind::Color: return wrpPyl_convcaps_clr_to_py_52DA2AC5_Color(&r.color);
        case ResultKind::Guid: return fn_conv_clr_guid_to_py_uuid(&r.guid);
        case ResultKind::Interface: return fn_conv_clr_ifcimpl_to_py_ifcimpl(&r.iface, info.type);
        case ResultKind::Enumerator: return fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(&r.collection, info.type);
        case ResultKind::ArrayList: return fn_conv_clr_btpobj_to_py_btpobj(&r.collection, &wrpPye_tyds_ArrListWrapper);
        case ResultKind::Stream: return fn_conv_clr_absobj_to_py_absobj(&r.collection, &wrpPye_tyds_StreamWrapper);
        case ResultKind::Int16: return PyLong_FromLong(r.int16);
        case ResultKind::Byte: return PyLong_FromLong(r.byte);
        case ResultKind::Int64: return PyLong_FromLongLong(r.int64);
        case ResultKind::Float32: return PyFloat_FromDouble(r.single);
        case ResultKind::Size: return wrpPyl_convcaps_clr_to_py_9AEB81BC_Size(&r.size);
    }
    PyErr_SetString(PyExc_SystemError, "unknown result kind");
    return nullptr;
}

// The by-reference outputs written back into their lists, in parameter
// order, after the result was converted.
PyObject* write_back(const Overload& o, ArgSlot* slots, PyObject* result) {
    PyObject* values[kMaxParameters];
    PyObject* lists[kMaxParameters];
    const int32_t count = o.shape->outputs(slots, values, lists);
    if (count < 0) {
        Py_DECREF(result);
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (fn_push_parbyref_outvalue(lists[i], values[i]) != 0) {
            for (int32_t k = i; k < count; ++k) Py_DECREF(values[k]);
            Py_DECREF(result);
            return nullptr;
        }
    }
    return result;
}

// What follows a managed call that left no error pending: the conversion
// of a method's result, or the storing of a constructor's handle.
PyObject* finish_method(PyObject*, const Overload& o, ArgSlot* slots, NativeResult& result) {
    PyObject* converted = to_python(o.result, result);
    if (converted == nullptr || o.shape->outputs == nullptr) return converted;
    return write_back(o, slots, converted);
}

// The object takes the new managed object; the one it held is released.
PyObject* finish_constructor(PyObject* self, const Overload&, ArgSlot*, NativeResult& result) {
    ClrHandle& held = clr_handle(self);
    // A struct wrapper holds a struct handle (its type's deallocation says so).
    release_handle(held, Py_TYPE(self)->tp_dealloc == wrapClrStruct_tp_dealloc);
    held = result.handle;
    Py_RETURN_NONE;
}

using Finish = PyObject* (*)(PyObject* self, const Overload& o, ArgSlot* slots, NativeResult& result);

// One overload: parse (false in *parsed when the arguments do not fit it;
// no parse at all for the no-arguments form, args null), call, finish. Null
// with the error pending on every failure.
PyObject* attempt(const MemberInfo& m, const Overload& o, PyObject* self, PyObject* args, PyObject* kwargs,
                  Finish finish, bool* parsed) {
    ArgFrame frame(o);
    *parsed = args == nullptr || parse(args, kwargs, o, frame.targets());
    if (!*parsed) return nullptr;
    void* entry = entry_of(o.owner != nullptr ? *o.owner : *m.cls, o.entry);
    if (entry == nullptr) return nullptr;
    NativeResult result;
    std::memset(&result, 0, sizeof result);
    const bool instance = !m.is_static && finish == finish_method;
    o.shape->call(entry, instance ? clr_handle(self) : nullptr, frame.slots(), &result);
    if (PyErr_Occurred()) {
        discard(o.result, result);
        return nullptr;
    }
    return finish(self, o, frame.slots(), result);
}

// The overloads in order: the first whose arguments all convert is final.
// When none fits, TypeError with the list of every overload's message.
PyObject* resolve(const MemberInfo& m, PyObject* self, PyObject* args, PyObject* kwargs, Finish finish) {
    bool parsed = false;
    if (m.count == 1) return attempt(m, m.overloads[0], self, args, kwargs, finish, &parsed);
    // An overload with fewer parameters than the arguments given (its keyword
    // list is exactly its parameters) would fail the parse's first test,
    // before any converter runs: it is passed over unparsed, and its message
    // is made only when no overload fits.
    const Py_ssize_t count = args != nullptr ? given(args, kwargs) : 0;
    PyObject* saved[kMaxOverloads];  // null: passed over
    int32_t failed = 0;
    PyObject* result = nullptr;
    for (int32_t i = 0; i < m.count; ++i) {
        if (count > m.overloads[i].count) {
            saved[failed++] = nullptr;
            continue;
        }
        result = attempt(m, m.overloads[i], self, args, kwargs, finish, &parsed);
        if (parsed) break;
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        if (value == nullptr) {
            PyErr_Restore(type, value, traceback);
            parsed = true;  // raised again as it is
            break;
        }
        Py_XDECREF(type);
        Py_XDECREF(traceback);
        saved[failed++] = value;
    }
    if (!parsed) {
        PyObject* messages = PyList_New(failed);
        for (int32_t i = 0; messages != nullptr && i < failed; ++i) {
            if (saved[i] == nullptr) saved[i] = too_many_message(args, kwargs, m.overloads[i]);
            PyObject* text = saved[i] != nullptr ? PyObject_Str(saved[i]) : nullptr;
            if (text == nullptr)
                Py_CLEAR(messages);
            else
                PyList_SET_ITEM(messages, i, text);
        }
        if (messages != nullptr) {
            PyErr_SetObject(PyExc_TypeError, messages);
            Py_DECREF(messages);
        }
    }
    for (int32_t i = 0; i < failed; ++i) Py_XDECREF(saved[i]);
    return result;
}

}  // namespace

int class_init(PyObject* self, PyObject* args, PyObject* kwargs, const MemberInfo& member) {
    PyObject* done = resolve(member, self, args, kwargs, finish_constructor);
    if (done == nullptr) return -1;
    Py_DECREF(done);
    return 0;
}

PyObject* class_call(PyObject* self, PyObject* args, PyObject* kwargs, const MemberInfo& member) {
    if (member.is_static && member.cls->raise_step()) return nullptr;
    return resolve(member, self, args, kwargs, finish_method);
}

PyObject* class_call_noargs(PyObject* self, const MemberInfo& member) {
    if (member.is_static && member.cls->raise_step()) return nullptr;
    return resolve(member, self, nullptr, nullptr, finish_method);
}

// A getter: no parameters, no by-reference outputs; the road of attempt
// without its frame.
PyObject* class_get(PyObject* self, const PropertyInfo& property) {
    const Overload& o = property.get;
    void* entry = entry_of(*property.cls, o.entry);
    if (entry == nullptr) return nullptr;
    NativeResult result;
    std::memset(&result, 0, sizeof result);
    o.shape->call(entry, clr_handle(self), nullptr, &result);
    if (PyErr_Occurred()) {
        discard(o.result, result);
        return nullptr;
    }
    return to_python(o.result, result);
}

int class_set(PyObject* self, PyObject* value, const PropertyInfo& property) {
    if (value == nullptr) {
        PyErr_SetString(PyExc_AttributeError, "can't delete attribute");
        return -1;
    }
    const Overload& o = property.set;
    ArgFrame frame(o);
    if (!o.params[0].convert(value, frame.targets()[0])) return -1;
    void* entry = entry_of(*property.cls, o.entry);
    if (entry == nullptr) return -1;
    NativeResult result;
    std::memset(&result, 0, sizeof result);
    o.shape->call(entry, clr_handle(self), frame.slots(), &result);
    return PyErr_Occurred() ? -1 : 0;
}

// ------------------------------------------------------------- built-ins
namespace {

using TypeOfFn = int32_t (*)(ClrHandle* type);
using CastToFn = int32_t (*)(const VariantArg* source, ClrHandle* out);
using CastAsHandleFn = int32_t (*)(ClrHandle source, ClrHandle* out);
using ReinterpretFn = int32_t (*)(ClrHandle source, ClrHandle* out);
using AssignableHandleFn = int32_t (*)(ClrHandle source);
using AssignableRecordFn = int32_t (*)(const VariantArg* source);

// A type or cast service of the type, after the host-state check; null with
// the error pending.
void* service_of(const ClassRuntime& cls, ClassService service) {
    if (cls.raise_step()) return nullptr;
    const PyHostClassProxy* proxy =
        guarded<const PyHostClassProxy*>(nullptr, [&]() -> const PyHostClassProxy* { return &cls.proxy(); });
    return proxy != nullptr ? proxy->service(service) : nullptr;
}

// The cast result of a managed cast's code and out handle.
PyObject* cast_result(const ClassRuntime& cls, int32_t code, ClrHandle out) {
    if (code == 0 || PyErr_Occurred()) {
        release_handle(out, false);
        return PyErr_Occurred() ? nullptr : PyShCastOpResult_New(0, nullptr);
    }
    PyObject* value = fn_conv_clr_clsobj_to_py_clsobj(out, cls.type);
    if (value == nullptr) return PyErr_Occurred() ? nullptr : PyShCastOpResult_New(code, nullptr);
    PyObject* result = PyShCastOpResult_New(code, value);
    Py_DECREF(value);
    return result;
}

}  // namespace

PyObject* class_type_of(const ClassRuntime& cls) {
    void* entry = service_of(cls, kServiceTypeOf);
    if (entry == nullptr) return nullptr;
    ClrHandle type = nullptr;
    reinterpret_cast<TypeOfFn>(entry)(&type);
    if (PyErr_Occurred()) {
        release_handle(type, false);
        return nullptr;
    }
    return wrpPyl_convcaps_clr_to_py_C08ECFAB_Type(type);
}

PyObject* class_cast_to(const ClassRuntime& cls, PyObject* value) {
    void* entry = service_of(cls, kServiceCastTo);
    if (entry == nullptr) return nullptr;
    VariantArg source;
    source.kind = kHandleRefObject;
    source.handle = nullptr;
    if (!fn_conv_py_obj_to_clr_gen_handle(value, &source)) return PyShCastOpResult_New(0, nullptr);
    ClrHandle out = nullptr;
    const int32_t code = reinterpret_cast<CastToFn>(entry)(&source, &out);
    return cast_result(cls, code, out);
}

PyObject* class_cast_as(const ClassRuntime& cls, PyObject* value) {
    void* entry = service_of(cls, kServiceCastAs);
    if (entry == nullptr) return nullptr;
    ClrHandle out = nullptr;
    int32_t code;
    if (cls.kind != ClassKind::Class) {  // structs and interfaces take the VariantArg of any wrapper
        VariantArg source;
        if (!fn_conv_py_obj_to_clr_gen_not_null_handle(value, &source)) return PyShCastOpResult_New(0, nullptr);
        code = reinterpret_cast<CastToFn>(entry)(&source, &out);
    } else {
        ClrHandle source = nullptr;
        if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(value, &source)) return PyShCastOpResult_New(0, nullptr);
        code = reinterpret_cast<CastAsHandleFn>(entry)(source, &out);
    }
    return cast_result(cls, code, out);
}

PyObject* class_cast_from() { return PyShCastOpResult_New(0, nullptr); }

PyObject* class_reinterpret_obj(const ClassRuntime& cls, PyObject* value) {
    if (cls.kind == ClassKind::Interface) {
        // Interfaces have no reinterpretation service.
        PyErr_Format(PyExc_TypeError, "cannot convert from  '%.100s' to '%.100s'", Py_TYPE(value)->tp_name,
                     cls.type->tp_name);
        return nullptr;
    }
    void* entry = service_of(cls, kServiceReInterpretObj);
    if (entry == nullptr) return nullptr;
    ClrHandle source = nullptr;
    if (!wrpPyl_trancaps_py_to_clr_359C4ED8_Object(value, &source)) {
        PyErr_Format(PyExc_TypeError, "_reinterpret_obj() expects a .Net Object argument, got a %.100s object",
                     Py_TYPE(value)->tp_name);
        return nullptr;
    }
    ClrHandle out = nullptr;
    reinterpret_cast<ReinterpretFn>(entry)(source, &out);
    if (PyErr_Occurred()) {
        release_handle(out, false);
        return nullptr;
    }
    return fn_conv_clr_clsobj_to_py_clsobj(out, cls.type);
}

PyObject* class_is_assignable(const ClassRuntime& cls, PyObject* value) {
    void* entry = service_of(cls, kServiceIsAssignable);
    if (entry == nullptr) return nullptr;
    int32_t answer;
    if (cls.kind != ClassKind::Class) {
        VariantArg source;
        if (!fn_conv_py_obj_to_clr_gen_not_null_handle(value, &source)) Py_RETURN_FALSE;
        answer = reinterpret_cast<AssignableRecordFn>(entry)(&source);
    } else {
        ClrHandle source = nullptr;
        if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(value, &source)) Py_RETURN_FALSE;
        answer = reinterpret_cast<AssignableHandleFn>(entry)(source);
    }
    if (PyErr_Occurred()) return nullptr;
    return PyBool_FromLong(answer != 0);
}

// ------------------------------------------------ static properties, indexer
PyObject* class_static_get(const PropertyInfo& property) {
    if (property.cls->raise_step()) return nullptr;
    const Overload& o = property.get;
    void* entry = entry_of(*property.cls, o.entry);
    if (entry == nullptr) return nullptr;
    NativeResult result;
    std::memset(&result, 0, sizeof result);
    o.shape->call(entry, nullptr, nullptr, &result);
    if (PyErr_Occurred()) {
        discard(o.result, result);
        return nullptr;
    }
    return to_python(o.result, result);
}

PyObject* class_static_set(PyObject* value, const PropertyInfo& property) {
    if (property.cls->raise_step()) return nullptr;
    const Overload& o = property.set;
    ArgFrame frame(o);
    if (!o.params[0].convert(value, frame.targets()[0])) return nullptr;
    void* entry = entry_of(*property.cls, o.entry);
    if (entry == nullptr) return nullptr;
    NativeResult result;
    std::memset(&result, 0, sizeof result);
    o.shape->call(entry, nullptr, frame.slots(), &result);
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

namespace {

using ItemHandleFn = int32_t (*)(ClrHandle self, int32_t index, ClrHandle* item);
using ItemObjectFn = int32_t (*)(ClrHandle self, int32_t index, PyObject** item);
constexpr int32_t kItemOutOfRange = 2;

PyObject* item_out_of_range() {
    PyErr_SetString(PyExc_IndexError, "list index out of range");
    return nullptr;
}

}  // namespace

PyObject* class_sq_item(PyObject* self, Py_ssize_t index, const IndexerInfo& indexer) {
    if (index < INT32_MIN || index > INT32_MAX) return item_out_of_range();
    void* entry = entry_of(*indexer.cls, indexer.entry);
    if (entry == nullptr) return nullptr;
    const auto position = static_cast<int32_t>(index);
    if (indexer.result.kind == ResultKind::Object) {
        PyObject* item = nullptr;
        const int32_t status = reinterpret_cast<ItemObjectFn>(entry)(clr_handle(self), position, &item);
        if (status == 0) {
            if (item == nullptr) Py_RETURN_NONE;
            return item;
        }
        Py_XDECREF(item);
        if (status == kItemOutOfRange) return item_out_of_range();
        ensure_error();
        return nullptr;
    }
    ClrHandle item = nullptr;
    const int32_t status = reinterpret_cast<ItemHandleFn>(entry)(clr_handle(self), position, &item);
    if (status == 0) return fn_conv_clr_clsobj_to_py_clsobj(item, indexer.result.type);
    release_handle(item, false);  // nothing is handed over with a failure
    if (status == kItemOutOfRange) return item_out_of_range();
    ensure_error();
    return nullptr;
}
