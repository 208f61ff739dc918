// Enumeration results: the member of a 32-bit managed value.
#include "convert.h"
#include "identifiers.h"

namespace {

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
// is the one the class call consults before anything else, looked up in
// the class's own dictionary on every call, as the class call looks it up.
PyObject* mapped_member(PyTypeObject* cls, PyObject* number, int32_t value) {
    PyObject* map = PyDict_GetItem(cls->tp_dict, PyWrpIdEnum_Value2MemberMap);
    if (map == nullptr || !PyDict_CheckExact(map)) return nullptr;
    PyObject* member = PyDict_GetItem(map, number);
    if (member == nullptr || value >= 0) return member;
    // A negative key may hold a flag combination folded to other bits.
    int overflow = 0;
    const long long got = PyLong_AsLongLongAndOverflow(member, &overflow);
    if (overflow == 0 && got == value) return member;
    PyErr_Clear();
    return nullptr;
}

}  // namespace

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_enum_to_py_member(PyTypeObject* cls, int32_t value) {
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
