// Managed objects for the tests of the wrapper base and the type registry:
// objects of named reference or value types whose hash, equality and text
// the test chooses, the type key of a handle's run-time type, and how often
// the module asked for a type name.
#include <string>

#include "assembly/core/core.h"
#include "assembly/exports/exports.h"

namespace standin {
namespace {

// What a sample object does instead of answering normally.
enum Behaviour { kHashRaises = 1, kEqualsRaises = 2, kNoText = 4 };

class SampleObject : public Object {
public:
    SampleObject(const ManagedType* type, int32_t value, int behaviour)
        : Object(type), m_value(value), m_behaviour(behaviour) {}

    std::u16string to_string() const override { return u16(type()->full_name + "(" + std::to_string(m_value) + ")"); }
    bool has_text() const override { return (m_behaviour & kNoText) == 0; }
    int32_t hash() const override {
        if (m_behaviour & kHashRaises) raise_managed("System.InvalidOperationException", "hash refused");
        return m_value;
    }
    bool equals(const Object& other) const override {
        if (m_behaviour & kEqualsRaises) {
            raise_managed("System.InvalidOperationException", "equality refused");
            return false;
        }
        const auto* that = dynamic_cast<const SampleObject*>(&other);
        return that != nullptr && that->type() == type() && that->m_value == m_value;
    }
    std::shared_ptr<Object> clone() const override { return std::make_shared<SampleObject>(*this); }

private:
    int32_t m_value;
    int m_behaviour;
};

}  // namespace
}  // namespace standin

using namespace standin;

// A new object of the named type (declared on first use, as a value type
// when `value_type` is set): equal to the objects of the same type and
// value, hashing as the value, its text "<type>(<value>)".
EXPORT ClrHandle standin_sample_object(const char* type_name, int value_type, int32_t value, int behaviour) {
    const ManagedType* type =
        declare_type(type_name, value_type ? "System.ValueType" : "System.Object", {}, value_type != 0);
    return handles().add(std::make_shared<SampleObject>(type, value, behaviour));
}

EXPORT long long standin_type_key(ClrHandle handle) {
    auto object = handles().get(handle, "standin_type_key");
    return object ? object->type()->key : 0;
}

EXPORT long standin_type_name_requests() { return type_name_requests(); }
