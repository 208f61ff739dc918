// The host proxy of a managed adapter type: one process-wide singleton per
// adapter type, which binds every member the Python side needs on its
// first use and then lets callers reach the members as plain native
// functions. Every family's proxies are made so (interop/hosts.h,
// generic/).
//
// A proxy never raises: the first member that fails to bind makes it not
// valid for good (the members after it stay null), and the host states of
// the wrapper types report that. The entry points are public, named after
// the managed members they were bound to, and called directly: they check
// nothing.
#pragma once

#include <initializer_list>
#include <string>

class PyHostProxyBinding {
public:
    bool is_not_valid() const { return m_not_valid; }
    const std::string& error_msg() const { return m_error_msg; }

protected:
    struct Member {
        const char* name;
        void** entry;
    };
    PyHostProxyBinding() = default;
    // Binds the members in order through the host environment with the
    // exchange host's assembly name; stops at the first failure, keeping
    // its binding message.
    void bind(const char* adapter, std::initializer_list<Member> members);

private:
    const char* m_assembly = nullptr;
    bool m_not_valid = false;
    std::string m_error_msg;
};

// The proxy instance of a class once its constructor has run, for the hot
// slots of wrappers that exist (an iterator's next step): every wrapper is
// made through its type's creation slot, whose host-state check asks the
// proxy first, and a wrapper is made only while that state is valid, so such
// a slot reads the bound members with neither a first-use guard nor a check.
template <typename Proxy>
struct ProxyMade {
    static inline const Proxy* instance = nullptr;
};

// One proxy class: Class, the managed adapter type and the X-list of its
// members (entry point, native signature, managed name) in binding order.
#define ZAVIZ_PROXY_ENTRY(field, signature, member) signature field = nullptr;
#define ZAVIZ_PROXY_MEMBER(field, signature, member) {member, reinterpret_cast<void**>(&field)},
#define ZAVIZ_HOST_PROXY(Class, adapter, MEMBERS)                       \
    class Class : public PyHostProxyBinding {                          \
    public:                                                            \
        /* Constructed on first use; a failed construction (no memory \
           for the message) is retried by the next use. */             \
        static const Class& get_instance() {                           \
            static const Class instance;                               \
            return instance;                                           \
        }                                                              \
        /* The instance that first use made, without its guard: for   \
           the slots of wrappers that exist (see ProxyMade). */        \
        static const Class& made() { return *ProxyMade<Class>::instance; } \
        MEMBERS(ZAVIZ_PROXY_ENTRY)                                     \
    private:                                                           \
        /* Out of line: the first use's binding stays off the hot    \
           slots that reach the instance. */                           \
        __attribute__((noinline, cold)) Class() {                      \
            bind(adapter, {MEMBERS(ZAVIZ_PROXY_MEMBER)});              \
            ProxyMade<Class>::instance = this;                         \
        }                                                              \
    };
