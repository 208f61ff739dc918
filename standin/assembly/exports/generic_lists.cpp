// Test control of the per-element-type collection and list adapters:
// managed lists of numbered element objects, their contents, single element
// objects, and wrapping a handle the way the managed side hands results to
// Python (through the module's write table).
#include <string>

#include "assembly/exports/exports.h"
#include "assembly/generic/lists.h"
#include "assembly/interop/objects.h"

using namespace standin;

// A managed object of the named element class, numbered `number`.
EXPORT ClrHandle standin_generic_new_element(const char* element_type, int number) {
    return handles().add(std::make_shared<GenericElement>(declare_type(element_type), number));
}

// A managed list of the named collection class holding `count` new element
// objects numbered 0 to count - 1 (null when no instance serves the class).
EXPORT ClrHandle standin_generic_new_list(const char* collection_type, int count) {
    const GenericInstance* instance = generic_instance_of(collection_type);
    if (instance == nullptr) {
        fatal("standin_generic_new_list: no generic list adapter serves %s", collection_type);
        return nullptr;
    }
    const ManagedType* element = declare_type(instance->element);
    std::vector<std::shared_ptr<Object>> items;
    for (int i = 0; i < count; ++i) items.push_back(std::make_shared<GenericElement>(element, i));
    return handles().add(std::make_shared<GenericList>(declare_type(collection_type), *instance, std::move(items)));
}

// The items of a managed list: "[0, 1, None, 'Vornal.Daror.Worksheet']".
EXPORT const char* standin_generic_list_items(ClrHandle handle) {
    auto list = std::dynamic_pointer_cast<GenericList>(handles().get(handle, "standin_generic_list_items"));
    if (!list) {
        fatal("standin_generic_list_items: handle %p is no generic list", handle);
        return "";
    }
    return hold(list->describe_items());
}

// The number of an element object, or -1 for another object.
EXPORT int standin_generic_element_number(ClrHandle handle) {
    auto element = std::dynamic_pointer_cast<GenericElement>(handles().get(handle, "standin_generic_element_number"));
    return element ? element->number() : -1;
}

// The Python wrapper of the object (in the registered type of its run-time
// type), made through the module's write table; the handle is handed over.
// Null with the Python error pending.
EXPORT PyObject* standin_generic_wrap(ClrHandle handle) {
    auto object = handles().get(handle, "standin_generic_wrap");
    if (!object) return nullptr;
    return callback_entry<PyObject* (*)(ClrHandle, int64_t)>(cbtab::kWrite, cbtab::kWriteTpo)(handle,
                                                                                               object->type()->key);
}

// Sets one of the adapters' switches; returns its previous value.
EXPORT long standin_generic_option(const char* name, long value) {
    long& option = generic_option(name);
    const long previous = option;
    option = value;
    return previous;
}
