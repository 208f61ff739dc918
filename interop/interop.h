// The built-in interop wrapper types of vornal.zaviz._quelda._interop:
// their type objects, host states, validity queries, creation slots and
// argument converters, and the slot and method functions that generated
// classes share with them. The module initialiser lists the eleven types
// from here (the buffer view type comes with runtime/buffer_view.h).
//
// Host states are computed once per process from the type's own host proxy
// and the validity queries of the types it depends on; a type that is not
// valid refuses to be created, converted to or used through its built-ins
// with TypeError (the binding message, with "one or more refereced type is
// not initialized" chained on top when a dependency is the cause).
#pragma once

#include <string>

#include "../runtime/buffer_view.h"
#include "../runtime/wrapper.h"

// The stream wrapper's instance: the PyClrObject layout and a closed flag.
struct PyShStreamObject {
    PyObject_HEAD
    ClrHandle handle;
    int32_t closed;  // 0 open, 1 closed through close() or __exit__
};

// ------------------------------------------------------------ type objects
// The list writers of the callback tables (fn_clbk_olist_write_clr_ilist,
// ..._arrlist, ..._array) make _IListWrapper, _ArrListWrapper and
// _ArrayWrapper instances once they are handed these types, ready, through
// fn_set_clr_list_writer_type (runtime/callbacks.h):
// wrpPye_connect_list_writers does it, after the _interop types are ready.
ZAVIZ_EXTERN_C PyTypeObject wrpPye_tyds_IDisposableWrapper;
ZAVIZ_EXTERN_C PyTypeObject wrpPye_tyds_IterWrapper;
ZAVIZ_EXTERN_C PyTypeObject wrpPye_tyds_IterableWrapper;
ZAVIZ_EXTERN_C PyTypeObject wrpPye_tyds_IColWrapper;
ZAVIZ_EXTERN_C PyTypeObject wrpPye_tyds_IListWrapper;
ZAVIZ_EXTERN_C PyTypeObject wrpPye_tyds_RoColBaseWrapper;
ZAVIZ_EXTERN_C PyTypeObject wrpPye_tyds_ColBaseWrapper;
ZAVIZ_EXTERN_C PyTypeObject wrpPye_tyds_ArrayWrapper;
ZAVIZ_EXTERN_C PyTypeObject wrpPye_tyds_ArrListWrapper;
ZAVIZ_EXTERN_C PyTypeObject wrpPye_tyds_StreamWrapper;

// ------------------------------------------------------------- host states
// Computed on the first call (a computation that throws is retried by the
// next call) and unchanged afterwards.
const PyHostState& wrpPye_uafn_idisposable_get_aggregate_host_state();
const PyHostState& wrpPye_uafn_iter_get_aggregate_host_state();
const PyHostState& wrpPye_uafn_iterable_get_aggregate_host_state();
const PyHostState& wrpPye_uafn_icol_get_aggregate_host_state();
const PyHostState& wrpPye_uafn_ilist_get_aggregate_host_state();
const PyHostState& wrpPye_aufn_array_get_aggregate_host_state();
const PyHostState& wrpPye_uafn_arrlist_get_aggregate_host_state();
const PyHostState& wrpPye_uafn_colbase_get_aggregate_host_state();
const PyHostState& wrpPye_uafn_rocolbase_get_aggregate_host_state();
const PyHostState& wrpPye_uafn_stream_get_aggregate_host_state();

// Validity queries, for the host states of generated types: false when
// valid (message untouched); true with the binding message assigned. The
// five interface kinds answer for their own host proxy only, the class
// kinds for their whole state. May throw std::bad_alloc on first use.
bool wrpPye_bltp_idisposable_is_not_valid(std::string& message);
bool wrpPye_bltp_iter_is_not_valid(std::string& message);
bool wrpPye_bltp_iterable_is_not_valid(std::string& message);
bool wrpPye_bltp_icollection_is_not_valid(std::string& message);
bool wrpPye_bltp_ilist_is_not_valid(std::string& message);
bool wrpPye_bltp_array_is_not_valid(std::string& message);
bool wrpPye_bltp_arrlist_is_not_valid(std::string& message);
bool wrpPye_bltp_colbase_is_not_valid(std::string& message);
bool wrpPye_bltp_rocolbase_is_not_valid(std::string& message);
bool wrpPye_bltp_stream_is_not_valid(std::string& message);

// Raise steps of the interface kinds: false when valid; true with the
// host-state TypeError pending.
void wrpPye_connect_list_writers();

ZAVIZ_EXTERN_C bool wrpPye_uafn_idisposable_invalidate();
ZAVIZ_EXTERN_C bool wrpPye_uafn_iter_invalidate();
ZAVIZ_EXTERN_C bool wrpPye_uafn_iterable_invalidate();
ZAVIZ_EXTERN_C bool wrpPye_uafn_icol_invalidate();
ZAVIZ_EXTERN_C bool wrpPye_uafn_ilist_invalidate();

// ---------------------------------------------------------- creation slots
// The host-state check, then an instance with a null handle; whoever wraps
// a managed object stores the handle afterwards.
ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_idisposable_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_iter_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_iterable_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_icol_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_ilist_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_array_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_arrlist_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_colbase_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_rocolbase_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_stream_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs);
// Sets a stream wrapper's closed flag to 0.
ZAVIZ_EXTERN_C void wrpPye_init_fields_stream(PyObject* stream);

// -------------------------------------------------------------- converters
// "O&" converters for managed parameters of each kind: 1 with the record
// filled (kind 0/1 a handle, null for None; 2 the Python object itself;
// 3 a Python sequence with a length), 0 with TypeError pending.
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_idisposable(PyObject* object, VariantArg* target);
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_iter(PyObject* object, VariantArg* target);
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_iterable(PyObject* object, VariantArg* target);
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_icollection(PyObject* object, VariantArg* target);
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_ilist(PyObject* object, VariantArg* target);
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_array(PyObject* object, VariantArg* target);
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_arrlist(PyObject* object, VariantArg* target);
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_colbase(PyObject* object, VariantArg* target);
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_rocolbase(PyObject* object, VariantArg* target);
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_stream(PyObject* object, VariantArg* target);

// ------------------------------------- disposable, enumerator, enumerable
// `with` support of every disposable wrapper: __enter__ gives the wrapper
// itself; __exit__ (any arguments, ignored) disposes the managed object.
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_idisposable_enter(PyObject* self, PyObject* unused);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_idisposable_exit(PyObject* self, PyObject* args);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_iter_iter(PyObject* self);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_iter_iternext(PyObject* self);
// The iteration slot of every enumerable: a new wrapped managed enumerator
// (in its registered type when that lists _IterWrapper as an implicit
// interface, else _IterWrapper), or None when the managed side made none.
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_iterable_iter(PyObject* self);

// -------------------------------------------------------------- collection
ZAVIZ_EXTERN_C Py_ssize_t wrpPye_bltp_icol_sq_length(PyObject* self);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_length(PyObject* self, void* closure);
ZAVIZ_EXTERN_C int wrpPye_bltp_icol_sq_contains(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_contains(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_count(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_sq_repeat(PyObject* self, Py_ssize_t count);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_copy(PyObject* self, PyObject* unused);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_sq_concat(PyObject* self, PyObject* other);

// -------------------------------------------------------------------- list
// Also the slots and the first twelve methods of the generated classes
// derived from _ColBaseWrapper (length: the collection functions above).
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sq_concat(PyObject* self, PyObject* other);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sq_repeat(PyObject* self, Py_ssize_t count);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sq_item(PyObject* self, Py_ssize_t index);
ZAVIZ_EXTERN_C int wrpPye_bltp_ilist_sq_ssitem(PyObject* self, Py_ssize_t index, PyObject* value);
ZAVIZ_EXTERN_C int wrpPye_bltp_ilist_sq_contains(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sq_inplace_concat(PyObject* self, PyObject* other);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sq_inplace_repeat(PyObject* self, Py_ssize_t count);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_mp_subscript(PyObject* self, PyObject* key);
ZAVIZ_EXTERN_C int wrpPye_bltp_ilist_mp_ssubscript(PyObject* self, PyObject* key, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_append(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_insert(PyObject* self, PyObject* args);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_extend(PyObject* self, PyObject* other);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_remove(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_pop(PyObject* self, PyObject* args);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_clear(PyObject* self, PyObject* unused);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_index_by(PyObject* self, PyObject* args);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_count(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_contains(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sort(PyObject* self, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_reverse(PyObject* self, PyObject* unused);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_copy(PyObject* self, PyObject* unused);

// The twelve list methods, in table order, for a method table.
#define WRPPYE_ILIST_METHOD_ROWS                                                                     \
    {"append", wrpPye_bltp_ilist_append, METH_O, nullptr},                                          \
    {"insert", wrpPye_bltp_ilist_insert, METH_VARARGS, nullptr},                                    \
    {"extend", wrpPye_bltp_ilist_extend, METH_O, nullptr},                                          \
    {"remove", wrpPye_bltp_ilist_remove, METH_O, nullptr},                                          \
    {"pop", wrpPye_bltp_ilist_pop, METH_VARARGS, nullptr},                                          \
    {"clear", wrpPye_bltp_ilist_clear, METH_NOARGS, nullptr},                                       \
    {"index", wrpPye_bltp_ilist_index_by, METH_VARARGS, nullptr},                                   \
    {"count", wrpPye_bltp_ilist_count, METH_O, nullptr},                                            \
    {"contains", wrpPye_bltp_ilist_contains, METH_O, nullptr},                                      \
    {"sort", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(wrpPye_bltp_ilist_sort)),   \
     METH_VARARGS | METH_KEYWORDS, nullptr},                                                        \
    {"reverse", wrpPye_bltp_ilist_reverse, METH_NOARGS, nullptr},                                   \
    {"copy", wrpPye_bltp_ilist_copy, METH_NOARGS, nullptr}

// ------------------------------------------------------------------- array
ZAVIZ_EXTERN_C Py_ssize_t wrpPye_bltp_array_sq_length(PyObject* self);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_length(PyObject* self, void* closure);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_sq_concat(PyObject* self, PyObject* other);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_sq_repeat(PyObject* self, Py_ssize_t count);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_sq_item(PyObject* self, Py_ssize_t index);
ZAVIZ_EXTERN_C int wrpPye_bltp_array_sq_ssitem(PyObject* self, Py_ssize_t index, PyObject* value);
ZAVIZ_EXTERN_C int wrpPye_bltp_array_sq_contains(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_mp_subscript(PyObject* self, PyObject* key);
ZAVIZ_EXTERN_C int wrpPye_bltp_array_mp_ssubscript(PyObject* self, PyObject* key, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_index(PyObject* self, PyObject* args);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_count(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_sort(PyObject* self, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_reverse(PyObject* self, PyObject* unused);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_copy(PyObject* self, PyObject* unused);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_contains(PyObject* self, PyObject* value);

// -------------------------------------------------------------- array list
ZAVIZ_EXTERN_C Py_ssize_t wrpPye_bltp_arrlist_sq_length(PyObject* self);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_length(PyObject* self, void* closure);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sq_concat(PyObject* self, PyObject* other);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sq_repeat(PyObject* self, Py_ssize_t count);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sq_item(PyObject* self, Py_ssize_t index);
ZAVIZ_EXTERN_C int wrpPye_bltp_arrlist_sq_ssitem(PyObject* self, Py_ssize_t index, PyObject* value);
ZAVIZ_EXTERN_C int wrpPye_bltp_arrlist_sq_contains(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sq_inplace_concat(PyObject* self, PyObject* other);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sq_inplace_repeat(PyObject* self, Py_ssize_t count);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_mp_subscript(PyObject* self, PyObject* key);
ZAVIZ_EXTERN_C int wrpPye_bltp_arrlist_mp_ssubscript(PyObject* self, PyObject* key, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_extend(PyObject* self, PyObject* other);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_append(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_insert(PyObject* self, PyObject* args);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_remove(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_pop(PyObject* self, PyObject* args);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_clear(PyObject* self, PyObject* unused);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_index(PyObject* self, PyObject* args);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_count(PyObject* self, PyObject* value);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sort(PyObject* self, PyObject* args, PyObject* kwargs);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_reverse(PyObject* self, PyObject* unused);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_copy(PyObject* self, PyObject* unused);
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_contains(PyObject* self, PyObject* value);
