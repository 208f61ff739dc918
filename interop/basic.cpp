// _IDisposableWrapper (with), _IterWrapper (a managed enumerator as a
// Python iterator) and _IterableWrapper (a managed enumerable).
#include "../host/object_host.h"
#include "../runtime/marks.h"
#include "../runtime/registry.h"
#include "kinds.h"

ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_idisposable_enter(PyObject* self, PyObject*) { return Py_NewRef(self); }

ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_idisposable_exit(PyObject* self, PyObject*) {
    ObjectHost::get_instance().dispose(clr_handle(self));
    return none_unless_error();
}

ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_iter_iter(PyObject* self) { return Py_NewRef(self); }

namespace {

// What a step gives when it yields no item: StopIteration at the end
// (unless an error is pending, or an interrupt held for the iteration is
// raised in its place), else the pending error or one that says so; the
// item the managed side left is dropped, also when an interrupt held for
// the step is raised in its place.
__attribute__((noinline, cold)) PyObject* no_item(int32_t status, PyObject* item) {
    Py_XDECREF(item);
    if (!managed_call_failed() && status == 1) PyErr_SetNone(PyExc_StopIteration);
    ensure_error();
    return nullptr;
}

}  // namespace

// Called once per item: the proxy as made (an instance exists), the item
// handed on, everything else out of the way.
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_iter_iternext(PyObject* self) {
    PyObject* item = nullptr;
    const int32_t status = PyHost_ph_Iter::made().MoveNext(clr_handle(self), &item);
    if (status != 0 || item == nullptr) return no_item(status, item);
    return managed_call_failed() ? no_item(0, item) : item;
}

ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_iterable_iter(PyObject* self) {
    return guarded<PyObject*>(nullptr, [self]() -> PyObject* {
        PyObjectOutArg enumerator{nullptr, 0};
        const int32_t status = PyHost_ph_Iterable::get_instance().GetEnumerator(clr_handle(self), &enumerator);
        if (status < 0 || managed_call_failed()) {
            release_unowned(enumerator.handle);
            ensure_error();
            return nullptr;
        }
        if (enumerator.handle == nullptr) Py_RETURN_NONE;
        PyTypeObject* type = get_py_type_weak_object_by_arg(enumerator);
        if (type == nullptr || !fn_contains_implicit_ifc_markattr(type, &wrpPye_tyds_IterWrapper))
            type = &wrpPye_tyds_IterWrapper;
        return fn_py_clr_type_generic_new(enumerator.handle, type);
    });
}

namespace {

PyMethodDef disposable_methods[] = {
    {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},
    {"__exit__", wrpPye_bltp_idisposable_exit, METH_VARARGS, nullptr},
    WRPPYE_BUILTIN_METHOD_ROWS(IDisposableKind),
    {nullptr, nullptr, 0, nullptr},
};
PyMethodDef iter_methods[] = {WRPPYE_BUILTIN_METHOD_ROWS(IterKind), {nullptr, nullptr, 0, nullptr}};
PyMethodDef iterable_methods[] = {WRPPYE_BUILTIN_METHOD_ROWS(IterableKind), {nullptr, nullptr, 0, nullptr}};

constexpr PyTypeObject iteration_type(const char* name, newfunc creation, PyMethodDef* methods, getiterfunc iter,
                                      iternextfunc next) {
    WrapperSlots slots = interop_slots(name, creation, methods);
    slots.iter = iter;
    slots.next = next;
    return wrapper_type(slots);
}

}  // namespace

PyTypeObject wrpPye_tyds_IDisposableWrapper = wrapper_type(interop_slots(
    "vornal.zaviz._quelda._interop._IDisposableWrapper", wrpPye_tpsb_idisposable_tp_new, disposable_methods));
PyTypeObject wrpPye_tyds_IterWrapper =
    iteration_type("vornal.zaviz._quelda._interop._IterWrapper", wrpPye_tpsb_iter_tp_new, iter_methods,
                   wrpPye_bltp_iter_iter, wrpPye_bltp_iter_iternext);
PyTypeObject wrpPye_tyds_IterableWrapper =
    iteration_type("vornal.zaviz._quelda._interop._IterableWrapper", wrpPye_tpsb_iterable_tp_new, iterable_methods,
                   wrpPye_bltp_iterable_iter, nullptr);
