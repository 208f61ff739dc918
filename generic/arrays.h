// The array family of one element type: the proxy of its managed array
// adapter, its host state, the array argument converter, the list and
// sequence readers of the generic callback table and, for the full arrays,
// the _ArrayWrapper_<H> type's slots and methods.
//
// A describes one instantiation id: A::kAdapter (the adapter type name),
// A::Element (an element kind of elements.h), A::kFull, and for full arrays
// A::type() (the _ArrayWrapper_<H> type object) and
// A::iterable_is_not_valid (the enumerable query of the same id).
#pragma once

#include <climits>
#include <type_traits>

#include "generic/builtins.h"
#include "generic/elements.h"
#include "generic/iterators.h"
#include "interop/hosts.h"
#include "interop/interop.h"
#include "runtime/marks.h"
#include "runtime/sequence.h"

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

inline bool fits_int32(Py_ssize_t index) { return index >= INT32_MIN && index <= INT32_MAX; }
inline int32_t clamp_int32(Py_ssize_t value) {
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}
inline void raise_index_error() { PyErr_SetString(PyExc_IndexError, "list index out of range"); }
inline int refuse_array(PyObject* object) {
    PyErr_Format(PyExc_TypeError, "can't build Array value from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}
// A length the managed side or a sequence reported: negative only with an
// error pending, which is made explicit when it is missing.
inline bool length_failed(Py_ssize_t length) {
    if (length >= 0) return false;
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "a negative length was reported without an error");
    return true;
}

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
    using Value = typename E::Value;
    static int32_t fetch_failed() { return PyErr_ExceptionMatches(PyExc_IndexError) ? -2 : -1; }
    static int32_t list_get_item(PyObject* list, int32_t index, Value* element) {
        PyObject* item = PyList_GetItem(list, index);
        if (item == nullptr) return fetch_failed();
        E::reset(*element);
        return E::from_py(item, element) == 1 ? 0 : -1;
    }
    static int32_t sequence_get_item(PyObject* sequence, int32_t index, PyObject** held, Value* element) {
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

// The slots and methods of a full array's Python type.
template <typename A>
struct ArrayWrapper : Array<A> {
    using Base = Array<A>;
    using E = typename A::Element;
    using Item = typename E::Item;
    using Value = typename E::Value;
    static constexpr bool kReinterprets = true;
    static constexpr bool kCastAsByHandle = true;
    static constexpr bool kAssignableByHandle = true;
    static PyTypeObject* type() { return A::type(); }
    static const ArrayProxy<A>& proxy() { return ArrayProxy<A>::get_instance(); }

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        if (Base::raise_step()) return nullptr;
        PyObject* self = PyType_GenericNew(type, args, kwargs);
        if (self != nullptr) clr_handle(self) = nullptr;
        return self;
    }

    // --------------------------------------------------------- elements
    static Py_ssize_t length_of(PyObject* self) {
        const int32_t length = proxy().sq_length(clr_handle(self));
        return length_failed(length) ? -1 : length;
    }
    static PyObject* read(PyObject* self, int32_t index) {
        Item item;
        proxy().read(clr_handle(self), index, item);
        if (managed_call_failed()) {
            E::release(item);
            return nullptr;
        }
        return E::to_py(item);
    }
    static PyObject* get_item(PyObject* self, Py_ssize_t index) {
        if (!fits_int32(index)) {
            raise_index_error();
            return nullptr;
        }
        Item item;
        const int32_t status = proxy().sq_item(clr_handle(self), static_cast<int32_t>(index), &item);
        if (managed_status_ok(status)) return E::to_py(item);
        if (status == 0) E::release(item);  // the interrupt held for the read is raised
        if (status == 2)
            raise_index_error();
        else
            ensure_error();
        return nullptr;
    }
    // The value converted before the range is tested.
    static int set_item(PyObject* self, Py_ssize_t index, PyObject* value, bool add_length, Py_ssize_t length) {
        Value element;
        E::reset(element);
        if (!E::from_py(value, &element)) return -1;
        if (add_length && index < 0) index += length;
        if (!fits_int32(index)) {
            raise_index_error();
            return -1;
        }
        const int32_t status = proxy().sq_ssitem(clr_handle(self), static_cast<int32_t>(index), E::arg(element));
        if (managed_status_ok(status)) return 0;
        if (status == 2)
            raise_index_error();
        else
            ensure_error();
        return -1;
    }
    static int refuse_removal() {
        PyErr_SetString(PyExc_ValueError, "elements removing not supported");
        return -1;
    }

    static Py_ssize_t sq_length(PyObject* self) { return length_of(self); }
    static PyObject* length(PyObject* self, void*) {
        const Py_ssize_t length = length_of(self);
        return length < 0 ? nullptr : PyLong_FromSsize_t(length);
    }
    static PyObject* sq_item(PyObject* self, Py_ssize_t index) { return get_item(self, index); }
    static int sq_ssitem(PyObject* self, Py_ssize_t index, PyObject* value) {
        if (value == nullptr) return refuse_removal();
        return set_item(self, index, value, false, 0);
    }
    // -1 with the error pending, else 0 or 1.
    static int contains_value(PyObject* self, PyObject* value) {
        Value element;
        E::reset(element);
        if (!E::from_py(value, &element)) return -1;
        const int32_t answer = proxy().sq_contains(clr_handle(self), E::arg(element));
        if (managed_call_failed()) return -1;
        return answer != 0 ? 1 : 0;
    }
    static int sq_contains(PyObject* self, PyObject* value) { return contains_value(self, value); }
    static PyObject* contains(PyObject* self, PyObject* value) {
        const int answer = contains_value(self, value);
        return answer < 0 ? nullptr : PyBool_FromLong(answer);
    }
    static int convert_value(PyObject* object, void* target) { return E::from_py(object, static_cast<Value*>(target)); }
    // Start and stop beyond 32 bits are clamped: no array is that long.
    static PyObject* index(PyObject* self, PyObject* args) {
        const Py_ssize_t given = PyTuple_GET_SIZE(args);
        Value element;
        E::reset(element);
        Py_ssize_t start = 0, stop = 0;
        if (!PyArg_ParseTuple(args, "O&|nn:index", convert_value, &element, &start, &stop)) return nullptr;
        const int32_t position = proxy().index_by(clr_handle(self), given >= 2 ? 1 : 0, clamp_int32(start),
                                                  given >= 3 ? 1 : 0, clamp_int32(stop), E::arg(element));
        if (managed_call_failed()) return nullptr;
        if (position < 0) {
            PyErr_SetString(PyExc_ValueError, "value is not in list");
            return nullptr;
        }
        return PyLong_FromLong(position);
    }
    static PyObject* count(PyObject* self, PyObject* value) {
        Value element;
        E::reset(element);
        if (!E::from_py(value, &element)) return nullptr;
        const int32_t found = proxy().count_of(clr_handle(self), E::arg(element));
        if (managed_call_failed()) return nullptr;
        return PyLong_FromLong(found);
    }
    static PyObject* sort(PyObject* self, PyObject* args, PyObject* kwargs) {
        static const char* keywords[] = {"key", "reverse", nullptr};
        PyObject* key = nullptr;
        int reverse = 0;
        if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|Op:sort", const_cast<char**>(keywords), &key, &reverse))
            return nullptr;
        if (key != nullptr && key != Py_None) {
            PyErr_SetString(PyExc_ValueError, "custom sorting key is not supported");
            return nullptr;
        }
        proxy().sort(clr_handle(self), reverse ? 1 : 0);
        return none_unless_error();
    }
    static PyObject* reverse(PyObject* self, PyObject*) {
        proxy().reverse(clr_handle(self));
        return none_unless_error();
    }

    // --------------------------------------------------------- subscripts
    static int key_index(PyObject* key, Py_ssize_t* index) {
        *index = PyNumber_AsSsize_t(key, PyExc_IndexError);
        return *index == -1 && PyErr_Occurred() ? -1 : 0;
    }
    static PyObject* refuse_key(PyObject* key) {
        PyErr_Format(PyExc_TypeError, "list indices must be integers or slices, not %.200s", Py_TYPE(key)->tp_name);
        return nullptr;
    }
    static PyObject* mp_subscript(PyObject* self, PyObject* key) {
        const Py_ssize_t length = length_of(self);
        if (length < 0) return nullptr;
        if (PyIndex_Check(key)) {
            Py_ssize_t index;
            if (key_index(key, &index) < 0) return nullptr;
            return get_item(self, index < 0 ? index + length : index);
        }
        if (!Py_IS_TYPE(key, &PySlice_Type)) return refuse_key(key);
        Py_ssize_t start, stop, step;
        if (PyShlSlice_Unpack(key, &start, &stop, &step) < 0) return nullptr;
        const Py_ssize_t count = PyShlSlice_AdjustIndices(length, &start, &stop, step);
        PyObject* list = PyList_New(count > 0 ? count : 0);
        if (list == nullptr) return nullptr;
        for (Py_ssize_t k = 0; k < count; ++k) {
            PyObject* element = read(self, static_cast<int32_t>(start + k * step));
            if (element == nullptr) {
                Py_DECREF(list);
                return nullptr;
            }
            PyList_SET_ITEM(list, k, element);
        }
        return list;
    }

    // Stores item k of `items` (a fast sequence or a tuple) at start + k * step.
    static int store_all(PyObject* self, PyObject* items, Py_ssize_t start, Py_ssize_t step, Py_ssize_t count) {
        for (Py_ssize_t k = 0; k < count; ++k) {
            Value element;
            E::reset(element);
            if (!E::from_py(PySequence_Fast_GET_ITEM(items, k), &element)) return -1;
            proxy().sq_ssitem_nocheck(clr_handle(self), static_cast<int32_t>(start + k * step), E::arg(element));
            if (managed_call_failed()) return -1;
        }
        return 0;
    }
    static int size_mismatch(Py_ssize_t size, Py_ssize_t count) {
        PyErr_Format(PyExc_ValueError, "attempt to assign sequence of size %zd to extended slice of size %zd", size,
                     count);
        return -1;
    }
    static int assign_slice(PyObject* self, PyObject* value, Py_ssize_t start, Py_ssize_t step, Py_ssize_t count) {
        if (Py_IS_TYPE(value, &PyList_Type) || Py_IS_TYPE(value, &PyTuple_Type)) {
            PyObject* fast = PySequence_Fast(value, "must assign iterable to extended slice");
            if (fast == nullptr) return -1;
            const Py_ssize_t size = PySequence_Fast_GET_SIZE(fast);
            const int result = size != count ? size_mismatch(size, count) : store_all(self, fast, start, step, count);
            Py_DECREF(fast);
            return result;
        }
        if (PyDict_Check(value) || !PySequence_Check(value) || !has_sequence_length(value)) {
            PyErr_SetString(PyExc_TypeError, "must assign iterable to extended slice");
            return -1;
        }
        const Py_ssize_t size = PySequence_Size(value);
        if (length_failed(size)) return -1;
        if (size != count) return size_mismatch(size, count);
        int32_t is_struct = 0;
        const bool wrapped =
            fn_is_this_module_clr_instance(value, &is_struct) || fn_is_instance_has_host_markattr(value, &is_struct);
        if (wrapped) {
            VariantArg source;
            source.kind = is_struct != 0 ? kHandleStruct : kHandleRefObject;
            source.handle = clr_handle(value);
            const int32_t done = proxy().mp_subscript(clr_handle(self), &source, static_cast<int32_t>(start),
                                                      static_cast<int32_t>(count), static_cast<int32_t>(step));
            if (managed_call_failed()) return -1;
            if (done == 1) return 0;
        }
        PyObject* items = PyShlSequence_Snapshot(value, count);
        if (items == nullptr) return -1;
        const int result = store_all(self, items, start, step, count);
        Py_DECREF(items);
        return result;
    }
    static int mp_ssubscript(PyObject* self, PyObject* key, PyObject* value) {
        const Py_ssize_t length = length_of(self);
        if (length < 0) return -1;
        if (PyIndex_Check(key)) {
            Py_ssize_t index;
            if (key_index(key, &index) < 0) return -1;
            if (value == nullptr) return refuse_removal();
            return set_item(self, index, value, true, length);
        }
        if (!Py_IS_TYPE(key, &PySlice_Type)) {
            refuse_key(key);
            return -1;
        }
        Py_ssize_t start, stop, step;
        if (PyShlSlice_Unpack(key, &start, &stop, &step) < 0) return -1;
        Py_ssize_t count = PyShlSlice_AdjustIndices(length, &start, &stop, step);
        if (value == nullptr) return refuse_removal();
        return assign_slice(self, value, start, step, count > 0 ? count : 0);
    }

    // ------------------------------------------- concatenation, repetition
    // A new list of `size` slots whose first `length` hold the elements.
    static PyObject* elements_list(PyObject* self, Py_ssize_t length, Py_ssize_t size) {
        PyObject* list = PyList_New(size);
        if (list == nullptr) return nullptr;
        for (Py_ssize_t i = 0; i < length; ++i) {
            PyObject* element = read(self, static_cast<int32_t>(i));
            if (element == nullptr) {
                Py_DECREF(list);
                return nullptr;
            }
            PyList_SET_ITEM(list, i, element);
        }
        return list;
    }
    static PyObject* sq_concat(PyObject* self, PyObject* other) {
        const Py_ssize_t length = length_of(self);
        if (length < 0) return nullptr;
        struct Context { PyObject* self; Py_ssize_t length; } context{self, length};
        return PyShlSequence_Concat(length, other, [](void* raw, Py_ssize_t size) {
            const Context* c = static_cast<const Context*>(raw);
            return elements_list(c->self, c->length, size);
        }, &context);
    }
    static PyObject* sq_repeat(PyObject* self, Py_ssize_t times) {
        const Py_ssize_t count = times > 0 ? times : 0;
        const Py_ssize_t length = length_of(self);
        if (length < 0) return nullptr;
        if (length != 0 && count > PY_SSIZE_T_MAX / length) return PyErr_NoMemory();
        PyObject* list = PyList_New(length * count);
        if (list == nullptr || length == 0 || count == 0) return list;
        for (Py_ssize_t i = 0; i < length; ++i) {
            PyObject* element = read(self, static_cast<int32_t>(i));
            if (element == nullptr) {
                Py_DECREF(list);
                return nullptr;
            }
            PyList_SET_ITEM(list, i, element);
            for (Py_ssize_t k = 1; k < count; ++k) PyList_SET_ITEM(list, i + k * length, Py_NewRef(element));
        }
        return list;
    }
    static PyObject* copy(PyObject* self, PyObject*) { return sq_repeat(self, 1); }
};

// The static type object of an array type; base _ArrayWrapper.
constexpr PyTypeObject array_type(const char* name, newfunc creation, getiterfunc iter,
                                  PySequenceMethods* sequence, PyMappingMethods* mapping, PyMethodDef* methods,
                                  PyGetSetDef* getset) {
    PyTypeObject type{};
    type.ob_base.ob_base.ob_refcnt = 1;
    type.tp_name = name;
    type.tp_basicsize = sizeof(PyClrObject);
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_base = &wrpPye_tyds_ArrayWrapper;
    type.tp_dealloc = wrapClrObject_tp_dealloc;
    type.tp_hash = wrapClrObject_hash;
    type.tp_richcompare = wrapClrObject_tp_richcompare;
    type.tp_iter = iter;
    type.tp_as_sequence = sequence;
    type.tp_as_mapping = mapping;
    type.tp_methods = methods;
    type.tp_getset = getset;
    type.tp_init = wrapClrObject_tp_init_fault;
    type.tp_alloc = PyType_GenericAlloc;
    type.tp_new = creation;
    return type;
}

}  // namespace generic
