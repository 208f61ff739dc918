// What the floor (floor.cpp) and the peer (peer.cpp) share: the managed
// entry points the benchmarks call, bound by (assembly, type, member) name
// through the wrapper library that `import vornal.zaviz` loaded and
// started, and the few argument records they build.
//
// Both extensions import vornal.zaviz first: the runtime is running and the
// callback tables are registered before anything here is bound.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "abi/records.h"

namespace bench {

// The native signatures of the entry points, as the module binds them.
struct Entries {
    // Vornal.Quelda.Interop.ExchangeHost
    void (*free_instance)(ClrHandle);
    // Workbook
    ClrHandle (*new_workbook)();
    int32_t (*count_of_styles_in_pool)(ClrHandle);
    PyObject* (*get_file_name)(ClrHandle);
    void (*set_file_name)(ClrHandle, const PyStringArg*);
    ClrHandle (*settings)(ClrHandle);
    ClrHandle (*worksheets)(ClrHandle);
    // WorkbookSettings: an enumeration property (CalcModeType).
    int32_t (*get_calc_mode)(ClrHandle);
    void (*set_calc_mode)(ClrHandle, int32_t);
    // Workbook.replace, its nine overloads in order.
    int32_t (*replace_str)(ClrHandle, const PyStringArg*, const PyStringArg*);
    int32_t (*replace_int)(ClrHandle, const PyStringArg*, int32_t);
    int32_t (*replace_float)(ClrHandle, const PyStringArg*, double);
    int32_t (*replace_array[3])(ClrHandle, const PyStringArg*, const VariantArg*, bool);  // str, int, float items
    int32_t (*replace_bool_key)(ClrHandle, bool, const VariantArg*);
    int32_t (*replace_int_key)(ClrHandle, int32_t, const VariantArg*);
    int32_t (*replace_options)(ClrHandle, const PyStringArg*, const PyStringArg*, ClrHandle);
    // Worksheet
    void (*move_to)(ClrHandle, int32_t);
    // The worksheet list's enumerable, enumerator, collection and list adapters.
    int32_t (*get_enumerator)(ClrHandle, PyObjectOutArg*);
    int32_t (*move_next)(ClrHandle, ClrHandle*);
    int32_t (*length)(ClrHandle);
    int32_t (*get_item)(ClrHandle, int32_t, ClrHandle*);
    // Cell: put_value's Boolean and Int32 overloads (the first and second
    // it tries), the value's getter and the type's (CellValueType).
    void (*put_bool)(ClrHandle, bool);
    void (*put_int)(ClrHandle, int32_t);
    PyObject* (*get_value)(ClrHandle);
    int32_t (*get_type)(ClrHandle);
    // Cell.value's setter, of an any-value record.
    void (*set_value)(ClrHandle, const VariantArg*);
    // put_value's any-value overload (the last it tries).
    void (*put_object)(ClrHandle, const VariantArg*);
    // Daror.get's two overloads in order: (row, column) and (cell_name).
    ClrHandle (*get_cell)(ClrHandle, int32_t, int32_t);
    ClrHandle (*get_named_cell)(ClrHandle, const PyStringArg*);
    // A Daror's iteration: the interop enumerable service and its
    // enumerator, whose items are the Python objects the managed side built.
    int32_t (*cells_enumerator)(ClrHandle, PyObjectOutArg*);
    int32_t (*cells_next)(ClrHandle, PyObject**);
};

// Binds every entry point; false with ImportError pending.
inline bool bind(Entries& e) {
    const char* dir = std::getenv("NETCORE_WRAPPER_NETCORE_DIR_vornal");
    const std::string path = std::string(dir != nullptr ? dir : ".") + "/netcore3.1/libvornal.embed.brastle.so";
    void* wrapper = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);  // only the one already loaded
    using CreateDelegate = int (*)(const char*, const char*, const char*, void**);
    auto create = wrapper != nullptr ? reinterpret_cast<CreateDelegate>(dlsym(wrapper, "brastle_create_delegate"))
                                     : nullptr;
    if (create == nullptr) {
        PyErr_Format(PyExc_ImportError, "the wrapper library %s is not loaded", path.c_str());
        return false;
    }
    const char* const workbook = "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workbook_8390C5AB";
    const struct {
        const char* type;
        const char* member;
        void* target;
    } table[] = {
        {"Vornal.Quelda.Interop.ExchangeHost", "FreeInstance", &e.free_instance},
        {workbook, "ctor_000_Workbook", &e.new_workbook},
        {workbook, "get_CountOfStylesInPool", &e.count_of_styles_in_pool},
        {workbook, "get_FileName", &e.get_file_name},
        {workbook, "set_FileName", &e.set_file_name},
        {workbook, "get_Settings", &e.settings},
        {workbook, "get_Worksheets", &e.worksheets},
        {"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workbook_86CA4AD3", "get_CalcMode", &e.get_calc_mode},
        {"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workbook_86CA4AD3", "set_CalcMode", &e.set_calc_mode},
        {workbook, "call_000_Replace", &e.replace_str},
        {workbook, "call_001_Replace", &e.replace_int},
        {workbook, "call_002_Replace", &e.replace_float},
        {workbook, "call_003_Replace", &e.replace_array[0]},
        {workbook, "call_004_Replace", &e.replace_array[1]},
        {workbook, "call_005_Replace", &e.replace_array[2]},
        {workbook, "call_006_Replace", &e.replace_bool_key},
        {workbook, "call_007_Replace", &e.replace_int_key},
        {workbook, "call_008_Replace", &e.replace_options},
        {"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workshee_85366E53", "call_000_MoveTo", &e.move_to},
        {"Vornal.Quelda.Generic.SiApiEnumerable_85366E53", "GetEnumerator", &e.get_enumerator},
        {"Vornal.Quelda.Generic.SiApiEnumerator_85366E53", "MoveNext", &e.move_next},
        {"Vornal.Quelda.Generic.SiApiCntCollection_85366E53", "SqLength", &e.length},
        {"Vornal.Quelda.Generic.SiApiCntList_85366E53", "SqGetItem", &e.get_item},
        {"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Cell_5539E32F", "call_000_PutValue", &e.put_bool},
        {"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Cell_5539E32F", "call_001_PutValue", &e.put_int},
        {"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Cell_5539E32F", "get_Value", &e.get_value},
        {"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Cell_5539E32F", "get_Type", &e.get_type},
        {"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Cell_5539E32F", "set_Value", &e.set_value},
        {"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Cell_5539E32F", "call_007_PutValue", &e.put_object},
        {"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Zaviz_968CBA03", "call_000_Get", &e.get_cell},
        {"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Zaviz_968CBA03", "call_001_Get", &e.get_named_cell},
        {"Vornal.Quelda.Interop.SiApiEnumerable", "GetEnumerator", &e.cells_enumerator},
        {"Vornal.Quelda.Interop.SiApiEnumerator", "MoveNext", &e.cells_next},
    };
    for (const auto& row : table) {
        const int status = create("WrpInterop.Vornal.Daror", row.type, row.member, static_cast<void**>(row.target));
        if (status != 0) {
            PyErr_Format(PyExc_ImportError, "cannot bind %s.%s (status %d)", row.type, row.member, status);
            return false;
        }
    }
    return true;
}

// The handle a vornal.zaviz wrapper holds (its PyClrObject layout), or
// null with TypeError pending for any other object.
struct ZavizWrapper {
    PyObject_HEAD
    ClrHandle handle;
};
inline ClrHandle zaviz_handle(PyObject* wrapper) {
    const char* name = Py_TYPE(wrapper)->tp_name;
    const ClrHandle handle =
        std::string(name).compare(0, 13, "vornal.zaviz.") == 0 ? reinterpret_cast<ZavizWrapper*>(wrapper)->handle
                                                              : nullptr;
    if (handle == nullptr)
        PyErr_Format(PyExc_TypeError, "a vornal.zaviz object with a handle is needed, not '%.100s'", name);
    return handle;
}

// A str argument viewed in its own storage; false with the error pending.
inline bool string_arg(PyObject* text, PyStringArg* view) {
    if (!PyUnicode_Check(text)) {
        PyErr_Format(PyExc_TypeError, "a str is needed, not '%.100s'", Py_TYPE(text)->tp_name);
        return false;
    }
    if (PyUnicode_READY(text) < 0) return false;
    if (PyUnicode_GET_LENGTH(text) > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "string is too long");
        return false;
    }
    view->length = static_cast<int32_t>(PyUnicode_GET_LENGTH(text));
    view->char_size = static_cast<int32_t>(PyUnicode_KIND(text));
    view->data = PyUnicode_DATA(text);
    return true;
}

// An int argument that fits 32 bits (bool refused); false with the error
// pending.
inline bool int32_arg(PyObject* number, int32_t* value) {
    if (!PyLong_Check(number) || PyBool_Check(number)) {
        PyErr_Format(PyExc_TypeError, "an int is needed, not '%.100s'", Py_TYPE(number)->tp_name);
        return false;
    }
    int overflow = 0;
    const long long read = PyLong_AsLongLongAndOverflow(number, &overflow);
    if (overflow != 0 || read < INT32_MIN || read > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "the int does not fit 32 bits");
        return false;
    }
    *value = static_cast<int32_t>(read);
    return true;
}

// A member of the enumeration class as its 32-bit value (anything else
// refused); false with the error pending.
inline bool enum_arg(PyObject* cls, PyObject* member, int32_t* value) {
    if (!PyObject_TypeCheck(member, reinterpret_cast<PyTypeObject*>(cls))) {
        PyErr_Format(PyExc_TypeError, "can't build %s value from '%.100s'", reinterpret_cast<PyTypeObject*>(cls)->tp_name,
                     Py_TYPE(member)->tp_name);
        return false;
    }
    const long read = PyLong_AsLong(member);
    if (read == -1 && PyErr_Occurred()) return false;
    if (read < INT32_MIN || read > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "the value does not fit 32 bits");
        return false;
    }
    *value = static_cast<int32_t>(read);
    return true;
}

// The enumeration classes of the two enumeration properties, from
// vornal.zaviz, kept for the process; false with the error pending.
struct Enumerations {
    PyObject* calc_mode;  // CalcModeType
    PyObject* cell_type;  // CellValueType
};
inline bool find_enumerations(Enumerations& found) {
    PyObject* zaviz = PyImport_ImportModule("vornal.zaviz");
    if (zaviz == nullptr) return false;
    PyObject* calc_mode = PyObject_GetAttrString(zaviz, "CalcModeType");
    PyObject* cell_type = calc_mode != nullptr ? PyObject_GetAttrString(zaviz, "CellValueType") : nullptr;
    Py_DECREF(zaviz);
    found = {calc_mode, cell_type};
    return cell_type != nullptr;
}

// The any-value record of a plain value (None, bool, int, float, str), which
// the managed side reads through the callback tables; false for others.
inline bool plain_value_arg(PyObject* value, VariantArg* record) {
    record->object = value;
    if (value == Py_None)
        record->kind = kVariantNone;
    else if (PyBool_Check(value))
        record->kind = kVariantBool;
    else if (PyLong_CheckExact(value))
        record->kind = kVariantInt;
    else if (PyFloat_CheckExact(value))
        record->kind = kVariantFloat;
    else if (PyUnicode_CheckExact(value))
        record->kind = kVariantStr;
    else
        return false;
    return true;
}

// The items a list of one kind holds (0: str, 1: int, 2: float), which
// selects the array overload of replace; -1 for anything else. The list
// itself goes to the managed side, which reads it through the callbacks.
inline int list_kind(PyObject* list) {
    if (!PyList_Check(list)) return -1;
    int kind = 0;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
        PyObject* item = PyList_GET_ITEM(list, i);
        const int k = PyUnicode_Check(item) ? 0 : PyLong_Check(item) && !PyBool_Check(item) ? 1
                      : PyFloat_Check(item) ? 2 : -1;
        if (k < 0 || (i > 0 && k != kind)) return -1;
        kind = k;
    }
    return kind;
}

}  // namespace bench
