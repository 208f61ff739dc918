// Native signatures of the managed interop adapters of the built-in wrapper
// types ("Vornal.Quelda.Interop.SiApi..."), as the host proxies bind them and
// the managed side provides them. No Python.h: both the module and the
// stand-in assembly compile this header.
//
// Counts, indices and status codes are int32; stream positions, offsets and
// sizes int64. Python objects handed back (out item, result) are new
// references owned by the caller.
#pragma once

#include "records.h"

extern "C" {

// Enumerators and enumerables.
typedef int32_t (*ia_move_next_fn)(ClrHandle, PyObject** item);        // 0 item, 1 end, other: error
typedef int32_t (*ia_get_enumerator_fn)(ClrHandle, PyObjectOutArg*);   // negative: error
// A new managed object over a Python iterable, list or sequence (kind 2 or
// 3) or over the object of a handle (kind 0 or 1); null after raising.
typedef ClrHandle (*ia_create_from_py_fn)(const VariantArg* source);

// Collections and lists.
typedef int32_t (*ia_length_fn)(ClrHandle);                             // negative with an error pending
typedef int32_t (*ia_value_fn)(ClrHandle, const VariantArg*);           // SqContains, CountOf, Remove,
                                                                        // SqInplaceConcat
typedef int32_t (*ia_get_item_fn)(ClrHandle, int32_t, PyObject**);      // 0 item, 2 out of range
typedef PyObject* (*ia_get_item_nocheck_fn)(ClrHandle, int32_t);
typedef int32_t (*ia_set_item_fn)(ClrHandle, int32_t, const VariantArg*);  // 0 stored, 2 out of range
typedef void (*ia_set_item_nocheck_fn)(ClrHandle, int32_t, const VariantArg*);
typedef void (*ia_add_fn)(ClrHandle, const VariantArg*);
typedef void (*ia_insert_fn)(ClrHandle, int32_t, const VariantArg*);
typedef int32_t (*ia_remove_at_fn)(ClrHandle, int32_t);                // 0 removed, 2 out of range
typedef int32_t (*ia_pop_fn)(ClrHandle, int32_t given, int32_t index, PyObject**);  // 0, 1 empty, 2 range
typedef void (*ia_handle_fn)(ClrHandle);                                // Clear, Reverse, Close, Flush
typedef void (*ia_count_fn)(ClrHandle, int32_t);                       // SqInplaceRepeat, EnsureCapacity,
                                                                        // Sort (reverse flag)
typedef int32_t (*ia_set_items_fn)(ClrHandle, const VariantArg* source, int32_t start, int32_t count,
                                   int32_t step);                       // 1 done by the managed side
typedef void (*ia_remove_items_fn)(ClrHandle, int32_t start, int32_t count, int32_t step);
typedef int32_t (*ia_index_by_fn)(ClrHandle, int32_t start_given, int32_t start, int32_t stop_given,
                                  int32_t stop, const VariantArg*);     // negative: not found

// Streams.
typedef uint8_t (*ia_stream_query_fn)(ClrHandle);                      // CanRead, CanSeek, CanWrite
typedef int64_t (*ia_stream_position_fn)(ClrHandle);                   // Length, Position
typedef int32_t (*ia_stream_read_fn)(ClrHandle, uint8_t* buffer, int32_t count);
typedef void (*ia_stream_write_fn)(ClrHandle, const uint8_t* data, int32_t count);
typedef int64_t (*ia_stream_seek_fn)(ClrHandle, int64_t offset, int32_t origin);
typedef int64_t (*ia_stream_set_length_fn)(ClrHandle, int32_t at_position, int64_t size);

// Type and cast services.
typedef int32_t (*ia_ifc_is_assignable_fn)(const VariantArg*);         // interface adapters
typedef int32_t (*ia_cls_is_assignable_fn)(ClrHandle);                 // class adapters
typedef int32_t (*ia_type_of_fn)(ClrHandle* type);                     // 0 with an error pending: failure
typedef int32_t (*ia_cast_fn)(const VariantArg* source, ClrHandle* out);  // 0 none, -1 error, else code
typedef int32_t (*ia_reinterpret_fn)(ClrHandle, ClrHandle* out);       // 0 with an error pending: failure

}  // extern "C"

// The managed adapter types.
namespace interop_adapter {
constexpr const char* kDisposable = "Vornal.Quelda.Interop.SiApiDisposable";
constexpr const char* kEnumerator = "Vornal.Quelda.Interop.SiApiEnumerator";
constexpr const char* kEnumerable = "Vornal.Quelda.Interop.SiApiEnumerable";
constexpr const char* kCollection = "Vornal.Quelda.Interop.SiApiCntCollection";
constexpr const char* kList = "Vornal.Quelda.Interop.SiApiCntList";
constexpr const char* kArray = "Vornal.Quelda.Interop.SiApiArray";
constexpr const char* kArrayList = "Vornal.Quelda.Interop.SiApiArrayList";
constexpr const char* kCollectionBase = "Vornal.Quelda.Interop.SiApiCollectionBase";
constexpr const char* kReadOnlyCollectionBase = "Vornal.Quelda.Interop.SiApiReadOnlyCollectionBase";
constexpr const char* kStream = "Vornal.Quelda.Interop.SiApiStream";
}  // namespace interop_adapter
