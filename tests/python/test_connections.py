"""External connections and query tables: a workbook's data connections of
three managed kinds, read as their declared type and viewed as their kind
through the casts; the connections' and parameters' properties with their
strict converters; the collections' own members; the data mashup's
formulas, formula items and parameters."""
import datetime
import decimal
import unittest
import uuid

import vornal.zaviz as z
from support_connections import CallCase, collection, managed
from vornal.zaviz import externalconnections as ec
from vornal.zaviz import querytables as qt

CONNECTIONS = "Vornal.Daror.ExternalConnections."
INT32 = "can't build 'Int32' from '%s'"


class DataConnectionTests(CallCase):
    def setUp(self):
        super().setUp()
        self.book = z.Workbook()
        self.connections = self.book.data_connections

    def tearDown(self):
        del self.book, self.connections

    def test_elements_are_external_connections_of_three_managed_kinds(self):
        connections = self.connections
        self.assertIs(type(connections), ec.ExternalConnectionCollection)
        self.assertEqual(len(connections), 3)
        self.assertEqual([type(item) for item in connections], [ec.ExternalConnection] * 3)
        self.assertEqual([str(item.get_type()) for item in connections],
                         ["<vornal.tolmerin.Type %s%s>" % (CONNECTIONS, kind)
                          for kind in ("DBConnection", "DataModelConnection", "WebQueryConnection")])
        self.assertEqual([item.name for item in connections], ["Orders", "Model", "Prices"])
        self.assertEqual([item.type for item in connections],
                         [ec.ConnectionDataSourceType.ODBC_BASED_SOURCE, ec.ConnectionDataSourceType.TABLE,
                          ec.ConnectionDataSourceType.WEB_QUERY])
        for copied in (connections[0:3], connections.copy(), connections + [], connections * 1):
            self.assertIs(type(copied), list)
            self.assertEqual([type(item) for item in copied], [ec.ExternalConnection] * 3)
        with self.assertRaisesRegex(IndexError, "^list index out of range$"):
            connections[3]
        model = self.assertCalls(lambda: connections.get_external_connection_by_id(2),
                                 ["ExternalConnectionCollection.call_000_GetExternalConnectionById(2)"])
        self.assertIs(type(model), ec.ExternalConnection)
        self.assertEqual(model, connections[1])
        self.assertIsNone(connections.get_external_connection_by_id(9))
        self.assertRefused(lambda: connections.get_external_connection_by_id(True), TypeError, INT32 % "bool")
        del model, copied

    def test_a_cast_gives_the_kind_which_passes_as_its_base_without_a_call(self):
        first, web = self.connections[0], self.connections[2]
        cast = ec.DBConnection._cast_to(first)
        self.assertEqual(cast.code, 1)
        database = cast.value
        self.assertIs(type(database), ec.DBConnection)
        self.assertIsInstance(database, ec.ExternalConnection)
        self.assertEqual(database, first)
        self.assertIs(type(ec.WebQueryConnection._cast_as(web).value), ec.WebQueryConnection)
        self.assertEqual(ec.WebQueryConnection._cast_to(first).code, 0)
        self.assertIs(type(ec.DataModelConnection._cast_to(self.connections[1]).value), ec.DataModelConnection)
        # A subtype converts by its handle; a foreign wrapper is asked about.
        self.assertCalls(lambda: self.connections.index_of(database, 0),
                         ["ExternalConnectionCollection.call_000_IndexOf(<%sDBConnection>, 0)" % CONNECTIONS])
        formula = first.power_query_formula
        self.assertRefused(lambda: self.connections.index_of(formula, 0), TypeError,
                           ["can't build ExternalConnection value from 'vornal.zaviz.querytables.PowerQueryFormula'",
                            None],
                           ["WrpCs_External_06494B91.btp_IsAssignable(<Vornal.Daror.QueryTables.PowerQueryFormula>)"] * 2)
        del first, web, cast, database, formula

    def test_inherited_members_run_on_the_base_proxy_and_own_members_on_the_kind(self):
        first = self.connections[0]
        database = ec.DBConnection._cast_to(first).value
        web = ec.WebQueryConnection._cast_to(self.connections[2]).value
        model = ec.DataModelConnection._cast_to(self.connections[1]).value
        cases = [
            (lambda: database.name, "ExternalConnection.get_Name()", "Orders"),
            (lambda: type(database.power_query_formula), "DBConnection.get_PowerQueryFormula()", qt.PowerQueryFormula),
            (lambda: type(first.power_query_formula), "ExternalConnection.get_PowerQueryFormula()",
             qt.PowerQueryFormula),
            (lambda: database.command_type, "DBConnection.get_CommandType()", ec.OLEDBCommandType.NONE),
            (lambda: web.type, "ExternalConnection.get_Type()", ec.ConnectionDataSourceType.WEB_QUERY),
            (lambda: web.html_format, "WebQueryConnection.get_HtmlFormat()", ec.HtmlFormatHandlingType.ALL),
            (lambda: model.name, "ExternalConnection.get_Name()", "Model"),
        ]
        for read, entry, value in cases:
            with self.subTest(entry=entry):
                self.assertEqual(self.assertCalls(read, [entry]), value)
        own = [name for name in vars(ec.DataModelConnection) if not name.startswith(("__", "_vornal_clr_"))]
        self.assertEqual(sorted(own), sorted(["get_type", "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj",
                                              "_cast_as", "_is_assignable"]))
        del first, database, web, model

    def test_property_values_and_their_converters(self):
        first = self.connections[0]
        database = ec.DBConnection._cast_to(first).value
        web = ec.WebQueryConnection._cast_to(self.connections[2]).value
        T = ec.ConnectionDataSourceType
        accepted = [  # (object, property, value, entry point called, read back)
            (first, "type", T.DSP, "ExternalConnection.set_Type(8)", T.DSP),
            (first, "name", None, "ExternalConnection.set_Name(None)", None),
            (first, "refresh_internal", 2 ** 31 - 1, "ExternalConnection.set_RefreshInternal(2147483647)",
             2 ** 31 - 1),
            (first, "refresh_internal", -2 ** 31, "ExternalConnection.set_RefreshInternal(-2147483648)", -2 ** 31),
            (first, "save_data", True, "ExternalConnection.set_SaveData(True)", True),
            (first, "reconnection_method_type", ec.ReConnectionMethodType.NEVER,
             "ExternalConnection.set_ReconnectionMethodType(3)", ec.ReConnectionMethodType.NEVER),
            (first, "credentials", ec.CredentialsMethodType.PROMPT, "ExternalConnection.set_Credentials(2)",
             ec.CredentialsMethodType.PROMPT),
            (database, "command_type", ec.OLEDBCommandType.SQL_STATEMENT, "DBConnection.set_CommandType(2)",
             ec.OLEDBCommandType.SQL_STATEMENT),
            (web, "is_xml", False, "WebQueryConnection.set_IsXml(False)", False),
            (web, "html_format", ec.HtmlFormatHandlingType.RTF, "WebQueryConnection.set_HtmlFormat(2)",
             ec.HtmlFormatHandlingType.RTF),
            (web, "url", None, "WebQueryConnection.set_Url(None)", None),
            (web, "post", None, "WebQueryConnection.set_Post(None)", None),
        ]
        for item, name, value, entry, back in accepted:
            with self.subTest(property=name, value=value):
                self.assertCalls(lambda: setattr(item, name, value), [entry])
                self.assertEqual(getattr(item, name), back)
                self.assertIs(type(getattr(item, name)), type(back))
        # Two properties on one enumeration are apart: the other one still
        # holds the managed default, 0, which is no ReConnectionMethodType.
        self.assertEqual(first.credentials_method_type, ec.CredentialsMethodType.INTEGRATED)
        with self.assertRaises(ValueError):
            first.reconnection_method
        refused = [  # (object, property, value, error, text)
            (first, "type", 1, TypeError, "can't build ConnectionDataSourceType value from 'int'"),
            (first, "type", ec.HtmlFormatHandlingType.NONE, TypeError,
             "can't build ConnectionDataSourceType value from 'HtmlFormatHandlingType'"),
            (first, "refresh_internal", True, TypeError, INT32 % "bool"),
            (first, "refresh_internal", 2 ** 31, OverflowError, "value too big to convert to 'Int32'"),
            (first, "refresh_internal", -2 ** 31 - 1, OverflowError, "value too small to convert to 'Int32'"),
            (first, "save_data", 1, TypeError, "can't build bool from 'int'"),
            (first, "name", 5, TypeError, "can't build String from 'int'"),
            (first, "credentials", ec.ReConnectionMethodType.ALWAYS, TypeError,
             "can't build CredentialsMethodType value from 'ReConnectionMethodType'"),
            (database, "command_type", 1, TypeError, "can't build OLEDBCommandType value from 'int'"),
            (web, "is_xml", 0, TypeError, "can't build bool from 'int'"),
            (web, "html_format", 1, TypeError, "can't build HtmlFormatHandlingType value from 'int'"),
            (web, "html_format", ec.CredentialsMethodType.NONE, TypeError,
             "can't build HtmlFormatHandlingType value from 'CredentialsMethodType'"),
        ]
        for item, name, value, error, text in refused:
            with self.subTest(property=name, refused=value):
                self.assertRefused(lambda: setattr(item, name, value), error, text)
        for item, name in ((first, "id"), (first, "connection_id"), (first, "power_query_formula"),
                           (first, "parameters"), (database, "power_query_formula")):
            with self.subTest(read_only=name):
                self.assertRefused(lambda: setattr(item, name, None), AttributeError, None)
        del first, database, web

    def test_a_managed_value_that_is_no_member_fails_the_read(self):
        cases = [(ec.ExternalConnection, "ExternalConnection", "Type", 0, "type"),
                 (ec.ExternalConnection, "ExternalConnection", "ReconnectionMethodType", 0, "reconnection_method_type"),
                 (ec.ConnectionParameter, "ConnectionParameter", "SqlType", 13, "sql_type"),
                 (ec.ConnectionParameter, "ConnectionParameter", "SqlType", -21, "sql_type")]
        for kind, managed_name, stored, value, name in cases:
            item = managed(kind, CONNECTIONS + managed_name, **{stored: value})
            with self.subTest(property=name, value=value):
                with self.assertRaises(ValueError):
                    getattr(item, name)
            del item


class ParameterTests(CallCase):
    def setUp(self):
        super().setUp()
        self.parameters = collection(CONNECTIONS + "ConnectionParameterCollection", 2)
        self.parameter = self.parameters[0]

    def tearDown(self):
        del self.parameters, self.parameter

    def test_parameter_values(self):
        parameter = self.parameter
        self.assertIs(type(parameter), ec.ConnectionParameter)
        D = ec.SqlDataType
        for name, value, entry in (("sql_type", D.SQL_LONG_VAR_CHAR, "set_SqlType(-1)"),
                                   ("sql_type", D.SQL_UNSIGNED_OFFSET, "set_SqlType(-22)"),
                                   ("type", ec.ConnectionParameterType.PROMPT, "set_Type(1)"),
                                   ("refresh_on_change", True, "set_RefreshOnChange(True)"),
                                   ("name", None, "set_Name(None)"),
                                   ("prompt", None, "set_Prompt(None)"),
                                   ("cell_reference", None, "set_CellReference(None)")):
            with self.subTest(property=name, value=value):
                self.assertCalls(lambda: setattr(parameter, name, value), ["ConnectionParameter." + entry])
                self.assertEqual(getattr(parameter, name), value)
        self.assertIs(parameter.sql_type, D.SQL_UNSIGNED_OFFSET)
        for name, value, text in (("sql_type", 4, "can't build SqlDataType value from 'int'"),
                                  ("type", ec.CredentialsMethodType.PROMPT,
                                   "can't build ConnectionParameterType value from 'CredentialsMethodType'"),
                                  ("refresh_on_change", 1, "can't build bool from 'int'"),
                                  ("value", {}, "unknown variant type")):
            with self.subTest(property=name, refused=value):
                self.assertRefused(lambda: setattr(parameter, name, value), TypeError, text)

    def test_any_value_passes_and_reads_back(self):
        parameter = self.parameter
        values = [None, True, 5, 1.5, decimal.Decimal("1.25"), decimal.Decimal("2.5").as_tuple(),
                  uuid.UUID(int=7), datetime.timedelta(seconds=3), datetime.datetime(2020, 1, 2, 3, 4, 5),
                  datetime.date(2020, 1, 2), datetime.time(3, 4), "text", b"bytes", bytearray(b"ab"),
                  memoryview(b"cd"), [1, "x"], (2, None), self.parameters[1]]
        for value in values:
            with self.subTest(value=type(value).__name__):
                parameter.value = value
                # A tuple's items come back in a list, the one sequence the
                # managed side builds.
                self.assertEqual(parameter.value, list(value) if type(value) is tuple else value)

    def test_the_collection_members_choose_their_overloads(self):
        parameters, item = self.parameters, self.parameter
        element = "<%sConnectionParameter>" % CONNECTIONS
        cases = [
            (lambda: parameters.index_of(item=item, index=0, count=1),
             "call_001_IndexOf(%s, 0, 1)" % element),
            (lambda: parameters.last_index_of(item), "call_000_LastIndexOf(%s)" % element),
            (lambda: parameters.last_index_of(None, 1), "call_001_LastIndexOf(None, 1)"),
            (lambda: parameters.binary_search(None), "call_000_BinarySearch(None)"),
            (lambda: parameters.copy_to(array=None), "call_000_CopyTo(None)"),
            (lambda: parameters.copy_to([]), "call_000_CopyTo(<py 2>)"),
            (lambda: parameters.copy_to((item,)), "call_000_CopyTo(<py 3>)"),
            (lambda: parameters.copy_to(0, [], 0, 0), "call_001_CopyTo(0, <py 2>, 0, 0)"),
            (lambda: setattr(parameters, "capacity", 8), "set_Capacity(8)"),
        ]
        for action, entry in cases:
            with self.subTest(entry=entry):
                self.assertCalls(action, ["ConnectionParameterCollection." + entry])
        self.assertRefused(lambda: parameters.index_of(item), TypeError,
                           [None, None])
        self.assertRefused(lambda: parameters.last_index_of("x"), TypeError,
                           ["can't build ConnectionParameter value from 'str'"] * 3)
        for source, name in (((x for x in ()), "generator"),
                             (parameters, "vornal.zaviz.externalconnections.ConnectionParameterCollection")):
            with self.subTest(array=name):
                self.assertRefused(lambda: parameters.copy_to(source), TypeError,
                                   ["can't build Array value from '%s'" % name, None],
                                   ["SiApiArray_DA848F13.btp_IsAssignable(<%sConnectionParameterCollection>)"
                                    % CONNECTIONS] if source is parameters else [])
        self.assertRefused(lambda: setattr(parameters, "capacity", True), TypeError, INT32 % "bool")
        self.assertRefused(lambda: parameters.index_of(item, True), TypeError, [INT32 % "bool", None])
        with self.assertRaisesRegex(ValueError, "^custom sorting key is not supported$"):
            parameters.sort(key=len)
        self.assertRefused(lambda: setattr(parameters, "length", 1), AttributeError, None)


class QueryTableTests(CallCase):
    def setUp(self):
        super().setUp()
        self.book = z.Workbook()
        self.mashup = self.book.data_mashup

    def tearDown(self):
        del self.book, self.mashup

    def test_formulas_are_read_as_formulas_whatever_their_kind(self):
        formulas = self.mashup.power_query_formulas
        self.assertIs(type(formulas), qt.PowerQueryFormulaCollection)
        self.assertEqual([type(item) for item in formulas], [qt.PowerQueryFormula] * 2)
        self.assertEqual([item.name for item in formulas], ["Query1", "Function1"])
        self.assertEqual(str(formulas[1].get_type()),
                         "<vornal.tolmerin.Type Vornal.Daror.QueryTables.PowerQueryFormulaFunction>")
        function = qt.PowerQueryFormulaFunction._cast_to(formulas[1]).value
        self.assertIs(type(function), qt.PowerQueryFormulaFunction)
        self.assertFalse(hasattr(formulas[1], "f"))
        self.assertCalls(lambda: setattr(function, "f", None), ["PowerQueryFormulaFunction.set_F(None)"])
        self.assertEqual(self.assertCalls(lambda: function.name, ["PowerQueryFormula.get_Name()"]), "Function1")
        self.assertCalls(lambda: formulas.index_of(function, 0),
                         ["PowerQueryFormulaCollection.call_000_IndexOf("
                          "<Vornal.Daror.QueryTables.PowerQueryFormulaFunction>, 0)"])
        self.assertRefused(lambda: formulas.binary_search("x"), TypeError,
                           "can't build PowerQueryFormula value from 'str'")
        self.assertRefused(lambda: formulas.copy_to(5), TypeError, ["can't build Array value from 'int'", None])
        self.assertRefused(lambda: setattr(formulas, "capacity", True), TypeError, INT32 % "bool")
        first = formulas[0]
        self.assertRefused(lambda: setattr(first, "formula_definition", "x"), AttributeError, None)
        self.assertIs(type(formulas[0].power_query_formula_items), qt.PowerQueryFormulaItemCollection)
        self.assertIs(type(self.mashup.power_query_formula_parameters), qt.PowerQueryFormulaParameterCollection)
        del formulas, function, first

    def test_items_have_a_read_only_name_and_a_text_value(self):
        items = collection("Vornal.Daror.QueryTables.PowerQueryFormulaItemCollection", 1)
        item = items[0]
        self.assertIs(type(item), qt.PowerQueryFormulaItem)
        self.assertRefused(lambda: setattr(item, "name", "x"), AttributeError, None)
        self.assertCalls(lambda: setattr(item, "value", None), ["PowerQueryFormulaItem.set_Value(None)"])
        item.value = "Source"
        self.assertEqual(item.value, "Source")
        self.assertRefused(lambda: setattr(item, "value", 1), TypeError, "can't build String from 'int'")
        self.assertRefused(lambda: items.index_of(item), TypeError, [None, None])
        self.assertCalls(lambda: items.last_index_of(item),
                         ["PowerQueryFormulaItemCollection.call_000_LastIndexOf("
                          "<Vornal.Daror.QueryTables.PowerQueryFormulaItem>)"])
        self.assertRefused(lambda: items.binary_search("x"), TypeError,
                           "can't build PowerQueryFormulaItem value from 'str'")
        del items, item

    def test_parameters_and_their_collection_are_made_new_and_filled(self):
        Parameter, Parameters = qt.PowerQueryFormulaParameter, qt.PowerQueryFormulaParameterCollection
        parameter = self.assertCalls(Parameter, ["PowerQueryFormulaParameter.ctor_000_PowerQueryFormulaParameter()"])
        parameters = self.assertCalls(Parameters, [
            "PowerQueryFormulaParameterCollection.ctor_000_PowerQueryFormulaParameterCollection()"])
        for kind in (Parameter, Parameters):
            with self.subTest(refused=kind.__name__):
                self.assertRefused(lambda: kind(1), TypeError, None)
                self.assertRefused(lambda: kind(name="x"), TypeError, None)
        parameters.append(parameter)
        parameters.extend([Parameter(), Parameter()])
        parameters.insert(0, Parameter())
        self.assertCalls(lambda: parameters.append(None), ["SiApiCntCollection_1006B1DC.Add(None)"])
        self.assertEqual(len(parameters), 5)
        self.assertEqual([type(item) for item in parameters], [Parameter] * 4 + [type(None)])
        self.assertEqual(parameters[1], parameter)
        self.assertCalls(lambda: setattr(parameter, "name", None), ["PowerQueryFormulaParameter.set_Name(None)"])
        self.assertRefused(lambda: setattr(parameter, "parameter_definition", "x"), AttributeError, None)
        self.assertRefused(lambda: parameters.binary_search("x"), TypeError,
                           "can't build PowerQueryFormulaParameter value from 'str'")
        del parameter, parameters


if __name__ == "__main__":
    unittest.main()
