// The start-up sequence of vornal.zaviz, run by PyInit_zaviz once per import
// attempt: interned identifiers, the sibling modules and their capsules, the
// managed runtime, the module tree and the version attributes. A failing
// step ends the import with ImportError "One or more errors occurred while
// loading the module 'vornal.zaviz' (<code>)" chained onto the step's error:
//
//   -1010  interning the identifiers
//   -1009  vornal.skevane, vornal.tolmerin or one of their capsules
//   -1008  vornal.mirrat or its capsule
//   -1007  starting the managed runtime (a binding TypeError, or a host
//          error of the runtime start, raised as RuntimeError with its text)
//   -1006  the root module initialiser
//   -1005  the _quelda initialiser
//   -1004  adding _ModuleVersionType
//   -1001  adding VERSION
//   -1019  adding _BACKWARD_COMPATIBILITY_THRESHOLD
//   -1011  a C++ exception that no step turned into a Python error, at the
//          entry point's last guard (zaviz_import)
//
// An interrupt (runtime/bridge.h) ends the import as itself, with no code
// chained onto it, wherever the sequence runs Python code: while the
// collector is paused (through 3.9), in the siblings' imports and their
// version look-ups, in the enum module as the enumerations are made. A
// later attempt runs the whole sequence again, as after any failure.
//
// A failed attempt leaves what its earlier steps did (capsule pointers, a
// started runtime, readied and registered types); a later attempt runs every
// step again.
//
// Header-only so that the probe can run the same sequence.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include "interop/interop.h"
#include "runtime/bridge.h"
#include "runtime/capsules.h"
#include "runtime/errors.h"
#include "runtime/identifiers.h"
#include "runtime/imports.h"
#include "runtime/py.h"
#include "runtime/startup.h"
#include "zaviz_generated.h"

namespace module_init {

// The version of the sibling modules this module was built against.
constexpr int32_t kSiblingVersion[4] = {23, 5, 0, 0};
constexpr const char* kModuleName = "vornal.zaviz";

// Slot `index` of the capsule's function table into `slot`.
template <typename F>
void store_slot(F& slot, void** table, int index) {
    slot = reinterpret_cast<F>(table[index]);
}

// The table of the capsule `name` ("<sibling>.<attribute>"), taken from the
// sibling module the import returned, which keeps it alive: not through the
// package's attributes (PyCapsule_Import), where a sibling that the
// interpreter failed to bind to its package is missing for good. Null after
// raising the capsule error, chained onto the error PyCapsule_Import would
// give (an AttributeError). Out of line, so that the benchmark counts it
// with the sibling imports (bench/bench.py).
__attribute__((noinline)) inline void** take_capsule(PyObject* sibling, const char* name) {
    PyObject* capsule = PyObject_GetAttrString(sibling, std::strrchr(name, '.') + 1);
    void** table = nullptr;
    if (capsule != nullptr) {
        if (PyCapsule_IsValid(capsule, name))
            table = static_cast<void**>(PyCapsule_GetPointer(capsule, name));
        else
            PyErr_Format(PyExc_AttributeError, "PyCapsule_Import \"%s\" is not valid", name);
        Py_DECREF(capsule);
    }
    if (table == nullptr) PyShlErr_CapsuleImportError(name);
    return table;
}

inline PyObject* fail(int32_t code) {
    PyShlErr_ModulePyInitError(kModuleName, code);
    return nullptr;
}

inline PyObject* release_and_fail(PyObject*& root, int32_t code) {
    Py_CLEAR(root);
    return fail(code);
}

// The root module released where a C++ exception left the sequence, the
// pending error (its translation) kept.
inline void release_root(PyObject*& root) {
    if (root == nullptr) return;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    Py_CLEAR(root);
    PyErr_Restore(type, value, traceback);
}

// initialize_clr_host, with the errors of the runtime start itself (host
// errors thrown by the host environment) turned into a pending RuntimeError
// carrying their text. 0, or -1 with the error pending.
inline int32_t start_runtime() {
    return guarded(int32_t(-1),
                   [] { return initialize_clr_host("3.1", "WrpInterop.Vornal.Daror", false, "vornal", "zaviz"); });
}

// A version attribute of the root (view text made from the four ints);
// false with the error pending.
inline bool add_version(PyObject* root, const char* name, int32_t major, int32_t minor, const char* view) {
    PyObject* version = PyShVersionAttr_Create(major, minor, 0, 0, view);
    if (version == nullptr) return false;
    if (PyModule_AddObject(root, name, version) < 0) {
        Py_DECREF(version);
        return false;
    }
    return true;
}

// The cyclic collector paused while the start-up runs and put back as it
// was found: the start-up makes thousands of long-lived objects (types,
// descriptors, enumeration classes) and no garbage cycles, so the
// collections its allocations would set off only walk what it made. A
// collector that cannot be reached is left alone; an interrupt raised on
// the way (through 3.9 `import gc` and the module's functions run Python
// code where they were replaced) stays pending, and the start-up ends with
// it.
class CollectorPause {
public:
    CollectorPause() {
#if PY_VERSION_HEX >= 0x030A0000
        m_paused = PyGC_Disable() != 0;
#else
        m_gc = PyImport_ImportModule("gc");
        PyObject* enabled = m_gc != nullptr ? PyObject_CallMethod(m_gc, "isenabled", nullptr) : nullptr;
        PyObject* disabled = enabled == Py_True ? PyObject_CallMethod(m_gc, "disable", nullptr) : nullptr;
        m_paused = disabled != nullptr;
        Py_XDECREF(disabled);
        Py_XDECREF(enabled);
        m_interrupted = interrupt_pending();
        if (!m_interrupted) PyErr_Clear();
#endif
    }
    CollectorPause(const CollectorPause&) = delete;
    CollectorPause& operator=(const CollectorPause&) = delete;
    // The start-up's own error, if any, stays pending.
    ~CollectorPause() {
#if PY_VERSION_HEX >= 0x030A0000
        if (m_paused) PyGC_Enable();
#else
        if (m_paused) {
            PyObject *type, *value, *traceback;
            PyErr_Fetch(&type, &value, &traceback);
            PyObject* enabled = PyObject_CallMethod(m_gc, "enable", nullptr);
            if (enabled == nullptr) PyErr_Clear();
            Py_XDECREF(enabled);
            PyErr_Restore(type, value, traceback);
        }
        Py_XDECREF(m_gc);
#endif
    }

    // Whether an interrupt is pending since the collector was paused.
    bool interrupted() const { return m_interrupted; }

private:
    bool m_paused = false;
    bool m_interrupted = false;
#if PY_VERSION_HEX < 0x030A0000
    PyObject* m_gc = nullptr;
#endif
};

}  // namespace module_init

// Imports vornal.skevane and vornal.tolmerin with the version check and
// stores their capsule slots, each as soon as its capsule is taken. 0, or
// -1 with ImportError pending.
inline int wrpPyl_ciap_9D393A14_zaviz() {
    using namespace module_init;
    PyObject* skevane = PyShImport_ImportRefModule(kModuleName, "vornal.skevane", kSiblingVersion);
    if (skevane == nullptr) return -1;
    void** table = take_capsule(skevane, "vornal.skevane._C_APITV1_Color");
    if (table != nullptr) {
        store_slot(wrpPyl_convcaps_py_to_clr_52DA2AC5_Color, table, 0);
        store_slot(wrpPyl_convcaps_clr_to_py_52DA2AC5_Color, table, 1);
        table = take_capsule(skevane, "vornal.skevane._C_APITV1_Size");
    }
    if (table != nullptr) {
        store_slot(wrpPyl_convcaps_clr_to_py_9AEB81BC_Size, table, 1);
        table = take_capsule(skevane, "vornal.skevane._C_APITV1_PointF");
    }
    if (table != nullptr) {
        store_slot(wrpPyl_convcaps_py_to_clr_EDE1485C_PointF, table, 0);
        store_slot(wrpPyl_convcaps_clr_to_py_EDE1485C_PointF, table, 1);
    }
    Py_DECREF(skevane);
    if (table == nullptr) return -1;

    PyObject* tolmerin = PyShImport_ImportRefModule(kModuleName, "vornal.tolmerin", kSiblingVersion);
    if (tolmerin == nullptr) return -1;
    table = take_capsule(tolmerin, "vornal.tolmerin._C_APIT_Object");
    if (table != nullptr) {
        store_slot(wrpPyl_convcaps_clr_to_py_359C4ED8_Object, table, 1);
        store_slot(wrpPyl_trancaps_py_to_clr_359C4ED8_Object, table, 2);
        table = take_capsule(tolmerin, "vornal.tolmerin._C_APIT_Type");
    }
    if (table != nullptr) {
        store_slot(wrpPyl_convcaps_clr_to_py_C08ECFAB_Type, table, 1);
        store_slot(wrpPyl_trancaps_py_to_clr_C08ECFAB_Type, table, 2);
        table = take_capsule(tolmerin, "vornal.tolmerin._C_APIT_Enum");
    }
    if (table != nullptr) store_slot(wrpPyl_convcaps_clr_to_py_738AFABA_Enum, table, 1);
    Py_DECREF(tolmerin);
    return table != nullptr ? 0 : -1;
}

// The whole sequence: a new reference to the root module, or null with
// ImportError pending (an interrupt goes on as itself, from every step).
// The root, once made, is in `root`, the caller's to release if the
// sequence throws; a step that fails releases it. `intern_identifiers` is
// fn_intern_identifiers (the probe passes one that fails); `root_made`,
// when given, is called with the root once it is whole (the probe's faults).
inline PyObject* zaviz_startup(int (*intern_identifiers)(), PyObject*& root, void (*root_made)(PyObject*)) {
    using namespace module_init;
    const CollectorPause pause;
    if (pause.interrupted()) return nullptr;
    // The sibling imports read VERSION and _BACKWARD_COMPATIBILITY_THRESHOLD
    // through interned names, so nothing can go on without them.
    if (intern_identifiers() < 0) return fail(-1010);
    if (wrpPyl_ciap_9D393A14_zaviz() < 0) return fail(-1009);

    PyObject* mirrat = PyShImport_ImportRefModule(kModuleName, "vornal.mirrat", kSiblingVersion);
    if (mirrat == nullptr) return fail(-1008);
    void** table = take_capsule(mirrat, "vornal.mirrat._C_APIF");
    // The sibling stays in the interpreter's module table, which keeps the
    // capsule alive.
    Py_DECREF(mirrat);
    if (table == nullptr) return fail(-1008);
    store_slot(PyShCastOpResult_New, table, 0);

    if (start_runtime() < 0) return fail(-1007);

    root = wrpPy_mlit_9D393A14_zaviz();
    if (root == nullptr) return fail(-1006);
    // Borrowed: the root's attribute _quelda owns it.
    if (wrpPye_mlit_FFFFFFFF_common_wrappers(root) == nullptr) return release_and_fail(root, -1005);
    // The managed side hands lists, array lists and arrays to Python in the
    // _interop types, ready now.
    wrpPye_connect_list_writers();
    if (PyShModule_AddType(root, &PyShVersionAttr_Type, "_ModuleVersionType") < 0)
        return release_and_fail(root, -1004);
    if (!add_version(root, "VERSION", 23, 6, "23.6.0.0")) return release_and_fail(root, -1001);
    if (!add_version(root, "_BACKWARD_COMPATIBILITY_THRESHOLD", 22, 6, "22.6.0.0"))
        return release_and_fail(root, -1019);
    if (root_made != nullptr) root_made(root);
    return root;
}

// PyInit_zaviz: the sequence behind the last guard that keeps any C++
// exception out of CPython. The sequence turns the errors of its own steps
// into Python errors; an exception that reaches the guard all the same is
// translated as every guard translates one (PyShlErr_FromCurrentException),
// the root module is released if it was made, and the import fails with the
// start-up error -1011 chained onto it.
inline PyObject* zaviz_import(int (*intern_identifiers)(), void (*root_made)(PyObject*) = nullptr) noexcept {
    PyObject* root = nullptr;
    return guarded(static_cast<PyObject*>(nullptr), [&] { return zaviz_startup(intern_identifiers, root, root_made); },
                   [&] {
                       module_init::release_root(root);
                       module_init::fail(-1011);
                   });
}
