// Native signatures of the per-element-type collection and list adapters
// ("Vornal.Quelda.Generic.SiApiCntCollection_<H>" and "...SiApiCntList_<H>"),
// as the host proxies bind them and the managed side provides them. No
// Python.h: both the module and the stand-in assembly compile this header.
//
// Elements cross as managed object handles: handles going in are borrowed
// from their Python wrappers (null for None); handles coming out belong to
// the caller. Indexes, counts, steps and flags are int32. Status results:
// 0 success, 2 index out of range, 1 empty list (Pop only); any other value
// with the Python error pending. "Handled" results: 1 when the managed side
// did the whole operation itself.
#pragma once

#include "records.h"

extern "C" {

typedef int32_t (*gn_length_fn)(ClrHandle collection);                         // negative with an error pending
typedef void (*gn_element_fn)(ClrHandle collection, ClrHandle element);        // Add
typedef int32_t (*gn_test_fn)(ClrHandle collection, ClrHandle element);        // Remove, SqContains, CountOf
typedef void (*gn_handle_fn)(ClrHandle collection);                            // Clear, Reverse
typedef int32_t (*gn_source_fn)(ClrHandle collection, const VariantArg* source);  // SqInplaceConcat: handled
typedef void (*gn_count_fn)(ClrHandle collection, int32_t count);              // SqInplaceRepeat, Sort (flag)

typedef int32_t (*gn_get_item_fn)(ClrHandle list, int32_t index, ClrHandle* element);  // status
typedef ClrHandle (*gn_get_item_nocheck_fn)(ClrHandle list, int32_t index);
typedef int32_t (*gn_set_item_fn)(ClrHandle list, int32_t index, ClrHandle element);   // status
typedef void (*gn_put_item_fn)(ClrHandle list, int32_t index, ClrHandle element);      // SqSetItemNoChek, Insert
typedef int32_t (*gn_remove_at_fn)(ClrHandle list, int32_t index);                     // status
typedef int32_t (*gn_pop_fn)(ClrHandle list, int32_t index_given, int32_t index, ClrHandle* element);  // status
typedef int32_t (*gn_set_items_fn)(ClrHandle list, const VariantArg* source, int32_t start, int32_t count,
                                   int32_t step);                              // handled
typedef void (*gn_remove_items_fn)(ClrHandle list, int32_t start, int32_t count, int32_t step);
typedef int32_t (*gn_index_by_fn)(ClrHandle list, int32_t start_given, int32_t start, int32_t stop_given,
                                  int32_t stop, ClrHandle element);            // negative: not found

}  // extern "C"

// The members of the two adapter types: X(field, signature, managed name),
// in binding order.
#define ZAVIZ_GN_ICOL(X)                                        \
    X(sq_length, gn_length_fn, "SqLength")                      \
    X(add, gn_element_fn, "Add")                                \
    X(remove, gn_test_fn, "Remove")                             \
    X(clear, gn_handle_fn, "Clear")                             \
    X(sq_inplace_concat, gn_source_fn, "SqInplaceConcat")       \
    X(sq_inplace_repeat, gn_count_fn, "SqInplaceRepeat")        \
    X(sq_contains, gn_test_fn, "SqContains")                    \
    X(count_of, gn_test_fn, "CountOf")

#define ZAVIZ_GN_ILIST(X)                                               \
    X(sq_item, gn_get_item_fn, "SqGetItem")                             \
    X(sq_item_nocheck, gn_get_item_nocheck_fn, "SqGetItemNoCheck")      \
    X(sq_ssitem, gn_set_item_fn, "SqSetItem")                           \
    X(sq_ssitem_nocheck, gn_put_item_fn, "SqSetItemNoChek")             \
    X(insert, gn_put_item_fn, "Insert")                                 \
    X(remove_at, gn_remove_at_fn, "RemoveAt")                           \
    X(pop, gn_pop_fn, "Pop")                                            \
    X(sq_inplace_concat, gn_source_fn, "SqInplaceConcat")               \
    X(sq_inplace_repeat, gn_count_fn, "SqInplaceRepeat")                \
    X(mp_subscript, gn_set_items_fn, "MpSetItems")                      \
    X(mp_remove, gn_remove_items_fn, "MpRemoveItems")                   \
    X(reverse, gn_handle_fn, "Reverse")                                 \
    X(sort, gn_count_fn, "Sort")                                        \
    X(index_by, gn_index_by_fn, "IndexBy")                              \
    X(count_of, gn_test_fn, "CountOf")
