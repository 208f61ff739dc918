"""The cell store and the calculation classes: which overload a call selects
(read off the stand-in's call log), the values a cell keeps, the integer
indexer of Daror, the struct form of CellArea, the static members of
DazuzOdadar and the new argument kinds (Int16, Byte, enumerator,
collection, array list, stream)."""
import datetime
import decimal
import enum
import gc
import io
import operator
import unittest
import uuid

import expect_classes_cells as expect
import vornal.zaviz as z
from support import BalancedCase, control, fresh, new_wrapper

CONTROL = control()
CELL_AREA = b"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_CellArea_FAC80651"


def managed(type_name):
    """A wrapper of the named class holding a new managed object of its type."""
    return new_wrapper(getattr(z, type_name), "Vornal.Daror." + type_name)


class Colour(enum.IntEnum):
    RED = 1


class Number(int):
    pass


class CellTestCase(BalancedCase):
    """A workbook and its first sheet's cells, made before the handles are
    counted."""

    def setUp(self):
        self.workbook = z.Workbook()
        self.cells = self.workbook.worksheets.get(0).zaviz
        gc.collect()
        super(CellTestCase, self).setUp()


class PutValueTests(CellTestCase):
    def test_each_value_goes_to_its_overload(self):
        cell = self.cells.get(0, 0)
        area = z.CellArea()
        cases = [
            ((True,), {}, "call_000_PutValue(True)"),
            ((1,), {}, "call_001_PutValue(1)"),
            ((2 ** 31,), {}, "call_007_PutValue(2147483648)"),  # beyond Int32: the any-value overload, kind 6
            ((-2 ** 31 - 1,), {}, "call_007_PutValue(-2147483649)"),
            ((1.0,), {}, "call_002_PutValue(1.0)"),
            (("s",), {}, "call_005_PutValue('s')"),
            ((None,), {}, "call_005_PutValue(None)"),  # a missing string, length -1
            (("s", True), {}, "call_004_PutValue('s', True)"),
            (("s", True, False), {}, "call_003_PutValue('s', True, False)"),
            ((), {"string_value": "s", "is_converted": False}, "call_004_PutValue('s', False)"),
            ((datetime.date(2020, 1, 2),), {}, "call_006_PutValue(DateTime(637135200000000000))"),
            ((), {"date_time": datetime.datetime(2020, 1, 2)}, "call_006_PutValue(DateTime(637135200000000000))"),
            ((decimal.Decimal(8),), {}, "call_007_PutValue(<variant 8>)"),
            ((uuid.UUID(int=1),), {}, "call_007_PutValue(<variant 14>)"),
            (([1, "x"],), {}, "call_007_PutValue(<variant 15>)"),
            (((1,),), {}, "call_007_PutValue(<variant 16>)"),
            ((area,), {}, "call_007_PutValue(<Vornal.Daror.CellArea kind 2>)"),  # a struct wrapper
            ((Colour.RED,), {}, "call_007_PutValue(1)"),  # an enumeration member: only the any-value int
            ((), {"object_value": 5}, "call_007_PutValue(5)"),
        ]
        # Twice over, and once more in the other order: a group keeps the
        # choice a type made, and the choices kept change none.
        for args, kwargs, expected in cases + cases + cases[::-1]:
            with self.subTest(expected=expected):
                self.assertIsNone(self.assertCalls(lambda: cell.put_value(*args, **kwargs), ["Cell." + expected]))
        del area
        # Beyond 64 bits the int still takes the any-value overload; the
        # stand-in's managed side cannot read it.
        CONTROL.clear_logs()
        with self.assertRaisesRegex(TypeError, "^can't build integer value from 'int'$"):
            cell.put_value(2 ** 70)
        self.assertEqual(self.calls(), ["Cell.call_007_PutValue(None)"])

    def test_values_that_fit_no_overload(self):
        cell = self.cells.get(0, 0)
        texts = ["can't build bool from 'set'", "can't build 'Int32' from 'set'", "can't build 'Double' from 'set'",
                 "can't build String from 'set'", "can't build String from 'set'", "can't build String from 'set'",
                 "can't build DateTime from 'set'", "unknown variant type"]
        self.assertRefused(lambda: cell.put_value(set()), texts)
        # Another int subclass is no int to the strict converters and no
        # enumeration member to the any-value converter.
        self.assertRefused(lambda: cell.put_value(Number(3)), [t.replace("'set'", "'Number'") for t in texts])
        # The keyword belongs to the Int32 overload, whose converter refuses a bool.
        listed = self.assertRefused(lambda: cell.put_value(int_value=True), [None] * 8)
        self.assertEqual(listed[1], "can't build 'Int32' from 'bool'")

    def test_the_datetime_overload_refuses_alike_whatever_the_datetime_api_s_state(self):
        # Before any conversion has imported the datetime API, with it
        # imported, with a datetime module that has no API (the conversions
        # fail to import it) and with the module put back: each overload's
        # message where none fits, and a wrapper, a date and a date of a
        # subclass each in the overload that takes it.
        seen = fresh("""
import datetime, sys, types
cell = z.Workbook().worksheets.get(0).zaviz.get(0, 0)
book = z.Workbook()
class Day(datetime.date):
    pass
def put(value):
    CONTROL.clear_logs()
    try:
        cell.put_value(value)
    except TypeError as error:
        return [error.args[0], calls()]
    return ["ok", calls()]
def states():
    return [put(set()), put(book), put(set()), put(datetime.date(2020, 1, 2)), put(Day(2020, 1, 2)), put(set())]
seen = [states()]
real = sys.modules["datetime"]
sys.modules["datetime"] = types.ModuleType("datetime")
seen.append([put(set()), put(set())])
sys.modules["datetime"] = real
seen.append(states())
report(seen)
""")
        texts = ["can't build bool from 'set'", "can't build 'Int32' from 'set'", "can't build 'Double' from 'set'",
                 "can't build String from 'set'", "can't build String from 'set'", "can't build String from 'set'",
                 "can't build DateTime from 'set'", "unknown variant type"]
        day = "Cell.call_006_PutValue(DateTime(637135200000000000))"
        state = [[texts, []], ["ok", ["Cell.call_007_PutValue(<Vornal.Daror.Workbook>)"]], [texts, []],
                 ["ok", [day]], ["ok", [day]], [texts, []]]
        no_api = texts[:6] + ["module 'datetime' has no attribute 'datetime_CAPI'"] * 2
        self.assertEqual(seen, [state, [[no_api, []], [no_api, []]], state])

    def test_the_value_reads_back_as_stored(self):
        cell = self.cells.get(2, 1)
        moment = datetime.datetime(2021, 3, 4, 5, 6, 7)
        number = decimal.Decimal("1.5")
        items = [1, "x"]
        cases = [(True, True), (7, 7), (2 ** 40, 2 ** 40), (2.5, 2.5), ("text", "text"), (None, None),
                 (moment, moment), (number, number)]
        for stored, expected in cases:
            with self.subTest(stored=stored):
                cell.put_value(stored)
                self.assertEqual(cell.value, expected)
                cell.value = stored
                self.assertEqual(cell.value, expected)
        cell.value = items
        self.assertEqual(cell.value, items)
        area = z.CellArea()
        area.start_row = 4
        cell.value = area
        kept = cell.value
        self.assertIsInstance(kept, z.CellArea)
        self.assertEqual(kept.start_row, 4)
        del kept, area

    def test_a_list_or_tuple_is_copied_when_stored_and_when_read(self):
        # The managed side reads the items once, when the value is stored,
        # and builds a new list of them on every read: neither the object
        # given nor one read back is what the cell keeps.
        cell = self.cells.get(2, 2)
        inner = [3]
        book = self.workbook
        for given in ([1, "x", None, 2.5, inner, book], (1, "x", None, 2.5, inner, book)):
            for store in ("put_value", "value"):
                with self.subTest(given=type(given).__name__, store=store):
                    if store == "put_value":
                        self.assertCalls(lambda: cell.put_value(given),
                                         ["Cell.call_007_PutValue(<variant %d>)" % (15 if type(given) is list else 16)])
                    else:
                        cell.value = given
                    first, second = cell.value, cell.value
                    self.assertIs(type(first), list)
                    self.assertEqual(first, [1, "x", None, 2.5, [3], book])
                    self.assertIsNot(first, given)
                    self.assertIsNot(first, second)
                    self.assertIs(first[4], inner)  # an item is kept as it was read
                    first.append("read")
                    if type(given) is list:
                        given.append("given")
                    self.assertEqual(cell.value, [1, "x", None, 2.5, [3], book])
                    if type(given) is list:
                        given.pop()
                    del first, second
        cell.value = None  # the workbook's wrapper the cell kept goes with it

    def test_a_list_with_an_item_of_no_value_kind_stores_nothing(self):
        cell = self.cells.get(2, 3)
        cell.value = "kept"
        stores = {"put_value": cell.put_value, "value": lambda value: setattr(cell, "value", value)}
        for given in ([1, object()], (1, {}), [1, [2], set()]):
            for store in stores:
                with self.subTest(given=given, store=store):
                    with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
                        stores[store](given)
                    self.assertEqual(cell.value, "kept")

    def test_the_typed_reads(self):
        cell = self.cells.get("C2")
        self.assertEqual((cell.row, cell.column, cell.name), (1, 2, "C2"))
        self.assertIs(cell.type, z.CellValueType.IS_NULL)
        cell.put_value("12", True)  # converted: the number it spells
        self.assertEqual(cell.value, 12)
        self.assertIs(cell.type, z.CellValueType.IS_NUMERIC)
        cell.put_value(1.1)
        self.assertIsInstance(cell.float_value, float)
        self.assertNotEqual(cell.float_value, 1.1)  # the single-precision value, widened
        self.assertAlmostEqual(cell.float_value, 1.1, places=6)
        self.assertEqual((cell.double_value, cell.int_value, cell.string_value), (1.1, 1, "1.1"))
        self.assertIs(cell.is_numeric_value, True)
        cell.put_value(datetime.datetime(2020, 1, 2, 3, 4, 5))
        self.assertEqual(cell.date_time_value, datetime.datetime(2020, 1, 2, 3, 4, 5))
        self.assertIs(cell.type, z.CellValueType.IS_DATE_TIME)

    def test_assignments_that_convert_nothing_call_nothing(self):
        cell = self.cells.get(0, 0)
        CONTROL.clear_logs()
        with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
            cell.value = set()
        self.assertEqual(self.calls(), [])
        self.assertCalls(lambda: setattr(cell, "value", None), ["Cell.set_Value(None)"])


class DarorTests(CellTestCase):
    def test_the_indexer(self):
        first, second = self.cells.get(0, 0), self.cells.get(5, 3)
        self.assertEqual(self.assertCalls(lambda: self.cells[1], ["Daror.btp_SqGetItem(1)"]), second)
        self.assertIsInstance(self.cells[0], z.Cell)
        # No length is added to a negative index; past the used range, status 2.
        for index in (-1, 2):
            with self.subTest(index=index):
                CONTROL.clear_logs()
                with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                    self.cells[index]
                self.assertEqual(self.calls(), ["Daror.btp_SqGetItem(%d)" % index])
        # Beyond Int32: out of range without a call.
        for index in (2 ** 31, -2 ** 31 - 1):
            with self.subTest(index=index):
                CONTROL.clear_logs()
                with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                    self.cells[index]
                self.assertEqual(self.calls(), [])
        CONTROL.clear_logs()
        for refused in (lambda: len(self.cells), lambda: self.cells[0:1], lambda: self.cells["A1"],
                        lambda: operator.setitem(self.cells, 0, first), lambda: operator.delitem(self.cells, 0)):
            with self.assertRaises(TypeError):
                refused()
        self.assertEqual(self.calls(), [])
        del first, second

    def test_a_null_handle_reaches_the_managed_side_as_null(self):
        empty = z.Daror.__new__(z.Daror)
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.NullReferenceException\)"):
            empty[0]
        area = z.CellArea.__new__(z.CellArea)
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.NullReferenceException\)"):
            area.start_row
        self.cells.clear_range(area)  # a CellArea passes its (null) struct handle as it is
        self.assertEqual(self.calls(), ["Daror.btp_SqGetItem(0)", "CellArea.get_StartRow()",
                                        "Daror.call_000_ClearRange(None)"])
        del empty, area

    def test_a_managed_failure_of_the_indexer(self):
        self.cells.get(0, 0)
        CONTROL.raise_on_next_call(b"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Zaviz_968CBA03", b"btp_SqGetItem",
                                   b"System.Exception", b"refused")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.Exception\): refused$"):
            self.cells[0]

    def test_a_read_with_status_0_and_an_error_pending_fails_and_releases_its_item(self):
        # The stand-in reads the element and answers status 0 beside the
        # exception it raises: a cell's handle, the data table's int (one of
        # the interpreter's own, whose references are counted).
        kept = 237
        table = self.workbook.zaviz_data_table_factory.get_instance([kept], True)
        self.cells.get(0, 0)
        for indexed, binding in ((self.cells, b"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Zaviz_968CBA03"),
                                 (table, b"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_IZavizDa_39BC00DB")):
            with self.subTest(binding=binding), self.assertBalanced(kept):
                CONTROL.generic_answer(binding, b"btp_SqGetItem", 0)
                CONTROL.raise_on_next_call(binding, b"btp_SqGetItem", b"System.Exception", b"refused")
                with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.Exception\): refused$"):
                    indexed[0]
                self.assertIsNotNone(indexed[0])
        del table

    def test_iteration_takes_the_enumerator(self):
        self.assertIsNone(self.cells.first_cell)
        made = [self.cells.get(1, 0), self.cells.get(0, 1), self.cells.get(0, 0)]
        self.assertEqual((self.cells.first_cell, self.cells.last_cell), (made[2], made[0]))
        CONTROL.clear_logs()
        self.assertEqual(list(self.cells), [made[2], made[1], made[0]])  # in row, then column order
        self.assertFalse(any("SqGetItem" in line for line in self.calls()), self.calls())
        self.assertTrue(made[0] in self.cells)
        self.assertEqual((self.cells.count, self.cells.count_large), (3, 3))
        self.assertEqual((self.cells.max_row, self.cells.max_column, self.cells.min_row), (1, 1, 0))
        del made

    def test_cells_by_name_and_by_position(self):
        self.assertEqual(self.assertCalls(lambda: self.cells.get(row=1, column=2).name, [
            "Daror.call_000_Get(1, 2)", "Cell.get_Name()"]), "C2")
        self.assertEqual(self.cells.get(cell_name="C2"), self.cells.get(1, 2))
        self.assertIsNone(self.cells.check_cell(9, 9))
        self.assertEqual(self.cells.check_cell(1, 2), self.cells.get_cell(1, 2))
        self.assertRefused(lambda: self.cells.get(1), [None, "can't build String from 'int'"])
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(Vornal\.Daror\.ZavizException\): Invalid cell"):
            self.cells.get("A0")

    def test_an_int16_index_is_checked_before_the_call(self):
        listed = self.assertRefused(lambda: self.cells.end_cell_in_column(40000), [
            "value too big to convert to 'Int16'", None])
        self.assertIn("'end_row'", listed[1])  # the second overload lacks its further arguments
        self.assertRefused(lambda: self.cells.end_cell_in_column(-40000), ["value too small to convert to 'Int16'",
                                                                           None])
        self.assertCalls(lambda: self.cells.end_cell_in_column(-32768), ["Daror.call_000_EndCellInColumn(-32768)"])
        self.assertCalls(lambda: self.cells.end_cell_in_row(40000), ["Daror.call_000_EndCellInRow(40000)"])
        self.assertCalls(lambda: self.cells.end_cell_in_column(0, 9, 1, 2),
                         ["Daror.call_001_EndCellInColumn(0, 9, 1, 2)"])

    def test_arrays_are_read_through_their_readers(self):
        # The str array overload comes first: a list always selects it, and
        # its reader refuses the int.
        CONTROL.clear_logs()
        with self.assertRaisesRegex(TypeError, r"^can't build String from 'int'$"):
            self.cells.import_array([1], 0, 0, True)
        self.assertEqual(self.calls(), ["Daror.call_000_ImportArray(<py 2>, 0, 0, True)"])
        self.assertCalls(lambda: self.cells.import_array(int_array=[1, 2], first_row=0, first_column=0,
                                                         is_vertical=True),
                         ["Daror.call_001_ImportArray(<py 2>, 0, 0, True)"])
        self.assertEqual([self.cells.get(row, 0).value for row in (0, 1)], [1, 2])
        self.cells.import_array(("a", "b"), 3, 0, False)  # a sequence: kind 3
        self.assertEqual([self.cells.get(3, column).value for column in (0, 1)], ["a", "b"])

    def test_collections_lists_and_streams_are_read_through_the_callbacks(self):
        self.assertCalls(lambda: self.cells.import_array_list([True, 2.5], 0, 4, False),
                         ["Daror.call_000_ImportArrayList(<py 2>, 0, 4, False)"])
        self.assertEqual((self.cells.get(0, 4).value, self.cells.get(0, 5).value), (True, 2.5))
        with self.assertRaisesRegex(TypeError, r"^can't build ArrayList value from 'int'$"):
            self.cells.import_array_list(1, 0, 0, False)
        self.assertEqual(self.cells.import_custom_objects(["a", "b"], 0, 0, None), 2)
        self.assertEqual(self.cells.import_custom_objects(("a", "b", "c"), 0, 0, None), 3)
        with self.assertRaisesRegex(TypeError, r"can't build List value from 'int'"):
            self.cells.import_custom_objects(1, 0, 0, None)
        stream = io.BytesIO(b"a;1\nb;2\n")
        self.assertCalls(lambda: self.cells.import_csv(stream, ";", True, 5, 0),
                         ["Daror.call_001_ImportCSV(<py 2>, ';', True, 5, 0)"])
        self.assertEqual([[self.cells.get(row, column).value for column in (0, 1)] for row in (5, 6)],
                         [["a", 1], ["b", 2]])
        # A path passes unchanged; the stand-in opens no file.
        self.assertCalls(lambda: self.cells.import_csv("/no/such/file.csv", ",", False, 0, 0),
                         ["Daror.call_000_ImportCSV('/no/such/file.csv', ',', False, 0, 0)"])
        del stream

    def test_the_data_table_factory_chooses_by_container(self):
        factory = self.workbook.zaviz_data_table_factory
        # The managed side reads the Int32 items of the list: a float fails the call.
        with self.assertRaisesRegex(TypeError, r"^can't build 'Int32' from 'float'$"):
            self.assertCalls(lambda: factory.get_instance([1.0], ["a"]), [])
        self.assertEqual(self.calls(), ["ZavizDataTableFactory.call_000_GetInstance(<py 2>, <py 2>)"])
        self.assertIsInstance(self.assertCalls(lambda: factory.get_instance([1], ["a"]), [
            "ZavizDataTableFactory.call_000_GetInstance(<py 2>, <py 2>)"]), z.IZavizDataTable)
        self.assertCalls(lambda: factory.get_instance([1], True),
                         ["ZavizDataTableFactory.call_001_GetInstance(<py 2>, True)"])
        self.assertCalls(lambda: factory.get_instance(collection=[1]),
                         ["ZavizDataTableFactory.call_006_GetInstance(<py 2>)"])
        listed = self.assertRefused(lambda: factory.get_instance([1], 1), [
            "can't build Array value from 'int'", "can't build bool from 'int'", "can't build Array value from 'int'",
            "can't build bool from 'int'", "can't build Array value from 'int'", "can't build bool from 'int'",
            None])
        self.assertIn("at most 1 argument", listed[6])
        del factory

    def test_the_tables_in_their_order(self):
        for cls, methods, properties in ((z.Daror, expect.DAROR_METHODS, expect.DAROR_PROPERTIES),
                                         (z.Cell, expect.CELL_METHODS, expect.CELL_PROPERTIES)):
            with self.subTest(cls=cls.__name__):
                kinds = dict((name, type(value).__name__) for name, value in vars(cls).items())
                self.assertEqual([name for name in vars(cls) if kinds[name] in ("method_descriptor",
                                                                                "classmethod_descriptor")], methods)
                self.assertEqual([name for name in vars(cls) if kinds[name] == "getset_descriptor"], properties)
        cell = self.cells.get(0, 0)
        CONTROL.clear_logs()
        for method in (self.cells.clear, self.cells.get_row_enumerator, cell.to_json, cell.get_table):
            with self.assertRaisesRegex(TypeError, "takes no arguments"):
                method(1)
        self.assertEqual(self.calls(), [])
        del cell

    def test_disposal_and_construction(self):
        with self.cells as entered:
            self.assertIs(entered, self.cells)


class FilterTests(CellTestCase):
    def test_a_colour_filter_is_the_filter_of_its_field_column(self):
        auto = self.workbook.worksheets.get(0).auto_filter
        auto.add_font_color_filter(1, None)
        auto.add_fill_color_filter(3, z.BackgroundType.SOLID, None, None)
        auto.add_fill_color_filter(1, z.BackgroundType.SOLID, None, None)  # the same column again
        columns = auto.filter_columns
        self.assertEqual([column.field_index for column in columns], [1, 3])
        for column in columns:
            self.assertIs(type(column.filter), z.ColorFilter)  # an object-typed value of its registered type
            self.assertEqual(column.filter_type, z.FilterType.COLOR_FILTER)
            self.assertIs(column.filter.filter_by_fill_color, True)
        del auto, columns, column


class CellAreaTests(CellTestCase):
    def test_construction(self):
        area = self.assertCalls(z.CellArea, ["CellArea.ctor_000_CellArea()"])
        self.assertEqual(repr(area), "Vornal.Daror.CellArea")
        self.assertRaises(TypeError, z.CellArea, 1)
        self.assertRaises(TypeError, z.CellArea, start_row=1)
        with self.assertRaises(TypeError):
            type("Derived", (z.CellArea,), {})
        before = CONTROL.live_handles()
        area.__init__()  # the first struct handle is released
        self.assertEqual(CONTROL.live_handles(), before)
        made = self.assertCalls(lambda: z.CellArea.create_cell_area(1, 2, 3, 4),
                                ["CellArea.call_000_CreateCellArea(1, 2, 3, 4)"])
        self.assertIsInstance(made, z.CellArea)
        named = self.assertCalls(lambda: z.CellArea.create_cell_area("B2", "D9"),
                                 ["CellArea.call_001_CreateCellArea('B2', 'D9')"])
        self.assertEqual((named.start_row, named.start_column, named.end_row, named.end_column), (1, 1, 8, 3))
        CONTROL.clear_logs()
        with self.assertRaisesRegex(RuntimeError, r"Invalid cell name: null$"):  # None: a missing string
            z.CellArea.create_cell_area("A1", None)
        self.assertEqual(self.calls(), ["CellArea.call_001_CreateCellArea('A1', None)"])
        self.assertRefused(lambda: z.CellArea.create_cell_area(1, "A1"), [None, "can't build String from 'int'"])
        del area, made, named

    def test_members_on_the_struct_handle(self):
        area = z.CellArea()
        self.assertCalls(lambda: setattr(area, "start_row", 3), ["CellArea.set_StartRow(3)"])
        self.assertEqual(area.start_row, 3)
        with self.assertRaisesRegex(TypeError, r"^can't build 'Int32' from 'float'$"):
            area.end_row = 1.0
        self.assertCalls(lambda: area.compare_to(1), ["CellArea.call_000_CompareTo(1)"])
        self.assertEqual(str(area.get_type()), "<vornal.tolmerin.Type Vornal.Daror.CellArea>")
        self.assertEqual(area, area)
        self.assertNotEqual(area, 1)
        self.assertNotEqual(hash(area), -1)
        del area

    def test_a_parameter_takes_a_record_and_refuses_none(self):
        area = z.CellArea()
        # A struct record of kind 1 for the parameter; kind 2 for an any value.
        self.assertCalls(lambda: self.cells.clear_range(area),
                         ["Daror.call_000_ClearRange(<Vornal.Daror.CellArea kind 1>)"])
        cell = self.cells.get(0, 0)
        self.assertCalls(lambda: setattr(cell, "value", area), ["Cell.set_Value(<Vornal.Daror.CellArea kind 2>)"])
        self.assertRefused(lambda: self.cells.clear_range(None), ["can't build CellArea value from 'NoneType'",
                                                                  None])
        with self.assertRaisesRegex(TypeError, r"can't build Style value from 'vornal.zaviz.CellArea'"):
            self.cells.apply_style(area, None)
        del area, cell

    def test_the_built_ins_take_records(self):
        area = z.CellArea()
        cell = self.cells.get(0, 0)
        CONTROL.clear_logs()
        self.assertEqual(z.CellArea._cast_as(None).code, 0)
        self.assertIs(z.CellArea._is_assignable(None), False)
        self.assertIs(z.CellArea._is_assignable(1), False)
        self.assertEqual(self.calls(), [])
        self.assertIs(z.CellArea._is_assignable(area), True)
        self.assertIs(z.CellArea._is_assignable(cell), False)
        cast = z.CellArea._cast_as(area)
        self.assertEqual(cast.code, 1)
        self.assertIsInstance(cast.value, z.CellArea)
        self.assertEqual(z.CellArea._cast_as(cell).code, 0)
        del area, cell, cast


class StaticMemberTests(CellTestCase):
    def test_a_setting_is_kept(self):
        helper = z.DazuzOdadar
        self.assertCalls(lambda: helper.set_dpi(120.0), ["DazuzOdadar.setsa_DPI(120.0)"])
        self.assertEqual(self.assertCalls(lambda: helper.dpi, ["DazuzOdadar.getsa_DPI()"]), 120.0)
        CONTROL.clear_logs()
        with self.assertRaisesRegex(TypeError, r"^can't build 'Double' from 'int'$"):
            helper.set_dpi(120)
        with self.assertRaisesRegex(TypeError, r"takes no keyword arguments"):
            helper.set_dpi(dpi=1.0)
        for wrong in ((), (1.0, 2.0)):
            with self.assertRaises(TypeError):
                helper.set_dpi(*wrong)
        with self.assertRaises(TypeError):
            helper.dpi = 1.0
        with self.assertRaises(TypeError):
            del helper.dpi
        self.assertEqual(self.calls(), [])
        self.assertIs(type(vars(helper)["dpi"]), z._FieldDescrType)
        helper.set_startup_path(None)
        self.assertIsNone(helper.startup_path)
        helper.set_startup_path("/opt/zaviz")
        self.assertEqual(helper.startup_path, "/opt/zaviz")
        helper.set_is_cloud_platform(True)
        self.assertIs(helper.is_cloud_platform, True)
        helper.set_custom_implementation_factory(None)
        self.assertIsNone(helper.custom_implementation_factory)
        self.assertIsInstance(helper.significant_digits, int)

    def test_the_tables_of_the_static_form(self):
        own = [name for name in vars(z.DazuzOdadar) if not name.startswith(("__", "_vornal"))]
        self.assertEqual(own[:2], ["create_safe_sheet_name", "get_text_width"])
        setters = ["set_significant_digits", "set_dpi", "set_startup_path", "set_alt_start_path", "set_library_path",
                   "set_custom_implementation_factory", "set_is_cloud_platform"]
        start = own.index("get_type")
        self.assertEqual(own[start:start + 8], ["get_type"] + setters)
        self.assertEqual(own[start + 8:start + 14], ["_type_of", "_cast_to", "_cast_from", "_reinterpret_obj",
                                                     "_cast_as", "_is_assignable"])
        self.assertEqual(own[-7:], ["significant_digits", "dpi", "startup_path", "alt_start_path", "library_path",
                                    "custom_implementation_factory", "is_cloud_platform"])

    def test_names_and_indexes(self):
        helper = z.DazuzOdadar
        cases = [
            (([], []), "call_000_CellNameToIndex('C7', 0, 0)", ([6], [2])),
            (([7], []), "call_000_CellNameToIndex('C7', 7, 0)", ([6], [2])),
            (([None, "x"], [1, 2]), "call_000_CellNameToIndex('C7', 0, 1)", ([6, "x"], [2, 2])),
        ]
        for lists, expected, after in cases:
            with self.subTest(expected=expected):
                self.assertIsNone(self.assertCalls(lambda: helper.cell_name_to_index("C7", *lists),
                                                   ["DazuzOdadar." + expected]))
                self.assertEqual(lists, after)
        CONTROL.clear_logs()
        with self.assertRaisesRegex(TypeError, r"^argument should be empty list or list contains default value, "
                                               r"not 'tuple'$"):
            helper.cell_name_to_index("C7", (), [])
        row, column = [5], []
        with self.assertRaisesRegex(RuntimeError, "ZavizException"):
            helper.cell_name_to_index("7C", row, column)
        self.assertEqual((row, column), ([5], []))  # a failed call writes nothing
        self.assertEqual((helper.cell_index_to_name(6, 2), helper.column_index_to_name(27),
                          helper.row_index_to_name(0)), ("C7", "AB", "1"))
        self.assertEqual((helper.column_name_to_index("AB"), helper.row_name_to_index("7")), (27, 6))
        self.assertEqual(helper.create_safe_sheet_name("a", "_"), None)
        self.assertRefused(lambda: helper.create_safe_sheet_name("a", "__"),
                           [None, "string must contain one UTF-16 code unit"])
        with self.assertRaises(TypeError):
            helper.get_version(1)
        self.assertCalls(lambda: helper.merge_files(["a", "b"], "c", "d"),
                         ["DazuzOdadar.call_000_MergeFiles(<py 2>, 'c', 'd')"])


class KindTests(CellTestCase):
    def test_a_byte_property(self):
        column = self.cells.check_column(0)
        for value in (0, 255):
            column.group_level = value
            self.assertEqual(column.group_level, value)
        CONTROL.clear_logs()
        for value, error, text in ((256, OverflowError, r"^value too big to convert to 'Byte'$"),
                                   (-1, OverflowError, None), (True, TypeError, r"^can't build 'Byte' from 'bool'$"),
                                   (1.0, TypeError, r"^can't build 'Byte' from 'float'$")):
            with self.subTest(value=value):
                with self.assertRaises(error) as caught:
                    column.group_level = value
                if text is not None:
                    self.assertRegex(str(caught.exception), text)
        self.assertEqual(self.calls(), [])
        self.assertEqual(column.group_level, 255)
        del column

    def test_an_enumerator_parameter(self):
        monitor = managed("AbstractCalculationMonitor")
        self.assertIs(self.assertCalls(lambda: monitor.on_circular(iter([])),
                                       ["AbstractCalculationMonitor.call_000_OnCircular(<py 2>)"]), True)
        cells = iter([1, 2])
        self.assertCalls(lambda: monitor.on_circular(cells), ["AbstractCalculationMonitor.call_000_OnCircular(<py 2>)"])
        self.assertEqual(list(cells), [])  # read to its end
        self.assertCalls(lambda: monitor.on_circular(None), ["AbstractCalculationMonitor.call_000_OnCircular(None)"])
        CONTROL.clear_logs()
        for refused, name in (([], "list"), (1, "int")):
            with self.subTest(name=name):
                with self.assertRaisesRegex(TypeError, r"^can't build IEnumerator value from '%s'$" % name):
                    monitor.on_circular(refused)
        self.assertEqual(self.calls(), [])

        def failing():
            yield 1
            raise ValueError("no more")

        with self.assertRaises(Exception) as caught:
            monitor.on_circular(failing())
        self.assertIn("no more", str(caught.exception))
        del monitor


if __name__ == "__main__":
    unittest.main()
