// The element kinds of the generic adapters: how one element crosses
// between Python and the managed side. Every kind has an argument form
// (`Value`, what a Python value converts into and how it is passed) and,
// where the managed side hands elements back, a result form (`Item`, what
// "MoveNext", "SqGetItem" and "SqGetItemNoCheck" deliver, and how it becomes
// a Python object).
//
//   Value: reset(v) sets the start state; from_py(object, &v) is 1 or 0
//          with the error pending; arg(v) is what the adapter is passed.
//   Item:  to_py(item) gives a new reference or null (a handle that
//          cannot be wrapped is released, a Python object passes on);
//          release(item) drops what a failed path leaves behind;
//          kRecordItem: the no-check read fills a record instead of
//          returning the item.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "host/exchange_host.h"
#include "runtime/capsules.h"
#include "runtime/convert.h"
#include "runtime/registry.h"
#include "runtime/replaced.h"

namespace generic {

// ------------------------------------------------------------ result forms
struct HandleItemBase {
    using Item = ClrHandle;
    static constexpr bool kRecordItem = false;
    static void release(Item& item) {
        if (item != nullptr) ExchangeHost::get_instance().free_instance(item);
        item = nullptr;
    }
};

// Class, struct and nested-array elements: a handle wrapped in the declared
// type (None for null), released when no wrapper can be made.
template <PyObject* (*ToPy)(ClrHandle)>
struct HandleItem : HandleItemBase {
    static PyObject* to_py(Item& item) { return ToPy(item); }
};

// Strings and objects: the Python object the managed side built, a new
// reference. A null object with no error pending stands for a null element.
struct ObjectItem {
    using Item = PyObject*;
    static constexpr bool kRecordItem = false;
    static PyObject* to_py(Item& item) {
        if (item == nullptr && !PyErr_Occurred()) Py_RETURN_NONE;
        return item;
    }
    static void release(Item& item) { Py_CLEAR(item); }
};

struct Int32Item {
    using Item = int32_t;
    static constexpr bool kRecordItem = false;
    static PyObject* to_py(Item& item) { return PyLong_FromLong(item); }
    static void release(Item&) {}
};

// One byte: any non-zero value is true.
struct BooleanItem {
    using Item = uint8_t;
    static constexpr bool kRecordItem = false;
    static PyObject* to_py(Item& item) { return PyBool_FromLong(item != 0); }
    static void release(Item&) {}
};

struct SingleItem {
    using Item = float;
    static constexpr bool kRecordItem = false;
    static PyObject* to_py(Item& item) { return PyFloat_FromDouble(static_cast<double>(item)); }
    static void release(Item&) {}
};

// Records the managed side fills (no-check reads too).
struct ColorItem {
    using Item = ShlColorObject;
    static constexpr bool kRecordItem = true;
    static PyObject* to_py(Item& item) { return wrpPyl_convcaps_clr_to_py_52DA2AC5_Color(&item); }
    static void release(Item&) {}
};

struct PointFItem {
    using Item = ShlPointFObject;
    static constexpr bool kRecordItem = true;
    static PyObject* to_py(Item& item) { return wrpPyl_convcaps_clr_to_py_EDE1485C_PointF(&item); }
    static void release(Item&) {}
};

template <PyObject* (*ToPy)(const PyObjectOutArg*)>
struct InterfaceItem {
    using Item = PyObjectOutArg;
    static constexpr bool kRecordItem = true;
    static PyObject* to_py(Item& item) { return ToPy(&item); }
    static void release(Item& item) {
        if (item.handle != nullptr) ExchangeHost::get_instance().free_instance(item.handle);
        item.handle = nullptr;
    }
};

// -------------------------------------------------------- argument forms
// Passed by value.
template <typename T, int (*Convert)(PyObject*, T*)>
struct ScalarValue {
    using Value = T;
    using Arg = T;
    static void reset(Value& value) { value = T(); }
    static int from_py(PyObject* object, Value* value) { return Convert(object, value); }
    static Arg arg(const Value& value) { return value; }
    // The wrapper's handle a converted value names: a class element's.
    static ClrHandle handle_of(const Value& value) {
        if constexpr (std::is_same<T, ClrHandle>::value)
            return value;
        else
            return nullptr;
    }
};

// Whether a record's converter is the any-value converter.
template <auto Convert>
struct IsAnyValue : std::false_type {};
template <>
struct IsAnyValue<&fn_conv_py_variant_to_clr_variant> : std::true_type {};

// Passed by address, zeroed first.
template <typename T, int (*Convert)(PyObject*, T*)>
struct RecordValue {
    using Value = T;
    using Arg = const T*;
    static void reset(Value& value) { std::memset(&value, 0, sizeof value); }
    static int from_py(PyObject* object, Value* value) { return Convert(object, value); }
    static Arg arg(const Value& value) { return &value; }
    // The wrapper's handle a converted record names: an any-value record's
    // by its kinds, any other record's by the handle kinds.
    static ClrHandle handle_of(const Value& value) {
        if constexpr (!std::is_same<T, VariantArg>::value)
            return nullptr;
        else
            return named_handle(value, IsAnyValue<Convert>::value);
    }
};

// The string form starts as the null string.
struct StringValue : RecordValue<PyStringArg, fn_conv_py_string_to_clr_string> {
    static void reset(Value& value) {
        value.length = -1;
        value.char_size = 0;
        value.data = nullptr;
    }
};

// The Boolean byte: only True and False convert.
inline int convert_boolean(PyObject* object, uint8_t* value) {
    bool flag = false;
    if (!fn_conv_py_bool_to_clr_bool(object, &flag)) return 0;
    *value = flag ? 1 : 0;
    return 1;
}

// The capsule converters take a record and answer non-zero when converted;
// exactly 1 is success to every caller.
inline int convert_color(PyObject* object, ShlColorObject* record) {
    return wrpPyl_convcaps_py_to_clr_52DA2AC5_Color(object, record) != 0 ? 1 : 0;
}
inline int convert_pointf(PyObject* object, ShlPointFObject* record) {
    return wrpPyl_convcaps_py_to_clr_EDE1485C_PointF(object, record) != 0 ? 1 : 0;
}

// --------------------------------------------------------------- kinds
// A kind is an argument form and, for the kinds the managed side hands
// back, a result form.
template <typename V, typename I>
struct Kind : V, I {};

template <int (*ToClr)(PyObject*, ClrHandle*), PyObject* (*ToPy)(ClrHandle)>
using ClassKind = Kind<ScalarValue<ClrHandle, ToClr>, HandleItem<ToPy>>;
template <int (*ToClr)(PyObject*, VariantArg*), PyObject* (*ToPy)(ClrHandle)>
using StructKind = Kind<RecordValue<VariantArg, ToClr>, HandleItem<ToPy>>;
template <int (*ToClr)(PyObject*, VariantArg*), PyObject* (*ToPy)(const PyObjectOutArg*)>
using InterfaceKind = Kind<RecordValue<VariantArg, ToClr>, InterfaceItem<ToPy>>;
// Nested arrays: the inner array's argument converter; items wrapped in the
// inner array's type.
template <int (*ToClr)(PyObject*, VariantArg*), PyObject* (*ToPy)(ClrHandle)>
using NestedArrayKind = Kind<RecordValue<VariantArg, ToClr>, HandleItem<ToPy>>;
using StringKind = Kind<StringValue, ObjectItem>;
using ObjectKind = Kind<RecordValue<VariantArg, fn_conv_py_variant_to_clr_variant>, ObjectItem>;
using Int32Kind = Kind<ScalarValue<int32_t, fn_conv_py_long_to_clr_int32>, Int32Item>;
using BooleanKind = Kind<ScalarValue<uint8_t, convert_boolean>, BooleanItem>;
using SingleKind = Kind<ScalarValue<float, fn_conv_py_float_to_clr_float>, SingleItem>;
using ColorKind = Kind<RecordValue<ShlColorObject, convert_color>, ColorItem>;
using PointFKind = Kind<RecordValue<ShlPointFObject, convert_pointf>, PointFItem>;
// Argument-only kinds (opaque arrays).
struct NoItem {};
using DoubleKind = Kind<ScalarValue<double, fn_conv_py_float_to_clr_double>, NoItem>;
// An enumeration element: its member's 32-bit value, through the
// enumeration's own converter.
template <int (*ToClr)(PyObject*, int32_t*)>
using EnumerationKind = Kind<ScalarValue<int32_t, ToClr>, NoItem>;
template <int (*ToClr)(PyObject*, ClrHandle*)>
using ClassArgKind = Kind<ScalarValue<ClrHandle, ToClr>, NoItem>;
template <int (*ToClr)(PyObject*, VariantArg*)>
using RecordArgKind = Kind<RecordValue<VariantArg, ToClr>, NoItem>;

// The items of a nested array: wrapped in the inner array's type.
template <PyTypeObject* Inner>
PyObject* wrap_inner_array(ClrHandle handle) {
    return fn_conv_clr_clsobj_to_py_clsobj(handle, Inner);
}

}  // namespace generic
