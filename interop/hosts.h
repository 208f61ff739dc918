// The host proxies of the built-in interop wrapper types: one per managed
// adapter type of "Vornal.Quelda.Interop" (frame/proxy.h), each with the
// members of its adapter in binding order. Array and array list name their
// unchecked store "SqSetItemNoChek"; it is bound under that name into
// `SqSetItemNoCheck`.
#pragma once

#include "../abi/interop_adapters.h"
#include "../frame/proxy.h"

// The type and cast services, last in every proxy.
#define ZAVIZ_IFC_SERVICES(X)                                  \
    X(btp_IsAssignable, ia_ifc_is_assignable_fn, "btp_IsAssignable") \
    X(btp_TypeOf, ia_type_of_fn, "btp_TypeOf")                 \
    X(btp_CastTo, ia_cast_fn, "btp_CastTo")                    \
    X(btp_CastAs, ia_cast_fn, "btp_CastAs")
#define ZAVIZ_CLS_SERVICES(X)                                  \
    X(btp_IsAssignable, ia_cls_is_assignable_fn, "btp_IsAssignable") \
    X(btp_TypeOf, ia_type_of_fn, "btp_TypeOf")                 \
    X(btp_CastTo, ia_cast_fn, "btp_CastTo")                    \
    X(btp_ReInterpretObj, ia_reinterpret_fn, "btp_ReInterpretObj") \
    X(btp_CastAs, ia_cast_fn, "btp_CastAs")

#define ZAVIZ_PH_DISPOSABLE(X) ZAVIZ_IFC_SERVICES(X)

#define ZAVIZ_PH_ITER(X)                             \
    X(MoveNext, ia_move_next_fn, "MoveNext")         \
    ZAVIZ_IFC_SERVICES(X)

#define ZAVIZ_PH_ITERABLE(X)                                                        \
    X(GetEnumerator, ia_get_enumerator_fn, "GetEnumerator")                         \
    X(CreateInstanceFromPyIterable, ia_create_from_py_fn, "CreateInstanceFromPyIterable") \
    ZAVIZ_IFC_SERVICES(X)

#define ZAVIZ_PH_ICOL(X)                                                            \
    X(SqLength, ia_length_fn, "SqLength")                                           \
    X(SqContains, ia_value_fn, "SqContains")                                        \
    X(CountOf, ia_value_fn, "CountOf")                                              \
    X(CreateInstanceFromPyList, ia_create_from_py_fn, "CreateInstanceFromPyList")   \
    X(CreateInstanceFromPyIterable, ia_create_from_py_fn, "CreateInstanceFromPyIterable") \
    ZAVIZ_IFC_SERVICES(X)

#define ZAVIZ_PH_ILIST(X)                                                           \
    X(SqGetItem, ia_get_item_fn, "SqGetItem")                                       \
    X(SqGetItemNoCheck, ia_get_item_nocheck_fn, "SqGetItemNoCheck")                 \
    X(SqSetItem, ia_set_item_fn, "SqSetItem")                                       \
    X(SqSetItemNoCheck, ia_set_item_nocheck_fn, "SqSetItemNoCheck")                 \
    X(Add, ia_add_fn, "Add")                                                        \
    X(Insert, ia_insert_fn, "Insert")                                               \
    X(Remove, ia_value_fn, "Remove")                                                \
    X(RemoveAt, ia_remove_at_fn, "RemoveAt")                                        \
    X(Pop, ia_pop_fn, "Pop")                                                        \
    X(Clear, ia_handle_fn, "Clear")                                                 \
    X(SqInplaceConcat, ia_value_fn, "SqInplaceConcat")                              \
    X(SqInplaceRepeat, ia_count_fn, "SqInplaceRepeat")                              \
    X(MpSetItems, ia_set_items_fn, "MpSetItems")                                    \
    X(MpRemoveItems, ia_remove_items_fn, "MpRemoveItems")                           \
    X(Reverse, ia_handle_fn, "Reverse")                                             \
    X(Sort, ia_count_fn, "Sort")                                                    \
    X(IndexBy, ia_index_by_fn, "IndexBy")                                           \
    X(SqContains, ia_value_fn, "SqContains")                                        \
    X(CountOf, ia_value_fn, "CountOf")                                              \
    X(CreateInstanceFromPyList, ia_create_from_py_fn, "CreateInstanceFromPyList")   \
    X(CreateInstanceFromPySequence, ia_create_from_py_fn, "CreateInstanceFromPySequence") \
    ZAVIZ_IFC_SERVICES(X)

#define ZAVIZ_PH_ARRAY(X)                                                           \
    X(SqLength, ia_length_fn, "SqLength")                                           \
    X(SqContains, ia_value_fn, "SqContains")                                        \
    X(SqGetItem, ia_get_item_fn, "SqGetItem")                                       \
    X(SqGetItemNoCheck, ia_get_item_nocheck_fn, "SqGetItemNoCheck")                 \
    X(SqSetItem, ia_set_item_fn, "SqSetItem")                                       \
    X(SqSetItemNoCheck, ia_set_item_nocheck_fn, "SqSetItemNoChek")                  \
    X(MpSetItems, ia_set_items_fn, "MpSetItems")                                    \
    X(Reverse, ia_handle_fn, "Reverse")                                             \
    X(Sort, ia_count_fn, "Sort")                                                    \
    X(IndexBy, ia_index_by_fn, "IndexBy")                                           \
    X(CountOf, ia_value_fn, "CountOf")                                              \
    X(CreateInstanceFromPyList, ia_create_from_py_fn, "CreateInstanceFromPyList")   \
    X(CreateInstanceFromPySequence, ia_create_from_py_fn, "CreateInstanceFromPySequence") \
    ZAVIZ_CLS_SERVICES(X)

#define ZAVIZ_PH_ARRLIST(X)                                                         \
    X(SqLength, ia_length_fn, "SqLength")                                           \
    X(Add, ia_add_fn, "Add")                                                        \
    X(Remove, ia_value_fn, "Remove")                                                \
    X(Clear, ia_handle_fn, "Clear")                                                 \
    X(SqContains, ia_value_fn, "SqContains")                                        \
    X(SqGetItem, ia_get_item_fn, "SqGetItem")                                       \
    X(SqGetItemNoCheck, ia_get_item_nocheck_fn, "SqGetItemNoCheck")                 \
    X(SqSetItem, ia_set_item_fn, "SqSetItem")                                       \
    X(SqSetItemNoCheck, ia_set_item_nocheck_fn, "SqSetItemNoChek")                  \
    X(Insert, ia_insert_fn, "Insert")                                               \
    X(RemoveAt, ia_remove_at_fn, "RemoveAt")                                        \
    X(Pop, ia_pop_fn, "Pop")                                                        \
    X(SqInplaceConcat, ia_value_fn, "SqInplaceConcat")                              \
    X(SqInplaceRepeat, ia_count_fn, "SqInplaceRepeat")                              \
    X(MpSetItems, ia_set_items_fn, "MpSetItems")                                    \
    X(MpRemoveItems, ia_remove_items_fn, "MpRemoveItems")                           \
    X(Reverse, ia_handle_fn, "Reverse")                                             \
    X(Sort, ia_count_fn, "Sort")                                                    \
    X(IndexBy, ia_index_by_fn, "IndexBy")                                           \
    X(CountOf, ia_value_fn, "CountOf")                                              \
    X(EnsureCapacity, ia_count_fn, "EnsureCapacity")                                \
    X(CreateInstanceFromPyList, ia_create_from_py_fn, "CreateInstanceFromPyList")   \
    X(CreateInstanceFromPySequence, ia_create_from_py_fn, "CreateInstanceFromPySequence") \
    ZAVIZ_CLS_SERVICES(X)

#define ZAVIZ_PH_COLBASE(X)                                                         \
    X(CreateInstanceFromPyList, ia_create_from_py_fn, "CreateInstanceFromPyList")   \
    X(CreateInstanceFromPySequence, ia_create_from_py_fn, "CreateInstanceFromPySequence") \
    ZAVIZ_CLS_SERVICES(X)

#define ZAVIZ_PH_STREAM(X)                                       \
    X(CanRead, ia_stream_query_fn, "CanRead")                    \
    X(CanSeek, ia_stream_query_fn, "CanSeek")                    \
    X(CanWrite, ia_stream_query_fn, "CanWrite")                  \
    X(Length, ia_stream_position_fn, "Length")                   \
    X(Position, ia_stream_position_fn, "Position")               \
    X(Close, ia_handle_fn, "Close")                              \
    X(Flush, ia_handle_fn, "Flush")                              \
    X(Read, ia_stream_read_fn, "Read")                           \
    X(Seek, ia_stream_seek_fn, "Seek")                           \
    X(SetLength, ia_stream_set_length_fn, "SetLength")           \
    X(Write, ia_stream_write_fn, "Write")                        \
    ZAVIZ_CLS_SERVICES(X)

ZAVIZ_HOST_PROXY(PyHost_ph_Disposable, interop_adapter::kDisposable, ZAVIZ_PH_DISPOSABLE)
ZAVIZ_HOST_PROXY(PyHost_ph_Iter, interop_adapter::kEnumerator, ZAVIZ_PH_ITER)
ZAVIZ_HOST_PROXY(PyHost_ph_Iterable, interop_adapter::kEnumerable, ZAVIZ_PH_ITERABLE)
ZAVIZ_HOST_PROXY(PyHost_ph_ICol, interop_adapter::kCollection, ZAVIZ_PH_ICOL)
ZAVIZ_HOST_PROXY(PyHost_ph_IList, interop_adapter::kList, ZAVIZ_PH_ILIST)
ZAVIZ_HOST_PROXY(PyHost_ph_Array, interop_adapter::kArray, ZAVIZ_PH_ARRAY)
ZAVIZ_HOST_PROXY(PyHost_ph_ArrList, interop_adapter::kArrayList, ZAVIZ_PH_ARRLIST)
ZAVIZ_HOST_PROXY(PyHost_ph_ColBase, interop_adapter::kCollectionBase, ZAVIZ_PH_COLBASE)
ZAVIZ_HOST_PROXY(PyHost_ph_RoColBase, interop_adapter::kReadOnlyCollectionBase, ZAVIZ_PH_COLBASE)
ZAVIZ_HOST_PROXY(PyHost_ph_Stream, interop_adapter::kStream, ZAVIZ_PH_STREAM)
