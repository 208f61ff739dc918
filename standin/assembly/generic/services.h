// The entry points of the type and cast services of every target of the
// generic adapters (adapters.cpp): btp_TypeOf, btp_CastTo,
// btp_CastAs, btp_ReInterpretObj and btp_IsAssignable of each class-like
// type, generic array and enumerator. An entry point carries no context, so
// each target has its own, one-line functions that pass the target's index
// on to the services written once in adapters.cpp. They are many
// (several per target, hundreds of targets), so their tables are compiled
// in chunks of kChunkSize targets, one services_<K>.cpp each, side
// by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "assembly/core/core.h"
#include "standin_catalogue.h"

namespace standin {
namespace generic_services {

// Targets in order: the catalogue's classes, then its arrays, then its
// iterators (the order in which adapters.cpp adds them).
constexpr size_t kTargetCount = sizeof(kCatalogueClasses) / sizeof(kCatalogueClasses[0]) +
                                sizeof(kCatalogueArrays) / sizeof(kCatalogueArrays[0]) +
                                sizeof(kCatalogueIterators) / sizeof(kCatalogueIterators[0]);
constexpr size_t kChunkSize = 192;
constexpr size_t kChunkCount = 4;  // the services_<K>.cpp files
static_assert(kTargetCount <= kChunkSize * kChunkCount,
              "more targets than the chunks hold: add a services_<K>.cpp and raise kChunkCount");

// The services, by target index (adapters.cpp).
int32_t type_of(size_t target, ClrHandle* out);
int32_t cast(size_t target, const char* member, ClrHandle handle, ClrHandle* out, const VariantArg* record,
             int32_t failed);
int32_t assignable(size_t target, ClrHandle handle, const VariantArg* record);

template <size_t I>
struct Services {
    static int32_t type_of(ClrHandle* out) { return generic_services::type_of(I, out); }
    static int32_t cast_to(const VariantArg* record, ClrHandle* out) {
        return cast(I, "btp_CastTo", record->handle, out, record, -1);
    }
    static int32_t cast_as_record(const VariantArg* record, ClrHandle* out) {
        return cast(I, "btp_CastAs", record->handle, out, record, -1);
    }
    static int32_t cast_as(ClrHandle handle, ClrHandle* out) { return cast(I, "btp_CastAs", handle, out, nullptr, -1); }
    static int32_t reinterpret(ClrHandle handle, ClrHandle* out) {
        return cast(I, "btp_ReInterpretObj", handle, out, nullptr, 0);
    }
    static int32_t assignable(ClrHandle handle) { return generic_services::assignable(I, handle, nullptr); }
    static int32_t assignable_record(const VariantArg* record) {
        return generic_services::assignable(I, record->handle, record);
    }
};

// The entry points of one target; the forms of btp_CastAs and
// btp_IsAssignable that a target registers depend on its kind.
struct Entries {
    int32_t (*type_of)(ClrHandle*);
    int32_t (*cast_to)(const VariantArg*, ClrHandle*);
    int32_t (*cast_as)(ClrHandle, ClrHandle*);
    int32_t (*cast_as_record)(const VariantArg*, ClrHandle*);
    int32_t (*reinterpret)(ClrHandle, ClrHandle*);
    int32_t (*assignable)(ClrHandle);
    int32_t (*assignable_record)(const VariantArg*);
};

template <size_t I>
constexpr Entries kEntries = {Services<I>::type_of,        Services<I>::cast_to,     Services<I>::cast_as,
                              Services<I>::cast_as_record, Services<I>::reinterpret, Services<I>::assignable,
                              Services<I>::assignable_record};

template <size_t First, size_t... I>
const Entries* entries_from(std::index_sequence<I...>) {
    static constexpr Entries all[] = {kEntries<First + I>...};  // constant data, no start-up code
    return all;
}

// Chunk K: the entries of targets K * kChunkSize on, as many as there are
// (null for a chunk past the last target).
template <size_t K>
const Entries* chunk() {
    constexpr size_t first = K * kChunkSize;
    constexpr size_t count = first >= kTargetCount ? 0 : (kTargetCount - first < kChunkSize ? kTargetCount - first
                                                                                            : kChunkSize);
    if constexpr (count == 0) {
        return nullptr;
    } else {
        return entries_from<first>(std::make_index_sequence<count>());
    }
}
extern template const Entries* chunk<0>();
extern template const Entries* chunk<1>();
extern template const Entries* chunk<2>();
extern template const Entries* chunk<3>();

// The entries of target `index`.
inline const Entries& entries_of(size_t index) {
    static const Entries* const chunks[kChunkCount] = {chunk<0>(), chunk<1>(), chunk<2>(), chunk<3>()};
    return chunks[index / kChunkSize][index % kChunkSize];
}

}  // namespace generic_services
}  // namespace standin
