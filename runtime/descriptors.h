// The module's own descriptor and method object types, for members that
// cannot sit in a static method or getset table: static fields readable on
// the class, and the built-ins added to enumeration classes after creation.
#pragma once

#include "py.h"

struct PyShFieldDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;  // strong
    PyGetSetDef* def;
};

struct PyShInstanceMethodDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;  // strong
    PyMethodDef* def;
};

struct PyShStaticMethodDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;  // strong
    PyMethodDef* def;
    PyObject* method;  // strong: the prebuilt method object
};

struct PyShMixMethodDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;       // strong
    PyObject* static_method;   // strong: the prebuilt method object of the static form
    PyMethodDef* instance_def;  // the instance form
};

struct PyShCMethodObject;
using PyShCMethodCall = PyObject* (*)(PyShCMethodObject* method, PyObject* args, PyObject* kwargs);

struct PyShCMethodObject {
    PyObject_HEAD
    PyMethodDef* def;
    PyObject* self;  // strong, or null (unbound or static)
    PyObject* weakreflist;
    PyTypeObject* owner;  // strong
    PyShCMethodCall call;
};

// "vornal.zaviz._FieldDescrType", "..._InstanceMethodDescrType",
// "..._StaticMethodDescrType", "..._MixMethodDescrType", "..._MethodObjectType".
// Static types; the constructors below ready the types they instantiate on
// first use (PyShModule_AddType readies the two that the root module lists).
extern PyTypeObject PyShFieldDescr_Type;
extern PyTypeObject PyShInstanceMethodDescr_Type;
extern PyTypeObject PyShStaticMethodDescr_Type;
extern PyTypeObject PyShMixMethodDescr_Type;
extern PyTypeObject PyShCMethod_Type;

// Each returns a new reference, or null with the error pending.
ZAVIZ_EXTERN_C PyObject* PyShDescr_NewStaticField(PyTypeObject* owner, PyGetSetDef* def);
ZAVIZ_EXTERN_C PyObject* PyShDescr_NewInstanceMethod(PyTypeObject* owner, PyMethodDef* def);
ZAVIZ_EXTERN_C PyObject* PyShDescr_NewStaticMethod(PyTypeObject* owner, PyMethodDef* def);
ZAVIZ_EXTERN_C PyObject* PyShDescr_NewMixedMethod(PyTypeObject* owner, PyMethodDef* static_def,
                                                  PyMethodDef* instance_def);
ZAVIZ_EXTERN_C PyObject* PyShCMethod_New(PyTypeObject* owner, PyMethodDef* def, PyObject* self);

// Argument-count check of the methods with a variable number of positional
// arguments: true (with TypeError pending) when n is outside [minimum, maximum].
ZAVIZ_EXTERN_C bool fn_check_args_count_out_of_range(int64_t n, const char* name, int64_t minimum, int64_t maximum);
