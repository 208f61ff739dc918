// Probe functions of the callbacks: the sequence and slice helpers, and a
// wrapper type that the list writers can be given.
#include "probe.h"
#include "runtime/callbacks.h"
#include "runtime/sequence.h"
#include "runtime/wrapper.h"

namespace {

// slice_indices(slice, length) -> (start, stop, step, count)
PyObject* slice_indices(PyObject*, PyObject* args) {
    PyObject* slice;
    Py_ssize_t length;
    if (!PyArg_ParseTuple(args, "O!n", &PySlice_Type, &slice, &length)) return nullptr;
    Py_ssize_t start, stop, step;
    if (PyShlSlice_Unpack(slice, &start, &stop, &step) < 0) return nullptr;
    const Py_ssize_t count = PyShlSlice_AdjustIndices(length, &start, &stop, step);
    return Py_BuildValue("(nnnn)", start, stop, step, count);
}

PyObject* has_iter(PyObject*, PyObject* object) { return PyBool_FromLong(PyShlObject_HasIter(object)); }

PyTypeObject list_wrapper_type = wrapper_type(WrapperSlots{"_zaviz_probe.ListWrapper", PyType_GenericNew});

// list_wrapper_type() -> a wrapper type with the wrapper layout, readied.
PyObject* get_list_wrapper_type(PyObject*, PyObject*) {
    if (PyType_Ready(&list_wrapper_type) < 0) return nullptr;
    return Py_NewRef(reinterpret_cast<PyObject*>(&list_wrapper_type));
}

// handle_of(wrapper) -> the handle stored in a wrapper of that type.
PyObject* handle_of(PyObject*, PyObject* wrapper) {
    if (!PyObject_TypeCheck(wrapper, &list_wrapper_type)) {
        PyErr_SetString(PyExc_TypeError, "not a probe list wrapper");
        return nullptr;
    }
    return PyLong_FromVoidPtr(clr_handle(wrapper));
}

// set_list_writer_type(which, type or None): 0 list, 1 array list, 2 array.
// The probe's own type only: it lives as long as the process.
PyObject* set_list_writer_type(PyObject*, PyObject* args) {
    int which;
    PyObject* type;
    if (!PyArg_ParseTuple(args, "iO", &which, &type)) return nullptr;
    if (which < 0 || which > 2 || (type != Py_None && type != reinterpret_cast<PyObject*>(&list_wrapper_type))) {
        PyErr_SetString(PyExc_ValueError, "a writer 0 to 2 and the probe's list wrapper type or None");
        return nullptr;
    }
    fn_set_clr_list_writer_type(static_cast<PyClrListWriter>(which), type == Py_None ? nullptr : &list_wrapper_type);
    Py_RETURN_NONE;
}

PyMethodDef methods[] = {
    {"slice_indices", slice_indices, METH_VARARGS, nullptr},
    {"has_iter", has_iter, METH_O, nullptr},
    {"list_wrapper_type", get_list_wrapper_type, METH_NOARGS, nullptr},
    {"handle_of", handle_of, METH_O, nullptr},
    {"set_list_writer_type", set_list_writer_type, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
ProbeMethods registered(methods);

}  // namespace
