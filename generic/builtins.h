// The type and cast built-ins of the generic wrapper types: the generic
// adapters' family of frame/builtins.h, over a type F (an iterator type,
// generic::Iterator, or an array type, generic::ArrayWrapper) that gives
// F::raise_step() (the host-state check), F::proxy(), F::type() and the
// source forms of its adapter's services.
#pragma once

#include "frame/builtins.h"
#include "frame/frame.h"

namespace generic {

// Through F's adapter ("Vornal.Quelda.Generic.SiApiEnumerator_<H>" or
// "...SiApiArray_<H>"), whose answers are read as every family's are
// (frame/builtins.h). What differs: no owner object (the type's own
// services), the out values are managed handles, and each kind of adapter
// takes its arguments in a form of its own.
template <typename F>
struct GenericFamily {
    using Owner = OwnType;
    using Out = ClrHandle;
    // F::kCastAsByHandle: the array adapters take a reference wrapper's
    // bare handle for _cast_as; the enumerator adapters a wrapper's record,
    // None refused.
    static constexpr Source kCastAs = F::kCastAsByHandle ? Source::Reference : Source::Wrapper;
    // F::kAssignableByHandle: likewise for _is_assignable.
    static constexpr Source kAssignable = F::kAssignableByHandle ? Source::Reference : Source::Wrapper;
    // F::kReinterprets: the array adapters have btp_ReInterpretObj; the
    // enumerator adapters none.
    static constexpr bool kReinterprets = F::kReinterprets;
    static bool raise_step(OwnType) { return F::raise_step(); }
    static decltype(auto) proxy(OwnType) { return F::proxy(); }
    static PyTypeObject* type(OwnType) { return F::type(); }
};

// What the generated functions of the built-ins call.
template <typename F>
struct Builtins {
    using B = TypeBuiltins<GenericFamily<F>>;
    static PyObject* type_of() { return B::type_of({}); }
    static PyObject* cast_to(PyObject* argument) { return B::cast_to({}, argument); }
    static PyObject* cast_as(PyObject* argument) { return B::cast_as({}, argument); }
    static PyObject* cast_from() { return B::cast_from(); }
    static PyObject* is_assignable(PyObject* argument) { return B::is_assignable({}, argument); }
    static PyObject* reinterpret_obj(PyObject* argument) { return B::reinterpret_obj({}, argument); }
};

}  // namespace generic
