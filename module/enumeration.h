// The enumeration template. Every enumeration of the package is a const
// table (EnumTable) and one short generated function per named symbol, each
// a call of what this header or the creator's holds:
//
//   wrpPy_tyds_<H>_<E>_<H>         the class pointer (owns a reference)
//   wrpPy_eypi_<H>_<E>             the creator: create_enumeration
//                                  (module/enumeration_creator.h)
//   wrpPy_conv_py_to_clr_<H>_<E>   member -> 32-bit value: enum_to_managed
//   wrpPy_conv_clr_to_py_<H>_<E>   32-bit value -> member: enum_to_python
//   PyHost_cs_<H>_<E>              the host proxy: EnumHost<table>
//   wrpPy_uafn_<H>_<E>_get_aggregate_host_state_<H>, ..._invalidate_<H>
//                                  the host state and its check
//   wrpPy_blts_<H>_<E>_000_<name>_<H>, wrpPy_amml_<H>_<E>_000_<name>_<H>
//                                  the eight built-ins and their method rows
//
// The creator (module/enumeration_creator.h) makes the class and keeps it
// in the class pointer; what this header holds reads that class.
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
#include "frame/builtins.h"
#include "frame/frame.h"
#include "runtime/capsules.h"
#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/py.h"
#include "runtime/small_int.h"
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
    EnumMemberIndex* by_value;           // its members by value, for the results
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
    static const PyHostState state = compute_host_state<EnumHost<T>>({});
    return state;
}

// ------------------------------------------------------------- conversions

namespace module_init {

// The value of a member or flag combination (an int) as 32 bits; false with
// the read error or OverflowError pending.
inline bool read_enum_value(const EnumTable& table, PyObject* member, int32_t* target) {
    long long small = 0;
    if (small_int_value(member, &small)) {  // one digit: within 32 bits
        *target = static_cast<int32_t>(small);
        return true;
    }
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
// The one road of every enumeration result (runtime/convert_enum.cpp).
inline PyObject* enum_to_python(const EnumTable& table, int32_t value) {
    return fn_conv_clr_enum_to_py_member(table.by_value, value);
}

// ---------------------------------------------------------------- built-ins
// Each has the shape of its rows' function, the enumeration's table first:
// (table, the member or null, the argument or null) -> a new reference, or
// null with the error pending. All but _cast_from ask the host state first
// and fail with its TypeError before touching their argument.
//
// The enumerations' family of the type and cast built-ins
// (frame/builtins.h), whose answers are read as every family's are. What
// differs: the services are the enumeration's host proxy's, with two type
// queries of its own (btp_GetType and btp_AsUniEnum), and the out value of
// the reinterpretation and of the casts is a member's value, made the
// member of the class.
struct EnumFamily {
    using Owner = EnumTable;
    // The value of a member, made the member of the class (a value no
    // member has: the class's own error).
    using Out = int32_t;
    // btp_CastAs and btp_IsAssignable take the handle of a class wrapper;
    // None and struct wrappers are refused.
    static constexpr Source kCastAs = Source::Reference;
    static constexpr Source kAssignable = Source::Reference;
    static constexpr bool kReinterprets = true;
    static bool raise_step(const EnumTable& table) { return table.invalidate(); }
    static const EnumHostProxy& proxy(const EnumTable& table) { return table.proxy(); }
    static PyObject* member(const EnumTable& table, int32_t value) { return enum_to_python(table, value); }
};
using EnumBuiltins = TypeBuiltins<EnumFamily>;

// Those that call the managed side are out of line: the table is their
// argument, so that one copy serves every enumeration of a source.
#define ZAVIZ_ENUM_BUILTIN __attribute__((noinline)) inline

ZAVIZ_ENUM_BUILTIN PyObject* enum_type_of(const EnumTable& table, PyObject*, PyObject*) {
    return EnumBuiltins::type_of(table);
}

ZAVIZ_ENUM_BUILTIN PyObject* enum_cast_to(const EnumTable& table, PyObject*, PyObject* argument) {
    return EnumBuiltins::cast_to(table, argument);
}

inline PyObject* enum_cast_from(const EnumTable&, PyObject*, PyObject*) { return EnumBuiltins::cast_from(); }

ZAVIZ_ENUM_BUILTIN PyObject* enum_reinterpret_obj(const EnumTable& table, PyObject*, PyObject* argument) {
    return EnumBuiltins::reinterpret_obj(table, argument);
}

ZAVIZ_ENUM_BUILTIN PyObject* enum_cast_as(const EnumTable& table, PyObject*, PyObject* argument) {
    return EnumBuiltins::cast_as(table, argument);
}

ZAVIZ_ENUM_BUILTIN PyObject* enum_is_assignable(const EnumTable& table, PyObject*, PyObject* argument) {
    return EnumBuiltins::is_assignable(table, argument);
}

// get_type and _as_uni_enum: the managed object the entry point makes of the
// member's value, through the converter of vornal.tolmerin.
ZAVIZ_ENUM_BUILTIN PyObject* enum_value_query(const EnumTable& table, PyObject* member, bool as_enum) {
    if (table.invalidate()) return nullptr;
    int32_t value = 0;
    if (!module_init::read_enum_value(table, member, &value)) return nullptr;
    const EnumHostProxy& proxy = table.proxy();
    ClrHandle handle = nullptr;
    if (as_enum) {
        proxy.btp_AsUniEnum(value, &handle);
        return type_builtins::type_query(handle, wrpPyl_convcaps_clr_to_py_738AFABA_Enum);
    }
    proxy.btp_GetType(value, &handle);
    return type_builtins::type_query(handle, wrpPyl_convcaps_clr_to_py_C08ECFAB_Type);
}

inline PyObject* enum_as_uni_enum(const EnumTable& table, PyObject* member, PyObject*) {
    return enum_value_query(table, member, true);
}

inline PyObject* enum_get_type(const EnumTable& table, PyObject* member, PyObject*) {
    return enum_value_query(table, member, false);
}

#undef ZAVIZ_ENUM_BUILTIN
