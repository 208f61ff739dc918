// Probe function of the collection and list adapters: an object of a
// collection class made without its creation slot (so without its host
// state check), to reach the adapters' functions when the class could not
// be created.
#include "probe.h"
#include "runtime/wrapper.h"

namespace {

// generic_bare_instance(type) -> an instance with a null handle.
PyObject* bare_instance(PyObject*, PyObject* type) {
    if (!PyType_Check(type)) {
        PyErr_SetString(PyExc_TypeError, "a type is needed");
        return nullptr;
    }
    PyObject* no_arguments = PyTuple_New(0);
    if (no_arguments == nullptr) return nullptr;
    PyObject* instance = PyType_GenericNew(reinterpret_cast<PyTypeObject*>(type), no_arguments, nullptr);
    Py_DECREF(no_arguments);
    if (instance != nullptr) clr_handle(instance) = nullptr;
    return instance;
}

PyMethodDef methods[] = {
    {"generic_bare_instance", bare_instance, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
ProbeMethods registered(methods);

}  // namespace
