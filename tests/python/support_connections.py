"""Helpers of the suites of the connection, query-table and format-option
types: new managed collections and objects with stored properties, the
case these suites share, and the objects that hold secrets."""
import vornal.zaviz as z
from support import BalancedCase, control, new_wrapper
from vornal.zaviz import externalconnections as ec
from vornal.zaviz import metadata as md
from vornal.zaviz import querytables as qt
from vornal.zaviz import saving as sv

CONTROL = control()


def collection(managed_name, count=0):
    """A new managed collection of `count` numbered elements, wrapped as the
    managed side hands one out."""
    return CONTROL.generic_wrap(CONTROL.generic_new_list(managed_name.encode(), count))


def managed(cls, managed_name, **stored):
    """A wrapper of `cls` over a new managed object of the named type whose
    properties already hold the given int32 values."""
    handle = CONTROL.new_object(managed_name.encode())
    for name, value in stored.items():
        CONTROL.bag_store_int(handle, name.encode(), value)
    return new_wrapper(cls, managed_name, handle)


class CallCase(BalancedCase):
    def assertRefused(self, action, error, text, called=()):
        """The action raises `error` with `text` (a list of texts for a method
        group; None where any text goes) and makes no managed call but those
        listed. Returns the exception."""
        control().clear_logs()
        with self.assertRaises(error) as caught:
            action()
        if isinstance(text, list):
            self.assertEqual(len(caught.exception.args), 1)
            listed = caught.exception.args[0]
            self.assertIsInstance(listed, list)
            self.assertEqual(len(listed), len(text))
            for got, want in zip(listed, text):
                if want is not None:
                    self.assertEqual(got, want)
        elif text is not None:
            self.assertEqual(str(caught.exception), text)
        self.assertEqual(self.calls(), list(called))
        return caught.exception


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
