// Probe functions of the class template's call road: methods whose one
// parameter's converter refuses every argument without a message of its
// own, which no converter of the bound kinds does, so that the
// interpreter's parse of the arguments must make the message.
#include <cstdlib>

#include "classes/class_members.h"
#include "probe.h"
#include "zaviz_members.h"

namespace {

int refuse_silently(PyObject*, void*) { return 0; }
// Refuses every argument with an error that has no value.
int refuse_without_value(PyObject*, void*) {
    PyErr_SetNone(PyExc_LookupError);
    return 0;
}
// Refuses silently, counting the arguments it was given.
long later_tries = 0;
int refuse_counting(PyObject*, void*) {
    ++later_tries;
    return 0;
}

// Nothing is ever called: every argument is refused before the entry point
// is asked for.
const PyHostClassProxy& no_proxy() { std::abort(); }
bool valid_state() { return false; }

const ClassRuntime cls = {&no_proxy, &valid_state, &PyBaseObject_Type, ClassKind::Class};
const char* const keywords[] = {"value", nullptr};
const ParamInfo params[] = {{&refuse_silently, nullptr, nullptr, Fit::Any, nullptr}};
const Overload single[] = {
    {0, "O&", keywords, params, 1, &wrpShape_i_RVoid__Int32, {ResultKind::None, nullptr, nullptr, nullptr}}};
const Overload pair[] = {
    {0, "O&", keywords, params, 1, &wrpShape_i_RVoid__Int32, {ResultKind::None, nullptr, nullptr, nullptr}},
    {1, "O&", keywords, params, 1, &wrpShape_i_RVoid__Int32, {ResultKind::None, nullptr, nullptr, nullptr}}};
const MemberInfo one = {&cls, single, 1, false};
// A property (instance and static) whose setter's converter is the same;
// its getter is never called.
const Overload no_getter = {0, nullptr, nullptr, nullptr, 0, &wrpShape_i_RVoid__Int32,
                            {ResultKind::None, nullptr, nullptr, nullptr}};
const PropertyInfo property = {&cls, no_getter,
                               {1, nullptr, nullptr, params, 1, &wrpShape_i_RVoid__Int32,
                                {ResultKind::None, nullptr, nullptr, nullptr}}};
const PropertyInfo static_property = {&cls, no_getter,
                                      {1, nullptr, nullptr, params, 1, &wrpShape_s_RVoid__Int32,
                                       {ResultKind::None, nullptr, nullptr, nullptr}}};
const MemberInfo group = {&cls, pair, 2, false};
// A group whose first overload refuses without a value and whose second
// counts the arguments it is given.
const ParamInfo valueless[] = {{&refuse_without_value, nullptr, nullptr, Fit::Any, nullptr}};
const ParamInfo counting[] = {{&refuse_counting, nullptr, nullptr, Fit::Any, nullptr}};
const Overload ending_pair[] = {
    {0, "O&", keywords, valueless, 1, &wrpShape_i_RVoid__Int32, {ResultKind::None, nullptr, nullptr, nullptr}},
    {1, "O&", keywords, counting, 1, &wrpShape_i_RVoid__Int32, {ResultKind::None, nullptr, nullptr, nullptr}}};
const MemberInfo ending_group = {&cls, ending_pair, 2, false};

PyObject* call_one(PyObject* s, ZAVIZ_CALL_PARAMS) { return class_call(s, ZAVIZ_CALL_ARGS, one); }
PyObject* call_group(PyObject* s, ZAVIZ_CALL_PARAMS) { return class_call(s, ZAVIZ_CALL_ARGS, group); }
PyObject* call_ending(PyObject* s, ZAVIZ_CALL_PARAMS) { return class_call(s, ZAVIZ_CALL_ARGS, ending_group); }

PyMethodDef refusing[] = {{"one", as_method(call_one), ZAVIZ_CALL_FLAGS, nullptr},
                          {"group", as_method(call_group), ZAVIZ_CALL_FLAGS, nullptr},
                          {"ending", as_method(call_ending), ZAVIZ_CALL_FLAGS, nullptr}};

// silently_refusing(): (one, group), a single method and a group of two
// overloads, each of one parameter `value` whose converter refuses
// silently, bound to None.
PyObject* silently_refusing(PyObject*, PyObject*) {
    PyObject* first = PyCFunction_New(&refusing[0], Py_None);
    PyObject* second = first != nullptr ? PyCFunction_New(&refusing[1], Py_None) : nullptr;
    PyObject* both = second != nullptr ? PyTuple_Pack(2, first, second) : nullptr;
    Py_XDECREF(first);
    Py_XDECREF(second);
    return both;
}

// ending_refusal(): (the group of ending_group bound to None, the number
// of arguments its second overload was given so far).
PyObject* ending_refusal(PyObject*, PyObject*) {
    PyObject* ending = PyCFunction_New(&refusing[2], Py_None);
    return ending != nullptr ? Py_BuildValue("(Nl)", ending, later_tries) : nullptr;
}

// set_refusing(value, static): the property's setter (on None) or its static
// setter given the value; None, or the setter's error raised.
PyObject* set_refusing(PyObject*, PyObject* args) {
    PyObject* value;
    int is_static;
    if (!PyArg_ParseTuple(args, "Op", &value, &is_static)) return nullptr;
    if (is_static) return class_static_set(value, static_property);
    if (class_set(Py_None, value, property) < 0) return nullptr;
    Py_RETURN_NONE;
}

// parse_refusing(args, kwargs): the interpreter's own parse of the same
// arguments with the same converter: its error, raised.
PyObject* parse_refusing(PyObject*, PyObject* call) {
    PyObject *args, *kwargs;
    if (!PyArg_ParseTuple(call, "OO", &args, &kwargs)) return nullptr;
    void* slot = nullptr;
    if (PyArg_ParseTupleAndKeywords(args, kwargs == Py_None ? nullptr : kwargs, "O&", const_cast<char**>(keywords),
                                    &refuse_silently, &slot))
        Py_RETURN_NONE;
    return nullptr;
}

PyMethodDef methods[] = {{"silently_refusing", silently_refusing, METH_NOARGS, nullptr},
                         {"ending_refusal", ending_refusal, METH_NOARGS, nullptr},
                         {"set_refusing", set_refusing, METH_VARARGS, nullptr},
                         {"parse_refusing", parse_refusing, METH_VARARGS, nullptr},
                         {nullptr, nullptr, 0, nullptr}};
ProbeMethods registered(methods);

}  // namespace
