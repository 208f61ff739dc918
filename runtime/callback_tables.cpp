// The callback tables handed to the managed side. Positions and counts are
// the interface (cbtab in abi/services.h); the odd-sized tables and the two
// outer ones end with a null pointer, the others do not.
#include <cstring>
#include <iterator>

#include "callbacks.h"
#include "convert.h"
#include "registry.h"
#include "releases.h"

namespace {

template <typename Function>
void* entry(Function* function) {
    return reinterpret_cast<void*>(function);
}

void* m_py_read_callbacks[] = {
    entry(fn_read_py_string),        entry(fn_read_py_bool),      entry(fn_read_py_vers_long),
    entry(fn_read_py_double),        entry(fn_read_py_decimal),   entry(fn_read_py_decimal_tuple),
    entry(fn_read_py_vers_datetime), entry(fn_read_py_vers_date), entry(fn_read_py_vers_time),
    entry(fn_read_py_datetimedelta), entry(fn_read_py_guid),      nullptr,
};

void* m_py_write_callbacks[] = {
    entry(fn_write_py_tpo),           entry(fn_write_py_bool),
    entry(fn_write_py_long),          entry(fn_write_py_ulong),
    entry(fn_write_py_longlong),      entry(fn_write_py_ulonglong),
    entry(fn_write_py_double),        entry(fn_write_py_decimal),
    entry(fn_write_py_date_time),     entry(fn_write_py_date_time_offset),
    entry(fn_write_py_datetimedelta), entry(fn_write_py_timezone),
    entry(fn_write_py_guid),          entry(fn_write_py_char),
};

void* m_py_buffer_callbacks[] = {
    entry(fn_get_sizeof_py_byffer),
    entry(fn_create_py_byffer),
    entry(fn_read_py_buffer_view),
    entry(fn_release_py_buffer),
};

void* m_py_tpo_api_callbacks[] = {entry(fn_try_write_py_tpo)};

void* m_py_iter_callbacks[] = {entry(fn_clbk_iter_next)};

void* m_py_ucol_callbacks[] = {
    entry(fn_clbk_ucol_list_length),       entry(fn_clbk_ucol_list_longlength),
    entry(fn_clbk_ucol_remove_at),         entry(fn_clbk_ucol_clear),
    entry(fn_clbk_ucol_sequence_length),   entry(fn_clbk_ucol_sequence_longlength),
    entry(fn_clbk_ucol_get_enumerator),    entry(fn_clbk_ucol_object_length),
    entry(fn_clbk_ucol_create_fast_list),  entry(fn_clbk_ucol_create_fast_longlist),
    entry(fn_clbk_ucol_get_unicode_bytes), nullptr,
};

void* m_py_olist_callbacks[] = {
    entry(fn_clbk_olist_get_item),
    entry(fn_clbk_olist_set_item),
    entry(fn_clbk_olist_add),
    entry(fn_clbk_olist_insert),
    entry(fn_clbk_olist_remove),
    entry(fn_clbk_olist_contains),
    entry(fn_clbk_olist_index_of),
    entry(fn_clbk_olist_set_fast_item),
    entry(fn_clbk_olist_write_clr_ilist),
    entry(fn_clbk_olist_write_clr_arrlist),
    entry(fn_clbk_olist_write_clr_array),
    nullptr,
};

void* m_py_oseq_callbacks[] = {
    entry(fn_clbk_oseq_get_item),
    entry(fn_clbk_oseq_contains),
    entry(fn_clbk_oseq_index_of),
    nullptr,
};

void* m_py_rawio_callbacks[] = {
    entry(fn_clbk_rawio_write),    entry(fn_clbk_rawio_write_byte), entry(fn_clbk_rawio_read),
    entry(fn_clbk_rawio_readbyte), entry(fn_clbk_rawio_seek),       entry(fn_clbk_rawio_flush),
    entry(fn_clbk_rawio_close),    entry(fn_clbk_rawio_readable),   entry(fn_clbk_rawio_writable),
    entry(fn_clbk_rawio_seekable), entry(fn_clbk_rawio_tell),       entry(fn_clbk_rawio_length),
};

void** m_all_py_wrapper_callbacks[] = {
    m_py_read_callbacks, m_py_write_callbacks, m_py_buffer_callbacks, m_py_tpo_api_callbacks, m_py_iter_callbacks,
    m_py_ucol_callbacks, m_py_olist_callbacks, m_py_oseq_callbacks,   m_py_rawio_callbacks,   nullptr,
};

static_assert(std::size(m_py_read_callbacks) == cbtab::kReadCount + 1, "read table");
static_assert(std::size(m_py_write_callbacks) == cbtab::kWriteCount, "write table");
static_assert(std::size(m_py_buffer_callbacks) == cbtab::kBufferCount, "buffer table");
static_assert(std::size(m_py_tpo_api_callbacks) == 1, "wrapper-lookup table");
static_assert(std::size(m_py_iter_callbacks) == cbtab::kIterCount, "iterator table");
static_assert(std::size(m_py_ucol_callbacks) == cbtab::kUcolCount + 1, "collection table");
static_assert(std::size(m_py_olist_callbacks) == cbtab::kOlistCount + 1, "list table");
static_assert(std::size(m_py_oseq_callbacks) == cbtab::kOseqCount + 1, "sequence table");
static_assert(std::size(m_py_rawio_callbacks) == cbtab::kRawIoCount, "raw-stream table");
static_assert(std::size(m_all_py_wrapper_callbacks) == cbtab::kStaticCount + 1, "outer static table");

}  // namespace

PyObject* fn_get_py_none() { Py_RETURN_NONE; }
void fn_xinc_ref(PyObject* object) { Py_XINCREF(object); }
void fn_xdec_ref(PyObject* object) { DeferredReleases::release(object); }

void* m_py_obj_api_callbacks[cbtab::kObjApiCount + 1] = {entry(fn_get_py_none), entry(fn_xinc_ref), entry(fn_xdec_ref),
                                                         nullptr};

void*** get_all_py_wrapper_callbacks() { return m_all_py_wrapper_callbacks; }

// ------------------------------------------------------- deferred releases
namespace {

// The outermost scope under way on this thread, or null.
thread_local DeferredReleases* t_outermost = nullptr;
// The outermost scopes under way on every thread: while there are none
// (nearly always), a release reads nothing of its thread's.
int32_t g_outermost_count = 0;

}  // namespace

DeferredReleases::DeferredReleases(Py_ssize_t expected) noexcept : outer_(t_outermost) {
    DeferredReleases* scope = outer_ != nullptr ? outer_ : this;
    if (outer_ == nullptr) {
        t_outermost = this;
        ++g_outermost_count;
    }
    const size_t wanted = expected > 0 ? size_t(expected) : 0;
    if (wanted > scope->capacity_ - scope->count_ && !scope->room(scope->count_ + wanted)) {
        ready_ = false;
        PyErr_NoMemory();
    }
}

DeferredReleases::~DeferredReleases() {
    if (outer_ != nullptr) return;
    // A release may run Python code, whose list operations are outermost
    // scopes of their own; a pending error is kept as it was.
    t_outermost = nullptr;
    --g_outermost_count;
    if (count_ != 0) {
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        for (size_t k = 0; k < count_; ++k) Py_DECREF(items_[k]);
        PyErr_Restore(type, value, traceback);
    }
    if (items_ != local_) PyMem_Free(items_);
}

bool DeferredReleases::room(size_t count) noexcept {
    if (count > size_t(PY_SSIZE_T_MAX) / sizeof(PyObject*)) return false;
    const size_t bytes = count * sizeof(PyObject*);
    void* grown = items_ == local_ ? PyMem_Malloc(bytes) : PyMem_Realloc(items_, bytes);
    if (grown == nullptr) return false;
    if (items_ == local_) std::memcpy(grown, local_, count_ * sizeof(PyObject*));
    items_ = static_cast<PyObject**>(grown);
    capacity_ = count;
    return true;
}

void DeferredReleases::keep(PyObject* object) noexcept {
    if (count_ == capacity_ && !room(capacity_ * 2)) {
        Py_DECREF(object);  // no room: at once (releases.h)
        return;
    }
    items_[count_++] = object;
}

void DeferredReleases::release(PyObject* object) noexcept {
    if (object == nullptr) return;
    DeferredReleases* scope = g_outermost_count != 0 && Py_REFCNT(object) == 1 ? t_outermost : nullptr;
    if (scope == nullptr)
        Py_DECREF(object);
    else
        scope->keep(object);
}
