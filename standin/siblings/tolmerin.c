/* Stand-in of vornal.tolmerin, the reflection objects: Object, Type and
 * Enum over a managed handle, with their converters exported in the
 * capsules _C_APIT_Object, _C_APIT_Type and _C_APIT_Enum (slot 0: type
 * test, slot 1: handle to a new Python object that owns the handle,
 * slot 2: Python object to its handle).
 *
 * The handles are released and described through the stand-in assembly's
 * control API, found through ZAVIZ_STANDIN_ASSEMBLY. */
#define SIBLING_NAME "vornal.tolmerin"
#include "sibling.h"

#include <dlfcn.h>
#include <stdlib.h>

typedef struct {
    PyObject_HEAD
    void* handle;
} Reflected;

static void (*free_handle)(void*);
static const char* (*describe_handle)(void*);

static int find_assembly(void) {
    const char* path;
    void* library;
    if (free_handle != NULL) return 1;
    path = getenv("ZAVIZ_STANDIN_ASSEMBLY");
    if (path == NULL) return 0;
    library = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (library == NULL) return 0;
    free_handle = (void (*)(void*))dlsym(library, "standin_free_handle");
    describe_handle = (const char* (*)(void*))dlsym(library, "standin_to_string");
    return free_handle != NULL && describe_handle != NULL;
}

static void reflected_dealloc(Reflected* self) {
    if (self->handle != NULL && find_assembly()) free_handle(self->handle);
    Py_TYPE(self)->tp_free((PyObject*)self);
}

static PyObject* reflected_repr(Reflected* self) {
    if (self->handle != NULL && find_assembly())
        return PyUnicode_FromFormat("<%s %s>", Py_TYPE(self)->tp_name, describe_handle(self->handle));
    return PyUnicode_FromFormat("<%s %p>", Py_TYPE(self)->tp_name, self->handle);
}

static PyObject* reflected_full_name(Reflected* self, void* closure) {
    (void)closure;
    if (self->handle == NULL || !find_assembly()) Py_RETURN_NONE;
    return PyUnicode_FromString(describe_handle(self->handle));
}

static PyGetSetDef reflected_getset[] = {
    {"full_name", (getter)reflected_full_name, NULL, NULL, NULL},
    {NULL},
};

static PyTypeObject ObjectType = {PyVarObject_HEAD_INIT(NULL, 0) "vornal.tolmerin.Object", sizeof(Reflected)};
static PyTypeObject TypeType = {PyVarObject_HEAD_INIT(NULL, 0) "vornal.tolmerin.Type", sizeof(Reflected)};
static PyTypeObject EnumType = {PyVarObject_HEAD_INIT(NULL, 0) "vornal.tolmerin.Enum", sizeof(Reflected)};

#define TOLMERIN_CONVERTERS(Name)                                          \
    static int Name##_check(PyObject* object) { return Py_TYPE(object) == &Name##Type; } \
    static PyObject* Name##_from_handle(void* handle) {                   \
        Reflected* self = PyObject_New(Reflected, &Name##Type);           \
        if (self != NULL) self->handle = handle;                          \
        return (PyObject*)self;                                           \
    }                                                                     \
    static int Name##_to_handle(PyObject* object, void** handle) {        \
        if (Py_TYPE(object) != &Name##Type) return 0;                     \
        *handle = ((Reflected*)object)->handle;                           \
        return 1;                                                         \
    }                                                                     \
    static void* capsule_##Name[] = {(void*)Name##_check, (void*)Name##_from_handle, (void*)Name##_to_handle};

TOLMERIN_CONVERTERS(Object)
TOLMERIN_CONVERTERS(Type)
TOLMERIN_CONVERTERS(Enum)

static PyMethodDef methods[] = {
    {"_standin_version", sibling_make_version, METH_VARARGS, NULL},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef definition = {PyModuleDef_HEAD_INIT, "vornal.tolmerin", NULL, -1, methods};

static int ready_and_add(PyObject* module, const char* name, PyTypeObject* type) {
    type->tp_flags = Py_TPFLAGS_DEFAULT;
    type->tp_dealloc = (destructor)reflected_dealloc;
    type->tp_repr = (reprfunc)reflected_repr;
    type->tp_getset = reflected_getset;
    if (PyType_Ready(type) < 0) return -1;
    Py_INCREF(type);
    if (PyModule_AddObject(module, name, (PyObject*)type) < 0) {
        Py_DECREF(type);
        return -1;
    }
    return 0;
}

PyMODINIT_FUNC PyInit_tolmerin(void) {
    PyObject* module = PyModule_Create(&definition);
    if (module == NULL) return NULL;
    if (ready_and_add(module, "Object", &ObjectType) < 0 || ready_and_add(module, "Type", &TypeType) < 0 ||
        ready_and_add(module, "Enum", &EnumType) < 0 || sibling_add_versions(module) < 0 ||
        sibling_add_capsule(module, "vornal.tolmerin._C_APIT_Object", capsule_Object) < 0 ||
        sibling_add_capsule(module, "vornal.tolmerin._C_APIT_Type", capsule_Type) < 0 ||
        sibling_add_capsule(module, "vornal.tolmerin._C_APIT_Enum", capsule_Enum) < 0) {
        Py_DECREF(module);
        return NULL;
    }
    return module;
}
