// Probe functions of the built-in interop wrapper types: readying and
// marking them as the _interop module does, their argument converters,
// validity queries and host states.
#include <cstring>

#include "interop/interop.h"
#include "probe.h"
#include "runtime/callbacks.h"
#include "runtime/capsules.h"
#include "runtime/identifiers.h"
#include "runtime/marks.h"

namespace {

struct InteropType {
    const char* name;
    PyTypeObject* type;
    std::initializer_list<PyTypeObject*> interfaces;
};

const InteropType kTypes[] = {
    {"_IDisposableWrapper", &wrpPye_tyds_IDisposableWrapper, {}},
    {"_IterWrapper", &wrpPye_tyds_IterWrapper, {}},
    {"_IterableWrapper", &wrpPye_tyds_IterableWrapper, {}},
    {"_IColWrapper", &wrpPye_tyds_IColWrapper, {&wrpPye_tyds_IterableWrapper}},
    {"_IListWrapper", &wrpPye_tyds_IListWrapper, {&wrpPye_tyds_IterableWrapper, &wrpPye_tyds_IColWrapper}},
    {"_RoColBaseWrapper", &wrpPye_tyds_RoColBaseWrapper, {&wrpPye_tyds_IterableWrapper, &wrpPye_tyds_IColWrapper}},
    {"_ColBaseWrapper", &wrpPye_tyds_ColBaseWrapper,
     {&wrpPye_tyds_IterableWrapper, &wrpPye_tyds_IColWrapper, &wrpPye_tyds_IListWrapper}},
    {"_ArrayWrapper", &wrpPye_tyds_ArrayWrapper,
     {&wrpPye_tyds_IterableWrapper, &wrpPye_tyds_IColWrapper, &wrpPye_tyds_IListWrapper}},
    {"_ArrListWrapper", &wrpPye_tyds_ArrListWrapper,
     {&wrpPye_tyds_IterableWrapper, &wrpPye_tyds_IColWrapper, &wrpPye_tyds_IListWrapper}},
    {"_StreamWrapper", &wrpPye_tyds_StreamWrapper, {&wrpPye_tyds_IDisposableWrapper}},
};

// A set of types stored under a mark of the type's own dictionary.
bool set_interface_mark(PyTypeObject* type, PyObject* mark, std::initializer_list<PyTypeObject*> interfaces) {
    PyObject* set = PySet_New(nullptr);
    if (set == nullptr) return false;
    for (PyTypeObject* interface_type : interfaces)
        if (PySet_Add(set, reinterpret_cast<PyObject*>(interface_type)) < 0) {
            Py_DECREF(set);
            return false;
        }
    const int stored = PyDict_SetItem(type->tp_dict, mark, set);
    Py_DECREF(set);
    return stored == 0;
}

// The function table of a sibling's capsule ("vornal.<module>.<capsule>").
void** capsule_table(const char* module_name, const char* capsule_name) {
    PyObject* module = PyImport_ImportModule(module_name);
    if (module == nullptr) return nullptr;
    Py_DECREF(module);
    return static_cast<void**>(PyCapsule_Import(capsule_name, 0));
}

// interop_ready(): readies and marks the eleven types as the _interop
// module does, gives the list writers their (now ready) types and takes the
// sibling converters the built-ins use. Returns {attribute name: type}.
PyObject* interop_ready(PyObject*, PyObject*) {
    void** cast_result = capsule_table("vornal.mirrat", "vornal.mirrat._C_APIF");
    void** object = cast_result ? capsule_table("vornal.tolmerin", "vornal.tolmerin._C_APIT_Object") : nullptr;
    void** type = object ? capsule_table("vornal.tolmerin", "vornal.tolmerin._C_APIT_Type") : nullptr;
    if (type == nullptr) return nullptr;
    PyShCastOpResult_New = reinterpret_cast<PyObject* (*)(int, PyObject*)>(cast_result[0]);
    wrpPyl_convcaps_clr_to_py_359C4ED8_Object = reinterpret_cast<PyObject* (*)(ClrHandle)>(object[1]);
    wrpPyl_trancaps_py_to_clr_359C4ED8_Object = reinterpret_cast<int (*)(PyObject*, ClrHandle*)>(object[2]);
    wrpPyl_convcaps_clr_to_py_C08ECFAB_Type = reinterpret_cast<PyObject* (*)(ClrHandle)>(type[1]);

    PyObject* types = PyDict_New();
    if (types == nullptr) return nullptr;
    for (const InteropType& entry : kTypes) {
        if (PyType_Ready(entry.type) < 0 ||
            (entry.interfaces.size() != 0 &&
             (!set_interface_mark(entry.type, PyWrpIdMarkattr_AdditionalInterfaces, entry.interfaces) ||
              !set_interface_mark(entry.type, PyWrpIdMarkattr_ImplicitInterfaces, entry.interfaces))) ||
            !fn_set_obj_type_host_markattr(entry.type) || !fn_set_castable_type_markattr(entry.type, Py_None) ||
            PyDict_SetItemString(types, entry.name, reinterpret_cast<PyObject*>(entry.type)) < 0) {
            Py_DECREF(types);
            return nullptr;
        }
    }
    wrpPye_connect_list_writers();
    if (PyType_Ready(&PyShlBufferView_Type) < 0 ||
        PyDict_SetItemString(types, "_ShlBufferView", reinterpret_cast<PyObject*>(&PyShlBufferView_Type)) < 0) {
        Py_DECREF(types);
        return nullptr;
    }
    return types;
}

struct KindFunctions {
    const char* kind;
    int (*converter)(PyObject*, VariantArg*);
    bool (*is_not_valid)(std::string&);
    const PyHostState& (*state)();
};

const KindFunctions kKinds[] = {
    {"idisposable", wrpPye_conv_py_to_clr_idisposable, wrpPye_bltp_idisposable_is_not_valid,
     wrpPye_uafn_idisposable_get_aggregate_host_state},
    {"iter", wrpPye_conv_py_to_clr_iter, wrpPye_bltp_iter_is_not_valid, wrpPye_uafn_iter_get_aggregate_host_state},
    {"iterable", wrpPye_conv_py_to_clr_iterable, wrpPye_bltp_iterable_is_not_valid,
     wrpPye_uafn_iterable_get_aggregate_host_state},
    {"icollection", wrpPye_conv_py_to_clr_icollection, wrpPye_bltp_icollection_is_not_valid,
     wrpPye_uafn_icol_get_aggregate_host_state},
    {"ilist", wrpPye_conv_py_to_clr_ilist, wrpPye_bltp_ilist_is_not_valid, wrpPye_uafn_ilist_get_aggregate_host_state},
    {"array", wrpPye_conv_py_to_clr_array, wrpPye_bltp_array_is_not_valid, wrpPye_aufn_array_get_aggregate_host_state},
    {"arrlist", wrpPye_conv_py_to_clr_arrlist, wrpPye_bltp_arrlist_is_not_valid,
     wrpPye_uafn_arrlist_get_aggregate_host_state},
    {"colbase", wrpPye_conv_py_to_clr_colbase, wrpPye_bltp_colbase_is_not_valid,
     wrpPye_uafn_colbase_get_aggregate_host_state},
    {"rocolbase", wrpPye_conv_py_to_clr_rocolbase, wrpPye_bltp_rocolbase_is_not_valid,
     wrpPye_uafn_rocolbase_get_aggregate_host_state},
    {"stream", wrpPye_conv_py_to_clr_stream, wrpPye_bltp_stream_is_not_valid,
     wrpPye_uafn_stream_get_aggregate_host_state},
};

const KindFunctions* kind_named(const char* name) {
    for (const KindFunctions& kind : kKinds)
        if (std::strcmp(kind.kind, name) == 0) return &kind;
    PyErr_Format(PyExc_ValueError, "no interop kind '%s'", name);
    return nullptr;
}

// interop_convert(kind, value) -> (record kind, handle as int for kinds 0
// and 1, else the object the record holds).
PyObject* interop_convert(PyObject*, PyObject* args) {
    const char* name;
    PyObject* value;
    if (!PyArg_ParseTuple(args, "sO", &name, &value)) return nullptr;
    const KindFunctions* kind = kind_named(name);
    if (kind == nullptr) return nullptr;
    VariantArg record;
    record.kind = -1;
    record.value = nullptr;
    if (!kind->converter(value, &record)) return nullptr;
    if (record.kind == kHandleRefObject || record.kind == kHandleStruct)
        return Py_BuildValue("(iK)", record.kind, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(record.handle)));
    return Py_BuildValue("(iO)", record.kind, record.object);
}

// interop_state(kind) -> (validity query: None or its message, (not_valid,
// dependency_not_valid, message) of the host state).
PyObject* interop_state(PyObject*, PyObject* args) {
    const char* name;
    if (!PyArg_ParseTuple(args, "s", &name)) return nullptr;
    const KindFunctions* kind = kind_named(name);
    if (kind == nullptr) return nullptr;
    std::string message = "untouched";
    PyObject* query = kind->is_not_valid(message) ? PyUnicode_FromString(message.c_str()) : Py_NewRef(Py_None);
    if (query == nullptr) return nullptr;
    const PyHostState& state = kind->state();
    return Py_BuildValue("(N(OOs))", query, state.not_valid ? Py_True : Py_False,
                         state.dependency_not_valid ? Py_True : Py_False, state.message.c_str());
}

PyMethodDef methods[] = {
    {"interop_ready", interop_ready, METH_NOARGS, nullptr},
    {"interop_convert", interop_convert, METH_VARARGS, nullptr},
    {"interop_state", interop_state, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
ProbeMethods registered(methods);

}  // namespace
