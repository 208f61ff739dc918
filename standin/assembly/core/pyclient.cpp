#include "assembly/core/pyclient.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "assembly/exports/exports.h"
#include "assembly/interop/objects.h"

namespace standin {
namespace {

using ssize = intptr_t;  // Py_ssize_t

using LengthFn = ssize (*)(PyObject*);
using StatusFn = int32_t (*)(PyObject*);
using IndexFn = int32_t (*)(PyObject*, int32_t);
using ItemFn = int32_t (*)(PyObject*, PyObject*);
using IndexItemFn = int32_t (*)(PyObject*, int32_t, PyObject*);
using GetItemFn = int32_t (*)(PyObject*, int32_t, VariantArg*);
using EnumeratorFn = PyObject* (*)(PyObject*);
using IterNextFn = int32_t (*)(PyObject*, PyObject**, VariantArg*);
using FastListFn = PyObject** (*)(int32_t, PyObject**);
using FastLongListFn = PyObject** (*)(int64_t, PyObject**);
using SetFastItemFn = void (*)(PyObject**, int32_t, PyObject*);
using WriterFn = PyObject* (*)(ClrHandle);
using BlockOutFn = int32_t (*)(PyObject*, const void*, int32_t);
using BlockInFn = int32_t (*)(PyObject*, void*, int32_t);
using SeekFn = int64_t (*)(PyObject*, int64_t, int32_t);
using PositionFn = int64_t (*)(PyObject*);
using ObjectFn = void (*)(PyObject*);

const char* const kIndexError = "System.ArgumentOutOfRangeException";
const char* const kInvalid = "System.InvalidOperationException";
const char* const kIoError = "System.IO.IOException";
const char* const kNoText = "A Python callback failed without an error.";

bool tables_ready() {
    const Callbacks& cb = callbacks();
    if (cb.static_tables != nullptr && cb.obj_api != nullptr && cb.catch_and_clear != nullptr &&
        cb.exception != nullptr && cb.str_builder != nullptr)
        return true;
    fatal("a Python object was used before the callbacks and tables were registered");
    return false;
}

void incref(PyObject* object) { reinterpret_cast<ObjectFn>(obj_api(cbtab::kXIncRef))(object); }

void release_all(std::vector<PyObject*>& items) {
    for (PyObject* item : items) py_decref(item);
    items.clear();
}

bool fail(const char* exception_type) {
    raise_python_failure(exception_type, kNoText);
    return false;
}

void log_kind(const char* what, size_t index, const VariantArg& record) {
    if (recording_calls()) log_call(std::string(what) + "[" + std::to_string(index) + "] kind " + std::to_string(record.kind));
}

// The Python object of an item's record as a new reference: for a handle
// kind a new wrapper of the managed object, whose handle is resolved at
// once (it is the item's own wrapper's and lasts no longer than the
// item); else the item itself, taken over from the record (`owned`) or
// borrowed from its list. Null after raising.
PyObject* record_item(const VariantArg& record, bool owned, const char* user) {
    if (record.kind != kVariantRefObject && record.kind != kVariantStruct) {
        if (!owned) incref(record.object);
        return record.object;
    }
    Value value;
    if (!value_from_variant(&record, &value, user)) return nullptr;
    PyObject* item = value_to_python(value);
    if (item == nullptr) fail(kInvalid);
    return item;
}

template <typename Count, typename Fn>
PyObject* make_list(std::vector<PyObject*>& items, int position) {
    PyObject* list = nullptr;
    PyObject** slots = callback_entry<Fn>(cbtab::kUcol, position)(static_cast<Count>(items.size()), &list);
    if (list == nullptr) {
        release_all(items);
        fail(kInvalid);
        return nullptr;
    }
    const auto set = callback_entry<SetFastItemFn>(cbtab::kOlist, cbtab::kOlistSetFastItem);
    for (size_t i = 0; i < items.size(); ++i) set(slots, static_cast<int32_t>(i), items[i]);
    items.clear();
    return list;
}

// Runs an export body once the tables are checked, with no C++ exception
// leaving it (guarded()).
template <typename Result, typename Body>
Result with_tables(Result failure, Body body) {
    return tables_ready() ? guarded<Result>(failure, body) : failure;
}

// One collection operation as the managed adapters use it: where its entry
// is, how it is called, and which results are failures.
enum class Shape { Length, Status, Index, Item, IndexItem };
struct CollectionOperation {
    const char* name;
    int table;
    int position;
    Shape shape;
    int64_t lowest_result;  // a result below it is a failure
    bool index_errors;      // -2 means an index out of range
};

const CollectionOperation kCollectionOperations[] = {
    {"list_length", cbtab::kUcol, cbtab::kUcolListLength, Shape::Length, 0, false},
    {"list_longlength", cbtab::kUcol, cbtab::kUcolListLongLength, Shape::Length, 0, false},
    {"sequence_length", cbtab::kUcol, cbtab::kUcolSequenceLength, Shape::Length, 0, false},
    {"sequence_longlength", cbtab::kUcol, cbtab::kUcolSequenceLongLength, Shape::Length, 0, false},
    {"object_length", cbtab::kUcol, cbtab::kUcolObjectLength, Shape::Length, 0, false},
    {"remove_at", cbtab::kUcol, cbtab::kUcolRemoveAt, Shape::Index, 0, true},
    {"clear", cbtab::kUcol, cbtab::kUcolClear, Shape::Status, 0, false},
    {"set_item", cbtab::kOlist, cbtab::kOlistSetItem, Shape::IndexItem, 0, true},
    {"add", cbtab::kOlist, cbtab::kOlistAdd, Shape::Item, 0, false},
    {"insert", cbtab::kOlist, cbtab::kOlistInsert, Shape::IndexItem, 0, true},
    {"remove", cbtab::kOlist, cbtab::kOlistRemove, Shape::Item, 0, false},
    {"contains", cbtab::kOlist, cbtab::kOlistContains, Shape::Item, 0, false},
    {"index_of", cbtab::kOlist, cbtab::kOlistIndexOf, Shape::Item, -1, false},
    {"seq_contains", cbtab::kOseq, cbtab::kOseqContains, Shape::Item, 0, false},
    {"seq_index_of", cbtab::kOseq, cbtab::kOseqIndexOf, Shape::Item, -1, false},
};

int64_t run(const CollectionOperation& operation, PyObject* target, int32_t index, PyObject* item) {
    switch (operation.shape) {
        case Shape::Length:
            return callback_entry<LengthFn>(operation.table, operation.position)(target);
        case Shape::Status:
            return callback_entry<StatusFn>(operation.table, operation.position)(target);
        case Shape::Index:
            return callback_entry<IndexFn>(operation.table, operation.position)(target, index);
        case Shape::Item:
            incref(item);  // the entry takes this reference over
            return callback_entry<ItemFn>(operation.table, operation.position)(target, item);
        case Shape::IndexItem:
            incref(item);
            return callback_entry<IndexItemFn>(operation.table, operation.position)(target, index, item);
    }
    return -1;
}

// A status of a stream entry that is a failure: raised, and true.
bool stream_failed(int64_t status) {
    if (status >= 0) return false;
    raise_python_failure(kIoError, kNoText);
    return true;
}

}  // namespace

std::u16string take_python_error_text() {
    PyObject* owner = nullptr;
    PyStringArg text{0, 0, nullptr};
    if (callbacks().catch_and_clear(&owner, &text) != 0) return std::u16string();
    std::u16string copied = widen(text);
    py_decref(owner);
    return copied;
}

void raise_python_failure(const char* exception_type, const char* fallback) {
    const std::u16string text = take_python_error_text();
    const std::string message = text.empty() ? std::string(fallback) : utf8(text);
    const bool caught = catch_callback_failures();
    log_exception(std::string(caught ? "caught " : "") + exception_type + ": " + message);
    if (!caught) raise_managed(exception_type, message);
}

namespace {

// The items of a Python list or sequence read through the module's callbacks:
// its length, then each item's record (`owned`: the record hands its item's
// reference over, as a sequence's does).
bool read_python_items(PyObject* source, std::vector<PyObject*>& items, int length_entry, int table, int get_entry,
                       const char* kind, bool owned) {
    const ssize length = callback_entry<LengthFn>(cbtab::kUcol, length_entry)(source);
    if (length < 0) return fail(kInvalid);
    const auto get = callback_entry<GetItemFn>(table, get_entry);
    const std::string label = std::string(kind) + " item";
    for (ssize i = 0; i < length; ++i) {
        VariantArg record{-1, {nullptr}};
        const int32_t status = get(source, static_cast<int32_t>(i), &record);
        if (status != 0) {
            release_all(items);
            return fail(status == -2 ? kIndexError : kInvalid);
        }
        log_kind(kind, static_cast<size_t>(i), record);
        PyObject* item = record_item(record, owned, label.c_str());
        if (item == nullptr) {
            release_all(items);
            return false;
        }
        items.push_back(item);
    }
    return true;
}

}  // namespace

bool read_python_list(PyObject* list, std::vector<PyObject*>& items) {
    return read_python_items(list, items, cbtab::kUcolListLength, cbtab::kOlist, cbtab::kOlistGetItem, "PyList", false);
}

bool read_python_sequence(PyObject* sequence, std::vector<PyObject*>& items) {
    return read_python_items(sequence, items, cbtab::kUcolSequenceLongLength, cbtab::kOseq, cbtab::kOseqGetItem,
                             "PySequence", true);
}

bool read_python_iterable(PyObject* iterable, std::vector<PyObject*>& items) {
    PyObject* iterator = callback_entry<EnumeratorFn>(cbtab::kUcol, cbtab::kUcolGetEnumerator)(iterable);
    if (iterator == nullptr) return fail(kInvalid);
    const auto next = callback_entry<IterNextFn>(cbtab::kIter, cbtab::kIterNext);
    int32_t status = 0;
    while (status == 0) {
        PyObject* item = nullptr;
        VariantArg record{-1, {nullptr}};
        status = next(iterator, &item, &record);
        if (status != 0) break;
        log_kind("PyIterator", items.size(), record);
        items.push_back(item);
    }
    py_decref(iterator);
    if (status == 1) return true;
    release_all(items);
    return fail(kInvalid);
}

bool copy_python_buffer(PyObject* object, std::vector<uint8_t>& bytes) {
    const auto size_of = callback_entry<int32_t (*)()>(cbtab::kBuffer, cbtab::kBufferSizeOf);
    std::vector<unsigned char> record(static_cast<size_t>(size_of()));
    void* view = record.data();
    callback_entry<void (*)(void*)>(cbtab::kBuffer, cbtab::kBufferCreate)(view);
    PyBytesArg info{};
    using ReadViewFn = int (*)(PyObject*, void*, PyBytesArg*);
    const int read = callback_entry<ReadViewFn>(cbtab::kBuffer, cbtab::kBufferReadView)(object, view, &info);
    if (read) bytes.assign(static_cast<const uint8_t*>(info.data), static_cast<const uint8_t*>(info.data) + info.length);
    if (info.acquired) callback_entry<void (*)(void*)>(cbtab::kBuffer, cbtab::kBufferRelease)(view);
    return read != 0;
}

bool read_python_buffer(PyObject* object, std::vector<uint8_t>& bytes) {
    if (!tables_ready()) return false;
    return copy_python_buffer(object, bytes) ? true : fail("System.ArgumentException");
}

bool read_decimal(PyObject* object, ClrDecimal* value) {
    return callback_entry<int (*)(PyObject*, ClrDecimal*)>(cbtab::kRead, cbtab::kReadDecimal)(object, value) != 0;
}
bool read_decimal_tuple(PyObject* object, ClrDecimal* value) {
    return callback_entry<int (*)(PyObject*, ClrDecimal*)>(cbtab::kRead, cbtab::kReadDecimalTuple)(object, value) != 0;
}
PyObject* decimal_object(const ClrDecimal& value) {
    ClrDecimal copy = value;
    return callback_entry<PyObject* (*)(ClrDecimal*)>(cbtab::kWrite, cbtab::kWriteDecimal)(&copy);
}
bool read_time_span(PyObject* object, int64_t* ticks) {
    return callback_entry<int (*)(PyObject*, int64_t*)>(cbtab::kRead, cbtab::kReadTimeDelta)(object, ticks) != 0;
}
PyObject* time_span_object(int64_t ticks) {
    return callback_entry<PyObject* (*)(int64_t)>(cbtab::kWrite, cbtab::kWriteTimeDelta)(ticks);
}
bool read_guid(PyObject* object, ClrGuid* value) {
    // The read entry has no result: a failure is the Python error it left,
    // raised as the managed side's own.
    *value = ClrGuid{};
    callback_entry<void (*)(PyObject*, ClrGuid*)>(cbtab::kRead, cbtab::kReadGuid)(object, value);
    const std::u16string error = take_python_error_text();
    if (error.empty()) return true;
    raise_managed("System.ArgumentException", utf8(error));
    return false;
}
PyObject* guid_object(const ClrGuid& value) {
    return callback_entry<PyObject* (*)(const ClrGuid*)>(cbtab::kWrite, cbtab::kWriteGuid)(&value);
}

int32_t read_python_stream(PyObject* stream, uint8_t* buffer, int32_t count) {
    const int32_t read = callback_entry<BlockInFn>(cbtab::kRawIo, cbtab::kRawIoRead)(stream, buffer, count);
    return stream_failed(read) ? -1 : read;
}

bool write_python_stream(PyObject* stream, const uint8_t* data, int64_t count) {
    const auto write = callback_entry<BlockOutFn>(cbtab::kRawIo, cbtab::kRawIoWrite);
    while (count > 0) {
        const int32_t chunk = static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
        const int32_t written = write(stream, data, chunk);
        if (stream_failed(written)) return false;
        if (written == 0) {
            raise_python_failure(kIoError, "The stream accepted no bytes.");
            return false;
        }
        data += written;
        count -= written;
    }
    return true;
}

}  // namespace standin

using namespace standin;

// ------------------------------------------------------------ test control
// The addresses the module registered: 0 the object API table, 1 the outer
// static table, 2 the generic table.
EXPORT void* standin_registered_table(int which) {
    const Callbacks& cb = callbacks();
    return which == 0   ? static_cast<void*>(cb.obj_api)
           : which == 1 ? static_cast<void*>(cb.static_tables)
                        : static_cast<void*>(cb.generic_tables);
}

// A new list of the items of a Python list, sequence or iterable, read the
// way the managed adapters read them (the kind of each item goes to the call
// log).
EXPORT PyObject* standin_py_list_items(PyObject* list) {
    return with_tables<PyObject*>(nullptr, [&]() -> PyObject* {
        std::vector<PyObject*> items;
        if (!read_python_list(list, items)) return nullptr;
        return make_list<int32_t, FastListFn>(items, cbtab::kUcolCreateFastList);
    });
}

EXPORT PyObject* standin_py_sequence_items(PyObject* sequence) {
    return with_tables<PyObject*>(nullptr, [&]() -> PyObject* {
        std::vector<PyObject*> items;
        if (!read_python_sequence(sequence, items)) return nullptr;
        return make_list<int64_t, FastLongListFn>(items, cbtab::kUcolCreateFastLongList);
    });
}

EXPORT PyObject* standin_py_iterate(PyObject* iterable) {
    return with_tables<PyObject*>(nullptr, [&]() -> PyObject* {
        std::vector<PyObject*> items;
        if (!read_python_iterable(iterable, items)) return nullptr;
        return make_list<int32_t, FastListFn>(items, cbtab::kUcolCreateFastList);
    });
}

// One collection operation by name on a Python list or sequence; the item
// (when the operation takes one) is handed over with a reference of the
// managed side's own. Returns the entry's result; a failure raises.
EXPORT int64_t standin_py_collection(PyObject* target, const char* name, int32_t index, PyObject* item) {
    return with_tables<int64_t>(-1, [&]() -> int64_t {
        for (const CollectionOperation& operation : kCollectionOperations) {
            if (std::strcmp(operation.name, name) != 0) continue;
            const int64_t result = run(operation, target, index, item);
            if (result >= operation.lowest_result) return result;
            fail(result == -2 && operation.index_errors ? kIndexError : kInvalid);
            return -1;
        }
        raise_managed("System.ArgumentException", std::string("unknown collection operation ") + name);
        return -1;
    });
}

// The list writers (0 list, 1 array list, 2 array): the new wrapper, or null
// with the Python error left pending for the caller.
EXPORT PyObject* standin_py_wrap_list(int32_t which, ClrHandle handle) {
    return with_tables<PyObject*>(nullptr, [&]() -> PyObject* {
        if (which < 0 || which > 2) {
            raise_managed("System.ArgumentException", "unknown list writer " + std::to_string(which));
            return nullptr;
        }
        return callback_entry<WriterFn>(cbtab::kOlist, cbtab::kOlistWriteClrIList + which)(handle);
    });
}

// Stream.CopyTo from a Python stream into another: the source must be
// readable and the target writable; a seekable source is first moved to
// `offset` (when not negative). Returns the bytes copied.
EXPORT int64_t standin_py_copy_stream(PyObject* source, PyObject* target, int64_t offset, int32_t block) {
    return with_tables<int64_t>(-1, [&]() -> int64_t {
        const int32_t readable = callback_entry<StatusFn>(cbtab::kRawIo, cbtab::kRawIoReadable)(source);
        const int32_t writable =
            readable == 1 ? callback_entry<StatusFn>(cbtab::kRawIo, cbtab::kRawIoWritable)(target) : 0;
        if (stream_failed(readable) || stream_failed(writable)) return -1;
        if (readable == 0 || writable == 0) {
            raise_python_failure("System.NotSupportedException", "Stream does not support copying.");
            return -1;
        }
        const int64_t length = callback_entry<PositionFn>(cbtab::kRawIo, cbtab::kRawIoLength)(source);
        if (length == -3) {
            raise_python_failure("System.ObjectDisposedException", "Cannot access a closed Stream.");
            return -1;
        }
        if (length == -1 && stream_failed(length)) return -1;
        int64_t position = -1;
        if (length >= 0) {
            const auto seek = callback_entry<SeekFn>(cbtab::kRawIo, cbtab::kRawIoSeek);
            if (offset >= 0 && stream_failed(seek(source, offset, 0))) return -1;
            position = callback_entry<PositionFn>(cbtab::kRawIo, cbtab::kRawIoTell)(source);
            if (stream_failed(position)) return -1;
        }
        std::vector<uint8_t> buffer(static_cast<size_t>(block > 0 ? block : 1));
        int64_t copied = 0;
        for (;;) {
            const int32_t read = read_python_stream(source, buffer.data(), static_cast<int32_t>(buffer.size()));
            if (read < 0) return -1;
            if (read == 0) break;
            if (!write_python_stream(target, buffer.data(), read)) return -1;
            copied += read;
        }
        if (stream_failed(callback_entry<StatusFn>(cbtab::kRawIo, cbtab::kRawIoFlush)(target))) return -1;
        log_call("PyStream.CopyTo(length " + std::to_string(length) + ", from " + std::to_string(position) +
                 ") copied " + std::to_string(copied));
        return copied;
    });
}

// Stream.ReadByte until the end: the bytes read, as a bytearray.
EXPORT PyObject* standin_py_read_bytes(PyObject* stream) {
    return with_tables<PyObject*>(nullptr, [&]() -> PyObject* {
        std::vector<uint8_t> bytes;
        const auto read_byte = callback_entry<StatusFn>(cbtab::kRawIo, cbtab::kRawIoReadByte);
        for (int32_t value; (value = read_byte(stream)) != -1;) {
            if (value < 0) {
                raise_python_failure(kIoError, kNoText);
                return nullptr;
            }
            bytes.push_back(static_cast<uint8_t>(value));
        }
        return callbacks().bytes_builder(bytes.data(), static_cast<int32_t>(bytes.size()));
    });
}

// Stream.WriteByte for each byte; returns the count.
EXPORT int64_t standin_py_write_bytes(PyObject* stream, const uint8_t* data, int32_t count) {
    return with_tables<int64_t>(-1, [&]() -> int64_t {
        const auto write_byte = callback_entry<IndexFn>(cbtab::kRawIo, cbtab::kRawIoWriteByte);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t written = write_byte(stream, data[i]);
            if (stream_failed(written)) return -1;
            if (written != 1) {
                raise_python_failure(kIoError, "The stream accepted no bytes.");
                return -1;
            }
        }
        return count;
    });
}

// One stream query or operation by name: readable, writable, seekable,
// length, tell, seek (offset, whence), flush, close. Returns its result; a
// failure raises (a length of -2 NotSupportedException, -3
// ObjectDisposedException).
EXPORT int64_t standin_py_stream(PyObject* stream, const char* name, int64_t offset, int32_t whence) {
    return with_tables<int64_t>(-1, [&]() -> int64_t {
        const std::string operation(name);
        if (operation == "close") {
            callback_entry<ObjectFn>(cbtab::kRawIo, cbtab::kRawIoClose)(stream);
            return 0;
        }
        int64_t result = -1;
        if (operation == "readable")
            result = callback_entry<StatusFn>(cbtab::kRawIo, cbtab::kRawIoReadable)(stream);
        else if (operation == "writable")
            result = callback_entry<StatusFn>(cbtab::kRawIo, cbtab::kRawIoWritable)(stream);
        else if (operation == "seekable")
            result = callback_entry<StatusFn>(cbtab::kRawIo, cbtab::kRawIoSeekable)(stream);
        else if (operation == "tell")
            result = callback_entry<PositionFn>(cbtab::kRawIo, cbtab::kRawIoTell)(stream);
        else if (operation == "seek")
            result = callback_entry<SeekFn>(cbtab::kRawIo, cbtab::kRawIoSeek)(stream, offset, whence);
        else if (operation == "flush")
            result = callback_entry<StatusFn>(cbtab::kRawIo, cbtab::kRawIoFlush)(stream);
        else if (operation == "length")
            result = callback_entry<PositionFn>(cbtab::kRawIo, cbtab::kRawIoLength)(stream);
        else {
            raise_managed("System.ArgumentException", "unknown stream operation " + operation);
            return -1;
        }
        if (result == -2 && operation == "length")
            raise_python_failure("System.NotSupportedException", "Stream does not support seeking.");
        else if (result == -3 && operation == "length")
            raise_python_failure("System.ObjectDisposedException", "Cannot access a closed Stream.");
        else
            stream_failed(result);
        return result;
    });
}

// Flushes and then closes a Python stream, leaving a failed flush's error
// pending for the caller (it reaches Python as itself, not as a managed
// exception).
EXPORT void standin_py_close_after_flush(PyObject* stream) {
    with_tables<int>(0, [&]() -> int {
        callback_entry<StatusFn>(cbtab::kRawIo, cbtab::kRawIoFlush)(stream);
        callback_entry<ObjectFn>(cbtab::kRawIo, cbtab::kRawIoClose)(stream);
        return 0;
    });
}
