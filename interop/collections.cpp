// _IColWrapper and _RoColBaseWrapper (count, membership, enumeration),
// _IListWrapper and _ColBaseWrapper (the whole list), _ArrayWrapper (fixed
// size) and _ArrListWrapper (the whole list on its own proxy).
#include "protocols.h"
#include "../runtime/callbacks.h"

namespace {

// The operations of the built-in types over their proxies; values go
// through the any-value converter. The length comes from `LengthHost`.
// Every trait is off here: each type below turns on those it has.
template <typename Host, typename LengthHost = Host>
struct BuiltinOps {
    using Value = VariantArg;
    static int convert(PyObject* object, Value* value) { return fn_conv_py_variant_to_clr_variant(object, value); }
    static const Host& host() { return Host::get_instance(); }
    static int32_t length(ClrHandle handle) { return LengthHost::get_instance().SqLength(handle); }
    static constexpr bool kEnumerated = false;
    static constexpr bool kFixedLength = false;
    static constexpr bool kRunFromLowest = false;
    static constexpr bool kReserves = false;
    static constexpr bool kTestedItems = false;  // the managed side builds the items
    static constexpr bool kWideRefused = false;
    static constexpr bool kPopFlagCounts = false;
    static constexpr bool element_refused() { return false; }
};

struct IColOps : BuiltinOps<PyHost_ph_ICol> {
    static constexpr bool kEnumerated = true;
};
struct IListOps : BuiltinOps<PyHost_ph_IList, PyHost_ph_ICol> {};
struct ArrayOps : BuiltinOps<PyHost_ph_Array> {
    static constexpr bool kFixedLength = true;
};
struct ArrListOps : BuiltinOps<PyHost_ph_ArrList> {
    static constexpr bool kRunFromLowest = true;
    static constexpr bool kReserves = true;
};

using ICol = CollectionProtocol<IColOps>;
using IList = ListProtocol<IListOps>;
using Array = ListProtocol<ArrayOps>;
using ArrList = ListProtocol<ArrListOps>;

}  // namespace

// ------------------------------------------------------------- collection
ZAVIZ_EXTERN_C Py_ssize_t wrpPye_bltp_icol_sq_length(PyObject* self) { return ICol::sq_length(self); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_length(PyObject* self, void* closure) { return ICol::length(self, closure); }
ZAVIZ_EXTERN_C int wrpPye_bltp_icol_sq_contains(PyObject* self, PyObject* value) { return ICol::sq_contains(self, value); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_contains(PyObject* self, PyObject* value) { return ICol::contains(self, value); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_count(PyObject* self, PyObject* value) { return ICol::count(self, value); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_sq_repeat(PyObject* self, Py_ssize_t n) { return ICol::sq_repeat(self, n); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_copy(PyObject* self, PyObject* unused) { return ICol::copy(self, unused); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_icol_sq_concat(PyObject* self, PyObject* other) { return ICol::sq_concat(self, other); }

// ------------------------------------------------------------------- list
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sq_concat(PyObject* self, PyObject* other) { return IList::sq_concat(self, other); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sq_repeat(PyObject* self, Py_ssize_t n) { return IList::sq_repeat(self, n); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sq_item(PyObject* self, Py_ssize_t i) { return IList::sq_item(self, i); }
ZAVIZ_EXTERN_C int wrpPye_bltp_ilist_sq_ssitem(PyObject* self, Py_ssize_t i, PyObject* v) { return IList::sq_ssitem(self, i, v); }
ZAVIZ_EXTERN_C int wrpPye_bltp_ilist_sq_contains(PyObject* self, PyObject* v) { return IList::sq_contains(self, v); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sq_inplace_concat(PyObject* self, PyObject* other) {
    return IList::sq_inplace_concat(self, other);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sq_inplace_repeat(PyObject* self, Py_ssize_t n) {
    return IList::sq_inplace_repeat(self, n);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_mp_subscript(PyObject* self, PyObject* key) { return IList::mp_subscript(self, key); }
ZAVIZ_EXTERN_C int wrpPye_bltp_ilist_mp_ssubscript(PyObject* self, PyObject* key, PyObject* v) {
    return IList::mp_ssubscript(self, key, v);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_append(PyObject* self, PyObject* v) { return IList::append(self, v); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_insert(PyObject* self, PyObject* args) { return IList::insert(self, args); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_extend(PyObject* self, PyObject* other) { return IList::extend(self, other); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_remove(PyObject* self, PyObject* v) { return IList::remove(self, v); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_pop(PyObject* self, PyObject* args) { return IList::pop(self, args); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_clear(PyObject* self, PyObject* unused) { return IList::clear(self, unused); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_index_by(PyObject* self, PyObject* args) { return IList::index(self, args); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_count(PyObject* self, PyObject* v) { return IList::count(self, v); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_contains(PyObject* self, PyObject* v) { return IList::contains(self, v); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_sort(PyObject* self, PyObject* args, PyObject* kwargs) {
    return IList::sort(self, args, kwargs);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_reverse(PyObject* self, PyObject* unused) { return IList::reverse(self, unused); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_ilist_copy(PyObject* self, PyObject* unused) { return IList::copy(self, unused); }

// ------------------------------------------------------------------ array
ZAVIZ_EXTERN_C Py_ssize_t wrpPye_bltp_array_sq_length(PyObject* self) { return Array::sq_length(self); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_length(PyObject* self, void* closure) { return Array::length(self, closure); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_sq_concat(PyObject* self, PyObject* other) { return Array::sq_concat(self, other); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_sq_repeat(PyObject* self, Py_ssize_t n) { return Array::sq_repeat(self, n); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_sq_item(PyObject* self, Py_ssize_t i) { return Array::sq_item(self, i); }
ZAVIZ_EXTERN_C int wrpPye_bltp_array_sq_ssitem(PyObject* self, Py_ssize_t i, PyObject* v) { return Array::sq_ssitem(self, i, v); }
ZAVIZ_EXTERN_C int wrpPye_bltp_array_sq_contains(PyObject* self, PyObject* v) { return Array::sq_contains(self, v); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_mp_subscript(PyObject* self, PyObject* key) { return Array::mp_subscript(self, key); }
ZAVIZ_EXTERN_C int wrpPye_bltp_array_mp_ssubscript(PyObject* self, PyObject* key, PyObject* v) {
    return Array::mp_ssubscript(self, key, v);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_index(PyObject* self, PyObject* args) { return Array::index(self, args); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_count(PyObject* self, PyObject* v) { return Array::count(self, v); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_sort(PyObject* self, PyObject* args, PyObject* kwargs) {
    return Array::sort(self, args, kwargs);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_reverse(PyObject* self, PyObject* unused) { return Array::reverse(self, unused); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_copy(PyObject* self, PyObject* unused) { return Array::copy(self, unused); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_array_contains(PyObject* self, PyObject* v) { return Array::contains(self, v); }

// ------------------------------------------------------------- array list
ZAVIZ_EXTERN_C Py_ssize_t wrpPye_bltp_arrlist_sq_length(PyObject* self) { return ArrList::sq_length(self); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_length(PyObject* self, void* closure) { return ArrList::length(self, closure); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sq_concat(PyObject* self, PyObject* other) {
    return ArrList::sq_concat(self, other);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sq_repeat(PyObject* self, Py_ssize_t n) { return ArrList::sq_repeat(self, n); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sq_item(PyObject* self, Py_ssize_t i) { return ArrList::sq_item(self, i); }
ZAVIZ_EXTERN_C int wrpPye_bltp_arrlist_sq_ssitem(PyObject* self, Py_ssize_t i, PyObject* v) {
    return ArrList::sq_ssitem(self, i, v);
}
ZAVIZ_EXTERN_C int wrpPye_bltp_arrlist_sq_contains(PyObject* self, PyObject* v) { return ArrList::sq_contains(self, v); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sq_inplace_concat(PyObject* self, PyObject* other) {
    return ArrList::sq_inplace_concat(self, other);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sq_inplace_repeat(PyObject* self, Py_ssize_t n) {
    return ArrList::sq_inplace_repeat(self, n);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_mp_subscript(PyObject* self, PyObject* key) {
    return ArrList::mp_subscript(self, key);
}
ZAVIZ_EXTERN_C int wrpPye_bltp_arrlist_mp_ssubscript(PyObject* self, PyObject* key, PyObject* v) {
    return ArrList::mp_ssubscript(self, key, v);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_extend(PyObject* self, PyObject* other) { return ArrList::extend(self, other); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_append(PyObject* self, PyObject* v) { return ArrList::append(self, v); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_insert(PyObject* self, PyObject* args) { return ArrList::insert(self, args); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_remove(PyObject* self, PyObject* v) { return ArrList::remove(self, v); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_pop(PyObject* self, PyObject* args) { return ArrList::pop(self, args); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_clear(PyObject* self, PyObject* unused) { return ArrList::clear(self, unused); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_index(PyObject* self, PyObject* args) { return ArrList::index(self, args); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_count(PyObject* self, PyObject* v) { return ArrList::count(self, v); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_sort(PyObject* self, PyObject* args, PyObject* kwargs) {
    return ArrList::sort(self, args, kwargs);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_reverse(PyObject* self, PyObject* unused) {
    return ArrList::reverse(self, unused);
}
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_copy(PyObject* self, PyObject* unused) { return ArrList::copy(self, unused); }
ZAVIZ_EXTERN_C PyObject* wrpPye_bltp_arrlist_contains(PyObject* self, PyObject* v) { return ArrList::contains(self, v); }

// ----------------------------------------------------------- type objects
namespace {

PyCFunction with_keywords(PyCFunctionWithKeywords function) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

PyGetSetDef icol_getset[] = {{const_cast<char*>("length"), wrpPye_bltp_icol_length, nullptr, nullptr, nullptr}, {nullptr}};
PyGetSetDef array_getset[] = {{const_cast<char*>("length"), wrpPye_bltp_array_length, nullptr, nullptr, nullptr}, {nullptr}};
PyGetSetDef arrlist_getset[] = {{const_cast<char*>("length"), wrpPye_bltp_arrlist_length, nullptr, nullptr, nullptr}, {nullptr}};

#define ZAVIZ_ICOL_METHODS(Kind)                                   \
    {{"count", wrpPye_bltp_icol_count, METH_O, nullptr},           \
     {"copy", wrpPye_bltp_icol_copy, METH_NOARGS, nullptr},        \
     {"contains", wrpPye_bltp_icol_contains, METH_O, nullptr},     \
     WRPPYE_BUILTIN_METHOD_ROWS(Kind),                             \
     {nullptr, nullptr, 0, nullptr}}
PyMethodDef icol_methods[] = ZAVIZ_ICOL_METHODS(IColKind);
PyMethodDef rocolbase_methods[] = ZAVIZ_ICOL_METHODS(RoColBaseKind);

PyMethodDef ilist_methods[] = {WRPPYE_ILIST_METHOD_ROWS, WRPPYE_BUILTIN_METHOD_ROWS(IListKind), {nullptr}};
PyMethodDef colbase_methods[] = {WRPPYE_ILIST_METHOD_ROWS, WRPPYE_BUILTIN_METHOD_ROWS(ColBaseKind), {nullptr}};

PyMethodDef array_methods[] = {
    {"index", wrpPye_bltp_array_index, METH_VARARGS, nullptr},
    {"count", wrpPye_bltp_array_count, METH_O, nullptr},
    {"sort", with_keywords(wrpPye_bltp_array_sort), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"reverse", wrpPye_bltp_array_reverse, METH_NOARGS, nullptr},
    {"copy", wrpPye_bltp_array_copy, METH_NOARGS, nullptr},
    {"contains", wrpPye_bltp_array_contains, METH_O, nullptr},
    WRPPYE_BUILTIN_METHOD_ROWS(ArrayKind),
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef arrlist_methods[] = {
    {"extend", wrpPye_bltp_arrlist_extend, METH_O, nullptr},
    {"append", wrpPye_bltp_arrlist_append, METH_O, nullptr},
    {"insert", wrpPye_bltp_arrlist_insert, METH_VARARGS, nullptr},
    {"remove", wrpPye_bltp_arrlist_remove, METH_O, nullptr},
    {"pop", wrpPye_bltp_arrlist_pop, METH_VARARGS, nullptr},
    {"clear", wrpPye_bltp_arrlist_clear, METH_NOARGS, nullptr},
    {"index", wrpPye_bltp_arrlist_index, METH_VARARGS, nullptr},
    {"count", wrpPye_bltp_arrlist_count, METH_O, nullptr},
    {"sort", with_keywords(wrpPye_bltp_arrlist_sort), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"reverse", wrpPye_bltp_arrlist_reverse, METH_NOARGS, nullptr},
    {"copy", wrpPye_bltp_arrlist_copy, METH_NOARGS, nullptr},
    {"contains", wrpPye_bltp_arrlist_contains, METH_O, nullptr},
    WRPPYE_BUILTIN_METHOD_ROWS(ArrListKind),
    {nullptr, nullptr, 0, nullptr},
};

PySequenceMethods icol_sequence = {
    wrpPye_bltp_icol_sq_length, wrpPye_bltp_icol_sq_concat, wrpPye_bltp_icol_sq_repeat, nullptr, nullptr,
    nullptr, nullptr, wrpPye_bltp_icol_sq_contains};

PySequenceMethods ilist_sequence = {
    wrpPye_bltp_icol_sq_length, wrpPye_bltp_ilist_sq_concat, wrpPye_bltp_ilist_sq_repeat,
    wrpPye_bltp_ilist_sq_item, nullptr, wrpPye_bltp_ilist_sq_ssitem, nullptr, wrpPye_bltp_ilist_sq_contains,
    wrpPye_bltp_ilist_sq_inplace_concat, wrpPye_bltp_ilist_sq_inplace_repeat};
PyMappingMethods ilist_mapping = {wrpPye_bltp_icol_sq_length, wrpPye_bltp_ilist_mp_subscript,
                                  wrpPye_bltp_ilist_mp_ssubscript};

PySequenceMethods array_sequence = {
    wrpPye_bltp_array_sq_length, wrpPye_bltp_array_sq_concat, wrpPye_bltp_array_sq_repeat,
    wrpPye_bltp_array_sq_item, nullptr, wrpPye_bltp_array_sq_ssitem, nullptr, wrpPye_bltp_array_sq_contains};
PyMappingMethods array_mapping = {wrpPye_bltp_array_sq_length, wrpPye_bltp_array_mp_subscript,
                                  wrpPye_bltp_array_mp_ssubscript};

PySequenceMethods arrlist_sequence = {
    wrpPye_bltp_arrlist_sq_length, wrpPye_bltp_arrlist_sq_concat, wrpPye_bltp_arrlist_sq_repeat,
    wrpPye_bltp_arrlist_sq_item, nullptr, wrpPye_bltp_arrlist_sq_ssitem, nullptr, wrpPye_bltp_arrlist_sq_contains,
    wrpPye_bltp_arrlist_sq_inplace_concat, wrpPye_bltp_arrlist_sq_inplace_repeat};
PyMappingMethods arrlist_mapping = {wrpPye_bltp_arrlist_sq_length, wrpPye_bltp_arrlist_mp_subscript,
                                    wrpPye_bltp_arrlist_mp_ssubscript};

constexpr PyTypeObject collection_type(const char* name, newfunc creation, PyMethodDef* methods, PyGetSetDef* getset,
                                       PySequenceMethods* sequence, PyMappingMethods* mapping) {
    WrapperSlots slots = interop_slots(name, creation, methods);
    slots.getset = getset;
    slots.sequence = sequence;
    slots.mapping = mapping;
    slots.iter = wrpPye_bltp_iterable_iter;
    return wrapper_type(slots);
}

}  // namespace

PyTypeObject wrpPye_tyds_IColWrapper =
    collection_type("vornal.zaviz._quelda._interop._IColWrapper", wrpPye_tpsb_icol_tp_new, icol_methods, icol_getset,
                    &icol_sequence, nullptr);
PyTypeObject wrpPye_tyds_RoColBaseWrapper =
    collection_type("vornal.zaviz._quelda._interop._RoColBaseWrapper", wrpPye_tpsb_rocolbase_tp_new,
                    rocolbase_methods, icol_getset, &icol_sequence, nullptr);
PyTypeObject wrpPye_tyds_IListWrapper =
    collection_type("vornal.zaviz._quelda._interop._IListWrapper", wrpPye_tpsb_ilist_tp_new, ilist_methods,
                    icol_getset, &ilist_sequence, &ilist_mapping);
PyTypeObject wrpPye_tyds_ColBaseWrapper =
    collection_type("vornal.zaviz._quelda._interop._ColBaseWrapper", wrpPye_tpsb_colbase_tp_new, colbase_methods,
                    icol_getset, &ilist_sequence, &ilist_mapping);
PyTypeObject wrpPye_tyds_ArrayWrapper =
    collection_type("vornal.zaviz._quelda._interop._ArrayWrapper", wrpPye_tpsb_array_tp_new, array_methods,
                    array_getset, &array_sequence, &array_mapping);
PyTypeObject wrpPye_tyds_ArrListWrapper =
    collection_type("vornal.zaviz._quelda._interop._ArrListWrapper", wrpPye_tpsb_arrlist_tp_new, arrlist_methods,
                    arrlist_getset, &arrlist_sequence, &arrlist_mapping);

void wrpPye_connect_list_writers() {
    fn_set_clr_list_writer_type(PyClrListWriter::IList, &wrpPye_tyds_IListWrapper);
    fn_set_clr_list_writer_type(PyClrListWriter::ArrList, &wrpPye_tyds_ArrListWrapper);
    fn_set_clr_list_writer_type(PyClrListWriter::Array, &wrpPye_tyds_ArrayWrapper);
}
