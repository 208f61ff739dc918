#include "sequence.h"

bool PyShlObject_HasIter(PyObject* object) {
    return Py_TYPE(object)->tp_iter != nullptr || PySequence_Check(object) != 0;
}

#if PY_VERSION_HEX < 0x03070000

namespace {

// A slice member through __index__, clamped to the Py_ssize_t range.
bool slice_index(PyObject* member, Py_ssize_t* target) {
    if (!PyIndex_Check(member)) {
        PyErr_SetString(PyExc_TypeError, "slice indices must be integers or None or have an __index__ method");
        return false;
    }
    const Py_ssize_t value = PyNumber_AsSsize_t(member, nullptr);
    if (value == -1 && PyErr_Occurred()) return false;
    *target = value;
    return true;
}

}  // namespace

int PyShlSlice_Unpack35(PyObject* slice, Py_ssize_t* start, Py_ssize_t* stop, Py_ssize_t* step) {
    PySliceObject* members = reinterpret_cast<PySliceObject*>(slice);
    if (members->step == Py_None) {
        *step = 1;
    } else {
        if (!slice_index(members->step, step)) return -1;
        if (*step == 0) {
            PyErr_SetString(PyExc_ValueError, "slice step cannot be zero");
            return -1;
        }
        if (*step < -PY_SSIZE_T_MAX) *step = -PY_SSIZE_T_MAX;
    }
    if (members->start == Py_None)
        *start = *step < 0 ? PY_SSIZE_T_MAX : 0;
    else if (!slice_index(members->start, start))
        return -1;
    if (members->stop == Py_None)
        *stop = *step < 0 ? PY_SSIZE_T_MIN : PY_SSIZE_T_MAX;
    else if (!slice_index(members->stop, stop))
        return -1;
    return 0;
}

Py_ssize_t PyShlSlice_AdjustIndices35(Py_ssize_t length, Py_ssize_t* start, Py_ssize_t* stop, Py_ssize_t step) {
    const auto adjust = [length, step](Py_ssize_t* index) {
        if (*index < 0) {
            *index += length;
            if (*index < 0) *index = step < 0 ? -1 : 0;
        } else if (*index >= length) {
            *index = step < 0 ? length - 1 : length;
        }
    };
    adjust(start);
    adjust(stop);
    if (step < 0) return *stop < *start ? (*start - *stop - 1) / (-step) + 1 : 0;
    return *start < *stop ? (*stop - *start - 1) / step + 1 : 0;
}

#endif

PyObject* PyShlSequence_Snapshot(PyObject* sequence, Py_ssize_t count, bool* whole) {
    PyObject* snapshot = PyList_New(count);
    if (snapshot == nullptr) return nullptr;
    for (Py_ssize_t k = 0; k < count; ++k) {
        PyObject* item = PySequence_GetItem(sequence, k);
        if (item == nullptr) {
            Py_SET_SIZE(snapshot, k);  // the items fetched before it; its room stays unused
            *whole = false;
            return snapshot;
        }
        PyList_SET_ITEM(snapshot, k, item);
    }
    *whole = true;
    return snapshot;
}

bool PyShlList_ReleaseConverted(PyObject* list, Py_ssize_t index, PyObject* element, bool converted) {
    const bool held = index < PyList_GET_SIZE(list) && PyList_GET_ITEM(list, index) == element;
    Py_DECREF(element);
    if (!converted) return false;
    if (held) return true;
    PyErr_SetString(PyExc_ValueError, "the collection was modified during the operation");
    return false;
}

namespace {

// References to an exact list's items, each taken before anything that may
// run Python code (an allocation may start a collection, whose callbacks
// and finalisers may empty or refill the list, and the interpreter's own
// copies read the list's items after allocating). Taking them runs none:
// the room for more than a few comes from PyMem_Malloc, which starts no
// collection. What is not taken out is released at the end.
class ListItems {
  public:
    explicit ListItems(PyObject* list)
        : count_(PyList_GET_SIZE(list)), items_(count_ <= kLocal ? local_ : PyMem_New(PyObject*, size_t(count_))) {
        if (items_ == nullptr) return;
        for (Py_ssize_t i = 0; i < count_; ++i) items_[i] = Py_NewRef(PyList_GET_ITEM(list, i));
    }
    ~ListItems() {
        if (items_ == nullptr) return;
        for (Py_ssize_t i = 0; i < count_; ++i) Py_XDECREF(items_[i]);
        if (items_ != local_) PyMem_Free(items_);
    }
    ListItems(const ListItems&) = delete;
    ListItems& operator=(const ListItems&) = delete;

    // False when there was no room for them (MemoryError not yet set).
    bool taken() const { return items_ != nullptr; }
    Py_ssize_t count() const { return count_; }
    // Item i's reference, handed over.
    PyObject* take(Py_ssize_t i) {
        PyObject* item = items_[i];
        items_[i] = nullptr;
        return item;
    }

  private:
    static constexpr Py_ssize_t kLocal = 16;
    const Py_ssize_t count_;
    PyObject* local_[kLocal];
    PyObject** items_;
};

// PyShlSequence_Concat of an exact list: its items are taken before the
// result is made and the collection read, so that the result ends in the
// items the list had when `+` began.
PyObject* concat_list(Py_ssize_t length, PyObject* other, PyObject* (*prefix)(void* context, Py_ssize_t size),
                      void* context) {
    ListItems items(other);
    if (!items.taken()) return PyErr_NoMemory();
    PyObject* result = prefix(context, length + items.count());
    if (result != nullptr)
        for (Py_ssize_t i = 0; i < items.count(); ++i) PyList_SET_ITEM(result, length + i, items.take(i));
    return result;
}

}  // namespace

PyObject* PyShlSequence_HeldItems(PyObject* list_or_tuple) {
    if (PyTuple_CheckExact(list_or_tuple)) return Py_NewRef(list_or_tuple);
    ListItems items(list_or_tuple);
    if (!items.taken()) return PyErr_NoMemory();
    PyObject* tuple = PyTuple_New(items.count());
    if (tuple != nullptr)
        for (Py_ssize_t i = 0; i < items.count(); ++i) PyTuple_SET_ITEM(tuple, i, items.take(i));
    return tuple;
}

PyObject* PyShlSequence_Concat(Py_ssize_t length, PyObject* other,
                               PyObject* (*prefix)(void* context, Py_ssize_t size), void* context,
                               Py_ssize_t (*recount)(void* context)) {
    if (PyList_CheckExact(other)) return concat_list(length, other, prefix, context);
    if (PyTuple_CheckExact(other)) {
        const Py_ssize_t n = PyTuple_GET_SIZE(other);
        PyObject* result = prefix(context, length + n);
        if (result != nullptr)
            for (Py_ssize_t i = 0; i < n; ++i)
                PyList_SET_ITEM(result, length + i, Py_NewRef(PyTuple_GET_ITEM(other, i)));
        return result;
    }
    const PySequenceMethods* sequence = Py_TYPE(other)->tp_as_sequence;
    if (PySequence_Check(other) && sequence != nullptr && sequence->sq_length != nullptr) {
        const Py_ssize_t n = PySequence_Size(other);
        if (n < 0) {
            if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "a negative length was reported without an error");
            return nullptr;
        }
        if (recount != nullptr && (length = recount(context)) < 0) return nullptr;
        PyObject* result = prefix(context, length + n);
        for (Py_ssize_t i = 0; result != nullptr && i < n; ++i) {
            PyObject* item = PySequence_GetItem(other, i);
            if (item == nullptr) Py_CLEAR(result);
            else PyList_SET_ITEM(result, length + i, item);
        }
        return result;
    }
    if (!PyShlObject_HasIter(other)) {
        PyErr_SetString(PyExc_ValueError, "argument must be iterable or sequence");
        return nullptr;
    }
    PyObject* result = prefix(context, length);
    if (result == nullptr) return nullptr;
    PyObject* iterator = PyObject_GetIter(other);
    if (iterator == nullptr) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "argument must be iterable");
        Py_DECREF(result);
        return nullptr;
    }
    while (PyObject* item = PyIter_Next(iterator)) {
        const int appended = PyList_Append(result, item);
        Py_DECREF(item);
        if (appended < 0) break;
    }
    Py_DECREF(iterator);
    if (PyErr_Occurred()) Py_CLEAR(result);
    return result;
}
