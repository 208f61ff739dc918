// Host states, validity queries, raise steps, creation slots and argument
// converters of the built-in wrapper types.
#include "kinds.h"

// ------------------------------------------------------------- host states
#define ZAVIZ_HOST_STATE(function, Proxy, ...)                                    \
    const PyHostState& function() {                                              \
        static const PyHostState state = compute_host_state<Proxy>({__VA_ARGS__}); \
        return state;                                                            \
    }
ZAVIZ_HOST_STATE(wrpPye_uafn_idisposable_get_aggregate_host_state, PyHost_ph_Disposable)
ZAVIZ_HOST_STATE(wrpPye_uafn_iter_get_aggregate_host_state, PyHost_ph_Iter)
ZAVIZ_HOST_STATE(wrpPye_uafn_iterable_get_aggregate_host_state, PyHost_ph_Iterable)
ZAVIZ_HOST_STATE(wrpPye_uafn_icol_get_aggregate_host_state, PyHost_ph_ICol, wrpPye_bltp_iterable_is_not_valid)
ZAVIZ_HOST_STATE(wrpPye_uafn_ilist_get_aggregate_host_state, PyHost_ph_IList, wrpPye_bltp_icollection_is_not_valid,
                 wrpPye_bltp_iterable_is_not_valid)
ZAVIZ_HOST_STATE(wrpPye_aufn_array_get_aggregate_host_state, PyHost_ph_Array, wrpPye_bltp_iterable_is_not_valid)
ZAVIZ_HOST_STATE(wrpPye_uafn_arrlist_get_aggregate_host_state, PyHost_ph_ArrList, wrpPye_bltp_iterable_is_not_valid)
ZAVIZ_HOST_STATE(wrpPye_uafn_colbase_get_aggregate_host_state, PyHost_ph_ColBase, wrpPye_bltp_ilist_is_not_valid,
                 wrpPye_bltp_icollection_is_not_valid, wrpPye_bltp_iterable_is_not_valid)
ZAVIZ_HOST_STATE(wrpPye_uafn_rocolbase_get_aggregate_host_state, PyHost_ph_RoColBase,
                 wrpPye_bltp_icollection_is_not_valid, wrpPye_bltp_iterable_is_not_valid)
ZAVIZ_HOST_STATE(wrpPye_uafn_stream_get_aggregate_host_state, PyHost_ph_Stream)
#undef ZAVIZ_HOST_STATE

// --------------------------------------------------------- validity queries
bool wrpPye_bltp_idisposable_is_not_valid(std::string& m) { return proxy_is_not_valid<PyHost_ph_Disposable>(m); }
bool wrpPye_bltp_iter_is_not_valid(std::string& m) { return proxy_is_not_valid<PyHost_ph_Iter>(m); }
bool wrpPye_bltp_iterable_is_not_valid(std::string& m) { return proxy_is_not_valid<PyHost_ph_Iterable>(m); }
bool wrpPye_bltp_icollection_is_not_valid(std::string& m) { return proxy_is_not_valid<PyHost_ph_ICol>(m); }
bool wrpPye_bltp_ilist_is_not_valid(std::string& m) { return proxy_is_not_valid<PyHost_ph_IList>(m); }
bool wrpPye_bltp_array_is_not_valid(std::string& m) {
    return state_is_not_valid(wrpPye_aufn_array_get_aggregate_host_state(), m);
}
bool wrpPye_bltp_arrlist_is_not_valid(std::string& m) {
    return state_is_not_valid(wrpPye_uafn_arrlist_get_aggregate_host_state(), m);
}
bool wrpPye_bltp_colbase_is_not_valid(std::string& m) {
    return state_is_not_valid(wrpPye_uafn_colbase_get_aggregate_host_state(), m);
}
bool wrpPye_bltp_rocolbase_is_not_valid(std::string& m) {
    return state_is_not_valid(wrpPye_uafn_rocolbase_get_aggregate_host_state(), m);
}
bool wrpPye_bltp_stream_is_not_valid(std::string& m) {
    return state_is_not_valid(wrpPye_uafn_stream_get_aggregate_host_state(), m);
}

// ------------------------------------------------------------- raise steps
ZAVIZ_EXTERN_C bool wrpPye_uafn_idisposable_invalidate() {
    return raise_host_state(&wrpPye_uafn_idisposable_get_aggregate_host_state);
}
ZAVIZ_EXTERN_C bool wrpPye_uafn_iter_invalidate() { return raise_host_state(&wrpPye_uafn_iter_get_aggregate_host_state); }
ZAVIZ_EXTERN_C bool wrpPye_uafn_iterable_invalidate() {
    return raise_host_state(&wrpPye_uafn_iterable_get_aggregate_host_state);
}
ZAVIZ_EXTERN_C bool wrpPye_uafn_icol_invalidate() { return raise_host_state(&wrpPye_uafn_icol_get_aggregate_host_state); }
ZAVIZ_EXTERN_C bool wrpPye_uafn_ilist_invalidate() {
    return raise_host_state(&wrpPye_uafn_ilist_get_aggregate_host_state);
}

// ---------------------------------------------------------- creation slots
#define ZAVIZ_CREATION_SLOT(function, Kind)                                              \
    ZAVIZ_EXTERN_C PyObject* function(PyTypeObject* type, PyObject* args, PyObject* kwargs) { \
        return create_wrapper<Kind>(type, args, kwargs);                                 \
    }
ZAVIZ_CREATION_SLOT(wrpPye_tpsb_idisposable_tp_new, IDisposableKind)
ZAVIZ_CREATION_SLOT(wrpPye_tpsb_iter_tp_new, IterKind)
ZAVIZ_CREATION_SLOT(wrpPye_tpsb_iterable_tp_new, IterableKind)
ZAVIZ_CREATION_SLOT(wrpPye_tpsb_icol_tp_new, IColKind)
ZAVIZ_CREATION_SLOT(wrpPye_tpsb_ilist_tp_new, IListKind)
ZAVIZ_CREATION_SLOT(wrpPye_tpsb_array_tp_new, ArrayKind)
ZAVIZ_CREATION_SLOT(wrpPye_tpsb_arrlist_tp_new, ArrListKind)
ZAVIZ_CREATION_SLOT(wrpPye_tpsb_colbase_tp_new, ColBaseKind)
ZAVIZ_CREATION_SLOT(wrpPye_tpsb_rocolbase_tp_new, RoColBaseKind)
#undef ZAVIZ_CREATION_SLOT

// --------------------------------------------------------------- converters
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_idisposable(PyObject* object, VariantArg* target) {
    return convert_interface<IDisposableKind>(object, target, PythonTest::None, "can't build IDisposable value from '%s'");
}
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_iter(PyObject* object, VariantArg* target) {
    return convert_interface<IterKind>(object, target, PythonTest::Iterator, "can't build IEnumerator value from '%s'");
}
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_iterable(PyObject* object, VariantArg* target) {
    return convert_interface<IterableKind>(object, target, PythonTest::Iterable, "can't build IEnumerable value from '%s'");
}
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_icollection(PyObject* object, VariantArg* target) {
    return convert_interface<IColKind>(object, target, PythonTest::Collection, "can't build List value from '%s'");
}
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_ilist(PyObject* object, VariantArg* target) {
    return convert_interface<IListKind>(object, target, PythonTest::List, "can't build List value from '%s'");
}
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_array(PyObject* object, VariantArg* target) {
    return convert_class<ArrayKind>(object, target, "can't build Array value from '%s'");
}
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_arrlist(PyObject* object, VariantArg* target) {
    return convert_class<ArrListKind>(object, target, "can't build ArrayList value from '%s'");
}
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_colbase(PyObject* object, VariantArg* target) {
    return convert_class<ColBaseKind>(object, target, "can't build CollectionBase value from '%s'");
}
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_rocolbase(PyObject* object, VariantArg* target) {
    return convert_class<RoColBaseKind>(object, target, "can't build ReadOnlyCollectionBase value from '%s'");
}
