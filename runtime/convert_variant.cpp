// The generic argument records: the any-value converter, the handle
// converters, by-reference parameters, nullable parameters and version
// tuples.
#include "convert.h"
#include "identifiers.h"
#include "imports.h"
#include "marks.h"
#include "wrapper.h"

namespace {

// isinstance(object, <module>.<name>), the module found (its name
// `module_name`, for the error): 1, 0, or -1 with the error pending.
int is_instance_of(PyObject* object, PyObject* module, const char* module_name, PyObject* type_name) {
    PyObject* type = PyShImport_TypeOf(module, module_name, type_name);
    if (type == nullptr) return -1;
    const int result = PyObject_IsInstance(object, type);
    Py_DECREF(type);
    return result;
}

// The enum module's metaclass (EnumMeta, which 3.11 also calls EnumType),
// looked up on first need and kept for the life of the process.
PyTypeObject* enum_metaclass() {
    static PyObject* metaclass = nullptr;
    if (metaclass == nullptr) {
        PyObject* found = PyShImport_ImportType("enum", PyWrpIdTypeName_EnumMeta);
        if (found == nullptr) return nullptr;
        if (!PyType_Check(found)) {
            Py_DECREF(found);
            PyErr_SetString(PyExc_ImportError, "enum.EnumMeta is not a type");
            return nullptr;
        }
        metaclass = found;
    }
    return reinterpret_cast<PyTypeObject*>(metaclass);
}

// An int the any-value test takes as an int: an exact int or an enumeration
// member (its type's metaclass is the enum metaclass); 1, 0, or -1 with the
// error pending when the metaclass cannot be looked up.
int is_variant_int(PyObject* object) {
    if (PyLong_CheckExact(object)) return 1;
    PyTypeObject* metaclass = enum_metaclass();
    if (metaclass == nullptr) return -1;
    return PyType_IsSubtype(Py_TYPE(Py_TYPE(object)), metaclass) ? 1 : 0;
}

bool is_bytes_like(PyObject* object) {
    PyTypeObject* type = Py_TYPE(object);
    const bool bytes_type = PyBytes_Check(object) || PyByteArray_Check(object) || PyMemoryView_Check(object);
    return bytes_type && type->tp_as_buffer != nullptr && type->tp_as_buffer->bf_getbuffer != nullptr;
}

// The kind that the value's exact type tells (None, bool, int, float, str,
// bytes, bytearray, list, tuple), or -1: type compares alone. No other test
// can take such a value first (a subclass of int or float is no instance of
// the others), and no type of the decimal, uuid or datetime modules holds
// an exact instance of these, so their kind needs none of the later tests
// (nor their imports); a subclass's instance, whose `__class__` may say
// anything, takes the tests.
inline int32_t exact_type_kind(PyObject* object) {
    if (object == Py_None) return kVariantNone;
    PyTypeObject* type = Py_TYPE(object);
    if (type == &PyBool_Type) return kVariantBool;
    if (type == &PyLong_Type) return kVariantInt;
    if (type == &PyFloat_Type) return kVariantFloat;
    if (type == &PyUnicode_Type) return kVariantStr;
    if (type == &PyBytes_Type || type == &PyByteArray_Type) return kVariantBytes;
    if (type == &PyList_Type) return kVariantList;
    if (type == &PyTuple_Type) return kVariantTuple;
    return -1;
}

// Steps of the any-value test that need an import, each module found once
// in its order: decimal (the DecimalTuple test, then the Decimal test on
// the same module), uuid, then datetime's capsule. Kind, 0 for none, -1
// with the error pending.
int imported_kind(PyObject* object) {
    static const struct {
        const char* module;
        PyObject* const* type_names[2];
        int32_t kinds[2];
    } tests[] = {
        {"decimal", {&PyWrpIdTypeName_DecimalTuple, &PyWrpIdTypeName_Decimal}, {kVariantDecimalTuple, kVariantDecimal}},
        {"uuid", {&PyWrpIdTypeName_Uuid, nullptr}, {kVariantUuid, 0}},
    };
    for (const auto& test : tests) {
        PyObject* module = PyShImport_FindModule(test.module);
        if (module == nullptr) return -1;
        int found = 0, kind = 0;
        for (int i = 0; i < 2 && found == 0 && test.type_names[i] != nullptr; ++i) {
            found = is_instance_of(object, module, test.module, *test.type_names[i]);
            kind = test.kinds[i];
        }
        Py_DECREF(module);
        if (found != 0) return found < 0 ? -1 : kind;
    }
    return fn_py_datetime_variant_kind(object);
}

// The tests of a value whose exact type tells no kind, in their order: an
// int subclass (an enumeration member is an int), a float subclass, the
// types of the decimal, uuid and datetime modules, a str or bytes-like
// subclass, a wrapper. A wrapper, told last, takes the module tests
// first: with decimal, uuid or datetime removed from sys.modules its
// conversion imports the module again, and with one replaced it reads the
// replacement (datetime's capsule included, whose failed look-up fails the
// conversion).
__attribute__((noinline)) int variant_by_tests(PyObject* object, VariantArg* target) {
    if (PyLong_Check(object)) {
        const int is_int = is_variant_int(object);
        if (is_int < 0) return 0;
        if (is_int) {
            target->kind = kVariantInt;
            return 1;
        }
    }
    if (PyFloat_Check(object)) {
        target->kind = kVariantFloat;
        return 1;
    }
    const int kind = imported_kind(object);
    if (kind < 0) return 0;
    if (kind == 0) {
        if (PyUnicode_Check(object)) {
            target->kind = kVariantStr;
        } else if (is_bytes_like(object)) {
            target->kind = kVariantBytes;
        } else {
            int32_t is_struct = 0;
            if ((fn_is_this_module_clr_instance(object, &is_struct) ||
                 fn_is_instance_has_host_markattr(object, &is_struct)) &&
                clr_handle(object) != nullptr) {
                target->kind = is_struct ? kVariantStruct : kVariantRefObject;
                target->handle = clr_handle(object);
                return 1;
            }
            PyErr_SetString(PyExc_TypeError, "unknown variant type");
            return 0;
        }
        return 1;
    }
    target->kind = kind;
    return 1;
}

}  // namespace

// The kinds that the exact type tells on this function's own line (no
// call, nothing saved), every other value through the tests.
ZAVIZ_EXTERN_C int fn_conv_py_variant_to_clr_variant(PyObject* object, VariantArg* target) {
    target->object = object;
    const int32_t kind = exact_type_kind(object);
    if (kind < 0) return variant_by_tests(object, target);
    target->kind = kind;
    return 1;
}

ZAVIZ_EXTERN_C int fn_conv_py_obj_to_clr_refobj_not_null_handle(PyObject* object, ClrHandle* target) {
    if (!fn_is_refobj_has_host_markattr(object)) return 0;
    *target = clr_handle(object);
    return 1;
}

ZAVIZ_EXTERN_C int fn_conv_py_obj_to_clr_gen_not_null_handle(PyObject* object, VariantArg* target) {
    int32_t is_struct = 0;
    if (!fn_is_instance_has_host_markattr(object, &is_struct)) return 0;
    target->kind = is_struct ? kHandleStruct : kHandleRefObject;
    target->handle = clr_handle(object);
    return 1;
}

ZAVIZ_EXTERN_C int fn_conv_py_obj_to_clr_gen_handle(PyObject* object, VariantArg* target) {
    if (object != Py_None) return fn_conv_py_obj_to_clr_gen_not_null_handle(object, target);
    target->handle = nullptr;
    return 1;
}

// ------------------------------------------------------------- by reference

ZAVIZ_EXTERN_C int fn_conv_py_parbyref_to_clr_parbyref(PyObject* object, PyParamByRef* target) {
    if (!PyList_CheckExact(object)) {
        PyErr_Format(PyExc_TypeError, "argument should be empty list or list contains default value, not '%.200s'",
                     Py_TYPE(object)->tp_name);
        return 0;
    }
    target->list = object;
    if (PyList_GET_SIZE(object) == 0 || PyList_GET_ITEM(object, 0) == Py_None) return 1;
    // The item stays alive during the conversion even if a converter that
    // runs Python code changes the list.
    PyObject* item = PyList_GET_ITEM(object, 0);
    Py_INCREF(item);
    const int converted = target->converter(item, target->target);
    Py_DECREF(item);
    return converted == 1 ? 1 : 0;
}

ZAVIZ_EXTERN_C int fn_push_parbyref_outvalue(PyObject* list, PyObject* value) {
    if (PyList_GET_SIZE(list) == 0) {
        if (PyList_Append(list, value) < 0) return -1;
        Py_DECREF(value);
        return 0;
    }
    // PyList_SetItem takes a reference even when it fails; on failure the
    // caller's reference stays the caller's.
    Py_INCREF(value);
    if (PyList_SetItem(list, 0, value) < 0) return -1;
    Py_DECREF(value);
    return 0;
}

// ------------------------------------------------------------------ nullable

ZAVIZ_EXTERN_C int fn_conv_py_nullable_to_clr_nullable(PyObject* object, PyNullableArg* target) {
    if (object == Py_None) return 1;
    if (target->converter(object, target->target) != 1) return 0;
    target->has_value = 1;
    return 1;
}

// ------------------------------------------------------------------- version

namespace {
constexpr Py_ssize_t kMaxVersionParts = 4;
}

ZAVIZ_EXTERN_C int fn_conv_py_tuple_to_clr_version(PyObject* object, PySysVersionArg* target) {
    if (object == Py_None) {
        target->count = -1;
        return 1;
    }
    if (!PyTuple_Check(object)) {
        PyErr_Format(PyExc_TypeError, "a tuple or None is required, not '%.200s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    const Py_ssize_t count = PyTuple_GET_SIZE(object);
    if (count < 2 || count > kMaxVersionParts) {
        PyErr_Format(PyExc_ValueError,
                     "a version number tuple must contains at least 2 and at most %zd elements (%zd given)",
                     kMaxVersionParts, count);
        return 0;
    }
    target->count = static_cast<int32_t>(count);
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* item = PyTuple_GET_ITEM(object, i);
        if (!PyLong_Check(item)) {
            PyErr_Format(PyExc_ValueError, "an element of a version number tuple must be integer, not %.200s",
                         Py_TYPE(item)->tp_name);
            return 0;
        }
        const long value = PyLong_AsLong(item);
        if (value == -1 && PyErr_Occurred()) return 0;
        if (value < 0) {
            PyErr_Format(PyExc_ValueError,
                         "an element of a version number tuple must be greater or equal zero, not %zd",
                         static_cast<Py_ssize_t>(value));
            return 0;
        }
        if (is_clong_value_out_of_clr_range<int32_t, ValueSubjTrait>(value, "Int32")) return 0;
        target->parts[i] = static_cast<int32_t>(value);
    }
    return 1;
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_version_to_py_tuple(const PySysVersionArg& version) {
    if (version.count == -1) Py_RETURN_NONE;
    if (version.count < 0 || version.count > kMaxVersionParts) {
        PyErr_Format(PyExc_ValueError,
                     "a version number tuple must contains at least 2 and at most %zd elements (%zd given)",
                     kMaxVersionParts, static_cast<Py_ssize_t>(version.count));
        return nullptr;
    }
    PyObject* tuple = PyTuple_New(version.count);
    if (tuple == nullptr) return nullptr;
    for (int32_t i = 0; i < version.count; ++i) {
        PyObject* part = PyLong_FromLong(version.parts[i]);
        if (part == nullptr) {
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, i, part);
    }
    return tuple;
}
