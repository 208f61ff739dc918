/* Stand-in of vornal.skevane, the drawing values: Color, Size and PointF,
 * with their converters exported in the capsules _C_APITV1_Color,
 * _C_APITV1_Size and _C_APITV1_PointF (slot 0: Python value to record,
 * slot 1: record to a new Python value). */
#define SIBLING_NAME "vornal.skevane"
#include "sibling.h"

#include "../common/drawing.h"

typedef struct {
    PyObject_HEAD
    ShlColorRecord record;
} Color;
typedef struct {
    PyObject_HEAD
    ShlSizeRecord record;
} Size;
typedef struct {
    PyObject_HEAD
    ShlPointFRecord record;
} PointF;

static PyTypeObject ColorType = {PyVarObject_HEAD_INIT(NULL, 0) "vornal.skevane.Color", sizeof(Color)};
static PyTypeObject SizeType = {PyVarObject_HEAD_INIT(NULL, 0) "vornal.skevane.Size", sizeof(Size)};
static PyTypeObject PointFType = {PyVarObject_HEAD_INIT(NULL, 0) "vornal.skevane.PointF", sizeof(PointF)};

static int color_init(Color* self, PyObject* args, PyObject* kwargs) {
    static char* keywords[] = {"argb", NULL};
    unsigned int argb = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|I", keywords, &argb)) return -1;
    self->record.argb = (int)argb;
    self->record.flags = 0;
    return 0;
}
static int size_init(Size* self, PyObject* args, PyObject* kwargs) {
    static char* keywords[] = {"width", "height", NULL};
    return PyArg_ParseTupleAndKeywords(args, kwargs, "|ii", keywords, &self->record.width, &self->record.height)
               ? 0
               : -1;
}
static int pointf_init(PointF* self, PyObject* args, PyObject* kwargs) {
    static char* keywords[] = {"x", "y", NULL};
    return PyArg_ParseTupleAndKeywords(args, kwargs, "|dd", keywords, &self->record.x, &self->record.y) ? 0 : -1;
}

static PyObject* color_repr(Color* self) { return PyUnicode_FromFormat("Color(0x%08x)", (unsigned)self->record.argb); }
static PyObject* size_repr(Size* self) {
    return PyUnicode_FromFormat("Size(%d, %d)", self->record.width, self->record.height);
}
static PyObject* pointf_repr(PointF* self) {
    PyObject* x = PyFloat_FromDouble(self->record.x);
    PyObject* y = PyFloat_FromDouble(self->record.y);
    PyObject* text = x && y ? PyUnicode_FromFormat("PointF(%R, %R)", x, y) : NULL;
    Py_XDECREF(x);
    Py_XDECREF(y);
    return text;
}

static PyObject* richcompare_bytes(PyObject* a, PyObject* b, int op, PyTypeObject* type, size_t offset,
                                   size_t size) {
    int equal;
    if (Py_TYPE(a) != type || Py_TYPE(b) != type || (op != Py_EQ && op != Py_NE)) Py_RETURN_NOTIMPLEMENTED;
    equal = memcmp((char*)a + offset, (char*)b + offset, size) == 0;
    if ((op == Py_EQ) == equal) Py_RETURN_TRUE;
    Py_RETURN_FALSE;
}
static PyObject* color_richcompare(PyObject* a, PyObject* b, int op) {
    return richcompare_bytes(a, b, op, &ColorType, offsetof(Color, record), sizeof(ShlColorRecord));
}
static PyObject* size_richcompare(PyObject* a, PyObject* b, int op) {
    return richcompare_bytes(a, b, op, &SizeType, offsetof(Size, record), sizeof(ShlSizeRecord));
}
static PyObject* pointf_richcompare(PyObject* a, PyObject* b, int op) {
    return richcompare_bytes(a, b, op, &PointFType, offsetof(PointF, record), sizeof(ShlPointFRecord));
}

static PyMemberDef color_members[] = {{"argb", T_INT, offsetof(Color, record.argb), READONLY, NULL}, {NULL}};
static PyMemberDef size_members[] = {{"width", T_INT, offsetof(Size, record.width), 0, NULL},
                                     {"height", T_INT, offsetof(Size, record.height), 0, NULL},
                                     {NULL}};
static PyMemberDef pointf_members[] = {{"x", T_DOUBLE, offsetof(PointF, record.x), 0, NULL},
                                       {"y", T_DOUBLE, offsetof(PointF, record.y), 0, NULL},
                                       {NULL}};

#define SKEVANE_CONVERTERS(Name, Record)                                                       \
    static int Name##_to_record(PyObject* object, Record* record) {                            \
        if (!PyObject_TypeCheck(object, &Name##Type)) {                                        \
            PyErr_Format(PyExc_TypeError, "can't build " #Name " from '%s'", Py_TYPE(object)->tp_name); \
            return 0;                                                                          \
        }                                                                                      \
        *record = ((Name*)object)->record;                                                     \
        return 1;                                                                              \
    }                                                                                          \
    static PyObject* Name##_from_record(const Record* record) {                                \
        Name* self = PyObject_New(Name, &Name##Type);                                          \
        if (self != NULL) self->record = *record;                                              \
        return (PyObject*)self;                                                                \
    }                                                                                          \
    static void* capsule_##Name[] = {(void*)Name##_to_record, (void*)Name##_from_record};

SKEVANE_CONVERTERS(Color, ShlColorRecord)
SKEVANE_CONVERTERS(Size, ShlSizeRecord)
SKEVANE_CONVERTERS(PointF, ShlPointFRecord)

static PyMethodDef methods[] = {
    {"_standin_version", sibling_make_version, METH_VARARGS, NULL},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef definition = {PyModuleDef_HEAD_INIT, "vornal.skevane", NULL, -1, methods};

static int ready(PyTypeObject* type, initproc init, reprfunc repr, richcmpfunc compare, PyMemberDef* members) {
    type->tp_flags = Py_TPFLAGS_DEFAULT;
    type->tp_new = PyType_GenericNew;
    type->tp_init = init;
    type->tp_repr = repr;
    type->tp_richcompare = compare;
    type->tp_members = members;
    return PyType_Ready(type);
}

static int add_type(PyObject* module, const char* name, PyTypeObject* type) {
    Py_INCREF(type);
    if (PyModule_AddObject(module, name, (PyObject*)type) < 0) {
        Py_DECREF(type);
        return -1;
    }
    return 0;
}

PyMODINIT_FUNC PyInit_skevane(void) {
    PyObject* module;
    if (ready(&ColorType, (initproc)color_init, (reprfunc)color_repr, color_richcompare, color_members) < 0 ||
        ready(&SizeType, (initproc)size_init, (reprfunc)size_repr, size_richcompare, size_members) < 0 ||
        ready(&PointFType, (initproc)pointf_init, (reprfunc)pointf_repr, pointf_richcompare, pointf_members) < 0)
        return NULL;
    module = PyModule_Create(&definition);
    if (module == NULL) return NULL;
    if (add_type(module, "Color", &ColorType) < 0 || add_type(module, "Size", &SizeType) < 0 ||
        add_type(module, "PointF", &PointFType) < 0 || sibling_add_versions(module) < 0 ||
        sibling_add_capsule(module, "vornal.skevane._C_APITV1_Color", capsule_Color) < 0 ||
        sibling_add_capsule(module, "vornal.skevane._C_APITV1_Size", capsule_Size) < 0 ||
        sibling_add_capsule(module, "vornal.skevane._C_APITV1_PointF", capsule_PointF) < 0) {
        Py_DECREF(module);
        return NULL;
    }
    return module;
}
