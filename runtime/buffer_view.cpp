#include "buffer_view.h"

#include <cstddef>

#include "type_ready.h"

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
    if (ready_type(&PyShlBufferView_Type, 0) < 0) return nullptr;
    PyShlBufferView* view = PyObject_New(PyShlBufferView, &PyShlBufferView_Type);
    if (view == nullptr) return nullptr;
    view->buffer = memory;
    view->length = length;
    view->readonly = readonly;
    return reinterpret_cast<PyObject*>(view);
}

// ------------------------------------------------------------ stream blocks
namespace {

struct StreamBlock {
    PyObject_VAR_HEAD Py_ssize_t length;  // the bytes exported, at most ob_size
    int readonly;
    char data[1];
};

StreamBlock* as_block(PyObject* object) { return reinterpret_cast<StreamBlock*>(object); }

int stream_block_getbuffer(PyObject* self, Py_buffer* request, int flags) {
    StreamBlock* block = as_block(self);
    return PyBuffer_FillInfo(request, self, block->data, block->length, block->readonly, flags);
}

PyBufferProcs stream_block_as_buffer = {stream_block_getbuffer, nullptr};

PyTypeObject make_block_type() {
    PyTypeObject type = {PyVarObject_HEAD_INIT(nullptr, 0) "vornal.zaviz._quelda._interop._ShlStreamBlock"};
    type.tp_basicsize = offsetof(StreamBlock, data);
    type.tp_itemsize = 1;
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_as_buffer = &stream_block_as_buffer;
    return type;
}

}  // namespace

PyTypeObject PyShlStreamBlock_Type = make_block_type();

namespace {

PyObject* new_block(Py_ssize_t length) {
    if (ready_type(&PyShlStreamBlock_Type, 0) < 0) return nullptr;
    return reinterpret_cast<PyObject*>(PyObject_NewVar(StreamBlock, &PyShlStreamBlock_Type, length < 1 ? 1 : length));
}

}  // namespace

PyShlStreamBlock::PyShlStreamBlock(Py_ssize_t length, bool readonly) : m_block(nullptr) {
    if (length < 0) {
        PyErr_Format(PyExc_ValueError, "negative buffer view length %zd", length);
        return;
    }
    m_block = new_block(length);
    if (m_block == nullptr) return;
    as_block(m_block)->length = length;
    as_block(m_block)->readonly = readonly ? 1 : 0;
}

PyShlStreamBlock::~PyShlStreamBlock() { Py_XDECREF(m_block); }

char* PyShlStreamBlock::data() const { return as_block(m_block)->data; }

PyObject* PyShlStreamBlock::call(PyObject* stream, PyObject* name) const {
    PyObject* view = PyMemoryView_FromObject(m_block);
    if (view == nullptr) return nullptr;
    PyObject* result = PyObject_CallMethodObjArgs(stream, name, view, nullptr);
    Py_DECREF(view);
    return result;
}
