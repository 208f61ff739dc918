// The managed binding types of the enumerations: one per enumeration of the
// package, each answering the seven members the module binds, over a
// managed enumeration type of its own (based on System.Enum) whose values
// are boxed managed objects. The list of binding types is generated from
// the API description (standin_enum_bindings.cpp); the entry points are the
// templates below, one per native signature, instantiated once per place
// in that list.
//
// What the members answer (each call is logged as
// "<managed type>.<member>(<arguments>)", and an exception injected for
// (binding type, member) is raised before the member does anything):
//
//   btp_TypeOf, btp_GetType   1 and a new System.Type of the enumeration type
//   btp_AsUniEnum             1 and a new boxed value of the enumeration type
//   btp_CastTo, btp_CastAs    the value of a boxed value: code 1 from the
//                             enumeration type itself, 2 from a boxed Int32,
//                             -1 from another enumeration type; 0 (no cast)
//                             for null and anything else
//   btp_ReInterpretObj        1 and the value of any boxed value; for
//                             anything else InvalidCastException (0)
//   btp_IsAssignable          1 for a value of the enumeration type, else 0
//
// A test may choose the answer of a member's next call instead
// (standin_generic_answer), also beside an injected exception: a query
// then writes its handle, and a cast or reinterpretation the value of a
// boxed value given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "../../../abi/enumerations.h"
#include "assembly/core/core.h"

namespace standin {

struct EnumBinding {
    const char* binding_type;  // "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_AccessCa_5B60C0B7"
    const char* managed_name;  // "Vornal.Daror.AccessCacheOptions"
};

// A boxed 32-bit value: an enumeration value, or a System.Int32.
class BoxedValue : public Object {
public:
    BoxedValue(const ManagedType* type, int32_t value) : Object(type), m_value(value) {}
    int32_t value() const { return m_value; }
    std::u16string to_string() const override;  // "Vornal.Daror.AccessCacheOptions(-1)", "System.Int32(5)"
    bool equals(const Object& other) const override;
    int32_t hash() const override { return m_value; }

private:
    int32_t m_value;
};

// The members, for the binding type at `place` in the registered list.
namespace enum_members {
int32_t type_of(std::size_t place, ClrHandle* type);
int32_t cast_to(std::size_t place, const VariantArg* source, int32_t* value);
int32_t reinterpret_obj(std::size_t place, ClrHandle object, int32_t* value);
int32_t as_uni_enum(std::size_t place, int32_t value, ClrHandle* out);
int32_t cast_as(std::size_t place, ClrHandle object, int32_t* value);
int32_t is_assignable(std::size_t place, ClrHandle object);
int32_t get_type(std::size_t place, int32_t value, ClrHandle* out);
// Declares the managed enumeration type and registers the entry points.
void add(std::size_t place, const EnumBinding& binding,
         std::initializer_list<std::pair<const char*, void*>> members);
}  // namespace enum_members

template <std::size_t Place>
struct EnumEntries {
    static int32_t TypeOf(ClrHandle* type) { return enum_members::type_of(Place, type); }
    static int32_t CastTo(const VariantArg* source, int32_t* value) {
        return enum_members::cast_to(Place, source, value);
    }
    static int32_t ReInterpretObj(ClrHandle object, int32_t* value) {
        return enum_members::reinterpret_obj(Place, object, value);
    }
    static int32_t AsUniEnum(int32_t value, ClrHandle* out) { return enum_members::as_uni_enum(Place, value, out); }
    static int32_t CastAs(ClrHandle object, int32_t* value) { return enum_members::cast_as(Place, object, value); }
    static int32_t IsAssignable(ClrHandle object) { return enum_members::is_assignable(Place, object); }
    static int32_t GetType(int32_t value, ClrHandle* out) { return enum_members::get_type(Place, value, out); }

    template <typename F>
    static std::pair<const char*, void*> entry(const char* member, F function) {
        return {member, reinterpret_cast<void*>(function)};
    }
    static void add(const EnumBinding& binding) {
        enum_members::add(Place, binding,
                          {entry<enm_type_of_fn>("btp_TypeOf", &TypeOf), entry<enm_cast_to_fn>("btp_CastTo", &CastTo),
                           entry<enm_from_object_fn>("btp_ReInterpretObj", &ReInterpretObj),
                           entry<enm_from_value_fn>("btp_AsUniEnum", &AsUniEnum),
                           entry<enm_from_object_fn>("btp_CastAs", &CastAs),
                           entry<enm_is_assignable_fn>("btp_IsAssignable", &IsAssignable),
                           entry<enm_from_value_fn>("btp_GetType", &GetType)});
    }
};

// Registers every binding type of the list, at static initialisation.
class EnumBindingList {
public:
    template <std::size_t N>
    explicit EnumBindingList(const EnumBinding (&list)[N]) {
        add(list, std::make_index_sequence<N>());
    }

private:
    template <std::size_t... Place>
    static void add(const EnumBinding* list, std::index_sequence<Place...>) {
        (EnumEntries<Place>::add(list[Place]), ...);
    }
};

}  // namespace standin
