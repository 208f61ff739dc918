// The array family of one element type: the proxy of its managed array
// adapter, its host state, the array argument converter, the list and
// sequence readers of the generic callback table and, for the full arrays,
// the _ArrayWrapper_<H> type's slots and methods: the list protocol of the
// built-in wrapper types over the adapter of the element type.
//
// A describes one instantiation id: A::kAdapter (the adapter type name),
// A::Element (an element kind of elements.h), A::kFull, and for full arrays
// A::type() (the _ArrayWrapper_<H> type object) and
// A::iterable_is_not_valid (the enumerable query of the same id).
#pragma once

#include <type_traits>

#include "abi/interop_adapters.h"
#include "frame/protocols.h"
#include "frame/proxy.h"
#include "generic/builtins.h"
#include "generic/elements.h"
#include "generic/iterators.h"
#include "interop/interop.h"
#include "runtime/marks.h"

namespace generic {

// Only "btp_IsAssignable": what the argument converter asks.
template <typename A>
class OpaqueArrayProxy : public PyHostProxyBinding {
public:
    static const OpaqueArrayProxy& get_instance() {
        static const OpaqueArrayProxy instance;
        return instance;
    }
    ia_cls_is_assignable_fn btp_IsAssignable = nullptr;

private:
    OpaqueArrayProxy() { bind(A::kAdapter, {{"btp_IsAssignable", reinterpret_cast<void**>(&btp_IsAssignable)}}); }
};

// The sixteen members of a full array adapter, in binding order. Element
// values pass in the kind's argument form, elements come back in its result
// form (the record kinds fill a record in both reads).
template <typename A>
class ArrayProxy : public PyHostProxyBinding {
public:
    using E = typename A::Element;
    using Arg = typename E::Arg;
    using Item = typename E::Item;
    using NoCheckFn = std::conditional_t<E::kRecordItem, void (*)(ClrHandle, int32_t, Item*), Item (*)(ClrHandle, int32_t)>;
    static const ArrayProxy& get_instance() {
        static const ArrayProxy instance;
        return instance;
    }
    int32_t (*sq_length)(ClrHandle) = nullptr;
    int32_t (*sq_contains)(ClrHandle, Arg) = nullptr;
    int32_t (*sq_item)(ClrHandle, int32_t, Item*) = nullptr;
    NoCheckFn sq_item_nocheck = nullptr;
    int32_t (*sq_ssitem)(ClrHandle, int32_t, Arg) = nullptr;
    void (*sq_ssitem_nocheck)(ClrHandle, int32_t, Arg) = nullptr;
    ia_set_items_fn mp_subscript = nullptr;  // "MpSetItems"
    ia_handle_fn reverse = nullptr;
    ia_count_fn sort = nullptr;
    int32_t (*index_by)(ClrHandle, int32_t, int32_t, int32_t, int32_t, Arg) = nullptr;
    int32_t (*count_of)(ClrHandle, Arg) = nullptr;
    ia_type_of_fn btp_TypeOf = nullptr;
    ia_cast_fn btp_CastTo = nullptr;
    ia_reinterpret_fn btp_ReInterpretObj = nullptr;
    ia_reinterpret_fn btp_CastAs = nullptr;
    ia_cls_is_assignable_fn btp_IsAssignable = nullptr;

    // The no-check read of element i into `item`.
    void read(ClrHandle array, int32_t index, Item& item) const {
        if constexpr (E::kRecordItem)
            sq_item_nocheck(array, index, &item);
        else
            item = sq_item_nocheck(array, index);
    }

private:
#define ZAVIZ_GN_MEMBER(name, field) {name, reinterpret_cast<void**>(&field)}
    ArrayProxy() {
        bind(A::kAdapter,
             {ZAVIZ_GN_MEMBER("SqLength", sq_length), ZAVIZ_GN_MEMBER("SqContains", sq_contains),
              ZAVIZ_GN_MEMBER("SqGetItem", sq_item), ZAVIZ_GN_MEMBER("SqGetItemNoCheck", sq_item_nocheck),
              ZAVIZ_GN_MEMBER("SqSetItem", sq_ssitem), ZAVIZ_GN_MEMBER("SqSetItemNoChek", sq_ssitem_nocheck),
              ZAVIZ_GN_MEMBER("MpSetItems", mp_subscript), ZAVIZ_GN_MEMBER("Reverse", reverse),
              ZAVIZ_GN_MEMBER("Sort", sort), ZAVIZ_GN_MEMBER("IndexBy", index_by),
              ZAVIZ_GN_MEMBER("CountOf", count_of), ZAVIZ_GN_MEMBER("btp_TypeOf", btp_TypeOf),
              ZAVIZ_GN_MEMBER("btp_CastTo", btp_CastTo), ZAVIZ_GN_MEMBER("btp_ReInterpretObj", btp_ReInterpretObj),
              ZAVIZ_GN_MEMBER("btp_CastAs", btp_CastAs), ZAVIZ_GN_MEMBER("btp_IsAssignable", btp_IsAssignable)});
    }
#undef ZAVIZ_GN_MEMBER
};

inline int refuse_array(PyObject* object) {
    PyErr_Format(PyExc_TypeError, "can't build Array value from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

// What the list protocol of frame/protocols.h calls by the managed names
// of the built-in array adapter, on the array adapter of A: values pass in
// the element kind's argument form, elements come back as Python objects,
// made after the test for a pending error. A String or Object element read
// without a status is the object the managed side built, and no object is
// that read's failure.
template <typename A>
struct ArrayCalls {
    using E = typename A::Element;
    using Value = typename E::Value;
    using Item = typename E::Item;
    static const ArrayProxy<A>& proxy() { return ArrayProxy<A>::get_instance(); }

    // 0 with the element in `out`, 2 out of range, else failure (the error
    // pending, the interrupt held for the read raised). A status of 0 with
    // an error pending is a failure too: the element is released.
    int32_t SqGetItem(ClrHandle array, int32_t index, PyObject** out) const {
        Item item;
        const int32_t status = proxy().sq_item(array, index, &item);
        if (managed_status_ok(status) && !error_pending()) {
            *out = E::to_py(item);
            return 0;
        }
        if (status != 0) return status_failure(status);
        E::release(item);
        return -1;
    }
    PyObject* SqGetItemNoCheck(ClrHandle array, int32_t index) const {
        Item item;
        proxy().read(array, index, item);
        if (managed_call_failed()) {
            E::release(item);
            return nullptr;
        }
        if constexpr (std::is_same<Item, PyObject*>::value)
            return item;
        else
            return E::to_py(item);
    }
    int32_t SqSetItem(ClrHandle array, int32_t index, const Value* value) const {
        return proxy().sq_ssitem(array, index, E::arg(*value));
    }
    void SqSetItemNoCheck(ClrHandle array, int32_t index, const Value* value) const {
        proxy().sq_ssitem_nocheck(array, index, E::arg(*value));
    }
    int32_t MpSetItems(ClrHandle array, const VariantArg* source, int32_t start, int32_t count, int32_t step) const {
        return proxy().mp_subscript(array, source, start, count, step);
    }
    int32_t SqContains(ClrHandle array, const Value* value) const { return proxy().sq_contains(array, E::arg(*value)); }
    int32_t CountOf(ClrHandle array, const Value* value) const { return proxy().count_of(array, E::arg(*value)); }
    int32_t IndexBy(ClrHandle array, int32_t start_given, int32_t start, int32_t stop_given, int32_t stop,
                    const Value* value) const {
        return proxy().index_by(array, start_given, start, stop_given, stop, E::arg(*value));
    }
    void Sort(ClrHandle array, int32_t reverse) const { proxy().sort(array, reverse); }
    void Reverse(ClrHandle array) const { proxy().reverse(array); }
};

// The operations of a full array for the list protocol: a fixed length,
// values through the element kind's conversion from its start state.
template <typename A>
struct ArrayOps {
    using E = typename A::Element;
    using Value = typename E::Value;
    static int convert(PyObject* object, Value* value) {
        E::reset(*value);
        return E::from_py(object, value);
    }
    static ClrHandle handle_of(const Value& value) { return E::handle_of(value); }
    static int32_t length(ClrHandle array) { return ArrayProxy<A>::get_instance().sq_length(array); }
    static constexpr bool kEnumerated = false;
    static constexpr bool kFixedLength = true;
    static constexpr bool kRunFromLowest = false;
    static constexpr bool kReserves = false;
    static constexpr bool kTestedItems = true;
    static constexpr bool kWideRefused = false;
    static constexpr bool kPopFlagCounts = false;
    static constexpr bool element_refused() { return false; }

private:
    // The calls, reached by the list protocol only through
    // protocol::Entries and ListChange (frame/protocols.h).
    static ArrayCalls<A> host() { return {}; }
    template <typename>
    friend struct protocol::Entries;
    template <typename>
    friend class ::ListChange;
};

template <typename A>
struct Array {
    static constexpr bool kFull = A::kFull;
    using Proxy = std::conditional_t<kFull, ArrayProxy<A>, OpaqueArrayProxy<A>>;
    using E = typename A::Element;
    static const Proxy& proxy() { return Proxy::get_instance(); }

    // ------------------------------------------------------ host state
    // Its own adapter; a full array also the interop array type and the
    // enumerable adapter of its id.
    static const PyHostState& state() {
        static const PyHostState state = make_state();
        return state;
    }
    static PyHostState make_state() {
        if constexpr (kFull)
            return compute_host_state<Proxy>({wrpPye_bltp_array_is_not_valid, A::iterable_is_not_valid});
        else
            return compute_host_state<Proxy>({});
    }
    static bool raise_step() { return raise_host_state(&state); }
    static bool is_not_valid(std::string& message) { return state_is_not_valid(state(), message); }

    // ------------------------------------------------ argument converter
    static int to_clr(PyObject* object, VariantArg* target) {
        target->kind = kHandleRefObject;
        if (object == Py_None) {
            target->handle = nullptr;
            return 1;
        }
        if constexpr (kFull) {
            if (PyObject_TypeCheck(object, A::type())) {
                target->handle = clr_handle(object);
                return 1;
            }
        }
        if (fn_is_refobj_has_host_markattr(object)) {
            if (raise_step()) return 0;
            const ClrHandle handle = clr_handle(object);
            const int32_t assignable = proxy().btp_IsAssignable(handle);
            if (PyErr_Occurred()) return 0;
            if (assignable == 0) return refuse_array(object);
            target->handle = handle;
            return 1;
        }
        if (PyList_Check(object)) {
            target->kind = kHandlePyObject;
        } else if (!PyDict_Check(object) && PySequence_Check(object) && has_sequence_length(object)) {
            target->kind = kHandlePySequence;
        } else {
            return refuse_array(object);
        }
        target->object = object;
        return 1;
    }

    // ----------------------------------------------------------- readers
    // Entries handed to the managed side that run Python code: each with
    // no collecting scope (runtime/releases.h).
    using Value = typename E::Value;
    static int32_t fetch_failed() { return PyErr_ExceptionMatches(PyExc_IndexError) ? -2 : -1; }
    static int32_t list_get_item(PyObject* list, int32_t index, Value* element) {
        ReleaseScope::Collecting none(nullptr);
        PyObject* item = PyList_GetItem(list, index);
        if (item == nullptr) return fetch_failed();
        E::reset(*element);
        const bool converted = E::from_py(Py_NewRef(item), element) == 1;
        return PyShlList_ReleaseConverted(list, index, item, converted) ? 0 : -1;
    }
    static int32_t sequence_get_item(PyObject* sequence, int32_t index, PyObject** held, Value* element) {
        ReleaseScope::Collecting none(nullptr);
        PyObject* item = PySequence_GetItem(sequence, index);
        if (item == nullptr) return fetch_failed();
        E::reset(*element);
        if (E::from_py(item, element) != 1) {
            Py_DECREF(item);
            return -1;
        }
        *held = item;
        return 0;
    }
};

// The slots and methods of a full array's Python type: the list protocol
// (frame/protocols.h) over its adapter, with the creation slot and what
// the type and cast built-ins ask of it.
template <typename A>
struct ArrayWrapper : Array<A>, ListProtocol<ArrayOps<A>> {
    using Value = typename Array<A>::Value;
    static constexpr bool kReinterprets = true;
    static constexpr bool kCastAsByHandle = true;
    static constexpr bool kAssignableByHandle = true;
    static PyTypeObject* type() { return A::type(); }
    static const ArrayProxy<A>& proxy() { return ArrayProxy<A>::get_instance(); }

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        return create_wrapper<Array<A>>(type, args, kwargs);
    }
};

// The static type object of an array type; base _ArrayWrapper.
constexpr PyTypeObject array_type(const char* name, newfunc creation, getiterfunc iter,
                                  PySequenceMethods* sequence, PyMappingMethods* mapping, PyMethodDef* methods,
                                  PyGetSetDef* getset) {
    WrapperSlots slots{name, creation, &wrpPye_tyds_ArrayWrapper};
    slots.methods = methods;
    slots.getset = getset;
    slots.sequence = sequence;
    slots.mapping = mapping;
    slots.iter = iter;
    return wrapper_type(slots);
}

}  // namespace generic
