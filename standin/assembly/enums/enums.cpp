// The members of the enumerations' binding types (enums.h) and the control
// functions that make boxed values for the tests.
#include "assembly/enums/enums.h"

#include <string>
#include <vector>

#include "assembly/exports/exports.h"

namespace standin {

namespace {

struct Registered {
    std::string binding_type;
    const ManagedType* type = nullptr;
};

std::vector<Registered>& registered() {
    static std::vector<Registered> list;
    return list;
}

const ManagedType* enum_base() {
    static const ManagedType* base = declare_type("System.Enum", "System.ValueType");
    return base;
}

const ManagedType* int32_type() {
    static const ManagedType* type = declare_type("System.Int32", "System.ValueType", {}, true);
    return type;
}

bool is_enumeration(const ManagedType* type) { return type != enum_base() && type->is_assignable_to(enum_base()); }

std::string describe(const std::shared_ptr<Object>& object) {
    if (!object) return "null";
    if (dynamic_cast<const BoxedValue*>(object.get()) != nullptr) return utf8(object->to_string());
    return object->type()->full_name;
}

// Logs the call and raises an injected exception (true: the member returns
// its failure value at once).
bool enter(std::size_t place, const char* member, const std::string& arguments) {
    const Registered& binding = registered()[place];
    if (recording_calls()) log_call(binding.type->full_name + "." + member + "(" + arguments + ")");
    return take_injected_exception(binding.binding_type.c_str(), member);
}

// The cast of an object to the enumeration at `place` (see enums.h).
int32_t cast(std::size_t place, const std::shared_ptr<Object>& object, int32_t* value) {
    const auto* boxed = dynamic_cast<const BoxedValue*>(object.get());
    if (boxed == nullptr) return 0;
    int32_t code = 0;
    if (boxed->type() == registered()[place].type)
        code = 1;
    else if (boxed->type() == int32_type())
        code = 2;
    else if (is_enumeration(boxed->type()))
        code = -1;
    if (code != 0) *value = boxed->value();
    return code;
}

ClrHandle new_type_object(std::size_t place) {
    return handles().add(std::make_shared<TypeObject>(registered()[place].type));
}

// The answer a test chose for this call (standin_generic_answer), which
// stands beside an injected exception too.
bool chosen(std::size_t place, const char* member, int32_t* answer) {
    return take_chosen_answer(registered()[place].binding_type, member, answer);
}

// A query's answer: 1, or a chosen answer, with `write` done (its out
// handle); 0 after an injected exception, unless an answer was chosen.
template <typename Write>
int32_t query_answer(std::size_t place, const char* member, bool raised, Write write) {
    int32_t answer = 1;
    if (!chosen(place, member, &answer) && raised) return 0;
    write();
    return answer;
}

// A cast's or reinterpretation's answer: a chosen code with the source's
// value where it is a boxed value, `failure` after an injected exception,
// else what `usual` decides.
template <typename Usual>
int32_t cast_answer(std::size_t place, const char* member, bool raised, const std::shared_ptr<Object>& object,
                    int32_t* value, int32_t failure, Usual usual) {
    int32_t code = 0;
    if (chosen(place, member, &code)) {
        const auto* boxed = dynamic_cast<const BoxedValue*>(object.get());
        if (code != 0 && boxed != nullptr) *value = boxed->value();
        return code;
    }
    return raised ? failure : usual();
}

}  // namespace

std::u16string BoxedValue::to_string() const {
    return u16(type()->full_name + "(" + std::to_string(m_value) + ")");
}

bool BoxedValue::equals(const Object& other) const {
    const auto* boxed = dynamic_cast<const BoxedValue*>(&other);
    return boxed != nullptr && boxed->type() == type() && boxed->m_value == m_value;
}

namespace enum_members {

void add(std::size_t place, const EnumBinding& binding,
         std::initializer_list<std::pair<const char*, void*>> members) {
    std::vector<Registered>& list = registered();
    if (list.size() <= place) list.resize(place + 1);
    list[place].binding_type = binding.binding_type;
    list[place].type = declare_type(binding.managed_name, enum_base()->full_name, {}, true);
    for (const auto& member : members) entries().add(binding.binding_type, member.first, member.second);
}

int32_t type_of(std::size_t place, ClrHandle* type) {
    return guarded(0, [&] {
        const bool raised = enter(place, "btp_TypeOf", "");
        return query_answer(place, "btp_TypeOf", raised, [&] { *type = new_type_object(place); });
    });
}

int32_t cast_to(std::size_t place, const VariantArg* source, int32_t* value) {
    return guarded(-1, [&] {
        if (source->kind != kHandleRefObject && source->kind != kHandleStruct) {
            fatal("btp_CastTo: a handle record was expected, got kind %d", source->kind);
            return 0;
        }
        auto object = object_of(source->handle, "btp_CastTo");
        const bool raised = enter(place, "btp_CastTo", std::to_string(source->kind) + ", " + describe(object));
        return cast_answer(place, "btp_CastTo", raised, object, value, -1, [&] { return cast(place, object, value); });
    });
}

int32_t cast_as(std::size_t place, ClrHandle handle, int32_t* value) {
    return guarded(-1, [&] {
        auto object = object_of(handle, "btp_CastAs");
        const bool raised = enter(place, "btp_CastAs", describe(object));
        return cast_answer(place, "btp_CastAs", raised, object, value, -1, [&] { return cast(place, object, value); });
    });
}

int32_t reinterpret_obj(std::size_t place, ClrHandle handle, int32_t* value) {
    return guarded(0, [&] {
        auto object = object_of(handle, "btp_ReInterpretObj");
        const bool raised = enter(place, "btp_ReInterpretObj", describe(object));
        return cast_answer(place, "btp_ReInterpretObj", raised, object, value, 0, [&] {
            const auto* boxed = dynamic_cast<const BoxedValue*>(object.get());
            if (boxed == nullptr) {
                raise_managed("System.InvalidCastException", "Unable to reinterpret an object of type '" +
                                                                 (object ? object->type()->full_name : "null") +
                                                                 "' as '" + registered()[place].type->full_name + "'.");
                return 0;
            }
            *value = boxed->value();
            return 1;
        });
    });
}

int32_t as_uni_enum(std::size_t place, int32_t value, ClrHandle* out) {
    return guarded(0, [&] {
        const bool raised = enter(place, "btp_AsUniEnum", std::to_string(value));
        return query_answer(place, "btp_AsUniEnum", raised, [&] {
            *out = handles().add(std::make_shared<BoxedValue>(registered()[place].type, value));
        });
    });
}

int32_t is_assignable(std::size_t place, ClrHandle handle) {
    return guarded(0, [&] {
        auto object = object_of(handle, "btp_IsAssignable");
        const bool raised = enter(place, "btp_IsAssignable", describe(object));
        int32_t answer = 0;
        if (chosen(place, "btp_IsAssignable", &answer) || raised) return answer;
        return object && object->type()->is_assignable_to(registered()[place].type) ? 1 : 0;
    });
}

int32_t get_type(std::size_t place, int32_t value, ClrHandle* out) {
    return guarded(0, [&] {
        const bool raised = enter(place, "btp_GetType", std::to_string(value));
        return query_answer(place, "btp_GetType", raised, [&] { *out = new_type_object(place); });
    });
}

}  // namespace enum_members

}  // namespace standin

using namespace standin;

// A boxed value of "System.Int32" or of a managed enumeration type, as a handle.
EXPORT ClrHandle standin_new_boxed_value(const char* type_name, int32_t value) {
    const ManagedType* type = std::string(type_name) == "System.Int32" ? int32_type() : find_type(type_name);
    if (type == nullptr || (type != int32_type() && !is_enumeration(type))) {
        fatal("standin_new_boxed_value: '%s' is neither System.Int32 nor a managed enumeration type", type_name);
        return nullptr;
    }
    return handles().add(std::make_shared<BoxedValue>(type, value));
}
