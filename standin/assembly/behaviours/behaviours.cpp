// The element lists of the real behaviours and the members every list
// answers alike (behaviours.h).
#include "assembly/behaviours/behaviours.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

#include "assembly/generic/arrays.h"

namespace standin {

const ManagedType* enumerable_type(const std::string& managed) {
    const ManagedType* type = managed_type(managed);
    add_interface(type, managed_interface("System.Collections.IEnumerable"));
    return type;
}

// ------------------------------------------------------------- Elements
Elements::Elements(const std::shared_ptr<Object>& object)
    : m_object(object),
      m_generic(std::dynamic_pointer_cast<GenericList>(object)),
      m_enumerable(m_generic ? nullptr : std::dynamic_pointer_cast<Collection>(object)) {}

const ManagedType* Elements::element_type() const { return m_generic ? m_generic->element_type() : nullptr; }

size_t Elements::count() const {
    if (m_generic) return m_generic->items().size();
    return m_enumerable ? m_enumerable->items().size() : 0;
}

std::shared_ptr<Object> Elements::at(size_t index) const {
    if (m_generic) return m_generic->items().at(index);
    m_enumerable->settle();
    return m_enumerable->items().at(index).object;
}

int64_t Elements::index_of(const std::shared_ptr<Object>& element) const {
    for (size_t i = 0, n = count(); i < n; ++i)
        if (at(i) == element) return int64_t(i);
    return -1;
}

std::vector<std::shared_ptr<Object>> Elements::all() const {
    if (m_generic) return m_generic->items();
    std::vector<std::shared_ptr<Object>> items;
    if (!m_enumerable) return items;
    m_enumerable->settle();
    for (const Value& item : m_enumerable->items()) items.push_back(item.object);
    return items;
}

void Elements::insert(size_t index, std::shared_ptr<Object> element) {
    if (m_generic) {
        m_generic->items().insert(m_generic->items().begin() + std::ptrdiff_t(index), std::move(element));
    } else if (m_enumerable) {
        m_enumerable->settle();
        auto& items = m_enumerable->items();
        items.insert(items.begin() + std::ptrdiff_t(index), Value::of_object(std::move(element)));
        m_enumerable->changed();
    }
}

void Elements::erase(size_t index) {
    if (m_generic) {
        m_generic->items().erase(m_generic->items().begin() + std::ptrdiff_t(index));
    } else if (m_enumerable) {
        m_enumerable->settle();
        m_enumerable->items().erase(m_enumerable->items().begin() + std::ptrdiff_t(index));
        m_enumerable->changed();
    }
}

void Elements::clear() {
    if (m_generic) {
        m_generic->items().clear();
    } else if (m_enumerable) {
        m_enumerable->items().clear();
        m_enumerable->changed();
    }
}

// ---------------------------------------------------------------- lists
Elements list_of(Call& call) {
    Elements list(call.self);
    if (!list) {
        raise_managed("System.InvalidCastException", "The " + call.self->type()->full_name + " holds no list.");
        call.failed = true;
    }
    return list;
}

Elements list_in(const std::shared_ptr<Object>& object, const char* property, const std::string& managed) {
    if (Arg* found = bag_find(object, property)) {
        Elements kept(found->object);
        if (kept) return kept;
    }
    auto made = new_instance(managed);
    bag_store(object, property, Arg::of_object(made));
    return Elements(made);
}

Elements elements_kept(const std::shared_ptr<Object>& object, const char* key) {
    if (Arg* found = bag_find(object, key)) return Elements(found->object);
    auto made = std::make_shared<Collection>(CollectionKind::List, std::vector<Value>());
    bag_store(object, key, Arg::of_object(made));
    return Elements(made);
}

void append_to(Call& call, Elements& list, std::shared_ptr<Object> element) {
    list.append(std::move(element));
    call.result = Arg::of_int(int64_t(list.count()) - 1);
}

std::shared_ptr<Object> append_new(Call& call, const std::string& managed) {
    Elements list = list_of(call);
    if (!list) return nullptr;
    auto element = new_instance(managed.empty() && list.element_type() ? list.element_type()->full_name : managed);
    append_to(call, list, element);
    return element;
}

std::shared_ptr<Object> append_new(Call& call, const std::string& managed, const std::vector<const char*>& kept) {
    auto element = append_new(call, managed);
    for (size_t i = 0; element && i < kept.size() && i < call.args.size(); ++i)
        if (*kept[i] != '\0') bag_store(element, kept[i], call.args[i]);
    return element;
}

// -------------------------------------------------------------- members
std::vector<Value> items_given(const Arg& arg) {
    const std::shared_ptr<Object>& held = arg.array ? arg.array : arg.object;
    if (!held) return {};
    if (const std::vector<Value>* items = generic_array_items(*held)) return *items;
    if (auto list = std::dynamic_pointer_cast<Collection>(held)) {
        list->settle();
        return list->items();
    }
    std::vector<Value> items;
    for (const auto& element : Elements(held).all()) items.push_back(Value::of_object(element));
    return items;
}

bool out_of_range(Call& call, int64_t index, int64_t count) {
    if (index >= 0 && index < count) return false;
    raise_managed("System.ArgumentOutOfRangeException",
                  "Index was out of range. Must be non-negative and less than the size of the collection.");
    call.failed = true;
    return true;
}

void item_at(Call& call) {
    if (Elements list = list_of(call)) item_in(call, list);
}

int64_t indexed(Call& call, int64_t count) {
    const int64_t index = call.args.at(0).integer;
    if (index >= 0 && index < count) return index;
    call.status = 2;
    return -1;
}

void item_in(Call& call, const Elements& list) {
    const int64_t index = indexed(call, int64_t(list.count()));
    if (index >= 0) call.result = Arg::of_object(list.at(size_t(index)));
}

void count(Call& call) {
    if (Elements list = list_of(call)) call.result = Arg::of_int(int64_t(list.count()));
}

void element_at(Call& call) {
    Elements list = list_of(call);
    if (list && !out_of_range(call, call.args.at(0).integer, int64_t(list.count())))
        call.result = Arg::of_object(list.at(size_t(call.args[0].integer)));
}

void element_named(Call& call, const char* property) {
    Elements list = list_of(call);
    const Arg& name = call.args.at(0);
    if (!list || name.kind != Arg::Str) return;
    for (const auto& element : list.all()) {
        Arg* found = element ? bag_find(element, property) : nullptr;
        if (found != nullptr && found->kind == Arg::Str && found->text == name.text) {
            call.result = Arg::of_object(element);
            return;
        }
    }
}

void remove_at(Call& call) {
    Elements list = list_of(call);
    if (list && !out_of_range(call, call.args.at(0).integer, int64_t(list.count())))
        list.erase(size_t(call.args[0].integer));
}

void clear(Call& call) {
    if (Elements list = list_of(call)) list.clear();
}

namespace {
// Children deeper than a few levels (or an object that holds one of its
// holders) are shared, not copied.
std::shared_ptr<Object> copy_within(const std::shared_ptr<Object>& object, int depth) {
    if (!object || depth == 0) return object;
    auto copy = new_instance(object->type()->full_name);
    for (auto& item : bag_items(object)) {
        if (item.second.kind == Arg::Object) item.second.object = copy_within(item.second.object, depth - 1);
        bag_store(copy, item.first, std::move(item.second));
    }
    return copy;
}
}  // namespace

std::shared_ptr<Object> copy_of(const std::shared_ptr<Object>& object) { return copy_within(object, 4); }

void made_once(Call& call, const std::string& key, const std::function<std::shared_ptr<Object>()>& make) {
    if (Arg* stored = bag_find(call.self, key)) {
        call.result = *stored;
        return;
    }
    call.result = Arg::of_object(make());
    bag_store(call.self, key, call.result);
}

// ----------------------------------------------------------- other state
void add_static_setting(const std::string& cls, const std::string& name, Arg initial) {
    struct Settings {
        std::mutex mutex;
        std::map<std::string, Arg> values;
    };
    static Settings* all = new Settings;  // process-wide, as the managed library's
    const std::string key = cls + "." + name;
    add_behaviour(cls + ".getsa_" + name, [key, initial](Call& call) {
        std::lock_guard<std::mutex> lock(all->mutex);
        auto found = all->values.find(key);
        call.result = found != all->values.end() ? found->second : initial;
    });
    add_behaviour(cls + ".setsa_" + name, [key](Call& call) {
        std::lock_guard<std::mutex> lock(all->mutex);
        all->values[key] = call.args.at(0);
    });
}

bool read_file(const Arg& file_name, std::string& data) {
    std::string path;
    if (!file_path(file_name, path)) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        raise_managed("System.IO.FileNotFoundException", "Could not find file '" + path + "'.");
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    data = text.str();
    return true;
}

}  // namespace standin
