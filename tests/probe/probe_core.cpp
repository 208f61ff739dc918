// Probe functions of the runtime core: the start-up, the exception bridge,
// the marks, the import helpers, the descriptor types, the wrapper base and
// the type registry. Handles cross as ints (None for a null handle).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "probe.h"
#include "runtime/bridge.h"
#include "runtime/buffer_view.h"
#include "runtime/capsules.h"
#include "runtime/descriptors.h"
#include "runtime/errors.h"
#include "runtime/identifiers.h"
#include "runtime/imports.h"
#include "runtime/marks.h"
#include "runtime/pointer_table.h"
#include "runtime/registry.h"
#include "runtime/startup.h"
#include "runtime/type_ready.h"
#include "runtime/wrapper.h"

// After the interpreter's own header, which probe.h includes.
#include <structmember.h>

// Every type object that the modules' tables name, null-terminated
// (generated: probe_types.cpp).
extern PyTypeObject* const zaviz_probe_module_types[];

namespace {

// ----------------------------------------------------------------- start-up
// start(): interns the identifiers and starts the runtime as the module
// entry point does, so that every callback is registered with the managed
// side. Returns 0; a failed binding raises its TypeError, and a host error
// thrown by the runtime start becomes RuntimeError.
PyObject* start(PyObject*, PyObject*) {
    if (fn_intern_identifiers() < 0) return nullptr;
    try {
        const int32_t status = initialize_clr_host("3.1", "WrpInterop.Vornal.Daror", false, "vornal", "zaviz");
        return status < 0 ? nullptr : PyLong_FromLong(status);
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "unknown error while starting the runtime");
    }
    return nullptr;
}

// ---------------------------------------------------------------- helpers
bool to_handle(PyObject* object, ClrHandle* handle) {
    if (object == Py_None) {
        *handle = nullptr;
        return true;
    }
    *handle = PyLong_AsVoidPtr(object);
    return !PyErr_Occurred();
}

PyObject* from_handle(ClrHandle handle) {
    if (handle == nullptr) Py_RETURN_NONE;
    return PyLong_FromVoidPtr(handle);
}

bool to_type(PyObject* object, PyTypeObject** type) {
    if (!PyType_Check(object)) {
        PyErr_SetString(PyExc_TypeError, "a type is needed");
        return false;
    }
    *type = reinterpret_cast<PyTypeObject*>(object);
    return true;
}

bool to_u16(PyObject* text, std::u16string* out) {
    PyObject* bytes = PyUnicode_AsEncodedString(text, "utf-16-le", "surrogatepass");
    if (bytes == nullptr) return false;
    out->assign(reinterpret_cast<const char16_t*>(PyBytes_AS_STRING(bytes)), PyBytes_GET_SIZE(bytes) / 2);
    Py_DECREF(bytes);
    return true;
}

// The error pending now, fetched and normalised (None when there is none).
PyObject* take_error() {
    if (!PyErr_Occurred()) Py_RETURN_NONE;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (traceback != nullptr) PyException_SetTraceback(value, traceback);
    Py_XDECREF(type);
    Py_XDECREF(traceback);
    return value;
}

// ------------------------------------------------------- exception bridge
// clr_exception(type_name, message, pending=None): the exception callback
// with new references to both parts (None stands for null), after raising
// `pending` when given.
PyObject* clr_exception(PyObject*, PyObject* args) {
    PyObject *type_name, *message, *pending = Py_None;
    if (!PyArg_ParseTuple(args, "OO|O", &type_name, &message, &pending)) return nullptr;
    if (pending != Py_None) PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(pending)), pending);
    on_clr_exception(type_name == Py_None ? nullptr : Py_NewRef(type_name),
                     message == Py_None ? nullptr : Py_NewRef(message));
    return nullptr;
}

// catch_and_clear(subject): makes an error pending (an exception instance
// is set without a traceback, a callable is called and must raise), then
// runs the catch-and-clear callback. Returns (0, text read through the
// record, owner str) or (-1, whether both outputs were left untouched); an
// error left pending afterwards is a fault the probe reports as SystemError.
PyObject* catch_and_clear(PyObject*, PyObject* subject) {
    if (PyExceptionInstance_Check(subject)) {
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(subject)), subject);
    } else if (subject != Py_None) {
        PyObject* result = PyObject_CallObject(subject, nullptr);
        if (result != nullptr) {
            Py_DECREF(result);
            PyErr_SetString(PyExc_AssertionError, "the subject did not raise");
            return nullptr;
        }
    }
    PyObject* owner = Py_Ellipsis;
    PyStringArg record = {-7, -7, nullptr};
    const int status = fn_catch_and_clear_py_error(&owner, &record);
    if (PyErr_Occurred()) {
        PyErr_SetString(PyExc_SystemError, "an error is pending after catch-and-clear");
        return nullptr;
    }
    if (status != 0) {
        const bool untouched = owner == Py_Ellipsis && record.length == -7 && record.char_size == -7;
        return Py_BuildValue("(iO)", status, untouched ? Py_True : Py_False);
    }
    PyObject* text = PyUnicode_FromKindAndData(record.char_size, record.data, record.length);
    return Py_BuildValue("(iNN)", status, text, owner);
}

// hold_interrupt(error): makes the interrupt pending and holds it, in this
// copy of the bridge, for the caller's frame.
PyObject* hold_interrupt(PyObject*, PyObject* error) {
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error)), error);
    hold_pending_interrupt();
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
}

// raise_held(): this copy's test after a call: raises the interrupt it
// holds for the caller's frame; False when it holds none for it.
PyObject* raise_held(PyObject*, PyObject*) {
    if (raise_held_interrupt()) return nullptr;
    Py_RETURN_FALSE;
}

// ------------------------------------------------------------ error chains
// raise_chained(subject, [(type, text), ...]): makes the subject's error
// pending (see catch_and_clear), then raises each (type, text) chained onto
// the error before it.
PyObject* raise_chained(PyObject*, PyObject* args) {
    PyObject *subject, *steps;
    if (!PyArg_ParseTuple(args, "OO!", &subject, &PyList_Type, &steps)) return nullptr;
    if (PyExceptionInstance_Check(subject)) {
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(subject)), subject);
    } else {
        PyObject* result = PyObject_CallObject(subject, nullptr);
        if (result != nullptr) {
            Py_DECREF(result);
            PyErr_SetString(PyExc_AssertionError, "the subject did not raise");
            return nullptr;
        }
    }
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(steps); ++i) {
        PyObject *type, *text;
        if (!PyArg_ParseTuple(PyList_GET_ITEM(steps, i), "OU", &type, &text)) return nullptr;
        PyShlErr_ChainFormat(type, "%U", text);
    }
    return nullptr;
}

// in_contexts(start, sought) and append_context(value, earlier): whether
// `sought` is in start's chain of contexts, and whether `earlier` went to
// the end of value's chain (PyShlErr_InContexts, PyShlErr_AppendContext).
bool exceptions(PyObject* args, PyObject*& first, PyObject*& second) {
    if (!PyArg_ParseTuple(args, "OO", &first, &second)) return false;
    if (PyExceptionInstance_Check(first) && PyExceptionInstance_Check(second)) return true;
    PyErr_SetString(PyExc_TypeError, "two exceptions are needed");
    return false;
}

PyObject* in_contexts(PyObject*, PyObject* args) {
    PyObject *start, *sought;
    if (!exceptions(args, start, sought)) return nullptr;
    return PyBool_FromLong(PyShlErr_InContexts(start, sought));
}

PyObject* append_context(PyObject*, PyObject* args) {
    PyObject *value, *earlier;
    if (!exceptions(args, value, earlier)) return nullptr;
    Py_INCREF(earlier);
    if (PyShlErr_AppendContext(value, earlier)) Py_RETURN_TRUE;
    Py_DECREF(earlier);
    Py_RETURN_FALSE;
}

// startup_error(module_name, code) and capsule_error(capsule_name): the
// fixed-text import errors, chained when an error is pending.
PyObject* startup_error(PyObject*, PyObject* args) {
    const char* name;
    int code;
    if (!PyArg_ParseTuple(args, "si", &name, &code)) return nullptr;
    PyShlErr_ModulePyInitError(name, code);
    return nullptr;
}

PyObject* capsule_error(PyObject*, PyObject* args) {
    const char* name;
    PyObject* pending = Py_None;
    if (!PyArg_ParseTuple(args, "s|O", &name, &pending)) return nullptr;
    if (pending != Py_None) PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(pending)), pending);
    PyShlErr_CapsuleImportError(name);
    return nullptr;
}

// --------------------------------------------------------------- marks
PyObject* set_host_mark(PyObject*, PyObject* args) {
    PyObject* type;
    int is_struct;
    if (!PyArg_ParseTuple(args, "O!p", &PyType_Type, &type, &is_struct)) return nullptr;
    PyTypeObject* target = reinterpret_cast<PyTypeObject*>(type);
    if (!(is_struct ? fn_set_stc_type_host_markattr(target) : fn_set_obj_type_host_markattr(target))) return nullptr;
    Py_RETURN_NONE;
}

PyObject* host_mark_of(PyObject*, PyObject* object) {
    int32_t is_struct = -7;
    const bool marked = fn_is_instance_has_host_markattr(object, &is_struct);
    return Py_BuildValue("(OOi)", marked ? Py_True : Py_False,
                         fn_is_refobj_has_host_markattr(object) ? Py_True : Py_False, is_struct);
}

PyObject* set_castable_mark(PyObject*, PyObject* args) {
    PyObject *type, *value;
    if (!PyArg_ParseTuple(args, "O!O", &PyType_Type, &type, &value)) return nullptr;
    if (!fn_set_castable_type_markattr(reinterpret_cast<PyTypeObject*>(type), value)) return nullptr;
    Py_RETURN_NONE;
}

// set_interface_mark(implicit, type, *interfaces) through the variadic
// setters (up to three interfaces).
PyObject* set_interface_mark(PyObject*, PyObject* args) {
    const Py_ssize_t count = PyTuple_GET_SIZE(args) - 2;
    if (count < 0 || count > 3) {
        PyErr_SetString(PyExc_TypeError, "set_interface_mark(implicit, type, *up_to_three_interfaces)");
        return nullptr;
    }
    const int implicit = PyObject_IsTrue(PyTuple_GET_ITEM(args, 0));
    PyTypeObject* types[4];
    for (Py_ssize_t i = 0; i < count + 1; ++i)
        if (!to_type(PyTuple_GET_ITEM(args, i + 1), &types[i])) return nullptr;
    auto set = implicit ? fn_set_implicit_ifcs_markattr : fn_set_additional_ifcs_markattr;
    const int32_t n = static_cast<int32_t>(count);
    const bool stored = count == 0   ? set(types[0], n)
                        : count == 1 ? set(types[0], n, types[1])
                        : count == 2 ? set(types[0], n, types[1], types[2])
                                     : set(types[0], n, types[1], types[2], types[3]);
    if (!stored) return nullptr;
    Py_RETURN_NONE;
}

// has_interface_mark(implicit, subject, interface): the implicit test takes
// a type, the additional test an object.
PyObject* has_interface_mark(PyObject*, PyObject* args) {
    int implicit;
    PyObject *subject, *interface_type;
    if (!PyArg_ParseTuple(args, "pOO!", &implicit, &subject, &PyType_Type, &interface_type)) return nullptr;
    PyTypeObject* target = reinterpret_cast<PyTypeObject*>(interface_type);
    bool found;
    if (implicit) {
        PyTypeObject* type;
        if (!to_type(subject, &type)) return nullptr;
        found = fn_contains_implicit_ifc_markattr(type, target);
    } else {
        found = fn_contains_additional_ifc_markattr(subject, target);
    }
    if (PyErr_Occurred()) return nullptr;
    return Py_NewRef(found ? Py_True : Py_False);
}

// ----------------------------------------------------- imports and versions
bool to_version(PyObject* tuple, int32_t (&version)[4]) {
    return PyArg_ParseTuple(tuple, "iiii", &version[0], &version[1], &version[2], &version[3]) != 0;
}

PyObject* import_ref_module(PyObject*, PyObject* args) {
    const char *this_module, *sibling;
    PyObject* referenced;
    int32_t version[4];
    if (!PyArg_ParseTuple(args, "ssO", &this_module, &sibling, &referenced) || !to_version(referenced, version))
        return nullptr;
    return PyShImport_ImportRefModule(this_module, sibling, version);
}

PyObject* import_type(PyObject*, PyObject* args) {
    const char* module;
    PyObject* name;
    if (!PyArg_ParseTuple(args, "sU", &module, &name)) return nullptr;
    return PyShImport_ImportType(module, name);
}

PyObject* version_create(PyObject*, PyObject* args) {
    int32_t major, minor, patch, sub;
    const char* view;
    if (!PyArg_ParseTuple(args, "iiiis", &major, &minor, &patch, &sub, &view)) return nullptr;
    return PyShVersionAttr_Create(major, minor, patch, sub, view);
}

PyObject* version_compare(PyObject*, PyObject* args) {
    PyObject *referenced, *version;
    int32_t parts[4];
    if (!PyArg_ParseTuple(args, "OO!", &referenced, &PyShVersionAttr_Type, &version) || !to_version(referenced, parts))
        return nullptr;
    return PyLong_FromLong(PyShVersionAttr_Compare(parts, version));
}

PyObject* version_view(PyObject*, PyObject* version) {
    if (!Py_IS_TYPE(version, &PyShVersionAttr_Type)) {
        PyErr_SetString(PyExc_TypeError, "a version object is needed");
        return nullptr;
    }
    return Py_NewRef(PyShVersionAttr_GetView(version));
}

// A static type whose readying fails: its preset bases repeat object.
PyTypeObject unready_type = {PyVarObject_HEAD_INIT(nullptr, 0) "_zaviz_probe.Unready"};

// add_type(module, which, name) with which "version", "field", "mix" or
// "unready".
PyObject* add_type(PyObject*, PyObject* args) {
    PyObject* module;
    const char *which, *name;
    if (!PyArg_ParseTuple(args, "Oss", &module, &which, &name)) return nullptr;
    PyTypeObject* type = std::strcmp(which, "version") == 0 ? &PyShVersionAttr_Type
                         : std::strcmp(which, "field") == 0 ? &PyShFieldDescr_Type
                         : std::strcmp(which, "mix") == 0   ? &PyShMixMethodDescr_Type
                                                            : &unready_type;
    if (type == &unready_type && unready_type.tp_bases == nullptr) {
        unready_type.tp_basicsize = sizeof(PyObject);
        unready_type.tp_flags = Py_TPFLAGS_DEFAULT;
        unready_type.tp_bases = Py_BuildValue("(OO)", &PyBaseObject_Type, &PyBaseObject_Type);
        if (unready_type.tp_bases == nullptr) return nullptr;
    }
    if (PyShModule_AddType(module, type, name) < 0) return nullptr;
    Py_RETURN_NONE;
}

// ------------------------------------------------------------- descriptors
int field_reads = 0;

PyObject* field_getter(PyObject* self, void* closure) {
    return Py_BuildValue("(Osi)", self == nullptr ? Py_True : Py_False, static_cast<const char*>(closure),
                         ++field_reads);
}

PyObject* self_or_none(PyObject* self) { return self != nullptr ? self : Py_None; }

PyObject* noargs_method(PyObject* self, PyObject* unused) {
    return Py_BuildValue("(sOO)", "noargs", self_or_none(self), unused == nullptr ? Py_True : Py_False);
}
PyObject* onearg_method(PyObject* self, PyObject* arg) {
    return Py_BuildValue("(sOO)", "onearg", self_or_none(self), arg);
}
PyObject* varargs_method(PyObject* self, PyObject* args, PyObject* kwargs) {
    return Py_BuildValue("(sOOO)", "varargs", self_or_none(self), args, kwargs != nullptr ? kwargs : Py_None);
}
PyObject* other_noargs_method(PyObject* self, PyObject*) {
    return Py_BuildValue("(sO)", "other", self_or_none(self));
}

char field_closure[] = "closure";
PyGetSetDef field_def = {const_cast<char*>("counter"), field_getter, nullptr, const_cast<char*>("a counter"),
                         field_closure};

#define PROBE_METHOD(name, function, flags, doc) \
    {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function)), flags, doc}

// The definitions descriptors and method objects are made of, by name.
PyMethodDef method_defs[] = {
    PROBE_METHOD("noargs", noargs_method, METH_NOARGS, "takes nothing"),
    PROBE_METHOD("onearg", onearg_method, METH_O, ""),
    PROBE_METHOD("varargs", varargs_method, METH_VARARGS | METH_KEYWORDS, nullptr),
    PROBE_METHOD("static_noargs", noargs_method, METH_NOARGS | METH_STATIC, nullptr),
    PROBE_METHOD("static_onearg", onearg_method, METH_O | METH_STATIC, nullptr),
    PROBE_METHOD("static_varargs", varargs_method, METH_VARARGS | METH_KEYWORDS | METH_STATIC, nullptr),
    PROBE_METHOD("other", other_noargs_method, METH_NOARGS, nullptr),
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef* method_def(const char* name) {
    for (PyMethodDef* def = method_defs; def->ml_name != nullptr; ++def)
        if (std::strcmp(def->ml_name, name) == 0) return def;
    PyErr_Format(PyExc_KeyError, "no probe method '%s'", name);
    return nullptr;
}

// descriptor(kind, owner, name[, instance_name]) with kind "field",
// "instance", "static" or "mixed" (static form `name`, instance form
// `instance_name`).
PyObject* descriptor(PyObject*, PyObject* args) {
    const char *kind, *name, *instance_name = nullptr;
    PyObject* owner;
    if (!PyArg_ParseTuple(args, "sO!s|s", &kind, &PyType_Type, &owner, &name, &instance_name)) return nullptr;
    PyTypeObject* type = reinterpret_cast<PyTypeObject*>(owner);
    if (std::strcmp(kind, "field") == 0) return PyShDescr_NewStaticField(type, &field_def);
    PyMethodDef* def = method_def(name);
    if (def == nullptr) return nullptr;
    if (std::strcmp(kind, "instance") == 0) return PyShDescr_NewInstanceMethod(type, def);
    if (std::strcmp(kind, "static") == 0) return PyShDescr_NewStaticMethod(type, def);
    PyMethodDef* instance_def = method_def(instance_name != nullptr ? instance_name : "");
    return instance_def == nullptr ? nullptr : PyShDescr_NewMixedMethod(type, def, instance_def);
}

// method_object(owner, name, self=None)
PyObject* method_object(PyObject*, PyObject* args) {
    PyObject *owner, *self = nullptr;
    const char* name;
    if (!PyArg_ParseTuple(args, "O!s|O", &PyType_Type, &owner, &name, &self)) return nullptr;
    PyMethodDef* def = method_def(name);
    if (def == nullptr) return nullptr;
    return PyShCMethod_New(reinterpret_cast<PyTypeObject*>(owner), def, self == Py_None ? nullptr : self);
}

// check_args_count(n, name_or_None, minimum, maximum) -> bool
PyObject* check_args_count(PyObject*, PyObject* args) {
    long long n, minimum, maximum;
    PyObject* name;
    if (!PyArg_ParseTuple(args, "LOLL", &n, &name, &minimum, &maximum)) return nullptr;
    const char* text = name == Py_None ? nullptr : PyUnicode_AsUTF8(name);
    if (name != Py_None && text == nullptr) return nullptr;
    if (fn_check_args_count_out_of_range(n, text, minimum, maximum)) return nullptr;
    Py_RETURN_FALSE;
}

// ----------------------------------------------------------- wrapper types
// The probe's wrapper types, made as the module initialisers make theirs:
// reference-object wrappers (with the managed repr and get_type), a struct
// wrapper, a type whose host state is not valid, and an imitation with the
// wrapper layout but a deallocation function of its own.
PyMethodDef object_methods[] = {{"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr}, {nullptr}};
PyMethodDef struct_methods[] = {{"get_type", wrapClrStruct_get_type, METH_NOARGS, nullptr}, {nullptr}};

PyHostState broken_state = {true, true,
                            "While initializing the host for the 'Probe.Broken (Assembly=Probe)' type, an error "
                            "occurred - Method 'Gone' not found (error=-1)"};

PyObject* broken_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    if (broken_state.raise_if_not_valid()) return nullptr;
    return PyType_GenericNew(type, args, kwargs);
}

void imitation_dealloc(PyObject* self) { Py_TYPE(self)->tp_free(self); }

constexpr WrapperSlots probe_slots(const char* name, newfunc creation, bool value_type, bool managed_repr) {
    WrapperSlots slots{name, creation, nullptr, value_type, managed_repr};
    slots.methods = value_type ? struct_methods : object_methods;
    return slots;
}

PyTypeObject plain_type = wrapper_type(probe_slots("_zaviz_probe.Plain", PyType_GenericNew, false, true));
PyTypeObject other_type = wrapper_type(probe_slots("_zaviz_probe.Other", PyType_GenericNew, false, true));
PyTypeObject interface_type = wrapper_type(probe_slots("_zaviz_probe.IFace", PyType_GenericNew, false, true));
PyTypeObject struct_type = wrapper_type(probe_slots("_zaviz_probe.Struct", PyType_GenericNew, true, true));
PyTypeObject broken_type = wrapper_type(probe_slots("_zaviz_probe.Broken", broken_new, false, true));
PyTypeObject imitation_type = {PyVarObject_HEAD_INIT(nullptr, 0) "_zaviz_probe.Imitation"};
// The interop and generic wrapper types keep the default repr.
PyTypeObject silent_type = wrapper_type(WrapperSlots{"_zaviz_probe.Silent", PyType_GenericNew});

struct ProbeType {
    const char* name;
    PyTypeObject* type;
};
const ProbeType probe_types[] = {
    {"Plain", &plain_type},   {"Other", &other_type},         {"IFace", &interface_type},
    {"Struct", &struct_type}, {"Broken", &broken_type},       {"Imitation", &imitation_type},
    {"Silent", &silent_type},
};

bool ready_probe_types() {
    if (plain_type.tp_flags & Py_TPFLAGS_READY) return true;
    imitation_type.tp_basicsize = sizeof(PyClrObject);
    imitation_type.tp_flags = Py_TPFLAGS_DEFAULT;
    imitation_type.tp_new = PyType_GenericNew;
    imitation_type.tp_dealloc = imitation_dealloc;
    for (const ProbeType& entry : probe_types)
        if (PyType_Ready(entry.type) < 0) return false;
    for (PyTypeObject* type : {&plain_type, &other_type, &interface_type, &broken_type, &silent_type})
        if (!fn_set_obj_type_host_markattr(type)) return false;
    return fn_set_stc_type_host_markattr(&struct_type) && fn_set_obj_type_host_markattr(&imitation_type);
}

// wrapper_types() -> {name: type}, readied and marked on the first call.
PyObject* wrapper_types(PyObject*, PyObject*) {
    if (fn_intern_identifiers() < 0 || !ready_probe_types()) return nullptr;
    PyObject* types = PyDict_New();
    if (types == nullptr) return nullptr;
    for (const ProbeType& entry : probe_types)
        if (PyDict_SetItemString(types, entry.name, reinterpret_cast<PyObject*>(entry.type)) < 0) {
            Py_DECREF(types);
            return nullptr;
        }
    return types;
}

// load_type_converter(): takes the managed-Type converter from the capsule
// of vornal.tolmerin, as the start-up does.
PyObject* load_type_converter(PyObject*, PyObject*) {
    PyObject* sibling = PyImport_ImportModule("vornal.tolmerin");
    if (sibling == nullptr) return nullptr;
    Py_DECREF(sibling);
    auto* table = static_cast<void**>(PyCapsule_Import("vornal.tolmerin._C_APIT_Type", 0));
    if (table == nullptr) return nullptr;
    wrpPyl_convcaps_clr_to_py_C08ECFAB_Type = reinterpret_cast<PyObject* (*)(ClrHandle)>(table[1]);
    Py_RETURN_NONE;
}

PyObject* wrapper_handle(PyObject*, PyObject* wrapper) {
    ClrHandle handle = nullptr;
    fn_py_unknown_to_clr_unknown(wrapper, &handle);
    return from_handle(handle);
}

PyObject* clr_instance_of(PyObject*, PyObject* object) {
    int32_t is_struct = -7;
    const bool instance = fn_is_this_module_clr_instance(object, &is_struct);
    return Py_BuildValue("(OOi)", instance ? Py_True : Py_False,
                         fn_is_this_module_clr_object(object) ? Py_True : Py_False, is_struct);
}

// repr_with_pending(wrapper, exception) -> (repr or None, the error pending
// afterwards): the repr slot called while `exception` is pending.
PyObject* repr_with_pending(PyObject*, PyObject* args) {
    PyObject *wrapper, *exception;
    if (!PyArg_ParseTuple(args, "OO", &wrapper, &exception)) return nullptr;
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception)), exception);
    PyObject* text = Py_TYPE(wrapper)->tp_repr(wrapper);
    PyObject* pending = take_error();
    return Py_BuildValue("(NN)", text != nullptr ? text : Py_NewRef(Py_None), pending);
}

// ---------------------------------------------------------------- registry
PyObject* register_type(PyObject*, PyObject* args) {
    PyObject *name, *type;
    std::u16string key;
    if (!PyArg_ParseTuple(args, "UO!", &name, &PyType_Type, &type) || !to_u16(name, &key)) return nullptr;
    try {
        PyWrpTypesMap::get_instance().add(key, reinterpret_cast<PyTypeObject*>(type));
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
    Py_RETURN_NONE;
}

PyObject* found_type(PyTypeObject* type) {
    return Py_NewRef(type != nullptr ? reinterpret_cast<PyObject*>(type) : Py_None);
}

PyObject* registered_type(PyObject*, PyObject* name) {
    std::u16string key;
    if (!PyUnicode_Check(name) || !to_u16(name, &key)) return nullptr;
    PyTypeObject* type = nullptr;
    return PyWrpTypesMap::get_instance().find(key, type) ? found_type(type) : Py_NewRef(Py_Ellipsis);
}

// runtime_type(specific, handle, type_key): the registered type of the
// object's run-time type, through the most-specific lookup (misses cached)
// or the plain one.
PyObject* runtime_type(PyObject*, PyObject* args) {
    int specific;
    PyObject* handle_object;
    long long key;
    ClrHandle handle;
    if (!PyArg_ParseTuple(args, "pOL", &specific, &handle_object, &key) || !to_handle(handle_object, &handle))
        return nullptr;
    return found_type(specific ? get_py_type_weak_object_by_arg({handle, key}) : get_py_type_object_by_obj(handle, key));
}

PyObject* write_tpo(PyObject*, PyObject* args) {
    PyObject* handle_object;
    long long key;
    ClrHandle handle;
    if (!PyArg_ParseTuple(args, "OL", &handle_object, &key) || !to_handle(handle_object, &handle)) return nullptr;
    return fn_write_py_tpo(handle, key);
}

// try_write_tpo(handle, type_key) -> (status, wrapper, pending error); the
// wrapper slot starts as Ellipsis and reads None when it was set to null.
PyObject* try_write_tpo(PyObject*, PyObject* args) {
    PyObject* handle_object;
    long long key;
    ClrHandle handle;
    if (!PyArg_ParseTuple(args, "OL", &handle_object, &key) || !to_handle(handle_object, &handle)) return nullptr;
    PyObject* wrapper = Py_Ellipsis;
    const int32_t status = fn_try_write_py_tpo(handle, key, &wrapper);
    PyObject* pending = take_error();
    if (wrapper == Py_Ellipsis) Py_INCREF(wrapper);
    return Py_BuildValue("(iNN)", status, wrapper != nullptr ? wrapper : Py_NewRef(Py_None), pending);
}

// convert_result(converter, kind, value, type_key, declared[, second]) with
// converter "clsobj", "ifcimpl", "wps", "btpobj", "absobj", "vlarr" or
// "generic_new"; `value` is a handle, or the Python object itself for kind 2.
PyObject* convert_result(PyObject*, PyObject* args) {
    const char* converter;
    unsigned int kind;
    PyObject *value, *declared_object, *second_object = nullptr;
    long long key;
    PyTypeObject *declared, *second = nullptr;
    if (!PyArg_ParseTuple(args, "sIOLO|O", &converter, &kind, &value, &key, &declared_object, &second_object) ||
        !to_type(declared_object, &declared) || (second_object != nullptr && !to_type(second_object, &second)))
        return nullptr;
    ClrHandle handle = value;
    if (kind != kHandlePyObject && !to_handle(value, &handle)) return nullptr;
    const PyCollectionArg record = {kind, {handle, key}};
    if (std::strcmp(converter, "clsobj") == 0) return fn_conv_clr_clsobj_to_py_clsobj(handle, declared);
    if (std::strcmp(converter, "ifcimpl") == 0) return fn_conv_clr_ifcimpl_to_py_ifcimpl(&record.out, declared);
    if (std::strcmp(converter, "wps") == 0) return fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(&record, declared);
    if (std::strcmp(converter, "btpobj") == 0) return fn_conv_clr_btpobj_to_py_btpobj(&record, declared);
    if (std::strcmp(converter, "absobj") == 0) return fn_conv_clr_absobj_to_py_absobj(&record, declared);
    if (std::strcmp(converter, "generic_new") == 0) return fn_py_clr_type_generic_new(handle, declared);
    VariantArg variant;
    variant.kind = static_cast<int32_t>(kind);
    variant.handle = handle;
    return fn_conv_clr_vlarr_to_py_vlarr(&variant, declared, second != nullptr ? second : declared);
}

PyObject* return_none(PyObject*, PyObject*) { return fn_py_return_none(); }

// ----------------------------------------------------------------- readying
// Twin types: the same slots and tables, one of each pair readied by
// PyType_Ready, the other by ready_type.
struct TwinObject {
    PyObject_HEAD
    PyObject* held;
};

// The instance, the class, or None for a static method.
PyObject* twin_self(PyObject* self, PyObject*) { return Py_NewRef(self != nullptr ? self : Py_None); }
PyObject* twin_none(PyObject*, void*) { Py_RETURN_NONE; }
PyObject* twin_compare(PyObject*, PyObject*, int) { Py_RETURN_NOTIMPLEMENTED; }
PyObject* twin_text(PyObject*) { return PyUnicode_FromString("twin"); }

// Every kind of row, names met twice (the first stays), a slot wrapper's
// name (the wrapper stays) and one that replaces its wrapper.
PyMethodDef twin_methods[] = {
    {"instance", twin_self, METH_NOARGS, "instance()\n--\n\nAn instance method."},
    {"of_class", twin_self, METH_NOARGS | METH_CLASS, nullptr},
    {"of_none", twin_self, METH_NOARGS | METH_STATIC, nullptr},
    {"value", twin_self, METH_NOARGS, nullptr},
    {"instance", twin_self, METH_VARARGS, nullptr},
    {"__repr__", twin_self, METH_NOARGS, nullptr},
    {"__str__", twin_self, METH_NOARGS | METH_COEXIST, nullptr},
    {"__enter__", twin_self, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};
PyMemberDef twin_members[] = {{const_cast<char*>("held"), T_OBJECT, offsetof(TwinObject, held), READONLY, nullptr},
                              {const_cast<char*>("value"), T_OBJECT, offsetof(TwinObject, held), 0, nullptr},
                              {nullptr, 0, 0, 0, nullptr}};
PyGetSetDef twin_getset[] = {{const_cast<char*>("prop"), twin_none, nullptr, const_cast<char*>("A property."), nullptr},
                             {const_cast<char*>("held"), twin_none, nullptr, nullptr, nullptr},
                             {nullptr, nullptr, nullptr, nullptr, nullptr}};
// Tables that name __eq__, which PyType_Ready reads.
PyMethodDef twin_eq_methods[] = {{"__eq__", twin_self, METH_O, nullptr},
                                 {"other", twin_self, METH_NOARGS, nullptr},
                                 {nullptr, nullptr, 0, nullptr}};

PyTypeObject twin_type(const char* name, bool compares, PyMethodDef* methods, PyTypeObject* base = nullptr) {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0) name};
    type.tp_basicsize = sizeof(TwinObject);
    type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
    type.tp_doc = base == nullptr ? "A twin." : nullptr;
    type.tp_repr = twin_text;
    type.tp_str = twin_text;
    type.tp_richcompare = compares ? twin_compare : nullptr;
    type.tp_new = PyType_GenericNew;
    type.tp_methods = methods;
    type.tp_members = base == nullptr ? twin_members : nullptr;
    type.tp_getset = twin_getset;
    type.tp_base = base;
    return type;
}

// Per case the types of the interpreter's twin, then of ready_type's, the
// one readied last first: "compares" (an own comparison without a hash:
// __hash__ = None), "hashes" (the hash inherited), "eq" (tables that name
// __eq__), "derived" (readied with its base, which has tables too).
PyTypeObject twins[] = {
    twin_type("_zaviz_probe.Compares", true, twin_methods),  twin_type("_zaviz_probe.Compares", true, twin_methods),
    twin_type("_zaviz_probe.Hashes", false, twin_methods),   twin_type("_zaviz_probe.Hashes", false, twin_methods),
    twin_type("_zaviz_probe.Eq", true, twin_eq_methods),     twin_type("_zaviz_probe.Eq", true, twin_eq_methods),
    twin_type("_zaviz_probe.Base", true, twin_methods),      twin_type("_zaviz_probe.Base", true, twin_methods),
    twin_type("_zaviz_probe.Derived", false, twin_eq_methods + 1, &twins[6]),
    twin_type("_zaviz_probe.Derived", false, twin_eq_methods + 1, &twins[7]),
};
const char* const twin_cases[] = {"compares", "hashes", "eq", "derived"};

// ready_twins(case) -> (the interpreter's types, ready_type's), each a tuple
// of the case's types; each case once per process.
PyObject* ready_twins(PyObject*, PyObject* name) {
    const char* text = PyUnicode_AsUTF8(name);
    if (text == nullptr) return nullptr;
    for (int i = 0; i < 4; ++i) {
        if (std::strcmp(text, twin_cases[i]) != 0) continue;
        PyTypeObject* own = &twins[i == 3 ? 8 : 2 * i];
        PyTypeObject* other = &twins[i == 3 ? 9 : 2 * i + 1];
        if (PyType_HasFeature(own, Py_TPFLAGS_READY)) {
            PyErr_SetString(PyExc_RuntimeError, "readied already");
            return nullptr;
        }
        if (PyType_Ready(own) < 0 || ready_type(other) < 0) return nullptr;
        if (i < 3) return Py_BuildValue("((O)(O))", own, other);
        return Py_BuildValue("((OO)(OO))", own->tp_base, own, other->tp_base, other);
    }
    PyErr_SetString(PyExc_ValueError, "no such case");
    return nullptr;
}

// ready_type(type): ready_type on any type object.
PyObject* ready_any(PyObject*, PyObject* type) {
    if (!PyType_Check(type)) {
        PyErr_SetString(PyExc_TypeError, "a type is needed");
        return nullptr;
    }
    if (ready_type(reinterpret_cast<PyTypeObject*>(type)) < 0) return nullptr;
    Py_RETURN_NONE;
}

// A type object of its own, never freed, of the type's type so that
// Python code may hold it before it is ready.
PyTypeObject* fresh(const PyTypeObject& type) {
    PyTypeObject* made = new PyTypeObject(type);
    Py_SET_TYPE(made, &PyType_Type);
    return made;
}

// fresh_twins(case) -> a tuple of the case's types (as ready_twins makes
// them, its base first for "derived"), new and not ready: for readying
// the same type more than once in a process.
PyObject* fresh_twins(PyObject*, PyObject* name) {
    const char* text = PyUnicode_AsUTF8(name);
    if (text == nullptr) return nullptr;
    // As the twins are made, before any of them was readied.
    const PyTypeObject made[] = {
        twin_type("_zaviz_probe.Compares", true, twin_methods), twin_type("_zaviz_probe.Hashes", false, twin_methods),
        twin_type("_zaviz_probe.Eq", true, twin_eq_methods),    twin_type("_zaviz_probe.Base", true, twin_methods)};
    for (int i = 0; i < 4; ++i) {
        if (std::strcmp(text, twin_cases[i]) != 0) continue;
        if (i < 3) return Py_BuildValue("(O)", fresh(made[i]));
        PyTypeObject* base = fresh(made[3]);
        return Py_BuildValue("(OO)", base, fresh(twin_type("_zaviz_probe.Derived", false, twin_eq_methods + 1, base)));
    }
    PyErr_SetString(PyExc_ValueError, "no such case");
    return nullptr;
}

Py_ssize_t twin_length(PyObject*) { return 0; }
PyObject* twin_item(PyObject* self, Py_ssize_t) { return Py_NewRef(self); }
PyObject* twin_iter(PyObject* self) { return Py_NewRef(self); }
Py_hash_t twin_hash(PyObject*) { return 7; }
int twin_init(PyObject*, PyObject*, PyObject*) { return 0; }

// The names of sized twins' rows, and of the entries added once they are ready.
const char* row_name(int i) {
    static char names[256][8];
    if (names[i][0] == 0) std::snprintf(names[i], sizeof names[i], "p%d", i);
    return names[i];
}
const char* const later_names[] = {"_later0", "_later1", "_later2", "_later3", "_later4", "_later5"};

// sized_twins(kind, rows, later, known, repeats) -> (the interpreter's
// type, ready_type's): new twins of a kind of slots ("hashes": the hash
// inherited; "compares": an own comparison without a hash, so __hash__ =
// None; "sequence": a sequence's length and item; "wrapper": a hash, a
// comparison, an initialiser and an iterator's, as a wrapper type has) with
// `rows` properties, and with `repeats` two more whose names are met
// before (a row's and a slot wrapper's); `later` entries go into each
// dictionary once it is ready, as marks do, ready_type told of them when
// `known`.
PyObject* sized_twins(PyObject*, PyObject* args) {
    const char* kind;
    int rows, later, known, repeats;
    if (!PyArg_ParseTuple(args, "siipp", &kind, &rows, &later, &known, &repeats)) return nullptr;
    if (rows < 0 || rows > 200 || later < 0 || later > 6) {
        PyErr_SetString(PyExc_ValueError, "0 to 200 rows and 0 to 6 later entries");
        return nullptr;
    }
    const bool sequence = std::strcmp(kind, "sequence") == 0;
    const bool wrapper = std::strcmp(kind, "wrapper") == 0;
    const bool compares = std::strcmp(kind, "compares") == 0 || wrapper;
    if (!sequence && !compares && std::strcmp(kind, "hashes") != 0) {
        PyErr_Format(PyExc_ValueError, "no such kind: %s", kind);
        return nullptr;
    }
    PyGetSetDef* getset = new PyGetSetDef[rows + 3]();
    for (int i = 0; i < rows; ++i) getset[i] = {const_cast<char*>(row_name(i)), twin_none, nullptr, nullptr, nullptr};
    if (repeats) {
        getset[rows] = {const_cast<char*>(row_name(0)), twin_none, nullptr, nullptr, nullptr};
        getset[rows + 1] = {const_cast<char*>("__repr__"), twin_none, nullptr, nullptr, nullptr};
    }
    PyTypeObject type = twin_type("_zaviz_probe.Sized", compares, nullptr);
    type.tp_members = nullptr;
    type.tp_getset = getset;
    if (wrapper) {
        type.tp_hash = twin_hash;
        type.tp_init = twin_init;
        type.tp_iter = twin_iter;
        type.tp_iternext = twin_iter;
    }
    PyTypeObject* made[2];
    for (PyTypeObject*& one : made) {
        one = fresh(type);
        // Each its own table, into which the readying writes what it inherits.
        if (sequence) one->tp_as_sequence = new PySequenceMethods{twin_length, nullptr, nullptr, twin_item};
    }
    if (PyType_Ready(made[0]) < 0 || ready_type(made[1], known ? later : kLaterEntriesUnknown) < 0) return nullptr;
    for (PyTypeObject* one : made) {
        for (int i = 0; i < later; ++i)
            if (PyDict_SetItemString(one->tp_dict, later_names[i], Py_None) < 0) return nullptr;
        PyType_Modified(one);
    }
    return Py_BuildValue("(OO)", made[0], made[1]);
}

// The type objects the module readies: those of its tables, then the
// runtime's own (its descriptor and method types, the version type, the
// stream blocks' type), each once.
std::vector<PyTypeObject*> module_type_objects() {
    std::vector<PyTypeObject*> types;
    for (PyTypeObject* const* type = zaviz_probe_module_types; *type != nullptr; ++type) types.push_back(*type);
    for (PyTypeObject* type : {&PyShFieldDescr_Type, &PyShMixMethodDescr_Type, &PyShStaticMethodDescr_Type,
                               &PyShInstanceMethodDescr_Type, &PyShCMethod_Type, &PyShVersionAttr_Type,
                               &PyShlBufferView_Type, &PyShlStreamBlock_Type})
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    return types;
}

template <typename Table>
void own_table(Table*& table) {
    if (table != nullptr) table = new Table(*table);
}

// plain_types() -> {tp_name: type}: a copy of every type object the module
// readies, as it is before any readying (the probe's own type objects, of
// the same sources, none of them readied yet), each with slot tables of its
// own and its base's copy for its base, readied by PyType_Ready alone: the
// types the module's readying must give. Once per process, before anything
// readies the probe's own.
PyObject* plain_types(PyObject*, PyObject*) {
    const std::vector<PyTypeObject*> originals = module_type_objects();
    for (PyTypeObject* type : originals)
        if (PyType_HasFeature(type, Py_TPFLAGS_READY)) {
            PyErr_Format(PyExc_RuntimeError, "%s is ready already", type->tp_name);
            return nullptr;
        }
    std::unordered_map<const PyTypeObject*, PyTypeObject*> copies;
    for (const PyTypeObject* type : originals) {
        PyTypeObject* copy = new PyTypeObject(*type);
        own_table(copy->tp_as_async);
        own_table(copy->tp_as_number);
        own_table(copy->tp_as_sequence);
        own_table(copy->tp_as_mapping);
        own_table(copy->tp_as_buffer);
        copies[type] = copy;
    }
    // Every base its copy before any copy is readied, which readies its
    // bases first.
    for (auto& made : copies) {
        const auto base = copies.find(made.second->tp_base);
        if (base != copies.end()) made.second->tp_base = base->second;
    }
    PyObject* result = PyDict_New();
    for (const PyTypeObject* type : originals) {
        if (result == nullptr) break;
        PyTypeObject* copy = copies[type];
        PyObject* made = reinterpret_cast<PyObject*>(copy);
        if (PyType_Ready(copy) < 0 || PyDict_SetItemString(result, copy->tp_name, made) < 0) Py_CLEAR(result);
    }
    return result;
}

// ---------------------------------------------------------- allocations
// The allocations made in all three domains while a call runs, counted as
// the interpreter's test hooks that fail one of them count them.
struct Counted {
    PyMemAllocatorEx allocator;
    long long* count;
};

void* counted_malloc(void* context, size_t size) {
    Counted* counted = static_cast<Counted*>(context);
    ++*counted->count;
    return counted->allocator.malloc(counted->allocator.ctx, size);
}
void* counted_calloc(void* context, size_t count, size_t size) {
    Counted* counted = static_cast<Counted*>(context);
    ++*counted->count;
    return counted->allocator.calloc(counted->allocator.ctx, count, size);
}
void* counted_realloc(void* context, void* memory, size_t size) {
    Counted* counted = static_cast<Counted*>(context);
    ++*counted->count;
    return counted->allocator.realloc(counted->allocator.ctx, memory, size);
}
void counted_free(void* context, void* memory) {
    Counted* counted = static_cast<Counted*>(context);
    counted->allocator.free(counted->allocator.ctx, memory);
}

// allocations(callable) -> (its result, the allocations made while it ran).
PyObject* allocations(PyObject*, PyObject* callable) {
    long long count = 0;
    const PyMemAllocatorDomain domains[] = {PYMEM_DOMAIN_RAW, PYMEM_DOMAIN_MEM, PYMEM_DOMAIN_OBJ};
    Counted counted[3];
    for (int i = 0; i < 3; ++i) {
        counted[i].count = &count;
        PyMem_GetAllocator(domains[i], &counted[i].allocator);
        PyMemAllocatorEx hook = {&counted[i], counted_malloc, counted_calloc, counted_realloc, counted_free};
        PyMem_SetAllocator(domains[i], &hook);
    }
    PyObject* result = PyObject_CallFunctionObjArgs(callable, nullptr);
    for (int i = 0; i < 3; ++i) PyMem_SetAllocator(domains[i], &counted[i].allocator);
    if (result == nullptr) return nullptr;
    return Py_BuildValue("(NL)", result, count);
}

// pointer_table(steps, probes) -> after each step, the value of each key
// of `probes` (None when absent), then the number of entries, as the table
// of runtime/pointer_table.h tells them. A step (key, n): key 0 resizes to 2^n
// places; n -1 erases the key's entry when it has one; else the key's entry
// (made if absent) takes n. Keys are addresses: small ones collide.
PyObject* pointer_table(PyObject*, PyObject* args) {
    PyObject *steps, *probes;
    if (!PyArg_ParseTuple(args, "O!O!", &PyList_Type, &steps, &PyList_Type, &probes)) return nullptr;
    PointerTable<void*, long> table;
    PyObject* states = PyList_New(0);
    for (Py_ssize_t i = 0; states != nullptr && i < PyList_GET_SIZE(steps); ++i) {
        unsigned long long key;
        long n;
        if (!PyArg_ParseTuple(PyList_GET_ITEM(steps, i), "Kl", &key, &n)) {
            Py_CLEAR(states);
            break;
        }
        void* address = reinterpret_cast<void*>(uintptr_t(key));
        if (key == 0) {
            if (!table.resize(int(n))) Py_CLEAR(states);
        } else if (n == -1) {
            if (auto* entry = table.find(address)) table.erase(*entry);
        } else {
            table.place(address).value = n;
        }
        PyObject* state = states != nullptr ? PyList_New(0) : nullptr;
        for (Py_ssize_t k = 0; state != nullptr && k < PyList_GET_SIZE(probes); ++k) {
            auto* entry = table.find(reinterpret_cast<void*>(uintptr_t(PyLong_AsUnsignedLongLong(
                PyList_GET_ITEM(probes, k)))));
            PyObject* value = entry != nullptr ? PyLong_FromLong(entry->value) : Py_NewRef(Py_None);
            if (value == nullptr || PyList_Append(state, value) < 0) Py_CLEAR(state);
            Py_XDECREF(value);
        }
        PyObject* size = state != nullptr ? PyLong_FromSize_t(table.size()) : nullptr;
        if (size == nullptr || PyList_Append(state, size) < 0 || PyList_Append(states, state) < 0) Py_CLEAR(states);
        Py_XDECREF(size);
        Py_XDECREF(state);
    }
    table.drop();
    return states;
}

PyMethodDef methods[] = {
    {"start", start, METH_NOARGS, nullptr},
    {"core_clr_exception", clr_exception, METH_VARARGS, nullptr},
    {"core_catch_and_clear", catch_and_clear, METH_O, nullptr},
    {"core_hold_interrupt", hold_interrupt, METH_O, nullptr},
    {"core_raise_held", raise_held, METH_NOARGS, nullptr},
    {"core_raise_chained", raise_chained, METH_VARARGS, nullptr},
    {"core_in_contexts", in_contexts, METH_VARARGS, nullptr},
    {"core_append_context", append_context, METH_VARARGS, nullptr},
    {"core_startup_error", startup_error, METH_VARARGS, nullptr},
    {"core_capsule_error", capsule_error, METH_VARARGS, nullptr},
    {"core_set_host_mark", set_host_mark, METH_VARARGS, nullptr},
    {"core_host_mark_of", host_mark_of, METH_O, nullptr},
    {"core_set_castable_mark", set_castable_mark, METH_VARARGS, nullptr},
    {"core_set_interface_mark", set_interface_mark, METH_VARARGS, nullptr},
    {"core_has_interface_mark", has_interface_mark, METH_VARARGS, nullptr},
    {"core_import_ref_module", import_ref_module, METH_VARARGS, nullptr},
    {"core_import_type", import_type, METH_VARARGS, nullptr},
    {"core_version", version_create, METH_VARARGS, nullptr},
    {"core_version_compare", version_compare, METH_VARARGS, nullptr},
    {"core_version_view", version_view, METH_O, nullptr},
    {"core_add_type", add_type, METH_VARARGS, nullptr},
    {"core_descriptor", descriptor, METH_VARARGS, nullptr},
    {"core_method_object", method_object, METH_VARARGS, nullptr},
    {"core_check_args_count", check_args_count, METH_VARARGS, nullptr},
    {"core_wrapper_types", wrapper_types, METH_NOARGS, nullptr},
    {"core_load_type_converter", load_type_converter, METH_NOARGS, nullptr},
    {"core_wrapper_handle", wrapper_handle, METH_O, nullptr},
    {"core_clr_instance_of", clr_instance_of, METH_O, nullptr},
    {"core_repr_with_pending", repr_with_pending, METH_VARARGS, nullptr},
    {"core_register_type", register_type, METH_VARARGS, nullptr},
    {"core_registered_type", registered_type, METH_O, nullptr},
    {"core_runtime_type", runtime_type, METH_VARARGS, nullptr},
    {"core_write_tpo", write_tpo, METH_VARARGS, nullptr},
    {"core_try_write_tpo", try_write_tpo, METH_VARARGS, nullptr},
    {"core_convert_result", convert_result, METH_VARARGS, nullptr},
    {"core_return_none", return_none, METH_NOARGS, nullptr},
    {"core_ready_twins", ready_twins, METH_O, nullptr},
    {"core_ready_type", ready_any, METH_O, nullptr},
    {"core_fresh_twins", fresh_twins, METH_O, nullptr},
    {"core_sized_twins", sized_twins, METH_VARARGS, nullptr},
    {"core_plain_types", plain_types, METH_NOARGS, nullptr},
    {"core_allocations", allocations, METH_O, nullptr},
    {"core_pointer_table", pointer_table, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
ProbeMethods registered(methods);

}  // namespace
