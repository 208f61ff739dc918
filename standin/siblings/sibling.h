/* Shared parts of the stand-in sibling modules: the version object type
 * (the same layout and attributes as the version objects of the package)
 * and the module-level helpers that tests use to override versions. */
#ifndef ZAVIZ_STANDIN_SIBLING_H
#define ZAVIZ_STANDIN_SIBLING_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <structmember.h>

/* Older interpreters leave the entry point's visibility to the build. */
#undef PyMODINIT_FUNC
#define PyMODINIT_FUNC __attribute__((visibility("default"))) PyObject*

typedef struct {
    PyObject_HEAD
    int major;
    int minor;
    int patch;
    int sub;
    PyObject* view;
} SiblingVersion;

static void sibling_version_dealloc(SiblingVersion* self) {
    Py_XDECREF(self->view);
    Py_TYPE(self)->tp_free((PyObject*)self);
}

static PyObject* sibling_version_str(SiblingVersion* self) {
    Py_INCREF(self->view);
    return self->view;
}

static PyMemberDef sibling_version_members[] = {
    {"major", T_INT, offsetof(SiblingVersion, major), READONLY, NULL},
    {"minor", T_INT, offsetof(SiblingVersion, minor), READONLY, NULL},
    {"patch", T_INT, offsetof(SiblingVersion, patch), READONLY, NULL},
    {"sub", T_INT, offsetof(SiblingVersion, sub), READONLY, NULL},
    {"view", T_OBJECT, offsetof(SiblingVersion, view), READONLY, NULL},
    {NULL, 0, 0, 0, NULL},
};

static PyTypeObject SiblingVersionType = {
    PyVarObject_HEAD_INIT(NULL, 0) SIBLING_NAME "._ModuleVersionType", /* tp_name */
    sizeof(SiblingVersion),                                            /* tp_basicsize */
};

static PyObject* sibling_version_new(int major, int minor, int patch, int sub, const char* view) {
    SiblingVersion* self = PyObject_New(SiblingVersion, &SiblingVersionType);
    if (self == NULL) return NULL;
    self->major = major;
    self->minor = minor;
    self->patch = patch;
    self->sub = sub;
    self->view = PyUnicode_FromString(view);
    if (self->view == NULL) {
        Py_DECREF(self);
        return NULL;
    }
    return (PyObject*)self;
}

/* _standin_version(major, minor, patch, sub, view): a new version object,
 * for tests that replace VERSION or _BACKWARD_COMPATIBILITY_THRESHOLD. */
static PyObject* sibling_make_version(PyObject* module, PyObject* args) {
    int major, minor, patch, sub;
    const char* view;
    (void)module;
    if (!PyArg_ParseTuple(args, "iiiis", &major, &minor, &patch, &sub, &view)) return NULL;
    return sibling_version_new(major, minor, patch, sub, view);
}

static int sibling_ready_version_type(void) {
    SiblingVersionType.tp_flags = Py_TPFLAGS_DEFAULT;
    SiblingVersionType.tp_dealloc = (destructor)sibling_version_dealloc;
    SiblingVersionType.tp_str = (reprfunc)sibling_version_str;
    SiblingVersionType.tp_members = sibling_version_members;
    return PyType_Ready(&SiblingVersionType);
}

/* Adds VERSION 23.6.0.0 and _BACKWARD_COMPATIBILITY_THRESHOLD 22.6.0.0. */
static int sibling_add_versions(PyObject* module) {
    PyObject* version;
    if (sibling_ready_version_type() < 0) return -1;
    version = sibling_version_new(23, 6, 0, 0, "23.6.0.0");
    if (version == NULL || PyModule_AddObject(module, "VERSION", version) < 0) {
        Py_XDECREF(version);
        return -1;
    }
    version = sibling_version_new(22, 6, 0, 0, "22.6.0.0");
    if (version == NULL || PyModule_AddObject(module, "_BACKWARD_COMPATIBILITY_THRESHOLD", version) < 0) {
        Py_XDECREF(version);
        return -1;
    }
    return 0;
}

/* Adds a capsule named "<module>.<name>" over a static function table. */
static int sibling_add_capsule(PyObject* module, const char* full_name, void** table) {
    PyObject* capsule = PyCapsule_New(table, full_name, NULL);
    const char* name = strrchr(full_name, '.') + 1;
    if (capsule == NULL || PyModule_AddObject(module, name, capsule) < 0) {
        Py_XDECREF(capsule);
        return -1;
    }
    return 0;
}

#endif
