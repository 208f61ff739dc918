// _bench_floor: the floor of the benchmarks. A minimal hand-written
// extension over the same entry points as vornal.zaviz that does only what
// must be done: parse the arguments (positional only, but for the keyword
// row's method, which reads its keywords by name; an any-value setter
// makes the module's tests of the value, through the same module look-up),
// call the entry point, check for the managed side's error, build the
// result. Each row takes the leanest form such an extension takes on each
// interpreter: a method of one argument METH_O, one of several positional
// arguments METH_FASTCALL alone, one called with keywords METH_FASTCALL
// with the keywords' names, the constructor the type's own call (tp_vectorcall)
// from 3.9 and its creation slot (tp_new) before, an enumeration result
// the member its table of members by value holds; a result handed out
// with a status of success is wrapped without a look for an error, as
// vornal.zaviz wraps it. It makes the same entry point calls as the module
// on every row, so that it does nothing a binding could leave out, and
// FORMS names the form of each row for the report. Its objects
// hold a handle: one they own (made by their constructor or handed out as a
// result, released through the exchange host's FreeInstance) or one they
// borrow from the vornal.zaviz wrapper they keep alive.
//
// managed(operation, n, subject, argument, options) repeats an
// operation's entry point calls n times with no Python in between: the
// managed side's own share of every figure. cg_zero() and cg_dump(label)
// frame the regions of an instruction count under callgrind (no-ops
// otherwise), and at_page_start(f) runs a region at the same place in the
// stack's pages in every process.
#include <alloca.h>
#include <valgrind/callgrind.h>

#include "entries.h"

#include <datetime.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

bench::Entries E;
bench::Enumerations Enums;

struct Ref {
    PyObject_HEAD
    ClrHandle handle;
    PyObject* owner;  // the vornal.zaviz wrapper lending the handle; null: the handle is owned
};

ClrHandle handle(PyObject* self) { return reinterpret_cast<Ref*>(self)->handle; }

void dealloc(PyObject* self) {
    Ref* ref = reinterpret_cast<Ref*>(self);
    if (ref->owner != nullptr)
        Py_DECREF(ref->owner);
    else if (ref->handle != nullptr)
        E.free_instance(ref->handle);
    Py_TYPE(self)->tp_free(self);
}

// A handle that a status of success handed out (no error to look for), as
// a new object of `type` that owns it; None for null.
inline __attribute__((always_inline)) PyObject* wrap_item(PyTypeObject* type, ClrHandle result) {
    if (result == nullptr) Py_RETURN_NONE;
    Ref* ref = PyObject_New(Ref, type);
    if (ref == nullptr) {
        E.free_instance(result);
        return nullptr;
    }
    ref->handle = result;
    ref->owner = nullptr;
    return reinterpret_cast<PyObject*>(ref);
}

// A result handle of an entry point without a status: the managed side's
// error, if one is pending, else wrap_item.
inline __attribute__((always_inline)) PyObject* wrap(PyTypeObject* type, ClrHandle result) {
    if (PyErr_Occurred()) {
        if (result != nullptr) E.free_instance(result);
        return nullptr;
    }
    return wrap_item(type, result);
}

// Type(zaviz_object): an object over the handle of a vornal.zaviz wrapper,
// the call's arguments in the vector form (`keywords`: any were given).
PyObject* adopt_one(PyTypeObject* type, PyObject* const* args, Py_ssize_t count, bool keywords) {
    if (count != 1 || keywords) {
        PyErr_Format(PyExc_TypeError, "%s() takes exactly one positional argument", type->tp_name);
        return nullptr;
    }
    PyObject* wrapper = args[0];
    const ClrHandle borrowed = bench::zaviz_handle(wrapper);
    if (borrowed == nullptr) return nullptr;
    Ref* ref = PyObject_New(Ref, type);
    if (ref == nullptr) return nullptr;
    ref->handle = borrowed;
    Py_INCREF(wrapper);
    ref->owner = wrapper;
    return reinterpret_cast<PyObject*>(ref);
}

PyObject* adopt(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    return adopt_one(type, &PyTuple_GET_ITEM(args, 0), PyTuple_GET_SIZE(args),
                     kwargs != nullptr && PyDict_Size(kwargs) != 0);
}

constexpr PyTypeObject object_type(const char* name) {
    PyTypeObject type{};
    type.ob_base.ob_base.ob_refcnt = 1;
    type.tp_name = name;
    type.tp_basicsize = sizeof(Ref);
    type.tp_dealloc = dealloc;
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_new = adopt;
    return type;
}

PyTypeObject WorkbookType = object_type("_bench_floor.Workbook");
PyTypeObject SettingsType = object_type("_bench_floor.WorkbookSettings");
PyTypeObject OptionsType = object_type("_bench_floor.ReplaceOptions");
PyTypeObject SheetType = object_type("_bench_floor.Worksheet");
PyTypeObject SheetsType = object_type("_bench_floor.WorksheetCollection");
PyTypeObject IteratorType = object_type("_bench_floor.WorksheetIterator");
PyTypeObject CellType = object_type("_bench_floor.Cell");
PyTypeObject CellsType = object_type("_bench_floor.Daror");
PyTypeObject CellsIteratorType = object_type("_bench_floor.CellIterator");

// A method of several positional arguments takes them in the vector form
// (METH_FASTCALL alone: from 3.7 the interpreter refuses keywords; on 3.6
// its functions take the keywords' names, which refuse them here).
#if PY_VERSION_HEX >= 0x03070000
#define FLOOR_POSITIONAL_PARAMS PyObject* const* args, Py_ssize_t count
#define FLOOR_NO_KEYWORDS true
#else
#define FLOOR_POSITIONAL_PARAMS PyObject* const* args, Py_ssize_t count, PyObject* names
#define FLOOR_NO_KEYWORDS (names == nullptr)
#endif

template <typename F>
PyCFunction as_method(F function) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

PyObject* int_result(int32_t value) { return PyErr_Occurred() ? nullptr : PyLong_FromLong(value); }

// An enumeration's members by value, as a hand-written extension keeps
// those of its class: read from the class's _value2member_map_ (the map the
// class call consults first) and read again when the version tag of the
// class's dictionary (the map replaced, any attribute set) or of the map
// (a member added) says it changed; the members are borrowed from the map.
// The values 0 to kValues - 1 are held in place; a value the table does not
// hold goes to the class call, whose member or error is the result.
struct EnumTable {
    static constexpr int32_t kValues = 16;
    PyTypeObject* cls = nullptr;
    uint64_t class_version = 0;  // 0: not read
    PyObject* map = nullptr;
    uint64_t map_version = 0;
    PyObject* members[kValues] = {};
};
EnumTable CalcModes, CellTypes;

uint64_t version_of(PyObject* dictionary) { return reinterpret_cast<PyDictObject*>(dictionary)->ma_version_tag; }

__attribute__((noinline)) void read_table(EnumTable& table) {
    std::fill(std::begin(table.members), std::end(table.members), nullptr);
    table.class_version = 0;
    PyObject* map = PyDict_GetItemString(table.cls->tp_dict, "_value2member_map_");
    if (map == nullptr || !PyDict_CheckExact(map)) return;
    Py_ssize_t at = 0;
    PyObject *key, *member;
    while (PyDict_Next(map, &at, &key, &member)) {
        const long value = PyLong_CheckExact(key) ? PyLong_AsLong(key) : -1;
        if (value >= 0 && value < EnumTable::kValues) table.members[value] = member;
    }
    PyErr_Clear();
    table.map = map;
    table.map_version = version_of(map);
    table.class_version = version_of(table.cls->tp_dict);
}

PyObject* enum_member(EnumTable& table, int32_t value) {
    if (PyErr_Occurred()) return nullptr;
    if (version_of(table.cls->tp_dict) != table.class_version || version_of(table.map) != table.map_version)
        read_table(table);
    PyObject* member = static_cast<uint32_t>(value) < EnumTable::kValues ? table.members[value] : nullptr;
    if (member != nullptr) {
        Py_INCREF(member);
        return member;
    }
    PyObject* number = PyLong_FromLong(value);
    if (number == nullptr) return nullptr;
    member = PyObject_CallFunctionObjArgs(reinterpret_cast<PyObject*>(table.cls), number, nullptr);
    Py_DECREF(number);
    return member;
}

// ---------------------------------------------------------------- Workbook
// Workbook(): a new workbook; Workbook(zaviz_workbook): that one. From 3.9
// the type's own call (tp_vectorcall), which the interpreter makes in place
// of its creation and initialisation slots; before, the creation slot.
PyObject* workbook_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    if (PyTuple_GET_SIZE(args) != 0 || kwargs != nullptr) return adopt(type, args, kwargs);
    return wrap(type, E.new_workbook());
}

#if PY_VERSION_HEX >= 0x03090000
PyObject* workbook_call(PyObject* type, PyObject* const* args, size_t flags, PyObject* names) {
    const Py_ssize_t count = PyVectorcall_NARGS(flags);
    if (count != 0 || names != nullptr)
        return adopt_one(reinterpret_cast<PyTypeObject*>(type), args, count, names != nullptr);
    return wrap(&WorkbookType, E.new_workbook());
}
#endif

PyObject* count_of_styles_in_pool(PyObject* self, void*) { return int_result(E.count_of_styles_in_pool(handle(self))); }

PyObject* get_file_name(PyObject* self, void*) {
    PyObject* text = E.get_file_name(handle(self));
    if (PyErr_Occurred()) {
        Py_XDECREF(text);
        return nullptr;
    }
    if (text == nullptr) Py_RETURN_NONE;
    return text;
}

int set_file_name(PyObject* self, PyObject* value, void*) {
    if (value == nullptr) {
        PyErr_SetString(PyExc_AttributeError, "can't delete attribute");
        return -1;
    }
    PyStringArg text{-1, 0, nullptr};
    if (value != Py_None && !bench::string_arg(value, &text)) return -1;
    E.set_file_name(handle(self), &text);
    return PyErr_Occurred() ? -1 : 0;
}

PyObject* settings(PyObject* self, void*) { return wrap(&SettingsType, E.settings(handle(self))); }
PyObject* worksheets(PyObject* self, void*) { return wrap(&SheetsType, E.worksheets(handle(self))); }

PyObject* no_overload() {
    PyErr_SetString(PyExc_TypeError, "replace(): no overload takes these arguments");
    return nullptr;
}

// replace(...): the overload chosen by the count and the types of the
// positional arguments.
PyObject* replace(PyObject* self, FLOOR_POSITIONAL_PARAMS) {
    const ClrHandle book = handle(self);
    if (!FLOOR_NO_KEYWORDS || (count != 2 && count != 3)) return no_overload();
    PyObject* first = args[0];
    PyObject* second = args[1];
    PyStringArg key, text;
    int32_t number;
    VariantArg value;
    int kind;
    if (count == 2 && PyUnicode_Check(first)) {
        if (!bench::string_arg(first, &key)) return nullptr;
        if (PyUnicode_Check(second))
            return bench::string_arg(second, &text) ? int_result(E.replace_str(book, &key, &text)) : nullptr;
        if (PyLong_Check(second) && !PyBool_Check(second))
            return bench::int32_arg(second, &number) ? int_result(E.replace_int(book, &key, number)) : nullptr;
        if (PyFloat_Check(second)) return int_result(E.replace_float(book, &key, PyFloat_AS_DOUBLE(second)));
        return no_overload();
    }
    if (count == 2 && PyBool_Check(first)) {
        if (!bench::plain_value_arg(second, &value)) return no_overload();
        return int_result(E.replace_bool_key(book, first == Py_True, &value));
    }
    if (count == 2 && PyLong_Check(first)) {
        if (!bench::plain_value_arg(second, &value)) return no_overload();
        return bench::int32_arg(first, &number) ? int_result(E.replace_int_key(book, number, &value)) : nullptr;
    }
    if (count != 3 || !PyUnicode_Check(first)) return no_overload();
    PyObject* third = args[2];
    if (!bench::string_arg(first, &key)) return nullptr;
    if (PyUnicode_Check(second) && Py_TYPE(third) == &OptionsType) {
        if (!bench::string_arg(second, &text)) return nullptr;
        return int_result(E.replace_options(book, &key, &text, handle(third)));
    }
    if (PyBool_Check(third) && (kind = bench::list_kind(second)) >= 0) {
        VariantArg list;
        list.kind = kHandlePySequence;
        list.object = second;
        return int_result(E.replace_array[kind](book, &key, &list, third == Py_True));
    }
    return no_overload();
}

PyGetSetDef workbook_getset[] = {
    {const_cast<char*>("count_of_styles_in_pool"), count_of_styles_in_pool, nullptr, nullptr, nullptr},
    {const_cast<char*>("file_name"), get_file_name, set_file_name, nullptr, nullptr},
    {const_cast<char*>("settings"), settings, nullptr, nullptr, nullptr},
    {const_cast<char*>("worksheets"), worksheets, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

// ------------------------------------------------------- WorkbookSettings
PyObject* get_calc_mode(PyObject* self, void*) { return enum_member(CalcModes, E.get_calc_mode(handle(self))); }

int set_calc_mode(PyObject* self, PyObject* value, void*) {
    if (value == nullptr) {
        PyErr_SetString(PyExc_AttributeError, "can't delete attribute");
        return -1;
    }
    int32_t mode;
    if (!bench::enum_arg(Enums.calc_mode, value, &mode)) return -1;
    E.set_calc_mode(handle(self), mode);
    return PyErr_Occurred() ? -1 : 0;
}

PyGetSetDef settings_getset[] = {
    {const_cast<char*>("calc_mode"), get_calc_mode, set_calc_mode, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

PyMethodDef workbook_methods[] = {{"replace", as_method(replace), METH_FASTCALL, nullptr}, {nullptr, nullptr, 0, nullptr}};

// --------------------------------------------------------------- Worksheet
PyObject* move_to(PyObject* self, PyObject* index) {
    int32_t value;
    if (!bench::int32_arg(index, &value)) return nullptr;
    E.move_to(handle(self), value);
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyMethodDef sheet_methods[] = {{"move_to", move_to, METH_O, nullptr}, {nullptr, nullptr, 0, nullptr}};

// ----------------------------------------------------- WorksheetCollection
Py_ssize_t sheets_length(PyObject* self) {
    const int32_t length = E.length(handle(self));
    return PyErr_Occurred() ? -1 : length;
}

// The managed calls vornal.zaviz makes for an item: the length first (a
// failing length is reported before the key is looked at), then the item.
PyObject* sheets_item(PyObject* self, PyObject* key) {
    const Py_ssize_t length = sheets_length(self);
    if (length < 0) return nullptr;
    if (!PyLong_Check(key)) {
        PyErr_Format(PyExc_TypeError, "indices must be integers, not %.100s", Py_TYPE(key)->tp_name);
        return nullptr;
    }
    Py_ssize_t index = PyLong_AsSsize_t(key);
    if (index == -1 && PyErr_Occurred()) return nullptr;
    if (index < 0) index += length;
    ClrHandle item = nullptr;
    const int32_t status = index < 0 || index > INT32_MAX ? 2 : E.get_item(handle(self), int32_t(index), &item);
    if (status == 0) return wrap_item(&SheetType, item);
    if (!PyErr_Occurred()) {
        if (status == 2)
            PyErr_SetString(PyExc_IndexError, "list index out of range");
        else
            PyErr_Format(PyExc_SystemError, "SqGetItem answered %d", int(status));
    }
    return nullptr;
}

PyMappingMethods sheets_mapping = {sheets_length, sheets_item, nullptr};

PyObject* sheets_iter(PyObject* self) {
    PyObjectOutArg out{nullptr, 0};
    const int32_t status = E.get_enumerator(handle(self), &out);
    if (status < 0 && !PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "GetEnumerator failed");
    return wrap(&IteratorType, out.handle);
}

PyObject* iterator_next(PyObject* self) {
    ClrHandle item = nullptr;
    const int32_t status = E.move_next(handle(self), &item);
    if (status == 0) return wrap_item(&SheetType, item);
    if (status != 1 && !PyErr_Occurred()) PyErr_Format(PyExc_SystemError, "MoveNext answered %d", int(status));
    return nullptr;  // exhausted, or the error
}

// -------------------------------------------------------- Cell and Daror
// put_value(bool), put_value(int) or put_value(a wrapper of this module):
// the overloads as they are tried, each passed over by its parameter's type
// test: the Boolean overload (one type test), the Int32 overload (an exact
// int), then for a wrapper the Double, String (None or a str) and DateTime
// (the datetime API's types, once an any-value test imported it) tests
// that refuse it, and the any-value overload, whose record the any-value
// tests make (put_object).
int put_object(PyObject* self, PyObject* value);
PyObject* put_value(PyObject* self, PyObject* value) {
    if (PyBool_Check(value)) {
        E.put_bool(handle(self), value == Py_True);
    } else if (PyLong_CheckExact(value)) {
        int32_t number;
        if (!bench::int32_arg(value, &number)) return nullptr;
        E.put_int(handle(self), number);
    } else if (put_object(self, value) < 0) {
        return nullptr;
    }
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* cell_value(PyObject* self, void*) {
    PyObject* value = E.get_value(handle(self));
    if (PyErr_Occurred()) {
        Py_XDECREF(value);
        return nullptr;
    }
    if (value == nullptr) Py_RETURN_NONE;
    return value;
}

PyObject* cell_type(PyObject* self, void*) { return enum_member(CellTypes, E.get_type(handle(self))); }

int set_cell_value(PyObject* self, PyObject* value, void*);
PyMethodDef cell_methods[] = {{"put_value", put_value, METH_O, nullptr}, {nullptr, nullptr, 0, nullptr}};
PyGetSetDef cell_getset[] = {{const_cast<char*>("value"), cell_value, set_cell_value, nullptr, nullptr},
                             {const_cast<char*>("type"), cell_type, nullptr, nullptr, nullptr},
                             {nullptr, nullptr, nullptr, nullptr, nullptr}};

PyObject* cells_iter(PyObject* self) {
    PyObjectOutArg out{nullptr, 0};
    const int32_t status = E.cells_enumerator(handle(self), &out);
    if (status < 0 && !PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "GetEnumerator failed");
    return wrap(&CellsIteratorType, out.handle);
}

PyObject* cells_next(PyObject* self) {
    PyObject* item = nullptr;
    const int32_t status = E.cells_next(handle(self), &item);
    if (status == 0) return item;
    Py_XDECREF(item);
    if (status != 1 && !PyErr_Occurred()) PyErr_Format(PyExc_SystemError, "MoveNext answered %d", int(status));
    return nullptr;  // exhausted, or the error
}

// Cell.value = x: the any-value record made by the tests vornal.zaviz
// makes, in its order, the modules found as it finds them, each once (the
// DecimalTuple and Decimal tests on the one decimal module found): the
// one the interpreter's module table (read as a dict) holds when it is
// done initialising (its __spec__._initializing not true), else imported;
// nothing kept of a module between calls.
PyObject* SpecName;          // "__spec__"
PyObject* InitializingName;  // "_initializing"
PyObject* DecimalName;       // "decimal"
PyObject* UuidName;          // "uuid"
PyObject* DateTimeName;      // "datetime"
PyObject* CapsuleName;       // "datetime_CAPI"
PyObject* DecimalTupleType;  // "DecimalTuple"
PyObject* DecimalType;       // "Decimal"
PyObject* UuidType;          // "UUID"

PyObject* module_of(PyObject* key) {
    PyObject* module = PyDict_GetItemWithError(PyImport_GetModuleDict(), key);
    if (module == nullptr && PyErr_Occurred()) return nullptr;
    Py_XINCREF(module);
    if (module != nullptr && module != Py_None) {
        int busy = 0;
        PyObject* spec = PyObject_GetAttr(module, SpecName);
        PyObject* value = spec != nullptr ? PyObject_GetAttr(spec, InitializingName) : nullptr;
        Py_XDECREF(spec);
        if (value != nullptr) {
            busy = PyObject_IsTrue(value);
            Py_DECREF(value);
        }
        if (busy < 0 || value == nullptr) {
            PyErr_Clear();
            busy = 0;
        }
        if (busy == 0) return module;
    }
    Py_XDECREF(module);
    return PyImport_Import(key);
}

// isinstance(value, <module>.<type>), the module found: 1, 0, or -1 with
// the error pending.
int is_instance(PyObject* value, PyObject* module, PyObject* type_name) {
    PyObject* type = PyObject_GetAttr(module, type_name);
    if (type == nullptr) return -1;
    const int result = PyObject_IsInstance(value, type);
    Py_DECREF(type);
    return result;
}

// The datetime interface from the capsule of the datetime module found,
// kept only when found; false with the error pending.
bool datetime_api() {
    PyObject* datetime = module_of(DateTimeName);
    if (datetime == nullptr) return false;
    PyObject* capsule = PyObject_GetAttr(datetime, CapsuleName);
    Py_DECREF(datetime);
    if (capsule == nullptr) return false;
    void* api =
        PyCapsule_IsValid(capsule, PyDateTime_CAPSULE_NAME) ? PyCapsule_GetPointer(capsule, PyDateTime_CAPSULE_NAME) : nullptr;
    Py_DECREF(capsule);
    if (api == nullptr) {
        PyErr_SetString(PyExc_AttributeError, "the datetime capsule is not valid");
        return false;
    }
    PyDateTimeAPI = static_cast<PyDateTime_CAPI*>(api);
    return true;
}

// The any-value record of a value (its kind, and a wrapper's handle):
// false with the error pending. None and the exact bool, int, float, str,
// bytes, bytearray, list and tuple know their kind by their type alone,
// before the other tests; a wrapper is one of this module's objects, told
// by its type's deallocator.
bool variant_record(PyObject* value, VariantArg* record) {
    PyTypeObject* type = Py_TYPE(value);
    record->object = value;
    if (value == Py_None) return record->kind = kVariantNone, true;
    if (type == &PyBool_Type) return record->kind = kVariantBool, true;
    if (type == &PyLong_Type) return record->kind = kVariantInt, true;
    if (type == &PyFloat_Type) return record->kind = kVariantFloat, true;
    if (type == &PyUnicode_Type) return record->kind = kVariantStr, true;
    if (type == &PyBytes_Type || type == &PyByteArray_Type) return record->kind = kVariantBytes, true;
    if (type == &PyList_Type) return record->kind = kVariantList, true;
    if (type == &PyTuple_Type) return record->kind = kVariantTuple, true;
    if (PyFloat_Check(value)) return record->kind = kVariantFloat, true;
    const struct {
        PyObject* const* module;
        PyObject* const* types[2];
        int kinds[2];
    } tests[] = {{&DecimalName, {&DecimalTupleType, &DecimalType}, {kVariantDecimalTuple, kVariantDecimal}},
                 {&UuidName, {&UuidType, nullptr}, {kVariantUuid, 0}}};
    for (const auto& test : tests) {
        PyObject* module = module_of(*test.module);
        if (module == nullptr) return false;
        int found = 0, kind = 0;
        for (int i = 0; i < 2 && found == 0 && test.types[i] != nullptr; ++i) {
            found = is_instance(value, module, *test.types[i]);
            kind = test.kinds[i];
        }
        Py_DECREF(module);
        if (found < 0) return false;
        if (found > 0) return record->kind = kind, true;
    }
    if (!datetime_api()) return false;
    if (PyDelta_Check(value)) return record->kind = kVariantTimeDelta, true;
    if (PyDateTime_Check(value)) return record->kind = kVariantDateTime, true;
    if (PyDate_Check(value)) return record->kind = kVariantDate, true;
    if (PyTime_Check(value)) return record->kind = kVariantTime, true;
    if (PyUnicode_Check(value)) return record->kind = kVariantStr, true;
    const bool bytes_type = PyBytes_Check(value) || PyByteArray_Check(value) || PyMemoryView_Check(value);
    if (bytes_type && type->tp_as_buffer != nullptr && type->tp_as_buffer->bf_getbuffer != nullptr)
        return record->kind = kVariantBytes, true;
    if (type->tp_dealloc == dealloc && handle(value) != nullptr) {
        record->kind = kVariantRefObject;
        record->handle = handle(value);
        return true;
    }
    PyErr_SetString(PyExc_TypeError, "unknown variant type");
    return false;
}

int put_object(PyObject* self, PyObject* value) {
    const bool datetime = PyDateTimeAPI != nullptr && (PyDateTime_Check(value) || PyDate_Check(value) || PyTime_Check(value));
    if (PyFloat_Check(value) || value == Py_None || PyUnicode_Check(value) || datetime) {
        PyErr_SetString(PyExc_TypeError, "put_value(): the floor takes a bool, an int or one of its objects");
        return -1;
    }
    VariantArg record;
    if (!variant_record(value, &record)) return -1;
    if (record.kind != kVariantRefObject) {
        PyErr_SetString(PyExc_TypeError, "put_value(): the floor takes a bool, an int or one of its objects");
        return -1;
    }
    E.put_object(handle(self), &record);
    return 0;
}

int set_cell_value(PyObject* self, PyObject* value, void*) {
    if (value == nullptr) {
        PyErr_SetString(PyExc_AttributeError, "can't delete attribute");
        return -1;
    }
    VariantArg record;
    if (!variant_record(value, &record)) return -1;
    E.set_value(handle(self), &record);
    return PyErr_Occurred() ? -1 : 0;
}

// Daror.get(row, column) or get(cell_name), positionally or by keyword:
// the keywords read by their names (the interned names first, then by
// text), a name that no parameter has refused.
PyObject* RowName;       // "row"
PyObject* ColumnName;    // "column"
PyObject* CellNameName;  // "cell_name"

PyObject* no_get_overload() {
    PyErr_SetString(PyExc_TypeError, "get(): no overload takes these arguments");
    return nullptr;
}

PyObject* cells_get(PyObject* self, PyObject* const* args, Py_ssize_t count, PyObject* names) {
    const Py_ssize_t keywords = names != nullptr ? PyTuple_GET_SIZE(names) : 0;
    PyObject* given[3] = {nullptr, nullptr, nullptr};  // row, column, cell_name
    if (count + keywords > 2) return no_get_overload();
    for (Py_ssize_t i = 0; i < count; ++i) given[i] = args[i];
    if (count == 1 && keywords == 0 && PyUnicode_Check(args[0])) std::swap(given[0], given[2]);
    for (Py_ssize_t k = 0; k < keywords; ++k) {
        PyObject* name = PyTuple_GET_ITEM(names, k);
        int at = name == RowName ? 0 : name == ColumnName ? 1 : name == CellNameName ? 2 : -1;
        for (int i = 0; at < 0 && i < 3; ++i)
            if (PyUnicode_Compare(name, (i == 0 ? RowName : i == 1 ? ColumnName : CellNameName)) == 0) at = i;
        if (at < 0 || given[at] != nullptr) return no_get_overload();
        given[at] = args[count + k];
    }
    if (given[2] != nullptr) {
        PyStringArg text;
        if (given[0] != nullptr || given[1] != nullptr || !bench::string_arg(given[2], &text)) return no_get_overload();
        return wrap(&CellType, E.get_named_cell(handle(self), &text));
    }
    int32_t row, column;
    if (given[0] == nullptr || given[1] == nullptr || !bench::int32_arg(given[0], &row) ||
        !bench::int32_arg(given[1], &column))
        return nullptr;
    return wrap(&CellType, E.get_cell(handle(self), row, column));
}

#if PY_VERSION_HEX >= 0x03070000
constexpr int kKeywordsCall = METH_FASTCALL | METH_KEYWORDS;
#else
constexpr int kKeywordsCall = METH_FASTCALL;  // its functions take the keywords' names
#endif
PyMethodDef cells_methods[] = {{"get", as_method(cells_get), kKeywordsCall, nullptr}, {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------ the managed share
enum class Operation {
    GetInt, GetStr, GetObject, GetEnum, SetStr, SetEnum, Method, FirstOverload, LastOverload, Keywords,
    KeywordsAlternating, Construct, Item, Iterate, SetValue, SetWrapper, SetDateTime, PutWrapper, PutValue, GetValue,
    GetType, IterateCells, Nothing, Count
};
const char* const kOperations[] = {"get_int", "get_str", "get_object", "get_enum", "set_str", "set_enum", "method",
                                   "first_overload", "last_overload", "keywords", "keywords_alternating",
                                   "construct", "item", "iterate", "set_value", "set_wrapper", "set_datetime",
                                   "put_wrapper",
                                   "put_value", "get_value", "get_type", "iterate_cells", "nothing"};

bool is_ref(PyObject* object) {
    for (PyTypeObject* type : {&WorkbookType, &SettingsType, &OptionsType, &SheetType, &SheetsType, &IteratorType,
                               &CellType, &CellsType, &CellsIteratorType})
        if (Py_TYPE(object) == type) return true;
    return false;
}

void release(ClrHandle result) {
    if (result != nullptr) E.free_instance(result);
}

// One run of an operation's entry points, its results released; the cell
// operations run over every cell of `cells`.
void run_once(Operation operation, ClrHandle subject, const PyStringArg& text, int32_t index, ClrHandle options,
              PyObject* cells, const VariantArg& value) {
    switch (operation) {
        case Operation::Keywords: release(E.get_cell(subject, index, 0)); break;
        case Operation::KeywordsAlternating:
            release(E.get_cell(subject, 5, 0));
            release(E.get_named_cell(subject, &text));
            break;
        case Operation::SetValue:
        case Operation::SetWrapper:
        case Operation::SetDateTime: E.set_value(subject, &value); break;
        case Operation::PutWrapper: {
            VariantArg wrapper;  // the options' record, as put_value's any-value overload gets it
            wrapper.kind = kVariantRefObject;
            wrapper.handle = options;
            E.put_object(subject, &wrapper);
            break;
        }
        case Operation::PutValue:
            for (Py_ssize_t i = 0; i < PyList_GET_SIZE(cells); ++i) E.put_int(handle(PyList_GET_ITEM(cells, i)), index);
            break;
        case Operation::GetValue:
            for (Py_ssize_t i = 0; i < PyList_GET_SIZE(cells); ++i) Py_XDECREF(E.get_value(handle(PyList_GET_ITEM(cells, i))));
            break;
        case Operation::GetType:
            for (Py_ssize_t i = 0; i < PyList_GET_SIZE(cells); ++i) E.get_type(handle(PyList_GET_ITEM(cells, i)));
            break;
        case Operation::IterateCells: {
            PyObjectOutArg out{nullptr, 0};
            if (E.cells_enumerator(subject, &out) < 0) break;
            PyObject* item = nullptr;
            while (E.cells_next(out.handle, &item) == 0) Py_XDECREF(item);
            release(out.handle);
            break;
        }
        case Operation::GetInt: E.count_of_styles_in_pool(subject); break;
        case Operation::GetStr: Py_XDECREF(E.get_file_name(subject)); break;
        case Operation::GetObject: release(E.settings(subject)); break;
        case Operation::GetEnum: E.get_calc_mode(subject); break;
        case Operation::SetStr: E.set_file_name(subject, &text); break;
        case Operation::SetEnum: E.set_calc_mode(subject, index); break;
        case Operation::Method: E.move_to(subject, index); break;
        case Operation::FirstOverload: E.replace_str(subject, &text, &text); break;
        case Operation::LastOverload: E.replace_options(subject, &text, &text, options); break;
        case Operation::Construct: release(E.new_workbook()); break;
        case Operation::Item: {
            ClrHandle item = nullptr;
            E.length(subject);
            E.get_item(subject, index, &item);
            release(item);
            break;
        }
        case Operation::Iterate: {
            PyObjectOutArg out{nullptr, 0};
            if (E.get_enumerator(subject, &out) < 0) break;
            ClrHandle item = nullptr;
            while (E.move_next(out.handle, &item) == 0) release(item);
            release(out.handle);
            break;
        }
        case Operation::Nothing:  // the loop's own cost
        case Operation::Count: break;
    }
}

// managed(operation, n, subject=None, argument=None, options=None): the
// subject is one of this module's objects (the workbook, a worksheet, the
// list, the cell store) or a list of its cells, the argument a str, an
// index (a cell's value), a datetime (a cell's value) or one of this
// module's objects (a cell's value by its handle), the options a
// ReplaceOptions.
PyObject* managed(PyObject*, PyObject* args) {
    const char* name;
    Py_ssize_t n;
    PyObject* subject = Py_None;
    PyObject* argument = Py_None;
    PyObject* replace_options = Py_None;
    if (!PyArg_ParseTuple(args, "sn|OOO:managed", &name, &n, &subject, &argument, &replace_options)) return nullptr;
    int which = 0;
    while (which < int(Operation::Count) && std::strcmp(kOperations[which], name) != 0) ++which;
    if (which == int(Operation::Count)) {
        PyErr_Format(PyExc_ValueError, "no operation %s", name);
        return nullptr;
    }
    PyStringArg text{-1, 0, nullptr};
    int32_t index = 0;
    if (PyUnicode_Check(argument) && !bench::string_arg(argument, &text)) return nullptr;
    if (PyLong_Check(argument) && !bench::int32_arg(argument, &index)) return nullptr;
    const ClrHandle self = is_ref(subject) ? handle(subject) : nullptr;
    const ClrHandle options = is_ref(replace_options) ? handle(replace_options) : nullptr;
    PyObject* cells = PyList_Check(subject) ? subject : nullptr;
    VariantArg value;  // the argument's record, as Cell.value's setter gives it
    value.kind = kVariantStr;
    value.object = argument;
    if (which == int(Operation::SetValue) && (text.length < 0 || Py_TYPE(subject) != &CellType)) {
        PyErr_SetString(PyExc_TypeError, "set_value takes a cell and a str");
        return nullptr;
    }
    if (which == int(Operation::SetWrapper)) {
        if (!is_ref(argument) || Py_TYPE(subject) != &CellType) {
            PyErr_SetString(PyExc_TypeError, "set_wrapper takes a cell and an object of this module");
            return nullptr;
        }
        value.kind = kVariantRefObject;
        value.handle = handle(argument);
    }
    if (which == int(Operation::SetDateTime)) {
        if (!datetime_api()) return nullptr;
        if (!PyDateTime_CheckExact(argument) || Py_TYPE(subject) != &CellType) {
            PyErr_SetString(PyExc_TypeError, "set_datetime takes a cell and a datetime");
            return nullptr;
        }
        value.kind = kVariantDateTime;  // the object, as Cell.value's setter gives it
    }
    if (which == int(Operation::PutWrapper) && (Py_TYPE(subject) != &CellType || options == nullptr)) {
        PyErr_SetString(PyExc_TypeError, "put_wrapper takes a cell and the options");
        return nullptr;
    }
    if (which == int(Operation::KeywordsAlternating) && text.length < 0) {
        PyErr_SetString(PyExc_TypeError, "keywords_alternating takes a cell's name");
        return nullptr;
    }
    if (which == int(Operation::PutValue) || which == int(Operation::GetValue) || which == int(Operation::GetType)) {
        bool all_cells = cells != nullptr;
        for (Py_ssize_t i = 0; all_cells && i < PyList_GET_SIZE(cells); ++i)
            all_cells = Py_TYPE(PyList_GET_ITEM(cells, i)) == &CellType;
        if (!all_cells) {
            PyErr_SetString(PyExc_TypeError, "the cell operations take a list of cells");
            return nullptr;
        }
    }
    for (Py_ssize_t i = 0; i < n; ++i) {
        run_once(Operation(which), self, text, index, options, cells, value);
        if (PyErr_Occurred()) return nullptr;
    }
    Py_RETURN_NONE;
}

// at_page_start(f): f() called with the stack moved down to the start of a
// page, so that the frames below it (the interpreter's, the binding's and
// the platform's, with the keys the stand-in builds on its stack) lie at
// the same places in their pages whatever the environment and the
// arguments of the process took above.
PyObject* at_page_start(PyObject*, PyObject* callable) {
    char here;
    const std::size_t drop = (reinterpret_cast<std::uintptr_t>(&here) & 4095) + 64;
    volatile char* room = static_cast<volatile char*>(alloca(drop));
    room[0] = 0;
    return PyObject_CallObject(callable, nullptr);
}

PyObject* cg_zero(PyObject*, PyObject*) {
    CALLGRIND_ZERO_STATS;
    Py_RETURN_NONE;
}

PyObject* cg_dump(PyObject*, PyObject* label) {
    const char* text = PyUnicode_AsUTF8(label);
    if (text == nullptr) return nullptr;
    CALLGRIND_DUMP_STATS_AT(text);
    Py_RETURN_NONE;
}

// The form each row's floor takes (bench/calls.py's operations), for the
// report; the methods' as their table rows give them.
const char* method_form(const PyMethodDef& row) {
    return row.ml_flags == METH_O                             ? "METH_O"
           : row.ml_flags == METH_FASTCALL                        ? "METH_FASTCALL"
           : row.ml_flags == (METH_FASTCALL | METH_KEYWORDS)      ? "METH_FASTCALL and METH_KEYWORDS"
                                                                  : "?";
}

PyObject* forms() {
#if PY_VERSION_HEX >= 0x03090000
    const char* const construct = WorkbookType.tp_vectorcall != nullptr ? "tp_vectorcall" : "tp_new";
#else
    const char* const construct = "tp_new";
#endif
    const char* const table[][2] = {
        {"get_int", "getter"}, {"get_str", "getter"}, {"get_object", "getter"},
        {"get_enum", "getter, the member from the table"}, {"set_str", "setter"}, {"set_enum", "setter"},
        {"method", method_form(sheet_methods[0])}, {"first_overload", method_form(workbook_methods[0])},
        {"last_overload", method_form(workbook_methods[0])},
        {"keywords", PY_VERSION_HEX >= 0x03070000 ? method_form(cells_methods[0]) : "METH_FASTCALL, the keywords' names"},
        {"keywords_alternating",
         PY_VERSION_HEX >= 0x03070000 ? method_form(cells_methods[0]) : "METH_FASTCALL, the keywords' names"},
        {"construct", construct}, {"item", "mp_subscript"}, {"iterate", "tp_iter, tp_iternext"},
        {"set_value", "setter, the any-value tests"}, {"set_wrapper", "setter, the any-value tests"},
        {"set_datetime", "setter, the any-value tests"},
        {"put_wrapper", "METH_O, the overloads' type tests, the any-value tests"},
        {"put_value", method_form(cell_methods[0])},
        {"get_value", "getter"}, {"get_type", "getter, the member from the table"},
        {"iterate_cells", "tp_iter, tp_iternext"}};
    PyObject* forms = PyDict_New();
    for (const auto& row : table) {
        PyObject* form = forms != nullptr ? PyUnicode_FromString(row[1]) : nullptr;
        if (form == nullptr || PyDict_SetItemString(forms, row[0], form) < 0) {
            Py_XDECREF(form);
            Py_XDECREF(forms);
            return nullptr;
        }
        Py_DECREF(form);
    }
    return forms;
}

PyMethodDef module_methods[] = {
    {"managed", managed, METH_VARARGS, nullptr},
    {"at_page_start", at_page_start, METH_O, nullptr},
    {"cg_zero", cg_zero, METH_NOARGS, nullptr},
    {"cg_dump", cg_dump, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef module_definition = {PyModuleDef_HEAD_INIT, "_bench_floor", nullptr, -1, module_methods};

}  // namespace

extern "C" __attribute__((visibility("default"))) PyObject* PyInit__bench_floor() {
    PyObject* zaviz = PyImport_ImportModule("vornal.zaviz");  // starts the runtime
    if (zaviz == nullptr) return nullptr;
    Py_DECREF(zaviz);
    if (!bench::bind(E) || !bench::find_enumerations(Enums)) return nullptr;
    const struct {
        PyObject** name;
        const char* text;
    } names[] = {{&SpecName, "__spec__"}, {&InitializingName, "_initializing"}, {&DecimalName, "decimal"},
                 {&UuidName, "uuid"}, {&DateTimeName, "datetime"},
                 {&CapsuleName, "datetime_CAPI"}, {&DecimalTupleType, "DecimalTuple"},
                 {&DecimalType, "Decimal"}, {&UuidType, "UUID"}, {&RowName, "row"}, {&ColumnName, "column"},
                 {&CellNameName, "cell_name"}};
    for (const auto& name : names)
        if ((*name.name = PyUnicode_InternFromString(name.text)) == nullptr) return nullptr;
    SettingsType.tp_getset = settings_getset;
    CalcModes.cls = reinterpret_cast<PyTypeObject*>(Enums.calc_mode);
    CellTypes.cls = reinterpret_cast<PyTypeObject*>(Enums.cell_type);
    WorkbookType.tp_new = workbook_new;
#if PY_VERSION_HEX >= 0x03090000
    WorkbookType.tp_vectorcall = workbook_call;
#endif
    WorkbookType.tp_getset = workbook_getset;
    WorkbookType.tp_methods = workbook_methods;
    SheetType.tp_methods = sheet_methods;
    SheetsType.tp_as_mapping = &sheets_mapping;
    SheetsType.tp_iter = sheets_iter;
    IteratorType.tp_iter = PyObject_SelfIter;
    IteratorType.tp_iternext = iterator_next;
    CellType.tp_methods = cell_methods;
    CellType.tp_getset = cell_getset;
    CellsType.tp_iter = cells_iter;
    CellsType.tp_methods = cells_methods;
    CellsIteratorType.tp_iter = PyObject_SelfIter;
    CellsIteratorType.tp_iternext = cells_next;
    PyObject* module = PyModule_Create(&module_definition);
    if (module == nullptr) return nullptr;
    const struct {
        PyTypeObject* type;
        const char* name;
    } types[] = {{&WorkbookType, "Workbook"}, {&SettingsType, "WorkbookSettings"}, {&OptionsType, "ReplaceOptions"},
                 {&SheetType, "Worksheet"}, {&SheetsType, "WorksheetCollection"}, {&IteratorType, "WorksheetIterator"},
                 {&CellType, "Cell"}, {&CellsType, "Daror"}, {&CellsIteratorType, "CellIterator"}};
    for (const auto& entry : types) {
        PyObject* type = reinterpret_cast<PyObject*>(entry.type);
        Py_INCREF(type);
        if (PyType_Ready(entry.type) < 0 || PyModule_AddObject(module, entry.name, type) < 0) {
            Py_DECREF(type);
            Py_DECREF(module);
            return nullptr;
        }
    }
    PyObject* table = forms();
    if (table == nullptr || PyModule_AddObject(module, "FORMS", table) < 0) {
        Py_XDECREF(table);
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}
