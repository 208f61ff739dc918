#include "descriptors.h"

#include <cstdint>

#include "type_ready.h"

namespace {

int ready(PyTypeObject* type) { return (type->tp_flags & Py_TPFLAGS_READY) != 0 ? 0 : ready_type(type, 0); }

template <typename T>
T* allocate(PyTypeObject* type) {
    if (ready(type) < 0) return nullptr;
    return PyObject_GC_New(T, type);
}

PyObject* as_object(void* object) { return static_cast<PyObject*>(object); }

// ----------------------------------------------------------------- __doc__
PyObject* doc_value(const char* doc) {
    if (doc != nullptr && *doc != '\0') return PyUnicode_FromString(doc);
    Py_RETURN_NONE;
}

template <typename T, const char* (*Doc)(const T*)>
PyObject* get_doc(PyObject* self, void*) {
    return doc_value(Doc(reinterpret_cast<const T*>(self)));
}

template <typename T, const char* (*Doc)(const T*)>
PyGetSetDef doc_getset[] = {
    {const_cast<char*>("__doc__"), get_doc<T, Doc>, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

const char* field_doc(const PyShFieldDescrObject* self) { return self->def->doc; }
const char* instance_doc(const PyShInstanceMethodDescrObject* self) { return self->def->ml_doc; }
const char* static_doc(const PyShStaticMethodDescrObject* self) { return self->def->ml_doc; }
const char* mixed_doc(const PyShMixMethodDescrObject* self) { return self->instance_def->ml_doc; }
const char* method_doc(const PyShCMethodObject* self) { return self->def->ml_doc; }

// ------------------------------------------------------------ call checks
bool has_keywords(PyObject* kwargs) { return kwargs != nullptr && PyDict_Size(kwargs) > 0; }

bool refuse_keywords(const PyMethodDef* def, PyObject* kwargs) {
    if (!has_keywords(kwargs)) return false;
    PyErr_Format(PyExc_TypeError, "%.200s() takes no keyword arguments", def->ml_name);
    return true;
}

bool refuse_count(const PyMethodDef* def, Py_ssize_t given, Py_ssize_t wanted) {
    if (given == wanted) return false;
    if (wanted == 0)
        PyErr_Format(PyExc_TypeError, "%.200s() takes no arguments (%zd given)", def->ml_name, given);
    else
        PyErr_Format(PyExc_TypeError, "%.200s() takes exactly one argument (%zd given)", def->ml_name, given);
    return true;
}

bool refuse_instance(const PyMethodDef* def, PyTypeObject* owner, PyObject* instance) {
    if (PyObject_TypeCheck(instance, owner)) return false;
    PyErr_Format(PyExc_TypeError, "descriptor '%s' for '%.100s' objects doesn't apply to a '%.100s' object",
                 def->ml_name, owner->tp_name, Py_TYPE(instance)->tp_name);
    return true;
}

// The self of an unbound call: its first argument, of the owner type.
PyObject* unbound_self(const PyShCMethodObject* method, PyObject* args) {
    if (PyTuple_GET_SIZE(args) < 1) {
        PyErr_Format(PyExc_TypeError, "unbound method %.200s() needs a 'self' argument", method->def->ml_name);
        return nullptr;
    }
    PyObject* self = PyTuple_GET_ITEM(args, 0);
    return refuse_instance(method->def, method->owner, self) ? nullptr : self;
}

PyObject* call_no_args(const PyMethodDef* def, PyObject* self) { return def->ml_meth(self, nullptr); }
PyObject* call_o_arg(const PyMethodDef* def, PyObject* self, PyObject* arg) { return def->ml_meth(self, arg); }
PyObject* call_with_args(const PyMethodDef* def, PyObject* self, PyObject* args, PyObject* kwargs) {
    return reinterpret_cast<PyCFunctionWithKeywords>(reinterpret_cast<void (*)()>(def->ml_meth))(self, args, kwargs);
}

}  // namespace

// The six call functions a method object chooses from when it is made.
ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_cmethod_tp_call_no_args_linked(PyShCMethodObject* method, PyObject* args,
                                                                     PyObject* kwargs) {
    if (refuse_count(method->def, PyTuple_GET_SIZE(args), 0) || refuse_keywords(method->def, kwargs)) return nullptr;
    return call_no_args(method->def, method->self);
}

ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_cmethod_tp_call_o_arg_linked(PyShCMethodObject* method, PyObject* args,
                                                                   PyObject* kwargs) {
    if (refuse_count(method->def, PyTuple_GET_SIZE(args), 1) || refuse_keywords(method->def, kwargs)) return nullptr;
    return call_o_arg(method->def, method->self, PyTuple_GET_ITEM(args, 0));
}

ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_cmethod_tp_call_with_args_linked(PyShCMethodObject* method, PyObject* args,
                                                                       PyObject* kwargs) {
    return call_with_args(method->def, method->self, args, kwargs);
}

ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_cmethod_tp_call_no_args_unbound(PyShCMethodObject* method, PyObject* args,
                                                                      PyObject* kwargs) {
    PyObject* self = unbound_self(method, args);
    if (self == nullptr || refuse_count(method->def, PyTuple_GET_SIZE(args) - 1, 0) ||
        refuse_keywords(method->def, kwargs))
        return nullptr;
    return call_no_args(method->def, self);
}

ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_cmethod_tp_call_o_arg_unbound(PyShCMethodObject* method, PyObject* args,
                                                                    PyObject* kwargs) {
    PyObject* self = unbound_self(method, args);
    if (self == nullptr || refuse_count(method->def, PyTuple_GET_SIZE(args) - 1, 1) ||
        refuse_keywords(method->def, kwargs))
        return nullptr;
    return call_o_arg(method->def, self, PyTuple_GET_ITEM(args, 1));
}

ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_cmethod_tp_call_with_args_unbound(PyShCMethodObject* method, PyObject* args,
                                                                        PyObject* kwargs) {
    PyObject* self = unbound_self(method, args);
    if (self == nullptr) return nullptr;
    PyObject* rest = PyTuple_GetSlice(args, 1, PyTuple_GET_SIZE(args));
    if (rest == nullptr) return nullptr;
    PyObject* result = call_with_args(method->def, self, rest, kwargs);
    Py_DECREF(rest);
    return result;
}

namespace {

PyShCMethodCall choose_call(const PyMethodDef* def, PyObject* self) {
    const int convention = def->ml_flags & (METH_VARARGS | METH_KEYWORDS | METH_NOARGS | METH_O);
    if (self != nullptr || (def->ml_flags & METH_STATIC) != 0) {
        if (convention == METH_NOARGS) return wrpPye_tpsb_cmethod_tp_call_no_args_linked;
        if (convention == METH_O) return wrpPye_tpsb_cmethod_tp_call_o_arg_linked;
        return wrpPye_tpsb_cmethod_tp_call_with_args_linked;
    }
    if (convention == METH_NOARGS) return wrpPye_tpsb_cmethod_tp_call_no_args_unbound;
    if (convention == METH_O) return wrpPye_tpsb_cmethod_tp_call_o_arg_unbound;
    return wrpPye_tpsb_cmethod_tp_call_with_args_unbound;
}

// --------------------------------------------------------- method object
PyObject* method_call(PyObject* self, PyObject* args, PyObject* kwargs) {
    auto* method = reinterpret_cast<PyShCMethodObject*>(self);
    return method->call(method, args, kwargs);
}

Py_hash_t pointer_hash(const void* pointer) {
    const auto address = reinterpret_cast<uintptr_t>(pointer);
    const Py_hash_t hash = static_cast<Py_hash_t>((address >> 4) | (address << (8 * sizeof(address) - 4)));
    return hash == -1 ? -2 : hash;
}

Py_hash_t method_hash(PyObject* self) {
    const auto* method = reinterpret_cast<PyShCMethodObject*>(self);
    const Py_hash_t self_hash = method->self != nullptr ? pointer_hash(method->self) : 0;
    const Py_hash_t hash = self_hash ^ pointer_hash(reinterpret_cast<const void*>(method->def->ml_meth));
    return hash == -1 ? -2 : hash;
}

PyObject* method_richcompare(PyObject* self, PyObject* other, int op) {
    if ((op != Py_EQ && op != Py_NE) || !Py_IS_TYPE(self, &PyShCMethod_Type) || !Py_IS_TYPE(other, &PyShCMethod_Type))
        Py_RETURN_NOTIMPLEMENTED;
    const auto* a = reinterpret_cast<PyShCMethodObject*>(self);
    const auto* b = reinterpret_cast<PyShCMethodObject*>(other);
    const bool equal = a->self == b->self && a->def->ml_meth == b->def->ml_meth;
    return Py_NewRef(equal == (op == Py_EQ) ? Py_True : Py_False);
}

PyObject* method_repr(PyObject* self) {
    const auto* method = reinterpret_cast<PyShCMethodObject*>(self);
    if (method->self != nullptr)
        return PyUnicode_FromFormat("<extension method %s of %s object at %p>", method->def->ml_name,
                                    Py_TYPE(method->self)->tp_name, method->self);
    return PyUnicode_FromFormat("<extension method %s of %s objects>", method->def->ml_name, method->owner->tp_name);
}

int method_traverse(PyObject* self, visitproc visit, void* arg) {
    auto* method = reinterpret_cast<PyShCMethodObject*>(self);
    Py_VISIT(method->owner);
    Py_VISIT(method->self);
    return 0;
}

void method_dealloc(PyObject* self) {
    auto* method = reinterpret_cast<PyShCMethodObject*>(self);
    PyObject_GC_UnTrack(self);
    if (method->weakreflist != nullptr) PyObject_ClearWeakRefs(self);
    Py_XDECREF(method->owner);
    Py_XDECREF(method->self);
    PyObject_GC_Del(self);
}

// ------------------------------------------------------------ descriptors
// Access on the class must name a type as the owner. Without one (an
// explicit __get__ with the instance alone) the instance's type stands in.
PyTypeObject* owner_type(const char* name, PyObject* instance, PyObject* owner) {
    if (owner == nullptr && instance != nullptr) return Py_TYPE(instance);
    if (owner != nullptr && PyType_Check(owner)) return reinterpret_cast<PyTypeObject*>(owner);
    PyErr_Format(PyExc_TypeError, "descriptor '%s' needs a type, not '%s', as arg 2", name,
                 owner != nullptr ? Py_TYPE(owner)->tp_name : "NoneType");
    return nullptr;
}

// An instance method bound to the instance, or, on the class, unbound.
PyObject* bind(PyTypeObject* descr_owner, PyMethodDef* def, PyObject* instance, PyObject* owner) {
    if (instance != nullptr) {
        if (refuse_instance(def, descr_owner, instance)) return nullptr;
        return PyShCMethod_New(descr_owner, def, instance);
    }
    if (owner_type(def->ml_name, instance, owner) == nullptr) return nullptr;
    return PyShCMethod_New(descr_owner, def, nullptr);
}

PyObject* field_get(PyObject* self, PyObject* instance, PyObject* owner) {
    auto* descr = reinterpret_cast<PyShFieldDescrObject*>(self);
    if (owner_type(descr->def->name, instance, owner) == nullptr) return nullptr;
    return descr->def->get(nullptr, descr->def->closure);
}

PyObject* instance_get(PyObject* self, PyObject* instance, PyObject* owner) {
    auto* descr = reinterpret_cast<PyShInstanceMethodDescrObject*>(self);
    return bind(descr->owner, descr->def, instance, owner);
}

PyObject* static_get(PyObject* self, PyObject* instance, PyObject* owner) {
    auto* descr = reinterpret_cast<PyShStaticMethodDescrObject*>(self);
    if (owner_type(descr->def->ml_name, instance, owner) == nullptr) return nullptr;
    return Py_NewRef(descr->method);
}

PyObject* mixed_get(PyObject* self, PyObject* instance, PyObject* owner) {
    auto* descr = reinterpret_cast<PyShMixMethodDescrObject*>(self);
    if (instance != nullptr) return bind(descr->owner, descr->instance_def, instance, owner);
    if (owner_type(descr->instance_def->ml_name, instance, owner) == nullptr) return nullptr;
    return Py_NewRef(descr->static_method);
}

PyObject* field_repr(PyObject* self) {
    auto* descr = reinterpret_cast<PyShFieldDescrObject*>(self);
    return PyUnicode_FromFormat("<attribute '%s' of '%s' objects>", descr->def->name, descr->owner->tp_name);
}

PyObject* method_descr_repr(const char* name, const PyTypeObject* owner) {
    return PyUnicode_FromFormat("<method '%s' of '%s' objects>", name, owner->tp_name);
}
PyObject* instance_repr(PyObject* self) {
    auto* descr = reinterpret_cast<PyShInstanceMethodDescrObject*>(self);
    return method_descr_repr(descr->def->ml_name, descr->owner);
}
PyObject* static_repr(PyObject* self) {
    auto* descr = reinterpret_cast<PyShStaticMethodDescrObject*>(self);
    return method_descr_repr(descr->def->ml_name, descr->owner);
}
PyObject* mixed_repr(PyObject* self) {
    auto* descr = reinterpret_cast<PyShMixMethodDescrObject*>(self);
    return method_descr_repr(descr->instance_def->ml_name, descr->owner);
}

// Traversal and deallocation over the strong references of each layout:
// the owner, then the prebuilt method object where there is one.
template <typename T>
PyObject* prebuilt(T*) {
    return nullptr;
}
PyObject* prebuilt(PyShStaticMethodDescrObject* descr) { return descr->method; }
PyObject* prebuilt(PyShMixMethodDescrObject* descr) { return descr->static_method; }

template <typename T>
int descr_traverse(PyObject* self, visitproc visit, void* arg) {
    auto* descr = reinterpret_cast<T*>(self);
    Py_VISIT(descr->owner);
    Py_VISIT(prebuilt(descr));
    return 0;
}

template <typename T>
void descr_dealloc(PyObject* self) {
    auto* descr = reinterpret_cast<T*>(self);
    PyObject_GC_UnTrack(self);
    Py_XDECREF(descr->owner);
    Py_XDECREF(prebuilt(descr));
    PyObject_GC_Del(self);
}

template <typename T, const char* (*Doc)(const T*)>
PyTypeObject make_type(const char* name, descrgetfunc get, reprfunc repr) {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0) name};
    type.tp_basicsize = sizeof(T);
    type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC;
    type.tp_dealloc = descr_dealloc<T>;
    type.tp_traverse = descr_traverse<T>;
    type.tp_repr = repr;
    type.tp_descr_get = get;
    type.tp_getset = doc_getset<T, Doc>;
    return type;
}

PyTypeObject make_method_type() {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0) "vornal.zaviz._MethodObjectType"};
    type.tp_basicsize = sizeof(PyShCMethodObject);
    type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC;
    type.tp_dealloc = method_dealloc;
    type.tp_traverse = method_traverse;
    type.tp_repr = method_repr;
    type.tp_hash = method_hash;
    type.tp_call = method_call;
    type.tp_richcompare = method_richcompare;
    type.tp_weaklistoffset = offsetof(PyShCMethodObject, weakreflist);
    type.tp_getset = doc_getset<PyShCMethodObject, method_doc>;
    return type;
}

template <typename T>
T* new_descriptor(PyTypeObject* type, PyTypeObject* owner) {
    T* descr = allocate<T>(type);
    if (descr != nullptr) descr->owner = reinterpret_cast<PyTypeObject*>(Py_NewRef(as_object(owner)));
    return descr;
}

PyObject* tracked(void* object) {
    PyObject_GC_Track(object);
    return as_object(object);
}

// A descriptor of `type` for `owner` that holds the method object of `def`
// bound to nothing (a static or mixed method's): the method first, then
// the descriptor, which `fill` gives its fields, the method among them
// (the reference taken over); null with the error pending, the method
// released.
template <typename T, typename Fill>
PyObject* with_static_method(PyTypeObject* type, PyTypeObject* owner, PyMethodDef* def, Fill fill) {
    PyObject* method = PyShCMethod_New(owner, def, nullptr);
    if (method == nullptr) return nullptr;
    T* descr = new_descriptor<T>(type, owner);
    if (descr == nullptr) {
        Py_DECREF(method);
        return nullptr;
    }
    fill(descr, method);
    return tracked(descr);
}

}  // namespace

PyTypeObject PyShFieldDescr_Type =
    make_type<PyShFieldDescrObject, field_doc>("vornal.zaviz._FieldDescrType", field_get, field_repr);
PyTypeObject PyShInstanceMethodDescr_Type = make_type<PyShInstanceMethodDescrObject, instance_doc>(
    "vornal.zaviz._InstanceMethodDescrType", instance_get, instance_repr);
PyTypeObject PyShStaticMethodDescr_Type = make_type<PyShStaticMethodDescrObject, static_doc>(
    "vornal.zaviz._StaticMethodDescrType", static_get, static_repr);
PyTypeObject PyShMixMethodDescr_Type =
    make_type<PyShMixMethodDescrObject, mixed_doc>("vornal.zaviz._MixMethodDescrType", mixed_get, mixed_repr);
PyTypeObject PyShCMethod_Type = make_method_type();

ZAVIZ_EXTERN_C PyObject* PyShCMethod_New(PyTypeObject* owner, PyMethodDef* def, PyObject* self) {
    auto* method = allocate<PyShCMethodObject>(&PyShCMethod_Type);
    if (method == nullptr) return nullptr;
    method->def = def;
    method->self = Py_XNewRef(self);
    method->weakreflist = nullptr;
    method->owner = reinterpret_cast<PyTypeObject*>(Py_NewRef(as_object(owner)));
    method->call = choose_call(def, self);
    return tracked(method);
}

ZAVIZ_EXTERN_C PyObject* PyShDescr_NewStaticField(PyTypeObject* owner, PyGetSetDef* def) {
    auto* descr = new_descriptor<PyShFieldDescrObject>(&PyShFieldDescr_Type, owner);
    if (descr == nullptr) return nullptr;
    descr->def = def;
    return tracked(descr);
}

ZAVIZ_EXTERN_C PyObject* PyShDescr_NewInstanceMethod(PyTypeObject* owner, PyMethodDef* def) {
    auto* descr = new_descriptor<PyShInstanceMethodDescrObject>(&PyShInstanceMethodDescr_Type, owner);
    if (descr == nullptr) return nullptr;
    descr->def = def;
    return tracked(descr);
}

ZAVIZ_EXTERN_C PyObject* PyShDescr_NewStaticMethod(PyTypeObject* owner, PyMethodDef* def) {
    using T = PyShStaticMethodDescrObject;
    return with_static_method<T>(&PyShStaticMethodDescr_Type, owner, def, [&](T* descr, PyObject* method) {
        descr->def = def;
        descr->method = method;
    });
}

ZAVIZ_EXTERN_C PyObject* PyShDescr_NewMixedMethod(PyTypeObject* owner, PyMethodDef* static_def,
                                                  PyMethodDef* instance_def) {
    using T = PyShMixMethodDescrObject;
    return with_static_method<T>(&PyShMixMethodDescr_Type, owner, static_def, [&](T* descr, PyObject* method) {
        descr->static_method = method;
        descr->instance_def = instance_def;
    });
}

ZAVIZ_EXTERN_C bool fn_check_args_count_out_of_range(int64_t n, const char* name, int64_t minimum, int64_t maximum) {
    if (n >= minimum && n <= maximum) return false;
    const bool too_few = n < minimum;
    const int64_t bound = too_few ? minimum : maximum;
    PyErr_Format(PyExc_TypeError, "%.150s%s takes %s %d argument%s (%zd given)", name != nullptr ? name : "function",
                 name != nullptr ? "()" : "", minimum == maximum ? "exactly" : too_few ? "at least" : "at most",
                 static_cast<int>(bound), bound == 1 ? "" : "s", static_cast<Py_ssize_t>(n));
    return true;
}
