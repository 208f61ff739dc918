// Test control of the interop adapters: managed collections, streams,
// enumerables and disposables as handles, their contents and the adapters'
// switches. (Wrappers the way the managed side makes them:
// standin_py_wrap_list.)
#include <string>

#include "assembly/exports/exports.h"
#include "assembly/interop/control.h"
#include "assembly/interop/objects.h"

using namespace standin;

namespace {

std::shared_ptr<Collection> collection_of(ClrHandle handle, const char* user) {
    auto collection = std::dynamic_pointer_cast<Collection>(handles().get(handle, user));
    if (!collection) fatal("%s: handle %p is not a collection", user, handle);
    return collection;
}

}  // namespace

// A collection of the named kind holding the ints 0 to count - 1.
EXPORT ClrHandle standin_new_list(const char* kind_name, int count) {
    CollectionKind kind;
    if (!Collection::kind_of(kind_name, &kind)) {
        fatal("standin_new_list: no collection kind '%s'", kind_name);
        return nullptr;
    }
    std::vector<Value> items;
    for (int i = 0; i < count; ++i) items.push_back(Value::of_int(i));
    return handles().add(std::make_shared<Collection>(kind, std::move(items)));
}

// A collection of the named kind holding the values of a Python list.
EXPORT ClrHandle standin_new_list_from(const char* kind_name, PyObject* list) {
    return create_collection_from_python(kind_name, list);
}

// A second handle to the object of a handle.
EXPORT ClrHandle standin_share_handle(ClrHandle handle) {
    auto object = handles().get(handle, "standin_share_handle");
    return object ? handles().add(object) : nullptr;
}

// The items as Python-like text: [0, 'a', None, True, 1.5, <Type>].
EXPORT const char* standin_list_items(ClrHandle handle) {
    auto collection = collection_of(handle, "standin_list_items");
    return hold(collection ? collection->describe_items() : std::string());
}

EXPORT int standin_list_capacity(ClrHandle handle) {
    auto collection = collection_of(handle, "standin_list_capacity");
    return collection ? collection->capacity() : -1;
}

// A memory stream holding a copy of the bytes; flags: 1 unseekable,
// 2 unreadable, 4 unwritable.
EXPORT ClrHandle standin_new_stream(const char* data, int length, int flags) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    return handles().add(std::make_shared<MemoryStream>(std::vector<uint8_t>(bytes, bytes + length), flags));
}

// A managed stream driving a Python stream through the raw-stream callbacks.
EXPORT ClrHandle standin_new_stream_over(PyObject* stream) {
    return handles().add(std::make_shared<PythonStream>(stream));
}

// The bytes of a memory stream, as a bytearray made by the bytes builder.
EXPORT PyObject* standin_stream_contents(ClrHandle handle) {
    auto stream = std::dynamic_pointer_cast<MemoryStream>(handles().get(handle, "standin_stream_contents"));
    if (!stream) {
        fatal("standin_stream_contents: handle %p is not a memory stream", handle);
        return nullptr;
    }
    return callbacks().bytes_builder(stream->data().data(), int32_t(stream->data().size()));
}

// Stream.Length of a managed stream; a refusal raises (-1).
EXPORT long long standin_stream_length(ClrHandle handle) {
    auto stream = std::dynamic_pointer_cast<Stream>(handles().get(handle, "standin_stream_length"));
    if (!stream) {
        fatal("standin_stream_length: handle %p is not a stream", handle);
        return -1;
    }
    return stream->length();
}

EXPORT ClrHandle standin_new_enumerable_over(PyObject* iterable) { return create_enumerable_from_python(iterable); }

// Sets one of the adapters' switches; returns its previous value.
EXPORT long standin_interop_option(const char* name, long value) {
    long& option = interop_option(name);
    const long previous = option;
    option = value;
    return previous;
}
