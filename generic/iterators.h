// The iterator family of one element type: the proxies of its managed
// enumerator and enumerable adapters, the iterator type's host state,
// creation and iteration slots, and the enumerable iteration slot and
// validity query that the collection classes and array types take.
//
// G describes one instantiation id: G::kEnumerator, G::kEnumerable (the
// adapter type names), G::Element (an element kind of elements.h, whose
// result form is what "MoveNext" delivers) and G::type() (its
// _IterWrapper_<H> type object).
#pragma once

#include "abi/interop_adapters.h"
#include "frame/proxy.h"
#include "generic/builtins.h"
#include "generic/elements.h"
#include "interop/interop.h"

namespace generic {

template <typename G>
class IterProxy : public PyHostProxyBinding {
public:
    using Item = typename G::Element::Item;
    static const IterProxy& get_instance() {
        static const IterProxy instance;
        return instance;
    }
    // The instance that first use made, without its guard (see ProxyMade).
    static const IterProxy& made() { return *ProxyMade<IterProxy>::instance; }
    int32_t (*move_next)(ClrHandle enumerator, Item* element) = nullptr;
    ia_type_of_fn btp_TypeOf = nullptr;
    ia_cast_fn btp_CastTo = nullptr;
    ia_cast_fn btp_CastAs = nullptr;
    ia_ifc_is_assignable_fn btp_IsAssignable = nullptr;

private:
    IterProxy() {
        bind(G::kEnumerator, {{"MoveNext", reinterpret_cast<void**>(&move_next)},
                              {"btp_TypeOf", reinterpret_cast<void**>(&btp_TypeOf)},
                              {"btp_CastTo", reinterpret_cast<void**>(&btp_CastTo)},
                              {"btp_CastAs", reinterpret_cast<void**>(&btp_CastAs)},
                              {"btp_IsAssignable", reinterpret_cast<void**>(&btp_IsAssignable)}});
        ProxyMade<IterProxy>::instance = this;
    }
};

template <typename G>
class IterableProxy : public PyHostProxyBinding {
public:
    static const IterableProxy& get_instance() {
        static const IterableProxy instance;
        return instance;
    }
    int32_t (*get_enumerator)(ClrHandle enumerable, PyObjectOutArg* out) = nullptr;

private:
    IterableProxy() { bind(G::kEnumerable, {{"GetEnumerator", reinterpret_cast<void**>(&get_enumerator)}}); }
};

// A step that gave no element: StopIteration at the end (status 1), else
// the pending error or one that says so; null. An interrupt held for the
// iteration is raised in place of either.
__attribute__((noinline, cold)) inline PyObject* iteration_stopped(int32_t status) {
    if (raise_held_interrupt()) return nullptr;
    if (status == 1) {
        PyErr_SetNone(PyExc_StopIteration);
    } else {
        ensure_error();
    }
    return nullptr;
}

// A step that gave an element while some thread holds an interrupt: the
// element, unless the interrupt is held for this step and raised now (the
// element is then released).
__attribute__((noinline, cold)) inline PyObject* element_unless_interrupted(PyObject* element) {
    if (!raise_held_interrupt()) return element;
    Py_XDECREF(element);
    return nullptr;
}

template <typename G>
struct Iterator {
    using Proxy = IterProxy<G>;
    static constexpr bool kReinterprets = false;
    static constexpr bool kCastAsByHandle = false;
    static constexpr bool kAssignableByHandle = false;
    static const Proxy& proxy() { return Proxy::get_instance(); }
    static PyTypeObject* type() { return G::type(); }

    // Its own enumerator adapter, then the interop disposable adapter.
    static const PyHostState& state() {
        static const PyHostState state = compute_host_state<Proxy>({wrpPye_bltp_idisposable_is_not_valid});
        return state;
    }
    static bool raise_step() { return raise_host_state(&state); }
    static bool is_not_valid(std::string& message) { return proxy_is_not_valid<Proxy>(message); }

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        return create_wrapper<Iterator>(type, args, kwargs);
    }
    static PyObject* iter(PyObject* self) { return Py_NewRef(self); }

    // Called once per element: the proxy as made (an instance exists), the
    // element converted, the end and the failures out of the way.
    static PyObject* iternext(PyObject* self) {
        typename Proxy::Item element;
        const int32_t status = Proxy::made().move_next(clr_handle(self), &element);
        // The after-call test's one branch for an element, nearly always.
        if (managed_status_clear(status)) return G::Element::to_py(element);
        if (status != 0) return iteration_stopped(status);
        return element_unless_interrupted(G::Element::to_py(element));
    }
};

template <typename G>
struct Iterable {
    using Proxy = IterableProxy<G>;
    static bool is_not_valid(std::string& message) { return proxy_is_not_valid<Proxy>(message); }

    // A fresh managed enumerator over the object, as an _IterWrapper_<H>.
    static PyObject* iter(PyObject* self) {
        PyObjectOutArg out;
        if (Proxy::get_instance().get_enumerator(clr_handle(self), &out) < 0) {
            ensure_error();
            return nullptr;
        }
        return fn_conv_clr_ifcimpl_to_py_ifcimpl(&out, G::type());
    }
};

// The static type object of an iterator type.
constexpr PyTypeObject iterator_type(const char* name, newfunc creation, getiterfunc iter, iternextfunc next,
                                     PyMethodDef* methods) {
    WrapperSlots slots{name, creation};
    slots.methods = methods;
    slots.iter = iter;
    slots.next = next;
    return wrapper_type(slots);
}

}  // namespace generic
