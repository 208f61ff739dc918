"""Pivot tables: which overload a call of their method groups selects (read
off the stand-in's call log), the strict converters of their parameters
and properties, the own integer indexer of the field and item collections,
the context managers, the constructible classes, and the road a user takes:
a sheet's pivot table, a row field, a hidden item, a refresh."""
import datetime
import unittest

import vornal.zaviz as z
from support import BalancedCase, MembersCase, control, handle, new_wrapper

P = z.pivot
CONTROL = control()

FIELD = "<Vornal.Daror.Pivot.PivotField>"
TABLE = "<Vornal.Daror.Pivot.PivotTable>"
STYLE = "<Vornal.Daror.Style>"
UTC = datetime.timezone.utc
EPOCH_TICKS = 621355968000000000  # 1970-01-01 in ticks
KIND_UTC, KIND_LOCAL = 1 << 62, 2 << 62
INT32, STRING, DOUBLE, DATETIME = ("can't build 'Int32' from '%s'", "can't build String from '%s'",
                                   "can't build 'Double' from '%s'", "can't build DateTime from '%s'")


def ticks(moment):
    """The UTC ticks of an aware datetime."""
    delta = moment - datetime.datetime(1970, 1, 1, tzinfo=UTC)
    return EPOCH_TICKS + (delta.days * 86400 + delta.seconds) * 10 ** 7 + delta.microseconds * 10


class OtherInt(int):
    pass


class PivotCase(MembersCase):
    """A workbook's first sheet with one pivot table (base fields "Field1" to
    "Field3" of three items each), released again at the end of the case."""

    def setUp(self):
        super(PivotCase, self).setUp()
        self.book = z.Workbook()
        self.sheet = self.book.worksheets.get(0)
        self.tables = self.sheet.pivot_tables
        self.tables.add("A1:C4", "E3", "Sales")
        self.table = self.tables[0]
        self.field = self.table.base_fields[0]
        self.style = new_wrapper(z.Style, "Vornal.Daror.Style")
        CONTROL.clear_logs()

    def tearDown(self):
        del self.book, self.sheet, self.tables, self.table, self.field, self.style


class OverloadTests(PivotCase):
    def test_hide_item(self):
        field = self.field
        field.add_calculated_item("Extra", "=1")  # a fourth item, at index 3
        for args, kwargs, expected in [
                ((3, True), {}, "call_000_HideItem(3, True)"),
                (("Item2", True), {}, "call_001_HideItem('Item2', True)"),
                ((), {"item_value": "Item1", "is_hidden": False}, "call_001_HideItem('Item1', False)"),
                ((), {"index": 0, "is_hidden": True}, "call_000_HideItem(0, True)"),
                ((None, True), {}, "call_001_HideItem(None, True)")]:
            with self.subTest(expected=expected):
                self.assertCalls(lambda: field.hide_item(*args, **kwargs), ["PivotField." + expected])
        self.assertEqual([item.is_hidden for item in field.pivot_items], [True, True, False, True])
        for value, name in [(True, "bool"), (P.PivotFieldType.ROW, "PivotFieldType"), (OtherInt(1), "OtherInt")]:
            with self.subTest(value=value):
                self.assertRefused(lambda: field.hide_item(value, True), [INT32 % name, STRING % name])

    def test_set_manual_group_field(self):
        table, field = self.table, self.field
        start = datetime.datetime(2020, 1, 1, tzinfo=UTC)
        end = datetime.datetime(2020, 2, 1, 1, 30, tzinfo=datetime.timezone(datetime.timedelta(hours=2)))
        stamp = lambda moment: "DateTime(%d)" % (ticks(moment) | KIND_UTC)
        for args, expected in [
                ((0, 1.5, 9.5, None, 2.0), "call_000_SetManualGroupField(0, 1.5, 9.5, None, 2.0)"),
                ((field, 1.5, 9.5, [1, 2], 2.0), "call_001_SetManualGroupField(%s, 1.5, 9.5, <py 2>, 2.0)" % FIELD),
                ((None, 1.5, 9.5, (1,), 2.0), "call_001_SetManualGroupField(None, 1.5, 9.5, <py 3>, 2.0)"),
                ((0, start, end, [], 5), "call_002_SetManualGroupField(0, %s, %s, <py 2>, 5)" % (stamp(start), stamp(end))),
                ((field, start, end, None, 5), "call_003_SetManualGroupField(%s, %s, %s, None, 5)" %
                 (FIELD, stamp(start), stamp(end)))]:
            with self.subTest(expected=expected):
                self.assertCalls(lambda: table.set_manual_group_field(*args), ["PivotTable." + expected])
        # Int bounds fit no overload: the four messages in try order.
        self.assertRefused(lambda: table.set_manual_group_field(0, 1, 2, [], 3),
                           [DOUBLE % "int", "can't build PivotField value from 'int'", DATETIME % "int",
                            "can't build PivotField value from 'int'"])
        self.assertRefused(lambda: table.set_manual_group_field(0, 1.0, 2.0, 5, 3.0),
                           ["can't build ArrayList value from 'int'", "can't build PivotField value from 'int'",
                            DATETIME % "float", "can't build PivotField value from 'int'"])

    def test_pivot_tables_add(self):
        tables = self.tables
        pages = P.PivotPageFields()
        for args, kwargs, expected in [
                (("A1:C4", "H3", "T1"), {}, "call_000_Add('A1:C4', 'H3', 'T1')"),
                (("A1:C4", 2, 7, "T2"), {}, "call_002_Add('A1:C4', 2, 7, 'T2')"),
                ((), {"source_data": "A1:C4", "dest_cell_name": "H9", "table_name": "T3", "use_same_source": True},
                 "call_001_Add('A1:C4', 'H9', 'T3', True)"),
                (("A1:C4", 2, 7, "T4", False), {}, "call_003_Add('A1:C4', 2, 7, 'T4', False)"),
                ((self.table, "H3", "T5"), {}, "call_004_Add(%s, 'H3', 'T5')" % TABLE),
                ((self.table, 2, 7, "T6"), {}, "call_005_Add(%s, 2, 7, 'T6')" % TABLE),
                ((None, "H3", "T7"), {}, "call_000_Add(None, 'H3', 'T7')"),
                (("RQS", True, pages, "H3", "T8"), {},
                 "call_006_Add(<py 3>, True, <Vornal.Daror.Pivot.PivotPageFields>, 'H3', 'T8')"),
                ((["North", "South"], False, None, 2, 7, "T9"), {}, "call_007_Add(<py 2>, False, None, 2, 7, 'T9')")]:
            with self.subTest(expected=expected):
                added = self.assertCalls(lambda: tables.add(*args, **kwargs), ["PivotTableCollection." + expected])
                self.assertEqual(tables[added].name, expected.rsplit("'", 2)[1])
        # A str for the str[] source is its characters.
        self.assertEqual([field.name for field in tables[8].base_fields], ["R", "Q", "S"])
        self.assertEqual([field.name for field in tables[9].base_fields], ["North", "South"])
        self.assertEqual(len(tables), 10)
        del pages

    def test_format_and_the_other_groups(self):
        table, field, style = self.table, self.field, self.style
        row, data = P.PivotFieldType.ROW, P.PivotFieldType.DATA
        for action, expected in [
                (lambda: table.format(None, style), "call_000_Format(None, %s)" % STYLE),
                (lambda: table.format(2, 3, style), "call_001_Format(2, 3, %s)" % STYLE),
                (lambda: table.add_field_to_area(row, "Field2"), "call_000_AddFieldToArea(1, 'Field2')"),
                (lambda: table.add_field_to_area(data, 2), "call_001_AddFieldToArea(8, 2)"),
                (lambda: table.add_field_to_area(row, field), "call_002_AddFieldToArea(1, %s)" % FIELD),
                (lambda: table.remove_field(row, "Field2"), "call_000_RemoveField(1, 'Field2')"),
                (lambda: table.move("J1"), "call_001_Move('J1')"),
                (lambda: table.move(dest_cell_name="J2"), "call_001_Move('J2')"),
                (lambda: table.move(4, 5), "call_000_Move(4, 5)"),
                (lambda: table.add_calculated_field("Net", "=Field3*2"), "call_001_AddCalculatedField('Net', '=Field3*2')"),
                (lambda: table.set_ungroup(field), "call_001_SetUngroup(%s)" % FIELD)]:
            with self.subTest(expected=expected):
                self.assertCalls(action, ["PivotTable." + expected])
        self.assertEqual([f.name for f in table.row_fields], ["Field1"])
        self.assertEqual([f.name for f in table.data_fields], ["Field3"])
        CONTROL.clear_logs()
        with self.assertRaises(TypeError) as caught:
            table.move(True, 1)
        self.assertEqual(len(caught.exception.args[0]), 2)
        self.assertEqual(caught.exception.args[0][0], INT32 % "bool")
        self.assertEqual(self.calls(), [])


class ResultTests(PivotCase):
    def test_results_of_the_item_field_and_table(self):
        item = self.field.pivot_items[0]
        self.assertEqual(item.get_string_value(), "Item1")
        self.assertEqual(item.value, "Item1")
        # The DateTime record the stand-in fills in kind (of no particular kind).
        self.assertEqual(self.assertCalls(item.get_date_time_value, ["PivotItem.call_000_GetDateTimeValue()"]),
                         datetime.datetime(2020, 1, 1))
        # Results in kind: an array list, a str array, each new per call.
        filters = self.field.get_pivot_filters()
        self.assertEqual((type(filters), list(filters)), (z._quelda._interop._ArrListWrapper, [1, 2]))
        source = self.table.get_source()
        self.assertEqual((type(source), list(source)), (z._quelda._generic._ArrayWrapper_CBE911FC, ["item 1", "item 2"]))
        self.assertIsNot(self.table.get_source(), source)
        del filters, source
        with self.assertRaises(TypeError):
            self.field.get_pivot_filters(None)
        self.assertIsInstance(self.field.range, P.SxRng)
        self.assertIsInstance(self.table.pivot_formats, P.PivotTableFormatCollection)
        del item

    def test_formulas_and_sources_pass_unchanged(self):
        formula = "=SUM(Sheet1!A1:A9)/\u00e9\U0001f600"
        self.assertCalls(lambda: self.field.add_calculated_item("Calc", formula),
                         ["PivotField.call_000_AddCalculatedItem('Calc', '%s')" % formula])
        self.assertCalls(lambda: self.table.add_calculated_field("F", formula, False),
                         ["PivotTable.call_000_AddCalculatedField('F', '%s', False)" % formula])
        self.assertEqual(self.table.base_fields[3].get_calculated_field_formula(), formula)
        self.assertEqual(self.table.data_fields.count, 0)

    def test_the_list_collections(self):
        filters = P.PivotAreaFilterCollection()
        self.assertEqual(len(filters), 0)
        filters.append(P.PivotAreaFilter())
        self.assertIsInstance(filters[0], P.PivotAreaFilter)
        for name in ("PivotAreaFilterCollection", "PivotFilterCollection", "PivotFormatConditionCollection",
                     "PivotTableFormatCollection", "PivotTableCollection"):
            with self.subTest(name=name):
                cls = getattr(P, name)
                self.assertEqual(cls.__dict__["_implicit_interfaces"], cls.__dict__["_additional_interfaces"])
        self.assertEqual(self.assertCalls(lambda: self.tables.last_index_of(self.table, 0, 1),
                                          ["PivotTableCollection.call_002_LastIndexOf(%s, 0, 1)" % TABLE]), 0)
        del filters


class CollectionGroupTests(PivotCase):
    def test_list_collection_groups(self):
        tables, table = self.tables, self.table
        for args, expected in [((table,), "call_000_LastIndexOf(%s)" % TABLE),
                               ((table, 0), "call_001_LastIndexOf(%s, 0)" % TABLE),
                               ((None, 0, 1), "call_002_LastIndexOf(None, 0, 1)")]:
            with self.subTest(expected=expected):
                self.assertCalls(lambda: tables.last_index_of(*args), ["PivotTableCollection." + expected])
        CONTROL.clear_logs()
        with self.assertRaises(TypeError) as caught:
            tables.last_index_of(table, 0, 1, 2)
        self.assertEqual(len(caught.exception.args[0]), 3)
        with self.assertRaises(TypeError) as caught:
            tables.index_of(table)
        self.assertEqual(len(caught.exception.args[0]), 2)
        # A single method: the parser's own error, no list.
        with self.assertRaises(TypeError) as caught:
            tables.remove_at(0)
        self.assertIsInstance(caught.exception.args[0], str)
        self.assertEqual(self.calls(), [])
        tables.add("A1:C4", "H3", "Other")
        self.assertCalls(lambda: tables.remove_at(0, True), ["PivotTableCollection.call_000_RemoveAt(0, True)"])
        self.assertEqual([t.name for t in tables], ["Other"])

    def test_format_conditions_and_formats(self):
        condition = new_wrapper(P.PivotFormatCondition, "Vornal.Daror.Pivot.PivotFormatCondition")
        field, style = self.field, self.style
        for action, expected in [
                (lambda: condition.add_row_area_condition(None), "call_000_AddRowAreaCondition(None)"),
                (lambda: condition.add_row_area_condition(row_field=field), "call_001_AddRowAreaCondition(%s)" % FIELD),
                (lambda: condition.add_data_area_condition("Field3"), "call_000_AddDataAreaCondition('Field3')"),
                (lambda: condition.add_column_area_condition(field), "call_001_AddColumnAreaCondition(%s)" % FIELD)]:
            with self.subTest(expected=expected):
                self.assertCalls(action, ["PivotFormatCondition." + expected])
        self.assertRefused(lambda: condition.add_column_area_condition(1),
                           [STRING % "int", "can't build PivotField value from 'int'"])
        formats = self.table.pivot_formats
        self.assertCalls(lambda: formats.format_area(
            style=style, is_grand_column=False, is_grand_row=True, selection_type=P.PivotTableSelectionType.DATA_ONLY,
            subtotal_type=P.PivotFieldSubtotalType.COUNT, field_position=2, axis_type=P.PivotFieldType.COLUMN),
            ["PivotTableFormatCollection.call_000_FormatArea(2, 2, 4, %d, True, False, %s)" %
             (P.PivotTableSelectionType.DATA_ONLY, STYLE)])
        self.assertOwnError(lambda: formats.format_area(P.PivotFieldType.COLUMN, 2, 4, P.PivotTableSelectionType.DATA_ONLY,
                                                        True, False, style),
                            TypeError, "can't build PivotFieldSubtotalType value from 'int'")
        del condition, formats

    def test_null_strings_and_source_arrays(self):
        table = self.table
        self.assertCalls(lambda: setattr(table, "null_string", None), ["PivotTable.set_NullString(None)"])
        self.assertIsNone(table.null_string)
        self.assertCalls(lambda: setattr(table, "data_source", None), ["PivotTable.set_DataSource(None)"])
        self.assertCalls(lambda: setattr(table, "data_source", ["A1:C4"]), ["PivotTable.set_DataSource(<py 2>)"])
        self.assertCalls(lambda: table.change_data_source(("A1:C9",)), ["PivotTable.call_000_ChangeDataSource(<py 3>)"])


class StrictnessTests(PivotCase):
    def test_enumeration_parameters_take_only_their_own_members(self):
        field, table = self.field, self.table
        self.assertCalls(lambda: field.get_subtotals(P.PivotFieldSubtotalType.SUM), ["PivotField.call_000_GetSubtotals(2)"])
        for value, name in [(2, "int"), (P.PivotFieldType.ROW, "PivotFieldType"), (True, "bool")]:
            with self.subTest(value=value):
                self.assertOwnError(lambda: field.get_subtotals(value), TypeError,
                                    "can't build PivotFieldSubtotalType value from '%s'" % name)
        self.assertOwnError(lambda: table.fields(P.PivotAreaType.ALL), TypeError,
                            "can't build PivotFieldType value from 'PivotAreaType'")
        self.assertOwnError(lambda: setattr(field, "data_display_format", 1), TypeError,
                            "can't build PivotFieldDataDisplayFormat value from 'int'")
        settings = z.settings.PivotGlobalizationSettings()
        self.assertOwnError(lambda: settings.get_text_of_sub_total(1), TypeError,
                            "can't build PivotFieldSubtotalType value from 'int'")
        del settings

    def test_int16_and_int32_ranges(self):
        field = self.field
        for value in (32767, -32768, -1):
            with self.subTest(value=value):
                self.assertCalls(lambda: setattr(field, "current_page_item", value),
                                 ["PivotField.set_CurrentPageItem(%d)" % value])
                self.assertEqual(field.current_page_item, value)
        self.assertOwnError(lambda: setattr(field, "current_page_item", 40000), OverflowError,
                            "value too big to convert to 'Int16'")
        self.assertOwnError(lambda: setattr(field, "current_page_item", -40000), OverflowError,
                            "value too small to convert to 'Int16'")
        self.assertOwnError(lambda: setattr(field, "current_page_item", True), TypeError,
                            "can't build 'Int16' from 'bool'")
        self.assertOwnError(lambda: setattr(field, "number", 2 ** 31), OverflowError,
                            "value too big to convert to 'Int32'")

    def test_bool_and_int_properties_refuse_each_other(self):
        table = self.table
        for name in ("indent", "page_field_wrap_count"):
            with self.subTest(name=name):
                self.assertOwnError(lambda: setattr(table, name, True), TypeError, INT32 % "bool")
        filters = table.pivot_filters
        self.assertOwnError(lambda: setattr(filters, "capacity", True), TypeError, INT32 % "bool")
        del filters
        self.assertOwnError(lambda: setattr(table, "row_grand", 1), TypeError, "can't build bool from 'int'")
        table.indent = 4
        self.assertEqual(table.indent, 4)

    def test_a_stored_value_that_is_no_member(self):
        area = P.PivotArea(self.table)
        CONTROL.bag_store_int(handle(area), b"AxisType", 3)  # PivotFieldType has no 3
        with self.assertRaises(ValueError):
            area.axis_type
        area.rule_type = P.PivotAreaType.ALL
        self.assertEqual(area.rule_type, P.PivotAreaType.ALL)
        self.assertOwnError(lambda: setattr(area, "rule_type", 3), TypeError, "can't build PivotAreaType value from 'int'")
        del area

    def test_refresh_date(self):
        table = self.table
        moment = datetime.datetime(2024, 5, 6, 7, 8, 9, 123456)
        naive = ticks(moment.replace(tzinfo=UTC))
        offset = datetime.timedelta(hours=5, minutes=30)
        for value, record_offset, expected in [
                (naive, 0, moment),
                (naive | KIND_UTC, 0, moment.replace(tzinfo=UTC)),
                (naive | KIND_LOCAL, offset.total_seconds() * 10 ** 7,
                 moment.replace(tzinfo=datetime.timezone(offset)))]:
            with self.subTest(expected=expected):
                CONTROL.bag_store_datetime(handle(table), b"RefreshDate", value, int(record_offset))
                read = table.refresh_date
                self.assertEqual(read, expected)
                self.assertEqual(read.utcoffset(), expected.utcoffset())

    def test_read_only_properties_cannot_be_set(self):
        table, field = self.table, self.field
        for target, name in [(field, "name"), (field, "position"), (table, "refresh_date"), (table, "row_fields")]:
            with self.subTest(name=name):
                with self.assertRaises(AttributeError):
                    setattr(target, name, None)


class IndexerTests(PivotCase):
    def collections(self):
        return [("PivotFieldCollection", self.table.base_fields, "Field"),
                ("PivotItemCollection", self.field.pivot_items, "Item")]

    def test_the_index_goes_to_the_managed_side(self):
        for name, collection, prefix in self.collections():
            with self.subTest(name=name):
                self.assertEqual(collection.count, 3)
                first = self.assertCalls(lambda: collection[0], ["%s.btp_SqGetItem(0)" % name])
                self.assertEqual(first.name, prefix + "1")
                self.assertIs(type(first), getattr(P, name[:-len("Collection")]))
                for index in (3, -1):
                    with self.assertRaises(IndexError) as caught:
                        self.assertCalls(lambda: collection[index], ["%s.btp_SqGetItem(%d)" % (name, index)])
                    self.assertEqual(str(caught.exception), "list index out of range")
                    self.assertEqual(self.calls(), ["%s.btp_SqGetItem(%d)" % (name, index)])
                for index in (2 ** 31, -2 ** 31 - 1):
                    CONTROL.clear_logs()
                    with self.assertRaises(IndexError):
                        collection[index]
                    self.assertEqual(self.calls(), [])
                del first

    def test_no_length_and_no_slice_but_iteration(self):
        for name, collection, prefix in self.collections():
            with self.subTest(name=name):
                with self.assertRaises(TypeError):
                    len(collection)
                with self.assertRaises(TypeError):
                    collection[0:2]
                names = [element.name for element in collection]
                self.assertEqual(names, [prefix + "1", prefix + "2", prefix + "3"])
                element = collection[1]
                self.assertIn(element, collection)
                self.assertEqual(type(next(iter(collection))), type(element))
                del element


class ContextManagerTests(PivotCase):
    def test_with_disposes_once_and_keeps_the_handle(self):
        for name, target in [("PivotTableCollection", self.tables), ("PivotTable", self.table)]:
            with self.subTest(name=name):
                before = handle(target)
                CONTROL.clear_logs()
                with self.assertRaises(KeyError):
                    with target as entered:
                        self.assertIs(entered, target)
                        raise KeyError("inside")
                disposed = [line for line in CONTROL.lines("call_log") if "Dispose" in line]
                self.assertEqual(len(disposed), 1, disposed)
                self.assertEqual(handle(target), before)
        # Both stay usable after the block.
        self.assertEqual(len(self.tables), 1)
        self.assertEqual(self.table.name, "Sales")


class ConstructionTests(BalancedCase):
    CONSTRUCTIBLE = [(P.PivotAreaFilter, ()), (P.PivotAreaFilterCollection, ()), (P.PivotPageFields, ()),
                     (z.settings.PivotGlobalizationSettings, ())]

    def test_constructible_classes(self):
        table = new_wrapper(P.PivotTable, "Vornal.Daror.Pivot.PivotTable")
        for cls, args in self.CONSTRUCTIBLE + [(P.PivotArea, (table,))]:
            with self.subTest(cls=cls.__name__):
                made = cls(*args)
                first = handle(made)
                self.assertTrue(first)
                live = CONTROL.live_handles()
                with self.assertRaises(TypeError):
                    made.__init__(*(args + (1,)))
                self.assertEqual(handle(made), first)  # a failed second __init__ keeps the old object
                made.__init__(*args)
                self.assertNotEqual(handle(made), first)
                self.assertEqual(CONTROL.live_handles(), live)  # the earlier object was released
                bare = cls.__new__(cls)
                self.assertFalse(handle(bare))
                del made, bare
        CONTROL.clear_logs()
        P.PivotArea(None)
        self.assertEqual([line for line in CONTROL.lines("call_log") if "ctor" in line],
                         ["PivotArea.ctor_000_PivotArea(None)"])
        del table


class UserRoadTests(PivotCase):
    def test_a_row_field_with_a_hidden_item_refreshed(self):
        table = self.sheet.pivot_tables[0]
        self.assertEqual(table.name, "Sales")
        self.assertEqual(table.add_field_to_area(P.PivotFieldType.ROW, "Field1"), 0)
        self.assertEqual(table.row_fields.type, P.PivotFieldType.ROW)
        row = table.row_fields[0]
        self.assertEqual(row.name, "Field1")
        row.hide_item("Item2", True)
        self.assertEqual([item.is_hidden for item in row.pivot_items], [False, True, False])
        self.assertTrue(row.is_hidden_item(1))
        self.assertEqual(row.pivot_items[1].name, "Item2")
        table.add_calculated_field("Double", "=Field3*2", True)
        self.assertEqual(table.data_fields[0].get_calculated_field_formula(), "=Field3*2")
        self.assertCalls(table.refresh_data, ["PivotTable.call_000_RefreshData()"])
        self.assertCalls(table.calculate_data, ["PivotTable.call_000_CalculateData()"])
        self.assertEqual(table.fields(P.PivotFieldType.ROW).count, 1)
        del table, row


if __name__ == "__main__":
    unittest.main()
