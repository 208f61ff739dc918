#include "buffer_view.h"

namespace {

int buffer_view_getbuffer(PyObject* self, Py_buffer* request, int flags) {
    PyShlBufferView* view = reinterpret_cast<PyShlBufferView*>(self);
    return PyBuffer_FillInfo(request, self, view->buffer, view->length, view->readonly, flags);
}

PyBufferProcs buffer_view_as_buffer = {buffer_view_getbuffer, nullptr};

PyTypeObject make_type() {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0) "vornal.zaviz._quelda._interop._ShlBufferView"};
    type.tp_basicsize = sizeof(PyShlBufferView);
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_as_buffer = &buffer_view_as_buffer;
    return type;
}

}  // namespace

PyTypeObject PyShlBufferView_Type = make_type();

PyObject* fn_create_shlbuffer_view(void* memory, Py_ssize_t length, int32_t readonly) {
    if (length < 0) {
        PyErr_Format(PyExc_ValueError, "negative buffer view length %zd", length);
        return nullptr;
    }
    if (PyType_Ready(&PyShlBufferView_Type) < 0) return nullptr;
    PyShlBufferView* view = PyObject_New(PyShlBufferView, &PyShlBufferView_Type);
    if (view == nullptr) return nullptr;
    view->buffer = memory;
    view->length = length;
    view->readonly = readonly;
    return reinterpret_cast<PyObject*>(view);
}
