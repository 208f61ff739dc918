/* Stand-in of vornal.mirrat: the cast-result type and its constructor,
 * exported as slot 0 of the capsule _C_APIF. */
#define SIBLING_NAME "vornal.mirrat"
#include "sibling.h"

typedef struct {
    PyObject_HEAD
    int code;
    PyObject* value;
    char has_value; /* 0 when made without a value (NULL) */
} CastResult;

static void cast_result_dealloc(CastResult* self) {
    Py_XDECREF(self->value);
    Py_TYPE(self)->tp_free((PyObject*)self);
}

static PyObject* cast_result_repr(CastResult* self) {
    return PyUnicode_FromFormat("CastResult(%d, %R)", self->code, self->value);
}

static PyMemberDef cast_result_members[] = {
    {"code", T_INT, offsetof(CastResult, code), READONLY, NULL},
    {"value", T_OBJECT, offsetof(CastResult, value), READONLY, NULL},
    {"has_value", T_BOOL, offsetof(CastResult, has_value), READONLY, NULL},
    {NULL, 0, 0, 0, NULL},
};

static PyTypeObject CastResultType = {
    PyVarObject_HEAD_INIT(NULL, 0) "vornal.mirrat.CastResult", sizeof(CastResult),
};

/* The value is not taken over; NULL stands for None, and has_value tells
 * the two apart. */
static PyObject* cast_result_new(int code, PyObject* value) {
    CastResult* self = PyObject_New(CastResult, &CastResultType);
    if (self == NULL) return NULL;
    self->code = code;
    self->has_value = value != NULL;
    self->value = value != NULL ? value : Py_None;
    Py_INCREF(self->value);
    return (PyObject*)self;
}

static void* capsule_apif[] = {(void*)cast_result_new};

static PyMethodDef methods[] = {
    {"_standin_version", sibling_make_version, METH_VARARGS, NULL},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef definition = {PyModuleDef_HEAD_INIT, "vornal.mirrat", NULL, -1, methods};

PyMODINIT_FUNC PyInit_mirrat(void) {
    PyObject* module;
    CastResultType.tp_flags = Py_TPFLAGS_DEFAULT;
    CastResultType.tp_dealloc = (destructor)cast_result_dealloc;
    CastResultType.tp_repr = (reprfunc)cast_result_repr;
    CastResultType.tp_members = cast_result_members;
    if (PyType_Ready(&CastResultType) < 0) return NULL;
    module = PyModule_Create(&definition);
    if (module == NULL) return NULL;
    Py_INCREF(&CastResultType);
    if (PyModule_AddObject(module, "CastResult", (PyObject*)&CastResultType) < 0 ||
        sibling_add_versions(module) < 0 || sibling_add_capsule(module, "vornal.mirrat._C_APIF", capsule_apif) < 0) {
        Py_DECREF(module);
        return NULL;
    }
    return module;
}
