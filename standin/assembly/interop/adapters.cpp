// The managed interop adapters of the built-in wrapper types,
// "Vornal.Quelda.Interop.SiApi...": every member the module binds, with real
// behaviour over the objects of objects.h. Each call is logged with
// its decoded arguments ("SiApiCntList.MpRemoveItems(4, 3, -2)"), and an
// exception injected for a member is raised before the member does anything.
#include <algorithm>
#include <map>
#include <type_traits>
#include <utility>

#include "../../../abi/interop_adapters.h"
#include "assembly/interop/control.h"
#include "assembly/interop/objects.h"

namespace standin {
namespace {

std::map<std::string, long>& options() {
    static std::map<std::string, long> values = {{"take_sources", 1}, {"null_enumerator", 0}, {"length_delta", 0}, {"contains_bias", 0}};
    return values;
}

// One adapter: its managed name, the managed type its instances stand for,
// and whether it is a class adapter (handle-based type services).
struct AdapterInfo {
    const char* name;
    const char* target;
    bool class_adapter;
    const char* short_name() const { return name + sizeof("Vornal.Quelda.Interop.") - 1; }
    const ManagedType* target_type() const;
};

#define ZAVIZ_ADAPTER(Tag, Name, Target, Class) \
    struct Tag {                                \
        static const AdapterInfo& info() {      \
            static const AdapterInfo value{Name, Target, Class}; \
            return value;                       \
        }                                       \
    };
ZAVIZ_ADAPTER(ADisposable, interop_adapter::kDisposable, "System.IDisposable", false)
ZAVIZ_ADAPTER(AEnumerator, interop_adapter::kEnumerator, "System.Collections.IEnumerator", false)
ZAVIZ_ADAPTER(AEnumerable, interop_adapter::kEnumerable, "System.Collections.IEnumerable", false)
ZAVIZ_ADAPTER(ACollection, interop_adapter::kCollection, "System.Collections.ICollection", false)
ZAVIZ_ADAPTER(AList, interop_adapter::kList, "System.Collections.IList", false)
ZAVIZ_ADAPTER(AArray, interop_adapter::kArray, "System.Array", true)
ZAVIZ_ADAPTER(AArrayList, interop_adapter::kArrayList, "System.Collections.ArrayList", true)
ZAVIZ_ADAPTER(AColBase, interop_adapter::kCollectionBase, "System.Collections.CollectionBase", true)
ZAVIZ_ADAPTER(ARoColBase, interop_adapter::kReadOnlyCollectionBase, "System.Collections.ReadOnlyCollectionBase",
              true)
ZAVIZ_ADAPTER(AStream, interop_adapter::kStream, "System.IO.Stream", true)
#undef ZAVIZ_ADAPTER

// The collection kinds the class adapters create from Python objects.
template <typename A> CollectionKind created_kind() { return CollectionKind::List; }
template <> CollectionKind created_kind<AArray>() { return CollectionKind::Array; }
template <> CollectionKind created_kind<AArrayList>() { return CollectionKind::ArrayList; }
template <> CollectionKind created_kind<AColBase>() { return CollectionKind::CollectionBase; }
template <> CollectionKind created_kind<ARoColBase>() { return CollectionKind::ReadOnlyCollectionBase; }

const ManagedType* AdapterInfo::target_type() const {
    static const bool declared = [] {
        for (CollectionKind kind : {CollectionKind::List, CollectionKind::ArrayList, CollectionKind::Array,
                                    CollectionKind::CollectionBase, CollectionKind::ReadOnlyCollectionBase})
            Collection::type_of(kind);
        Stream::base_type();
        return true;
    }();
    (void)declared;
    if (const ManagedType* type = managed_interface(target)) return type;
    return find_type(target);
}

// The start of every member: logs the call, then raises an injected
// exception (true: the member returns its error value at once).
bool enter(const AdapterInfo& adapter, const char* member, const std::string& arguments) {
    if (recording_calls()) log_call(std::string(adapter.short_name()) + "." + member + "(" + arguments + ")");
    return take_injected_exception(adapter.name, member);
}
template <typename A>
bool enter(const char* member, const std::string& arguments = std::string()) {
    return enter(A::info(), member, arguments);
}

std::string joined(std::initializer_list<int64_t> values) {
    std::string text;
    for (int64_t value : values) text += (text.empty() ? "" : ", ") + std::to_string(value);
    return text;
}

// The object behind a handle as the adapter needs it; raises
// InvalidCastException (null) when it is something else.
template <typename T, typename A>
std::shared_ptr<T> target(ClrHandle handle, const char* member) {
    auto object = handles().get(handle, member);
    if (!object) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(object);
    if (!typed || !object->type()->is_assignable_to(A::info().target_type())) {
        raise_managed("System.InvalidCastException", "Unable to cast object of type '" + object->type()->full_name +
                                                         "' to type '" + A::info().target + "'.");
        return nullptr;
    }
    return typed;
}

// The object of a handle record (kinds 0 and 1), or null for a null handle.
std::shared_ptr<Object> record_object(const VariantArg* record, const char* member) {
    if (record == nullptr || (record->kind != kHandleRefObject && record->kind != kHandleStruct)) {
        fatal("%s: a handle record was expected, got kind %d", member, record == nullptr ? -1 : record->kind);
        return nullptr;
    }
    return object_of(record->handle, member);
}

// A change that drops values (replaces or removes them) moves them out
// first and lets them go only once it is done: the last reference to a
// Python object may go with a value, and its finaliser may change the
// collection again, which a change under way must not see half done. A
// managed runtime lets such an object go later still, from its collector.
using Dropped = std::vector<Value>;

bool changeable(Collection& collection, bool resizing) {
    if (collection.read_only()) {
        raise_managed("System.NotSupportedException", "Collection is read-only.");
        return false;
    }
    if (resizing && collection.fixed_size()) {
        raise_managed("System.NotSupportedException", "Collection was of a fixed size.");
        return false;
    }
    return true;
}

// ------------------------------------------------------- type and casts
// A test may choose the answer of the next call of each
// (standin_generic_answer), beside an injected exception too: a chosen
// code of a cast or reinterpretation hands the source object back, 0
// nothing.
bool chosen(const AdapterInfo& adapter, const char* member, int32_t* answer) {
    return take_chosen_answer(adapter.name, member, answer);
}

int32_t is_assignable_object(const AdapterInfo& adapter, const std::shared_ptr<Object>& object) {
    return object && object->type()->is_assignable_to(adapter.target_type()) ? 1 : 0;
}
template <typename A>
int32_t is_assignable_object(const std::shared_ptr<Object>& object) {
    return is_assignable_object(A::info(), object);
}

int32_t assignable_answer(const AdapterInfo& adapter, const std::shared_ptr<Object>& object) {
    const bool raised = enter(adapter, "btp_IsAssignable", object ? object->type()->full_name : "null");
    int32_t answer = 0;
    if (chosen(adapter, "btp_IsAssignable", &answer) || raised) return answer;
    return is_assignable_object(adapter, object);
}

template <typename A>
int32_t IsAssignableRecord(const VariantArg* record) {
    return assignable_answer(A::info(), record_object(record, "btp_IsAssignable"));
}

template <typename A>
int32_t IsAssignableHandle(ClrHandle handle) {
    return assignable_answer(A::info(), handles().get(handle, "btp_IsAssignable"));
}

template <typename A>
int32_t TypeOf(ClrHandle* out) {
    const bool raised = enter<A>("btp_TypeOf");
    int32_t answer = 1;
    if (!chosen(A::info(), "btp_TypeOf", &answer) && raised) return 0;
    *out = handles().add(std::make_shared<TypeObject>(A::info().target_type()));
    return answer;
}

// The source object handed back with a chosen code (true), or nothing.
bool chosen_cast(const AdapterInfo& adapter, const char* member, const std::shared_ptr<Object>& object,
                 ClrHandle* out, int32_t* code) {
    if (!chosen(adapter, member, code)) return false;
    if (*code != 0 && object) *out = handles().add(object);
    return true;
}

// CastTo raises InvalidCastException for an object of another type; CastAs
// answers 0. Both give 1 with a new handle (null for a null source).
template <typename A, bool Strict>
int32_t Cast(const VariantArg* source, ClrHandle* out) {
    const char* member = Strict ? "btp_CastTo" : "btp_CastAs";
    auto object = record_object(source, member);
    const bool raised = enter<A>(member, object ? object->type()->full_name : "null");
    int32_t code = 0;
    if (chosen_cast(A::info(), member, object, out, &code)) return code;
    if (raised) return -1;
    if (!object) return 1;
    if (is_assignable_object<A>(object) == 0) {
        if (!Strict) return 0;
        raise_managed("System.InvalidCastException", "Unable to cast object of type '" + object->type()->full_name +
                                                         "' to type '" + A::info().target + "'.");
        return -1;
    }
    *out = handles().add(object);
    return 1;
}

template <typename A>
int32_t ReInterpretObj(ClrHandle handle, ClrHandle* out) {
    auto object = handles().get(handle, "btp_ReInterpretObj");
    const bool raised = enter<A>("btp_ReInterpretObj", object ? object->type()->full_name : "null");
    int32_t code = 0;
    if (chosen_cast(A::info(), "btp_ReInterpretObj", object, out, &code)) return code;
    if (raised) return 0;
    if (is_assignable_object<A>(object) != 0) *out = handles().add(object);
    return 1;
}

// ------------------------------------------------- objects over Python
// What a creation member makes of a Python object.
enum class Made { Enumerable, FromList, FromIterable };

// A managed collection (of the adapter's kind) or enumerable over a Python
// object, or the object of a handle record.
template <typename A, Made M>
ClrHandle CreateFromPython(const VariantArg* source, const char* member) {
    if (source == nullptr) {
        fatal("%s: no source record", member);
        return nullptr;
    }
    if (enter<A>(member, "kind " + std::to_string(source->kind))) return nullptr;
    if (source->kind == kHandleRefObject || source->kind == kHandleStruct) {
        auto object = record_object(source, member);
        return object ? handles().add(object) : nullptr;
    }
    if (M == Made::Enumerable) return handles().add(std::make_shared<PythonEnumerable>(source->object));
    std::vector<Value> items;
    const bool list = M == Made::FromList && source->kind == kHandlePyObject;
    if (!read_python_values(source->object, list ? PythonItems::List : PythonItems::Iterable, items))
        return nullptr;
    return handles().add(std::make_shared<Collection>(created_kind<A>(), std::move(items)));
}

template <typename A> ClrHandle FromPyIterable(const VariantArg* s) {
    return CreateFromPython<A, std::is_same<A, AEnumerable>::value ? Made::Enumerable : Made::FromIterable>(
        s, "CreateInstanceFromPyIterable");
}
template <typename A> ClrHandle FromPyList(const VariantArg* s) {
    return CreateFromPython<A, Made::FromList>(s, "CreateInstanceFromPyList");
}
template <typename A> ClrHandle FromPySequence(const VariantArg* s) {
    return CreateFromPython<A, Made::FromIterable>(s, "CreateInstanceFromPySequence");
}

// ---------------------------------------------------------- enumeration
template <typename A>
int32_t MoveNext(ClrHandle handle, PyObject** item) {
    if (enter<A>("MoveNext")) return 2;
    auto enumerator = target<Enumerator, A>(handle, "MoveNext");
    return enumerator ? enumerator->move_next(item) : 2;
}

template <typename A>
int32_t GetEnumerator(ClrHandle handle, PyObjectOutArg* out) {
    if (enter<A>("GetEnumerator")) return -1;
    auto object = target<Object, A>(handle, "GetEnumerator");
    if (!object) return -1;
    if (options()["null_enumerator"] != 0) {
        out->handle = nullptr;
        return 0;
    }
    std::shared_ptr<Enumerator> enumerator;
    if (auto collection = std::dynamic_pointer_cast<Collection>(object)) {
        enumerator = std::make_shared<CollectionEnumerator>(collection);
    } else if (auto enumerable = std::dynamic_pointer_cast<PythonEnumerable>(object)) {
        PyObject* iterator =
            callback_entry<PyObject* (*)(PyObject*)>(cbtab::kUcol, cbtab::kUcolGetEnumerator)(enumerable->iterable());
        if (iterator == nullptr) return -1;
        enumerator = std::make_shared<PythonEnumerator>(iterator);
    } else {
        raise_managed("System.NotSupportedException", "the stand-in cannot enumerate " + object->type()->full_name);
        return -1;
    }
    out->type_key = enumerator->type()->key;
    out->handle = handles().add(enumerator);
    return 0;
}

// ---------------------------------------------------------- collections
template <typename A>
int32_t SqLength(ClrHandle handle) {
    if (enter<A>("SqLength")) return -1;
    auto collection = target<Collection, A>(handle, "SqLength");
    return collection ? int32_t(collection->items().size()) + int32_t(options()["length_delta"]) : -1;
}

// The collection of a handle and the value of a record, logged with the
// member; null after raising.
template <typename A>
std::shared_ptr<Collection> with_value(ClrHandle handle, const char* member, const VariantArg* record, Value* value,
                                       std::initializer_list<int64_t> before = {}) {
    if (!value_from_variant(record, value, member)) return nullptr;
    const std::string numbers = joined(before);
    if (enter<A>(member, (numbers.empty() ? "" : numbers + ", ") + value->describe())) return nullptr;
    return target<Collection, A>(handle, member);
}

// How many items of the collection of a handle equal the value of a
// record; -1 after raising.
template <typename A>
int64_t matching(ClrHandle handle, const char* member, const VariantArg* record) {
    Value value;
    auto collection = with_value<A>(handle, member, record, &value);
    if (!collection) return -1;
    const auto& items = collection->items();
    return std::count_if(items.begin(), items.end(), [&](const Value& item) { return item.equals(value); });
}

template <typename A>
int32_t SqContains(ClrHandle handle, const VariantArg* record) {
    const int64_t found = matching<A>(handle, "SqContains", record);
    return found < 0 ? 0 : (found > 0 ? 1 : 0) + int32_t(options()["contains_bias"]);
}

template <typename A>
int32_t CountOf(ClrHandle handle, const VariantArg* record) {
    return int32_t(std::max<int64_t>(matching<A>(handle, "CountOf", record), 0));
}

bool in_range(const Collection& collection, int64_t index) {
    return index >= 0 && index < int64_t(collection.items().size());
}

template <typename A>
int32_t SqGetItem(ClrHandle handle, int32_t index, PyObject** item) {
    if (enter<A>("SqGetItem", joined({index}))) return -1;
    auto collection = target<Collection, A>(handle, "SqGetItem");
    if (!collection) return -1;
    if (!in_range(*collection, index)) return 2;
    *item = value_to_python(collection->items()[std::size_t(index)]);
    return *item != nullptr ? 0 : -1;
}

template <typename A>
PyObject* SqGetItemNoCheck(ClrHandle handle, int32_t index) {
    if (enter<A>("SqGetItemNoCheck", joined({index}))) return nullptr;
    auto collection = target<Collection, A>(handle, "SqGetItemNoCheck");
    if (!collection) return nullptr;
    if (!in_range(*collection, index)) {
        fatal("%s.SqGetItemNoCheck: index %d outside the %zu items", A::info().short_name(), index,
              collection->items().size());
        return nullptr;
    }
    return value_to_python(collection->items()[std::size_t(index)]);
}

template <typename A>
int32_t SqSetItem(ClrHandle handle, int32_t index, const VariantArg* record) {
    Value value;
    auto collection = with_value<A>(handle, "SqSetItem", record, &value, {index});
    if (!collection || !changeable(*collection, false)) return -1;
    if (!in_range(*collection, index)) return 2;
    const Value dropped = std::exchange(collection->items()[std::size_t(index)], value);
    collection->changed();
    return 0;
}

template <typename A>
void SqSetItemNoCheck(ClrHandle handle, int32_t index, const VariantArg* record, const char* member) {
    Value value;
    auto collection = with_value<A>(handle, member, record, &value, {index});
    if (!collection || !changeable(*collection, false)) return;
    if (!in_range(*collection, index)) {
        fatal("%s.%s: index %d outside the %zu items", A::info().short_name(), member, index,
              collection->items().size());
        return;
    }
    const Value dropped = std::exchange(collection->items()[std::size_t(index)], value);
    collection->changed();
}
template <typename A> void SetNoCheck(ClrHandle h, int32_t i, const VariantArg* r) { SqSetItemNoCheck<A>(h, i, r, "SqSetItemNoCheck"); }
template <typename A> void SetNoChek(ClrHandle h, int32_t i, const VariantArg* r) { SqSetItemNoCheck<A>(h, i, r, "SqSetItemNoChek"); }

template <typename A>
void Add(ClrHandle handle, const VariantArg* record) {
    Value value;
    auto collection = with_value<A>(handle, "Add", record, &value);
    if (!collection || !changeable(*collection, true)) return;
    collection->ensure_capacity(int64_t(collection->items().size()) + 1);
    collection->items().push_back(value);
    collection->changed();
}

// Python's list rules for positions given from the end and beyond either end.
int64_t clamped(int64_t index, int64_t size) {
    if (index < 0) index = std::max<int64_t>(0, index + size);
    return std::min(index, size);
}

template <typename A>
void Insert(ClrHandle handle, int32_t index, const VariantArg* record) {
    Value value;
    auto collection = with_value<A>(handle, "Insert", record, &value, {index});
    if (!collection || !changeable(*collection, true)) return;
    auto& items = collection->items();
    collection->ensure_capacity(int64_t(items.size()) + 1);
    items.insert(items.begin() + clamped(index, int64_t(items.size())), value);
    collection->changed();
}

template <typename A>
int32_t Remove(ClrHandle handle, const VariantArg* record) {
    Value value;
    auto collection = with_value<A>(handle, "Remove", record, &value);
    if (!collection || !changeable(*collection, true)) return 0;
    auto& items = collection->items();
    auto found = std::find_if(items.begin(), items.end(), [&](const Value& item) { return item.equals(value); });
    if (found == items.end()) return 0;
    const Value dropped = std::move(*found);
    items.erase(found);
    collection->changed();
    return 1;
}

template <typename A>
int32_t RemoveAt(ClrHandle handle, int32_t index) {
    if (enter<A>("RemoveAt", joined({index}))) return -1;
    auto collection = target<Collection, A>(handle, "RemoveAt");
    if (!collection || !changeable(*collection, true)) return -1;
    if (!in_range(*collection, index)) return 2;
    auto& items = collection->items();
    const Value dropped = std::move(items[std::size_t(index)]);
    items.erase(items.begin() + index);
    collection->changed();
    return 0;
}

template <typename A>
int32_t Pop(ClrHandle handle, int32_t given, int32_t index, PyObject** item) {
    if (enter<A>("Pop", joined({given, index}))) return -1;
    auto collection = target<Collection, A>(handle, "Pop");
    if (!collection || !changeable(*collection, true)) return -1;
    auto& items = collection->items();
    if (items.empty()) return 1;
    int64_t position = given != 0 ? index : int64_t(items.size()) - 1;
    if (position < 0) position += int64_t(items.size());
    if (!in_range(*collection, position)) return 2;
    // Building the item may run Python code (a collection, with its
    // finalisers) that changes the collection: the item is built from a
    // copy, and nothing is removed from a collection that changed meanwhile.
    const Value taken = items[std::size_t(position)];
    const uint64_t version = collection->version();
    *item = value_to_python(taken);
    if (*item == nullptr) return -1;
    if (collection->version() != version) {
        py_decref(*item);
        *item = nullptr;
        raise_managed("System.InvalidOperationException", "Collection was modified; the item was not removed.");
        return -1;
    }
    const Value dropped = std::move(items[std::size_t(position)]);
    items.erase(items.begin() + position);
    collection->changed();
    return 0;
}

template <typename A>
void Clear(ClrHandle handle) {
    if (enter<A>("Clear")) return;
    auto collection = target<Collection, A>(handle, "Clear");
    if (!collection || !changeable(*collection, true)) return;
    Dropped dropped;
    dropped.swap(collection->items());
    collection->changed();
}

// The items of a managed source that the managed side takes itself, or null
// (the caller does the work) when sources are not taken or it is no
// collection.
std::shared_ptr<Collection> taken_source(const VariantArg* source, const char* member) {
    auto object = record_object(source, member);
    if (options()["take_sources"] == 0) return nullptr;
    return std::dynamic_pointer_cast<Collection>(object);
}

std::string record_text(const VariantArg* source) {
    return source != nullptr && source->handle != nullptr
               ? "<" + handles().get(source->handle, "record_text")->type()->full_name + ">"
               : "null";
}

template <typename A>
int32_t SqInplaceConcat(ClrHandle handle, const VariantArg* source) {
    if (enter<A>("SqInplaceConcat", record_text(source))) return 0;
    auto collection = target<Collection, A>(handle, "SqInplaceConcat");
    auto taken = taken_source(source, "SqInplaceConcat");
    if (!collection || !taken || !changeable(*collection, true)) return 0;
    const std::vector<Value> snapshot = taken->items();
    collection->ensure_capacity(int64_t(collection->items().size() + snapshot.size()));
    collection->items().insert(collection->items().end(), snapshot.begin(), snapshot.end());
    collection->changed();
    return 1;
}

template <typename A>
void SqInplaceRepeat(ClrHandle handle, int32_t count) {
    if (enter<A>("SqInplaceRepeat", joined({count}))) return;
    auto collection = target<Collection, A>(handle, "SqInplaceRepeat");
    if (!collection || !changeable(*collection, true)) return;
    const std::vector<Value> once = collection->items();
    collection->items().clear();
    for (int32_t i = 0; i < count; ++i) collection->items().insert(collection->items().end(), once.begin(), once.end());
    collection->changed();
}

bool positions_in_range(Collection& collection, int64_t start, int64_t count, int64_t step) {
    for (int64_t k = 0; k < count; ++k)
        if (!in_range(collection, start + k * step)) {
            raise_managed("System.ArgumentOutOfRangeException",
                          "Index was out of range. Must be non-negative and less than the size of the collection.");
            return false;
        }
    return true;
}

template <typename A>
int32_t MpSetItems(ClrHandle handle, const VariantArg* source, int32_t start, int32_t count, int32_t step) {
    if (enter<A>("MpSetItems", record_text(source) + ", " + joined({start, count, step}))) return 0;
    auto collection = target<Collection, A>(handle, "MpSetItems");
    auto taken = taken_source(source, "MpSetItems");
    if (!collection || !taken || !changeable(*collection, false)) return 0;
    const std::vector<Value> snapshot = taken->items();
    if (int64_t(snapshot.size()) != count) {
        raise_managed("System.ArgumentException", "the source does not hold as many items as the slice selects");
        return 0;
    }
    if (!positions_in_range(*collection, start, count, step)) return 0;
    Dropped dropped;
    for (int32_t k = 0; k < count; ++k)
        dropped.push_back(std::exchange(collection->items()[std::size_t(start + int64_t(k) * step)], snapshot[k]));
    collection->changed();
    return 1;
}

// The array list reads a step of -1 as a run upwards from `start`; every
// other adapter removes start, start + step, ... (step is negative).
template <typename A>
void MpRemoveItems(ClrHandle handle, int32_t start, int32_t count, int32_t step) {
    if (enter<A>("MpRemoveItems", joined({start, count, step}))) return;
    auto collection = target<Collection, A>(handle, "MpRemoveItems");
    if (!collection || !changeable(*collection, true)) return;
    int64_t first = start, stride = step;
    if (std::is_same<A, AArrayList>::value && step == -1) {
        first = int64_t(start) + count - 1;
    } else if (step >= 0 && count > 1) {
        raise_managed("System.ArgumentException", "items are removed from the highest position downwards");
        return;
    }
    if (!positions_in_range(*collection, first, count, stride)) return;
    auto& items = collection->items();
    Dropped dropped;
    for (int64_t k = 0; k < count; ++k) {
        const auto at = items.begin() + (first + k * stride);
        dropped.push_back(std::move(*at));
        items.erase(at);
    }
    collection->changed();
}

template <typename A>
void Reverse(ClrHandle handle) {
    if (enter<A>("Reverse")) return;
    auto collection = target<Collection, A>(handle, "Reverse");
    if (!collection || !changeable(*collection, false)) return;
    std::reverse(collection->items().begin(), collection->items().end());
    collection->changed();
}

template <typename A>
void Sort(ClrHandle handle, int32_t reverse) {
    if (enter<A>("Sort", joined({reverse}))) return;
    auto collection = target<Collection, A>(handle, "Sort");
    if (!collection || !changeable(*collection, false)) return;
    std::vector<Value> sorted = collection->items();
    bool comparable = true;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Value& a, const Value& b) {
        int order = 0;
        if (!a.compare(b, &order)) comparable = false;
        return reverse != 0 ? order > 0 : order < 0;
    });
    if (!comparable) {
        raise_managed("System.InvalidOperationException", "Failed to compare two elements in the array.");
        return;
    }
    collection->items() = std::move(sorted);
    collection->changed();
}

template <typename A>
int32_t IndexBy(ClrHandle handle, int32_t start_given, int32_t start, int32_t stop_given, int32_t stop,
                const VariantArg* record) {
    Value value;
    auto collection = with_value<A>(handle, "IndexBy", record, &value, {start_given, start, stop_given, stop});
    if (!collection) return -1;
    const auto& items = collection->items();
    const int64_t size = int64_t(items.size());
    const int64_t first = start_given != 0 ? clamped(start, size) : 0;
    const int64_t last = stop_given != 0 ? clamped(stop, size) : size;
    for (int64_t i = first; i < last; ++i)
        if (items[std::size_t(i)].equals(value)) return int32_t(i);
    return -1;
}

template <typename A>
void EnsureCapacity(ClrHandle handle, int32_t count) {
    if (enter<A>("EnsureCapacity", joined({count}))) return;
    auto collection = target<Collection, A>(handle, "EnsureCapacity");
    if (collection) collection->ensure_capacity(int64_t(collection->items().size()) + count);
}

// -------------------------------------------------------------- streams
template <typename R, R (Stream::*Query)() const>
R StreamQuery(ClrHandle handle, const char* member) {
    if (enter<AStream>(member)) return R();
    auto stream = target<Stream, AStream>(handle, member);
    return stream ? R((stream.get()->*Query)()) : R();
}
uint8_t CanRead(ClrHandle h) { return StreamQuery<bool, &Stream::can_read>(h, "CanRead"); }
uint8_t CanSeek(ClrHandle h) { return StreamQuery<bool, &Stream::can_seek>(h, "CanSeek"); }
uint8_t CanWrite(ClrHandle h) { return StreamQuery<bool, &Stream::can_write>(h, "CanWrite"); }

int64_t Length(ClrHandle handle) {
    if (enter<AStream>("Length")) return -1;
    auto stream = target<Stream, AStream>(handle, "Length");
    return stream ? stream->length() : -1;
}

int64_t Position(ClrHandle handle) {
    if (enter<AStream>("Position")) return -1;
    auto stream = target<Stream, AStream>(handle, "Position");
    return stream ? stream->position() : -1;
}

void Close(ClrHandle handle) {
    if (enter<AStream>("Close")) return;
    if (auto stream = target<Stream, AStream>(handle, "Close")) stream->close();
}

void Flush(ClrHandle handle) {
    if (enter<AStream>("Flush")) return;
    if (auto stream = target<Stream, AStream>(handle, "Flush")) stream->flush();
}

int32_t Read(ClrHandle handle, uint8_t* buffer, int32_t count) {
    if (enter<AStream>("Read", joined({count}))) return 0;
    auto stream = target<Stream, AStream>(handle, "Read");
    return stream ? stream->read(buffer, count) : 0;
}

int64_t Seek(ClrHandle handle, int64_t offset, int32_t origin) {
    if (enter<AStream>("Seek", joined({offset, origin}))) return -1;
    auto stream = target<Stream, AStream>(handle, "Seek");
    return stream ? stream->seek(offset, origin) : -1;
}

int64_t SetLength(ClrHandle handle, int32_t at_position, int64_t size) {
    if (enter<AStream>("SetLength", joined({at_position, size}))) return -1;
    auto stream = target<Stream, AStream>(handle, "SetLength");
    return stream ? stream->set_length(at_position != 0, size) : -1;
}

void Write(ClrHandle handle, const uint8_t* data, int32_t count) {
    if (enter<AStream>("Write", joined({count}))) return;
    if (auto stream = target<Stream, AStream>(handle, "Write")) stream->write(data, count);
}

// --------------------------------------------------------- registration
// Every entry point runs its member with no C++ exception leaving it: one
// becomes a managed exception raised into Python.
template <auto F>
struct Guarded;
template <typename R, typename... Args, R (*F)(Args...)>
struct Guarded<F> {
    static R call(Args... args) {
        try {
            return F(args...);
        } catch (const std::exception& error) {
            raise_native_error(error);
        }
        return R();
    }
};

template <auto F>
std::pair<const char*, void*> guarded_entry(const char* member) {
    return {member, reinterpret_cast<void*>(&Guarded<F>::call)};
}
#define entry(member, ...) guarded_entry<__VA_ARGS__>(member)

#define ZAVIZ_INTERFACE_SERVICES(A)                                                      \
    entry("btp_IsAssignable", &IsAssignableRecord<A>), entry("btp_TypeOf", &TypeOf<A>),  \
        entry("btp_CastTo", &Cast<A, true>), entry("btp_CastAs", &Cast<A, false>)
#define ZAVIZ_CLASS_SERVICES(A)                                                            \
    entry("btp_IsAssignable", &IsAssignableHandle<A>), entry("btp_TypeOf", &TypeOf<A>),    \
        entry("btp_CastTo", &Cast<A, true>), entry("btp_ReInterpretObj", &ReInterpretObj<A>), \
        entry("btp_CastAs", &Cast<A, false>)

const EntryRegistrar disposable(interop_adapter::kDisposable, {ZAVIZ_INTERFACE_SERVICES(ADisposable)});
const EntryRegistrar enumerator(interop_adapter::kEnumerator,
                                {entry("MoveNext", &MoveNext<AEnumerator>), ZAVIZ_INTERFACE_SERVICES(AEnumerator)});
const EntryRegistrar enumerable(interop_adapter::kEnumerable,
                                {entry("GetEnumerator", &GetEnumerator<AEnumerable>),
                                 entry("CreateInstanceFromPyIterable", &FromPyIterable<AEnumerable>),
                                 ZAVIZ_INTERFACE_SERVICES(AEnumerable)});
const EntryRegistrar collection(interop_adapter::kCollection,
                                {entry("SqLength", &SqLength<ACollection>), entry("SqContains", &SqContains<ACollection>),
                                 entry("CountOf", &CountOf<ACollection>),
                                 entry("CreateInstanceFromPyList", &FromPyList<ACollection>),
                                 entry("CreateInstanceFromPyIterable", &FromPyIterable<ACollection>),
                                 ZAVIZ_INTERFACE_SERVICES(ACollection)});

#define ZAVIZ_LIST_MEMBERS(A)                                                                              \
    entry("SqGetItem", &SqGetItem<A>), entry("SqGetItemNoCheck", &SqGetItemNoCheck<A>),                     \
        entry("SqSetItem", &SqSetItem<A>), entry("Add", &Add<A>), entry("Insert", &Insert<A>),              \
        entry("Remove", &Remove<A>), entry("RemoveAt", &RemoveAt<A>), entry("Pop", &Pop<A>),                \
        entry("Clear", &Clear<A>), entry("SqInplaceConcat", &SqInplaceConcat<A>),                           \
        entry("SqInplaceRepeat", &SqInplaceRepeat<A>), entry("MpSetItems", &MpSetItems<A>),                 \
        entry("MpRemoveItems", &MpRemoveItems<A>), entry("Reverse", &Reverse<A>), entry("Sort", &Sort<A>),  \
        entry("IndexBy", &IndexBy<A>), entry("SqContains", &SqContains<A>), entry("CountOf", &CountOf<A>),  \
        entry("CreateInstanceFromPyList", &FromPyList<A>), entry("CreateInstanceFromPySequence", &FromPySequence<A>)

const EntryRegistrar list(interop_adapter::kList, {ZAVIZ_LIST_MEMBERS(AList),
                                                   entry("SqSetItemNoCheck", &SetNoCheck<AList>),
                                                   ZAVIZ_INTERFACE_SERVICES(AList)});
const EntryRegistrar array(interop_adapter::kArray, {ZAVIZ_LIST_MEMBERS(AArray), entry("SqLength", &SqLength<AArray>),
                                                     entry("SqSetItemNoChek", &SetNoChek<AArray>),
                                                     ZAVIZ_CLASS_SERVICES(AArray)});
const EntryRegistrar array_list(interop_adapter::kArrayList,
                                {ZAVIZ_LIST_MEMBERS(AArrayList), entry("SqLength", &SqLength<AArrayList>),
                                 entry("SqSetItemNoChek", &SetNoChek<AArrayList>),
                                 entry("EnsureCapacity", &EnsureCapacity<AArrayList>),
                                 ZAVIZ_CLASS_SERVICES(AArrayList)});
const EntryRegistrar collection_base(interop_adapter::kCollectionBase,
                                     {entry("CreateInstanceFromPyList", &FromPyList<AColBase>),
                                      entry("CreateInstanceFromPySequence", &FromPySequence<AColBase>),
                                      ZAVIZ_CLASS_SERVICES(AColBase)});
const EntryRegistrar read_only_collection_base(interop_adapter::kReadOnlyCollectionBase,
                                               {entry("CreateInstanceFromPyList", &FromPyList<ARoColBase>),
                                                entry("CreateInstanceFromPySequence", &FromPySequence<ARoColBase>),
                                                ZAVIZ_CLASS_SERVICES(ARoColBase)});
const EntryRegistrar stream(interop_adapter::kStream,
                            {entry("CanRead", &CanRead), entry("CanSeek", &CanSeek), entry("CanWrite", &CanWrite),
                             entry("Length", &Length), entry("Position", &Position), entry("Close", &Close),
                             entry("Flush", &Flush), entry("Read", &Read), entry("Seek", &Seek),
                             entry("SetLength", &SetLength), entry("Write", &Write), ZAVIZ_CLASS_SERVICES(AStream)});

}  // namespace

long& interop_option(const std::string& name) { return options()[name]; }

ClrHandle create_collection_from_python(const std::string& kind_name, PyObject* source) {
    CollectionKind kind;
    if (!Collection::kind_of(kind_name, &kind)) {
        fatal("no collection kind '%s'", kind_name.c_str());
        return nullptr;
    }
    std::vector<Value> items;
    if (!read_python_values(source, PythonItems::List, items)) return nullptr;
    return handles().add(std::make_shared<Collection>(kind, std::move(items)));
}

ClrHandle create_enumerable_from_python(PyObject* source) {
    VariantArg record{};
    record.kind = kHandlePyObject;
    record.object = source;
    return FromPyIterable<AEnumerable>(&record);
}

}  // namespace standin
