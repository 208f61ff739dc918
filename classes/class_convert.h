// The frame of every generated class-like type (class, struct, interface):
// its host proxy, its aggregate host state, its creation slot and the two
// converters that other generated code uses wherever the type is a
// parameter, an element or a result.
//
// One descriptor per type holds what differs: the type object, the names,
// the managed members in member order (the type and cast services last) and
// the validity queries of what the type relies on, in the order they are
// asked. The generator emits the descriptor and one short named function
// per generated symbol, each a call of ClassFrame<descriptor>.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "runtime/py.h"
#include "runtime/wrapper.h"

enum class ClassKind : uint8_t {
    Class,      // a reference type: handle arguments, handle results
    Struct,     // a value type: VariantArg arguments, boxed-handle results
    Interface,  // VariantArg arguments, PyObjectOutArg results
};

struct ClassDescriptor {
    PyTypeObject* type;
    const char* name;     // the name in "can't build <name> value from '%s'"
    const char* binding;  // the managed binding type
    ClassKind kind;
    const char* const* members;  // in member order; the type and cast services last
    int32_t member_count;
    const PyValidityQuery* dependencies;  // asked after the own proxy, first failure wins
    int32_t dependency_count;
};

// The type and cast services, last in every member list (interfaces have
// no reinterpretation), and their positions counted from the end.
extern const char* const kClassServiceMembers[5];     // btp_TypeOf .. btp_IsAssignable
extern const char* const kInterfaceServiceMembers[4];  // without btp_ReInterpretObj
enum ClassService : int32_t { kServiceTypeOf, kServiceCastTo, kServiceReInterpretObj, kServiceCastAs, kServiceIsAssignable };

// The host proxy of one generated type: binds the members in order through
// the host environment with the exchange host's assembly name, stopping at
// the first failure (its binding message kept; the entries after it stay
// null). Never raises.
class PyHostClassProxy {
public:
    PyHostClassProxy(const char* binding, const char* const* members, int32_t count, bool interface);
    bool is_not_valid() const { return m_not_valid; }
    const std::string& error_msg() const { return m_error_msg; }
    void* entry(int32_t index) const { return m_entries[index]; }
    // The entry of a type or cast service.
    void* service(ClassService service) const;

private:
    const char* m_assembly = nullptr;
    bool m_not_valid = false;
    std::string m_error_msg;
    std::vector<void*> m_entries;
    int32_t m_services = 0;  // index of btp_TypeOf
    bool m_interface = false;
};

namespace class_frame {

PyHostState compute_state(const PyHostClassProxy& proxy, const ClassDescriptor& descriptor);
// A new instance of the type, its handle still to be stored: for the plain
// wrapper layout what the generic allocation does, without its clearing
// and size arithmetic (the allocation and the header in one call); any
// other type through its own allocation. Null with the error pending.
PyObject* instance(PyTypeObject* type);
// The creation slot's steps (tp_new, whose arguments it ignores): the raise
// step, then a new instance with a null handle.
inline PyObject* create(PyTypeObject* type, bool (*raise_step)()) {
    if (raise_step()) return nullptr;
    PyObject* self = instance(type);
    if (self != nullptr) clr_handle(self) = nullptr;
    return self;
}
// A result handle in a new wrapper of the type, made as its creation slot
// makes one (the raise step, then the instance), without the slot's call;
// None for a null handle. When no wrapper can be made the handle is
// released and null returned with the error.
PyObject* wrap(ClrHandle handle, PyTypeObject* type, bool (*raise_step)());
// An interface result in a wrapper of the most specific registered type
// that lists the interface as implicit (the registry's converter).
PyObject* wrap_interface(const PyObjectOutArg* result, PyTypeObject* declared);
// The plain wrapper layout (generic allocation, the handle alone, no
// collection, a static type), whose instances are allocated directly.
bool plain_layout(PyTypeObject* type);
int class_to_clr(const ClassDescriptor& descriptor, const PyHostClassProxy& (*proxy)(), bool (*raise_step)(),
                 PyObject* object, ClrHandle* target);
int record_to_clr(const ClassDescriptor& descriptor, const PyHostClassProxy& (*proxy)(), bool (*raise_step)(),
                  PyObject* object, VariantArg* target);

}  // namespace class_frame

template <const ClassDescriptor& D>
struct ClassFrame {
    static const PyHostClassProxy& proxy() {
        static const PyHostClassProxy instance(D.binding, D.members, D.member_count, D.kind == ClassKind::Interface);
        return instance;
    }
    static const PyHostState& state() {
        static const PyHostState state = class_frame::compute_state(proxy(), D);
        return state;
    }
    // false when valid; true with the host-state TypeError pending. A valid
    // state stays valid: once seen, it is not asked again.
    static bool raise_step() {
        static bool valid = false;
        return valid ? false : check_state(valid);
    }
    __attribute__((noinline)) static bool check_state(bool& valid) {
        return guarded(true, [&] {
            const PyHostState& s = state();
            valid = !s.not_valid;
            return s.raise_if_not_valid();
        });
    }
    static bool is_not_valid(std::string& message) { return state_is_not_valid(state(), message); }
    static PyObject* tp_new(PyTypeObject* type, PyObject*, PyObject*) {
        return class_frame::create(type, &raise_step);
    }
    // Whether the type has the plain wrapper layout, looked at once when the
    // module is loaded (the type object is constant-initialised, and
    // readying it changes none of what plain_layout reads).
    static inline const bool plain = class_frame::plain_layout(D.type);
    // A new object of the type as tp_new makes one, in place: for the type's
    // own call (class_type_call).
    static PyObject* created() {
        if (raise_step()) return nullptr;
        PyObject* self =
            plain ? reinterpret_cast<PyObject*>(PyObject_New(PyClrObject, D.type)) : class_frame::instance(D.type);
        if (self != nullptr) clr_handle(self) = nullptr;
        return self;
    }
    // Classes: (value, handle); structs and interfaces: (value, VariantArg).
    static int to_clr(PyObject* object, ClrHandle* target) {
        return class_frame::class_to_clr(D, &proxy, &raise_step, object, target);
    }
    static int to_clr(PyObject* object, VariantArg* target) {
        return class_frame::record_to_clr(D, &proxy, &raise_step, object, target);
    }
    // Classes and structs: the declared type itself; interfaces: the most
    // specific registered type that lists the interface as implicit.
    static PyObject* to_py(ClrHandle handle) {
        // The common case in place: a valid type of the plain layout.
        if (handle != nullptr && plain && !raise_step()) {
            if (PyObject* self = static_cast<PyObject*>(PyObject_Malloc(sizeof(PyClrObject)))) {
                PyObject_Init(self, D.type);
                clr_handle(self) = handle;
                return self;
            }
        }
        return class_frame::wrap(handle, D.type, &raise_step);
    }
    static PyObject* to_py(const PyObjectOutArg* result) { return class_frame::wrap_interface(result, D.type); }
};
