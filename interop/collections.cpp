// _IColWrapper and _RoColBaseWrapper (count, membership, enumeration),
// _IListWrapper and _ColBaseWrapper (the whole list), _ArrayWrapper (fixed
// size) and _ArrListWrapper (the whole list on its own proxy).
#include "../frame/protocols.h"
#include "../runtime/callbacks.h"
#include "kinds.h"

namespace {

// The operations of the built-in types over their proxies; values go
// through the any-value converter. The length comes from `LengthHost`.
// Every trait is off here: each type below turns on those it has.
template <typename Host, typename LengthHost = Host>
struct BuiltinOps {
    using Value = VariantArg;
    static int convert(PyObject* object, Value* value) { return fn_conv_py_variant_to_clr_variant(object, value); }
    static ClrHandle handle_of(const Value& value) { return variant_handle(value); }
    static int32_t length(ClrHandle handle) { return LengthHost::get_instance().SqLength(handle); }
    static constexpr bool kEnumerated = false;
    static constexpr bool kFixedLength = false;
    static constexpr bool kRunFromLowest = false;
    static constexpr bool kReserves = false;
    static constexpr bool kTestedItems = false;  // the managed side builds the items
    static constexpr bool kWideRefused = false;
    static constexpr bool kPopFlagCounts = false;
    static constexpr bool element_refused() { return false; }

private:
    // The proxy, reached by the list protocol only through
    // protocol::Entries and ListChange (frame/protocols.h).
    static const Host& host() { return Host::get_instance(); }
    template <typename>
    friend struct protocol::Entries;
    template <typename>
    friend class ::ListChange;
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

// ------------------------------------------------------------- forwarders
// The exported slot and method functions of the four families, each a
// one-line call of its protocol's member, made from one table a family. A
// row is X(family, protocol, name, member, shape): the function
// wrpPye_bltp_<family>_<name> of the CPython function type `shape` calls
// <protocol>::<member>.
#define ZAVIZ_SHAPE_lenfunc(f, m) \
    ZAVIZ_EXTERN_C Py_ssize_t f(PyObject* self) { return m(self); }
#define ZAVIZ_SHAPE_getter(f, m) \
    ZAVIZ_EXTERN_C PyObject* f(PyObject* self, void* closure) { return m(self, closure); }
#define ZAVIZ_SHAPE_binaryfunc(f, m) \
    ZAVIZ_EXTERN_C PyObject* f(PyObject* self, PyObject* other) { return m(self, other); }
#define ZAVIZ_SHAPE_ssizeargfunc(f, m) \
    ZAVIZ_EXTERN_C PyObject* f(PyObject* self, Py_ssize_t n) { return m(self, n); }
#define ZAVIZ_SHAPE_objobjproc(f, m) \
    ZAVIZ_EXTERN_C int f(PyObject* self, PyObject* value) { return m(self, value); }
#define ZAVIZ_SHAPE_ssizeobjargproc(f, m) \
    ZAVIZ_EXTERN_C int f(PyObject* self, Py_ssize_t i, PyObject* v) { return m(self, i, v); }
#define ZAVIZ_SHAPE_objobjargproc(f, m) \
    ZAVIZ_EXTERN_C int f(PyObject* self, PyObject* key, PyObject* v) { return m(self, key, v); }
#define ZAVIZ_SHAPE_ternaryfunc(f, m) \
    ZAVIZ_EXTERN_C PyObject* f(PyObject* self, PyObject* args, PyObject* kwargs) { return m(self, args, kwargs); }
#define ZAVIZ_FORWARDER(family, P, name, member, shape) ZAVIZ_SHAPE_##shape(wrpPye_bltp_##family##_##name, P::member)

// The length, for every family but the list wrapper (whose length is the
// collection's).
#define ZAVIZ_SIZED_ROWS(X, f, P)             \
    X(f, P, sq_length, sq_length, lenfunc)    \
    X(f, P, length, length, getter)
// Every family.
#define ZAVIZ_COLLECTION_ROWS(X, f, P)            \
    X(f, P, sq_contains, sq_contains, objobjproc) \
    X(f, P, contains, contains, binaryfunc)       \
    X(f, P, count, count, binaryfunc)             \
    X(f, P, sq_concat, sq_concat, binaryfunc)     \
    X(f, P, sq_repeat, sq_repeat, ssizeargfunc)   \
    X(f, P, copy, copy, binaryfunc)
// The lists and the array: positions and slices.
#define ZAVIZ_SEQUENCE_ROWS(X, f, P)                    \
    X(f, P, sq_item, sq_item, ssizeargfunc)             \
    X(f, P, sq_ssitem, sq_ssitem, ssizeobjargproc)      \
    X(f, P, mp_subscript, mp_subscript, binaryfunc)     \
    X(f, P, mp_ssubscript, mp_ssubscript, objobjargproc) \
    X(f, P, sort, sort, ternaryfunc)                    \
    X(f, P, reverse, reverse, binaryfunc)
// The two lists: what changes the length.
#define ZAVIZ_RESIZING_ROWS(X, f, P)                            \
    X(f, P, sq_inplace_concat, sq_inplace_concat, binaryfunc)   \
    X(f, P, sq_inplace_repeat, sq_inplace_repeat, ssizeargfunc) \
    X(f, P, append, append, binaryfunc)                         \
    X(f, P, insert, insert, binaryfunc)                         \
    X(f, P, extend, extend, binaryfunc)                         \
    X(f, P, remove, remove, binaryfunc)                         \
    X(f, P, pop, pop, binaryfunc)                               \
    X(f, P, clear, clear, binaryfunc)

#define ZAVIZ_ICOL_ROWS(X) ZAVIZ_SIZED_ROWS(X, icol, ICol) ZAVIZ_COLLECTION_ROWS(X, icol, ICol)
#define ZAVIZ_ILIST_ROWS(X)                                                                          \
    ZAVIZ_COLLECTION_ROWS(X, ilist, IList) ZAVIZ_SEQUENCE_ROWS(X, ilist, IList)                      \
    ZAVIZ_RESIZING_ROWS(X, ilist, IList) X(ilist, IList, index_by, index, binaryfunc)
#define ZAVIZ_ARRAY_ROWS(X)                                                                          \
    ZAVIZ_SIZED_ROWS(X, array, Array) ZAVIZ_COLLECTION_ROWS(X, array, Array)                         \
    ZAVIZ_SEQUENCE_ROWS(X, array, Array) X(array, Array, index, index, binaryfunc)
#define ZAVIZ_ARRLIST_ROWS(X)                                                                        \
    ZAVIZ_SIZED_ROWS(X, arrlist, ArrList) ZAVIZ_COLLECTION_ROWS(X, arrlist, ArrList)                 \
    ZAVIZ_SEQUENCE_ROWS(X, arrlist, ArrList) ZAVIZ_RESIZING_ROWS(X, arrlist, ArrList)                \
    X(arrlist, ArrList, index, index, binaryfunc)

ZAVIZ_ICOL_ROWS(ZAVIZ_FORWARDER)
ZAVIZ_ILIST_ROWS(ZAVIZ_FORWARDER)
ZAVIZ_ARRAY_ROWS(ZAVIZ_FORWARDER)
ZAVIZ_ARRLIST_ROWS(ZAVIZ_FORWARDER)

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
