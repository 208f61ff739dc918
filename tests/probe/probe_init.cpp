// Probe functions of the module initialisation. The probe holds the same
// generated tables and templates as the module, so it can build its own copy
// of the module tree, read the registry that copy fills, and run the
// start-up sequence with faults that cannot reach the module from outside.
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>

#include "module/startup.h"
#include "probe.h"
#include "runtime/descriptors.h"
#include "runtime/registry.h"

namespace {

// build_root(): the probe's copy of vornal.zaviz as the root initialiser
// alone builds it (no runtime start, no _quelda, no version attributes).
PyObject* build_root(PyObject*, PyObject*) {
    if (fn_intern_identifiers() < 0) return nullptr;
    return wrpPy_mlit_9D393A14_zaviz();
}

// registry_find(name): the type registered under the managed full name, or None.
PyObject* registry_find(PyObject*, PyObject* name) {
    PyObject* encoded = PyUnicode_AsEncodedString(name, "utf-16-le", nullptr);
    if (encoded == nullptr) return nullptr;
    PyTypeObject* type = nullptr;
    bool found = false;
    try {
        const std::u16string key(reinterpret_cast<const char16_t*>(PyBytes_AS_STRING(encoded)),
                                 static_cast<size_t>(PyBytes_GET_SIZE(encoded)) / 2);
        found = PyWrpTypesMap::get_instance().find(key, type);
    } catch (const std::bad_alloc&) {
        Py_DECREF(encoded);
        return PyErr_NoMemory();
    }
    Py_DECREF(encoded);
    if (!found) Py_RETURN_NONE;
    return Py_NewRef(reinterpret_cast<PyObject*>(type));
}

int refuse_interning() {
    PyErr_NoMemory();
    return -1;
}

int throw_in_interning() { throw std::runtime_error("no identifiers today"); }

int exhaust_in_interning() { throw std::bad_alloc(); }

// A weak reference to the root the last "throw-late" start-up made.
PyObject* g_last_root = nullptr;

void throw_with_root(PyObject* root) {
    Py_XSETREF(g_last_root, PyWeakref_NewRef(root, nullptr));
    if (g_last_root == nullptr) PyErr_Clear();
    throw std::runtime_error("no root today");
}

// startup(fault=None): the start-up sequence of PyInit_zaviz, behind its
// guard, on the probe's copy; the root module, or the start-up error. With
// a fault the interning of the identifiers fails: "refuse" with
// MemoryError, "throw" by throwing std::runtime_error, "exhaust" by
// throwing std::bad_alloc; or, "throw-late", std::runtime_error is thrown
// once the root is whole (last_root() then gives a weak reference to it).
PyObject* startup(PyObject*, PyObject* args) {
    const char* fault = nullptr;
    if (!PyArg_ParseTuple(args, "|z", &fault)) return nullptr;
    int (*intern)() = fn_intern_identifiers;
    void (*root_made)(PyObject*) = nullptr;
    if (fault != nullptr) {
        if (std::strcmp(fault, "refuse") == 0)
            intern = refuse_interning;
        else if (std::strcmp(fault, "throw") == 0)
            intern = throw_in_interning;
        else if (std::strcmp(fault, "exhaust") == 0)
            intern = exhaust_in_interning;
        else if (std::strcmp(fault, "throw-late") == 0)
            root_made = throw_with_root;
        else {
            PyErr_Format(PyExc_ValueError, "no such fault: %s", fault);
            return nullptr;
        }
    }
    return zaviz_import(intern, root_made);
}

PyObject* last_root(PyObject*, PyObject*) { return Py_NewRef(g_last_root != nullptr ? g_last_root : Py_None); }

// refuse_ready(metaclass): until Workbook (of the probe's copy) is ready, its
// type is `metaclass`, whose mro() then decides whether readying succeeds;
// None puts the ordinary type back (never null: the collector may meet the
// type in a traceback before it is readied again).
PyObject* refuse_ready(PyObject*, PyObject* metaclass) {
    PyTypeObject* workbook = &wrpPy_tyds_83B6D714_Workbook;
    if (PyType_HasFeature(workbook, Py_TPFLAGS_READY)) {
        PyErr_SetString(PyExc_RuntimeError, "Workbook is ready already");
        return nullptr;
    }
    if (metaclass != Py_None &&
        !(PyType_Check(metaclass) && PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(metaclass), &PyType_Type))) {
        PyErr_SetString(PyExc_TypeError, "a metaclass or None is needed");
        return nullptr;
    }
    PyObject* previous = reinterpret_cast<PyObject*>(Py_TYPE(workbook));
    Py_SET_TYPE(workbook, metaclass == Py_None ? &PyType_Type : reinterpret_cast<PyTypeObject*>(Py_NewRef(metaclass)));
    if (previous != nullptr && previous != reinterpret_cast<PyObject*>(&PyType_Type)) Py_DECREF(previous);
    Py_RETURN_NONE;
}

// ready_types(): tp_name -> readied, for the descriptor and method object
// types that only the enumeration built-ins instantiate.
PyObject* ready_types(PyObject*, PyObject*) {
    PyObject* result = PyDict_New();
    for (PyTypeObject* type : {&PyShStaticMethodDescr_Type, &PyShInstanceMethodDescr_Type, &PyShCMethod_Type}) {
        if (result == nullptr) break;
        if (PyDict_SetItemString(result, type->tp_name, PyType_HasFeature(type, Py_TPFLAGS_READY) ? Py_True : Py_False) < 0)
            Py_CLEAR(result);
    }
    return result;
}

PyMethodDef methods[] = {
    {"build_root", build_root, METH_NOARGS, nullptr},
    {"registry_find", registry_find, METH_O, nullptr},
    {"startup", startup, METH_VARARGS, nullptr},
    {"last_root", last_root, METH_NOARGS, nullptr},
    {"refuse_ready", refuse_ready, METH_O, nullptr},
    {"ready_types", ready_types, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
ProbeMethods registered(methods);

}  // namespace
