// The members of the per-element-type collection and list adapters over
// GenericList objects: Python's list rules for positions given from the end
// (Pop, Insert, IndexBy), status 2 for every other position outside the
// list, and a fault for an unchecked member given one.
#include "assembly/generic/lists.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace standin {

namespace {

std::map<std::string, long>& options() {
    static std::map<std::string, long> values = {{"take_sources", 1}, {"length_delta", 0}, {"contains_bias", 0}};
    return values;
}

std::vector<const GenericInstance*>& instances() {
    static std::vector<const GenericInstance*> known;
    return known;
}

const char* short_name(const char* adapter) {
    const std::string prefix = "Vornal.Quelda.Generic.";
    return adapter + (std::string(adapter).compare(0, prefix.size(), prefix) == 0 ? prefix.size() : 0);
}

std::string describe(const std::shared_ptr<Object>& object) {
    if (!object) return "None";
    if (auto element = std::dynamic_pointer_cast<GenericElement>(object)) return std::to_string(element->number());
    return "'" + object->type()->full_name + "'";
}

// The object of a borrowed element handle (null for a null handle); false
// after raising.
bool element_object(ClrHandle handle, const char* member, std::shared_ptr<Object>* object) {
    object->reset();
    if (handle == nullptr) return true;
    *object = handles().get(handle, member);
    return *object != nullptr;
}

std::string numbers(std::initializer_list<int64_t> values) {
    std::string text;
    for (int64_t value : values) text += (text.empty() ? "" : ", ") + std::to_string(value);
    return text;
}

// The start of every member: logs the call, then raises an injected
// exception (true: the member returns at once).
bool enter(const char* adapter, const char* member, const std::string& arguments = std::string()) {
    if (recording_calls()) log_call(std::string(short_name(adapter)) + "." + member + "(" + arguments + ")");
    return take_injected_exception(adapter, member);
}

// Logs a member that takes an element (after the numbers); false after
// raising, with the element's object in `object`.
bool enter_with_element(const char* adapter, const char* member, ClrHandle element, std::shared_ptr<Object>* object,
                        std::initializer_list<int64_t> before = {}) {
    if (!element_object(element, member, object)) return false;
    const std::string prefix = numbers(before);
    return !enter(adapter, member, (prefix.empty() ? "" : prefix + ", ") + describe(*object));
}

// The list behind the handle; InvalidCastException (null) for anything that
// is not a list of this instance.
std::shared_ptr<GenericList> target(const GenericInstance& instance, ClrHandle handle, const char* member) {
    auto object = handles().get(handle, member);
    if (!object) return nullptr;
    auto list = std::dynamic_pointer_cast<GenericList>(object);
    if (!list || &list->instance() != &instance) {
        raise_managed("System.InvalidCastException", "Unable to cast object of type '" + object->type()->full_name +
                                                         "' to the list of " + instance.element + ".");
        return nullptr;
    }
    return list;
}

// The list's element class takes the object (null always fits); raises
// ArgumentException otherwise.
bool fits(const GenericList& list, const std::shared_ptr<Object>& object) {
    if (!object || object->type()->is_assignable_to(list.element_type())) return true;
    raise_managed("System.ArgumentException", "The value \"" + object->type()->full_name + "\" is not of type \"" +
                                                  list.element_type()->full_name +
                                                  "\" and cannot be used in this generic collection.");
    return false;
}

bool in_range(GenericList& list, int64_t index) { return index >= 0 && index < int64_t(list.items().size()); }

// An unchecked member's position: outside the list it is the module's fault.
bool checked(const GenericInstance& instance, GenericList& list, int64_t index, const char* member) {
    if (in_range(list, index)) return true;
    fatal("%s.%s: index %lld outside the %zu items", short_name(instance.list_adapter), member,
          static_cast<long long>(index), list.items().size());
    return false;
}

// Python's list rules for a position given from the end or beyond either end.
int64_t clamped(int64_t index, int64_t size) {
    if (index < 0) index = std::max<int64_t>(0, index + size);
    return std::min(index, size);
}

// A change that drops elements (replaces or removes them) moves them out
// first and lets them go only once it is done: an element whose last
// reference goes with it takes what it holds along, Python objects
// included, whose finalisers may change the list again, which a change
// under way must not see half done.
using Dropped = std::vector<std::shared_ptr<Object>>;

ClrHandle hand_out(const std::shared_ptr<Object>& object) { return object ? handles().add(object) : nullptr; }

int32_t count_matches(GenericList& list, const std::shared_ptr<Object>& object) {
    return int32_t(std::count_if(list.items().begin(), list.items().end(),
                                 [&](const std::shared_ptr<Object>& item) { return item == object; }));
}

// The items of a wrapped source that the managed side takes itself, or
// nothing (the module does the work item by item): sources are not taken,
// the source is no list, or one of its items does not fit.
bool taken_items(GenericList& list, const VariantArg* source, const char* member,
                 std::vector<std::shared_ptr<Object>>* items) {
    if (source == nullptr || (source->kind != kHandleRefObject && source->kind != kHandleStruct)) {
        fatal("%s: a handle record was expected, got kind %d", member, source == nullptr ? -1 : source->kind);
        return false;
    }
    if (options()["take_sources"] == 0 || source->handle == nullptr) return false;
    auto other = std::dynamic_pointer_cast<GenericList>(handles().get(source->handle, member));
    if (!other) return false;
    for (const auto& item : other->items())
        if (item && !item->type()->is_assignable_to(list.element_type())) return false;
    *items = other->items();
    return true;
}

std::string record_text(const VariantArg* source) {
    if (source == nullptr || source->handle == nullptr) return "null";
    auto object = handles().get(source->handle, "record_text");
    return object ? "<" + object->type()->full_name + ">" : "null";
}

int32_t inplace_concat(const GenericInstance& instance, const char* adapter, ClrHandle handle,
                       const VariantArg* source) {
    if (enter(adapter, "SqInplaceConcat", record_text(source))) return 0;
    auto list = target(instance, handle, "SqInplaceConcat");
    std::vector<std::shared_ptr<Object>> items;
    if (!list || !taken_items(*list, source, "SqInplaceConcat", &items)) return 0;
    list->items().insert(list->items().end(), items.begin(), items.end());
    return 1;
}

void inplace_repeat(const GenericInstance& instance, const char* adapter, ClrHandle handle, int32_t count) {
    if (enter(adapter, "SqInplaceRepeat", numbers({count}))) return;
    auto list = target(instance, handle, "SqInplaceRepeat");
    if (!list) return;
    const std::vector<std::shared_ptr<Object>> once = list->items();
    list->items().clear();
    for (int32_t k = 0; k < count; ++k) list->items().insert(list->items().end(), once.begin(), once.end());
}

int32_t count_of(const GenericInstance& instance, const char* adapter, ClrHandle handle, ClrHandle element) {
    std::shared_ptr<Object> object;
    if (!enter_with_element(adapter, "CountOf", element, &object)) return 0;
    auto list = target(instance, handle, "CountOf");
    return list ? count_matches(*list, object) : 0;
}

}  // namespace

GenericList::GenericList(const ManagedType* type, const GenericInstance& instance,
                         std::vector<std::shared_ptr<Object>> items)
    : Object(type), m_instance(instance), m_element_type(declare_type(instance.element)), m_items(std::move(items)) {}

std::string GenericList::describe_items() const {
    std::string text = "[";
    for (std::size_t i = 0; i < m_items.size(); ++i) text += (i ? ", " : "") + describe(m_items[i]);
    return text + "]";
}

const GenericInstance* generic_instance_of(const std::string& collection_type) {
    for (const GenericInstance* instance : instances())
        for (const char* const* name = instance->collections; *name != nullptr; ++name)
            if (collection_type == *name) return instance;
    return nullptr;
}

long& generic_option(const std::string& name) { return options()[name]; }

namespace generic {

void remember(const GenericInstance& instance) { instances().push_back(&instance); }

// ------------------------------------------------------ collection adapter
namespace col {

int32_t sq_length(const GenericInstance& instance, ClrHandle handle) {
    if (enter(instance.collection_adapter, "SqLength")) return -1;
    auto list = target(instance, handle, "SqLength");
    return list ? int32_t(list->items().size()) + int32_t(options()["length_delta"]) : -1;
}

void add(const GenericInstance& instance, ClrHandle handle, ClrHandle element) {
    std::shared_ptr<Object> object;
    if (!enter_with_element(instance.collection_adapter, "Add", element, &object)) return;
    auto list = target(instance, handle, "Add");
    if (list && fits(*list, object)) list->items().push_back(object);
}

int32_t remove(const GenericInstance& instance, ClrHandle handle, ClrHandle element) {
    std::shared_ptr<Object> object;
    if (!enter_with_element(instance.collection_adapter, "Remove", element, &object)) return 0;
    auto list = target(instance, handle, "Remove");
    if (!list) return 0;
    auto& items = list->items();
    auto found = std::find(items.begin(), items.end(), object);
    if (found == items.end()) return 0;
    const std::shared_ptr<Object> dropped = std::move(*found);
    items.erase(found);
    return 1;
}

void clear(const GenericInstance& instance, ClrHandle handle) {
    if (enter(instance.collection_adapter, "Clear")) return;
    Dropped dropped;
    if (auto list = target(instance, handle, "Clear")) dropped.swap(list->items());
}

int32_t sq_inplace_concat(const GenericInstance& instance, ClrHandle handle, const VariantArg* source) {
    return inplace_concat(instance, instance.collection_adapter, handle, source);
}

void sq_inplace_repeat(const GenericInstance& instance, ClrHandle handle, int32_t count) {
    inplace_repeat(instance, instance.collection_adapter, handle, count);
}

int32_t sq_contains(const GenericInstance& instance, ClrHandle handle, ClrHandle element) {
    std::shared_ptr<Object> object;
    if (!enter_with_element(instance.collection_adapter, "SqContains", element, &object)) return 0;
    auto list = target(instance, handle, "SqContains");
    if (!list) return 0;
    return (count_matches(*list, object) > 0 ? 1 : 0) + int32_t(options()["contains_bias"]);
}

int32_t count_of(const GenericInstance& instance, ClrHandle handle, ClrHandle element) {
    return standin::count_of(instance, instance.collection_adapter, handle, element);
}

}  // namespace col

// ------------------------------------------------------------ list adapter
namespace list {

int32_t sq_item(const GenericInstance& instance, ClrHandle handle, int32_t index, ClrHandle* element) {
    if (enter(instance.list_adapter, "SqGetItem", numbers({index}))) return -1;
    auto list = target(instance, handle, "SqGetItem");
    if (!list) return -1;
    if (!in_range(*list, index)) return 2;
    *element = hand_out(list->items()[std::size_t(index)]);
    return 0;
}

ClrHandle sq_item_nocheck(const GenericInstance& instance, ClrHandle handle, int32_t index) {
    if (enter(instance.list_adapter, "SqGetItemNoCheck", numbers({index}))) return nullptr;
    auto list = target(instance, handle, "SqGetItemNoCheck");
    if (!list || !checked(instance, *list, index, "SqGetItemNoCheck")) return nullptr;
    return hand_out(list->items()[std::size_t(index)]);
}

int32_t sq_ssitem(const GenericInstance& instance, ClrHandle handle, int32_t index, ClrHandle element) {
    std::shared_ptr<Object> object;
    if (!enter_with_element(instance.list_adapter, "SqSetItem", element, &object, {index})) return -1;
    auto list = target(instance, handle, "SqSetItem");
    if (!list || !fits(*list, object)) return -1;
    if (!in_range(*list, index)) return 2;
    const std::shared_ptr<Object> dropped = std::exchange(list->items()[std::size_t(index)], object);
    return 0;
}

void sq_ssitem_nocheck(const GenericInstance& instance, ClrHandle handle, int32_t index, ClrHandle element) {
    std::shared_ptr<Object> object;
    if (!enter_with_element(instance.list_adapter, "SqSetItemNoChek", element, &object, {index})) return;
    auto list = target(instance, handle, "SqSetItemNoChek");
    if (list && fits(*list, object) && checked(instance, *list, index, "SqSetItemNoChek")) {
        const std::shared_ptr<Object> dropped = std::exchange(list->items()[std::size_t(index)], object);
    }
}

void insert(const GenericInstance& instance, ClrHandle handle, int32_t index, ClrHandle element) {
    std::shared_ptr<Object> object;
    if (!enter_with_element(instance.list_adapter, "Insert", element, &object, {index})) return;
    auto list = target(instance, handle, "Insert");
    if (!list || !fits(*list, object)) return;
    auto& items = list->items();
    items.insert(items.begin() + clamped(index, int64_t(items.size())), object);
}

int32_t remove_at(const GenericInstance& instance, ClrHandle handle, int32_t index) {
    if (enter(instance.list_adapter, "RemoveAt", numbers({index}))) return -1;
    auto list = target(instance, handle, "RemoveAt");
    if (!list) return -1;
    if (!in_range(*list, index)) return 2;
    auto& items = list->items();
    const std::shared_ptr<Object> dropped = std::move(items[std::size_t(index)]);
    items.erase(items.begin() + index);
    return 0;
}

int32_t pop(const GenericInstance& instance, ClrHandle handle, int32_t index_given, int32_t index,
            ClrHandle* element) {
    if (enter(instance.list_adapter, "Pop", numbers({index_given, index}))) return -1;
    auto list = target(instance, handle, "Pop");
    if (!list) return -1;
    auto& items = list->items();
    if (items.empty()) return 1;
    int64_t position = index_given != 0 ? index : int64_t(items.size()) - 1;
    if (position < 0) position += int64_t(items.size());
    if (!in_range(*list, position)) return 2;
    const std::shared_ptr<Object> dropped = std::move(items[std::size_t(position)]);
    items.erase(items.begin() + position);
    *element = hand_out(dropped);
    return 0;
}

int32_t sq_inplace_concat(const GenericInstance& instance, ClrHandle handle, const VariantArg* source) {
    return inplace_concat(instance, instance.list_adapter, handle, source);
}

void sq_inplace_repeat(const GenericInstance& instance, ClrHandle handle, int32_t count) {
    inplace_repeat(instance, instance.list_adapter, handle, count);
}

int32_t mp_subscript(const GenericInstance& instance, ClrHandle handle, const VariantArg* source, int32_t start,
                     int32_t count, int32_t step) {
    if (enter(instance.list_adapter, "MpSetItems", record_text(source) + ", " + numbers({start, count, step})))
        return 0;
    auto list = target(instance, handle, "MpSetItems");
    std::vector<std::shared_ptr<Object>> items;
    if (!list || !taken_items(*list, source, "MpSetItems", &items)) return 0;
    if (int64_t(items.size()) != count) {
        raise_managed("System.ArgumentException", "the source does not hold as many items as the slice selects");
        return 0;
    }
    for (int64_t k = 0; k < count; ++k)
        if (!checked(instance, *list, start + k * step, "MpSetItems")) return 0;
    Dropped dropped;
    for (int64_t k = 0; k < count; ++k)
        dropped.push_back(std::exchange(list->items()[std::size_t(start + k * step)], items[std::size_t(k)]));
    return 1;
}

void mp_remove(const GenericInstance& instance, ClrHandle handle, int32_t start, int32_t count, int32_t step) {
    if (enter(instance.list_adapter, "MpRemoveItems", numbers({start, count, step}))) return;
    auto list = target(instance, handle, "MpRemoveItems");
    if (!list) return;
    if (step >= 0 && count > 1) {
        raise_managed("System.ArgumentException", "items are removed from the highest position downwards");
        return;
    }
    for (int64_t k = 0; k < count; ++k)
        if (!checked(instance, *list, start + k * int64_t(step), "MpRemoveItems")) return;
    auto& items = list->items();
    Dropped dropped;
    for (int64_t k = 0; k < count; ++k) {
        const auto at = items.begin() + (start + k * int64_t(step));
        dropped.push_back(std::move(*at));
        items.erase(at);
    }
}

void reverse(const GenericInstance& instance, ClrHandle handle) {
    if (enter(instance.list_adapter, "Reverse")) return;
    if (auto list = target(instance, handle, "Reverse")) std::reverse(list->items().begin(), list->items().end());
}

// By element number, null elements first; other objects cannot be compared.
void sort(const GenericInstance& instance, ClrHandle handle, int32_t reverse) {
    if (enter(instance.list_adapter, "Sort", numbers({reverse}))) return;
    auto list = target(instance, handle, "Sort");
    if (!list) return;
    std::vector<std::pair<int64_t, std::shared_ptr<Object>>> keyed;
    for (const auto& item : list->items()) {
        auto element = std::dynamic_pointer_cast<GenericElement>(item);
        if (item && !element) {
            raise_managed("System.InvalidOperationException", "Failed to compare two elements in the array.");
            return;
        }
        keyed.emplace_back(element ? int64_t(element->number()) : INT64_MIN, item);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return reverse != 0 ? a.first > b.first : a.first < b.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) list->items()[i] = keyed[i].second;
}

int32_t index_by(const GenericInstance& instance, ClrHandle handle, int32_t start_given, int32_t start,
                 int32_t stop_given, int32_t stop, ClrHandle element) {
    std::shared_ptr<Object> object;
    if (!enter_with_element(instance.list_adapter, "IndexBy", element, &object,
                            {start_given, start, stop_given, stop}))
        return -1;
    auto list = target(instance, handle, "IndexBy");
    if (!list) return -1;
    const int64_t size = int64_t(list->items().size());
    const int64_t last = stop_given != 0 ? clamped(stop, size) : size;
    for (int64_t i = start_given != 0 ? clamped(start, size) : 0; i < last; ++i)
        if (list->items()[std::size_t(i)] == object) return int32_t(i);
    return -1;
}

int32_t count_of(const GenericInstance& instance, ClrHandle handle, ClrHandle element) {
    return standin::count_of(instance, instance.list_adapter, handle, element);
}

}  // namespace list
}  // namespace generic
}  // namespace standin
