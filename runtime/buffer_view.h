// Memory lent to Python through the buffer protocol.
//
// _ShlBufferView exports a block of memory it does not own, without copying
// it: whoever makes a view keeps the memory alive for as long as the view
// may be used.
//
// PyShlStreamBlock is how the stream callbacks hand a block to a Python
// stream's write or readinto: a memoryview over memory a Python object of
// the module's owns, so that a view the stream keeps past the call stays
// valid and reaches nothing managed. Each call has a block of its own.
#pragma once

#include "py.h"

struct PyShlBufferView {
    PyObject_HEAD void* buffer;  // not owned
    Py_ssize_t length;
    int32_t readonly;  // 1 read-only, 0 writable
};

extern PyTypeObject PyShlBufferView_Type;

// A new view over (memory, length), or null with the error pending (a
// negative length is refused with ValueError). The type is readied on first
// use.
ZAVIZ_EXTERN_C PyObject* fn_create_shlbuffer_view(void* memory, Py_ssize_t length, int32_t readonly);

// The blocks' type (_ShlStreamBlock), readied on the first block.
extern PyTypeObject PyShlStreamBlock_Type;

// One block of `length` bytes for one stream call.
class PyShlStreamBlock {
public:
    // Check ok() (false: the error is pending, a negative length included).
    PyShlStreamBlock(Py_ssize_t length, bool readonly);
    // Lets the block go (a stream that kept a view keeps it alive).
    ~PyShlStreamBlock();
    PyShlStreamBlock(const PyShlStreamBlock&) = delete;
    PyShlStreamBlock& operator=(const PyShlStreamBlock&) = delete;

    bool ok() const { return m_block != nullptr; }
    char* data() const;
    // stream.<name>(memoryview over the block); null with the error pending.
    PyObject* call(PyObject* stream, PyObject* name) const;

private:
    PyObject* m_block;
};
