// Enumeration results: the member of a 32-bit managed value.
#include "convert.h"
#include "identifiers.h"

namespace {

// The hash of an int within 32 bits is the value itself on 64-bit builds.
static_assert(sizeof(Py_hash_t) == 8, "ints of 32 bits hash to themselves only with 64-bit hashes");

// Some interpreters' IntFlag folds a negative value into the bits the class
// defines (3.11 gives 255 for -1 when the members span 0xFF); the managed
// value keeps its 32 bits in a combination of exactly that value, made as
// the enum module makes its own. Takes `made` over; a new reference, or
// null with the error pending.
PyObject* exact_flag_value(PyTypeObject* cls, PyObject* number, int32_t value, PyObject* made) {
    int overflow = 0;
    const long long got = PyLong_AsLongLongAndOverflow(made, &overflow);
    if (overflow == 0 && got == value) return made;
    Py_DECREF(made);
    if (PyErr_Occurred()) return nullptr;
    PyObject* args = PyTuple_Pack(1, number);
    PyObject* exact = args != nullptr ? PyLong_Type.tp_new(cls, args, nullptr) : nullptr;
    Py_XDECREF(args);
    if (exact != nullptr &&
        (PyObject_SetAttrString(exact, "_value_", number) < 0 || PyObject_SetAttrString(exact, "_name_", Py_None) < 0))
        Py_CLEAR(exact);
    return exact;
}

// The member the class's value map holds for the number (borrowed), or null
// with nothing pending when the map has none of exactly that value. The map
// is the one the class call consults before anything else, found on every
// call as that call finds it, through the class's bases (the interpreter's
// type attribute cache makes that one probe while the class is unchanged).
PyObject* mapped_member(PyTypeObject* cls, PyObject* number, int32_t value) {
    PyObject* map = _PyType_Lookup(cls, PyWrpIdEnum_Value2MemberMap);
    if (map == nullptr || !PyDict_CheckExact(map)) return nullptr;
    // An int key: its hash is the value itself (-1, which hashes are never,
    // gives -2).
    PyObject* member = _PyDict_GetItem_KnownHash(map, number, value == -1 ? -2 : value);
    if (member == nullptr) {
        PyErr_Clear();  // no key, or one that would not compare: the class call decides
        return nullptr;
    }
    if (value >= 0) return member;
    // A negative key may hold a flag combination folded to other bits.
    int overflow = 0;
    const long long got = PyLong_AsLongLongAndOverflow(member, &overflow);
    if (overflow == 0 && got == value) return member;
    PyErr_Clear();
    return nullptr;
}

// The slot of the value, or the empty slot where it would go.
inline EnumMemberSlot* slot_of(const EnumMemberIndex& index, int32_t value) {
    uint32_t at = (static_cast<uint32_t>(value) * 2654435769u) >> index.shift;
    while (index.slots[at].member != nullptr && index.slots[at].value != value) at = (at + 1) & index.mask;
    return &index.slots[at];
}

uint64_t version_of(const PyObject* dictionary) {
    return reinterpret_cast<const PyDictObject*>(dictionary)->ma_version_tag;
}

// Whether the slots still hold what the class's value map holds: the same
// class, its dictionary and its map unchanged since they were read (any
// change of the map, a pseudo-member the class call added included, makes
// them read again, so a borrowed member is never one the map let go).
inline bool index_current(const EnumMemberIndex& index, const PyTypeObject* cls) {
    return index.read == cls && version_of(cls->tp_dict) == index.version && version_of(index.map) == index.map_version;
}

// Reads the class's value map into the index: every int key within 32 bits
// whose member has exactly that value. Leaves the index unread when the
// class's own dictionary holds no map (one of a base is read on each call,
// as the class call finds it), or with no memory for the slots (every
// result then goes the whole way); never leaves an error.
void read_index(EnumMemberIndex& index, PyTypeObject* cls) {
    index.read = nullptr;
    PyObject* map = _PyType_Lookup(cls, PyWrpIdEnum_Value2MemberMap);
    if (map == nullptr || !PyDict_CheckExact(map) || cls->tp_dict == nullptr) return;
    PyObject* own = PyDict_GetItemWithError(cls->tp_dict, PyWrpIdEnum_Value2MemberMap);
    if (own != map) {
        PyErr_Clear();
        return;
    }
    uint32_t bits = 2;
    while ((uint32_t{1} << bits) < 2 * static_cast<uint64_t>(PyDict_Size(map)) && bits < 30) ++bits;
    PyMem_RawFree(index.slots);
    index.slots = static_cast<EnumMemberSlot*>(PyMem_RawCalloc(size_t{1} << bits, sizeof(EnumMemberSlot)));
    if (index.slots == nullptr) return;
    index.mask = (uint32_t{1} << bits) - 1;
    index.shift = 32 - bits;
    Py_ssize_t at = 0;
    PyObject *key, *member;
    while (PyDict_Next(map, &at, &key, &member)) {
        if (!PyLong_CheckExact(key) || !PyLong_Check(member)) continue;
        int overflow = 0;
        const long long value = PyLong_AsLongLongAndOverflow(key, &overflow);
        if (overflow != 0 || value < INT32_MIN || value > INT32_MAX) continue;
        const long long held = PyLong_AsLongLongAndOverflow(member, &overflow);
        if (overflow != 0 || held != value) continue;  // a combination folded to other bits
        EnumMemberSlot* slot = slot_of(index, static_cast<int32_t>(value));
        *slot = {static_cast<int32_t>(value), member};
    }
    index.read = cls;
    index.version = version_of(cls->tp_dict);
    index.map = map;
    index.map_version = version_of(map);
}

// Every result but the member the index of an unchanged class holds: the
// index read again where the class changed, then the member it holds, else
// the member of the class's value map, else the class call's result.
__attribute__((noinline)) PyObject* member_the_whole_way(EnumMemberIndex* index, int32_t value) {
    PyTypeObject* cls = *index->cls;
    if (!index_current(*index, cls)) read_index(*index, cls);
    if (index->read != nullptr) {
        PyObject* member = slot_of(*index, value)->member;
        if (member != nullptr) return Py_NewRef(member);
    }
    PyObject* number = PyLong_FromLong(value);
    if (number == nullptr) return nullptr;
    PyObject* member = mapped_member(cls, number, value);
    if (member != nullptr) {
        Py_INCREF(member);
    } else {
        member = PyObject_CallFunctionObjArgs(reinterpret_cast<PyObject*>(cls), number, nullptr);
        if (member != nullptr) member = exact_flag_value(cls, number, value, member);
    }
    Py_DECREF(number);
    return member;
}

}  // namespace

// The member the index of an unchanged class holds in place, with nothing
// else to keep (no register to save, no frame); any other result out of
// line.
ZAVIZ_EXTERN_C PyObject* fn_conv_clr_enum_to_py_member(EnumMemberIndex* index, int32_t value) {
    if (__builtin_expect(index_current(*index, *index->cls), 1)) {
        PyObject* member = slot_of(*index, value)->member;
        if (member != nullptr) return Py_NewRef(member);
    }
    return member_the_whole_way(index, value);
}
