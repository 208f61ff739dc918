// The per-element-type collection and list adapters of the managed side,
// "Vornal.Quelda.Generic.SiApiCntCollection_<H>" and "...SiApiCntList_<H>":
// managed lists of the objects of one element class, and the 8 + 15 members
// of each adapter type over them. Which instances exist (ids, adapter type
// names, element and collection class names) is generated from the
// catalogues; what the members do is written here once.
//
// Every member is bounds-checked, the unchecked ones too: an unchecked
// member given an index outside the list is a fault of the module (loud,
// see fatal()), never a stray access. Calls are logged with their decoded
// arguments ("SiApiCntList_FCEBCFD0.MpRemoveItems(4, 3, -2)"; an element is
// its number, None or its quoted type name, a source <its type>), and an
// exception injected for a member is raised before the member does
// anything.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "../../../abi/list_adapters.h"
#include "assembly/core/core.h"

namespace standin {

// One instance of the two adapters, as the catalogues name it.
struct GenericInstance {
    const char* id;                  // the instantiation id, "FCEBCFD0"
    const char* collection_adapter;  // "Vornal.Quelda.Generic.SiApiCntCollection_FCEBCFD0"
    const char* list_adapter;        // "Vornal.Quelda.Generic.SiApiCntList_FCEBCFD0"
    const char* element;             // managed full name of the element class
    const char* collections[4];      // managed full names of the collection classes, null-terminated
};

// A managed object of an element class, told apart by its number (the
// order Sort uses).
class GenericElement : public Object {
public:
    GenericElement(const ManagedType* type, int32_t number) : Object(type), m_number(number) {}
    int32_t number() const { return m_number; }
    std::u16string to_string() const override { return u16(type()->full_name + "(" + std::to_string(m_number) + ")"); }

private:
    int32_t m_number;
};

// A managed list of one element class (the collection class's object);
// null items stand for null elements.
class GenericList : public Object {
public:
    GenericList(const ManagedType* type, const GenericInstance& instance,
                std::vector<std::shared_ptr<Object>> items);
    const GenericInstance& instance() const { return m_instance; }
    const ManagedType* element_type() const { return m_element_type; }
    std::vector<std::shared_ptr<Object>>& items() { return m_items; }
    // "[0, 1, None, 'Vornal.Daror.Worksheet']"
    std::string describe_items() const;

private:
    const GenericInstance& m_instance;
    const ManagedType* m_element_type;
    std::vector<std::shared_ptr<Object>> m_items;
};

// The instance that serves a collection class (by its managed full name), or
// null.
const GenericInstance* generic_instance_of(const std::string& collection_type);
// Switches of the adapters' behaviour, for tests: "take_sources" (1: the
// managed side takes wrapped lists handed to SqInplaceConcat and MpSetItems
// itself, 0: it leaves them to the module), "length_delta" (added to every
// SqLength), "contains_bias" (added to every SqContains answer).
long& generic_option(const std::string& name);

// --------------------------------------------------------------- members
// The members of both adapter types, for any instance, named after the
// host proxies' entry points (abi/list_adapters.h).
namespace generic {
namespace col {
int32_t sq_length(const GenericInstance&, ClrHandle);
void add(const GenericInstance&, ClrHandle, ClrHandle element);
int32_t remove(const GenericInstance&, ClrHandle, ClrHandle element);
void clear(const GenericInstance&, ClrHandle);
int32_t sq_inplace_concat(const GenericInstance&, ClrHandle, const VariantArg* source);
void sq_inplace_repeat(const GenericInstance&, ClrHandle, int32_t count);
int32_t sq_contains(const GenericInstance&, ClrHandle, ClrHandle element);
int32_t count_of(const GenericInstance&, ClrHandle, ClrHandle element);
}  // namespace col

namespace list {
int32_t sq_item(const GenericInstance&, ClrHandle, int32_t index, ClrHandle* element);
ClrHandle sq_item_nocheck(const GenericInstance&, ClrHandle, int32_t index);
int32_t sq_ssitem(const GenericInstance&, ClrHandle, int32_t index, ClrHandle element);
void sq_ssitem_nocheck(const GenericInstance&, ClrHandle, int32_t index, ClrHandle element);
void insert(const GenericInstance&, ClrHandle, int32_t index, ClrHandle element);
int32_t remove_at(const GenericInstance&, ClrHandle, int32_t index);
int32_t pop(const GenericInstance&, ClrHandle, int32_t index_given, int32_t index, ClrHandle* element);
int32_t sq_inplace_concat(const GenericInstance&, ClrHandle, const VariantArg* source);
void sq_inplace_repeat(const GenericInstance&, ClrHandle, int32_t count);
int32_t mp_subscript(const GenericInstance&, ClrHandle, const VariantArg* source, int32_t start, int32_t count,
                     int32_t step);
void mp_remove(const GenericInstance&, ClrHandle, int32_t start, int32_t count, int32_t step);
void reverse(const GenericInstance&, ClrHandle);
void sort(const GenericInstance&, ClrHandle, int32_t reverse);
int32_t index_by(const GenericInstance&, ClrHandle, int32_t start_given, int32_t start, int32_t stop_given,
                 int32_t stop, ClrHandle element);
int32_t count_of(const GenericInstance&, ClrHandle, ClrHandle element);
}  // namespace list

void remember(const GenericInstance& instance);

// An entry point of instance I: the member, with no C++ exception leaving it
// (one becomes a managed exception raised into Python).
template <const GenericInstance& I, auto F>
struct Entry;
template <const GenericInstance& I, typename R, typename... Args, R (*F)(const GenericInstance&, Args...)>
struct Entry<I, F> {
    static R call(Args... args) {
        try {
            return F(I, args...);
        } catch (const std::exception& error) {
            raise_native_error(error);
        }
        return R();
    }
};
}  // namespace generic

// Registers the two adapter types of instance I, each member under its
// managed name with the native signature the module binds it with.
template <const GenericInstance& I>
bool register_generic_instance() {
#define ZAVIZ_GN_COL_ENTRY(field, signature, member) \
    {member, reinterpret_cast<void*>(static_cast<signature>(&generic::Entry<I, &generic::col::field>::call))},
#define ZAVIZ_GN_LIST_ENTRY(field, signature, member) \
    {member, reinterpret_cast<void*>(static_cast<signature>(&generic::Entry<I, &generic::list::field>::call))},
    const EntryRegistrar collection(I.collection_adapter, {ZAVIZ_GN_ICOL(ZAVIZ_GN_COL_ENTRY)});
    const EntryRegistrar list(I.list_adapter, {ZAVIZ_GN_ILIST(ZAVIZ_GN_LIST_ENTRY)});
#undef ZAVIZ_GN_COL_ENTRY
#undef ZAVIZ_GN_LIST_ENTRY
    generic::remember(I);
    return true;
}

}  // namespace standin
