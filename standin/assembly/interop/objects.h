// Managed objects behind the interop adapters: values held in collections,
// the collections themselves (lists, arrays, array lists, collection bases,
// a plain collection), enumerators, enumerables over Python iterables,
// streams in memory and streams over Python streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assembly/core/core.h"

namespace standin {

class PythonReference;

// One managed value: a boxed primitive, a string, null, a managed object,
// or a value the stand-in keeps as the Python object it was read from (a
// decimal, a date, bytes, a list: Python, with its any-value kind in
// `integer`), which goes back to Python as that object.
struct Value {
    enum Kind { Null, Bool, Int, Float, Str, Ref, Python };
    Kind kind = Null;
    int64_t integer = 0;
    double real = 0;
    std::u16string text;
    std::shared_ptr<Object> object;
    std::shared_ptr<PythonReference> python;

    static Value of_bool(bool value);
    static Value of_int(int64_t value);
    static Value of_float(double value);
    static Value of_str(const std::u16string& value);
    static Value of_object(std::shared_ptr<Object> value);

    bool equals(const Value& other) const;
    // -1, 0, 1; false when the two cannot be compared.
    bool compare(const Value& other, int* order) const;
    // Python-literal-like text for the logs: 5, 'a', None, True, <Type>,
    // <variant 8>.
    std::string describe() const;
};

// The value of a record filled by the module's any-value converter, read
// through the callbacks. False after raising a managed exception (or with
// the Python error of a failed read pending).
bool value_from_variant(const VariantArg* record, Value* value, const char* user);
// A new Python object for the value (null with the error pending).
PyObject* value_to_python(const Value& value);
// A list or tuple given as a value (kinds 15 and 16), as the managed side
// keeps it: its items read once, each as any value, into a list of the
// stand-in's own (a Python value of the record's kind), never the object
// given. False with the Python error of a refused item or failed callback
// pending.
bool list_value_from_variant(const VariantArg* record, Value* value, const char* user);
// Such a list handed out: a new list of its items, so that what is kept
// changes only when it is stored again.
PyObject* list_value_to_python(PyObject* own);

// How the managed side reads a Python object handed over for a collection,
// item by item through the collection, list and iterator callbacks, each
// item as the any-value converter's record gives it: a list by index (the
// list lends its items), a collection (an object with a length) by its
// length and then its iterator, an iterator to its end, an iterable through
// its iterator. False with the Python error of the failed callback pending,
// or with the managed exception of an item that could not be read raised.
enum class PythonItems { List, Collection, Iterator, Iterable };
bool read_python_values(PyObject* source, PythonItems how, std::vector<Value>& items);

// One of the managed interfaces of the interop adapters ("System.IDisposable",
// "System.Collections.IEnumerator", ...IEnumerable, ...ICollection, ...IList),
// declared with the interfaces it extends.
const ManagedType* managed_interface(const char* name);

// Holds a Python object beyond the call through the object API (a new
// reference of its own, or the one handed over when `adopt`); the
// reference is dropped only while the interpreter is still running.
class PythonReference {
public:
    explicit PythonReference(PyObject* object, bool adopt = false);
    ~PythonReference();
    PythonReference(const PythonReference&) = delete;
    PythonReference& operator=(const PythonReference&) = delete;
    PyObject* get() const { return m_object; }

private:
    PyObject* m_object;
};

// ---------------------------------------------------------------- collections
enum class CollectionKind { List, ArrayList, Array, CollectionBase, ReadOnlyCollectionBase };

class Collection : public Object {
public:
    Collection(CollectionKind kind, std::vector<Value> items);
    // A collection of a managed type of its own (a class of the API that the
    // interop enumerable service enumerates as it enumerates a list).
    Collection(const ManagedType* type, CollectionKind kind, std::vector<Value> items);
    // The managed type of a kind's collections, declared with its bases and
    // interfaces on the kind's first use, then answered without a look-up.
    static const ManagedType* type_of(CollectionKind kind);
    // "list", "arraylist", "array", "colbase", "rocolbase"; false for an
    // unknown name.
    static bool kind_of(const std::string& name, CollectionKind* kind);

    CollectionKind kind() const { return m_kind; }
    bool fixed_size() const { return m_kind == CollectionKind::Array; }
    bool read_only() const { return m_kind == CollectionKind::ReadOnlyCollectionBase; }
    std::vector<Value>& items() { return m_items; }
    const std::vector<Value>& items() const { return m_items; }
    // Bumped by every change; enumerators compare it.
    uint64_t version() const { return m_version; }
    void changed() { ++m_version; }
    // Puts the items in the order they are read in, for a collection that
    // keeps them in another while it is being filled (called before an
    // enumeration starts).
    virtual void settle() {}
    int32_t capacity() const { return m_capacity; }
    void ensure_capacity(int64_t needed);
    std::string describe_items() const;

private:
    CollectionKind m_kind;
    std::vector<Value> m_items;
    uint64_t m_version = 0;
    int32_t m_capacity;
};

// --------------------------------------------------------------- enumerators
class Enumerator : public Object {
public:
    explicit Enumerator(const ManagedType* type) : Object(type) {}
    // 0 with the item (a new reference), 1 at the end, 2 after raising.
    virtual int32_t move_next(PyObject** item) = 0;
};

class CollectionEnumerator : public Enumerator {
public:
    explicit CollectionEnumerator(std::shared_ptr<Collection> collection);
    int32_t move_next(PyObject** item) override;

private:
    std::shared_ptr<Collection> m_collection;
    uint64_t m_version;
    std::size_t m_next = 0;
};

// Enumerates a Python iterable through the iterator callbacks.
class PythonEnumerable : public Object {
public:
    explicit PythonEnumerable(PyObject* iterable);
    PyObject* iterable() const { return m_iterable.get(); }

private:
    PythonReference m_iterable;
};

class PythonEnumerator : public Enumerator {
public:
    explicit PythonEnumerator(PyObject* iterator);  // takes the reference over
    int32_t move_next(PyObject** item) override;

private:
    PythonReference m_iterator;
};

// -------------------------------------------------------------------- streams
class Stream : public Object {
public:
    explicit Stream(const ManagedType* type) : Object(type) {}
    // "System.IO.Stream".
    static const ManagedType* base_type();
    // Each raises a managed exception and returns false (or -1) when the
    // operation is refused.
    virtual bool can_read() const = 0;
    virtual bool can_seek() const = 0;
    virtual bool can_write() const = 0;
    virtual int64_t length() = 0;
    virtual int64_t position() = 0;
    virtual void close() = 0;
    virtual void flush() = 0;
    virtual int32_t read(uint8_t* buffer, int32_t count) = 0;
    virtual int64_t seek(int64_t offset, int32_t origin) = 0;
    virtual int64_t set_length(bool at_position, int64_t size) = 0;
    virtual void write(const uint8_t* data, int32_t count) = 0;
    void dispose() override;
};

enum MemoryStreamFlags { kStreamUnseekable = 1, kStreamUnreadable = 2, kStreamUnwritable = 4 };

class MemoryStream : public Stream {
public:
    MemoryStream(std::vector<uint8_t> data, int flags);
    bool can_read() const override { return !m_closed && (m_flags & kStreamUnreadable) == 0; }
    bool can_seek() const override { return !m_closed && (m_flags & kStreamUnseekable) == 0; }
    bool can_write() const override { return !m_closed && (m_flags & kStreamUnwritable) == 0; }
    int64_t length() override;
    int64_t position() override;
    void close() override { m_closed = true; }
    void flush() override;
    int32_t read(uint8_t* buffer, int32_t count) override;
    int64_t seek(int64_t offset, int32_t origin) override;
    int64_t set_length(bool at_position, int64_t size) override;
    void write(const uint8_t* data, int32_t count) override;
    const std::vector<uint8_t>& data() const { return m_data; }

private:
    bool open() const;
    bool seekable() const;
    std::vector<uint8_t> m_data;
    int64_t m_position = 0;
    int m_flags;
    bool m_closed = false;
};

// Drives a Python stream through the raw-stream callbacks.
class PythonStream : public Stream {
public:
    explicit PythonStream(PyObject* stream);
    bool can_read() const override;
    bool can_seek() const override;
    bool can_write() const override;
    int64_t length() override;
    int64_t position() override;
    void close() override;
    void flush() override;
    int32_t read(uint8_t* buffer, int32_t count) override;
    int64_t seek(int64_t offset, int32_t origin) override;
    int64_t set_length(bool at_position, int64_t size) override;
    void write(const uint8_t* data, int32_t count) override;

private:
    bool query(int entry) const;
    PythonReference m_stream;
};

}  // namespace standin
