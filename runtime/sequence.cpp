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

// PyShlSequence_Concat of an exact list: its items are taken, each with a
// reference of its own, before the result is made and the collection read,
// which may run Python code (an allocation may start a collection, whose
// callbacks and finalisers may empty or refill the list): the result ends
// in the items the list had when `+` began. Taking them runs none: the
// room for more than a few comes from PyMem_Malloc, which starts no
// collection.
PyObject* concat_list(Py_ssize_t length, PyObject* other, PyObject* (*prefix)(void* context, Py_ssize_t size),
                      void* context) {
    constexpr Py_ssize_t kLocal = 16;
    PyObject* local[kLocal];
    const Py_ssize_t n = PyList_GET_SIZE(other);
    PyObject** items = n <= kLocal ? local : PyMem_New(PyObject*, size_t(n));
    if (items == nullptr) return PyErr_NoMemory();
    for (Py_ssize_t i = 0; i < n; ++i) items[i] = Py_NewRef(PyList_GET_ITEM(other, i));
    PyObject* result = prefix(context, length + n);
    for (Py_ssize_t i = 0; i < n; ++i) {
        if (result != nullptr)
            PyList_SET_ITEM(result, length + i, items[i]);
        else
            Py_DECREF(items[i]);
    }
    if (items != local) PyMem_Free(items);
    return result;
}

}  // namespace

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
