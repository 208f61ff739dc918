// _ShlBufferView: lends a block of managed memory to a Python stream method
// through the buffer protocol, without copying it. The memory is valid only
// while the callback that lent it runs; the callback revokes the view before
// it returns, so a stream that keeps the view gets a ValueError instead of
// reaching memory that is no longer its to touch.
#pragma once

#include "../runtime/py.h"

struct PyShlBufferView {
    PyObject_HEAD void* buffer;  // not owned
    Py_ssize_t length;
    int32_t readonly;  // 1 read-only, 0 writable
    int32_t revoked;   // 1 once the lending callback has returned
};

extern PyTypeObject PyShlBufferView_Type;

// A new view over (memory, length), or null with the error pending (a
// negative length is refused with ValueError). The type is readied on first
// use.
ZAVIZ_EXTERN_C PyObject* fn_create_shlbuffer_view(void* memory, Py_ssize_t length, int32_t readonly);
// Detaches the view from its memory: every later buffer request fails.
void fn_revoke_shlbuffer_view(PyObject* view);

// A view lent for one scope: revoked and released when the scope ends.
class PyShlLentBufferView {
public:
    PyShlLentBufferView(void* memory, Py_ssize_t length, bool readonly)
        : m_view(fn_create_shlbuffer_view(memory, length, readonly ? 1 : 0)) {}
    ~PyShlLentBufferView() {
        if (m_view == nullptr) return;
        fn_revoke_shlbuffer_view(m_view);
        Py_DECREF(m_view);
    }
    PyShlLentBufferView(const PyShlLentBufferView&) = delete;
    PyShlLentBufferView& operator=(const PyShlLentBufferView&) = delete;

    // Null when the view could not be made (the error is pending).
    PyObject* get() const { return m_view; }

private:
    PyObject* m_view;
};
