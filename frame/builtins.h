// The type and cast built-ins, written once for every wrapper type and
// enumeration class: _type_of, _cast_to, _cast_as, _cast_from,
// _is_assignable and _reinterpret_obj, over a family F whose differences
// are its traits (below, and at each family: interop/kinds.h,
// generic/builtins.h, classes/class_members.cpp, module/enumeration.h).
//
// What the managed services answer is read alike in every family:
//   - the type queries (btp_TypeOf, and an enumeration's btp_GetType and
//     btp_AsUniEnum) and the reinterpretation write their out value when
//     they succeed; a status of 0 tells a failure only with an error
//     pending, so the status decides nothing and the out value is
//     converted whatever it says;
//   - a cast (btp_CastTo, btp_CastAs) answers code 0 for no cast, whose
//     result carries no value, and -1 with an error pending for a failure;
//     every other code, -1 without an error included, goes unchanged into
//     the cast result with the out value converted (None for a null handle);
//   - btp_IsAssignable answers a truth value, any non-zero one true.
// After every managed call the after-call test (managed_call_failed, which
// also raises an interrupt held for the call) decides first: an error
// pending fails the built-in, whatever the status, code or answer says, and
// what the call wrote is released. The services leave an error pending only
// with an answer that reports a failure; one they left beside any other
// answer would make the interpreter refuse the built-in's result.
#pragma once

#include <cstdint>
#include <type_traits>

#include "../runtime/bridge.h"
#include "../runtime/capsules.h"
#include "../runtime/convert.h"

// Releases a handle the managed side returned that nothing will own.
void release_unowned(ClrHandle handle);

// How a built-in hands its argument to the managed side. An argument of
// another kind is refused without an error: no managed call is made.
enum class Source : uint8_t {
    // A VariantArg: None as kind 0 with a null handle, a wrapper as its
    // kind (0 a reference type, 1 a value type) and handle.
    AnyOrNone,
    // A VariantArg of a wrapper as above; None refused.
    Wrapper,
    // The bare handle of a reference-type wrapper; None and value-type
    // wrappers refused.
    Reference,
};

// An argument in the form S: take() converts it (false: refused, nothing
// pending), get() is what the service is given (borrowed from the argument).
template <Source S>
class SourceArgument {
public:
    bool take(PyObject* argument) {
        if constexpr (S == Source::AnyOrNone)
            return fn_conv_py_obj_to_clr_gen_handle(argument, &m_record) != 0;
        else if constexpr (S == Source::Wrapper)
            return fn_conv_py_obj_to_clr_gen_not_null_handle(argument, &m_record) != 0;
        else
            return fn_conv_py_obj_to_clr_refobj_not_null_handle(argument, &m_handle) != 0;
    }
    auto get() const {
        if constexpr (S == Source::Reference)
            return m_handle;
        else
            return &m_record;
    }

private:
    VariantArg m_record{};  // kind 0, a null handle
    ClrHandle m_handle = nullptr;
};

namespace type_builtins {

// The parts that no family's traits change, once (frame/builtins.cpp).
// Each returns a new reference, or null with the error pending.

// The cast result of code 0, without a value: no cast.
PyObject* no_cast();
// The cast result of `code` with `value` (a new reference, taken over), or
// without a value when none could be made and no error is pending.
PyObject* cast_result(int32_t code, PyObject* value);
// A cast that wrote `out` and answered `code`, in a wrapper of `type`.
PyObject* handle_cast(int32_t code, ClrHandle out, PyTypeObject* type);
// A reinterpretation that wrote `out`, in a wrapper of `type`.
PyObject* handle_reinterpreted(ClrHandle out, PyTypeObject* type);
// A type query that wrote `handle`, made a Python object by `convert` (a
// converter of vornal.tolmerin).
PyObject* type_query(ClrHandle handle, PyObject* (*convert)(ClrHandle));
// An assignability question that answered `answer`.
PyObject* assignable(int32_t answer);
// The handle of a reflection object of vornal.tolmerin; false with the
// TypeError of _reinterpret_obj for any other argument.
bool reflected_object(PyObject* argument, ClrHandle* object);
// The TypeError of a type without reinterpretation.
PyObject* not_reinterpretable(PyObject* argument, PyTypeObject* type);

}  // namespace type_builtins

// The owner of a family whose every instantiation is one type: there is
// nothing to pass (its proxy and type are the instantiation's own).
struct OwnType {};

// The built-ins over a family F, which gives:
//   Owner          what a built-in is given to reach the type's services
//                  (OwnType, a class's runtime, an enumeration's table)
//   Out            what a cast and a reinterpretation write: a ClrHandle,
//                  wrapped in the type, or an int32_t value, made a member
//   kCastAs        the Source of _cast_as (_cast_to takes AnyOrNone)
//   kAssignable    the Source of _is_assignable
//   kReinterprets  whether the type has btp_ReInterpretObj; without it
//                  _reinterpret_obj refuses every argument, unchecked
//   raise_step(o)  the host-state check: true with its TypeError pending
//   proxy(o)       the services, as btp_TypeOf, btp_CastTo, btp_CastAs,
//                  btp_IsAssignable and btp_ReInterpretObj
//   type(o)        the Python type (handle families and refusals)
//   member(o, v)   the member of a value (value families)
template <typename F>
struct TypeBuiltins {
    using Owner = typename F::Owner;
    using Out = typename F::Out;
    static constexpr bool kHandles = std::is_same<Out, ClrHandle>::value;

    static PyObject* type_of(const Owner& o) {
        if (F::raise_step(o)) return nullptr;
        ClrHandle type = nullptr;
        F::proxy(o).btp_TypeOf(&type);
        return type_builtins::type_query(type, wrpPyl_convcaps_clr_to_py_C08ECFAB_Type);
    }

    // _cast_to (Strict: btp_CastTo, None accepted) or _cast_as.
    template <bool Strict>
    static PyObject* cast(const Owner& o, PyObject* argument) {
        if (F::raise_step(o)) return nullptr;
        SourceArgument<Strict ? Source::AnyOrNone : F::kCastAs> source;
        if (!source.take(argument)) return type_builtins::no_cast();
        Out out{};
        int32_t code;
        if constexpr (Strict)
            code = F::proxy(o).btp_CastTo(source.get(), &out);
        else
            code = F::proxy(o).btp_CastAs(source.get(), &out);
        if constexpr (kHandles) {
            return type_builtins::handle_cast(code, out, F::type(o));
        } else {
            if (managed_call_failed()) return nullptr;
            if (code == 0) return type_builtins::no_cast();
            return type_builtins::cast_result(code, F::member(o, out));
        }
    }
    static PyObject* cast_to(const Owner& o, PyObject* argument) { return cast<true>(o, argument); }
    static PyObject* cast_as(const Owner& o, PyObject* argument) { return cast<false>(o, argument); }

    // No test, no managed call, whatever the instance and the argument.
    static PyObject* cast_from() { return type_builtins::no_cast(); }

    static PyObject* is_assignable(const Owner& o, PyObject* argument) {
        if (F::raise_step(o)) return nullptr;
        SourceArgument<F::kAssignable> source;
        if (!source.take(argument)) Py_RETURN_FALSE;
        return type_builtins::assignable(F::proxy(o).btp_IsAssignable(source.get()));
    }

    static PyObject* reinterpret_obj(const Owner& o, PyObject* argument) {
        if constexpr (!F::kReinterprets) {
            return type_builtins::not_reinterpretable(argument, F::type(o));
        } else {
            if (F::raise_step(o)) return nullptr;
            ClrHandle object = nullptr;
            if (!type_builtins::reflected_object(argument, &object)) return nullptr;
            Out out{};
            F::proxy(o).btp_ReInterpretObj(object, &out);
            if constexpr (kHandles) {
                return type_builtins::handle_reinterpreted(out, F::type(o));
            } else {
                if (managed_call_failed()) return nullptr;
                return F::member(o, out);
            }
        }
    }
};
