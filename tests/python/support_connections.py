"""Helpers of the suites of the connection, query-table and format-option
types: wrappers over managed objects that only the managed side hands out
(collections, root classes still without members), and the call log
without the object host's own lines."""
import ctypes

import _zaviz_probe as probe
import vornal.zaviz as z
from support import control
from vornal.zaviz import externalconnections as ec
from vornal.zaviz import metadata as md
from vornal.zaviz import querytables as qt
from vornal.zaviz import saving as sv

CONTROL = control()
_lib = CONTROL._lib
_lib.standin_generic_new_list.restype = ctypes.c_void_p
_lib.standin_generic_new_list.argtypes = [ctypes.c_char_p, ctypes.c_int]
_lib.standin_generic_wrap.restype = ctypes.py_object
_lib.standin_generic_wrap.argtypes = [ctypes.c_void_p]
_lib.standin_bag_store_int.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int64]


def collection(managed_name, count=0):
    """A new managed collection of `count` numbered elements, wrapped as the
    managed side hands one out."""
    return _lib.standin_generic_wrap(_lib.standin_generic_new_list(managed_name.encode(), count))


def managed(cls, managed_name, **stored):
    """A wrapper of `cls` over a new managed object of the named type whose
    properties already hold the given int32 values."""
    handle = CONTROL.new_object(managed_name.encode())
    for name, value in stored.items():
        _lib.standin_bag_store_int(handle, name.encode(), value)
    wrapper = cls.__new__(cls)
    probe.attach_handle(wrapper, handle)
    return wrapper


def calls():
    return [line for line in CONTROL.lines("call_log") if not line.startswith("ObjectHost")]


def secret_holders():
    """The objects with properties that carry secrets: (object, the name of
    its class in the call log, those properties)."""
    connections = z.Workbook().data_connections
    formulas = z.Workbook().data_mashup.power_query_formulas
    return [
        (connections[0], "ExternalConnection", ["source_file", "sso_id", "odc_file", "connection_description"]),
        (ec.DBConnection._cast_to(connections[0]).value, "DBConnection",
         ["connection_info", "command", "sever_command"]),
        (ec.WebQueryConnection._cast_to(connections[2]).value, "WebQueryConnection",
         ["url", "post", "edit_web_page", "edit_page"]),
        (collection("Vornal.Daror.ExternalConnections.ConnectionParameterCollection", 1)[0], "ConnectionParameter",
         ["value", "prompt", "cell_reference"]),
        (qt.PowerQueryFormulaFunction._cast_to(formulas[1]).value, "PowerQueryFormulaFunction", ["f"]),
        (collection("Vornal.Daror.QueryTables.PowerQueryFormulaItemCollection", 1)[0], "PowerQueryFormulaItem",
         ["value"]),
        (qt.PowerQueryFormulaParameter(), "PowerQueryFormulaParameter", ["value"]),
        (sv.SqlScriptSaveOptions(), "SqlScriptSaveOptions", ["table_name", "id_name"]),
        (md.MetadataOptions(md.MetadataType.ENCRYPTION), "MetadataOptions", ["password"]),
        (z.rendering.pdfsecurity.PdfSecurityOptions(), "PdfSecurityOptions", ["user_password", "owner_password"]),
    ]
