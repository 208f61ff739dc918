// The shared part of the class entry points (classes.h): decoding the
// native arguments, the property bag, the run of a call, the answers in
// kind and the results.
#include "assembly/classes/classes.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "../../common/drawing.h"
#include "assembly/core/pyclient.h"
#include "assembly/generic/arrays.h"
#include "assembly/generic/lists.h"

namespace standin {

namespace {

Arg object_arg(ClrHandle handle, const char* user) {
    auto object = object_of(handle, user);
    return object ? Arg::of_object(object) : Arg();
}

Arg python_arg(Arg::Kind kind, int32_t record_kind, PyObject* object) {
    Arg arg;
    arg.kind = kind;
    arg.integer = record_kind;
    arg.python = std::make_shared<PythonReference>(object);
    return arg;
}

// ------------------------------------------------------------------- bags
// An object's property bag: an attachment of the object, freed with it.
struct Bag : Attachment {
    std::map<std::string, Arg> properties;
};
const char kBag = 0;  // the key of the bags among an object's attachments
std::mutex& bag_mutex() {
    static auto* mutex = new std::mutex;  // outlives every object; never destroyed at exit
    return *mutex;
}
Bag* bag_of(const std::shared_ptr<Object>& object) {
    return object ? static_cast<Bag*>(object->attachment(&kBag)) : nullptr;
}

std::map<std::string, Behaviour>& behaviours() {
    static std::map<std::string, Behaviour> all;
    return all;
}

std::string describe_call(const Call& call) {
    const std::string key = std::string(call.member.cls->name) + "." + call.member.member;
    const bool hide = call.member.secret;
    std::string text = key + "(";
    for (size_t i = 0; i < call.args.size(); ++i) {
        const Arg& arg = call.args[i];
        text += (i ? ", " : "") + (hide && arg.kind != Arg::Null ? std::string("<hidden>") : arg.describe());
    }
    return text + ")";
}

// --------------------------------------------------------- values in kind
// A struct's value is copied when it is stored and when it is read: each
// holder has its own.
Arg copied(const Arg& value) {
    if (value.kind != Arg::Object || !value.object->type()->value_type) return value;
    auto copy = new_instance(value.object->type()->full_name);
    for (auto& item : bag_items(value.object)) bag_store(copy, item.first, copied(item.second));
    Arg arg = Arg::of_object(copy);
    arg.integer = value.integer;
    return arg;
}

// The stand-in's own implementation of a managed interface.
std::string implementation_of(const std::string& interface) {
    static const std::string prefix = "Vornal.Daror.";
    const std::string name = interface.compare(0, prefix.size(), prefix) == 0 ? interface.substr(prefix.size()) : interface;
    const std::string implementation = prefix + "Standin." + name + "Implementation";
    declare_type(implementation, "System.Object", {interface.c_str()});
    return implementation;
}

Arg record_of(Arg::Kind kind, const void* bytes, size_t size) {
    Arg arg;
    arg.kind = kind;
    arg.bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    return arg;
}

// The result of a member in kind, new on every call (Plain: the kind's default).
Arg in_kind(const MemberInfo& m) {
    switch (m.result) {
        case Result::Plain: break;
        case Result::Object: return Arg::of_object(new_instance(m.type));
        case Result::Interface: return Arg::of_object(new_instance(implementation_of(m.type)));
        case Result::Array: return Arg::of_object(sample_generic_array(m.type));
        case Result::Enumerator:
            return Arg::of_object(std::make_shared<CollectionEnumerator>(
                std::make_shared<Collection>(CollectionKind::List, std::vector<Value>{Value::of_int(1), Value::of_int(2)})));
        case Result::ArrayList:
            return Arg::of_object(std::make_shared<Collection>(CollectionKind::ArrayList,
                                                               std::vector<Value>{Value::of_int(1), Value::of_int(2)}));
        case Result::Stream: return Arg::of_object(std::make_shared<MemoryStream>(std::vector<uint8_t>(), 0));
        case Result::DateTime: {
            Arg arg = Arg::of_int(int64_t(637134336000000000));  // 2020-01-01, of no particular kind
            arg.kind = Arg::DateTime;
            return arg;
        }
        case Result::Guid: {
            uint8_t bytes[16];
            for (uint8_t i = 0; i < sizeof bytes; ++i) bytes[i] = uint8_t(0x11 * (i % 15 + 1));
            return record_of(Arg::Guid, bytes, sizeof bytes);
        }
        case Result::Color: {
            const ShlColorRecord color = {int32_t(0xFF336699u), 0};
            Arg arg = record_of(Arg::Color, &color, sizeof color);
            arg.integer = uint32_t(color.argb);
            return arg;
        }
        case Result::Size: {
            const ShlSizeRecord size = {64, 48};
            return record_of(Arg::Bytes, &size, sizeof size);
        }
    }
    return Arg();
}

// The instantiation of Object elements, whose readers read the items of
// an array list.
const char* const kObjectItems = "F372CE9B";

// The items of the arguments with items given as Python objects, read once
// before the member does anything: false when an item is refused or a
// callback failed (its Python error is pending). An array becomes the
// managed array its items were read into, the others the array list.
bool read_items(Call& call) {
    if (call.member.items == nullptr) return true;
    for (size_t i = 0; i < call.args.size(); ++i) {
        const ItemParam& param = call.member.items[i];
        Arg& arg = call.args[i];
        if (param.kind == Items::None || arg.kind != Arg::Python) continue;
        PyObject* source = arg.python->get();
        std::vector<Value> items;
        bool read = false;
        switch (param.kind) {
            case Items::None: break;
            case Items::Array: read = read_generic_array(param.array, int32_t(arg.integer), source, items); break;
            case Items::ArrayList: read = read_generic_array(kObjectItems, int32_t(arg.integer), source, items); break;
            case Items::Collection: read = read_python_values(source, PythonItems::Collection, items); break;
            case Items::Enumerator: read = read_python_values(source, PythonItems::Iterator, items); break;
        }
        if (!read) return false;
        arg.array = param.kind == Items::Array ? new_generic_array(param.array, std::move(items))
                                               : std::make_shared<Collection>(CollectionKind::ArrayList, std::move(items));
    }
    return true;
}

// The item a managed list keeps of an argument.
Value item_of(const Arg& arg) {
    switch (arg.kind) {
        case Arg::Bool: return Value::of_bool(arg.integer != 0);
        case Arg::Int: return Value::of_int(arg.integer);
        case Arg::Float: return Value::of_float(arg.real);
        case Arg::Str: return Value::of_str(arg.text);
        case Arg::Object: return Value::of_object(arg.object);
        case Arg::Python:
        case Arg::Variant: {
            Value value;
            value.kind = Value::Python;
            value.integer = arg.integer;
            value.python = arg.python;
            return value;
        }
        default: return Value();
    }
}

// A list collection's Add, and each of its factories named Add...: a new
// element appended to a list of one element class (of the factory's
// declared result where that is a kind of the element class), its index
// the result (or the element, for a factory that gives it); an element
// given as the one argument is appended itself. The one argument of Add is
// appended to any other managed list.
bool append_added(Call& call) {
    const std::string name = call.member.member;
    const size_t bare = name.find('_', name.find('_') + 1) + 1;  // after "call_000_"
    const bool add = name.compare(bare, std::string::npos, "Add") == 0;
    if (auto list = std::dynamic_pointer_cast<GenericList>(call.self)) {
        if (name.compare(bare, 3, "Add") != 0) return false;
        const ManagedType* element = list->element_type();
        const MemberInfo& m = call.member;
        const bool gives = m.result == Result::Object && managed_type(m.type)->is_assignable_to(element);
        if (!gives && m.result != Result::Plain) return false;
        const bool given = !gives && call.args.size() == 1 && call.args[0].kind == Arg::Object &&
                           call.args[0].object && call.args[0].object->type()->is_assignable_to(element);
        auto made = given ? call.args[0].object : new_instance(gives ? m.type : element->full_name);
        list->items().push_back(made);
        call.result = gives ? Arg::of_object(made) : Arg::of_int(int64_t(list->items().size()) - 1);
        return true;
    }
    auto items = std::dynamic_pointer_cast<Collection>(call.self);
    if (!add || !items || call.args.size() != 1 || items->fixed_size() || items->read_only()) return false;
    items->items().push_back(item_of(call.args[0]));
    items->changed();
    call.result = Arg::of_int(int64_t(items->items().size()) - 1);
    return true;
}

// What keeps the static properties of a class: an object of its own for
// the process.
const std::shared_ptr<Object>& statics_of(const ClassInfo* cls) {
    static std::mutex mutex;
    static auto* all = new std::map<const ClassInfo*, std::shared_ptr<Object>>;  // never destroyed at exit
    std::lock_guard<std::mutex> lock(mutex);
    auto& holder = (*all)[cls];
    if (!holder) holder = make_object(managed_type(cls->managed));
    return holder;
}

// A member without a behaviour of its own answers in kind.
void run_in_kind(Call& call) {
    const MemberInfo& m = call.member;
    const std::shared_ptr<Object>& holder = call.has_self ? call.self : statics_of(m.cls);
    switch (m.role) {
        case Role::Constructor: call.result = Arg::of_object(new_instance(m.cls->managed)); break;
        case Role::Setter: {
            const Arg& value = call.args.at(0);
            bag_store(holder, m.property, value.array ? Arg::of_object(value.array) : copied(value));
            break;
        }
        case Role::Getter:
            if (Arg* stored = bag_find(holder, m.property)) {
                call.result = copied(*stored);
            } else if (m.result != Result::Plain) {
                call.result = in_kind(m);
                bag_store(holder, m.property, call.result);
                call.result = copied(call.result);
            }
            break;
        case Role::Method:
            if (!append_added(call)) call.result = in_kind(m);
            break;
    }
}

}  // namespace

// ------------------------------------------------------------------- args
Arg Arg::of_int(int64_t value) {
    Arg arg;
    arg.kind = Int;
    arg.integer = value;
    return arg;
}

Arg Arg::of_bool(bool value) {
    Arg arg;
    arg.kind = Bool;
    arg.integer = value ? 1 : 0;
    return arg;
}

Arg Arg::of_str(const std::u16string& value) {
    Arg arg;
    arg.kind = Str;
    arg.text = value;
    return arg;
}

Arg Arg::of_object(std::shared_ptr<standin::Object> value) {
    Arg arg;
    if (value) {
        arg.kind = Object;
        arg.object = std::move(value);
    }
    return arg;
}

Arg Arg::of_value(const Value& value) {
    Arg arg;
    switch (value.kind) {
        case Value::Null: break;
        case Value::Bool: arg = of_bool(value.integer != 0); break;
        case Value::Int: arg = of_int(value.integer); break;
        case Value::Float: arg.kind = Float, arg.real = value.real; break;
        case Value::Str: arg = of_str(value.text); break;
        case Value::Ref: arg = of_object(value.object); break;
        case Value::Python:
            arg.kind = Variant;
            arg.integer = value.integer;
            arg.python = value.python;
            break;
    }
    return arg;
}

std::string Arg::describe() const {
    char buffer[64];
    switch (kind) {
        case Null: return "None";
        case Bool: return integer ? "True" : "False";
        case Int: return std::to_string(integer);
        case Float: {
            std::snprintf(buffer, sizeof buffer, "%.15g", real);
            std::string out = buffer;
            if (out.find_first_of(".en") == std::string::npos) out += ".0";
            return out;
        }
        case Str: return "'" + utf8(text) + "'";
        case Char: std::snprintf(buffer, sizeof buffer, "u+%04X", unsigned(integer)); return buffer;
        case DateTime: return "DateTime(" + std::to_string(uint64_t(integer)) + ")";
        case Color: std::snprintf(buffer, sizeof buffer, "Color(0x%08x)", unsigned(integer)); return buffer;
        case Guid: {
            std::string out = "Guid(";
            for (uint8_t byte : bytes) {
                std::snprintf(buffer, sizeof buffer, "%02x", unsigned(byte));
                out += buffer;
            }
            return out + ")";
        }
        case Bytes: return "bytes(" + std::to_string(bytes.size()) + ")";
        case Object: return "<" + object->type()->full_name + (integer != 0 ? " kind " + std::to_string(integer) : "") + ">";
        case Python: return "<py " + std::to_string(integer) + ">";
        case Variant: return "<variant " + std::to_string(integer) + ">";
    }
    return "?";
}

// -------------------------------------------------------------- decoding
namespace shape {

namespace {

// The managed type a class's members are declared on.
const ManagedType* own_type(const ClassInfo& cls) {
    const ManagedType* type = cls.type.load(std::memory_order_acquire);
    if (type == nullptr) {
        type = managed_type(cls.managed);
        cls.type.store(type, std::memory_order_release);
    }
    return type;
}

}  // namespace

// The object a member is called on, resolved as a managed platform
// resolves it: an object of the member's own type, or of one derived from
// it (or implementing it, for an interface's member); any other is an
// invalid cast (InvalidCastException), and a null handle a null reference
// (NullReferenceException, raised by the handle table).
void Self::decode(Call& call, ClrHandle handle) {
    call.has_self = true;
    call.self = handles().get(handle, call.member.member);
    if (!call.self) {
        call.failed = true;
        return;
    }
    const ManagedType* own = own_type(*call.member.cls);
    const ManagedType* type = call.self->type();
    if (type != own && !type->is_assignable_to(own)) {
        raise_managed("System.InvalidCastException",
                      "Unable to cast object of type '" + type->full_name + "' to type '" + own->full_name + "'.");
        call.failed = true;
    }
}
void Int32::decode(Call& call, int32_t value) { call.args.push_back(Arg::of_int(value)); }
void Bool::decode(Call& call, bool value) { call.args.push_back(Arg::of_bool(value)); }
void Double::decode(Call& call, double value) {
    Arg arg;
    arg.kind = Arg::Float;
    arg.real = value;
    call.args.push_back(arg);
}
void Char::decode(Call& call, char16_t value) {
    Arg arg = Arg::of_int(value);
    arg.kind = Arg::Char;
    call.args.push_back(arg);
}
void DateTime::decode(Call& call, uint64_t value) {
    Arg arg = Arg::of_int(int64_t(value));
    arg.kind = Arg::DateTime;
    call.args.push_back(arg);
}
void Class::decode(Call& call, ClrHandle handle) { call.args.push_back(object_arg(handle, call.member.member)); }
void Str::decode(Call& call, const PyStringArg* view) {
    call.args.push_back(view->length < 0 ? Arg() : Arg::of_str(widen(*view)));
}
void Var::decode(Call& call, const VariantArg* record) {
    if (record->kind == kVariantBytes) {  // kept as the bytes it holds now
        Arg arg;
        arg.kind = Arg::Bytes;
        if (!read_python_buffer(record->object, arg.bytes)) call.failed = true;
        call.args.push_back(arg);
        return;
    }
    if (record->kind > kVariantFloat && record->kind != kVariantList && record->kind != kVariantTuple) {
        call.args.push_back(python_arg(Arg::Variant, record->kind, record->object));
        return;
    }
    Value value;
    const bool list = record->kind == kVariantList || record->kind == kVariantTuple;  // its items read now
    if (!(list ? list_value_from_variant(record, &value, call.member.member)
               : value_from_variant(record, &value, call.member.member))) {
        call.failed = true;
        call.args.emplace_back();
        return;
    }
    Arg arg = Arg::of_value(value);
    if (record->kind == kVariantStruct && arg.kind == Arg::Object) arg.integer = kVariantStruct;  // logged with its kind
    call.args.push_back(arg);
}
void Rec::decode(Call& call, const VariantArg* record) {
    if (record->kind == kHandlePyObject || record->kind == kHandlePySequence)
        call.args.push_back(python_arg(Arg::Python, record->kind, record->object));
    else
        call.args.push_back(object_arg(record->handle, call.member.member));
    if (record->kind == kHandleStruct && call.args.back().kind == Arg::Object) call.args.back().integer = kHandleStruct;
}
void Color::decode(Call& call, const ShlColorObject* color) {
    Arg arg;
    arg.kind = Arg::Color;
    arg.bytes.assign(color->bytes, color->bytes + sizeof color->bytes);
    ShlColorRecord record;
    std::memcpy(&record, color->bytes, sizeof record);
    arg.integer = uint32_t(record.argb);
    call.args.push_back(arg);
}
void Guid::decode(Call& call, const ClrGuid* guid) {
    Arg arg;
    arg.kind = Arg::Guid;
    arg.bytes.assign(guid->bytes, guid->bytes + sizeof guid->bytes);
    call.args.push_back(arg);
}
void Bytes::decode(Call& call, const PyBytesArg* info) {
    Arg arg;
    if (info->length >= 0) {
        arg.kind = Arg::Bytes;
        arg.bytes.assign(static_cast<const uint8_t*>(info->data), static_cast<const uint8_t*>(info->data) + info->length);
    }
    call.args.push_back(arg);
}
void Int16::decode(Call& call, int16_t value) { call.args.push_back(Arg::of_int(value)); }
void UInt8::decode(Call& call, uint8_t value) { call.args.push_back(Arg::of_int(value)); }
void Float32::decode(Call& call, float value) { Double::decode(call, double(value)); }
void Int64::decode(Call& call, int64_t value) { call.args.push_back(Arg::of_int(value)); }
void RefInInt32::decode(Call& call, int32_t value) { call.args.push_back(Arg::of_int(value)); }
void RefInBool::decode(Call& call, bool value) { call.args.push_back(Arg::of_bool(value)); }
void RefInDouble::decode(Call& call, double value) { Double::decode(call, value); }
void RefInColor::decode(Call& call, const ShlColorObject* color) { Color::decode(call, color); }

// By-reference outputs: the call's results where it made them, else the
// kind's default.
template <typename T>
void RefOut<T>::deliver(Call& call, T* out) {
    const size_t index = call.delivered++;
    const Arg* made = index < call.results.size() ? &call.results[index] : nullptr;
    if constexpr (std::is_same<T, double>::value)
        *out = made != nullptr ? made->real : 0.0;
    else if constexpr (std::is_same<T, ShlColorObject>::value) {
        *out = ShlColorObject{};
        if (made != nullptr && made->kind == Arg::Color) std::memcpy(out->bytes, made->bytes.data(), sizeof out->bytes);
    } else
        *out = made != nullptr ? T(made->integer) : T();
}
template struct RefOut<int32_t>;
template struct RefOut<bool>;
template struct RefOut<double>;
template struct RefOut<ShlColorObject>;

void ColorOut::deliver(Call& call, ShlColorObject* out) {
    *out = ShlColorObject{};
    if (call.result.kind == Arg::Color) std::memcpy(out->bytes, call.result.bytes.data(), sizeof out->bytes);
}
void GuidOut::deliver(Call& call, ClrGuid* out) {
    *out = ClrGuid{};
    if (call.result.kind == Arg::Guid) std::memcpy(out->bytes, call.result.bytes.data(), sizeof out->bytes);
}
void SizeOut::deliver(Call& call, ShlSizeObject* out) {
    *out = ShlSizeObject{};
    if (call.result.kind == Arg::Bytes && call.result.bytes.size() == sizeof out->bytes)
        std::memcpy(out->bytes, call.result.bytes.data(), sizeof out->bytes);
}
void IfaceOut::deliver(Call& call, PyObjectOutArg* out) {
    out->handle = arg_to_handle(call.result);
    out->type_key = call.result.object ? call.result.object->type()->key : 0;
}
void CollOut::deliver(Call& call, PyCollectionArg* out) {
    if (call.result.kind == Arg::Python || call.result.kind == Arg::Variant) {
        // A stored Python object (a stream) goes back as itself.
        out->kind = kHandlePyObject;
        out->out.handle = call.result.python->get();
        out->out.type_key = 0;
        return;
    }
    out->kind = kHandleRefObject;
    out->out.handle = arg_to_handle(call.result);
    out->out.type_key = call.result.object ? call.result.object->type()->key : 0;
}
void DateOut::deliver(Call& call, ClrDateTimeResult* out) {
    out->value = call.result.kind == Arg::DateTime ? uint64_t(call.result.integer) : 0;
    out->offset = call.result.kind == Arg::DateTime ? call.result.offset : 0;
}

void ItemOut::deliver(Call& call, ClrHandle* out) { *out = call.status == 0 ? arg_to_handle(call.result) : nullptr; }
void ObjectOut::deliver(Call& call, PyObject** out) {
    *out = call.status == 0 && call.result.kind != Arg::Null ? arg_to_python(call.result) : nullptr;
}

bool RBool::give(Call& call) { return call.result.kind == Arg::Bool && call.result.integer != 0; }
int32_t RInt32::give(Call& call) { return call.result.kind == Arg::Int ? int32_t(call.result.integer) : 0; }
double RDouble::give(Call& call) { return call.result.kind == Arg::Float ? call.result.real : 0.0; }
char16_t RChar::give(Call& call) { return call.result.kind == Arg::Char ? char16_t(call.result.integer) : 0; }
PyObject* RObj::give(Call& call) { return call.failed ? nullptr : arg_to_python(call.result); }
ClrHandle RClass::give(Call& call) { return call.failed ? nullptr : arg_to_handle(call.result); }
int16_t RInt16::give(Call& call) { return call.result.kind == Arg::Int ? int16_t(call.result.integer) : 0; }
uint8_t RUInt8::give(Call& call) { return call.result.kind == Arg::Int ? uint8_t(call.result.integer) : 0; }
int64_t RInt64::give(Call& call) { return call.result.kind == Arg::Int ? call.result.integer : 0; }
float RFloat32::give(Call& call) { return call.result.kind == Arg::Float ? float(call.result.real) : 0.0f; }
int32_t RStatus::give(Call& call) { return call.failed ? -1 : call.status; }

}  // namespace shape

// ------------------------------------------------------------------ runs
void add_behaviour(const std::string& key, Behaviour behaviour) { behaviours()[key] = std::move(behaviour); }

void run(Call& call) {
    const MemberInfo& m = call.member;
    if (recording_calls()) log_call(describe_call(call));
    if (call.failed) return;  // a null object handle: NullReferenceException is pending
    // A status a test chose for an indexer's call (standin_generic_answer)
    // is answered with the element the call reads, beside an exception
    // injected for the same call, which is raised once the element is read.
    int32_t status = 0;
    const bool chosen = std::strcmp(m.member, "btp_SqGetItem") == 0 && take_chosen_answer(m.cls->binding, m.member, &status);
    if (!chosen && take_injected_exception(m.cls->binding, m.member)) {
        call.failed = true;
        return;
    }
    if (!read_items(call)) {
        call.failed = true;
        return;
    }
    auto found = behaviours().find(std::string(m.cls->name) + "." + m.member);
    if (found != behaviours().end())
        found->second(call);
    else
        run_in_kind(call);
    if (chosen) {
        take_injected_exception(m.cls->binding, m.member);
        call.status = status;
    }
}

bool read_stream(const Arg& stream, std::string& data) {
    uint8_t buffer[4096];
    if (stream.kind == Arg::Python) {
        for (;;) {
            const int32_t read = read_python_stream(stream.python->get(), buffer, sizeof buffer);
            if (read < 0) return false;
            if (read == 0) return true;
            data.append(reinterpret_cast<char*>(buffer), size_t(read));
        }
    }
    auto managed = std::dynamic_pointer_cast<Stream>(stream.object);
    if (!managed) {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'stream')");
        return false;
    }
    for (int32_t read; (read = managed->read(buffer, sizeof buffer)) > 0;) data.append(reinterpret_cast<char*>(buffer), size_t(read));
    return true;
}

bool write_stream(const Arg& stream, const std::string& data) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    if (stream.kind == Arg::Python) return write_python_stream(stream.python->get(), bytes, int64_t(data.size()));
    auto managed = std::dynamic_pointer_cast<Stream>(stream.object);
    if (!managed) {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'stream')");
        return false;
    }
    managed->write(bytes, int32_t(data.size()));
    return true;
}

bool file_path(const Arg& file_name, std::string& path) {
    if (file_name.kind != Arg::Str) {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'fileName')");
        return false;
    }
    if (refuse_null_character(file_name.text)) return false;
    path = utf8(file_name.text);
    return true;
}

bool refuse_null_character(const std::u16string& path) {
    if (path.find(u'\0') == std::u16string::npos) return false;
    raise_managed("System.ArgumentException", "Null character in path.");
    return true;
}

Arg* bag_find(const std::shared_ptr<Object>& object, const std::string& property) {
    Bag* bag = bag_of(object);
    if (bag == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(bag_mutex());
    auto found = bag->properties.find(property);
    return found == bag->properties.end() ? nullptr : &found->second;
}

void bag_store(const std::shared_ptr<Object>& object, const std::string& property, Arg value) {
    if (!object) return;
    Bag* bag = bag_of(object);
    if (bag == nullptr) bag = &static_cast<Bag&>(object->attach(&kBag, std::make_unique<Bag>()));
    std::lock_guard<std::mutex> lock(bag_mutex());
    std::swap(bag->properties[property], value);  // what it replaces goes when the lock is let go
}

std::vector<std::pair<std::string, Arg>> bag_items(const std::shared_ptr<Object>& object) {
    Bag* bag = bag_of(object);
    if (bag == nullptr) return {};
    std::lock_guard<std::mutex> lock(bag_mutex());
    return std::vector<std::pair<std::string, Arg>>(bag->properties.begin(), bag->properties.end());
}

namespace {
// The child properties by managed type, filled while the library loads.
std::map<std::string, std::set<std::string>>& child_properties() {
    static auto* all = new std::map<std::string, std::set<std::string>>;  // never destroyed at exit
    return *all;
}
}  // namespace

ChildProperties::ChildProperties(const char* managed, std::initializer_list<const char*> properties) {
    child_properties()[managed].insert(properties.begin(), properties.end());
}

bool names_child(const std::shared_ptr<Object>& object, const std::string& property) {
    if (!object) return false;
    const auto& all = child_properties();
    const auto found = all.find(object->type()->full_name);
    return found != all.end() && found->second.count(property) != 0;
}

const ManagedType* managed_type(const std::string& name) {
    const ManagedType* type = find_type(name);
    return type != nullptr ? type : declare_type(name);
}

namespace {
std::map<std::string, std::function<std::shared_ptr<Object>()>>& instance_makers() {
    static std::map<std::string, std::function<std::shared_ptr<Object>()>> makers;
    return makers;
}
}  // namespace

void add_instance_maker(const std::string& managed, std::function<std::shared_ptr<Object>()> maker) {
    instance_makers()[managed] = std::move(maker);
}

namespace {
bool same(const Arg& a, const Arg& b) {
    if (a.kind != b.kind || a.integer != b.integer || a.real != b.real || a.text != b.text || a.bytes != b.bytes)
        return false;
    if (a.object || b.object) return a.object && b.object && a.object->equals(*b.object);
    return a.python == b.python || (a.python && b.python && a.python->get() == b.python->get());
}

// A struct: equal to another of its type whose properties hold equal values.
class StructValue : public Object {
public:
    using Object::Object;
    bool equals(const Object& other) const override {
        if (other.type() != type()) return false;
        auto mine = bag_items(std::const_pointer_cast<Object>(shared_from_this()));
        auto theirs = bag_items(std::const_pointer_cast<Object>(other.shared_from_this()));
        return mine.size() == theirs.size() &&
               std::equal(mine.begin(), mine.end(), theirs.begin(),
                          [](const auto& a, const auto& b) { return a.first == b.first && same(a.second, b.second); });
    }
    int32_t hash() const override {
        std::string text = type()->full_name;
        for (const auto& item : bag_items(std::const_pointer_cast<Object>(shared_from_this())))
            text += ";" + item.first + "=" + item.second.describe();
        return int32_t(std::hash<std::string>()(text));
    }
};
}  // namespace

std::shared_ptr<Object> new_instance(const std::string& managed) {
    auto maker = instance_makers().find(managed);
    if (maker != instance_makers().end()) return maker->second();
    const ManagedType* type = managed_type(managed);
    if (const GenericInstance* instance = generic_instance_of(managed))
        return std::make_shared<GenericList>(type, *instance, std::vector<std::shared_ptr<Object>>());
    if (type->value_type) return std::make_shared<StructValue>(type);
    // A type whose host state checks IList holds its items as a managed list does.
    const ManagedType* const list = find_type("System.Collections.IList");
    const ManagedType* const base = find_type("System.Collections.CollectionBase");
    if (list != nullptr && type->is_assignable_to(list))
        return std::make_shared<Collection>(type, base != nullptr && type->is_assignable_to(base)
                                                      ? CollectionKind::CollectionBase : CollectionKind::List,
                                            std::vector<Value>());
    return make_object(type);
}

PyObject* arg_to_python(const Arg& arg) {
    switch (arg.kind) {
        case Arg::Null: return reinterpret_cast<PyObject* (*)()>(obj_api(cbtab::kGetNone))();
        case Arg::Bool:
        case Arg::Int:
        case Arg::Float:
        case Arg::Object: return value_to_python(item_of(arg));
        case Arg::Str: return py_str(arg.text);
        case Arg::Bytes: return callbacks().bytes_builder(arg.bytes.data(), int32_t(arg.bytes.size()));
        case Arg::Python:
        case Arg::Variant: {
            PyObject* object = arg.python->get();
            if (arg.kind == Arg::Variant && (arg.integer == kVariantList || arg.integer == kVariantTuple))
                return list_value_to_python(object);
            reinterpret_cast<void (*)(PyObject*)>(obj_api(cbtab::kXIncRef))(object);
            return object;
        }
        case Arg::Char:
        case Arg::DateTime:
        case Arg::Color:
        case Arg::Guid: break;
    }
    raise_managed("System.NotSupportedException", "the stand-in builds no object of this value: " + arg.describe());
    return nullptr;
}

ClrHandle arg_to_handle(const Arg& arg) { return arg.kind == Arg::Object ? handles().add(arg.object) : nullptr; }

}  // namespace standin

// Test control: stores an integer under a property of the object behind a
// handle, as if the managed side had set it (a value no setter would pass).
extern "C" __attribute__((visibility("default"))) void standin_bag_store_int(ClrHandle handle,
                                                                           const char* property, int64_t value) {
    if (auto object = standin::handles().get(handle, "standin_bag_store_int"))
        standin::bag_store(object, property, standin::Arg::of_int(value));
}

// Test control: stores a DateTime value (ticks with the kind in the top two
// bits) and the offset its result record carries under a property.
extern "C" __attribute__((visibility("default"))) void standin_bag_store_datetime(ClrHandle handle,
                                                                                const char* property,
                                                                                uint64_t value, int64_t offset) {
    if (auto object = standin::handles().get(handle, "standin_bag_store_datetime")) {
        standin::Arg arg = standin::Arg::of_int(int64_t(value));
        arg.kind = standin::Arg::DateTime;
        arg.offset = offset;
        standin::bag_store(object, property, arg);
    }
}
