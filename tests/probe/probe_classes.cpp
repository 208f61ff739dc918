// Probe functions of the class template's call road: methods whose one
// parameter's converter refuses every argument without a message of its
// own, which no converter of the bound kinds does, so that the
// interpreter's parse of the arguments must make the message; and a group
// whose earlier overloads refuse some values of the types they take, which
// no group of the bound classes has.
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

// A group of four overloads (text, value) whose earlier overloads take a
// value by its type and may refuse it by the value: (str, Int16), (str,
// Int32), (str, a list whose items are all ints), (str, any value). Each
// answers its index; their entry points are the probe's own, bound in the
// overloads.
int int16_value(PyObject* value, void* target) {
    const long read = PyLong_AsLong(value);
    if (read == -1 && PyErr_Occurred()) return 0;
    if (read < INT16_MIN || read > INT16_MAX) {
        PyErr_SetString(PyExc_OverflowError, "value out of range for Int16");
        return 0;
    }
    *static_cast<int32_t*>(target) = int32_t(read);
    return 1;
}
int int_items(PyObject* value, void* target) {
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(value); ++i)
        if (!PyLong_CheckExact(PyList_GET_ITEM(value, i))) {
            PyErr_SetString(PyExc_TypeError, "an item is not an int");
            return 0;
        }
    *static_cast<VariantArg*>(target) = VariantArg{};
    return 1;
}
int any_value(PyObject*, void* target) {
    *static_cast<VariantArg*>(target) = VariantArg{};
    return 1;
}
int32_t narrow(ClrHandle, const PyStringArg*, int32_t) { return 0; }
int32_t wide(ClrHandle, const PyStringArg*, int32_t) { return 1; }
int32_t items(ClrHandle, const PyStringArg*, const VariantArg*) { return 2; }
int32_t anything(ClrHandle, const PyStringArg*, const VariantArg*) { return 3; }

template <typename F>
void* entry_of(F function) {
    return reinterpret_cast<void*>(function);
}

const char* const pair_keywords[] = {"text", "value", nullptr};
constexpr ParamInfo text_param = {arg_converter<PyStringArg, fn_conv_py_string_to_clr_string>, nullptr, nullptr,
                                  Fit::Str, nullptr};
const ParamInfo narrow_params[] = {text_param, {&int16_value, nullptr, nullptr, Fit::Int16, nullptr}};
const ParamInfo wide_params[] = {
    text_param, {arg_converter<int32_t, fn_conv_py_long_to_clr_int32>, nullptr, nullptr, Fit::Int32, nullptr}};
const ParamInfo items_params[] = {text_param, {&int_items, nullptr, nullptr, Fit::ByRef, nullptr}};
const ParamInfo any_params[] = {text_param, {&any_value, nullptr, nullptr, Fit::Any, nullptr}};
constexpr ResultInfo index_result = {ResultKind::Int32, nullptr, nullptr, nullptr};
const Overload by_value[] = {
    {0, "O&O&", pair_keywords, narrow_params, 2, &wrpShape_i_RInt32__Str_Int32, index_result, nullptr, entry_of(narrow)},
    {1, "O&O&", pair_keywords, wide_params, 2, &wrpShape_i_RInt32__Str_Int32, index_result, nullptr, entry_of(wide)},
    {2, "O&O&", pair_keywords, items_params, 2, &wrpShape_i_RInt32__Str_Var, index_result, nullptr, entry_of(items)},
    {3, "O&O&", pair_keywords, any_params, 2, &wrpShape_i_RInt32__Str_Var, index_result, nullptr, entry_of(anything)}};
const MemberInfo by_value_group = {&cls, by_value, 4, false};

PyObject* call_by_value(PyObject* s, ZAVIZ_CALL_PARAMS) { return class_call(s, ZAVIZ_CALL_ARGS, by_value_group); }
PyMethodDef by_value_method = {"by_value", as_method(call_by_value), ZAVIZ_CALL_FLAGS, nullptr};

// decided_by_value(wrapper): the group above bound to a wrapper of this
// module (whose handle its entry points are given and ignore).
PyObject* decided_by_value(PyObject*, PyObject* wrapper) { return PyCFunction_New(&by_value_method, wrapper); }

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

// has_own_call(type): whether the interpreter calls the type through its
// own call (tp_vectorcall, from 3.9) rather than its type call.
PyObject* has_own_call(PyObject*, PyObject* type) {
    if (!PyType_Check(type)) {
        PyErr_SetString(PyExc_TypeError, "has_own_call() takes a type");
        return nullptr;
    }
#if PY_VERSION_HEX >= 0x03090000
    return PyBool_FromLong(reinterpret_cast<PyTypeObject*>(type)->tp_vectorcall != nullptr);
#else
    Py_RETURN_FALSE;
#endif
}

// vector_call(callable, values, names): the callable called in the vector
// form, the values (a tuple) its positional arguments followed by its
// keywords' values, named by `names` (a tuple, taken as it is: a name given
// twice included, which the interpreter's own calls refuse first).
PyObject* vector_call(PyObject*, PyObject* args) {
    PyObject *callable, *values, *names;
    if (!PyArg_ParseTuple(args, "OO!O!", &callable, &PyTuple_Type, &values, &PyTuple_Type, &names)) return nullptr;
    const Py_ssize_t positional = PyTuple_GET_SIZE(values) - PyTuple_GET_SIZE(names);
    if (positional < 0) {
        PyErr_SetString(PyExc_ValueError, "vector_call() needs a value for each name");
        return nullptr;
    }
    PyObject* const keywords = PyTuple_GET_SIZE(names) != 0 ? names : nullptr;
    PyObject** stack = &PyTuple_GET_ITEM(values, 0);
#if PY_VERSION_HEX >= 0x03090000
    return PyObject_Vectorcall(callable, stack, positional, keywords);
#elif PY_VERSION_HEX >= 0x03080000
    return _PyObject_Vectorcall(callable, stack, positional, keywords);
#else
    return _PyObject_FastCallKeywords(callable, stack, positional, keywords);
#endif
}

PyMethodDef methods[] = {{"silently_refusing", silently_refusing, METH_NOARGS, nullptr},
                         {"vector_call", vector_call, METH_VARARGS, nullptr},
                         {"ending_refusal", ending_refusal, METH_NOARGS, nullptr},
                         {"set_refusing", set_refusing, METH_VARARGS, nullptr},
                         {"parse_refusing", parse_refusing, METH_VARARGS, nullptr},
                         {"decided_by_value", decided_by_value, METH_O, nullptr},
                         {"has_own_call", has_own_call, METH_O, nullptr},
                         {nullptr, nullptr, 0, nullptr}};
ProbeMethods registered(methods);

}  // namespace
