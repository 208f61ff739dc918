#include "type_ready.h"

#include <cstring>

#include <structmember.h>

#include "identifiers.h"

namespace {

// ------------------------------------------------------------ the undoing
// What readying a static type changes of it, kept to be put back when the
// readying fails: the type object (its inherited slots, flags, base,
// bases, order and dictionary), what its slot tables hold (into which the
// interpreter copies the slots it inherits), and its place among the
// subclasses of its bases. A type put back is the type that was given, so
// that readying it again does what the first readying would have done:
// the interpreter would otherwise take the inherited slots that a readying
// failed half-way left for the type's own, and wrap them.
class Readying {
public:
    explicit Readying(const PyTypeObject* type) : m_type(*type) {
        keep(type->tp_as_async, m_async);
        keep(type->tp_as_number, m_number);
        keep(type->tp_as_sequence, m_sequence);
        keep(type->tp_as_mapping, m_mapping);
        keep(type->tp_as_buffer, m_buffer);
    }
    Readying(const Readying&) = delete;
    Readying& operator=(const Readying&) = delete;

    // Puts `type` back as it was given; the pending error stays pending.
    void undo(PyTypeObject* type) const {
        PyObject *error_type, *error, *traceback;
        PyErr_Fetch(&error_type, &error, &traceback);
        PyType_Modified(type);
        leave_bases(type);
        PyObject* dict = type->tp_dict;
        PyObject* mro = type->tp_mro;
        PyObject* bases = m_type.tp_bases == nullptr ? type->tp_bases : nullptr;
        // The header's count and the lists of the type's weak references and
        // subclasses belong to what others hold of it.
        const Py_ssize_t count = Py_REFCNT(type);
        PyObject* weaklist = type->tp_weaklist;
        PyObject* subclasses = type->tp_subclasses;
        std::memcpy(static_cast<void*>(type), &m_type, sizeof m_type);
        reinterpret_cast<PyObject*>(type)->ob_refcnt = count;
        type->tp_weaklist = weaklist;
        type->tp_subclasses = subclasses;
        put_back(type->tp_as_async, m_async);
        put_back(type->tp_as_number, m_number);
        put_back(type->tp_as_sequence, m_sequence);
        put_back(type->tp_as_mapping, m_mapping);
        put_back(type->tp_as_buffer, m_buffer);
        // Last: what they hold of the type goes with them.
        if (dict != m_type.tp_dict) Py_XDECREF(dict);
        if (mro != m_type.tp_mro) Py_XDECREF(mro);
        Py_XDECREF(bases);
        PyErr_Restore(error_type, error, traceback);
    }

private:
    template <typename Table>
    static void keep(const Table* table, Table& kept) {
        if (table != nullptr) kept = *table;
    }
    template <typename Table>
    static void put_back(Table* table, const Table& kept) {
        if (table != nullptr) *table = kept;
    }

    // Takes the type out of the subclasses of its bases, where a readying
    // that went that far entered it (keyed by its address).
    static void leave_bases(PyTypeObject* type) {
        if (type->tp_bases == nullptr || !PyTuple_Check(type->tp_bases)) return;
        PyObject* key = nullptr;
        for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(type->tp_bases); ++i) {
            PyObject* base = PyTuple_GET_ITEM(type->tp_bases, i);
            if (!PyType_Check(base)) continue;
            PyObject* subclasses = reinterpret_cast<PyTypeObject*>(base)->tp_subclasses;
            if (subclasses == nullptr || !PyDict_Check(subclasses)) continue;
            if (key == nullptr) key = PyLong_FromVoidPtr(type);
            if (key == nullptr || PyDict_DelItem(subclasses, key) < 0) PyErr_Clear();
        }
        Py_XDECREF(key);
    }

    // Each table is kept where the type has one, and read back only there.
    PyTypeObject m_type;
    PyAsyncMethods m_async;
    PyNumberMethods m_number;
    PySequenceMethods m_sequence;
    PyMappingMethods m_mapping;
    PyBufferProcs m_buffer;
};

// The names that PyType_Ready looks up in the dictionary once the tables'
// entries are in it (whether the type compares or hashes of its own,
// whether it has a docstring): an entry of the tables under one of them
// would change what it does. A name that a slot wrapper has is met as
// PyType_Ready meets it, the slot wrappers being in the dictionary first.
bool read_by_ready(const char* name) {
    return name[0] == '_' && name[1] == '_' &&
           (std::strcmp(name, "__eq__") == 0 || std::strcmp(name, "__hash__") == 0 || std::strcmp(name, "__doc__") == 0);
}

// The number of rows of the type's tables, or -1 when one of them has a
// name that PyType_Ready reads.
Py_ssize_t plain_rows(const PyTypeObject* type) {
    Py_ssize_t rows = 0;
    for (const PyMethodDef* row = type->tp_methods; row != nullptr && row->ml_name != nullptr; ++row, ++rows)
        if (read_by_ready(row->ml_name)) return -1;
    for (const PyMemberDef* row = type->tp_members; row != nullptr && row->name != nullptr; ++row, ++rows)
        if (read_by_ready(row->name)) return -1;
    for (const PyGetSetDef* row = type->tp_getset; row != nullptr && row->name != nullptr; ++row, ++rows)
        if (read_by_ready(row->name)) return -1;
    return rows;
}

// Stores `descriptor` (a new reference, or null with the error pending)
// under `name` unless the name is there already, or in any case when
// `replace`. Takes both references.
bool store(PyObject* dict, PyObject* name, PyObject* descriptor, bool replace = false) {
    bool stored = false;
    if (name != nullptr && descriptor != nullptr)
        stored = replace ? PyDict_SetItem(dict, name, descriptor) == 0
                         : PyDict_SetDefault(dict, name, descriptor) != nullptr;
    Py_XDECREF(name);
    Py_XDECREF(descriptor);
    return stored;
}

PyObject* own_name(PyObject* descriptor) {
    return descriptor != nullptr ? Py_NewRef(PyDescr_NAME(descriptor)) : nullptr;
}

// The method rows as the interpreter stores them: class methods, static
// methods (a function that holds the type) and instance methods.
bool add_methods(PyTypeObject* type, PyObject* dict) {
    for (PyMethodDef* row = type->tp_methods; row->ml_name != nullptr; ++row) {
        PyObject* descriptor;
        PyObject* name;
        if (row->ml_flags & METH_CLASS) {
            if (row->ml_flags & METH_STATIC) {
                PyErr_SetString(PyExc_ValueError, "method cannot be both class and static");
                return false;
            }
            descriptor = PyDescr_NewClassMethod(type, row);
            name = own_name(descriptor);
        } else if (row->ml_flags & METH_STATIC) {
            PyObject* function = PyCFunction_NewEx(row, reinterpret_cast<PyObject*>(type), nullptr);
            if (function == nullptr) return false;
            descriptor = PyStaticMethod_New(function);
            Py_DECREF(function);
            name = descriptor != nullptr ? PyUnicode_InternFromString(row->ml_name) : nullptr;
        } else {
            descriptor = PyDescr_NewMethod(type, row);
            name = own_name(descriptor);
        }
        if (!store(dict, name, descriptor, (row->ml_flags & METH_COEXIST) != 0)) return false;
    }
    return true;
}

bool add_members(PyTypeObject* type, PyObject* dict) {
    for (PyMemberDef* row = type->tp_members; row->name != nullptr; ++row) {
        PyObject* descriptor = PyDescr_NewMember(type, row);
        if (!store(dict, own_name(descriptor), descriptor)) return false;
    }
    return true;
}

bool add_getset(PyTypeObject* type, PyObject* dict) {
    for (PyGetSetDef* row = type->tp_getset; row->name != nullptr; ++row) {
        PyObject* descriptor = PyDescr_NewGetSet(type, row);
        if (!store(dict, own_name(descriptor), descriptor)) return false;
    }
    return true;
}

// Takes the entry `name` out of the dictionary into `value` (a new
// reference), so that it can go back in at the end.
bool take(PyObject* dict, PyObject* name, PyObject*& value) {
    value = PyDict_GetItem(dict, name);
    if (value == nullptr) return true;
    Py_INCREF(value);
    return PyDict_DelItem(dict, name) == 0;
}

bool put_back(PyObject* dict, PyObject* name, PyObject* value) {
    if (value == nullptr) return true;
    const bool stored = PyDict_SetItem(dict, name, value) == 0;
    Py_DECREF(value);
    return stored;
}

// The tables' entries, between the slot wrappers and the entries that
// PyType_Ready adds once the tables are in: __doc__, and __hash__ = None
// when the type had no hash of its own or inherited. Out of line, so that
// the benchmark counts it as a step of its own (bench/bench.py).
__attribute__((noinline)) bool store_type_tables(PyTypeObject* type, bool hash_added) {
    PyObject* dict = type->tp_dict;
    PyObject* doc = nullptr;
    PyObject* hash = nullptr;
    bool done = take(dict, PyWrpIdType_Doc, doc) && (!hash_added || take(dict, PyWrpIdType_Hash, hash));
    if (done && type->tp_methods != nullptr) done = add_methods(type, dict);
    if (done && type->tp_members != nullptr) done = add_members(type, dict);
    if (done && type->tp_getset != nullptr) done = add_getset(type, dict);
    done = put_back(dict, PyWrpIdType_Doc, doc) && done;
    done = put_back(dict, PyWrpIdType_Hash, hash) && done;
    PyType_Modified(type);
    return done;
}

// Room in a type's dictionary beside its tables' rows.
constexpr Py_ssize_t kOtherEntries = 24;

// PyType_Ready with the tables hidden, then their descriptors stored.
int ready_with_tables(PyTypeObject* type) {
    PyMethodDef* methods = type->tp_methods;
    PyMemberDef* members = type->tp_members;
    PyGetSetDef* getset = type->tp_getset;
    // The names that go back at the end are interned at start-up.
    const Py_ssize_t rows = methods == nullptr && members == nullptr && getset == nullptr ? -1 : plain_rows(type);
    if (rows < 0 || PyWrpIdType_Hash == nullptr) return PyType_Ready(type);
    // The dictionary made at its size: the slot wrappers, the rows, the
    // entries PyType_Ready adds and the marks.
    if (type->tp_dict == nullptr) {
        type->tp_dict = _PyDict_NewPresized(rows + kOtherEntries);
        if (type->tp_dict == nullptr) return -1;
    }
    // PyType_Ready adds __hash__ = None only to a type without a hash slot
    // of its own (whose slot wrapper would be __hash__ otherwise).
    const bool own_hash = type->tp_hash != nullptr;
    type->tp_methods = nullptr;
    type->tp_members = nullptr;
    type->tp_getset = nullptr;
    const int readied = PyType_Ready(type);
    type->tp_methods = methods;
    type->tp_members = members;
    type->tp_getset = getset;
    if (readied < 0) return -1;
    PyObject* hash = own_hash ? nullptr : PyDict_GetItem(type->tp_dict, PyWrpIdType_Hash);
    return store_type_tables(type, hash == Py_None) ? 0 : -1;
}

}  // namespace

int ready_type(PyTypeObject* type) {
    if (PyType_HasFeature(type, Py_TPFLAGS_READY)) return 0;
    if (type->tp_base != nullptr && type->tp_base->tp_dict == nullptr && ready_type(type->tp_base) < 0) return -1;
    const Readying readying(type);
    const int readied = ready_with_tables(type);
    if (readied < 0) readying.undo(type);
    return readied;
}
