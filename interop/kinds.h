// The kinds of the built-in wrapper types of vornal.zaviz._quelda._interop
// (each its host proxy, type object and raise step) and what is made over
// them on the frame of frame/frame.h: the family of their type and cast
// built-ins (frame/builtins.h), their argument converters, their method
// rows and the slots of their type objects.
#pragma once

#include "../frame/builtins.h"
#include "../frame/frame.h"
#include "../runtime/capsules.h"
#include "../runtime/convert.h"
#include "../runtime/marks.h"
#include "hosts.h"
#include "interop.h"

// ----------------------------------------------------------------- kinds
#define ZAVIZ_INTERFACE_KIND(Kind, ProxyClass, type_object, raise)       \
    struct Kind {                                                        \
        using Proxy = ProxyClass;                                        \
        static constexpr bool kInterface = true;                         \
        static PyTypeObject* type() { return &type_object; }             \
        static bool raise_step() { return raise(); }                     \
    };
#define ZAVIZ_CLASS_KIND(Kind, ProxyClass, type_object, state)           \
    struct Kind {                                                        \
        using Proxy = ProxyClass;                                        \
        static constexpr bool kInterface = false;                        \
        static PyTypeObject* type() { return &type_object; }             \
        static bool raise_step() { return raise_host_state(&state); }    \
    };
ZAVIZ_INTERFACE_KIND(IDisposableKind, PyHost_ph_Disposable, wrpPye_tyds_IDisposableWrapper,
                     wrpPye_uafn_idisposable_invalidate)
ZAVIZ_INTERFACE_KIND(IterKind, PyHost_ph_Iter, wrpPye_tyds_IterWrapper, wrpPye_uafn_iter_invalidate)
ZAVIZ_INTERFACE_KIND(IterableKind, PyHost_ph_Iterable, wrpPye_tyds_IterableWrapper, wrpPye_uafn_iterable_invalidate)
ZAVIZ_INTERFACE_KIND(IColKind, PyHost_ph_ICol, wrpPye_tyds_IColWrapper, wrpPye_uafn_icol_invalidate)
ZAVIZ_INTERFACE_KIND(IListKind, PyHost_ph_IList, wrpPye_tyds_IListWrapper, wrpPye_uafn_ilist_invalidate)
ZAVIZ_CLASS_KIND(ArrayKind, PyHost_ph_Array, wrpPye_tyds_ArrayWrapper, wrpPye_aufn_array_get_aggregate_host_state)
ZAVIZ_CLASS_KIND(ArrListKind, PyHost_ph_ArrList, wrpPye_tyds_ArrListWrapper,
                 wrpPye_uafn_arrlist_get_aggregate_host_state)
ZAVIZ_CLASS_KIND(ColBaseKind, PyHost_ph_ColBase, wrpPye_tyds_ColBaseWrapper,
                 wrpPye_uafn_colbase_get_aggregate_host_state)
ZAVIZ_CLASS_KIND(RoColBaseKind, PyHost_ph_RoColBase, wrpPye_tyds_RoColBaseWrapper,
                 wrpPye_uafn_rocolbase_get_aggregate_host_state)
ZAVIZ_CLASS_KIND(StreamKind, PyHost_ph_Stream, wrpPye_tyds_StreamWrapper, wrpPye_uafn_stream_get_aggregate_host_state)
#undef ZAVIZ_INTERFACE_KIND
#undef ZAVIZ_CLASS_KIND

// ---------------------------------------------- type and cast built-ins
// The interop wrapper types' family (frame/builtins.h), through K's proxy
// (abi/interop_adapters.h), whose answers are read as every family's are.
// What differs: btp_CastTo and btp_CastAs both take the source in a
// VariantArg, and a null source casts to a null handle.
template <typename K>
struct InteropFamily {
    using Owner = OwnType;
    using Out = ClrHandle;
    // _cast_as takes what _cast_to takes, None included.
    static constexpr Source kCastAs = Source::AnyOrNone;
    // The interface kinds hand the managed check a wrapper's record, the
    // class kinds a reference wrapper's handle.
    static constexpr Source kAssignable = K::kInterface ? Source::Wrapper : Source::Reference;
    // Only the class kinds have btp_ReInterpretObj.
    static constexpr bool kReinterprets = !K::kInterface;
    static bool raise_step(OwnType) { return K::raise_step(); }
    static const typename K::Proxy& proxy(OwnType) { return K::Proxy::get_instance(); }
    static PyTypeObject* type(OwnType) { return K::type(); }
};

// The method functions of K's built-ins (the static ones ignore their
// first argument).
template <typename K>
struct Builtins {
    using B = TypeBuiltins<InteropFamily<K>>;
    static PyObject* type_of(PyObject*, PyObject*) { return B::type_of({}); }
    static PyObject* cast_to(PyObject*, PyObject* argument) { return B::cast_to({}, argument); }
    static PyObject* cast_as(PyObject*, PyObject* argument) { return B::cast_as({}, argument); }
    static PyObject* cast_from(PyObject*, PyObject*) { return B::cast_from(); }
    static PyObject* is_assignable(PyObject*, PyObject* argument) { return B::is_assignable({}, argument); }
    static PyObject* reinterpret_obj(PyObject*, PyObject* argument) { return B::reinterpret_obj({}, argument); }
};

// ------------------------------------------------------------ converters
// Kinds 2 and 3 of the list-like targets: a list (or subclass) as itself,
// another sequence with a length as a sequence.
inline bool list_like(PyObject* object, VariantArg* target) {
    if (PyList_Check(object))
        target->kind = kHandlePyObject;
    else if (PySequence_Check(object) && has_sequence_length(object))
        target->kind = kHandlePySequence;
    else
        return false;
    target->object = object;
    return true;
}

inline int refuse_conversion(PyObject* object, const char* format) {
    PyErr_Format(PyExc_TypeError, format, Py_TYPE(object)->tp_name);
    return 0;
}

inline int null_handle(VariantArg* target) {
    target->kind = kHandleRefObject;
    target->handle = nullptr;
    return 1;
}

// What an interface kind accepts of a plain Python object.
enum class PythonTest { None, Iterator, Iterable, Collection, List };

inline bool passes_python_test(PythonTest test, PyObject* object, VariantArg* target) {
    const PyTypeObject* type = Py_TYPE(object);
    const bool iterable = type->tp_iter != nullptr || PySequence_Check(object);
    bool passes = false;
    switch (test) {
        case PythonTest::None: break;
        case PythonTest::Iterator: passes = PyIter_Check(object); break;
        case PythonTest::Iterable: passes = iterable; break;
        case PythonTest::Collection:
            passes = iterable && (has_sequence_length(object) ||
                                  (type->tp_as_mapping != nullptr && type->tp_as_mapping->mp_length != nullptr));
            break;
        case PythonTest::List: return list_like(object, target);
    }
    if (passes) {
        target->kind = kHandlePyObject;
        target->object = object;
    }
    return passes;
}

// The converter of an interface kind: None, the exact type, a wrapper that
// lists the type in its additional-interface mark, a marked wrapper the
// managed side accepts, then a Python object by the kind's own test.
template <typename K>
int convert_interface(PyObject* object, VariantArg* target, PythonTest test, const char* format) {
    if (object == Py_None) return null_handle(target);
    if (Py_TYPE(object) == K::type()) {
        target->kind = kHandleRefObject;
        target->handle = clr_handle(object);
        return 1;
    }
    int32_t is_struct = 0;
    if (fn_is_this_module_clr_instance(object, &is_struct) && fn_contains_additional_ifc_markattr(object, K::type())) {
        target->kind = is_struct != 0 ? kHandleStruct : kHandleRefObject;
        target->handle = clr_handle(object);
        return 1;
    }
    VariantArg record;
    if (fn_conv_py_obj_to_clr_gen_not_null_handle(object, &record)) {
        if (K::raise_step()) return 0;
        const int32_t assignable = K::Proxy::get_instance().btp_IsAssignable(&record);
        if (PyErr_Occurred()) return 0;
        if (assignable == 0) return refuse_conversion(object, format);
        *target = record;
        return 1;
    }
    return passes_python_test(test, object, target) ? 1 : refuse_conversion(object, format);
}

// The converter of a class kind: None, the type or a subtype, a wrapper of
// a reference object that the managed side accepts, then a Python list or
// sequence with a length.
template <typename K>
int convert_class(PyObject* object, VariantArg* target, const char* format) {
    if (object == Py_None) return null_handle(target);
    if (PyType_IsSubtype(Py_TYPE(object), K::type())) {
        target->kind = kHandleRefObject;
        target->handle = clr_handle(object);
        return 1;
    }
    ClrHandle handle = nullptr;
    if (fn_conv_py_obj_to_clr_refobj_not_null_handle(object, &handle)) {
        if (K::raise_step()) return 0;
        const int32_t assignable = K::Proxy::get_instance().btp_IsAssignable(handle);
        if (PyErr_Occurred()) return 0;
        if (assignable == 0) return refuse_conversion(object, format);
        target->kind = kHandleRefObject;
        target->handle = handle;
        return 1;
    }
    return list_like(object, target) ? 1 : refuse_conversion(object, format);
}

// The six built-ins, in the order of every method table.
#define WRPPYE_TYPE_BUILTIN_ROWS(K)                                                           \
    {"_type_of", Builtins<K>::type_of, METH_NOARGS | METH_STATIC, nullptr},                   \
    {"_cast_to", Builtins<K>::cast_to, METH_O | METH_STATIC, nullptr},                        \
    {"_cast_from", Builtins<K>::cast_from, METH_O, nullptr},                                  \
    {"_is_assignable", Builtins<K>::is_assignable, METH_O | METH_STATIC, nullptr},            \
    {"_reinterpret_obj", Builtins<K>::reinterpret_obj, METH_O | METH_STATIC, nullptr},        \
    {"_cast_as", Builtins<K>::cast_as, METH_O | METH_STATIC, nullptr}
// get_type and the six built-ins.
#define WRPPYE_BUILTIN_METHOD_ROWS(K)                                                         \
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr}, WRPPYE_TYPE_BUILTIN_ROWS(K)

// The slots of a built-in wrapper type (wrapper_type, runtime/wrapper.h):
// a reference-object wrapper without a base, Python's default repr.
constexpr WrapperSlots interop_slots(const char* name, newfunc creation, PyMethodDef* methods) {
    WrapperSlots slots{name, creation};
    slots.methods = methods;
    return slots;
}
