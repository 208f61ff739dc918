// The collection, list, sequence and iterator callbacks: how the managed side
// reads and changes the Python lists, sequences and iterators handed to it.
#include <cstdint>
#include <vector>

#include "../host/exchange_host.h"
#include "callbacks.h"
#include "convert.h"
#include "errors.h"
#include "identifiers.h"
#include "sequence.h"
#include "wrapper.h"

namespace {

// The status of a failed element access: -2 for an index out of range.
int32_t index_failure() { return PyErr_ExceptionMatches(PyExc_IndexError) ? -2 : -1; }

// A method call by interned name: 0, or -1 with the error pending.
int32_t call_method(PyObject* object, PyObject* name, PyObject* argument) {
    PyObject* result = PyObject_CallMethodObjArgs(object, name, argument, nullptr);
    if (result == nullptr) return -1;
    Py_DECREF(result);
    return 0;
}

int32_t to_variant(PyObject* element, VariantArg* out) {
    return fn_conv_py_variant_to_clr_variant(element, out) == 1 ? 0 : -1;
}

// A position that must reach the managed side as Int32: the position, or
// -2 with IndexError pending.
int32_t int32_position(Py_ssize_t position) {
    return is_clong_value_out_of_clr_range<int32_t, IndexSubjTrait>(position, "Int32") ? -2
                                                                                       : static_cast<int32_t>(position);
}

template <typename Count>
PyObject** create_fast_list(Count count, PyObject** out) {
    *out = PyList_New(static_cast<Py_ssize_t>(count));
    if (*out == nullptr || count == 0) return nullptr;
    return reinterpret_cast<PyListObject*>(*out)->ob_item;
}

PyTypeObject* g_list_writer_types[3] = {nullptr, nullptr, nullptr};
const char* const kListWriterTypeNames[3] = {"_IListWrapper", "_ArrListWrapper", "_ArrayWrapper"};

PyObject* write_clr_list(ClrHandle handle, PyClrListWriter writer) {
    const int index = static_cast<int>(writer);
    if (g_list_writer_types[index] == nullptr) {
        if (handle != nullptr) ExchangeHost::get_instance().free_instance(handle);
        PyErr_Format(PyExc_TypeError, "the interop type %s is not ready", kListWriterTypeNames[index]);
        return nullptr;
    }
    return fn_py_clr_type_generic_new(handle, g_list_writer_types[index]);
}

}  // namespace

// ------------------------------------------------------------- collections
Py_ssize_t fn_clbk_ucol_list_length(PyObject* list) { return PyList_Size(list); }
Py_ssize_t fn_clbk_ucol_list_longlength(PyObject* list) { return PyList_Size(list); }

int32_t fn_clbk_ucol_remove_at(PyObject* object, int32_t index) {
    PyObject* position = PyLong_FromLong(index);
    if (position == nullptr) return -1;
    const int32_t status = call_method(object, PyWrpIdList_Pop, position);
    Py_DECREF(position);
    return status == 0 ? 0 : index_failure();
}

int32_t fn_clbk_ucol_clear(PyObject* object) { return call_method(object, PyWrpIdList_Clear, nullptr); }

Py_ssize_t fn_clbk_ucol_sequence_length(PyObject* object) { return PySequence_Size(object); }
Py_ssize_t fn_clbk_ucol_sequence_longlength(PyObject* object) { return PySequence_Size(object); }

PyObject* fn_clbk_ucol_get_enumerator(PyObject* object) { return PyObject_GetIter(object); }

Py_ssize_t fn_clbk_ucol_object_length(PyObject* object) { return PyObject_Size(object); }

PyObject** fn_clbk_ucol_create_fast_list(int32_t count, PyObject** out) { return create_fast_list(count, out); }
PyObject** fn_clbk_ucol_create_fast_longlist(int64_t count, PyObject** out) { return create_fast_list(count, out); }

// ------------------------------------------------------------------ lists
int32_t fn_clbk_olist_get_item(PyObject* list, int32_t index, VariantArg* out) {
    PyObject* element = PyList_GetItem(list, index);
    if (element != nullptr) {
        const bool converted = to_variant(Py_NewRef(element), out) == 0;
        return PyShlList_ReleaseConverted(list, index, element, converted) ? 0 : -1;
    }
    if (PyErr_Occurred()) return index_failure();
    // A slot of a fast list that was never filled.
    PyErr_Format(PyExc_ValueError, "the list item at index %d is not set", static_cast<int>(index));
    return -1;
}

int32_t fn_clbk_olist_set_item(PyObject* list, int32_t index, PyObject* item) {
    // PyList_SetItem takes the item over, also when it fails.
    return PyList_SetItem(list, index, item) == 0 ? 0 : index_failure();
}

int32_t fn_clbk_olist_add(PyObject* list, PyObject* item) {
    const int status = PyList_Append(list, item);
    Py_XDECREF(item);
    if (status < 0) return -1;
    const Py_ssize_t length = PyList_GET_SIZE(list);
    if (is_clong_value_out_of_clr_range<int32_t, ValueSubjTrait>(length, "Int32")) return -1;
    return static_cast<int32_t>(length);
}

int32_t fn_clbk_olist_insert(PyObject* list, int32_t index, PyObject* item) {
    const int status = PyList_Insert(list, index, item);
    Py_XDECREF(item);
    return status == 0 ? 0 : index_failure();
}

int32_t fn_clbk_olist_remove(PyObject* list, PyObject* item) {
    const int32_t status = call_method(list, PyWrpIdList_Remove, item);
    Py_XDECREF(item);
    return status;
}

int32_t fn_clbk_olist_contains(PyObject* list, PyObject* item) {
    const int32_t status = call_method(list, PyWrpIdList_Index, item);
    Py_XDECREF(item);
    if (status == 0) return 1;
    if (!PyErr_ExceptionMatches(PyExc_ValueError)) return -1;
    PyErr_Clear();
    return 0;
}

int32_t fn_clbk_olist_index_of(PyObject* list, PyObject* item) {
    PyObject* result = PyObject_CallMethodObjArgs(list, PyWrpIdList_Index, item, nullptr);
    Py_XDECREF(item);
    if (result == nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_ValueError)) return -2;
        PyErr_Clear();
        return -1;
    }
    Py_ssize_t position = 0;
    const int converted = fn_conv_py_obj_to_ssize_t(result, &position);
    Py_DECREF(result);
    return converted == 1 ? int32_position(position) : -2;
}

void fn_clbk_olist_set_fast_item(PyObject** items, int32_t index, PyObject* item) { items[index] = item; }

void fn_set_clr_list_writer_type(PyClrListWriter writer, PyTypeObject* type) {
    g_list_writer_types[static_cast<int>(writer)] = type;
}

PyObject* fn_clbk_olist_write_clr_ilist(ClrHandle handle) { return write_clr_list(handle, PyClrListWriter::IList); }
PyObject* fn_clbk_olist_write_clr_arrlist(ClrHandle handle) { return write_clr_list(handle, PyClrListWriter::ArrList); }
PyObject* fn_clbk_olist_write_clr_array(ClrHandle handle) { return write_clr_list(handle, PyClrListWriter::Array); }

// -------------------------------------------------------------- sequences
namespace {

// Items of sequence reads that reached the managed side as their wrapper's
// handle and had no other owner (a wrapper that the sequence made for the
// read): kept until the managed side has moved on, that is until the next
// sequence read or the interpreter's next pending calls (which the main
// thread runs; a read on another thread while the main thread waits keeps
// its last wrappers until the next read), then released. Guarded by the
// interpreter lock; like the module's other state, one per process.
std::vector<PyObject*> g_kept_items;
bool g_release_scheduled = false;

void release_kept_items() {
    if (g_kept_items.empty()) return;
    std::vector<PyObject*> items;
    items.swap(g_kept_items);  // a wrapper's release may read again
    for (PyObject* item : items) Py_DECREF(item);
}

int release_kept_items_later(void*) {
    g_release_scheduled = false;
    release_kept_items();
    return 0;
}

// Takes the reference to an item whose record holds its wrapper's handle:
// released now when someone else keeps the item alive, else kept. 0, or -1
// with MemoryError (the reference released).
int32_t keep_wrapper_item(PyObject* element) {
    if (Py_REFCNT(element) > 1) {
        Py_DECREF(element);
        return 0;
    }
    try {
        g_kept_items.push_back(element);
    } catch (...) {
        Py_DECREF(element);
        PyShlErr_FromCurrentException();
        return -1;
    }
    if (!g_release_scheduled && Py_AddPendingCall(&release_kept_items_later, nullptr) == 0) g_release_scheduled = true;
    return 0;
}

}  // namespace

int32_t fn_clbk_oseq_get_item(PyObject* sequence, int32_t index, VariantArg* out) {
    release_kept_items();
    PyObject* element = PySequence_GetItem(sequence, index);
    if (element == nullptr) return index_failure();
    if (to_variant(element, out) != 0) {
        Py_DECREF(element);
        return -1;
    }
    // The record holds the item itself, whose reference goes with it, or
    // its wrapper's handle, which cannot carry it.
    if (out->kind != kVariantRefObject && out->kind != kVariantStruct) return 0;
    return keep_wrapper_item(element);
}

namespace {

// The first position at or after 0 whose element equals the item (the
// element on the left of ==), re-reading the length before every step when
// `live_length` is set, else taking it once. -1 when there is none; -2
// with the error pending when a length, an element or a comparison failed.
Py_ssize_t find_in_sequence(PyObject* sequence, PyObject* item, bool live_length) {
    Py_ssize_t length = PySequence_Size(sequence);
    for (Py_ssize_t i = 0; length >= 0 && i < length; ++i) {
        PyObject* element = PySequence_GetItem(sequence, i);
        if (element == nullptr) {
            if (!PyErr_Occurred()) PyErr_SetString(PyExc_IndexError, "item is null");
            return -2;
        }
        const int equal = PyObject_RichCompareBool(element, item, Py_EQ);
        Py_DECREF(element);
        if (equal != 0) return equal > 0 ? i : -2;
        if (live_length) length = PySequence_Size(sequence);
    }
    return length < 0 ? -2 : -1;
}

}  // namespace

int32_t fn_clbk_oseq_contains(PyObject* sequence, PyObject* item) {
    const Py_ssize_t position = find_in_sequence(sequence, item, true);
    Py_XDECREF(item);
    return position == -2 ? -1 : position >= 0 ? 1 : 0;
}

int32_t fn_clbk_oseq_index_of(PyObject* sequence, PyObject* item) {
    const Py_ssize_t position = find_in_sequence(sequence, item, false);
    Py_XDECREF(item);
    return position < 0 ? static_cast<int32_t>(position) : int32_position(position);
}

// -------------------------------------------------------------- iterators
int32_t fn_clbk_iter_next(PyObject* iterator, PyObject** item, VariantArg* out) {
    if (!PyIter_Check(iterator)) {
        PyErr_Format(PyExc_TypeError, "'%.200s' object is not an iterator", Py_TYPE(iterator)->tp_name);
        return 2;
    }
    PyObject* next = PyIter_Next(iterator);
    if (PyErr_Occurred()) {
        Py_XDECREF(next);
        return 2;
    }
    if (next == nullptr) return 1;
    if (to_variant(next, out) != 0) {
        Py_DECREF(next);
        return 2;
    }
    *item = next;
    return 0;
}
