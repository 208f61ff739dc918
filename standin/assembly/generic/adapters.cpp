// The managed generic adapters, "Vornal.Quelda.Generic.SiApiEnumerator_<H>",
// "...SiApiEnumerable_<H>" and "...SiApiArray_<H>", and the type and cast
// services of the class-like types, for every entry of the generated
// catalogue (standin_catalogue.h: only names and element kinds come from
// it). The element operations are written once per element kind; a managed
// array knows its instantiation. Python lists and sequences are read
// through the readers of the generic callback table the module handed over.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "../../common/drawing.h"
#include "assembly/core/pyclient.h"
#include "assembly/exports/exports.h"
#include "assembly/generic/arrays.h"
#include "assembly/generic/lists.h"
#include "assembly/generic/services.h"
#include "assembly/interop/control.h"
#include "assembly/interop/objects.h"
#include "standin_catalogue.h"

namespace standin {
namespace {

enum class Kind { Class, Struct, Interface, Enumeration, String, Object, Int32, Boolean, Single, Double, Color, PointF, Objects, Singles };

Kind kind_of(const char* word) {
    static const std::map<std::string, Kind> kinds = {
        {"class", Kind::Class},     {"struct", Kind::Struct},   {"interface", Kind::Interface},
        {"enumeration", Kind::Enumeration}, {"string", Kind::String}, {"object", Kind::Object},
        {"int32", Kind::Int32},     {"boolean", Kind::Boolean}, {"single", Kind::Single},
        {"double", Kind::Double},   {"color", Kind::Color},     {"pointf", Kind::PointF},
        {"objects", Kind::Objects}, {"singles", Kind::Singles}};
    return kinds.at(word);
}

const std::string kGeneric = "Vornal.Quelda.Generic.";

// One instantiation: its id, element kind and managed element and array types.
struct Instance {
    std::string id;
    Kind kind;
    const ManagedType* element = nullptr;  // class-like elements
    const ManagedType* array = nullptr;
    int reader = -1;                       // place in the generic table
};

const Instance& instance(const std::string& id);

// A managed one-dimensional array (also the enumerable of the iterator
// tests). Colour and point records are kept as their bytes in `text`.
class GenericArray : public Object {
public:
    GenericArray(const Instance& of, std::vector<Value> values) : Object(of.array), items(std::move(values)), m_of(&of) {}
    const Instance& of() const { return *m_of; }
    std::vector<Value> items;

private:
    const Instance* m_of;
};

class GenericEnumerator : public Object {
public:
    GenericEnumerator(const ManagedType* type, std::shared_ptr<GenericArray> source)
        : Object(type), source(std::move(source)) {}
    std::shared_ptr<GenericArray> source;
    size_t next = 0;
};

std::string short_name(const std::string& adapter) { return adapter.substr(kGeneric.size()); }

// Logs the call; true when an injected exception was raised instead.
bool enter(const std::string& adapter, const char* member, const std::string& arguments = std::string()) {
    if (recording_calls()) log_call(short_name(adapter) + "." + member + "(" + arguments + ")");
    return take_injected_exception(adapter.c_str(), member);
}

std::shared_ptr<GenericArray> array_of(ClrHandle handle, const char* user) {
    auto object = handles().get(handle, user);
    auto array = std::dynamic_pointer_cast<GenericArray>(object);
    if (object != nullptr && array == nullptr) raise_managed("System.InvalidCastException", "not a generic array");
    return array;
}

Value record_value(const void* bytes, size_t size) {
    Value value;
    value.kind = Value::Str;
    for (size_t i = 0; i < size; ++i) value.text += static_cast<char16_t>(static_cast<const uint8_t*>(bytes)[i]);
    return value;
}
void value_record(const Value& value, void* bytes, size_t size) {
    std::memset(bytes, 0, size);
    for (size_t i = 0; i < size && i < value.text.size(); ++i)
        static_cast<uint8_t*>(bytes)[i] = static_cast<uint8_t>(value.text[i]);
}
Value object_value(ClrHandle handle, const char* user) {
    if (handle == nullptr) return Value();
    auto object = handles().get(handle, user);
    return object ? Value::of_object(object) : Value();
}

bool read_array(const Instance& of, int32_t kind, void* source, std::vector<Value>& items, bool keep = false);

// The argument form of one element into a value; false after raising.
bool decode(const Instance& of, const void* element, Value* value) {
    switch (of.kind) {
        case Kind::Class: *value = object_value(*static_cast<const ClrHandle*>(element), "element"); return true;
        case Kind::Struct:
        case Kind::Interface:
            *value = object_value(static_cast<const VariantArg*>(element)->handle, "element");
            return true;
        case Kind::Object: return value_from_variant(static_cast<const VariantArg*>(element), value, "element");
        case Kind::String: {
            const auto& text = *static_cast<const PyStringArg*>(element);
            *value = text.length < 0 ? Value() : Value::of_str(widen(text));
            return true;
        }
        case Kind::Enumeration:
        case Kind::Int32: *value = Value::of_int(*static_cast<const int32_t*>(element)); return true;
        case Kind::Boolean: *value = Value::of_bool(*static_cast<const uint8_t*>(element) != 0); return true;
        case Kind::Single:
        case Kind::Double:
            *value = Value::of_float(of.kind == Kind::Single ? *static_cast<const float*>(element)
                                                             : *static_cast<const double*>(element));
            return true;
        case Kind::Color: *value = record_value(element, sizeof(ShlColorObject)); return true;
        case Kind::PointF: *value = record_value(element, sizeof(ShlPointFObject)); return true;
        case Kind::Objects:
        case Kind::Singles: {
            const auto* record = static_cast<const VariantArg*>(element);
            if (record->kind == kHandleRefObject) {
                *value = object_value(record->handle, "element");
                return true;
            }
            const Instance& inner = instance(of.kind == Kind::Objects ? "F372CE9B" : "FCB07591");
            std::vector<Value> items;
            if (!read_array(inner, record->kind, record->object, items)) return false;
            *value = Value::of_object(std::make_shared<GenericArray>(inner, std::move(items)));
            return true;
        }
    }
    return false;
}

// The result form of one element; false after raising (the Python error
// of a failed str or object build stays pending).
bool encode(const Instance& of, const Value& value, void* element) {
    auto handle_of = [&](const Value& v) { return v.kind == Value::Ref ? handles().add(v.object) : nullptr; };
    switch (of.kind) {
        case Kind::Class:
        case Kind::Struct:
        case Kind::Objects:
        case Kind::Singles: *static_cast<ClrHandle*>(element) = handle_of(value); return true;
        case Kind::Interface: {
            auto* out = static_cast<PyObjectOutArg*>(element);
            out->handle = handle_of(value);
            out->type_key = value.kind == Value::Ref ? value.object->type()->key : 0;
            return true;
        }
        case Kind::String:
        case Kind::Object: {
            // Every element is handed over as a Python object, None for a null one.
            PyObject* object = value_to_python(value);
            *static_cast<PyObject**>(element) = object;
            return object != nullptr;
        }
        case Kind::Int32: *static_cast<int32_t*>(element) = static_cast<int32_t>(value.integer); return true;
        case Kind::Boolean: *static_cast<uint8_t*>(element) = static_cast<uint8_t>(value.integer); return true;
        case Kind::Single: *static_cast<float*>(element) = static_cast<float>(value.real); return true;
        case Kind::Color: value_record(value, element, sizeof(ShlColorObject)); return true;
        case Kind::PointF: value_record(value, element, sizeof(ShlPointFObject)); return true;
        case Kind::Enumeration:
        case Kind::Double: break;
    }
    fatal("no result form for this element kind");
    return false;
}

// True when a test chose answer 0 for this read of a String or Object
// element (standin_generic_answer with the adapter and the read's member):
// the read then hands no object at all, and no error, in `element`.
bool hands_no_object(const Instance& of, const std::string& adapter, const char* member, void* element) {
    if (of.kind != Kind::String && of.kind != Kind::Object) return false;
    int32_t answer = 1;
    if (!take_chosen_answer(adapter, member, &answer) || answer != 0) return false;
    *static_cast<PyObject**>(element) = nullptr;
    return true;
}

// The items of an array argument: kind 0 a managed array, 2 a Python list
// and 3 a Python sequence read through the instantiation's readers. A
// reader's (or the length's) failure becomes a managed exception, or with
// `keep` stays the Python error it left pending.
bool read_array(const Instance& of, int32_t kind, void* source, std::vector<Value>& items, bool keep) {
    if (kind == kHandleRefObject) {
        if (source == nullptr) return true;
        auto array = array_of(source, "array argument");
        if (array) items = array->items;
        return array != nullptr;
    }
    if (of.reader < 0 || callbacks().generic_tables == nullptr) {
        fatal("no readers for %s", of.id.c_str());
        return false;
    }
    auto object = static_cast<PyObject*>(source);
    const bool list = kind == kHandlePyObject;
    const int length_entry = list ? cbtab::kUcolListLength : cbtab::kUcolSequenceLength;
    const auto length = callback_entry<ssize_t (*)(PyObject*)>(cbtab::kUcol, length_entry)(object);
    if (length < 0) {
        if (!keep) raise_python_failure("System.InvalidOperationException", "no length");
        return false;
    }
    auto** table = reinterpret_cast<void***>(callbacks().generic_tables);
    void* reader = table[list ? of.reader : of.reader + 91][0];
    for (ssize_t i = 0; i < length; ++i) {
        alignas(16) unsigned char element[24] = {};
        PyObject* held = nullptr;
        const int32_t status =
            list ? reinterpret_cast<int32_t (*)(PyObject*, int32_t, void*)>(reader)(object, int32_t(i), element)
                 : reinterpret_cast<int32_t (*)(PyObject*, int32_t, PyObject**, void*)>(reader)(object, int32_t(i),
                                                                                             &held, element);
        if (status != 0) {
            if (!keep)
                raise_python_failure(status == -2 ? "System.IndexOutOfRangeException" : "System.ArgumentException",
                                     "unreadable item");
            return false;
        }
        Value value;
        const bool decoded = decode(of, element, &value);
        py_decref(held);  // the sequence reader's item, kept while its element was read
        if (!decoded) return false;
        items.push_back(std::move(value));
    }
    return true;
}

// --------------------------------------------------- items of another array
// What a typed array stores of another array's items (its set-items entry):
// each item must be one its element kind holds, as the module's converter
// of the kind takes it on the road item by item; else nothing is stored and
// the call raises InvalidCastException with the text that road raises.
// The Python name of the wrapper class of a managed type of the library
// ("Vornal.Daror.Pivot.PivotTable": "vornal.zaviz.pivot.PivotTable").
std::string python_class_name(const std::string& managed) {
    static const std::string library = "Vornal.Daror.";
    if (managed.compare(0, library.size(), library) != 0) return managed;
    const size_t last = managed.rfind('.');
    std::string space;  // the namespaces below the library's, lower case
    for (size_t i = library.size(); i < last; ++i) space += char(std::tolower(static_cast<unsigned char>(managed[i])));
    return "vornal.zaviz." + (space.empty() ? space : space + ".") + managed.substr(last + 1);
}

// The Python type of an item of an array of `of` as Python gets it.
std::string python_type_of(const Instance& of, const Value& item) {
    switch (item.kind) {
        case Value::Null: return "NoneType";
        case Value::Bool: return "bool";
        case Value::Int: return "int";
        case Value::Float: return "float";
        case Value::Str:
            return of.kind == Kind::Color ? "vornal.skevane.Color" : of.kind == Kind::PointF ? "vornal.skevane.PointF" : "str";
        case Value::Ref: {
            if (auto inner = std::dynamic_pointer_cast<GenericArray>(item.object))
                return "vornal.zaviz._quelda._generic._ArrayWrapper_" + inner->of().id;
            return python_class_name(item.object->type()->full_name);
        }
        case Value::Python: break;
    }
    switch (item.integer) {
        case kVariantBytes: return "bytes";
        case kVariantDecimal: return "decimal.Decimal";
        case kVariantDateTime: return "datetime.datetime";
        case kVariantDate: return "datetime.date";
        case kVariantTime: return "datetime.time";
        case kVariantTimeDelta: return "datetime.timedelta";
        case kVariantUuid: return "uuid.UUID";
        case kVariantList: return "list";
        default: return "tuple";
    }
}

// Empty when an array of `target` holds the item of an array of `source`;
// else the refusal's text.
std::string refusal(const Instance& target, const Instance& source, const Value& item) {
    const bool record = source.kind == Kind::Color || source.kind == Kind::PointF;  // kept as bytes
    const auto built = [&](const std::string& what) {
        return "can't build " + what + " from '" + python_type_of(source, item) + "'";
    };
    switch (target.kind) {
        case Kind::Int32:
            if (item.kind != Value::Int) return built("'Int32'");
            if (item.integer > INT32_MAX) return "value too big to convert to 'Int32'";
            if (item.integer < INT32_MIN) return "value too small to convert to 'Int32'";
            return std::string();
        case Kind::Boolean: return item.kind == Value::Bool ? std::string() : built("bool");
        case Kind::Single: return item.kind == Value::Float ? std::string() : built("'Single'");
        case Kind::String:
            return item.kind == Value::Null || (item.kind == Value::Str && !record) ? std::string() : built("String");
        case Kind::Object:
            if (record) return "unknown variant type";
            return item.kind == Value::Ref && std::dynamic_pointer_cast<GenericArray>(item.object) ? "unknown wrapper type"
                                                                                                 : std::string();
        case Kind::Color:
        case Kind::PointF: return source.kind == target.kind ? std::string() : built(target.kind == Kind::Color ? "Color" : "PointF");
        case Kind::Class:
        case Kind::Struct:
        case Kind::Interface: {
            const bool fits = item.kind == Value::Ref ? !std::dynamic_pointer_cast<GenericArray>(item.object) &&
                                                            item.object->type()->is_assignable_to(target.element)
                                                      : item.kind == Value::Null && target.kind != Kind::Struct;
            const std::string& name = target.element->full_name;
            return fits ? std::string() : built(name.substr(name.rfind('.') + 1) + " value");
        }
        case Kind::Objects:
        case Kind::Singles: {
            auto inner = item.kind == Value::Ref ? std::dynamic_pointer_cast<GenericArray>(item.object) : nullptr;
            const char* id = target.kind == Kind::Objects ? "F372CE9B" : "FCB07591";
            return item.kind == Value::Null || (inner && inner->of().id == id) ? std::string() : built("Array value");
        }
        case Kind::Enumeration:
        case Kind::Double: break;
    }
    return built("Array value");
}

// True when an array of `target` holds every item; false after raising.
bool holds_all(const Instance& target, const Instance& source, const std::vector<Value>& items) {
    if (&target == &source) return true;
    for (const Value& item : items) {
        const std::string refused = refusal(target, source, item);
        if (refused.empty()) continue;
        raise_managed("System.InvalidCastException", refused);
        return false;
    }
    return true;
}

// ------------------------------------------------------- element operations
// Per element kind, with the argument form `Arg` (by value or by address)
// and the result form `Item`.
template <typename Arg, typename Item, bool Record>
struct Members {
    // The element as `decode` reads it: a record kind passes the record's
    // address, which is the element's; every other kind passes its value (a
    // class element its handle, itself a pointer), whose address is taken.
    static constexpr bool kByAddress = std::is_pointer<Arg>::value && !std::is_same<Arg, ClrHandle>::value;
    static const void* address(const Arg& arg) {
        if constexpr (kByAddress) return arg; else return &arg;
    }
    static bool value(const GenericArray& array, const Arg& arg, Value* out) {
        return decode(array.of(), address(arg), out);
    }
    static std::string adapter(const GenericArray& array) { return kGeneric + "SiApiArray_" + array.of().id; }

    static int32_t sq_length(ClrHandle handle) {
        auto array = array_of(handle, "SqLength");
        if (!array || enter(adapter(*array), "SqLength")) return -1;
        return static_cast<int32_t>(array->items.size()) + static_cast<int32_t>(interop_option("length_delta"));
    }
    static int32_t sq_contains(ClrHandle handle, Arg arg) {
        auto array = array_of(handle, "SqContains");
        Value needle;
        if (!array || !value(*array, arg, &needle) || enter(adapter(*array), "SqContains", needle.describe())) return 0;
        for (const Value& item : array->items)
            if (item.equals(needle)) return 1;
        return 0;
    }
    static int32_t sq_item(ClrHandle handle, int32_t index, Item* out) {
        auto array = array_of(handle, "SqGetItem");
        if (!array || enter(adapter(*array), "SqGetItem", std::to_string(index))) return -1;
        if (index < 0 || index >= static_cast<int32_t>(array->items.size())) return 2;
        if (hands_no_object(array->of(), adapter(*array), "SqGetItem", out)) return 0;
        return encode(array->of(), array->items[index], out) ? 0 : -1;
    }
    static Item nocheck(ClrHandle handle, int32_t index) {
        Item item{};
        auto array = array_of(handle, "SqGetItemNoCheck");
        if (!array || enter(adapter(*array), "SqGetItemNoCheck", std::to_string(index))) return item;
        if (!hands_no_object(array->of(), adapter(*array), "SqGetItemNoCheck", &item))
            encode(array->of(), array->items.at(index), &item);
        return item;
    }
    static void nocheck_record(ClrHandle handle, int32_t index, Item* out) { *out = nocheck(handle, index); }
    static int32_t sq_ssitem(ClrHandle handle, int32_t index, Arg arg) {
        auto array = array_of(handle, "SqSetItem");
        Value item;
        if (!array || !value(*array, arg, &item) ||
            enter(adapter(*array), "SqSetItem", std::to_string(index) + ", " + item.describe()))
            return -1;
        if (index < 0 || index >= static_cast<int32_t>(array->items.size())) return 2;
        const Value dropped = std::exchange(array->items[index], item);  // let go once stored
        return 0;
    }
    static void sq_ssitem_nocheck(ClrHandle handle, int32_t index, Arg arg) {
        auto array = array_of(handle, "SqSetItemNoChek");
        Value item;
        if (!array || !value(*array, arg, &item) ||
            enter(adapter(*array), "SqSetItemNoChek", std::to_string(index) + ", " + item.describe()))
            return;
        const Value dropped = std::exchange(array->items.at(index), item);  // let go once stored
    }
    // Takes a managed array source whole (snapshot first) when allowed and
    // every item is one the array holds (holds_all).
    static int32_t set_items(ClrHandle handle, const VariantArg* source, int32_t start, int32_t count, int32_t step) {
        auto array = array_of(handle, "MpSetItems");
        if (!array || enter(adapter(*array), "MpSetItems",
                            std::to_string(source->kind) + ", " + std::to_string(start) + ", " +
                                std::to_string(count) + ", " + std::to_string(step)))
            return 0;
        auto from = std::dynamic_pointer_cast<GenericArray>(handles().get(source->handle, "MpSetItems"));
        if (!interop_option("take_sources") || !from || from->items.size() != size_t(count)) return 0;
        const std::vector<Value> snapshot = from->items;
        if (!holds_all(array->of(), from->of(), snapshot)) return 0;
        std::vector<Value> dropped;  // let go once every item is stored
        for (int32_t k = 0; k < count; ++k)
            dropped.push_back(std::exchange(array->items.at(start + k * step), snapshot[k]));
        return 1;
    }
    static void reverse(ClrHandle handle) {
        auto array = array_of(handle, "Reverse");
        if (array && !enter(adapter(*array), "Reverse")) std::reverse(array->items.begin(), array->items.end());
    }
    static void sort(ClrHandle handle, int32_t descending) {
        auto array = array_of(handle, "Sort");
        if (!array || enter(adapter(*array), "Sort", std::to_string(descending))) return;
        std::stable_sort(array->items.begin(), array->items.end(), [&](const Value& a, const Value& b) {
            int order = 0;
            a.compare(b, &order);
            return descending ? order > 0 : order < 0;
        });
    }
    static int32_t index_by(ClrHandle handle, int32_t start_given, int32_t start, int32_t stop_given, int32_t stop,
                            Arg arg) {
        auto array = array_of(handle, "IndexBy");
        Value needle;
        if (!array || !value(*array, arg, &needle) ||
            enter(adapter(*array), "IndexBy",
                  std::to_string(start_given) + ", " + std::to_string(start) + ", " + std::to_string(stop_given) +
                      ", " + std::to_string(stop) + ", " + needle.describe()))
            return -1;
        const int64_t size = static_cast<int64_t>(array->items.size());
        int64_t first = start_given ? start : 0, last = stop_given ? stop : size;
        if (first < 0) first = std::max<int64_t>(0, first + size);
        if (last < 0) last = std::max<int64_t>(0, last + size);
        for (int64_t i = first; i < std::min(last, size); ++i)
            if (array->items[i].equals(needle)) return static_cast<int32_t>(i);
        return -1;
    }
    static int32_t count_of(ClrHandle handle, Arg arg) {
        auto array = array_of(handle, "CountOf");
        Value needle;
        if (!array || !value(*array, arg, &needle) || enter(adapter(*array), "CountOf", needle.describe())) return 0;
        return static_cast<int32_t>(std::count_if(array->items.begin(), array->items.end(),
                                                  [&](const Value& item) { return item.equals(needle); }));
    }

    static int32_t move_next(ClrHandle handle, Item* out) {
        auto object = handles().get(handle, "MoveNext");
        auto enumerator = std::dynamic_pointer_cast<GenericEnumerator>(object);
        if (!enumerator) {
            if (object) raise_managed("System.InvalidCastException", "not a generic enumerator");
            return 2;
        }
        const Instance& of = enumerator->source->of();
        if (enter(kGeneric + "SiApiEnumerator_" + of.id, "MoveNext")) return 2;
        if (enumerator->next >= enumerator->source->items.size()) return 1;
        const Value& item = enumerator->source->items[enumerator->next++];
        if (hands_no_object(of, kGeneric + "SiApiEnumerator_" + of.id, "MoveNext", out)) return 0;
        return encode(of, item, out) ? 0 : 2;
    }

    static void add(const std::string& adapter) {
        auto& registry = entries();
        auto put = [&](const char* member, void* entry) { registry.add(adapter, member, entry); };
        put("SqLength", reinterpret_cast<void*>(sq_length));
        put("SqContains", reinterpret_cast<void*>(sq_contains));
        put("SqGetItem", reinterpret_cast<void*>(sq_item));
        put("SqGetItemNoCheck", Record ? reinterpret_cast<void*>(nocheck_record) : reinterpret_cast<void*>(nocheck));
        put("SqSetItem", reinterpret_cast<void*>(sq_ssitem));
        put("SqSetItemNoChek", reinterpret_cast<void*>(sq_ssitem_nocheck));
        put("MpSetItems", reinterpret_cast<void*>(set_items));
        put("Reverse", reinterpret_cast<void*>(reverse));
        put("Sort", reinterpret_cast<void*>(sort));
        put("IndexBy", reinterpret_cast<void*>(index_by));
        put("CountOf", reinterpret_cast<void*>(count_of));
    }
};

using ClassMembers = Members<ClrHandle, ClrHandle, false>;
using RecordHandleMembers = Members<const VariantArg*, ClrHandle, false>;
using InterfaceMembers = Members<const VariantArg*, PyObjectOutArg, true>;
using StringMembers = Members<const PyStringArg*, PyObject*, false>;
using ObjectMembers = Members<const VariantArg*, PyObject*, false>;
using Int32Members = Members<int32_t, int32_t, false>;
using BooleanMembers = Members<uint8_t, uint8_t, false>;
using SingleMembers = Members<float, float, false>;
using ColorMembers = Members<const ShlColorObject*, ShlColorObject, true>;
using PointFMembers = Members<const ShlPointFObject*, ShlPointFObject, true>;

void* move_next_of(Kind kind) {
    switch (kind) {
        case Kind::Class: case Kind::Struct: case Kind::Objects: case Kind::Singles:
            return reinterpret_cast<void*>(ClassMembers::move_next);
        case Kind::Interface: return reinterpret_cast<void*>(InterfaceMembers::move_next);
        case Kind::String: case Kind::Object: return reinterpret_cast<void*>(ObjectMembers::move_next);
        case Kind::Int32: return reinterpret_cast<void*>(Int32Members::move_next);
        case Kind::Boolean: return reinterpret_cast<void*>(BooleanMembers::move_next);
        case Kind::Single: return reinterpret_cast<void*>(SingleMembers::move_next);
        case Kind::Color: return reinterpret_cast<void*>(ColorMembers::move_next);
        case Kind::PointF: return reinterpret_cast<void*>(PointFMembers::move_next);
        default: return nullptr;
    }
}

void add_array_members(Kind kind, const std::string& adapter) {
    switch (kind) {
        case Kind::Class: ClassMembers::add(adapter); break;
        case Kind::Struct: case Kind::Objects: case Kind::Singles: RecordHandleMembers::add(adapter); break;
        case Kind::Interface: InterfaceMembers::add(adapter); break;
        case Kind::String: StringMembers::add(adapter); break;
        case Kind::Object: ObjectMembers::add(adapter); break;
        case Kind::Int32: Int32Members::add(adapter); break;
        case Kind::Boolean: BooleanMembers::add(adapter); break;
        case Kind::Single: SingleMembers::add(adapter); break;
        case Kind::Color: ColorMembers::add(adapter); break;
        case Kind::PointF: PointFMembers::add(adapter); break;
        default: break;
    }
}

// ------------------------------------------------------ type and cast services
// Per target type (an index into a table of targets): btp_TypeOf,
// btp_CastTo, btp_ReInterpretObj, btp_CastAs and btp_IsAssignable. A test
// may choose the answer of the next call of one of them
// (standin_generic_answer), which stands beside an injected exception too.
struct Target {
    std::string adapter;
    const ManagedType* type;
};
std::vector<Target>& targets() {
    static std::vector<Target> all;
    return all;
}

// The services of the last target added. by_record: the sources come in
// VariantArg records (interfaces, structs, enumerators); reinterpret: the
// adapter has btp_ReInterpretObj; only_assignable: an opaque array adapter.
void add_services(const generic_services::Entries& entry, bool by_record, bool reinterpret_member,
                  bool cast_as_by_record, bool only_assignable) {
    const std::string& adapter = targets().back().adapter;
    auto put = [&](const char* member, auto function) {
        entries().add(adapter, member, reinterpret_cast<void*>(function));
    };
    if (only_assignable) {
        put("btp_IsAssignable", entry.assignable);
        return;
    }
    put("btp_TypeOf", entry.type_of);
    put("btp_CastTo", entry.cast_to);
    if (cast_as_by_record) {
        put("btp_CastAs", entry.cast_as_record);
    } else {
        put("btp_CastAs", entry.cast_as);
    }
    if (reinterpret_member) put("btp_ReInterpretObj", entry.reinterpret);
    if (by_record) {
        put("btp_IsAssignable", entry.assignable_record);
    } else {
        put("btp_IsAssignable", entry.assignable);
    }
}

std::map<std::string, Instance>& instances() {
    static std::map<std::string, Instance> all;
    return all;
}
const Instance& instance(const std::string& id) { return instances().at(id); }

int32_t get_enumerator(ClrHandle handle, PyObjectOutArg* out);

// The catalogue's class rows by managed full name.
const CatalogueClass* catalogue_class(const char* name) {
    static const std::unordered_map<std::string, const CatalogueClass*> rows = [] {
        std::unordered_map<std::string, const CatalogueClass*> all;
        for (const CatalogueClass& row : kCatalogueClasses) all.emplace(row.name, &row);
        return all;
    }();
    auto found = rows.find(name);
    return found == rows.end() ? nullptr : found->second;
}

const ManagedType* declare_class(const char* name) {
    Collection::type_of(CollectionKind::CollectionBase);  // the interop bases and interfaces, with theirs
    if (const CatalogueClass* row = catalogue_class(name)) {
        std::vector<std::string> interfaces;
        for (const char* at = row->interfaces; at != nullptr && *at != '\0';) {
            const char* end = std::strchr(at, ',');
            interfaces.emplace_back(at, end != nullptr ? size_t(end - at) : std::strlen(at));
            at = end != nullptr ? end + 1 : nullptr;
        }
        return declare_type(row->name, row->base ? declare_class(row->base)->full_name : "System.Object", interfaces,
                            std::strcmp(row->kind, "struct") == 0);
    }
    return declare_type(name);
}

// The managed array type of an instantiation: a System.Array, as every
// managed array is (declared with its interfaces by the interop objects).
const ManagedType* array_type(const char* id) {
    Collection::type_of(CollectionKind::Array);
    return declare_type("Vornal.Quelda.Generic.Array_" + std::string(id), "System.Array");
}

const ManagedType* enumerator_type() {
    static const ManagedType* type = declare_type("Vornal.Quelda.Generic.Enumerator", "System.Object",
                                                  {"System.Collections.IEnumerator", "System.IDisposable"});
    return type;
}

// The services of one target, written once: `target` is its index.
bool service_log(size_t target, const char* member, const std::string& arguments = std::string()) {
    const std::string& adapter = targets()[target].adapter;
    if (recording_calls()) log_call(adapter.substr(adapter.rfind('.') + 1) + "." + member + "(" + arguments + ")");
    return take_injected_exception(adapter.c_str(), member);
}
// A source as the log shows it: "<its type>" or None, after the record's
// kind for the record forms ("1, <Vornal.Daror.CellArea>").
std::string describe_source(const std::shared_ptr<Object>& object, const VariantArg* record) {
    return (record ? std::to_string(record->kind) + ", " : std::string()) +
           (object ? "<" + object->type()->full_name + ">" : "None");
}
}  // namespace

// The type handle with status 1; a raised exception answers 0 without one,
// unless an answer was chosen beside it.
int32_t generic_services::type_of(size_t target, ClrHandle* out) {
    const bool raised = service_log(target, "btp_TypeOf");
    int32_t answer = 1;
    if (!take_chosen_answer(targets()[target].adapter, "btp_TypeOf", &answer) && raised) return 0;
    *out = handles().add(std::make_shared<TypeObject>(targets()[target].type));
    return answer;
}
// Code 1 with the same object when assignable (null for null), else 0; a
// chosen code hands the object back whatever its type, 0 nothing. A raised
// exception answers `failed`, unless a code was chosen beside it.
int32_t generic_services::cast(size_t target, const char* member, ClrHandle handle, ClrHandle* out,
                               const VariantArg* record, int32_t failed) {
    auto object = object_of(handle, member);
    const bool raised = service_log(target, member, describe_source(object, record));
    int32_t code = 1;
    if (take_chosen_answer(targets()[target].adapter, member, &code)) {
        if (code == 0) return 0;
    } else if (raised) {
        return failed;
    } else if (object && !object->type()->is_assignable_to(targets()[target].type)) {
        return 0;
    }
    *out = object ? handles().add(object) : nullptr;
    return code;
}
int32_t generic_services::assignable(size_t target, ClrHandle handle, const VariantArg* record) {
    auto object = object_of(handle, "btp_IsAssignable");
    const bool raised = service_log(target, "btp_IsAssignable", describe_source(object, record));
    int32_t answer = 0;
    if (take_chosen_answer(targets()[target].adapter, "btp_IsAssignable", &answer) || raised) return answer;
    return object && object->type()->is_assignable_to(targets()[target].type) ? 1 : 0;
}

namespace {

// Registered when the assembly is loaded.
const bool registered = [] {
        size_t next = 0;
    for (const CatalogueClass& row : kCatalogueClasses) {
        targets().push_back({row.binding, declare_class(row.name)});
        const bool record = std::strcmp(row.kind, "class") != 0;
        const bool interface = std::strcmp(row.kind, "interface") == 0;
        add_services(generic_services::entries_of(next++), record, !interface, record, false);  // structs and interfaces cast records
    }
    for (const CatalogueArray& row : kCatalogueArrays) {
        Instance& of = instances()[row.id];
        of.id = row.id;
        of.kind = kind_of(row.kind);
        of.element = row.element ? declare_class(row.element) : nullptr;
        of.array = array_type(row.id);
        of.reader = row.reader;
        const std::string adapter = kGeneric + "SiApiArray_" + row.id;
        targets().push_back({adapter, of.array});
        if (row.full) add_array_members(of.kind, adapter);
        add_services(generic_services::entries_of(next++), false, true, false, !row.full);
    }
    for (const CatalogueIterator& row : kCatalogueIterators) {
        Instance& of = instances()[row.id];
        if (of.id.empty()) {  // an element type without an array instantiation
            of.id = row.id;
            of.kind = kind_of(row.kind);
            of.element = row.element ? declare_class(row.element) : nullptr;
            of.array = array_type(row.id);
        }
        const std::string enumerator = kGeneric + "SiApiEnumerator_" + row.id;
        targets().push_back({enumerator, enumerator_type()});
        add_services(generic_services::entries_of(next++), true, false, true, false);
        entries().add(enumerator, "MoveNext", move_next_of(of.kind));
        entries().add(kGeneric + "SiApiEnumerable_" + row.id, "GetEnumerator", reinterpret_cast<void*>(get_enumerator));
    }
    return true;
}();

// A managed list of a collection class (lists.h) is enumerated over
// a snapshot of its items.
std::shared_ptr<GenericArray> enumerated(ClrHandle handle) {
    auto object = handles().get(handle, "GetEnumerator");
    auto list = std::dynamic_pointer_cast<GenericList>(object);
    if (!list) return object ? array_of(handle, "GetEnumerator") : nullptr;
    std::vector<Value> items;
    for (const auto& item : list->items()) items.push_back(item ? Value::of_object(item) : Value());
    return std::make_shared<GenericArray>(instance(list->instance().id), std::move(items));
}

int32_t get_enumerator(ClrHandle handle, PyObjectOutArg* out) {
    auto array = enumerated(handle);
    if (!array || enter(kGeneric + "SiApiEnumerable_" + array->of().id, "GetEnumerator")) return -1;
    auto enumerator = std::make_shared<GenericEnumerator>(enumerator_type(), array);
    out->handle = handles().add(enumerator);
    out->type_key = enumerator_type()->key;
    return 0;
}

}  // namespace

std::shared_ptr<Object> new_generic_array(const std::string& id, std::vector<Value> items) {
    return std::make_shared<GenericArray>(instance(id), std::move(items));
}

const std::vector<Value>* generic_array_items(const Object& object) {
    const auto* array = dynamic_cast<const GenericArray*>(&object);
    return array != nullptr ? &array->items : nullptr;
}

bool read_generic_array(const std::string& id, int32_t kind, void* source, std::vector<Value>& items) {
    return read_array(instance(id), kind, source, items, true);
}

std::shared_ptr<Object> sample_generic_array(const std::string& id) {
    const Instance& of = instance(id);
    std::vector<Value> items;
    for (int32_t n = 1; n <= 2; ++n) {
        Value value;
        switch (of.kind) {
            case Kind::Class:
            case Kind::Struct:
            case Kind::Interface: value = Value::of_object(make_object(of.element)); break;
            case Kind::String: value = Value::of_str(u"item " + u16(std::to_string(n))); break;
            case Kind::Object:
            case Kind::Enumeration:
            case Kind::Int32: value = Value::of_int(n); break;
            case Kind::Boolean: value.kind = Value::Bool, value.integer = n == 1; break;
            case Kind::Single:
            case Kind::Double: value.kind = Value::Float, value.real = n + 0.5; break;
            case Kind::Color: {
                const ShlColorRecord color = {int32_t(0xFF336699u + uint32_t(n)), 0};
                value = record_value(&color, sizeof color);
                break;
            }
            case Kind::PointF: {
                const ShlPointFRecord point = {double(n), n * 2.0};
                value = record_value(&point, sizeof point);
                break;
            }
            case Kind::Objects:
            case Kind::Singles: value = Value::of_object(sample_generic_array(of.kind == Kind::Objects ? "F372CE9B"
                                                                                                        : "FCB07591"));
                break;
        }
        items.push_back(value);
    }
    return std::make_shared<GenericArray>(of, std::move(items));
}

}  // namespace standin

// ------------------------------------------------------------------ control
using namespace standin;

namespace {
std::string describe_items(const std::vector<Value>& items) {
    std::string text = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) text += ", ";
        auto inner = std::dynamic_pointer_cast<GenericArray>(items[i].object);
        text += inner ? describe_items(inner->items) : items[i].describe();
    }
    return text + "]";
}
}  // namespace

// A managed array of instantiation `id` holding the items of a Python list,
// read through the list reader of that id; null after raising.
EXPORT ClrHandle standin_generic_array(const char* id, PyObject* list) {
    const Instance& of = instance(id);
    std::vector<Value> items;
    if (!read_array(of, kHandlePyObject, list, items)) return nullptr;
    return handles().add(std::make_shared<GenericArray>(of, std::move(items)));
}

// A managed array of `count` items of a class-like element type: fresh
// objects of the element type, null where `nulls` has a 1.
EXPORT ClrHandle standin_generic_objects(const char* id, int count, const char* nulls) {
    const Instance& of = instance(id);
    std::vector<Value> items;
    for (int i = 0; i < count; ++i)
        items.push_back(nulls != nullptr && nulls[i] == '1' ? Value() : Value::of_object(make_object(of.element)));
    return handles().add(std::make_shared<GenericArray>(of, std::move(items)));
}

// A managed array of instantiation `id` of a record kind (Color, PointF)
// holding `count` records read from `bytes`.
EXPORT ClrHandle standin_generic_records(const char* id, const void* bytes, int count) {
    const Instance& of = instance(id);
    const size_t size = of.kind == Kind::Color    ? sizeof(ShlColorObject)
                        : of.kind == Kind::PointF ? sizeof(ShlPointFObject)
                                                  : 0;
    if (size == 0) {
        fatal("standin_generic_records: %s has no record elements", id);
        return nullptr;
    }
    std::vector<Value> items;
    for (int i = 0; i < count; ++i) items.push_back(record_value(static_cast<const uint8_t*>(bytes) + i * size, size));
    return handles().add(std::make_shared<GenericArray>(of, std::move(items)));
}

// A managed array of instantiation `id` holding the objects of `count`
// handles (a null handle for a null element); the handles stay the caller's.
EXPORT ClrHandle standin_generic_handles(const char* id, const ClrHandle* objects, int count) {
    const Instance& of = instance(id);
    std::vector<Value> items;
    for (int i = 0; i < count; ++i) items.push_back(object_value(objects[i], "standin_generic_handles"));
    return handles().add(std::make_shared<GenericArray>(of, std::move(items)));
}

// What a managed call receives for an array parameter of instantiation
// `id` from the record (kind, value) the module's converter made: the items
// as text, or null after raising.
EXPORT const char* standin_generic_receive(const char* id, int kind, void* value) {
    std::vector<Value> items;
    if (!read_array(instance(id), kind, value, items)) return nullptr;
    return hold(describe_items(items));
}

// The items of a managed array, as text.
EXPORT const char* standin_generic_array_items(ClrHandle handle) {
    auto array = array_of(handle, "standin_generic_array_items");
    return hold(array ? describe_items(array->items) : std::string());
}

// The next call of the type or cast service `member` of the managed type
// `type` (a class's binding type, a generic or interop adapter, an
// enumeration's binding type) answers `answer` instead of what it decides,
// also beside an exception injected for the same call; a cast then hands
// its source object back (for an enumeration its value, where it has
// one), or nothing for 0. Answer 0 for "SqGetItem" or "SqGetItemNoCheck"
// of the adapter of a String or Object array, or for "MoveNext" of its
// enumerator adapter, has that read hand no object for the element it
// reads, where it hands an object (None for a null element) otherwise.
EXPORT void standin_generic_answer(const char* type, const char* member, int32_t answer) {
    choose_answer(type, member, answer);
}

// A new handle of an enumerator over a managed array (for iterator tests).
EXPORT ClrHandle standin_generic_enumerator(ClrHandle handle) {
    auto array = array_of(handle, "standin_generic_enumerator");
    return array ? handles().add(std::make_shared<GenericEnumerator>(enumerator_type(), array)) : nullptr;
}
