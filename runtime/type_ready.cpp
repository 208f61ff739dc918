// Readying a type restates what the interpreter's PyType_Ready does, and
// where it restates it, a new interpreter can differ. What is restated, and
// for which interpreters:
//
//   every interpreter   what PyType_Ready changes of a static type, which
//                       a readying that fails puts back (Readying): its
//                       object, the slot tables it copies inherited slots
//                       into, its entry among its bases' subclasses;
//   3.6 to 3.9          the dictionary PyType_Ready makes: the slot
//                       wrappers, then the method rows (class methods,
//                       static methods over a function that holds the
//                       type, instance methods; a row under a name met
//                       before left out unless METH_COEXIST), the member
//                       rows, the property rows (add_methods, add_members,
//                       add_getset), then __doc__ (from tp_doc, or None,
//                       unless a table named it) and, for a type that has
//                       no hash of its own or inherited, __hash__ = None,
//                       which it adds last (store_type_tables); the names
//                       it reads in the dictionary once the tables are in
//                       (read_by_ready); and the size a dictionary reaches
//                       when its entries are stored one after another
//                       (grown_size).
//   3.10 and later      nothing of the dictionary: PyType_Ready itself.
//
// tests/python/test_runtime_type_ready.py holds each against the
// interpreter it runs on, on every interpreter the module is built for:
// every type the module readies has the dictionary that a copy of its type
// object readied by PyType_Ready alone has (the same names in the same
// order, entries of the same kinds, __doc__ and __hash__ included, and the
// same size once the module's later entries are in), twins of every kind of
// row and of slots end alike, and a readying failed at any allocation then
// done again gives the type a first readying gives. A new interpreter whose
// PyType_Ready does otherwise fails those tests, not a user.
#include "type_ready.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include <structmember.h>

#include "identifiers.h"

namespace {

// ------------------------------------------------------------ the undoing
// What readying a static type changes of it, kept to be put back when the
// readying fails: the type object (its inherited slots, flags, base,
// bases, order and dictionary), what its slot tables hold (into which the
// interpreter copies the slots it inherits), and its place among the
// subclasses of its bases (every interpreter's PyType_Ready copies the
// inherited slots into the type's tables and enters the type among its
// bases' subclasses, keyed by its address). A type put back is the type
// that was given, so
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
        // The object header stays as it is (its count, its type and, under
        // Py_TRACE_REFS, its links into the list of all objects, which
        // PyType_Ready entered it in), and so do the lists of the type's
        // weak references and subclasses: they belong to what others hold
        // of it.
        PyObject* weaklist = type->tp_weaklist;
        PyObject* subclasses = type->tp_subclasses;
        constexpr size_t kHeader = sizeof(PyObject);
        std::memcpy(reinterpret_cast<char*>(type) + kHeader, reinterpret_cast<const char*>(&m_type) + kHeader,
                    sizeof m_type - kHeader);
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

#if PY_VERSION_HEX < 0x030A0000
// ------------------------------------------------------------- the tables
// The names that PyType_Ready (3.6 to 3.9) looks up in the dictionary once
// the tables' entries are in it (whether the type compares or hashes of its
// own, as its inheritance of the comparison and hash slots asks, and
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

// The names of static method rows, whose descriptor does not hold one: the
// same rows recur in many types, and each name is interned once, as the
// interpreter's own identifiers are (which it releases when it finalises).
// A new reference, or null with the error pending.
PyObject* static_method_name(const char* name) {
    static _Py_Identifier names[8] = {};
    for (_Py_Identifier& known : names) {
        if (known.string == nullptr) known.string = name;
        if (known.string == name || std::strcmp(known.string, name) == 0) return Py_XNewRef(_PyUnicode_FromId(&known));
    }
    return PyUnicode_InternFromString(name);
}

// The method rows as the interpreter's add_methods stores them (3.6 to
// 3.9): class methods, static methods (a function that holds the type) and
// instance methods, a row under a name met before left out unless
// METH_COEXIST; add_members and add_getset below likewise, neither
// replacing a name met before.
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
            name = descriptor != nullptr ? static_method_name(row->ml_name) : nullptr;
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

// ------------------------------------------------------- the dictionary
// The number of entries of a dictionary.
Py_ssize_t entries(PyObject* dict) { return reinterpret_cast<PyDictObject*>(dict)->ma_used; }

// The size the interpreter gives a dictionary into which `n` entries were
// stored one after another, as PyType_Ready stores them into the one it
// makes: the smallest power of two, from 8, whose two thirds (what of it
// can be filled) hold them. _PyDict_NewPresized(n) makes a dictionary of
// that size. (This is how the interpreters through 3.9, which alone take
// this road, size and grow their dictionaries.)
constexpr Py_ssize_t room(Py_ssize_t size) { return size * 2 / 3; }
constexpr Py_ssize_t grown_size(Py_ssize_t n) {
    Py_ssize_t size = 8;
    while (room(size) < n) size *= 2;
    return size;
}

// Which slots a type has of its own, and which slot tables: the slot
// wrappers that PyType_Ready adds follow from them (and whether it adds
// __hash__ = None, from the base's hash too). Types made alike share one.
uint64_t slot_kind(const PyTypeObject* type) {
    const void* const own[] = {
        reinterpret_cast<const void*>(type->tp_repr),        reinterpret_cast<const void*>(type->tp_hash),
        reinterpret_cast<const void*>(type->tp_call),        reinterpret_cast<const void*>(type->tp_str),
        reinterpret_cast<const void*>(type->tp_getattro),    reinterpret_cast<const void*>(type->tp_setattro),
        reinterpret_cast<const void*>(type->tp_richcompare), reinterpret_cast<const void*>(type->tp_iter),
        reinterpret_cast<const void*>(type->tp_iternext),    reinterpret_cast<const void*>(type->tp_descr_get),
        reinterpret_cast<const void*>(type->tp_descr_set),   reinterpret_cast<const void*>(type->tp_init),
        reinterpret_cast<const void*>(type->tp_new),         reinterpret_cast<const void*>(type->tp_finalize),
        reinterpret_cast<const void*>(type->tp_getattr),     reinterpret_cast<const void*>(type->tp_setattr),
        reinterpret_cast<const void*>(type->tp_del),         type->tp_as_async,
        type->tp_as_number,                                  type->tp_as_sequence,
        type->tp_as_mapping};
    uint64_t kind = type->tp_base != nullptr && type->tp_base->tp_hash == nullptr ? 1 : 0;
    for (const void* slot : own) kind = kind << 1 | (slot != nullptr ? 1 : 0);
    return kind;
}

// How many entries PyType_Ready put into the dictionary of a type of each
// kind of slots (slot_kind) without its tables, as the types readied last
// showed: what the dictionary is made for before it is known. A wrong
// guess costs a dictionary made again, not a larger one.
class ReadyEntries {
public:
    Py_ssize_t guess(uint64_t kind) const {
        for (size_t i = 0; i < kKinds; ++i)
            if (m_kinds[i] == kind && m_counts[i] > 0) return m_counts[i];
        return m_last;
    }
    void learn(uint64_t kind, Py_ssize_t count) {
        m_last = count;
        for (size_t i = 0; i < kKinds; ++i)
            if (m_kinds[i] == kind) {
                m_counts[i] = count;
                return;
            }
        m_kinds[m_next] = kind;
        m_counts[m_next] = count;
        m_next = (m_next + 1) % kKinds;
    }

private:
    static constexpr size_t kKinds = 16;
    uint64_t m_kinds[kKinds] = {};
    Py_ssize_t m_counts[kKinds] = {};
    size_t m_next = 0;
    Py_ssize_t m_last = 12;
};
ReadyEntries g_ready_entries;

// Takes the entry `name`, which PyType_Ready added, out of the dictionary
// into `value` (a new reference), so that it can go back in at the end.
bool take(PyObject* dict, PyObject* name, PyObject*& value) {
    value = _PyDict_Pop(dict, name, nullptr);
    return value != nullptr;
}

bool put_back(PyObject* dict, PyObject* name, PyObject* value) {
    if (value == nullptr) return true;
    const bool stored = PyDict_SetItem(dict, name, value) == 0;
    Py_DECREF(value);
    return stored;
}

bool add_tables(PyTypeObject* type, PyObject* dict) {
    return (type->tp_methods == nullptr || add_methods(type, dict)) &&
           (type->tp_members == nullptr || add_members(type, dict)) &&
           (type->tp_getset == nullptr || add_getset(type, dict));
}

// The entries of `from` in their order into `to`, but for those under the
// (interned) names `left` and `also_left` (null: none).
bool copy_entries(PyObject* from, PyObject* to, PyObject* left = nullptr, PyObject* also_left = nullptr) {
    Py_ssize_t position = 0;
    PyObject *name, *value;
    while (PyDict_Next(from, &position, &name, &value)) {
        if (name == left || name == also_left) continue;
        if (PyDict_SetItem(to, name, value) < 0) return false;
    }
    return true;
}

// Whether a dictionary of `size` into which `count` entries go in the end,
// `taken` of whose places were taken by entries taken out (a place is not
// given back), grows as one without them does: it has the room for them
// too, or both grow (and the growth leaves the taken places behind).
constexpr bool grows_alike(Py_ssize_t size, Py_ssize_t count, Py_ssize_t taken) {
    return count + taken <= room(size) || count > room(size);
}

// The tables' entries in the dictionary that PyType_Ready made without
// them (the slot wrappers, then __doc__ and, when `hash_added`, __hash__ =
// None), between the two parts, so that the dictionary is the one
// PyType_Ready (3.6 to 3.9) makes with the tables, which stores the slot
// wrappers, the tables, then those two: in its order and at the size that
// its entries stored one after another give it, now and after the `later`
// entries its caller adds (-1: not known). Where the dictionary, made for
// `made_for`, is made for that size and the places of the entries taken out
// and put back change nothing of its growth (grows_alike), they go in
// there; otherwise it is made again at that size, the slot wrappers, the
// tables and the entries PyType_Ready added last stored in that order.
// Tables whose rows repeat a name hold fewer entries than their rows: a
// dictionary that they leave with fewer than it was made for is made again
// at its count. Out of line, so that the benchmark counts it as a step of
// its own (bench/bench.py).
__attribute__((noinline)) bool store_type_tables(PyTypeObject* type, Py_ssize_t rows, bool hash_added,
                                                 Py_ssize_t made_for, Py_ssize_t later) {
    PyObject* dict = type->tp_dict;
    const Py_ssize_t planned = entries(dict) + rows;
    const Py_ssize_t taken = hash_added ? 2 : 1;
    const Py_ssize_t size = grown_size(planned);
    bool done;
    if (size == made_for && later >= 0 && grows_alike(size, planned + later, taken)) {
        PyObject* doc = nullptr;
        PyObject* hash = nullptr;
        done = take(dict, PyWrpIdType_Doc, doc) && (!hash_added || take(dict, PyWrpIdType_Hash, hash)) &&
               add_tables(type, dict);
        done = put_back(dict, PyWrpIdType_Doc, doc) && done;
        done = put_back(dict, PyWrpIdType_Hash, hash) && done;
        Py_INCREF(dict);
    } else {
        PyObject* made = dict;
        dict = _PyDict_NewPresized(planned);
        done = dict != nullptr && copy_entries(made, dict, PyWrpIdType_Doc, hash_added ? PyWrpIdType_Hash : nullptr) &&
               add_tables(type, dict);
        for (PyObject* name : {PyWrpIdType_Doc, PyWrpIdType_Hash}) {
            PyObject* value = done && (name == PyWrpIdType_Doc || hash_added) ? PyDict_GetItem(made, name) : nullptr;
            if (value != nullptr) done = PyDict_SetItem(dict, name, value) == 0;
        }
    }
    if (done && entries(dict) < planned) {
        PyObject* smaller = _PyDict_NewPresized(entries(dict));
        done = smaller != nullptr && copy_entries(dict, smaller);
        Py_DECREF(dict);
        dict = smaller;
    }
    if (!done) {
        Py_XDECREF(dict);
        return false;
    }
    Py_SETREF(type->tp_dict, dict);
    PyType_Modified(type);
    return true;
}

// PyType_Ready (3.6 to 3.9) with the tables hidden, into a dictionary made
// for what the type will hold, then the tables stored as it would have
// stored them.
int ready_with_tables(PyTypeObject* type, Py_ssize_t later) {
    PyMethodDef* methods = type->tp_methods;
    PyMemberDef* members = type->tp_members;
    PyGetSetDef* getset = type->tp_getset;
    // The names that go in at the end are interned at start-up.
    const Py_ssize_t rows = methods == nullptr && members == nullptr && getset == nullptr ? -1 : plain_rows(type);
    if (rows < 0 || PyWrpIdType_Hash == nullptr || type->tp_dict != nullptr) return PyType_Ready(type);
    const uint64_t kind = slot_kind(type);
    const Py_ssize_t expected = g_ready_entries.guess(kind) + rows;
    type->tp_dict = _PyDict_NewPresized(expected);
    if (type->tp_dict == nullptr) return -1;
    // PyType_Ready adds __hash__ = None only to a type without a hash slot
    // of its own or inherited and without a __hash__ entry (a slot of its
    // own would have its slot wrapper there).
    const bool own_hash = type->tp_hash != nullptr;
    type->tp_methods = nullptr;
    type->tp_members = nullptr;
    type->tp_getset = nullptr;
    const int readied = PyType_Ready(type);
    type->tp_methods = methods;
    type->tp_members = members;
    type->tp_getset = getset;
    if (readied < 0) return -1;
    g_ready_entries.learn(kind, entries(type->tp_dict));
    PyObject* hash = own_hash ? nullptr : PyDict_GetItem(type->tp_dict, PyWrpIdType_Hash);
    return store_type_tables(type, rows, hash == Py_None, grown_size(expected), later) ? 0 : -1;
}
#endif

}  // namespace

int ready_type(PyTypeObject* type, Py_ssize_t later) {
    if (PyType_HasFeature(type, Py_TPFLAGS_READY | Py_TPFLAGS_HEAPTYPE)) {
        if (!PyType_HasFeature(type, Py_TPFLAGS_HEAPTYPE)) return 0;
        PyErr_Format(PyExc_SystemError, "ready_type: '%s' is a heap type", type->tp_name);
        return -1;
    }
    // PyType_Ready readies a base whose dictionary is not made first; here
    // that base is readied this way.
    if (type->tp_base != nullptr && type->tp_base->tp_dict == nullptr && ready_type(type->tp_base) < 0) return -1;
    const Readying readying(type);
#if PY_VERSION_HEX < 0x030A0000
    const int readied = ready_with_tables(type, later);
#else
    // 3.10 and later: PyType_Ready stores each table's descriptor under the
    // name it interns, once, and nothing of it is restated.
    (void)later;
    const int readied = PyType_Ready(type);
#endif
    if (readied < 0) readying.undo(type);
    return readied;
}
