#include "imports.h"

#include <structmember.h>

#include <cstddef>
#include <cstring>

#include "bridge.h"
#include "errors.h"
#include "identifiers.h"
#include "type_ready.h"

namespace {

using Version = int32_t[4];

int compare_versions(const Version& a, const Version& b) {
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    return 0;
}

// A sibling's version attribute read through its attributes: the four ints
// and the text. Never read by layout, so any version object (or an
// impostor) either yields proper values or is refused.
struct SiblingVersion {
    Version parts = {};
    PyObject* view = nullptr;  // owned

    ~SiblingVersion() { Py_XDECREF(view); }

    // False with the error of the unreadable part pending.
    bool read(PyObject* version) {
        static const char* const kParts[4] = {"major", "minor", "patch", "sub"};
        for (int i = 0; i < 4; ++i) {
            PyObject* part = PyObject_GetAttrString(version, kParts[i]);
            if (part == nullptr) return false;
            const bool is_int = PyLong_Check(part);
            const long value = is_int ? PyLong_AsLong(part) : 0;
            Py_DECREF(part);
            if (!is_int) {
                PyErr_Format(PyExc_TypeError, "the version part '%s' is not an int", kParts[i]);
                return false;
            }
            if (value == -1 && PyErr_Occurred()) return false;
            if (value < INT32_MIN || value > INT32_MAX) {
                PyErr_Format(PyExc_OverflowError, "the version part '%s' does not fit 32 bits", kParts[i]);
                return false;
            }
            parts[i] = static_cast<int32_t>(value);
        }
        view = PyObject_GetAttrString(version, "view");
        if (view == nullptr) return false;
        if (!PyUnicode_Check(view)) {
            PyErr_SetString(PyExc_TypeError, "the version part 'view' is not a str");
            return false;
        }
        return true;
    }
};

// Reads the sibling's version attribute; false with ImportError pending, or
// with the interrupt that reading it raised, as itself.
// `shown` is the attribute's name as the messages spell it.
bool read_sibling_version(PyObject* module, PyObject* attribute, const char* shown, const char* sibling,
                          SiblingVersion& version) {
    PyObject* object = PyObject_GetAttr(module, attribute);
    if (object == nullptr) {
        if (interrupt_pending()) return false;  // as itself
        PyErr_Clear();
        PyErr_Format(PyExc_ImportError,
                     "Unable to import module dependencies. Cannot import the %s module. The %s module found does "
                     "not have '%s' attribute to check version compatibility.",
                     sibling, sibling, shown);
        return false;
    }
    const bool read = version.read(object);
    Py_DECREF(object);
    if (!read && !interrupt_pending())
        PyShlErr_ChainFormat(PyExc_ImportError,
                             "Unable to import module dependencies. Cannot import the %s module. The '%s' attribute "
                             "of the %s module found is not a readable version.",
                             sibling, shown, sibling);
    return read;
}

PyObject* version_attribute_repr(PyObject* self) {
    return PyUnicode_FromFormat("<%s: %U>", Py_TYPE(self)->tp_name, reinterpret_cast<PyShVersionObject*>(self)->view);
}

PyObject* version_attribute_str(PyObject* self) {
    return Py_NewRef(reinterpret_cast<PyShVersionObject*>(self)->view);
}

void version_attribute_dealloc(PyObject* self) {
    Py_XDECREF(reinterpret_cast<PyShVersionObject*>(self)->view);
    Py_TYPE(self)->tp_free(self);
}

// 32-bit FNV-1a over the four parts, each as four little-endian bytes.
Py_hash_t version_attribute_hash(PyObject* self) {
    const auto* version = reinterpret_cast<PyShVersionObject*>(self);
    const int32_t parts[4] = {version->major, version->minor, version->patch, version->sub};
    uint32_t hash = 2166136261u;
    for (const int32_t part : parts)
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (static_cast<uint32_t>(part) >> shift) & 0xFFu;
            hash *= 16777619u;
        }
    const Py_hash_t result = static_cast<int32_t>(hash);
    return result == -1 ? -2 : result;
}

void parts_of(PyObject* object, Version& parts) {
    const auto* version = reinterpret_cast<PyShVersionObject*>(object);
    parts[0] = version->major;
    parts[1] = version->minor;
    parts[2] = version->patch;
    parts[3] = version->sub;
}

PyObject* version_attribute_richcompare(PyObject* self, PyObject* other, int op) {
    if (!Py_IS_TYPE(self, &PyShVersionAttr_Type) || !Py_IS_TYPE(other, &PyShVersionAttr_Type))
        Py_RETURN_NOTIMPLEMENTED;
    Version a, b;
    parts_of(self, a);
    parts_of(other, b);
    const int order = compare_versions(a, b);
    bool result = false;
    switch (op) {
        case Py_LT: result = order < 0; break;
        case Py_LE: result = order <= 0; break;
        case Py_EQ: result = order == 0; break;
        case Py_NE: result = order != 0; break;
        case Py_GT: result = order > 0; break;
        case Py_GE: result = order >= 0; break;
        default: Py_RETURN_NOTIMPLEMENTED;
    }
    return Py_NewRef(result ? Py_True : Py_False);
}

PyMemberDef version_attribute_members[] = {
    {const_cast<char*>("major"), T_INT, offsetof(PyShVersionObject, major), READONLY, nullptr},
    {const_cast<char*>("minor"), T_INT, offsetof(PyShVersionObject, minor), READONLY, nullptr},
    {const_cast<char*>("patch"), T_INT, offsetof(PyShVersionObject, patch), READONLY, nullptr},
    {const_cast<char*>("sub"), T_INT, offsetof(PyShVersionObject, sub), READONLY, nullptr},
    {const_cast<char*>("view"), T_OBJECT, offsetof(PyShVersionObject, view), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyTypeObject make_version_type() {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0) "vornal.zaviz._ModuleVersionType"};
    type.tp_basicsize = sizeof(PyShVersionObject);
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_dealloc = version_attribute_dealloc;
    type.tp_repr = version_attribute_repr;
    type.tp_hash = version_attribute_hash;
    type.tp_str = version_attribute_str;
    type.tp_richcompare = version_attribute_richcompare;
    type.tp_members = version_attribute_members;
    return type;
}

// The module's name as its definition gives it (else its __name__), for a
// message; leaves the pending error as it was.
const char* module_name(PyObject* module) {
    if (!PyModule_Check(module)) return "?";
    if (const PyModuleDef* definition = PyModule_GetDef(module)) return definition->m_name;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    const char* name = PyModule_GetName(module);
    PyErr_Restore(type, value, traceback);
    return name != nullptr ? name : "?";
}

// The interned str of a module's name, as the module table's key: made on
// the name's first use and kept for the process (the few names the runtime
// looks up), a new str beyond them. A key is found by the caller's pointer
// and then by its text, which the key holds: the pointer only tells which
// key to compare first, so a name may be any text, one built at run time
// in a buffer reused for another name included. New reference; null with
// the error pending.
PyObject* module_key(const char* name) {
    static struct {
        const char* caller;  // the pointer the key was last asked by
        const char* name;    // the key's own UTF-8 text
        PyObject* key;
    } keys[8] = {};
    for (const auto& entry : keys) {
        if (entry.caller == nullptr) break;
        if (entry.caller == name && std::strcmp(entry.name, name) == 0) return Py_NewRef(entry.key);
    }
    for (auto& entry : keys) {
        if (entry.name == nullptr) {
            PyObject* key = PyUnicode_InternFromString(name);
            const char* text = key != nullptr ? PyUnicode_AsUTF8(key) : nullptr;
            if (text == nullptr) {
                Py_XDECREF(key);
                return nullptr;
            }
            entry.key = key;
            entry.name = text;
            entry.caller = name;
            return Py_NewRef(key);
        }
        if (std::strcmp(entry.name, name) == 0) {
            entry.caller = name;
            return Py_NewRef(entry.key);
        }
    }
    return PyUnicode_FromString(name);
}

// Whether a module found in the module table is still being initialised,
// as the interpreter's import tells it: its __spec__'s `_initializing` is
// true. A failure to read either (or to take the value as true) counts as
// done, as there; but an interrupt that Python code run by a read raised is
// passed on: -1 with it pending.
int being_initialised(PyObject* module) {
    int busy = 0;
    PyObject* spec = PyObject_GetAttr(module, PyWrpIdModule_Spec);
    PyObject* value = spec != nullptr ? PyObject_GetAttr(spec, PyWrpIdModule_Initializing) : nullptr;
    Py_XDECREF(spec);
    if (value != nullptr) {
        busy = PyObject_IsTrue(value);
        Py_DECREF(value);
    }
    if (busy < 0 || value == nullptr) {
        if (interrupt_pending()) return -1;
        PyErr_Clear();
        busy = 0;
    }
    return busy;
}

// The module, a new reference: the one the interpreter's module table
// holds under its name when there is one and it is done initialising (no
// import, so no call of builtins.__import__); else imported with
// PyImport_ImportModule (absent, None there, or still being initialised:
// the import waits for the thread that initialises it). Nothing is kept:
// a module replaced in or removed from sys.modules is seen at the next
// call. The table is read as the dict the interpreter made it (on every
// version; from 3.9 PyImport_GetModule would read the module's
// __spec__._initializing as well, which being_initialised reads anyway).
// Null with the error pending.
PyObject* imported_module(const char* name) {
    PyObject* key = module_key(name);
    if (key == nullptr) return nullptr;
    PyObject* module = PyDict_GetItemWithError(PyImport_GetModuleDict(), key);
    Py_XINCREF(module);  // the tests below run Python code, which may drop it from the table
    Py_DECREF(key);
    if (module == nullptr && PyErr_Occurred()) return nullptr;
    if (module != nullptr && module != Py_None) {
        const int busy = being_initialised(module);
        if (busy == 0) return module;
        if (busy < 0) {
            Py_DECREF(module);
            return nullptr;
        }
    }
    Py_XDECREF(module);
    return PyImport_ImportModule(name);
}

}  // namespace

PyTypeObject PyShVersionAttr_Type = make_version_type();

PyObject* PyShImport_FindModule(const char* module_name) {
    PyObject* module = imported_module(module_name);
    if (module == nullptr && !interrupt_pending()) PyShlErr_UnableToImportModule(module_name);
    return module;
}

PyObject* PyShImport_TypeOf(PyObject* module, const char* module_name, PyObject* attribute_name) {
    PyObject* attribute = PyObject_GetAttr(module, attribute_name);
    if (attribute == nullptr && !interrupt_pending()) PyShlErr_UnableToImportType(attribute_name, module_name);
    return attribute;
}

ZAVIZ_EXTERN_C PyObject* PyShImport_ImportType(const char* module_name, PyObject* attribute_name) {
    PyObject* module = PyShImport_FindModule(module_name);
    if (module == nullptr) return nullptr;
    PyObject* attribute = PyShImport_TypeOf(module, module_name, attribute_name);
    Py_DECREF(module);
    return attribute;
}

void* PyShImport_ImportCapsule(const char* module_name, PyObject* attribute, const char* capsule_name,
                               PyObject** found) {
    PyObject* module = imported_module(module_name);
    if (module == nullptr) {
        if (!interrupt_pending())
            PyErr_Format(PyExc_ImportError, "PyCapsule_Import could not import module \"%s\"", module_name);
        return nullptr;
    }
    PyObject* capsule = PyObject_GetAttr(module, attribute);
    if (capsule == nullptr) {
        Py_DECREF(module);
        return nullptr;
    }
    // The module keeps the capsule, and what it points to, alive.
    void* pointer = PyCapsule_IsValid(capsule, capsule_name) ? PyCapsule_GetPointer(capsule, capsule_name) : nullptr;
    Py_DECREF(capsule);
    if (pointer == nullptr) {
        PyErr_Format(PyExc_AttributeError, "PyCapsule_Import \"%s\" is not valid", capsule_name);
        Py_DECREF(module);
        return nullptr;
    }
    if (found != nullptr)
        *found = module;
    else
        Py_DECREF(module);
    return pointer;
}

int PyShImport_StillFound(const char* module_name, PyObject* module) {
    PyObject* key = module_key(module_name);
    PyObject* held = key != nullptr ? PyDict_GetItemWithError(PyImport_GetModuleDict(), key) : nullptr;
    Py_XDECREF(key);
    if (held != nullptr) return held == module ? 1 : 0;
    if (!PyErr_Occurred()) return 0;
    if (!interrupt_pending())
        PyErr_Format(PyExc_ImportError, "PyCapsule_Import could not import module \"%s\"", module_name);
    return -1;
}

ZAVIZ_EXTERN_C PyObject* PyShImport_ImportRefModule(const char* this_module, const char* sibling,
                                                    const int32_t* referenced) {
    const Version& wanted = *reinterpret_cast<const Version*>(referenced);
    PyObject* module = PyImport_ImportModule(sibling);
    if (module == nullptr) {
        PyShlErr_DependencyImportError(sibling);
        return nullptr;
    }
    SiblingVersion version, threshold;
    if (!read_sibling_version(module, PyWrpIdOwn_Version, "VERSION", sibling, version)) {
        Py_DECREF(module);
        return nullptr;
    }
    if (compare_versions(version.parts, wanted) < 0) {
        PyErr_Format(PyExc_ImportError,
                     "Unable to import module dependencies. Cannot import the %s module. The %s module found has a "
                     "version ('%U') that is lower than the referenced version of that module ('%i.%i.%i.%i').",
                     sibling, sibling, version.view, wanted[0], wanted[1], wanted[2], wanted[3]);
        Py_DECREF(module);
        return nullptr;
    }
    if (!read_sibling_version(module, PyWrpIdOwn_BackwardCompatibilityThreshold, "BACKWARD_COMPATIBILITY_THRESHOLD",
                              sibling, threshold)) {
        Py_DECREF(module);
        return nullptr;
    }
    if (compare_versions(wanted, threshold.parts) < 0) {
        PyErr_Format(PyExc_ImportError,
                     "Unable to import module dependencies. Cannot import the %s module. The installed version of "
                     "the module ('%U') is not compatible with the referenced vesion of the module "
                     "('%i.%i.%i.%i'). The installed version of the module is not compatible with the module "
                     "versions < '%U'. Update dendend module '%s' to a latest version.",
                     sibling, version.view, wanted[0], wanted[1], wanted[2], wanted[3], threshold.view, this_module);
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}

ZAVIZ_EXTERN_C PyObject* PyShVersionAttr_Create(int32_t major, int32_t minor, int32_t patch, int32_t sub,
                                                const char* view) {
    if (ready_type(&PyShVersionAttr_Type, 0) < 0) return nullptr;
    auto* version = PyObject_New(PyShVersionObject, &PyShVersionAttr_Type);
    if (version == nullptr) return nullptr;
    version->major = major;
    version->minor = minor;
    version->patch = patch;
    version->sub = sub;
    version->view = PyUnicode_FromString(view);
    if (version->view == nullptr) {
        Py_DECREF(version);
        return nullptr;
    }
    return reinterpret_cast<PyObject*>(version);
}

ZAVIZ_EXTERN_C int32_t PyShVersionAttr_Compare(const int32_t* referenced, PyObject* version) {
    Version parts;
    parts_of(version, parts);
    return compare_versions(*reinterpret_cast<const Version*>(referenced), parts);
}

ZAVIZ_EXTERN_C PyObject* PyShVersionAttr_GetView(PyObject* version) {
    return reinterpret_cast<PyShVersionObject*>(version)->view;
}

ZAVIZ_EXTERN_C int32_t PyShModule_AddType(PyObject* module, PyTypeObject* type, const char* name) {
    if (ready_type(type) < 0) {
        PyShlErr_TypeInitializationInternalError(-1015, type->tp_name);
        return -1;
    }
    Py_INCREF(type);
    if (PyModule_AddObject(module, name, reinterpret_cast<PyObject*>(type)) < 0) {
        PyShlErr_TypeInitializationInternalError(-1014, module_name(module), type->tp_name);
        Py_DECREF(type);
        return -1;
    }
    return 0;
}
