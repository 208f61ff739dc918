// The callback tables handed to the managed side. Positions and counts are
// the interface (cbtab in abi/services.h); the odd-sized tables and the two
// outer ones end with a null pointer, the others do not.
#include <cstring>
#include <iterator>
#include <utility>

#include "callbacks.h"
#include "convert.h"
#include "errors.h"
#include "registry.h"
#include "releases.h"

namespace {

// Every entry of these tables may run Python code (an allocation may start
// a collection too): each runs with no collecting scope (python_entry,
// releases.h), so that the releases on its thread go at once while it
// runs. The object API's entries below run none of their own.
void* m_py_read_callbacks[] = {
    python_entry<fn_read_py_string>(),        python_entry<fn_read_py_bool>(),
    python_entry<fn_read_py_vers_long>(),     python_entry<fn_read_py_double>(),
    python_entry<fn_read_py_decimal>(),       python_entry<fn_read_py_decimal_tuple>(),
    python_entry<fn_read_py_vers_datetime>(), python_entry<fn_read_py_vers_date>(),
    python_entry<fn_read_py_vers_time>(),     python_entry<fn_read_py_datetimedelta>(),
    python_entry<fn_read_py_guid>(),          nullptr,
};

void* m_py_write_callbacks[] = {
    python_entry<fn_write_py_tpo>(),           python_entry<fn_write_py_bool>(),
    python_entry<fn_write_py_long>(),          python_entry<fn_write_py_ulong>(),
    python_entry<fn_write_py_longlong>(),      python_entry<fn_write_py_ulonglong>(),
    python_entry<fn_write_py_double>(),        python_entry<fn_write_py_decimal>(),
    python_entry<fn_write_py_date_time>(),     python_entry<fn_write_py_date_time_offset>(),
    python_entry<fn_write_py_datetimedelta>(), python_entry<fn_write_py_timezone>(),
    python_entry<fn_write_py_guid>(),          python_entry<fn_write_py_char>(),
};

void* m_py_buffer_callbacks[] = {
    python_entry<fn_get_sizeof_py_byffer>(),
    python_entry<fn_create_py_byffer>(),
    python_entry<fn_read_py_buffer_view>(),
    python_entry<fn_release_py_buffer>(),
};

void* m_py_tpo_api_callbacks[] = {python_entry<fn_try_write_py_tpo>()};

void* m_py_iter_callbacks[] = {python_entry<fn_clbk_iter_next>()};

void* m_py_ucol_callbacks[] = {
    python_entry<fn_clbk_ucol_list_length>(),       python_entry<fn_clbk_ucol_list_longlength>(),
    python_entry<fn_clbk_ucol_remove_at>(),         python_entry<fn_clbk_ucol_clear>(),
    python_entry<fn_clbk_ucol_sequence_length>(),   python_entry<fn_clbk_ucol_sequence_longlength>(),
    python_entry<fn_clbk_ucol_get_enumerator>(),    python_entry<fn_clbk_ucol_object_length>(),
    python_entry<fn_clbk_ucol_create_fast_list>(),  python_entry<fn_clbk_ucol_create_fast_longlist>(),
    python_entry<fn_clbk_ucol_get_unicode_bytes>(), nullptr,
};

void* m_py_olist_callbacks[] = {
    python_entry<fn_clbk_olist_get_item>(),
    python_entry<fn_clbk_olist_set_item>(),
    python_entry<fn_clbk_olist_add>(),
    python_entry<fn_clbk_olist_insert>(),
    python_entry<fn_clbk_olist_remove>(),
    python_entry<fn_clbk_olist_contains>(),
    python_entry<fn_clbk_olist_index_of>(),
    python_entry<fn_clbk_olist_set_fast_item>(),
    python_entry<fn_clbk_olist_write_clr_ilist>(),
    python_entry<fn_clbk_olist_write_clr_arrlist>(),
    python_entry<fn_clbk_olist_write_clr_array>(),
    nullptr,
};

void* m_py_oseq_callbacks[] = {
    python_entry<fn_clbk_oseq_get_item>(),
    python_entry<fn_clbk_oseq_contains>(),
    python_entry<fn_clbk_oseq_index_of>(),
    nullptr,
};

void* m_py_rawio_callbacks[] = {
    python_entry<fn_clbk_rawio_write>(),    python_entry<fn_clbk_rawio_write_byte>(),
    python_entry<fn_clbk_rawio_read>(),     python_entry<fn_clbk_rawio_readbyte>(),
    python_entry<fn_clbk_rawio_seek>(),     python_entry<fn_clbk_rawio_flush>(),
    python_entry<fn_clbk_rawio_close>(),    python_entry<fn_clbk_rawio_readable>(),
    python_entry<fn_clbk_rawio_writable>(), python_entry<fn_clbk_rawio_seekable>(),
    python_entry<fn_clbk_rawio_tell>(),     python_entry<fn_clbk_rawio_length>(),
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
void fn_xdec_ref(PyObject* object) { ReleaseScope::release(object); }

namespace {

template <typename Function>
void* entry(Function* function) {
    return reinterpret_cast<void*>(function);
}

}  // namespace

void* m_py_obj_api_callbacks[cbtab::kObjApiCount + 1] = {entry(fn_get_py_none), entry(fn_xinc_ref), entry(fn_xdec_ref),
                                                         nullptr};

void*** get_all_py_wrapper_callbacks() { return m_all_py_wrapper_callbacks; }

// ------------------------------------------------------- release scopes
namespace {

// The scope whose managed call is under way on this thread (its releases
// kept there), or null.
thread_local ReleaseScope* t_collecting = nullptr;

}  // namespace

int32_t ReleaseScope::open_ = 0;

ReleaseScope::ReleaseScope(Order order, Py_ssize_t expected) noexcept : order_(order) {
    ++open_;
    // One place beyond the releases expected: the last of them asks for
    // no growth (keep).
    const size_t wanted = expected > 0 ? size_t(expected) + 1 : 0;
    if (wanted > capacity_ && !room(wanted)) {
        ready_ = false;
        PyErr_NoMemory();
    }
}

ReleaseScope::~ReleaseScope() {
    --open_;
    // A release may run Python code, whose list operations are scopes of
    // their own; a pending error is kept as it was.
    if (count_ != 0) {
        if (order_ == Order::kLastFirst)
            for (size_t low = 0, high = count_; low + 1 < high; ++low, --high)
                std::swap(items_[low], items_[high - 1]);
        FetchedError pending;
        for (size_t k = 0; k < count_; ++k) Py_DECREF(items_[k]);
        pending.restore();
    }
    if (items_ != local_) PyMem_Free(items_);
}

ReleaseScope* ReleaseScope::exchange(ReleaseScope* scope) noexcept {
    ReleaseScope* previous = t_collecting;
    t_collecting = scope;
    return previous;
}

bool ReleaseScope::room(size_t count) noexcept {
    if (count > size_t(PY_SSIZE_T_MAX) / sizeof(PyObject*)) return false;
    const size_t bytes = count * sizeof(PyObject*);
    void* grown = items_ == local_ ? PyMem_Malloc(bytes) : PyMem_Realloc(items_, bytes);
    if (grown == nullptr) return false;
    if (items_ == local_) std::memcpy(grown, local_, count_ * sizeof(PyObject*));
    items_ = static_cast<PyObject**>(grown);
    capacity_ = count;
    return true;
}

void ReleaseScope::keep(PyObject* object) noexcept {
    // The room grows while one place is free: a growth that fails leaves
    // it to this release, and the next one asks again.
    if (count_ + 1 >= capacity_ && !room(capacity_ * 2) && count_ == capacity_) {
        // No place left: at once, with no scope collecting (releases.h).
        Collecting none(nullptr);
        Py_DECREF(object);
        return;
    }
    items_[count_++] = object;
}

void ReleaseScope::release(PyObject* object) noexcept {
    if (object == nullptr) return;
    ReleaseScope* scope = open_ != 0 ? t_collecting : nullptr;
    if (scope == nullptr)
        Py_DECREF(object);
    else
        scope->keep(object);
}
