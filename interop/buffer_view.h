// _ShlBufferView: exports a block of memory it does not own through the
// buffer protocol, without copying it. Whoever makes a view keeps the
// memory alive for as long as the view may be used; the stream callbacks do
// not lend managed memory this way (they hand out memoryviews over copies).
#pragma once

#include "../runtime/py.h"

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
