// The per-element-type collection and list adapters: the list protocol of
// frame/protocols.h over the host proxies of one element type, whose
// elements cross as managed handles through the element class's two
// converters. One instance is
//
//   ZAVIZ_HOST_PROXY(PyHost_gn_ICol_<H>, "...SiApiCntCollection_<H>", ZAVIZ_GN_ICOL)
//   ZAVIZ_HOST_PROXY(PyHost_gn_IList_<H>, "...SiApiCntList_<H>", ZAVIZ_GN_ILIST)
//   using A = GenericAdapter<PyHost_gn_ICol_<H>, PyHost_gn_IList_<H>, to_managed, to_python,
//                            the element class's host state>;
//
// and its named functions are one-line calls of A's members. Collection
// functions reach only the collection proxy, list functions the list proxy
// (and the collection proxy for the length and for appending). A proxy that
// did not bind is never called: the function raises TypeError with the
// proxy's binding message instead. Element arguments are borrowed handles
// (null for None); elements handed out are owned and go straight to the
// element class's result converter.
#pragma once

#include "abi/list_adapters.h"
#include "frame/builtins.h"
#include "frame/protocols.h"
#include "frame/proxy.h"

namespace generic_adapter {

using ToManaged = int (*)(PyObject*, void**);
using ToPython = PyObject* (*)(void*);

// The proxy, bound; null with TypeError (its binding message) pending when
// it did not bind, or with the error of a construction that failed.
// Once bound, the proxy is kept at hand (the interpreter lock guards it).
template <typename Proxy>
__attribute__((noinline)) const Proxy* bind_proxy(const Proxy*& kept) {
    return guarded<const Proxy*>(nullptr, [&]() -> const Proxy* {
        const Proxy& proxy = Proxy::get_instance();
        if (!proxy.is_not_valid()) return kept = &proxy;
        PyErr_SetString(PyExc_TypeError, proxy.error_msg().c_str());
        return nullptr;
    });
}
template <typename Proxy>
inline const Proxy* bound() {
    static const Proxy* kept = nullptr;
    return kept != nullptr ? kept : bind_proxy<Proxy>(kept);
}

// What the list protocol calls by the managed names of the built-in
// adapters, routed to the two proxies of one element type (a list's
// positions go through the range-tested entries alone: the unchecked ones
// stay bound, never called). Every call is followed by the protocol's test
// for a pending error, which is how an unbound proxy's refusal reaches it.
template <typename Col, typename List, ToPython Out>
struct Bridge {
    // An element handed out, as its Python object; released when an error
    // is already pending.
    static PyObject* element(ClrHandle handle) {
        if (!managed_call_failed()) return Out(handle);
        release_unowned(handle);
        return nullptr;
    }
    // A status call that hands out an element: converted only on success.
    static int32_t handed_out(int32_t status, ClrHandle handle, PyObject** item) {
        if (status == 0) *item = element(handle);
        return status;
    }

    int32_t SqGetItem(ClrHandle list, int32_t index, PyObject** item) const {
        const List* proxy = bound<List>();
        if (proxy == nullptr) return -1;
        ClrHandle handle = nullptr;
        const int32_t status = proxy->sq_item(list, index, &handle);
        return handed_out(status, handle, item);
    }
    int32_t SqSetItem(ClrHandle list, int32_t index, const ClrHandle* value) const {
        const List* proxy = bound<List>();
        return proxy == nullptr ? -1 : proxy->sq_ssitem(list, index, *value);
    }
    void Insert(ClrHandle list, int32_t index, const ClrHandle* value) const {
        if (const List* proxy = bound<List>()) proxy->insert(list, index, *value);
    }
    int32_t RemoveAt(ClrHandle list, int32_t index) const {
        const List* proxy = bound<List>();
        return proxy == nullptr ? -1 : proxy->remove_at(list, index);
    }
    int32_t Pop(ClrHandle list, int32_t given, int32_t index, PyObject** item) const {
        const List* proxy = bound<List>();
        if (proxy == nullptr) return -1;
        ClrHandle handle = nullptr;
        const int32_t status = proxy->pop(list, given, index, &handle);
        return handed_out(status, handle, item);
    }
    int32_t SqInplaceConcat(ClrHandle list, const VariantArg* source) const {
        const List* proxy = bound<List>();
        return proxy == nullptr ? 0 : proxy->sq_inplace_concat(list, source);
    }
    void SqInplaceRepeat(ClrHandle list, int32_t count) const {
        if (const List* proxy = bound<List>()) proxy->sq_inplace_repeat(list, count);
    }
    int32_t MpSetItems(ClrHandle list, const VariantArg* source, int32_t start, int32_t count, int32_t step) const {
        const List* proxy = bound<List>();
        return proxy == nullptr ? 0 : proxy->mp_subscript(list, source, start, count, step);
    }
    void MpRemoveItems(ClrHandle list, int32_t start, int32_t count, int32_t step) const {
        if (const List* proxy = bound<List>()) proxy->mp_remove(list, start, count, step);
    }
    void Reverse(ClrHandle list) const {
        if (const List* proxy = bound<List>()) proxy->reverse(list);
    }
    void Sort(ClrHandle list, int32_t reverse) const {
        if (const List* proxy = bound<List>()) proxy->sort(list, reverse);
    }
    int32_t IndexBy(ClrHandle list, int32_t start_given, int32_t start, int32_t stop_given, int32_t stop,
                    const ClrHandle* value) const {
        const List* proxy = bound<List>();
        return proxy == nullptr ? -1 : proxy->index_by(list, start_given, start, stop_given, stop, *value);
    }
    int32_t CountOf(ClrHandle list, const ClrHandle* value) const {
        const List* proxy = bound<List>();
        return proxy == nullptr ? 0 : proxy->count_of(list, *value);
    }

    // The collection proxy's members.
    void Add(ClrHandle collection, const ClrHandle* value) const {
        if (const Col* proxy = bound<Col>()) proxy->add(collection, *value);
    }
    int32_t Remove(ClrHandle collection, const ClrHandle* value) const {
        const Col* proxy = bound<Col>();
        return proxy == nullptr ? 0 : proxy->remove(collection, *value);
    }
    void Clear(ClrHandle collection) const {
        if (const Col* proxy = bound<Col>()) proxy->clear(collection);
    }
    int32_t SqContains(ClrHandle collection, const ClrHandle* value) const {
        const Col* proxy = bound<Col>();
        return proxy == nullptr ? 0 : proxy->sq_contains(collection, *value);
    }
};

template <typename Col, typename List, ToManaged In, ToPython Out, const PyHostState& (*ElementState)()>
struct Ops {
    using Value = ClrHandle;
    // The element slot is null until the converter writes it.
    static int convert(PyObject* object, Value* value) {
        *value = nullptr;
        return In(object, value);
    }
    static ClrHandle handle_of(const Value& value) { return value; }
    static int32_t length(ClrHandle collection) {
        const Col* proxy = bound<Col>();
        return proxy == nullptr ? -1 : proxy->sq_length(collection);
    }
    static constexpr bool kEnumerated = false;
    static constexpr bool kFixedLength = false;
    static constexpr bool kRunFromLowest = false;
    static constexpr bool kReserves = false;
    static constexpr bool kTestedItems = true;  // Bridge::element tests, then converts
    static constexpr bool kWideRefused = true;
    static constexpr bool kPopFlagCounts = true;
    static bool element_refused() { return raise_host_state(ElementState); }

private:
    // The bridge, reached by the list protocol only through
    // protocol::Entries and ListChange (frame/protocols.h).
    static Bridge<Col, List, Out> host() { return {}; }
    template <typename>
    friend struct protocol::Entries;
    template <typename>
    friend class ::ListChange;
};

}  // namespace generic_adapter

// The list protocol of one element type. Where it departs from the built-in
// list wrapper's, its operations' traits say so: pop hands over the number
// of its arguments as the index flag and removes nothing while the element
// class cannot be used (ElementState, the class's host state: the element
// could not be handed back); positions beyond int32 (insert and index
// included) are refused with IndexError rather than clamped.
template <typename Col, typename List, generic_adapter::ToManaged In, generic_adapter::ToPython Out,
          const PyHostState& (*ElementState)()>
struct GenericAdapter : ListProtocol<generic_adapter::Ops<Col, List, In, Out, ElementState>> {
    static bool col_is_not_valid(std::string& message) { return proxy_is_not_valid<Col>(message); }
    static bool list_is_not_valid(std::string& message) { return proxy_is_not_valid<List>(message); }
};
