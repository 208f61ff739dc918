// The Python collection and list protocols of the wrapper types, written
// once over an operations type `Ops` that names the managed side:
//
//   using Value = ...;                      the record a value converts into
//   static int convert(PyObject*, Value*);  the "O&" converter of one value
//   static ClrHandle handle_of(const Value&); the wrapper's handle a
//                                           converted value names, or null
//   static const H& host();                 the proxy with the list members,
//                                           private to protocol::Entries
//                                           and ListChange (its friends)
//   static int32_t length(ClrHandle);       the item count
//   static constexpr bool kEnumerated;      read by enumeration (no
//                                           positional access), else by
//                                           position
//   static constexpr bool kFixedLength;     a managed array: nothing can
//                                           change its length, so nothing
//                                           is removed, the length is
//                                           asked once, before any key is
//                                           converted, and its positions
//                                           are read and stored through
//                                           the entries without a range
//                                           test (SqGetItemNoCheck,
//                                           SqSetItemNoCheck); else a list
//                                           that Python code may resize
//                                           meanwhile, read and stored
//                                           through the range-tested ones
//   static constexpr bool kRunFromLowest;   a slice deletion of step -1
//                                           names its lowest position
//   static constexpr bool kReserves;        extend reserves room first
//   static constexpr bool kTestedItems;     the host makes the items it
//                                           reads into Python objects after
//                                           its own test for a pending
//                                           error: a null item is its
//                                           failure, else the item as the
//                                           managed side built it
//   static constexpr bool kWideRefused;     a position of insert() or
//                                           index() beyond int32 is refused
//                                           with IndexError, else clamped
//   static constexpr bool kPopFlagCounts;   pop hands over the number of its
//                                           arguments as the index flag
//                                           (pop(None): flag 1, index 0),
//                                           else whether it was given an
//                                           index other than None
//   static bool element_refused();          before pop removes anything:
//                                           true with the error pending
//                                           when the element could not be
//                                           handed back (the host state of
//                                           its class), else false
//
// The host's entry points are those of the list proxy (SqGetItem,
// SqSetItemNoCheck, MpRemoveItems, ...): the built-in wrapper types'
// proxies (interop/collections.cpp), or what the generic lists and arrays
// route to the adapters of one element type (generic/lists.h,
// generic/arrays.h). Every managed call is followed by a test for a
// pending Python error. Indexes and counts that do not fit the managed
// int32 never reach the managed side truncated.
#pragma once

#include <climits>
#include <type_traits>

#include "../runtime/py.h"

#include "../runtime/convert.h"
#include "../runtime/descriptors.h"
#include "../runtime/errors.h"
#include "../runtime/releases.h"
#include "../runtime/replaced.h"
#include "../runtime/sequence.h"
#include "../runtime/small_int.h"
#include "frame.h"

namespace protocol {

// An integer key, normalised once against the length; false with the
// error pending (a key of the wrong kind included).
__attribute__((always_inline)) inline bool integer_key(PyObject* key, Py_ssize_t length, Py_ssize_t* index) {
    long long small = 0;
    if (small_int(key, &small)) {
        *index = static_cast<Py_ssize_t>(small);
    } else {
        *index = PyNumber_AsSsize_t(key, PyExc_IndexError);
        if (*index == -1 && PyErr_Occurred()) return false;
    }
    if (*index < 0) *index += length;
    return true;
}

inline bool wrong_key(PyObject* key) {
    PyErr_Format(PyExc_TypeError, "list indices must be integers or slices, not %.200s", Py_TYPE(key)->tp_name);
    return false;
}

// Any key of an array, whose length was asked first: an integer normalised
// against it, or the wrong kind. Out of line, for every array alike.
__attribute__((noinline)) inline bool array_key(PyObject* key, Py_ssize_t length, Py_ssize_t* index) {
    if (!PyLong_CheckExact(key) && !PyIndex_Check(key)) return wrong_key(key);
    return integer_key(key, length, index);
}

// A position clamped into the int32 range: beyond either end it stays
// beyond that end, which is all insert() and index() make of it.
inline int32_t clamp32(Py_ssize_t value) {
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : int32_t(value);
}
inline bool fits32(Py_ssize_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// The items of an exact list or tuple held by a tuple (a tuple itself, a
// list copied, runtime/sequence.h), or null with the error pending.
// Converting an item may run Python code (a type test asks an object its
// __class__, which a class may compute) that changes the list: the items
// borrowed from it and its length would no longer hold, while the copy's
// stay as the call found them.
inline PyObject* held_items(PyObject* list_or_tuple) { return PyShlSequence_HeldItems(list_or_tuple); }

// The interpreter's sequence check and a sequence length slot.
inline bool is_sized_sequence(PyObject* object) { return PySequence_Check(object) && has_sequence_length(object); }

inline bool exact_list_or_tuple(PyObject* object) { return PyList_CheckExact(object) || PyTuple_CheckExact(object); }

// True when unpacking the slice runs no Python code: each of its parts is
// None or an exact int.
inline bool plain_part(PyObject* part) { return part == Py_None || PyLong_CheckExact(part); }
inline bool plain_slice(PyObject* slice) {
    const PySliceObject* parts = reinterpret_cast<const PySliceObject*>(slice);
    return plain_part(parts->step) && plain_part(parts->start) && plain_part(parts->stop);
}

// ValueError "the collection was modified during the operation", unless
// an error is pending already. False.
__attribute__((cold, noinline)) inline bool modified() {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "the collection was modified during the operation");
    return false;
}

// Which error goes on when a slice store fails twice: the one statement of
// its order. The store converts its items (fetching each first where the
// source has no items of its own), asks the length again, stores the items
// and asks the length once more. The first failure (an item's conversion or
// fetch) ends the conversions; its error is held (FetchedError) while the
// steps still owed run: the conversions ahead of a failing fetch, the
// length, the stores of the items ahead of it. When one of those fails too,
// one error goes on:
//   1. an interrupt, over everything: a later one carrying the held error
//      at the end of its chain of contexts, else the held one;
//   2. else the step that comes first in the order of a Python list's
//      store, where each item is stored before the next is converted: a
//      store (or the length after the stores) before a later item's
//      conversion or fetch, the conversions ahead of a failing fetch before
//      that fetch. A length asked again before the first store that changed
//      or failed stores nothing, and the held error stays.
// `pending_first`: the pending error's step comes first (2). The pending
// error stays or the held one replaces it; the other is dropped.
__attribute__((cold, noinline)) inline void settle(FetchedError& held, bool pending_first) {
    if (interrupt_pending())
        PyShlErr_AppendToPendingContexts(held);
    else if (held.interrupt() || (!pending_first && !held.empty()))
        held.restore();
}

// A positional managed call answered "out of range" (status 2): IndexError
// with `range_message`; without one the position was worked out against a
// length the list no longer has (it changed since), and the list was
// modified during the operation.
inline void out_of_range(const char* range_message) {
    if (range_message != nullptr)
        PyErr_SetString(PyExc_IndexError, range_message);
    else
        modified();
}

// The status of a positional managed call as a result: the item, or null
// with the error pending (status 2: out_of_range). `Tested`: the host
// tested for a pending error before it made the item. An interrupt held
// for the call is raised before the status is read (by the after-call
// test, or on the failure's road).
template <bool Tested>
inline PyObject* item_result(int32_t status, PyObject* item, const char* range_message) {
    const bool ok = Tested ? managed_status_ok(status) : status == 0;
    if (ok && item != nullptr && (Tested || !managed_call_failed())) return item;
    Py_XDECREF(item);
    if (raise_held_interrupt() || PyErr_Occurred()) return nullptr;
    if (status == 2)
        out_of_range(range_message);
    else
        ensure_error();
    return nullptr;
}

// item_result of any other answer than an item, out of line.
template <bool Tested>
__attribute__((noinline)) PyObject* item_refused(int32_t status, PyObject* item, const char* range_message) {
    return item_result<Tested>(status, item, range_message);
}

// item_result with its ordinary answer, an item with a status of 0 (and,
// tested, while no thread holds an interrupt), taken in place and any
// other out of line.
template <bool Tested>
__attribute__((always_inline)) inline PyObject* item_answer(int32_t status, PyObject* item,
                                                            const char* range_message) {
    const bool read = Tested ? managed_status_clear(status) : status == 0 && !managed_call_failed();
    if (__builtin_expect(read && item != nullptr, 1)) return item;
    return item_refused<Tested>(status, item, range_message);
}

// A sequence's length: negative only with its error pending, which is made
// explicit where it is missing. Whether it failed.
inline bool length_failed(Py_ssize_t length) {
    if (length >= 0) return false;
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, "a negative length was reported without an error");
    return true;
}

// A positional store's or removal's status as a slot's result: 0, or -1
// with the error pending (status 2: out_of_range).
inline int status_result(int32_t status, const char* range_message = "list index out of range") {
    if (managed_call_failed()) return -1;
    if (status == 0) return 0;
    if (status == 2)
        out_of_range(range_message);
    else
        ensure_error();
    return -1;
}

// The list operations whose managed calls let items go, each with the
// order its release scope gives them (runtime/releases.h): a Python
// list's, against the order the managed side lets them go in. Every other
// managed call lets nothing go: the reads, sort() and reverse() move no
// item out, and append(), extend(), += and insert() add (a Python list
// lets nothing go in them either). The order table of the tests
// (tests/python/test_list_python_code.py) has a row for each.
enum class Change {
    kItemStore,              // x[i] = v
    kItemDeletion,           // del x[i]
    kRemove,                 // x.remove(v)
    kPop,                    // x.pop(i)
    kSliceStore,             // x[a:b] = ...
    kExtendedSliceStore,     // x[a:b:s] = ..., s != 1
    kSliceDeletion,          // del x[a:b]
    kExtendedSliceDeletion,  // del x[a:b:s], s != 1
    kClear,                  // x.clear()
    kRepeat,                 // x *= n (n < 1 lets every item go)
};

constexpr ReleaseScope::Order release_order(Change change) {
    switch (change) {
        case Change::kSliceStore:             // stored first to last, a list's last to first
        case Change::kExtendedSliceDeletion:  // removed from the highest, a list's from the lowest
        case Change::kClear:                  // cleared first to last, a list's last to first
        case Change::kRepeat:                 // as clear()
            return ReleaseScope::Order::kLastFirst;
        case Change::kItemStore:
        case Change::kItemDeletion:
        case Change::kRemove:
        case Change::kPop:                 // one item
        case Change::kExtendedSliceStore:  // stored in the slice's order, as a list lets them go
        case Change::kSliceDeletion:       // removed from the highest, as a list lets them go
            break;
    }
    return ReleaseScope::Order::kAsLetGo;
}

// The host's entries that let nothing go: the protocol's only road to
// the host (Ops::host() is private to this and ListChange) but for those
// that let items go, which it reaches through a ListChange alone.
template <typename Ops>
struct Entries {
#define ZAVIZ_ENTRY(name)                                                           \
    template <typename... Args>                                                     \
    __attribute__((always_inline)) static decltype(auto) name(Args... args) {      \
        return Ops::host().name(args...);                                           \
    }
    ZAVIZ_ENTRY(SqGetItem)
    ZAVIZ_ENTRY(SqGetItemNoCheck)
    ZAVIZ_ENTRY(SqContains)
    ZAVIZ_ENTRY(CountOf)
    ZAVIZ_ENTRY(IndexBy)
    ZAVIZ_ENTRY(Sort)
    ZAVIZ_ENTRY(Reverse)
    ZAVIZ_ENTRY(Add)
    ZAVIZ_ENTRY(Insert)
    ZAVIZ_ENTRY(EnsureCapacity)
    ZAVIZ_ENTRY(SqInplaceConcat)
#undef ZAVIZ_ENTRY
};

}  // namespace protocol

// len(), `in`, count(), +, * and copy(): what every collection offers.
template <typename Ops>
struct CollectionProtocol {
    using Value = typename Ops::Value;

    __attribute__((always_inline)) static Py_ssize_t sq_length(PyObject* self) {
        const int32_t length = Ops::length(clr_handle(self));
        if (managed_call_failed()) return -1;
        if (length < 0) {
            PyErr_SetString(PyExc_ValueError, "__len__() should return >= 0");
            return -1;
        }
        return length;
    }

    static PyObject* length(PyObject* self, void*) {
        const Py_ssize_t length = sq_length(self);
        return length < 0 ? nullptr : PyLong_FromSsize_t(length);
    }

    // Any non-zero managed answer means contained; it is handed on as 1,
    // which is all `in` and `not in` may read.
    static int sq_contains(PyObject* self, PyObject* item) {
        Value value;
        if (!Ops::convert(item, &value)) return -1;
        const int32_t answer = protocol::Entries<Ops>::SqContains(clr_handle(self), &value);
        if (managed_call_failed()) return -1;
        return answer != 0 ? 1 : 0;
    }

    static PyObject* contains(PyObject* self, PyObject* item) {
        const int answer = sq_contains(self, item);
        return answer < 0 ? nullptr : PyBool_FromLong(answer);
    }

    static PyObject* count(PyObject* self, PyObject* item) {
        Value value;
        if (!Ops::convert(item, &value)) return nullptr;
        const int32_t found = protocol::Entries<Ops>::CountOf(clr_handle(self), &value);
        if (managed_call_failed()) return nullptr;
        return PyLong_FromLong(found);
    }

    // The item at a position worked out against the length asked before
    // something that may have run Python code (an allocation may start a
    // collection, whose callbacks and finalisers may change the list, and
    // the managed side calls back into Python as it makes the items): a
    // list's is read through the range-tested entry, whose "out of range"
    // means the list changed meanwhile; an array's, whose fixed length
    // cannot go stale, through the one without a test. A new reference, or
    // null with the error pending.
    __attribute__((always_inline)) static PyObject* read_at(ClrHandle handle, Py_ssize_t index) {
        if constexpr (Ops::kFixedLength) {
            PyObject* item = protocol::Entries<Ops>::SqGetItemNoCheck(handle, int32_t(index));
            return read_failed(item) ? nullptr : item;
        } else {
            PyObject* item = nullptr;
            const int32_t status = protocol::Entries<Ops>::SqGetItem(handle, int32_t(index), &item);
            return protocol::item_answer<Ops::kTestedItems>(status, item, nullptr);
        }
    }

    // Reads the `length` items of the collection in order, handing each (a
    // new reference) with its position to `store`, which takes it over.
    // False with the error pending; a collection whose enumeration does not
    // deliver `length` items, or a list that no longer has them, was
    // modified meanwhile.
    template <typename Store>
    static bool read_items(PyObject* self, Py_ssize_t length, Store store) {
        if constexpr (Ops::kEnumerated) {
            PyObject* iterator = PyObject_GetIter(self);
            if (iterator == nullptr) return protocol::modified();
            Py_ssize_t taken = 0;
            PyObject* item;
            while ((item = PyIter_Next(iterator)) != nullptr) {
                if (taken == length) {
                    Py_DECREF(item);
                    Py_DECREF(iterator);
                    return protocol::modified();
                }
                store(taken++, item);
            }
            Py_DECREF(iterator);
            if (PyErr_Occurred()) return false;
            return taken == length || protocol::modified();
        } else {
            // The list's own handle is read at each item: making an item
            // may run Python code that initialises the list again.
            for (Py_ssize_t i = 0; i < length; ++i) {
                PyObject* item = read_at(clr_handle(self), i);
                if (item == nullptr) return false;
                store(i, item);
            }
            return true;
        }
    }

    // Whether an item that the host read without a status is its failure;
    // then nothing is left of it and the error is pending.
    static bool read_failed(PyObject* item) {
        if (item != nullptr && (Ops::kTestedItems || !managed_call_failed())) return false;
        Py_XDECREF(item);
        ensure_error();
        return true;
    }

    static PyObject* sq_repeat(PyObject* self, Py_ssize_t count) {
        const Py_ssize_t length = sq_length(self);
        if (length < 0) return nullptr;
        const Py_ssize_t times = count < 0 ? 0 : count;
        if (times == 0 || length == 0) return PyList_New(0);
        if (times > PY_SSIZE_T_MAX / length) return PyErr_NoMemory();
        // Each item read once, into its first slot; the other slots hold it too.
        PyObject* result = prefix(self, length, length * (times - 1));
        if (result == nullptr) return nullptr;
        PyObject** slots = &PyList_GET_ITEM(result, 0);
        for (Py_ssize_t j = 1; j < times; ++j)
            for (Py_ssize_t k = 0; k < length; ++k) slots[j * length + k] = Py_NewRef(slots[k]);
        return result;
    }

    // x * 1: the items in a new list (an empty collection is not read).
    static PyObject* copy(PyObject* self, PyObject*) {
        const Py_ssize_t length = sq_length(self);
        if (length < 0) return nullptr;
        return length == 0 ? PyList_New(0) : prefix(self, length, 0);
    }

    static PyObject* sq_concat(PyObject* self, PyObject* other) {
        const Py_ssize_t length = sq_length(self);
        if (length < 0) return nullptr;
        struct Context { PyObject* self; Py_ssize_t length; } context{self, length};
        const auto make_prefix = [](void* raw, Py_ssize_t size) {
            const Context* c = static_cast<const Context*>(raw);
            return prefix(c->self, c->length, size - c->length);
        };
        if constexpr (Ops::kFixedLength) {
            return PyShlSequence_Concat(length, other, make_prefix, &context);
        } else {
            const auto recount = [](void* raw) {
                Context* c = static_cast<Context*>(raw);
                return c->length = sq_length(c->self);
            };
            return PyShlSequence_Concat(length, other, make_prefix, &context, recount);
        }
    }

    // A new list of length + extra slots whose first `length` hold the items.
    // Out of line: repetition, copy and concatenation share it.
    __attribute__((noinline)) static PyObject* prefix(PyObject* self, Py_ssize_t length, Py_ssize_t extra) {
        PyObject* result = PyList_New(length + extra);
        if (result == nullptr) return nullptr;
        if (read_items(self, length, [&](Py_ssize_t k, PyObject* item) { PyList_SET_ITEM(result, k, item); }))
            return result;
        Py_DECREF(result);
        return nullptr;
    }
};

// One list operation's release scope with the managed entries that let
// items go (protocol::Change): the protocol reaches those entries only
// through the ListChange of the operation, so that every call of one runs
// with the operation's scope collecting what it lets go. Each takes the
// list's handle as the caller reads it just before the call.
template <typename Ops>
class ListChange {
public:
    using Value = typename Ops::Value;

    // The scope of `change`, with room for `expected` releases; check
    // ready().
    explicit ListChange(protocol::Change change, Py_ssize_t expected = 0) noexcept
        : scope_(protocol::release_order(change), expected) {}

    bool ready() const { return scope_.ready(); }

    int32_t SqSetItem(ClrHandle list, int32_t index, const Value* value) {
        return scope_.collect([&] { return Ops::host().SqSetItem(list, index, value); });
    }
    void SqSetItemNoCheck(ClrHandle list, int32_t index, const Value* value) {
        scope_.collect([&] { Ops::host().SqSetItemNoCheck(list, index, value); });
    }
    int32_t MpSetItems(ClrHandle list, const VariantArg* source, int32_t start, int32_t count, int32_t step) {
        return scope_.collect([&] { return Ops::host().MpSetItems(list, source, start, count, step); });
    }
    int32_t RemoveAt(ClrHandle list, int32_t index) {
        return scope_.collect([&] { return Ops::host().RemoveAt(list, index); });
    }
    void MpRemoveItems(ClrHandle list, int32_t start, int32_t count, int32_t step) {
        scope_.collect([&] { Ops::host().MpRemoveItems(list, start, count, step); });
    }
    int32_t Remove(ClrHandle list, const Value* value) {
        return scope_.collect([&] { return Ops::host().Remove(list, value); });
    }
    int32_t Pop(ClrHandle list, int32_t flag, int32_t index, PyObject** item) {
        return scope_.collect([&] { return Ops::host().Pop(list, flag, index, item); });
    }
    void Clear(ClrHandle list) {
        scope_.collect([&] { Ops::host().Clear(list); });
    }
    void SqInplaceRepeat(ClrHandle list, int32_t count) {
        scope_.collect([&] { Ops::host().SqInplaceRepeat(list, count); });
    }

private:
    ReleaseScope scope_;
};

// Positional access, slices and the list methods on top of the collection.
template <typename Ops>
struct ListProtocol : CollectionProtocol<Ops> {
    using Base = CollectionProtocol<Ops>;
    using Value = typename Ops::Value;

    static PyObject* sq_item(PyObject* self, Py_ssize_t index) { return item_at(self, index); }

    static int sq_ssitem(PyObject* self, Py_ssize_t index, PyObject* item) {
        ListChange<Ops> change(item == nullptr ? protocol::Change::kItemDeletion : protocol::Change::kItemStore, 1);
        if (!change.ready()) return -1;
        if (item == nullptr && Ops::kFixedLength) {
            PyErr_SetString(PyExc_ValueError, "elements removing not supported");
            return -1;
        }
        Value value;
        if (item != nullptr && !Ops::convert(item, &value)) return -1;
        if (!protocol::fits32(index)) {
            PyErr_SetString(PyExc_IndexError, "list index out of range");
            return -1;
        }
        const ClrHandle handle = clr_handle(self);
        if constexpr (!Ops::kFixedLength) {
            if (item == nullptr) return protocol::status_result(change.RemoveAt(handle, int32_t(index)));
        }
        return protocol::status_result(change.SqSetItem(handle, int32_t(index), &value));
    }

    // A slice selected against the length asked after its parts were
    // converted: start, step, item count and that length.
    struct Selection {
        Py_ssize_t start, step, count, length;
    };

    // Keys are resolved against the length the list has once they are
    // converted; false with the error pending. Converting an exact int, or a
    // slice whose parts are None or exact ints, runs no Python code: the key
    // meets the length as if that was asked first. Any other key's
    // __index__ may change the list, so it is converted first and the length
    // asked after it, as a Python list does: no position is ever worked out
    // against a stale length. An array's length cannot change: it is asked
    // first, whatever the key.
    static bool slice_key(PyObject* self, PyObject* key, Selection* out) {
        Py_ssize_t stop;
        if constexpr (Ops::kFixedLength) {
            if ((out->length = Base::sq_length(self)) < 0) return false;
            if (PyShlSlice_Unpack(key, &out->start, &stop, &out->step) < 0) return false;
        } else {
            if (PyShlSlice_Unpack(key, &out->start, &stop, &out->step) < 0) return length_first(self, key);
            if ((out->length = Base::sq_length(self)) < 0) return false;
        }
        out->count = PyShlSlice_AdjustIndices(out->length, &out->start, &stop, out->step);
        return true;
    }

    __attribute__((always_inline)) static bool index_key(PyObject* self, PyObject* key, Py_ssize_t* index) {
        if constexpr (Ops::kFixedLength) {
            const Py_ssize_t length = Base::sq_length(self);
            return length >= 0 && protocol::array_key(key, length, index);
        } else {
            if (!PyLong_CheckExact(key)) return converted_key(self, key, index);
            const Py_ssize_t length = Base::sq_length(self);
            return length >= 0 && protocol::integer_key(key, length, index);
        }
    }

    // Any key but an exact int or a slice: an integer converted before the
    // length is asked, or the wrong kind (refused after it).
    __attribute__((noinline)) static bool converted_key(PyObject* self, PyObject* key, Py_ssize_t* index) {
        if (!PyIndex_Check(key)) return Base::sq_length(self) >= 0 && protocol::wrong_key(key);
        *index = PyNumber_AsSsize_t(key, PyExc_IndexError);
        if (*index == -1 && PyErr_Occurred()) return false;
        const Py_ssize_t length = Base::sq_length(self);
        if (length < 0) return false;
        if (*index < 0) *index += length;
        return true;
    }

    // A slice failed to convert. When its parts are None or exact ints (a
    // zero step), the length is asked as if before the conversion, and its
    // failure takes the place of the pending error. False.
    __attribute__((noinline)) static bool length_first(PyObject* self, PyObject* key) {
        if (!protocol::plain_slice(key)) return false;
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        if (Base::sq_length(self) >= 0) {
            PyErr_Restore(type, value, traceback);
        } else {
            Py_XDECREF(type);
            Py_XDECREF(value);
            Py_XDECREF(traceback);
        }
        return false;
    }

    // True when the list still has the `length` its positions were worked
    // out against, asked again now that Python code may have run; else
    // false with the error pending (ValueError when that code changed it).
    // An array always has.
    static bool same_length(PyObject* self, Py_ssize_t length) {
        if constexpr (Ops::kFixedLength) return true;
        const Py_ssize_t now = Base::sq_length(self);
        return now >= 0 && (now == length || protocol::modified());
    }

    // An item by its index, the commonest road, inline in each type's slot
    // function whatever else the protocol's functions make of the
    // compiler's budget; a slice's items out of line.
    __attribute__((always_inline)) static PyObject* mp_subscript(PyObject* self, PyObject* key) {
        if (__builtin_expect(!PySlice_Check(key), 1)) {
            Py_ssize_t index;
            return index_key(self, key, &index) ? item_at(self, index) : nullptr;
        }
        return slice_items(self, key);
    }

    __attribute__((always_inline)) static PyObject* item_at(PyObject* self, Py_ssize_t index) {
        if (!protocol::fits32(index)) {
            PyErr_SetString(PyExc_IndexError, "list index out of range");
            return nullptr;
        }
        PyObject* item = nullptr;
        const int32_t status = protocol::Entries<Ops>::SqGetItem(clr_handle(self), int32_t(index), &item);
        return protocol::item_answer<Ops::kTestedItems>(status, item, "list index out of range");
    }

    __attribute__((noinline)) static PyObject* slice_items(PyObject* self, PyObject* key) {
        Selection slice;
        if (!slice_key(self, key, &slice)) return nullptr;
        PyObject* result = PyList_New(slice.count);
        if (result == nullptr) return nullptr;
        for (Py_ssize_t k = 0; k < slice.count; ++k) {
            PyObject* item = Base::read_at(clr_handle(self), slice.start + k * slice.step);
            if (item == nullptr) {
                Py_DECREF(result);
                return nullptr;
            }
            PyList_SET_ITEM(result, k, item);
        }
        return result;
    }

    static int mp_ssubscript(PyObject* self, PyObject* key, PyObject* item) {
        if (!PySlice_Check(key)) {
            Py_ssize_t index;
            return index_key(self, key, &index) ? sq_ssitem(self, index, item) : -1;
        }
        Selection slice;
        if (!slice_key(self, key, &slice)) return -1;
        // Room for the items replaced or removed.
        using protocol::Change;
        const bool step1 = slice.step == 1;
        const Change kind = item == nullptr ? (step1 ? Change::kSliceDeletion : Change::kExtendedSliceDeletion)
                                            : (step1 ? Change::kSliceStore : Change::kExtendedSliceStore);
        ListChange<Ops> change(kind, slice.count);
        if (!change.ready()) return -1;
        if (item == nullptr) return delete_slice(self, slice.start, slice.step, slice.count, change);
        return assign_slice(self, item, slice, change);
    }

    // A step beyond int32 selects at most one item, where it does not
    // matter: it is handed over clamped.
    static int32_t step32(Py_ssize_t step) { return protocol::clamp32(step); }

    static int delete_slice(PyObject* self, Py_ssize_t start, Py_ssize_t step, Py_ssize_t count,
                            ListChange<Ops>& change) {
        if constexpr (Ops::kFixedLength) {
            PyErr_SetString(PyExc_ValueError, "elements removing not supported");
            return -1;
        } else {
            if (step > 0) {
                start += (count - 1) * step;
                step = -step;
            }
            if (Ops::kRunFromLowest && step == -1) start -= count - 1;
            if (start < 0) start = 0;
            change.MpRemoveItems(clr_handle(self), int32_t(start), int32_t(count), step32(step));
            return managed_call_failed() ? -1 : 0;
        }
    }

    static bool size_mismatch(Py_ssize_t size, Py_ssize_t count) {
        if (size == count) return false;
        PyErr_Format(PyExc_ValueError, "attempt to assign sequence of size %zd to extended slice of size %zd", size,
                     count);
        return true;
    }

    // The values of a slice assignment's items, all converted before the
    // first store, and the handles they name pinned until the stores are
    // done (runtime/replaced.h). Room for a few on the stack, more from
    // the heap.
    class Values {
        // The heap's values are neither constructed nor destroyed.
        static_assert(std::is_trivially_copyable<Value>::value && std::is_trivially_destructible<Value>::value,
                      "a slice's values borrow what they hold");

      public:
        // False with MemoryError pending.
        bool reserve(Py_ssize_t count) {
            if (count <= kLocal) return true;
            heap_ = PyMem_New(Value, size_t(count));
            if (heap_ == nullptr) PyErr_NoMemory();
            return heap_ != nullptr;
        }
        Value& operator[](Py_ssize_t k) { return heap_ != nullptr ? heap_[k] : local_[k]; }
        // Item `k` converted into its value: pins the handle it names;
        // false with MemoryError pending.
        bool pin(Py_ssize_t k) { return pins_.pin(Ops::handle_of((*this)[k])); }
        ~Values() { PyMem_Free(heap_); }

      private:
        static constexpr Py_ssize_t kLocal = 16;
        Value local_[kLocal];
        Value* heap_ = nullptr;
        CallPins pins_;
    };

    // Stores the first `count` values at start, start + step, ...: only
    // while the list still has the length the positions were worked out
    // against, asked once every value is converted (a conversion may run
    // Python code: a type test asks an object its __class__, which may be
    // computed or, for a weak proxy, its referent's; the any-value
    // converter reads the types of whatever modules sys.modules holds, and
    // imports one absent; an allocation may start a collection, whose
    // callbacks and finalisers run), and each
    // through the range-tested store, since the managed side itself may
    // run Python code as it reads a value (which may remove an item ahead
    // of the positions still to store, which then name other items; the
    // values it lets go wait for the operation's end, ListChange):
    // the length is asked again after the last store. A list that changed
    // gives ValueError, the positions stored before keeping their new
    // values. An array's positions cannot go stale: its stores are the
    // unchecked ones. False with the error pending.
    static bool store_values(PyObject* self, Values& values, Py_ssize_t count, const Selection& slice,
                             ListChange<Ops>& change) {
        return same_length(self, slice.length) && stores(self, values, count, slice, change);
    }

    // store_values' stores, once the list had its length.
    // The list's own handle is read at each store: a store may run Python
    // code (a replaced item's finaliser) that initialises the list again.
    static bool stores(PyObject* self, Values& values, Py_ssize_t count, const Selection& slice,
                       ListChange<Ops>& change) {
        for (Py_ssize_t k = 0; k < count; ++k) {
            const int32_t position = int32_t(slice.start + k * slice.step);
            if constexpr (Ops::kFixedLength) {
                change.SqSetItemNoCheck(clr_handle(self), position, &values[k]);
                if (managed_call_failed()) return false;
            } else if (protocol::status_result(change.SqSetItem(clr_handle(self), position, &values[k]), nullptr) <
                       0) {
                return false;
            }
        }
        return count == 0 || same_length(self, slice.length);
    }

    // Item `failed` did not convert or could not be fetched (its error
    // pending): the items ahead of it are stored as store_values stores
    // them, then its error is raised as it was, unless a step of those
    // stores fails too (protocol::settle says which goes on).
    __attribute__((cold, noinline)) static int store_ahead(PyObject* self, Values& values, Py_ssize_t failed,
                                                           const Selection& slice, ListChange<Ops>& change) {
        if (failed == 0) return -1;
        FetchedError held;
        const bool same = same_length(self, slice.length);
        if (same && stores(self, values, failed, slice, change))
            held.restore();
        else
            protocol::settle(held, same);
        return -1;
    }

    // The source's fetch of the item after the items of `fetched` (a list
    // of its own) failed, its error pending: those are converted and stored
    // as store_items does, then the fetch's error is raised, as an item's
    // that does not convert would be (store_ahead), unless a step ahead of
    // it fails too (an item that does not convert, no room for the values:
    // protocol::settle).
    __attribute__((cold, noinline)) static int store_fetched(PyObject* self, PyObject* fetched, const Selection& slice,
                                                             ListChange<Ops>& change) {
        FetchedError fetch;
        const Py_ssize_t n = PyList_GET_SIZE(fetched);
        Values values;
        Py_ssize_t k = 0;
        if (values.reserve(n))
            while (k < n && Ops::convert(PyList_GET_ITEM(fetched, k), &values[k]) && values.pin(k)) ++k;
        if (k == n)
            fetch.restore();
        else
            protocol::settle(fetch, true);
        return store_ahead(self, values, k, slice, change);
    }

    // Stores the items of a list or tuple of its own (nothing else changes
    // it) at start, start + step, ...: every item is converted before the
    // first store, then stored by store_values; an item that does not
    // convert (or whose handle cannot be pinned) ends the conversions
    // (store_ahead). The stores themselves run no Python code of the
    // module's: a value keeps what it borrows from its item, which `fast`
    // holds, and a wrapper's handle that Python code run meanwhile (a later
    // item's conversion, a replaced item's finaliser) makes its wrapper
    // give up stays valid until the store is done (the pins of `Values`).
    // Out of line: every slice assignment of a source that the managed side
    // did not take ends here.
    __attribute__((noinline)) static int store_items(PyObject* self, PyObject* fast, const Selection& slice,
                                                     ListChange<Ops>& change) {
        const Py_ssize_t n = PySequence_Fast_GET_SIZE(fast);
        Values values;
        if (!values.reserve(n)) return -1;
        for (Py_ssize_t k = 0; k < n; ++k)
            if (!Ops::convert(PySequence_Fast_GET_ITEM(fast, k), &values[k]) || !values.pin(k))
                return store_ahead(self, values, k, slice, change);
        return store_values(self, values, n, slice, change) ? 0 : -1;
    }

    static int assign_slice(PyObject* self, PyObject* source, const Selection& slice, ListChange<Ops>& change) {
        const Py_ssize_t count = slice.count;
        if (protocol::exact_list_or_tuple(source)) {
            PyObject* items = protocol::held_items(source);
            if (items == nullptr) return -1;
            const int result =
                size_mismatch(PyTuple_GET_SIZE(items), count) ? -1 : store_items(self, items, slice, change);
            Py_DECREF(items);
            return result;
        }
        if (!protocol::is_sized_sequence(source)) {
            PyErr_SetString(PyExc_TypeError, "must assign iterable to extended slice");
            return -1;
        }
        const Py_ssize_t size = PySequence_Size(source);
        if (protocol::length_failed(size) || size_mismatch(size, count)) return -1;
        // Asking the source its length may run Python code that changes
        // this list: its length is asked again before the managed side is
        // given positions.
        VariantArg record;
        if (managed_source(source, &record)) {
            if (!same_length(self, slice.length)) return -1;
            const int32_t done =
                change.MpSetItems(clr_handle(self), &record, int32_t(slice.start), int32_t(count), step32(slice.step));
            if (managed_call_failed()) return -1;
            if (done == 1) return 0;
        }
        // Read before the first store: the source may be this very list. A
        // fetch that fails ends the reading (store_fetched).
        bool whole = false;
        PyObject* snapshot = PyShlSequence_Snapshot(source, size, &whole);
        if (snapshot == nullptr) return -1;
        const int result =
            whole ? store_items(self, snapshot, slice, change) : store_fetched(self, snapshot, slice, change);
        Py_DECREF(snapshot);
        return result;
    }

    // --------------------------------------------------------- methods
    // The list's own handle is read at each managed call, after the
    // conversions and fetches that may run Python code which initialises
    // the list again: each item goes to the managed object the list holds
    // by then, as a Python list's items go to it after its __init__.
    // An item converted, then added (which lets nothing go: no scope).
    static bool add(PyObject* self, PyObject* item) {
        Value value;
        if (!Ops::convert(item, &value)) return false;
        protocol::Entries<Ops>::Add(clr_handle(self), &value);
        return !managed_call_failed();
    }

    static PyObject* append(PyObject* self, PyObject* item) {
        return add(self, item) ? Py_NewRef(Py_None) : nullptr;
    }

    // A position of insert() or index() as int32: clamped, or with
    // kWideRefused one beyond int32 refused (false with IndexError).
    static bool position(Py_ssize_t value, int32_t* out) {
        if constexpr (Ops::kWideRefused) {
            if (!protocol::fits32(value)) {
                PyErr_SetString(PyExc_IndexError, "list index out of range");
                return false;
            }
            *out = int32_t(value);
        } else {
            *out = protocol::clamp32(value);
        }
        return true;
    }

    static PyObject* insert(PyObject* self, PyObject* args) {
        Py_ssize_t index;
        Value value;
        int32_t at;
        if (!PyArg_ParseTuple(args, "nO&:insert", &index, &Ops::convert, &value) || !position(index, &at))
            return nullptr;
        protocol::Entries<Ops>::Insert(clr_handle(self), at, &value);
        return none_unless_error();
    }

    // Reserves room for `count` more items where the managed side wants it.
    static bool reserve(ClrHandle handle, Py_ssize_t count) {
        if constexpr (Ops::kReserves) {
            if (count > INT32_MAX) {
                raise_clr_range_error(PyExc_OverflowError, "value", true, "Int32");
                return false;
            }
            protocol::Entries<Ops>::EnsureCapacity(handle, int32_t(count));
            return !managed_call_failed();
        } else {
            return true;
        }
    }

    static PyObject* extend(PyObject* self, PyObject* other) {
        VariantArg record;
        if (managed_source(other, &record)) {
            const int32_t done = protocol::Entries<Ops>::SqInplaceConcat(clr_handle(self), &record);
            if (managed_call_failed()) return nullptr;
            if (done == 1) Py_RETURN_NONE;
        }
        if (protocol::exact_list_or_tuple(other)) {
            PyObject* items = protocol::held_items(other);
            if (items == nullptr) return nullptr;
            const Py_ssize_t n = PyTuple_GET_SIZE(items);
            bool ok = reserve(clr_handle(self), n);
            for (Py_ssize_t i = 0; ok && i < n; ++i) ok = add(self, PyTuple_GET_ITEM(items, i));
            Py_DECREF(items);
            return ok ? Py_NewRef(Py_None) : nullptr;
        }
        if (protocol::is_sized_sequence(other)) {
            const Py_ssize_t n = PySequence_Size(other);
            if (n < 0 && PyErr_Occurred()) return nullptr;
            if (n >= 0 && !reserve(clr_handle(self), n)) return nullptr;
            for (Py_ssize_t i = 0; i < n; ++i) {
                PyObject* item = PySequence_GetItem(other, i);
                if (item == nullptr) return nullptr;
                const bool added = add(self, item);
                Py_DECREF(item);
                if (!added) return nullptr;
            }
            Py_RETURN_NONE;
        }
        if (!PyShlObject_HasIter(other)) {
            PyErr_SetString(PyExc_ValueError, "argument must be iterable or sequence");
            return nullptr;
        }
        PyObject* iterator = PyObject_GetIter(other);
        if (iterator == nullptr) {
            if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "argument must be iterable");
            return nullptr;
        }
        PyObject* item;
        while ((item = PyIter_Next(iterator)) != nullptr) {
            const bool added = add(self, item);
            Py_DECREF(item);
            if (!added) break;
        }
        Py_DECREF(iterator);
        return none_unless_error();
    }

    static PyObject* sq_inplace_concat(PyObject* self, PyObject* other) {
        PyObject* done = extend(self, other);
        if (done == nullptr) return nullptr;
        Py_DECREF(done);
        return Py_NewRef(self);
    }

    static PyObject* sq_inplace_repeat(PyObject* self, Py_ssize_t count) {
        if (!protocol::fits32(count)) {
            raise_clr_range_error(PyExc_OverflowError, "value", count > 0, "Int32");
            return nullptr;
        }
        ListChange<Ops> change(protocol::Change::kRepeat);
        change.SqInplaceRepeat(clr_handle(self), int32_t(count));
        return managed_call_failed() ? nullptr : Py_NewRef(self);
    }

    static PyObject* remove(PyObject* self, PyObject* item) {
        ListChange<Ops> change(protocol::Change::kRemove, 1);
        if (!change.ready()) return nullptr;
        Value value;
        if (!Ops::convert(item, &value)) return nullptr;
        const int32_t removed = change.Remove(clr_handle(self), &value);
        if (managed_call_failed()) return nullptr;
        if (removed != 0) Py_RETURN_NONE;
        PyErr_SetString(PyExc_ValueError, "list.remove(x): x not in list");
        return nullptr;
    }

    static PyObject* pop(PyObject* self, PyObject* args) {
        ListChange<Ops> change(protocol::Change::kPop, 1);
        if (!change.ready()) return nullptr;
        const Py_ssize_t given = PyTuple_GET_SIZE(args);
        if (fn_check_args_count_out_of_range(given, "pop", 0, 1)) return nullptr;
        Py_ssize_t index = 0;
        if (given == 1 && !fn_conv_py_optional_to_ssize_t(args, &index)) return nullptr;
        const bool has_index = given == 1 && PyTuple_GET_ITEM(args, 0) != Py_None;
        if (!protocol::fits32(index)) {
            PyErr_SetString(PyExc_IndexError, "pop index out of range");
            return nullptr;
        }
        if (Ops::element_refused()) return nullptr;
        const int32_t flag = Ops::kPopFlagCounts ? int32_t(given) : has_index ? 1 : 0;
        PyObject* item = nullptr;
        const int32_t status = change.Pop(clr_handle(self), flag, int32_t(index), &item);
        if (status == 1 && !managed_call_failed()) {
            PyErr_SetString(PyExc_IndexError, "pop from empty list");
            return nullptr;
        }
        return protocol::item_result<Ops::kTestedItems>(status, item, "pop index out of range");
    }

    static PyObject* clear(PyObject* self, PyObject*) {
        ListChange<Ops> change(protocol::Change::kClear);
        change.Clear(clr_handle(self));
        return none_unless_error();
    }

    // A value converted with the handle it names pinned (runtime/replaced.h).
    struct PinnedValue {
        Value value;
        CallPins pins;
        static int convert(PyObject* object, void* raw) {
            PinnedValue& target = *static_cast<PinnedValue*>(raw);
            return Ops::convert(object, &target.value) && target.pins.pin(Ops::handle_of(target.value)) ? 1 : 0;
        }
    };

    // The value is converted before the start and stop, whose __index__
    // may make the value's wrapper give up the handle it names: pinned
    // until the call is done.
    static PyObject* index(PyObject* self, PyObject* args) {
        PinnedValue value;
        Py_ssize_t start = 0, stop = 0;
        int32_t from, to;
        if (!PyArg_ParseTuple(args, "O&|nn:index", &PinnedValue::convert, &value, &start, &stop) ||
            !position(start, &from) || !position(stop, &to))
            return nullptr;
        const Py_ssize_t given = PyTuple_GET_SIZE(args);
        const int32_t found = protocol::Entries<Ops>::IndexBy(clr_handle(self), given >= 2 ? 1 : 0, from,
                                                              given >= 3 ? 1 : 0, to, &value.value);
        if (managed_call_failed()) return nullptr;
        if (found >= 0) return PyLong_FromLong(found);
        PyErr_SetString(PyExc_ValueError, "value is not in list");
        return nullptr;
    }

    static PyObject* sort(PyObject* self, PyObject* args, PyObject* kwargs) {
        static const char* keywords[] = {"key", "reverse", nullptr};
        PyObject* key = nullptr;
        int reverse = 0;
        if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|Op:sort", const_cast<char**>(keywords), &key, &reverse))
            return nullptr;
        if (key != nullptr && key != Py_None) {
            PyErr_SetString(PyExc_ValueError, "custom sorting key is not supported");
            return nullptr;
        }
        protocol::Entries<Ops>::Sort(clr_handle(self), reverse != 0 ? 1 : 0);
        return none_unless_error();
    }

    static PyObject* reverse(PyObject* self, PyObject*) {
        protocol::Entries<Ops>::Reverse(clr_handle(self));
        return none_unless_error();
    }
};
