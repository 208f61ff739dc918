// The kit the real behaviours of the class-like types are written with: the
// element lists that API objects hold and the members every such list
// answers the same way (the list a member is called on, the element at an
// index, the count, a new element appended, the index checks).
//
// An API object holds its elements in one of two managed forms, as the
// module reaches them: the list of a collection class, which the generic
// list adapters serve (GenericList), or the list of a class with an integer
// indexer of its own, which the interop enumerable service enumerates
// (EnumerableList). `Elements` is the one view of either that the
// behaviours use.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assembly/classes/classes.h"
#include "assembly/generic/lists.h"
#include "assembly/interop/objects.h"

namespace standin {

// The managed type of a class whose objects the interop enumerable service
// enumerates: the catalogue declares the class types without their
// interfaces, so the type gets IEnumerable here.
const ManagedType* enumerable_type(const std::string& managed);

// A list of a class's own managed type that the interop enumerable service
// enumerates as it enumerates a list.
class EnumerableList : public Collection {
public:
    explicit EnumerableList(const std::string& managed)
        : Collection(enumerable_type(managed), CollectionKind::List, {}) {}
};

// The elements an object holds, whichever form they are kept in; empty
// (false) for an object that holds none.
class Elements {
public:
    Elements() = default;
    explicit Elements(const std::shared_ptr<Object>& object);
    explicit operator bool() const { return m_generic || m_enumerable; }
    const std::shared_ptr<Object>& object() const { return m_object; }
    // The element class of a collection class's list (null for the other form).
    const ManagedType* element_type() const;

    size_t count() const;
    std::shared_ptr<Object> at(size_t index) const;
    // -1 when the element is not in the list.
    int64_t index_of(const std::shared_ptr<Object>& element) const;
    std::vector<std::shared_ptr<Object>> all() const;
    void insert(size_t index, std::shared_ptr<Object> element);
    void append(std::shared_ptr<Object> element) { insert(count(), std::move(element)); }
    void erase(size_t index);
    void clear();

private:
    std::shared_ptr<Object> m_object;
    std::shared_ptr<GenericList> m_generic;
    std::shared_ptr<Collection> m_enumerable;
};

// The elements of the object a member is called on; empty, with
// InvalidCastException raised (the call failed), for an object that holds
// no list (one a test made as a plain object).
Elements list_of(Call& call);
// The list an object keeps under a property, made on first use (as the
// property bag makes the child of a read-only property).
Elements list_in(const std::shared_ptr<Object>& object, const char* property, const std::string& managed);
// The elements an object keeps of its own beside its properties (a managed
// list under the bag key, made on first use): for an object whose class is
// no list but that answers an indexer over what it holds.
Elements elements_kept(const std::shared_ptr<Object>& object, const char* key);
// Appends an element to the call's list; the call's result is its index.
void append_to(Call& call, Elements& list, std::shared_ptr<Object> element);
// Appends a new object of a managed type (the list's element class when
// `managed` is empty); null when the object holds no list.
std::shared_ptr<Object> append_new(Call& call, const std::string& managed = std::string());
// The same, the new element keeping the call's arguments under the
// properties named in parameter order (an empty name keeps none).
std::shared_ptr<Object> append_new(Call& call, const std::string& managed, const std::vector<const char*>& kept);

// The members every list answers alike.
// The index an integer indexer is given (its first argument) when it lies
// in [0, count); else -1, with the indexer's status 2 (out of range) set.
int64_t indexed(Call& call, int64_t count);
// An integer indexer: the element at the first argument, status 2 outside
// the count.
void item_at(Call& call);
// The same over a list the object keeps elsewhere (status 2 for none).
void item_in(Call& call, const Elements& list);
// The count as the call's result.
void count(Call& call);
// The element at the first argument; ArgumentOutOfRangeException outside
// the count.
void element_at(Call& call);
// The first element whose bag holds the call's first argument (a string)
// under the property; no result when none does.
void element_named(Call& call, const char* property);
// Removes the element at the first argument, with element_at's check.
void remove_at(Call& call);
void clear(Call& call);

// The items of an array, array-list, collection or enumerator argument:
// what the call read of a Python object before the behaviour ran (so that
// no behaviour reads the object again), or what a managed array or list
// given holds; none for null.
std::vector<Value> items_given(const Arg& arg);

// True, with ArgumentOutOfRangeException raised (the call failed), when the
// index lies outside [0, count).
bool out_of_range(Call& call, int64_t index, int64_t count);

// A getter's result made once: what the object called keeps under `key`,
// else the object `make` gives, kept there for the next read.
void made_once(Call& call, const std::string& key, const std::function<std::shared_ptr<Object>()>& make);

// A new object of the same managed type holding what the object's bag
// holds, its child objects copied the same way: what a member gives that
// hands out a copy of settings (a style read from a cell).
std::shared_ptr<Object> copy_of(const std::shared_ptr<Object>& object);

// ----------------------------------------------------------- other state
// What the stand-in keeps beside objects: one T per object, an attachment
// of the object under the table's own key, so that it lives exactly as long
// as the object (a table is made once and outlives every object). A
// behaviour runs under the interpreter lock, so what a table keeps needs no
// lock of its own.
template <typename T>
class SideTable {
public:
    T& of(const std::shared_ptr<Object>& object) {
        if (T* found = find(object)) return *found;
        return static_cast<Entry&>(object->attach(this, std::make_unique<Entry>())).value;
    }
    T* find(const std::shared_ptr<Object>& object) const {
        auto* entry = object ? static_cast<Entry*>(object->attachment(this)) : nullptr;
        return entry != nullptr ? &entry->value : nullptr;
    }

private:
    struct Entry : Attachment {
        T value{};
    };
};

// Registers the static property `name` of a class (its "getsa_" and
// "setsa_" members) over one value kept for the process, as the managed
// library keeps its static settings; `initial` until it is set.
void add_static_setting(const std::string& cls, const std::string& name, Arg initial);

// A file argument read whole; ArgumentNullException for no name,
// FileNotFoundException for a file that cannot be read. False after raising.
bool read_file(const Arg& file_name, std::string& data);

}  // namespace standin
