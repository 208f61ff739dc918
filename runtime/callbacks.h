// The callback tables handed to the managed side at start-up, and the
// collection, iterator and stream callbacks they hold. The managed side gets
// only the table addresses, so the positions (abi/services.h, cbtab) are the
// interface: an entry is never moved, dropped or inserted.
//
// Every entry runs on the thread of the Python call that led to it, with the
// GIL held; a Python error it raises stays pending for the managed caller.
// PyObject* arguments are borrowed, except the items the list and sequence
// entries take over (named below); returned objects are new references.
#pragma once

#include "../abi/services.h"
#include "py.h"

// ------------------------------------------------------------------ tables
// Object API table: fn_get_py_none, fn_xinc_ref, fn_xdec_ref, then null.
ZAVIZ_EXTERN_C void* m_py_obj_api_callbacks[cbtab::kObjApiCount + 1];
// The outer static table (nine table pointers, then null).
ZAVIZ_EXTERN_C void*** get_all_py_wrapper_callbacks();
// The generic table of per-element-type list and sequence readers (182
// pointers, no terminator).
ZAVIZ_EXTERN_C void*** get_all_pygn_generic_callbacks();

// ------------------------------------------------------------- object API
ZAVIZ_EXTERN_C PyObject* fn_get_py_none();
ZAVIZ_EXTERN_C void fn_xinc_ref(PyObject* object);
ZAVIZ_EXTERN_C void fn_xdec_ref(PyObject* object);

// ------------------------------------------------------------- collections
// Lengths are Py_ssize_t; -1 with a Python error pending.
ZAVIZ_EXTERN_C Py_ssize_t fn_clbk_ucol_list_length(PyObject* list);
ZAVIZ_EXTERN_C Py_ssize_t fn_clbk_ucol_list_longlength(PyObject* list);
// object.pop(index): 0; -2 with IndexError pending; -1 for other errors.
ZAVIZ_EXTERN_C int32_t fn_clbk_ucol_remove_at(PyObject* object, int32_t index);
// object.clear(): 0 or -1.
ZAVIZ_EXTERN_C int32_t fn_clbk_ucol_clear(PyObject* object);
ZAVIZ_EXTERN_C Py_ssize_t fn_clbk_ucol_sequence_length(PyObject* object);
ZAVIZ_EXTERN_C Py_ssize_t fn_clbk_ucol_sequence_longlength(PyObject* object);
// iter(object), or null.
ZAVIZ_EXTERN_C PyObject* fn_clbk_ucol_get_enumerator(PyObject* object);
// len(object), or -1.
ZAVIZ_EXTERN_C Py_ssize_t fn_clbk_ucol_object_length(PyObject* object);
// A new list of `count` empty slots in *out; returns its item array (null
// for count 0). Failure: *out null, null returned, error pending. Every
// slot must be filled through fn_clbk_olist_set_fast_item before the list
// is used in any other way.
ZAVIZ_EXTERN_C PyObject** fn_clbk_ucol_create_fast_list(int32_t count, PyObject** out);
ZAVIZ_EXTERN_C PyObject** fn_clbk_ucol_create_fast_longlist(int64_t count, PyObject** out);

// ------------------------------------------------------------------ lists
// The `item` argument of every list entry below is taken over: consumed
// exactly once on every path.
//
// list[index] (no wrapping) into `out`, borrowed: 0; -2 IndexError; -1.
ZAVIZ_EXTERN_C int32_t fn_clbk_olist_get_item(PyObject* list, int32_t index, VariantArg* out);
// list[index] = item (no wrapping): 0; -2 IndexError; -1.
ZAVIZ_EXTERN_C int32_t fn_clbk_olist_set_item(PyObject* list, int32_t index, PyObject* item);
// list.append(item): the new length, or -1.
ZAVIZ_EXTERN_C int32_t fn_clbk_olist_add(PyObject* list, PyObject* item);
// list.insert(index, item): 0; -2 IndexError; -1.
ZAVIZ_EXTERN_C int32_t fn_clbk_olist_insert(PyObject* list, int32_t index, PyObject* item);
// list.remove(item): 0 or -1.
ZAVIZ_EXTERN_C int32_t fn_clbk_olist_remove(PyObject* list, PyObject* item);
// 1 found, 0 not found, -1 error.
ZAVIZ_EXTERN_C int32_t fn_clbk_olist_contains(PyObject* list, PyObject* item);
// The first position, -1 not found, -2 error.
ZAVIZ_EXTERN_C int32_t fn_clbk_olist_index_of(PyObject* list, PyObject* item);
// Stores item in items[index] of a fast list; no checks.
ZAVIZ_EXTERN_C void fn_clbk_olist_set_fast_item(PyObject** items, int32_t index, PyObject* item);
// A new wrapper that owns the handle, or null (the handle released).
// The types are the interop module's: each writer stays without one (it
// releases the handle and raises TypeError) until the type is set.
enum class PyClrListWriter { IList, ArrList, Array };
void fn_set_clr_list_writer_type(PyClrListWriter writer, PyTypeObject* type);
ZAVIZ_EXTERN_C PyObject* fn_clbk_olist_write_clr_ilist(ClrHandle handle);
ZAVIZ_EXTERN_C PyObject* fn_clbk_olist_write_clr_arrlist(ClrHandle handle);
ZAVIZ_EXTERN_C PyObject* fn_clbk_olist_write_clr_array(ClrHandle handle);

// -------------------------------------------------------------- sequences
// sequence[index] into `out`: 0; -2 IndexError; -1. The new reference to
// the item goes with the record, except for a wrapper, whose record holds
// its handle: the module keeps the wrapper (so the handle) alive at least
// until the managed side's next callback and releases it itself.
ZAVIZ_EXTERN_C int32_t fn_clbk_oseq_get_item(PyObject* sequence, int32_t index, VariantArg* out);
// `item` taken over. 1 found, 0 not found, -1 error.
ZAVIZ_EXTERN_C int32_t fn_clbk_oseq_contains(PyObject* sequence, PyObject* item);
// `item` taken over. The first position, -1 not found, -2 error.
ZAVIZ_EXTERN_C int32_t fn_clbk_oseq_index_of(PyObject* sequence, PyObject* item);

// -------------------------------------------------------------- iterators
// 0 with the next item (new reference in *item, converted into *out), 1 at
// the end, 2 on error.
ZAVIZ_EXTERN_C int32_t fn_clbk_iter_next(PyObject* iterator, PyObject** item, VariantArg* out);

// ---------------------------------------------------------------- streams
// A block reaches the stream as a memoryview over memory of the module's
// own (read-only for write, writable for readinto); nothing the stream does
// with the view after the call reaches the managed memory.
//
// stream.write(view): bytes written; 0 for None; -1 on error.
ZAVIZ_EXTERN_C int32_t fn_clbk_rawio_write(PyObject* stream, const void* data, int32_t length);
ZAVIZ_EXTERN_C int32_t fn_clbk_rawio_write_byte(PyObject* stream, int32_t value);
// stream.readinto(view): bytes read, 0 at the end; -1 on error, None
// included (OSError: no bytes are ready, which is not the end).
ZAVIZ_EXTERN_C int32_t fn_clbk_rawio_read(PyObject* stream, void* buffer, int32_t length);
// The byte 0..255; -1 at the end; -2 on error (None included).
ZAVIZ_EXTERN_C int32_t fn_clbk_rawio_readbyte(PyObject* stream);
// The new position, or -1.
ZAVIZ_EXTERN_C int64_t fn_clbk_rawio_seek(PyObject* stream, int64_t offset, int32_t whence);
// 0 or -1.
ZAVIZ_EXTERN_C int32_t fn_clbk_rawio_flush(PyObject* stream);
// Never changes whether an error is pending; a failing close is reported
// through the unraisable hook.
ZAVIZ_EXTERN_C void fn_clbk_rawio_close(PyObject* stream);
// 1 yes; 0 no or closed; -1 on error.
ZAVIZ_EXTERN_C int32_t fn_clbk_rawio_readable(PyObject* stream);
ZAVIZ_EXTERN_C int32_t fn_clbk_rawio_writable(PyObject* stream);
ZAVIZ_EXTERN_C int32_t fn_clbk_rawio_seekable(PyObject* stream);
// The position, or -1.
ZAVIZ_EXTERN_C int64_t fn_clbk_rawio_tell(PyObject* stream);
// The length; -1 on error; -2 not seekable; -3 closed.
ZAVIZ_EXTERN_C int64_t fn_clbk_rawio_length(PyObject* stream);
