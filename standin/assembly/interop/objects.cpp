#include "assembly/interop/objects.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assembly/core/pyclient.h"

namespace standin {
namespace {

void declare_interfaces() {
    static const bool declared = [] {
        declare_type("System.IDisposable", "");
        declare_type("System.ICloneable", "");
        declare_type("System.Collections.IEnumerable", "");
        declare_type("System.Collections.IEnumerator", "");
        declare_type("System.Collections.ICollection", "", {"System.Collections.IEnumerable"});
        declare_type("System.Collections.IList", "", {"System.Collections.ICollection"});
        return true;
    }();
    (void)declared;
}

bool python_running() {
    using running_fn = int (*)();
    static const auto running = reinterpret_cast<running_fn>(dlsym(RTLD_DEFAULT, "Py_IsInitialized"));
    return running != nullptr && running() != 0;
}

}  // namespace

const ManagedType* managed_interface(const char* name) {
    declare_interfaces();
    return find_type(name);
}

// ------------------------------------------------------------------- values
Value Value::of_bool(bool value) {
    Value result;
    result.kind = Bool;
    result.integer = value;
    return result;
}

Value Value::of_float(double value) {
    Value result;
    result.kind = Float;
    result.real = value;
    return result;
}

Value Value::of_int(int64_t value) {
    Value result;
    result.kind = Int;
    result.integer = value;
    return result;
}

Value Value::of_str(const std::u16string& value) {
    Value result;
    result.kind = Str;
    result.text = value;
    return result;
}

Value Value::of_object(std::shared_ptr<Object> value) {
    Value result;
    result.kind = value ? Ref : Null;
    result.object = std::move(value);
    return result;
}

bool Value::equals(const Value& other) const {
    const bool numeric = (kind == Int || kind == Float) && (other.kind == Int || other.kind == Float);
    if (numeric) {
        if (kind == Int && other.kind == Int) return integer == other.integer;
        return (kind == Int ? double(integer) : real) == (other.kind == Int ? double(other.integer) : other.real);
    }
    if (kind != other.kind) return false;
    switch (kind) {
        case Null: return true;
        case Bool: return integer == other.integer;
        case Str: return text == other.text;
        case Ref: return object == other.object || object->equals(*other.object);
        case Python: return python->get() == other.python->get();
        default: return false;
    }
}

bool Value::compare(const Value& other, int* order) const {
    auto sign = [](double difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; };
    if (kind == Null || other.kind == Null) {
        *order = (kind == Null ? 0 : 1) - (other.kind == Null ? 0 : 1);
        return true;
    }
    const bool numeric = (kind == Int || kind == Float) && (other.kind == Int || other.kind == Float);
    if (numeric) {
        if (kind == Int && other.kind == Int)
            *order = integer < other.integer ? -1 : integer > other.integer ? 1 : 0;
        else
            *order = sign((kind == Int ? double(integer) : real) - (other.kind == Int ? double(other.integer) : other.real));
        return true;
    }
    if (kind != other.kind) return false;
    if (kind == Bool) *order = int(integer) - int(other.integer);
    else if (kind == Str) *order = text < other.text ? -1 : text > other.text ? 1 : 0;
    else return false;
    return true;
}

std::string Value::describe() const {
    switch (kind) {
        case Null: return "None";
        case Bool: return integer != 0 ? "True" : "False";
        case Int: return std::to_string(integer);
        case Float: {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.15g", real);
            std::string text = buffer;
            if (std::isfinite(real) && text.find_first_of(".e") == std::string::npos) text += ".0";
            return text;
        }
        case Str: return "'" + utf8(text) + "'";
        case Ref: return "<" + object->type()->full_name + ">";
        case Python: return "<variant " + std::to_string(integer) + ">";
    }
    return "?";
}

bool value_from_variant(const VariantArg* record, Value* value, const char* user) {
    if (record == nullptr) {
        fatal("%s: no value record", user);
        return false;
    }
    *value = Value();
    switch (record->kind) {
        case kVariantNone: return true;
        case kVariantRefObject:
        case kVariantStruct: {
            if (record->handle == nullptr) return true;
            auto object = handles().get(record->handle, user);
            *value = Value::of_object(object);
            return object != nullptr;
        }
        case kVariantStr: {
            PyStringArg text{};
            if (callback_entry<int (*)(PyObject*, PyStringArg*)>(cbtab::kRead, cbtab::kReadString)(record->object,
                                                                                                 &text) != 1)
                return false;
            *value = Value::of_str(widen(text));
            return true;
        }
        case kVariantBool:
            *value = Value::of_bool(callback_entry<bool (*)(PyObject*)>(cbtab::kRead, cbtab::kReadBool)(record->object));
            return true;
        case kVariantInt: {
            int64_t number = 0;
            const int32_t code = callback_entry<int32_t (*)(PyObject*, int64_t*)>(cbtab::kRead, cbtab::kReadVersLong)(
                record->object, &number);
            if (code == 0) return false;
            if (code == 3) {
                raise_managed("System.OverflowException", "Value was either too large or too small for an Int64.");
                return false;
            }
            *value = Value::of_int(number);
            return true;
        }
        case kVariantFloat:
            value->kind = Value::Float;
            return callback_entry<int (*)(PyObject*, double*)>(cbtab::kRead, cbtab::kReadDouble)(record->object,
                                                                                               &value->real) == 1;
        default:  // kept as the Python object
            value->kind = Value::Python;
            value->integer = record->kind;
            value->python = std::make_shared<PythonReference>(record->object);
            return true;
    }
}

namespace {

using Length = intptr_t (*)(PyObject*);

// The items of a list (by index, the list lending them) or of a tuple (by
// index through the sequence callbacks, each item's reference handed over
// with its record), each read as the any-value converter's record gives it.
bool read_items(PyObject* source, bool list, std::vector<Value>& items, const char* user) {
    const intptr_t length =
        callback_entry<Length>(cbtab::kUcol, list ? cbtab::kUcolListLength : cbtab::kUcolSequenceLength)(source);
    const auto get = callback_entry<int32_t (*)(PyObject*, int32_t, VariantArg*)>(
        list ? cbtab::kOlist : cbtab::kOseq, list ? int(cbtab::kOlistGetItem) : int(cbtab::kOseqGetItem));
    for (intptr_t i = 0; i < length; ++i) {
        VariantArg item{};
        if (get(source, int32_t(i), &item) != 0) return false;
        items.emplace_back();
        const bool read = value_from_variant(&item, &items.back(), user);
        if (!list && item.kind != kVariantRefObject && item.kind != kVariantStruct) py_decref(item.object);
        if (!read) return false;
    }
    return length >= 0;
}

// A new Python list of the values, built through the list builder; null
// with the error pending.
PyObject* python_list(const std::vector<Value>& items) {
    std::vector<PyObject*> built;
    for (const Value& item : items) {
        PyObject* object = value_to_python(item);
        if (object == nullptr) {
            for (PyObject* made : built) py_decref(made);
            return nullptr;
        }
        built.push_back(object);
    }
    PyObject* list = nullptr;
    PyObject** slots = callback_entry<PyObject** (*)(int32_t, PyObject**)>(cbtab::kUcol, cbtab::kUcolCreateFastList)(
        int32_t(built.size()), &list);
    if (list == nullptr) {
        for (PyObject* made : built) py_decref(made);
        return nullptr;
    }
    const auto set = callback_entry<void (*)(PyObject**, int32_t, PyObject*)>(cbtab::kOlist, cbtab::kOlistSetFastItem);
    for (size_t i = 0; i < built.size(); ++i) set(slots, int32_t(i), built[i]);
    return list;
}

}  // namespace

bool list_value_from_variant(const VariantArg* record, Value* value, const char* user) {
    std::vector<Value> items;
    *value = Value();
    if (!read_items(record->object, record->kind == kVariantList, items, user)) return false;
    PyObject* own = python_list(items);
    if (own == nullptr) return false;
    value->kind = Value::Python;
    value->integer = record->kind;
    value->python = std::make_shared<PythonReference>(own, true);
    return true;
}

PyObject* list_value_to_python(PyObject* own) {
    std::vector<Value> items;
    return read_items(own, true, items, "list value") ? python_list(items) : nullptr;
}

PyObject* value_to_python(const Value& value) {
    switch (value.kind) {
        case Value::Null: return reinterpret_cast<PyObject* (*)()>(obj_api(cbtab::kGetNone))();
        case Value::Bool:
            return callback_entry<PyObject* (*)(uint32_t)>(cbtab::kWrite, cbtab::kWriteBool)(uint32_t(value.integer));
        case Value::Int:
            if (value.integer == int32_t(value.integer))
                return callback_entry<PyObject* (*)(int32_t)>(cbtab::kWrite, cbtab::kWriteLong)(int32_t(value.integer));
            return callback_entry<PyObject* (*)(int64_t)>(cbtab::kWrite, cbtab::kWriteLongLong)(value.integer);
        case Value::Float:
            return callback_entry<PyObject* (*)(double)>(cbtab::kWrite, cbtab::kWriteDouble)(value.real);
        case Value::Str: return py_str(value.text);
        case Value::Python:
            reinterpret_cast<void (*)(PyObject*)>(obj_api(cbtab::kXIncRef))(value.python->get());
            return value.python->get();
        case Value::Ref: break;
    }
    const ClrHandle handle = handles().add(value.object);
    // A system collection goes to the list writers; a collection of a type of
    // the API's own (a row, a sheet's rows) is built by its managed type.
    auto collection = std::dynamic_pointer_cast<Collection>(value.object);
    if (collection && collection->type() == Collection::type_of(collection->kind())) {
        const CollectionKind kind = collection->kind();
        const int writer = kind == CollectionKind::ArrayList ? cbtab::kOlistWriteClrArrList
                           : kind == CollectionKind::Array   ? cbtab::kOlistWriteClrArray
                                                             : cbtab::kOlistWriteClrIList;
        return callback_entry<PyObject* (*)(ClrHandle)>(cbtab::kOlist, writer)(handle);
    }
    return callback_entry<PyObject* (*)(ClrHandle, int64_t)>(cbtab::kWrite, cbtab::kWriteTpo)(
        handle, value.object->type()->key);
}

bool read_python_values(PyObject* source, PythonItems how, std::vector<Value>& items) {
    using Length = intptr_t (*)(PyObject*);
    if (how == PythonItems::List) {
        const intptr_t length = callback_entry<Length>(cbtab::kUcol, cbtab::kUcolListLength)(source);
        const auto get = callback_entry<int32_t (*)(PyObject*, int32_t, VariantArg*)>(cbtab::kOlist, cbtab::kOlistGetItem);
        for (intptr_t i = 0; i < length; ++i) {
            VariantArg item{};
            if (get(source, int32_t(i), &item) != 0) return false;
            items.emplace_back();
            if (!value_from_variant(&item, &items.back(), "list item")) return false;
        }
        return length >= 0;
    }
    // A collection's count is asked first, as a managed copy of it does.
    if (how == PythonItems::Collection && callback_entry<Length>(cbtab::kUcol, cbtab::kUcolObjectLength)(source) < 0)
        return false;
    PyObject* iterator = source;
    if (how != PythonItems::Iterator) {
        iterator = callback_entry<PyObject* (*)(PyObject*)>(cbtab::kUcol, cbtab::kUcolGetEnumerator)(source);
        if (iterator == nullptr) return false;
    }
    const auto next = callback_entry<int32_t (*)(PyObject*, PyObject**, VariantArg*)>(cbtab::kIter, cbtab::kIterNext);
    int32_t status;
    for (;;) {
        PyObject* item = nullptr;
        VariantArg value{};
        status = next(iterator, &item, &value);
        if (status != 0) break;
        items.emplace_back();
        const bool converted = value_from_variant(&value, &items.back(), "iterator item");
        py_decref(item);
        if (!converted) {
            status = 2;
            break;
        }
    }
    if (iterator != source) py_decref(iterator);
    return status == 1;
}

PythonReference::PythonReference(PyObject* object, bool adopt) : m_object(object) {
    if (!adopt) reinterpret_cast<void (*)(PyObject*)>(obj_api(cbtab::kXIncRef))(object);
}

PythonReference::~PythonReference() {
    if (python_running()) py_decref(m_object);
}

// -------------------------------------------------------------- collections
Collection::Collection(CollectionKind kind, std::vector<Value> items)
    : Object(type_of(kind)), m_kind(kind), m_items(std::move(items)), m_capacity(int32_t(m_items.size())) {}

Collection::Collection(const ManagedType* type, CollectionKind kind, std::vector<Value> items)
    : Object(type), m_kind(kind), m_items(std::move(items)), m_capacity(int32_t(m_items.size())) {}

namespace {

const ManagedType* declare_collection_type(CollectionKind kind) {
    declare_interfaces();
    switch (kind) {
        case CollectionKind::List:
            return declare_type("System.Collections.Generic.List`1[System.Object]", "System.Object",
                                {"System.Collections.IList"});
        case CollectionKind::ArrayList:
            return declare_type("System.Collections.ArrayList", "System.Object",
                                {"System.Collections.IList", "System.ICloneable"});
        case CollectionKind::Array:
            declare_type("System.Array", "System.Object", {"System.Collections.IList", "System.ICloneable"});
            return declare_type("System.Object[]", "System.Array");
        case CollectionKind::CollectionBase:
            declare_type("System.Collections.CollectionBase", "System.Object", {"System.Collections.IList"});
            return declare_type("StandIn.ItemCollection", "System.Collections.CollectionBase");
        case CollectionKind::ReadOnlyCollectionBase:
            declare_type("System.Collections.ReadOnlyCollectionBase", "System.Object",
                         {"System.Collections.ICollection"});
            return declare_type("StandIn.ReadOnlyItemCollection", "System.Collections.ReadOnlyCollectionBase");
    }
    return nullptr;
}

// A kind's type, declared (with its bases and interfaces) on its first use.
template <CollectionKind Kind>
const ManagedType* collection_type() {
    static const ManagedType* const type = declare_collection_type(Kind);
    return type;
}

}  // namespace

const ManagedType* Collection::type_of(CollectionKind kind) {
    switch (kind) {
        case CollectionKind::List: return collection_type<CollectionKind::List>();
        case CollectionKind::ArrayList: return collection_type<CollectionKind::ArrayList>();
        case CollectionKind::Array: return collection_type<CollectionKind::Array>();
        case CollectionKind::CollectionBase: return collection_type<CollectionKind::CollectionBase>();
        case CollectionKind::ReadOnlyCollectionBase: return collection_type<CollectionKind::ReadOnlyCollectionBase>();
    }
    return nullptr;
}

bool Collection::kind_of(const std::string& name, CollectionKind* kind) {
    static const std::pair<const char*, CollectionKind> names[] = {
        {"list", CollectionKind::List},
        {"arraylist", CollectionKind::ArrayList},
        {"array", CollectionKind::Array},
        {"colbase", CollectionKind::CollectionBase},
        {"rocolbase", CollectionKind::ReadOnlyCollectionBase},
    };
    for (const auto& entry : names)
        if (name == entry.first) {
            *kind = entry.second;
            return true;
        }
    return false;
}

void Collection::ensure_capacity(int64_t needed) {
    if (needed <= m_capacity) return;
    const int64_t doubled = m_capacity == 0 ? 4 : int64_t(m_capacity) * 2;
    m_capacity = int32_t(std::min<int64_t>(INT32_MAX, std::max(needed, doubled)));
}

std::string Collection::describe_items() const {
    std::string text = "[";
    for (std::size_t i = 0; i < m_items.size(); ++i) text += (i == 0 ? "" : ", ") + m_items[i].describe();
    return text + "]";
}

// -------------------------------------------------------------- enumerators
CollectionEnumerator::CollectionEnumerator(std::shared_ptr<Collection> collection)
    : Enumerator(declare_type("StandIn.ItemEnumerator", "System.Object",
                              {"System.Collections.IEnumerator", "System.IDisposable"})),
      m_collection(std::move(collection)),
      m_version((m_collection->settle(), m_collection->version())) {}

int32_t CollectionEnumerator::move_next(PyObject** item) {
    if (m_collection->version() != m_version) {
        raise_managed("System.InvalidOperationException",
                      "Collection was modified; enumeration operation may not execute.");
        return 2;
    }
    if (m_next >= m_collection->items().size()) return 1;
    *item = value_to_python(m_collection->items()[m_next++]);
    return *item != nullptr ? 0 : 2;
}

PythonEnumerable::PythonEnumerable(PyObject* iterable)
    : Object(declare_type("StandIn.PythonEnumerable", "System.Object", {"System.Collections.IEnumerable"})),
      m_iterable(iterable) {}

PythonEnumerator::PythonEnumerator(PyObject* iterator)
    : Enumerator(declare_type("StandIn.PythonEnumerator", "System.Object", {"System.Collections.IEnumerator"})),
      m_iterator(iterator, true) {}

int32_t PythonEnumerator::move_next(PyObject** item) {
    VariantArg value{};
    return callback_entry<int32_t (*)(PyObject*, PyObject**, VariantArg*)>(cbtab::kIter, cbtab::kIterNext)(
        m_iterator.get(), item, &value);
}

// ------------------------------------------------------------------ streams
const ManagedType* Stream::base_type() {
    declare_interfaces();
    return declare_type("System.IO.Stream", "System.Object", {"System.IDisposable"});
}

void Stream::dispose() {
    close();
    Object::dispose();
}

MemoryStream::MemoryStream(std::vector<uint8_t> data, int flags)
    : Stream(declare_type("System.IO.MemoryStream", base_type()->full_name)),
      m_data(std::move(data)),
      m_flags(flags) {}

bool MemoryStream::open() const {
    if (m_closed) raise_managed("System.ObjectDisposedException", "Cannot access a closed Stream.");
    return !m_closed;
}

bool MemoryStream::seekable() const {
    if (!open()) return false;
    if ((m_flags & kStreamUnseekable) != 0)
        raise_managed("System.NotSupportedException", "Stream does not support seeking.");
    return (m_flags & kStreamUnseekable) == 0;
}

int64_t MemoryStream::length() { return seekable() ? int64_t(m_data.size()) : -1; }
int64_t MemoryStream::position() { return seekable() ? m_position : -1; }
void MemoryStream::flush() {}

int32_t MemoryStream::read(uint8_t* buffer, int32_t count) {
    if (!open()) return 0;
    if ((m_flags & kStreamUnreadable) != 0) {
        raise_managed("System.NotSupportedException", "Stream does not support reading.");
        return 0;
    }
    if (count < 0) {
        raise_managed("System.ArgumentOutOfRangeException", "Non-negative number required. (Parameter 'count')");
        return 0;
    }
    const int64_t available = std::max<int64_t>(0, int64_t(m_data.size()) - m_position);
    const int32_t taken = int32_t(std::min<int64_t>(count, available));
    if (taken > 0) std::copy_n(m_data.begin() + m_position, taken, buffer);
    m_position += taken;
    return taken;
}

int64_t MemoryStream::seek(int64_t offset, int32_t origin) {
    if (!seekable()) return -1;
    if (origin < 0 || origin > 2) {
        raise_managed("System.ArgumentException", "Invalid seek origin.");
        return -1;
    }
    const int64_t base = origin == 0 ? 0 : origin == 1 ? m_position : int64_t(m_data.size());
    if (base + offset < 0) {
        raise_managed("System.IO.IOException",
                      "An attempt was made to move the position before the beginning of the stream.");
        return -1;
    }
    return m_position = base + offset;
}

int64_t MemoryStream::set_length(bool at_position, int64_t size) {
    if (!seekable()) return -1;
    if ((m_flags & kStreamUnwritable) != 0) {
        raise_managed("System.NotSupportedException", "Stream does not support writing.");
        return -1;
    }
    if (at_position) size = m_position;
    if (size < 0 || size > INT32_MAX) {
        raise_managed("System.ArgumentOutOfRangeException", "Stream length must be non-negative and less than 2^31 - 1 - origin. (Parameter 'value')");
        return -1;
    }
    m_data.resize(std::size_t(size));
    m_position = std::min(m_position, size);
    return size;
}

void MemoryStream::write(const uint8_t* data, int32_t count) {
    if (!open()) return;
    if ((m_flags & kStreamUnwritable) != 0) {
        raise_managed("System.NotSupportedException", "Stream does not support writing.");
        return;
    }
    if (count < 0) {
        raise_managed("System.ArgumentOutOfRangeException", "Non-negative number required. (Parameter 'count')");
        return;
    }
    const std::size_t end = std::size_t(m_position) + std::size_t(count);
    if (end > m_data.size()) m_data.resize(end);
    std::copy_n(data, count, m_data.begin() + m_position);
    m_position = int64_t(end);
}

PythonStream::PythonStream(PyObject* stream)
    : Stream(declare_type("StandIn.PythonStream", base_type()->full_name)),
      m_stream(stream) {}

bool PythonStream::query(int entry) const {
    const int32_t answer = callback_entry<int32_t (*)(PyObject*)>(cbtab::kRawIo, entry)(m_stream.get());
    if (answer < 0) raise_python_failure("System.IO.IOException", "the Python stream failed to answer");
    return answer > 0;
}

bool PythonStream::can_read() const { return query(cbtab::kRawIoReadable); }
bool PythonStream::can_seek() const { return query(cbtab::kRawIoSeekable); }
bool PythonStream::can_write() const { return query(cbtab::kRawIoWritable); }

int64_t PythonStream::length() {
    const int64_t length = callback_entry<int64_t (*)(PyObject*)>(cbtab::kRawIo, cbtab::kRawIoLength)(m_stream.get());
    if (length == -2) raise_managed("System.NotSupportedException", "Stream does not support seeking.");
    else if (length == -3) raise_managed("System.ObjectDisposedException", "Cannot access a closed Stream.");
    else if (length < 0) raise_python_failure("System.IO.IOException", "the Python stream has no length");
    return length;
}

int64_t PythonStream::position() {
    const int64_t position = callback_entry<int64_t (*)(PyObject*)>(cbtab::kRawIo, cbtab::kRawIoTell)(m_stream.get());
    if (position < 0) raise_python_failure("System.IO.IOException", "the Python stream has no position");
    return position;
}

void PythonStream::close() {
    callback_entry<void (*)(PyObject*)>(cbtab::kRawIo, cbtab::kRawIoClose)(m_stream.get());
}

void PythonStream::flush() {
    if (callback_entry<int32_t (*)(PyObject*)>(cbtab::kRawIo, cbtab::kRawIoFlush)(m_stream.get()) < 0)
        raise_python_failure("System.IO.IOException", "the Python stream failed to flush");
}

int32_t PythonStream::read(uint8_t* buffer, int32_t count) {
    const int32_t taken = read_python_stream(m_stream.get(), buffer, count);
    return taken < 0 ? 0 : taken;
}

int64_t PythonStream::seek(int64_t offset, int32_t origin) {
    const int64_t position = callback_entry<int64_t (*)(PyObject*, int64_t, int32_t)>(cbtab::kRawIo, cbtab::kRawIoSeek)(
        m_stream.get(), offset, origin);
    if (position < 0) raise_python_failure("System.IO.IOException", "the Python stream failed to seek");
    return position;
}

int64_t PythonStream::set_length(bool, int64_t) {
    raise_managed("System.NotSupportedException", "the stand-in cannot set the length of a Python stream");
    return -1;
}

void PythonStream::write(const uint8_t* data, int32_t count) { write_python_stream(m_stream.get(), data, count); }

}  // namespace standin
