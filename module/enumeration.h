// The enumeration template. Every enumeration of the package is a const
// table (EnumTable) and one short generated function per named symbol, each
// a call of what this header holds:
//
//   wrpPy_tyds_<H>_<E>_<H>         the class pointer (owns a reference)
//   wrpPy_eypi_<H>_<E>             the creator: create_enumeration
//   wrpPy_conv_py_to_clr_<H>_<E>   member -> 32-bit value: enum_to_managed
//   wrpPy_conv_clr_to_py_<H>_<E>   32-bit value -> member: enum_to_python
//   PyHost_cs_<H>_<E>              the host proxy: EnumHost<table>
//   wrpPy_uafn_<H>_<E>_get_aggregate_host_state_<H>, ..._invalidate_<H>
//                                  the host state and its check
//   wrpPy_blts_<H>_<E>_000_<name>_<H>, wrpPy_amml_<H>_<E>_000_<name>_<H>
//                                  the eight built-ins and their method rows
//
// The creator calls IntEnum or IntFlag of the standard module enum with the
// name and the (name, value) pairs, module= set to the enumeration's Python
// module (so __module__ is right and members pickle where the module is
// importable), keeps the class in the class pointer (replaced by every later
// creation), sets the castable mark to Ellipsis and installs the built-ins.
//
// Creating a class and converting values never reaches the managed side:
// the host proxy is built, and binds its seven members, on the first call of
// a built-in other than _cast_from, and what that binding gave holds for the
// rest of the process. Only those built-ins raise a binding failure; the
// members go on converting both ways.
//
// Values are 32-bit signed managed values: a Python value outside that range
// raises OverflowError, never reaches the managed side truncated; a managed
// value comes back with its 32 bits, negative flag combinations included.
//
// Header-only so that the probe, which shares the generated tables with the
// module, builds the same code.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "abi/enumerations.h"
#include "host/exchange_host.h"
#include "host/host_environment.h"
#include "host/host_errors.h"
#include "runtime/capsules.h"
#include "runtime/convert.h"
#include "runtime/descriptors.h"
#include "runtime/errors.h"
#include "runtime/identifiers.h"
#include "runtime/imports.h"
#include "runtime/marks.h"
#include "runtime/py.h"
#include "runtime/wrapper.h"

class EnumHostProxy;

struct EnumMember {
    const char* name;
    int32_t value;
};

// The built-ins, in the order the creator installs them.
enum class EnumBuiltin : uint8_t { TypeOf, CastTo, CastFrom, ReinterpretObj, AsUniEnum, CastAs, IsAssignable, GetType };
constexpr int kEnumBuiltinCount = 8;

struct EnumTable {
    const char* name;
    const char* module;  // the Python module the class belongs to
    bool flag;           // IntFlag, else IntEnum
    const EnumMember* members;
    int32_t member_count;
    PyTypeObject** cls;                  // the class pointer the converters and built-ins read
    const char* binding_type;            // the managed type the host proxy binds in
    const EnumHostProxy& (*proxy)();     // PyHost_cs_<H>_<E>::get_instance
    bool (*invalidate)();                // wrpPy_uafn_<H>_<E>_invalidate_<H>
    PyMethodDef* const* builtins;        // the method rows, in EnumBuiltin order
};

// The method row of one built-in: its Python name and flags, no doc string.
constexpr PyMethodDef enum_builtin_row(EnumBuiltin which, PyCFunction function) {
    constexpr const char* names[kEnumBuiltinCount] = {"_type_of", "_cast_to", "_cast_from", "_reinterpret_obj",
                                                      "_as_uni_enum", "_cast_as", "_is_assignable", "get_type"};
    constexpr int flags[kEnumBuiltinCount] = {METH_STATIC | METH_NOARGS, METH_STATIC | METH_O, METH_O,
                                              METH_STATIC | METH_O, METH_NOARGS, METH_STATIC | METH_O,
                                              METH_STATIC | METH_O, METH_NOARGS};
    return {names[static_cast<int>(which)], function, flags[static_cast<int>(which)], nullptr};
}

// ------------------------------------------------------------- host proxy

// The link of one enumeration to its managed binding type: binds the seven
// members in slot order when it is constructed and stops at the first that
// fails, keeping its binding message; it never raises. The forwarders pass
// their arguments and the status through unchanged; they are only called on
// a valid proxy (the host state reports any other as invalid).
class EnumHostProxy {
public:
    bool is_not_valid() const { return m_not_valid; }
    const std::string& error_msg() const { return m_error_msg; }

    int32_t btp_TypeOf(ClrHandle* type) const { return entry<enm_type_of_fn>(kTypeOf)(type); }
    int32_t btp_CastTo(const VariantArg* source, int32_t* value) const {
        return entry<enm_cast_to_fn>(kCastTo)(source, value);
    }
    int32_t btp_ReInterpretObj(ClrHandle object, int32_t* value) const {
        return entry<enm_from_object_fn>(kReInterpretObj)(object, value);
    }
    int32_t btp_AsUniEnum(int32_t value, ClrHandle* out) const {
        return entry<enm_from_value_fn>(kAsUniEnum)(value, out);
    }
    int32_t btp_CastAs(ClrHandle object, int32_t* value) const {
        return entry<enm_from_object_fn>(kCastAs)(object, value);
    }
    int32_t btp_IsAssignable(ClrHandle object) const { return entry<enm_is_assignable_fn>(kIsAssignable)(object); }
    int32_t btp_GetType(int32_t value, ClrHandle* out) const { return entry<enm_from_value_fn>(kGetType)(value, out); }

protected:
    explicit EnumHostProxy(const char* binding_type) {
        static const char* const members[kSlotCount] = {"btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj",
                                                        "btp_AsUniEnum", "btp_CastAs", "btp_IsAssignable",
                                                        "btp_GetType"};
        m_assembly = ExchangeHost::get_instance().get_assembly_name();
        const HostEnvironment& environment = HostEnvironment::instance();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const int status =
                environment.try_create_delegate(m_assembly, binding_type, members[slot], &m_entries[slot]);
            if (status != 0) {
                m_error_msg = missing_method_error_message(m_assembly, binding_type, members[slot], status);
                m_not_valid = true;
                return;
            }
        }
    }

private:
    enum Slot { kTypeOf, kCastTo, kReInterpretObj, kAsUniEnum, kCastAs, kIsAssignable, kGetType, kSlotCount };
    template <typename F>
    F entry(Slot slot) const {
        return reinterpret_cast<F>(m_entries[slot]);
    }

    const char* m_assembly = nullptr;  // the exchange host's, borrowed
    bool m_not_valid = false;
    std::string m_error_msg;
    void* m_entries[kSlotCount] = {};
};

// The proxy class of one enumeration (PyHost_cs_<H>_<E> names it): one
// object per process, built on first use. A construction that throws (no
// memory for the message) is tried again by the next use.
template <const EnumTable& T>
class EnumHost final : public EnumHostProxy {
public:
    static const EnumHostProxy& get_instance() {
        static const EnumHost instance;
        return instance;
    }

private:
    EnumHost() : EnumHostProxy(T.binding_type) {}
};

// ------------------------------------------------------------- host state

// The state of one enumeration, computed on the first call and kept: it
// depends on the enumeration's own proxy alone (its guard is taken inside
// the state's), so the dependency flag stays clear.
template <const EnumTable& T>
const PyHostState& enum_host_state() {
    static const PyHostState state = [] {
        const EnumHostProxy& proxy = EnumHost<T>::get_instance();
        PyHostState computed;
        if (proxy.is_not_valid()) {
            computed.message = proxy.error_msg();
            computed.not_valid = true;
        }
        return computed;
    }();
    return state;
}

// False when the enumeration is usable, nothing touched; true with
// TypeError(binding message) pending, replacing any pending error. A C++
// failure while the state is computed stays on this side as a Python error.
inline bool enum_invalidate(const PyHostState& (*state)()) {
    try {
        return state().raise_if_not_valid();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "the enumeration's host could not be initialized");
    }
    return true;
}

// ------------------------------------------------------------- conversions

namespace module_init {

// The value of a member or flag combination as 32 bits; false with the read
// error or OverflowError pending.
inline bool read_enum_value(const EnumTable& table, PyObject* member, int32_t* target) {
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(member, &overflow);
    if (value == -1 && overflow == 0 && PyErr_Occurred()) return false;
    if (overflow != 0 || value < INT32_MIN || value > INT32_MAX) {
        raise_clr_range_error(PyExc_OverflowError, ValueSubjTrait::subject(), overflow > 0 || value > 0, table.name);
        return false;
    }
    *target = static_cast<int32_t>(value);
    return true;
}

// Some interpreters' IntFlag folds a negative value into the bits the class
// defines (3.11 gives 255 for -1 when the members span 0xFF); the managed
// value keeps its 32 bits in a combination of exactly that value, made as
// the enum module makes its own.
inline PyObject* exact_flag_value(PyObject* cls, PyObject* number, int32_t value, PyObject* made) {
    int overflow = 0;
    const long long got = PyLong_AsLongLongAndOverflow(made, &overflow);
    if (overflow == 0 && got == value) return made;
    Py_DECREF(made);
    if (PyErr_Occurred()) return nullptr;
    PyObject* args = PyTuple_Pack(1, number);
    PyObject* exact = args != nullptr ? PyLong_Type.tp_new(reinterpret_cast<PyTypeObject*>(cls), args, nullptr)
                                      : nullptr;
    Py_XDECREF(args);
    if (exact != nullptr &&
        (PyObject_SetAttrString(exact, "_value_", number) < 0 || PyObject_SetAttrString(exact, "_name_", Py_None) < 0))
        Py_CLEAR(exact);
    return exact;
}

}  // namespace module_init

// 1 with the member's value stored; 0 with TypeError "can't build <E> value
// from '<type>'" pending for anything but a member or combination of this
// class (plain ints and members of other enumerations included), or with
// the read error pending.
inline int enum_to_managed(const EnumTable& table, PyObject* object, int32_t* target) {
    if (!PyObject_TypeCheck(object, *table.cls)) {
        PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", table.name, Py_TYPE(object)->tp_name);
        return 0;
    }
    return module_init::read_enum_value(table, object, target) ? 1 : 0;
}

// The member of the value (the first listed where names share it), or for a
// flag class the combination of it; null with the error pending (for an
// IntEnum class the enum module's ValueError for a value no member has).
inline PyObject* enum_to_python(const EnumTable& table, int32_t value) {
    PyObject* number = PyLong_FromLong(value);
    if (number == nullptr) return nullptr;
    PyObject* cls = reinterpret_cast<PyObject*>(*table.cls);
    PyObject* member = PyObject_CallFunctionObjArgs(cls, number, nullptr);
    if (member != nullptr && table.flag) member = module_init::exact_flag_value(cls, number, value, member);
    Py_DECREF(number);
    return member;
}

// ---------------------------------------------------------------- built-ins
// Each has the shape of its rows' function, the enumeration's table first:
// (table, the member or null, the argument or null) -> a new reference, or
// null with the error pending. All but _cast_from ask the host state first
// and fail with its TypeError before touching their argument.

inline PyObject* enum_type_of(const EnumTable& table, PyObject*, PyObject*) {
    if (table.invalidate()) return nullptr;
    ClrHandle type = nullptr;
    if (table.proxy().btp_TypeOf(&type) == 0 && PyErr_Occurred()) return nullptr;
    return wrpPyl_convcaps_clr_to_py_C08ECFAB_Type(type);
}

namespace module_init {

// The cast result of a managed cast: code 0 without a value; -1 with an
// error pending fails; any other code with the member of the value.
inline PyObject* enum_cast_result(const EnumTable& table, int32_t code, int32_t value) {
    if (code == 0) return PyShCastOpResult_New(0, nullptr);
    if (code == -1 && PyErr_Occurred()) return nullptr;
    PyObject* member = enum_to_python(table, value);
    if (member == nullptr) return nullptr;
    PyObject* result = PyShCastOpResult_New(code, member);
    Py_DECREF(member);
    return result;
}

// get_type and _as_uni_enum: the managed object the entry point makes of the
// member's value, through the converter of vornal.tolmerin.
inline PyObject* enum_value_query(const EnumTable& table, PyObject* member, bool as_enum) {
    if (table.invalidate()) return nullptr;
    int32_t value = 0;
    if (!read_enum_value(table, member, &value)) return nullptr;
    const EnumHostProxy& proxy = table.proxy();
    ClrHandle handle = nullptr;
    const int32_t status = as_enum ? proxy.btp_AsUniEnum(value, &handle) : proxy.btp_GetType(value, &handle);
    if (status == 0 && PyErr_Occurred()) return nullptr;
    return as_enum ? wrpPyl_convcaps_clr_to_py_738AFABA_Enum(handle) : wrpPyl_convcaps_clr_to_py_C08ECFAB_Type(handle);
}

}  // namespace module_init

// None, a class wrapper (kind 0) or a struct wrapper (kind 1); any other
// argument is no cast, without a managed call.
inline PyObject* enum_cast_to(const EnumTable& table, PyObject*, PyObject* argument) {
    if (table.invalidate()) return nullptr;
    VariantArg source{};
    if (!fn_conv_py_obj_to_clr_gen_handle(argument, &source)) return PyShCastOpResult_New(0, nullptr);
    int32_t value = 0;
    const int32_t code = table.proxy().btp_CastTo(&source, &value);
    return module_init::enum_cast_result(table, code, value);
}

inline PyObject* enum_cast_from(const EnumTable&, PyObject*, PyObject*) { return PyShCastOpResult_New(0, nullptr); }

inline PyObject* enum_reinterpret_obj(const EnumTable& table, PyObject*, PyObject* argument) {
    if (table.invalidate()) return nullptr;
    ClrHandle object = nullptr;
    if (!wrpPyl_trancaps_py_to_clr_359C4ED8_Object(argument, &object)) {
        PyErr_Format(PyExc_TypeError, "_reinterpret_obj() expects a .Net Object argument, got a %.100s object",
                     Py_TYPE(argument)->tp_name);
        return nullptr;
    }
    int32_t value = 0;
    if (table.proxy().btp_ReInterpretObj(object, &value) == 0 && PyErr_Occurred()) return nullptr;
    return enum_to_python(table, value);
}

inline PyObject* enum_as_uni_enum(const EnumTable& table, PyObject* member, PyObject*) {
    return module_init::enum_value_query(table, member, true);
}

// Only a class wrapper reaches the managed side.
inline PyObject* enum_cast_as(const EnumTable& table, PyObject*, PyObject* argument) {
    if (table.invalidate()) return nullptr;
    ClrHandle object = nullptr;
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(argument, &object)) return PyShCastOpResult_New(0, nullptr);
    int32_t value = 0;
    const int32_t code = table.proxy().btp_CastAs(object, &value);
    return module_init::enum_cast_result(table, code, value);
}

// False for anything but a class wrapper, without a managed call; an error
// left pending by the managed side fails, whatever the answer.
inline PyObject* enum_is_assignable(const EnumTable& table, PyObject*, PyObject* argument) {
    if (table.invalidate()) return nullptr;
    ClrHandle object = nullptr;
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(argument, &object)) Py_RETURN_FALSE;
    const int32_t answer = table.proxy().btp_IsAssignable(object);
    if (PyErr_Occurred()) return nullptr;
    return PyBool_FromLong(answer != 0);
}

inline PyObject* enum_get_type(const EnumTable& table, PyObject* member, PyObject*) {
    return module_init::enum_value_query(table, member, false);
}

// ----------------------------------------------------------------- creator

namespace module_init {

// The (name, value) pairs in creation order; null with the error pending.
inline PyObject* enumeration_pairs(const EnumTable& table) {
    PyObject* pairs = PyTuple_New(table.member_count);
    if (pairs == nullptr) return nullptr;
    for (int32_t i = 0; i < table.member_count; ++i) {
        PyObject* pair = Py_BuildValue("(sl)", table.members[i].name, static_cast<long>(table.members[i].value));
        if (pair == nullptr) {
            Py_DECREF(pairs);
            return nullptr;
        }
        PyTuple_SET_ITEM(pairs, i, pair);
    }
    return pairs;
}

// base(name, pairs, module=...), the functional form itself: a new
// reference, or null with the error pending.
inline PyObject* call_functional_form(const EnumTable& table, PyObject* base) {
    PyObject* pairs = enumeration_pairs(table);
    PyObject* args = pairs != nullptr ? Py_BuildValue("(sO)", table.name, pairs) : nullptr;
    PyObject* kwargs = args != nullptr ? Py_BuildValue("{ss}", "module", table.module) : nullptr;
    PyObject* result = kwargs != nullptr ? PyObject_Call(base, args, kwargs) : nullptr;
    Py_XDECREF(kwargs);
    Py_XDECREF(args);
    Py_XDECREF(pairs);
    return result;
}

// The enum module's metaclass (EnumMeta; 3.11 also calls it EnumType),
// looked up on first need and kept for the life of the process; null, with
// nothing pending, when it cannot be had.
inline PyObject* enum_metaclass() {
    static PyObject* metaclass = nullptr;
    if (metaclass == nullptr) {
        PyObject* found = PyShImport_ImportType("enum", PyWrpIdTypeName_EnumMeta);
        if (found == nullptr || !PyType_Check(found)) {
            Py_XDECREF(found);
            PyErr_Clear();
            return nullptr;
        }
        metaclass = found;
    }
    return metaclass;
}

// One member into the namespace the metaclass prepared, with what the
// namespace's own __setitem__ records of a member (its name in
// _member_names, its value in _last_values) but without running that
// Python method: a member name here is never a sunder, dunder or private
// name, never repeated, and its value is a plain int, so every other branch
// of the method is known not to apply. A name already in the namespace
// goes through __setitem__, which raises what the functional form raises.
inline bool put_member(PyObject* classdict, PyObject* names, PyObject* values, PyObject* key, PyObject* value) {
    const int present = PyDict_Contains(classdict, key);
    if (present != 0) return present > 0 && PyObject_SetItem(classdict, key, value) == 0;
    const int named = PyList_Check(names) ? PyList_Append(names, key) : PyDict_SetItem(names, key, Py_None);
    return named == 0 && PyList_Append(values, value) == 0 && PyDict_SetItem(classdict, key, value) == 0;
}

// The members into the prepared namespace in creation order; false with
// the error pending.
inline bool fill_namespace(const EnumTable& table, PyObject* classdict) {
    PyObject* names = PyObject_GetAttr(classdict, PyWrpIdEnumDict_MemberNames);
    PyObject* values = names != nullptr ? PyObject_GetAttr(classdict, PyWrpIdEnumDict_LastValues) : nullptr;
    // Only a namespace of the shape described above takes its members
    // directly; any other takes them through its own __setitem__.
    const bool direct = values != nullptr && PyDict_Check(classdict) && PyList_CheckExact(values) &&
                        (PyList_CheckExact(names) || PyDict_CheckExact(names));
    PyErr_Clear();
    bool filled = true;
    for (int32_t i = 0; i < table.member_count && filled; ++i) {
        PyObject* key = PyUnicode_InternFromString(table.members[i].name);
        PyObject* value = key != nullptr ? PyLong_FromLong(table.members[i].value) : nullptr;
        filled = value != nullptr &&
                 (direct ? put_member(classdict, names, values, key, value) : PyObject_SetItem(classdict, key, value) == 0);
        Py_XDECREF(value);
        Py_XDECREF(key);
    }
    Py_XDECREF(values);
    Py_XDECREF(names);
    return filled;
}

// What the functional form does for base(name, pairs, module=...) when base
// is a class of the enum module's metaclass, without the Python frames of
// the metaclass's __call__ and _create_ and of a __setitem__ per member: the
// namespace from the metaclass's __prepare__, the members put in it in
// order, the class from the metaclass's __new__, and __module__ where that
// interpreter's _create_ sets it (into the namespace from 3.11, on the
// finished class before). The class is the one the functional form makes,
// its dictionary in the same order. A new reference, or null with the error
// pending.
inline PyObject* create_through_metaclass(const EnumTable& table, PyObject* base) {
    PyObject* metaclass = reinterpret_cast<PyObject*>(Py_TYPE(base));
    PyObject* name = PyUnicode_FromString(table.name);
    PyObject* module = name != nullptr ? PyUnicode_FromString(table.module) : nullptr;
    PyObject* bases = module != nullptr ? PyTuple_Pack(1, base) : nullptr;
    PyObject* classdict =
        bases != nullptr ? PyObject_CallMethodObjArgs(metaclass, PyWrpIdType_Prepare, name, bases, nullptr) : nullptr;
    bool ready = classdict != nullptr && fill_namespace(table, classdict);
#if PY_VERSION_HEX >= 0x030B0000
    ready = ready && PyObject_SetItem(classdict, PyWrpIdType_Module, module) == 0;
#endif
    PyObject* make = ready ? PyObject_GetAttr(metaclass, PyWrpIdType_New) : nullptr;
    PyObject* result =
        make != nullptr ? PyObject_CallFunctionObjArgs(make, metaclass, name, bases, classdict, nullptr) : nullptr;
#if PY_VERSION_HEX < 0x030B0000
    if (result != nullptr && PyObject_SetAttr(result, PyWrpIdType_Module, module) < 0) Py_CLEAR(result);
#endif
    Py_XDECREF(make);
    Py_XDECREF(classdict);
    Py_XDECREF(bases);
    Py_XDECREF(module);
    Py_XDECREF(name);
    return result;
}

// The class base(name, pairs, module=...) makes: a new reference, or null
// with the error pending. A base of the enum module's metaclass is created
// through that metaclass directly (the same class, made faster); any other
// is called.
inline PyObject* call_enumeration_base(const EnumTable& table) {
    PyObject* base = PyShImport_ImportType("enum", table.flag ? PyWrpIdTypeName_IntFlag : PyWrpIdTypeName_IntEnum);
    if (base == nullptr) return nullptr;
    PyObject* metaclass = enum_metaclass();
    PyObject* result = metaclass != nullptr && reinterpret_cast<PyObject*>(Py_TYPE(base)) == metaclass
                           ? create_through_metaclass(table, base)
                           : call_functional_form(table, base);
    Py_DECREF(base);
    if (result != nullptr && !PyType_Check(result)) {
        PyErr_Format(PyExc_TypeError, "enum.%s made no class for %s", table.flag ? "IntFlag" : "IntEnum", table.name);
        Py_CLEAR(result);
    }
    return result;
}

// The built-ins into the class's own dictionary, in row order, each as a
// static-method or instance-method descriptor that the dictionary alone
// holds. False with the error pending: the allocation error of a descriptor,
// or ImportError -1020 (enumeration name, built-in name) when one cannot be
// stored.
inline bool install_builtins(const EnumTable& table, PyTypeObject* cls) {
    bool installed = true;
    for (int i = 0; i < kEnumBuiltinCount && installed; ++i) {
        PyMethodDef* row = table.builtins[i];
        PyObject* descriptor = (row->ml_flags & METH_STATIC) != 0 ? PyShDescr_NewStaticMethod(cls, row)
                                                                  : PyShDescr_NewInstanceMethod(cls, row);
        if (descriptor == nullptr) {
            installed = false;
        } else if (PyDict_SetItemString(cls->tp_dict, row->ml_name, descriptor) < 0) {
            PyShlErr_TypeInitializationInternalError(-1020, table.name, row->ml_name);
            installed = false;
        }
        Py_XDECREF(descriptor);
    }
    PyType_Modified(cls);
    return installed;
}

}  // namespace module_init

// A new reference to the class, or null with the error pending (the error
// of the import or of the class creation; ImportError -1021 when the
// castable mark is not set; the built-ins' errors). After a failure the
// class pointer is null.
inline PyObject* create_enumeration(const EnumTable& table) {
    PyObject* created = module_init::call_enumeration_base(table);
    PyTypeObject* cls = reinterpret_cast<PyTypeObject*>(created);
    Py_XSETREF(*table.cls, reinterpret_cast<PyTypeObject*>(Py_XNewRef(created)));
    if (cls == nullptr) return nullptr;
    if (!fn_set_castable_type_markattr(cls, Py_Ellipsis)) {
        PyShlErr_TypeInitializationInternalError(-1021, table.name);
    } else if (module_init::install_builtins(table, cls)) {
        return created;
    }
    Py_CLEAR(*table.cls);
    Py_DECREF(created);
    return nullptr;
}
