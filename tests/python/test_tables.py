"""Tables, slicers and timelines: which overload a call of their method
groups selects (read off the stand-in's call log), the enumerations they
take and give, the strict converters, the seven list collections, and the
roads a user takes: a sheet's table with its columns, totals and style, and
a slicer and a timeline on a pivot table.

The pivot table and the pivot field are made through the control API, as
plain managed objects the slicers and timelines are handed."""
import gc
import unittest

import vornal.zaviz as z
from expect_tables import MODULES
from support import MembersCase, control, handle, new_wrapper, store

S, T, TL, P = z.slicers, z.tables, z.timelines, z.pivot
CONTROL = control()

PIVOT = "<Vornal.Daror.Pivot.PivotTable>"
FIELD = "<Vornal.Daror.Pivot.PivotField>"
TABLE = "<Vornal.Daror.Tables.ListObject>"
COLUMN = "<Vornal.Daror.Tables.ListColumn>"
OPTIONS = "<Vornal.Daror.Tables.TableToRangeOptions>"
NULL = r"^Proxy error\(System\.ArgumentNullException\)"


class OtherInt(int):
    pass


class TablesCase(MembersCase):
    """A workbook's first sheet with a table of three columns, a pivot table
    and a pivot field, all released again at the end of the case."""

    def setUp(self):
        super(TablesCase, self).setUp()
        self.book = z.Workbook()
        self.sheet = self.book.worksheets.get(0)
        self.tables = self.sheet.list_objects
        self.tables.add(0, 0, 4, 2, True)
        self.table = self.tables[0]
        self.pivot = new_wrapper(P.PivotTable, "Vornal.Daror.Pivot.PivotTable")
        self.field = new_wrapper(P.PivotField, "Vornal.Daror.Pivot.PivotField")
        CONTROL.clear_logs()

    def tearDown(self):
        del self.book, self.sheet, self.tables, self.table, self.pivot, self.field

    def assertNullRefused(self, action, expected):
        """The stand-in refuses the null argument the module passed on."""
        CONTROL.clear_logs()
        with self.assertRaisesRegex(RuntimeError, NULL):
            action()
        self.assertEqual(self.calls(), expected)


class OverloadTests(TablesCase):
    def test_slicers_add(self):
        slicers, pt, pf, table = self.sheet.slicers, self.pivot, self.field, self.table
        column = table.list_columns[1]
        cases = [
            ((pt, "A1", "Region"), {}, "call_000_Add(%s, 'A1', 'Region')" % PIVOT),
            ((pt, "A1", 2), {}, "call_003_Add(%s, 'A1', 2)" % PIVOT),
            ((pt, 1, 2, pf), {}, "call_004_Add(%s, 1, 2, %s)" % (PIVOT, FIELD)),
            ((pt, "A1", pf), {}, "call_005_Add(%s, 'A1', %s)" % (PIVOT, FIELD)),
            ((pt, 1, 2, "Region"), {}, "call_001_Add(%s, 1, 2, 'Region')" % PIVOT),
            ((pt, 1, 2, 3), {}, "call_002_Add(%s, 1, 2, 3)" % PIVOT),
            ((pt, "A1", None), {}, "call_000_Add(%s, 'A1', None)" % PIVOT),
            ((pt, 1, 2, None), {}, "call_001_Add(%s, 1, 2, None)" % PIVOT),
            ((table, 0, "H1"), {}, "call_006_Add(%s, 0, 'H1')" % TABLE),
            ((table, column, "H1"), {}, "call_007_Add(%s, %s, 'H1')" % (TABLE, COLUMN)),
            ((), {"table": table, "list_column": column, "row": 3, "column": 4},
             "call_008_Add(%s, %s, 3, 4)" % (TABLE, COLUMN)),
            ((), {"pivot": pt, "dest_cell_name": "A1", "base_field": pf}, "call_005_Add(%s, 'A1', %s)" % (PIVOT, FIELD)),
        ]
        for index, (args, kwargs, expected) in enumerate(cases):
            with self.subTest(expected=expected):
                added = self.assertCalls(lambda: slicers.add(*args, **kwargs), ["SlicerCollection." + expected])
                self.assertEqual(added, index)
        self.assertEqual(len(slicers), len(cases))
        self.assertNullRefused(lambda: slicers.add(None, 1, "A1"), ["SlicerCollection.call_006_Add(None, 1, 'A1')"])
        to_str, to_int, to_table = ("can't build String from 'int'", "can't build 'Int32' from 'str'",
                                    "can't build ListObject value from 'vornal.zaviz.pivot.PivotTable'")
        self.assertRefused(lambda: slicers.add(pt, 1, "A1"),
                           [to_str, to_int, to_int, to_str, to_int, to_str, to_table, to_table, to_table])
        # The pivot table was put to the ListObject converter's managed test, once per table overload.
        self.assertEqual([line for line in CONTROL.lines("call_log") if "btp_IsAssignable" in line],
                         ["WrpCs_ListObje_AF254F48.btp_IsAssignable(%s)" % PIVOT] * 3)
        # A bool is no int: every overload refuses it or the pivot table.
        self.assertRefused(lambda: slicers.add(pt, True, 2, "Region"), [None] * 9)
        listed = self.assertRefused(lambda: slicers.add(), [None] * 9)
        self.assertEqual(["'pivot'" in text for text in listed], [True] * 6 + [False] * 3)
        self.assertEqual(["'table'" in text for text in listed], [False] * 6 + [True] * 3)
        del column

    def test_timelines_add(self):
        timelines, pt, pf = self.sheet.timelines, self.pivot, self.field
        cases = [
            ((pt, 0, 0, "Date"), {}, "call_000_Add(%s, 0, 0, 'Date')" % PIVOT),
            ((pt, 0, 0, 1), {}, "call_002_Add(%s, 0, 0, 1)" % PIVOT),
            ((pt, 0, 0, pf), {}, "call_004_Add(%s, 0, 0, %s)" % (PIVOT, FIELD)),
            ((pt, 0, 0, None), {}, "call_000_Add(%s, 0, 0, None)" % PIVOT),
            ((pt, "A1", "Date"), {}, "call_001_Add(%s, 'A1', 'Date')" % PIVOT),
            ((pt, "A1", 1), {}, "call_003_Add(%s, 'A1', 1)" % PIVOT),
            ((), {"pivot": pt, "dest_cell_name": "A1", "base_field": pf}, "call_005_Add(%s, 'A1', %s)" % (PIVOT, FIELD)),
        ]
        for index, (args, kwargs, expected) in enumerate(cases):
            with self.subTest(expected=expected):
                added = self.assertCalls(lambda: timelines.add(*args, **kwargs), ["TimelineCollection." + expected])
                self.assertEqual(added, index)
        self.assertRefused(lambda: timelines.add(pt, 0, 0, True),
                           ["can't build String from 'bool'", None, "can't build 'Int32' from 'bool'", None,
                            "can't build PivotField value from 'bool'", None])
        self.assertNullRefused(lambda: timelines.add(None, "A1", "Date"),
                               ["TimelineCollection.call_001_Add(None, 'A1', 'Date')"])

    def test_list_objects_add(self):
        tables = self.tables
        self.assertEqual(self.assertCalls(lambda: tables.add(1, 0, 3, 1, True),
                                          ["ListObjectCollection.call_000_Add(1, 0, 3, 1, True)"]), 1)
        self.assertEqual(self.assertCalls(lambda: tables.add("E1", "F9", False),
                                          ["ListObjectCollection.call_001_Add('E1', 'F9', False)"]), 2)
        self.assertEqual(self.assertCalls(lambda: tables.add(start_cell="A1", end_cell="A2", has_headers=True),
                                          ["ListObjectCollection.call_001_Add('A1', 'A2', True)"]), 3)
        self.assertNullRefused(lambda: tables.add(None, None, False),
                               ["ListObjectCollection.call_001_Add(None, None, False)"])
        self.assertRefused(lambda: tables.add(0, 0, 3, 2, 1), ["can't build bool from 'int'", None])
        self.assertRefused(lambda: tables.add(0, 0, 3), [None, "can't build String from 'int'"])
        self.assertEqual(len(tables), 4)

    def test_put_cell_value(self):
        table = self.table
        cases = [
            (("x",), {}, "call_000_PutCellValue(1, 2, 'x')"),  # kind 3
            ((None,), {}, "call_000_PutCellValue(1, 2, None)"),  # kind 0
            ((T.TableStyleType.CUSTOM,), {}, "call_000_PutCellValue(1, 2, 61)"),  # a member: kind 6
            ((1.5,), {}, "call_000_PutCellValue(1, 2, 1.5)"),
            ((True,), {}, "call_000_PutCellValue(1, 2, True)"),
            (([1],), {}, "call_000_PutCellValue(1, 2, <variant 15>)"),
            (("x", True), {}, "call_001_PutCellValue(1, 2, 'x', True)"),
            ((), {"value": "x", "is_totals_row_label": False}, "call_001_PutCellValue(1, 2, 'x', False)"),
            ((), {"value": "x"}, "call_000_PutCellValue(1, 2, 'x')"),
        ]
        for args, kwargs, expected in cases:
            with self.subTest(expected=expected):
                if kwargs:
                    action = lambda: table.put_cell_value(row_offset=1, column_offset=2, **kwargs)
                else:
                    action = lambda: table.put_cell_value(1, 2, *args)
                self.assertCalls(action, ["ListObject." + expected])
        for value in (object(), OtherInt(3)):
            with self.subTest(value=type(value).__name__):
                self.assertRefused(lambda: table.put_cell_value(1, 2, value), ["unknown variant type"] * 2)
        self.assertRefused(lambda: table.put_cell_value(1, 2, "x", 1), [None, "can't build bool from 'int'"])
        self.assertRefused(lambda: table.put_cell_value(1, True, "x"), ["can't build 'Int32' from 'bool'"] * 2)

    def test_put_cell_formula_and_convert_to_range(self):
        table = self.table
        options = T.TableToRangeOptions()
        cases = [
            (lambda: table.put_cell_formula(4, 0, "=SUM(A2:A4)"), "call_000_PutCellFormula(4, 0, '=SUM(A2:A4)')"),
            (lambda: table.put_cell_formula(4, 0, None), "call_000_PutCellFormula(4, 0, None)"),
            (lambda: table.put_cell_formula(4, 0, "=1/0", True), "call_001_PutCellFormula(4, 0, '=1/0', True)"),
            (lambda: table.convert_to_range(), "call_000_ConvertToRange()"),
            (lambda: table.convert_to_range(None), "call_001_ConvertToRange(None)"),
            (lambda: table.convert_to_range(options), "call_001_ConvertToRange(%s)" % OPTIONS),
            (lambda: table.convert_to_range(options=options), "call_001_ConvertToRange(%s)" % OPTIONS),
        ]
        for action, expected in cases:
            with self.subTest(expected=expected):
                self.assertIsNone(self.assertCalls(action, ["ListObject." + expected]))
        self.assertRefused(lambda: table.convert_to_range(1), [None, "can't build TableToRangeOptions value from 'int'"])
        self.assertOwnError(lambda: table.resize(0, 0, 1, 1, 1), TypeError, "can't build bool from 'int'")
        with self.assertRaisesRegex(TypeError, "takes no arguments"):
            table.update_column_name(1)
        del options

    def test_single_methods_of_columns_and_style_elements(self):
        column = self.table.list_columns[0]
        element = self.book.worksheets.table_styles.get_builtin_table_style(T.TableStyleType.NONE).table_style_elements
        element.add(T.TableStyleElementType.WHOLE_TABLE)
        element = element[0]
        cases = [
            (lambda: column.get_custom_totals_row_formula(True, False),
             "ListColumn.call_000_GetCustomTotalsRowFormula(True, False)"),
            (lambda: column.get_custom_totals_row_formula(is_local=True, is_r1c1=False),
             "ListColumn.call_000_GetCustomTotalsRowFormula(False, True)"),
            (lambda: column.set_custom_calculated_formula(None, False, False),
             "ListColumn.call_000_SetCustomCalculatedFormula(None, False, False)"),
            (lambda: column.set_data_style(None), "ListColumn.call_000_SetDataStyle(None)"),
            (lambda: element.set_element_style(None), "TableStyleElement.call_000_SetElementStyle(None)"),
        ]
        for action, expected in cases:
            with self.subTest(expected=expected):
                self.assertCalls(action, [expected])
        self.assertOwnError(lambda: column.get_custom_totals_row_formula(1, 0), TypeError, "can't build bool from 'int'")
        self.assertOwnError(lambda: column.set_data_style("bold"), TypeError, "can't build Style value from 'str'")
        for action in (lambda: column.get_data_style(None), lambda: element.get_element_style(None)):
            with self.assertRaisesRegex(TypeError, "takes no arguments"):
                action()
        del column, element


class EnumerationTests(TablesCase):
    def test_enumeration_properties_take_only_their_members(self):
        slicer = self.sheet.slicers[self.sheet.slicers.add(self.pivot, "A1", "Region")]
        cache, column = slicer.slicer_cache, self.table.list_columns[0]
        cases = [
            (slicer, "style_type", S.SlicerStyleType.CUSTOM, "Slicer.set_StyleType(14)"),
            (slicer, "placement", z.drawing.PlacementType(1), "Slicer.set_Placement(1)"),
            (cache, "cross_filter_type", S.SlicerCacheCrossFilterType.SHOW_ITEMS_WITH_NO_DATA,
             "SlicerCache.set_CrossFilterType(2)"),
            (self.table, "table_style_type", T.TableStyleType.TABLE_STYLE_MEDIUM2, "ListObject.set_TableStyleType(23)"),
            (column, "totals_calculation", T.TotalsCalculation.SUM, "ListColumn.set_TotalsCalculation(6)"),
        ]
        for owner, name, member, logged in cases:
            with self.subTest(name=name):
                self.assertCalls(lambda: setattr(owner, name, member), [logged])
                self.assertIs(getattr(owner, name), member)
        refused = [
            (slicer, "style_type", 1, "can't build SlicerStyleType value from 'int'"),
            (slicer, "style_type", S.SlicerCacheCrossFilterType.NONE,
             "can't build SlicerStyleType value from 'SlicerCacheCrossFilterType'"),
            (slicer, "style_type", None, "can't build SlicerStyleType value from 'NoneType'"),
            (slicer, "placement", 1, "can't build PlacementType value from 'int'"),
            (cache, "cross_filter_type", 2, "can't build SlicerCacheCrossFilterType value from 'int'"),
            (self.table, "table_style_type", 5, "can't build TableStyleType value from 'int'"),
            (column, "totals_calculation", 1, "can't build TotalsCalculation value from 'int'"),
            (column, "totals_calculation", 6, "can't build TotalsCalculation value from 'int'"),
        ]
        for owner, name, value, text in refused:
            with self.subTest(name=name, value=value):
                self.assertOwnError(lambda: setattr(owner, name, value), TypeError, text)
        del slicer, cache, column

    def test_managed_values_come_back_as_members_or_fail(self):
        slicer = self.sheet.slicers[self.sheet.slicers.add(self.pivot, "A1", "Region")]
        elements = self.book.worksheets.table_styles.get_builtin_table_style(T.TableStyleType.NONE).table_style_elements
        elements.add(T.TableStyleElementType.WHOLE_TABLE)
        element = elements[0]
        self.assertIs(element.type, T.TableStyleElementType.WHOLE_TABLE)  # a stored 0
        self.assertIs(self.table.data_source_type, T.TableDataSourceType.WORKSHEET)
        store(self.table, "DataSourceType", 3)
        self.assertIs(self.table.data_source_type, T.TableDataSourceType.QUERY_TABLE)
        for owner, prop, name, value in ((slicer, "StyleType", "style_type", 15), (element, "Type", "type", 30),
                                         (self.table, "DataSourceType", "data_source_type", 4)):
            with self.subTest(name=name):
                store(owner, prop, value)
                with self.assertRaisesRegex(ValueError, "^%d is not a valid " % value):
                    getattr(owner, name)
        for owner, name in ((self.table, "data_source_type"), (element, "type")):
            with self.subTest(name=name), self.assertRaises(AttributeError):
                setattr(owner, name, T.TableDataSourceType.XML)
        del slicer, elements, element

    def test_enumeration_parameters(self):
        styles = self.book.worksheets.table_styles
        style = self.assertCalls(lambda: styles.get_builtin_table_style(T.TableStyleType.TABLE_STYLE_DARK1),
                                 ["TableStyleCollection.call_000_GetBuiltinTableStyle(50)"])
        self.assertIsInstance(style, T.TableStyle)
        self.assertOwnError(lambda: styles.get_builtin_table_style(1), TypeError,
                            "can't build TableStyleType value from 'int'")
        elements = style.table_style_elements
        self.assertEqual(self.assertCalls(lambda: elements.add(T.TableStyleElementType.HEADER_ROW),
                                          ["TableStyleElementCollection.call_000_Add(9)"]), 0)
        self.assertOwnError(lambda: elements.add(9), TypeError, "can't build TableStyleElementType value from 'int'")
        self.assertOwnError(lambda: elements.add(type=T.TableStyleType.NONE), TypeError,
                            "can't build TableStyleElementType value from 'TableStyleType'")
        self.assertIs(elements[0].type, T.TableStyleElementType.HEADER_ROW)
        del styles, style, elements


class StrictnessTests(TablesCase):
    def test_values_are_converted_strictly_and_change_nothing(self):
        slicer = self.sheet.slicers[self.sheet.slicers.add(self.pivot, "A1", "Region")]
        timeline = self.sheet.timelines[self.sheet.timelines.add(self.pivot, 0, 0, "Date")]
        item = self.sheet.slicers[self.sheet.slicers.add(self.table, 0, "H1")].slicer_cache.slicer_cache_items
        options = T.TableToRangeOptions()
        cases = [
            (slicer, "width", 10, TypeError, "can't build 'Double' from 'int'"),
            (slicer, "number_of_columns", True, TypeError, "can't build 'Int32' from 'bool'"),
            (slicer, "left_pixel", 2 ** 31, OverflowError, "value too big to convert to 'Int32'"),
            (slicer, "row_height_pixel", -2 ** 31 - 1, OverflowError, "value too small to convert to 'Int32'"),
            (slicer, "is_locked", 1, TypeError, "can't build bool from 'int'"),
            (slicer, "title", 5, TypeError, "can't build String from 'int'"),
            (timeline, "left_pixel", 1.5, TypeError, "can't build 'Int32' from 'float'"),
            (timeline, "width_pixel", 2 ** 31, OverflowError, "value too big to convert to 'Int32'"),
            (self.sheet.slicers, "capacity", 2 ** 31, OverflowError, "value too big to convert to 'Int32'"),
            (options, "last_row", True, TypeError, "can't build 'Int32' from 'bool'"),
            (options, "last_row", 3.0, TypeError, "can't build 'Int32' from 'float'"),
            (options, "last_row", 2 ** 31, OverflowError, "value too big to convert to 'Int32'"),
            (options, "last_row", OtherInt(3), TypeError, "can't build 'Int32' from 'OtherInt'"),
            (item, "capacity", T.TableStyleType.CUSTOM, TypeError, "can't build 'Int32' from 'TableStyleType'"),
            (self.table, "show_totals", 0, TypeError, "can't build bool from 'int'"),
        ]
        for owner, name, value, error, text in cases:
            with self.subTest(name=name, value=value):
                self.assertOwnError(lambda: setattr(owner, name, value), error, text)
        self.assertEqual(options.last_row, 0)
        accepted = [
            (slicer, "width", 10.0, "Slicer.set_Width(10.0)"),
            (slicer, "left_pixel", 2 ** 31 - 1, "Slicer.set_LeftPixel(2147483647)"),
            (slicer, "top_pixel", -2 ** 31, "Slicer.set_TopPixel(-2147483648)"),
            (slicer, "title", None, "Slicer.set_Title(None)"),
            (timeline, "caption", None, "Timeline.set_Caption(None)"),
            (options, "last_row", 7, "TableToRangeOptions.set_LastRow(7)"),
        ]
        for owner, name, value, logged in accepted:
            with self.subTest(name=name, value=value):
                self.assertCalls(lambda: setattr(owner, name, value), [logged])
                self.assertEqual(getattr(owner, name), value)
        del slicer, timeline, item, options

    def test_assigning_read_only_properties(self):
        slicer = self.sheet.slicers[self.sheet.slicers.add(self.pivot, "A1", "Region")]
        for owner, name in ((slicer, "parent"), (slicer, "slicer_cache"), (self.table, "start_row"),
                            (self.table, "list_columns"), (self.table, "xml_map"), (self.sheet.slicers, "length")):
            with self.subTest(name=name):
                CONTROL.clear_logs()
                with self.assertRaises(AttributeError):
                    setattr(owner, name, None)
                self.assertEqual(self.calls(), [])
        del slicer


class CollectionTests(TablesCase):
    """The seven list collections: the generic adapters of their element
    type and the list members they bind themselves."""

    def collections(self):
        """(collection, an element in it, the element's class, the log name
        of the collection), for each of the seven."""
        sheet, styles = self.sheet, self.book.worksheets.table_styles
        self.table.put_cell_value(1, 0, "North")
        sheet.slicers.add(self.table, 0, "H1")
        sheet.timelines.add(self.pivot, 0, 0, "Date")
        styles.add_table_style("Mine")
        styles[0].table_style_elements.add(T.TableStyleElementType.HEADER_ROW)
        found = [(sheet.slicers, S.Slicer, "SlicerCollection"),
                 (sheet.slicers[0].slicer_cache.slicer_cache_items, S.SlicerCacheItem, "SlicerCacheItemCollection"),
                 (self.tables, T.ListObject, "ListObjectCollection"),
                 (self.table.list_columns, T.ListColumn, "ListColumnCollection"),
                 (styles, T.TableStyle, "TableStyleCollection"),
                 (styles[0].table_style_elements, T.TableStyleElement, "TableStyleElementCollection"),
                 (sheet.timelines, TL.Timeline, "TimelineCollection")]
        return [(collection, collection[0], element, name) for collection, element, name in found]

    def test_list_members_of_each_collection(self):
        for collection, item, element, name in self.collections():
            with self.subTest(collection=name):
                self.assertIsInstance(item, element)
                logged = "<%s>" % CONTROL.type_name(handle(item)).decode()
                cases = [
                    (lambda: collection.copy_to([]), "call_000_CopyTo(<py 2>)"),
                    (lambda: collection.copy_to(None), "call_000_CopyTo(None)"),
                    (lambda: collection.copy_to(0, None, 0, 1), "call_001_CopyTo(0, None, 0, 1)"),
                    (lambda: collection.index_of(item, 0), "call_000_IndexOf(%s, 0)" % logged),
                    (lambda: collection.index_of(item, 0, 1), "call_001_IndexOf(%s, 0, 1)" % logged),
                    (lambda: collection.last_index_of(item), "call_000_LastIndexOf(%s)" % logged),
                    (lambda: collection.last_index_of(item, 0), "call_001_LastIndexOf(%s, 0)" % logged),
                    (lambda: collection.last_index_of(item=item, index=0, count=1),
                     "call_002_LastIndexOf(%s, 0, 1)" % logged),
                    (lambda: collection.binary_search(None), "call_000_BinarySearch(None)"),
                ]
                for action, expected in cases:
                    self.assertCalls(action, ["%s.%s" % (name, expected)])
                self.assertRefused(lambda: collection.index_of(item), [None, None])
                self.assertRefused(lambda: collection.copy_to([], 0), [None, None])
                self.assertRefused(lambda: collection.last_index_of(item=item, count=1), [None, None, None])
                wrong = "can't build %s value from 'str'" % element.__name__
                self.assertOwnError(lambda: collection.binary_search("x"), TypeError, wrong)
                self.assertOwnError(lambda: "x" in collection, TypeError, wrong)
                with self.assertRaisesRegex(TypeError, "^list indices must be integers or slices, not str$"):
                    collection["x"]
                with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                    collection[len(collection)]
                self.assertIn(item, collection)
                self.assertEqual({type(each) for each in collection}, {element})
                self.assertEqual(collection.length, len(collection))
                self.assertCalls(lambda: setattr(collection, "capacity", 8), ["%s.set_Capacity(8)" % name])
                self.assertEqual(collection.capacity, 8)
        del collection, item

    def test_items_are_new_wrappers_of_the_same_objects(self):
        slicers = self.sheet.slicers
        slicers.add(self.pivot, "A1", "Region")
        first, again = slicers[0], slicers[0]
        self.assertIsNot(first, again)
        self.assertEqual(first, again)
        self.assertIsNot(first.parent, first.parent)
        self.assertEqual(first.slicer_cache, again.slicer_cache)
        self.assertIsInstance(first.parent, z.Worksheet)
        self.assertEqual(type(iter(slicers)).__name__, "_IterWrapper_7682F9D5")
        self.assertEqual(type(iter(self.tables)).__name__, "_IterWrapper_AF254F48")
        del slicers, first, again


class TypeTests(TablesCase):
    ALL = [(module, getattr(getattr(z, module), name)) for module, names in sorted(MODULES.items())
           for name in names]

    def test_each_type_is_of_its_module(self):
        for module, cls in self.ALL:
            with self.subTest(cls=cls.__name__):
                self.assertEqual(cls.__module__, "vornal.zaviz." + module)

    def test_the_options_constructor(self):
        options = self.assertCalls(T.TableToRangeOptions, ["TableToRangeOptions.ctor_000_TableToRangeOptions()"])
        self.assertEqual(options.last_row, 0)
        for args, kwargs in (((1,), {}), ((), {"last_row": 1})):
            with self.subTest(args=args, kwargs=kwargs):
                before = CONTROL.live_handles()
                CONTROL.clear_logs()
                with self.assertRaises(TypeError):
                    T.TableToRangeOptions(*args, **kwargs)
                self.assertEqual(self.calls(), [])
                self.assertEqual(CONTROL.live_handles(), before)
        options.last_row = 5
        before = CONTROL.live_handles()
        options.__init__()
        self.assertEqual(CONTROL.live_handles(), before)  # the replaced object was released
        self.assertEqual(options.last_row, 0)
        options.last_row = 6
        CONTROL.raise_on_next_call(b"WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Tables.WrpCs_TableToR_0AF6F310",
                                   b"ctor_000_TableToRangeOptions", b"System.Exception", b"refused")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.Exception\): refused$"):
            options.__init__()
        self.assertEqual(CONTROL.live_handles(), before)
        self.assertEqual(options.last_row, 6)  # the object it had is kept
        empty = T.TableToRangeOptions.__new__(T.TableToRangeOptions)
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.NullReferenceException\)"):
            empty.last_row
        self.assertCalls(lambda: self.table.convert_to_range(empty), ["ListObject.call_001_ConvertToRange(None)"])
        del options, empty

    def test_marks_and_tables(self):
        interop = z._quelda._interop
        marked = {interop._IterableWrapper, interop._IColWrapper}
        for module, cls in self.ALL:
            with self.subTest(cls=cls.__name__):
                listed = cls.__name__.endswith("Collection")
                self.assertEqual(cls.__dict__.get("_additional_interfaces"), marked if listed else None)
                self.assertEqual(cls.__dict__.get("_implicit_interfaces"), marked if listed else None)
                self.assertIsNone(cls.__dict__["_vornal_clr_host"])
                self.assertIsNone(cls.__dict__["_vornal_clr_castable_obj"])
        own = [name for name in vars(T.ListObjectCollection) if not name.startswith(("__", "_"))]
        self.assertEqual(own[12:], ["add", "copy_to", "index_of", "last_index_of", "update_column_name",
                                    "binary_search", "get_type", "length", "capacity"])
        own = [name for name in vars(T.TableStyleCollection) if not name.startswith(("__", "_"))]
        self.assertEqual(own[12:], ["copy_to", "index_of", "last_index_of", "add_table_style", "add_pivot_table_style",
                                    "get_builtin_table_style", "binary_search", "get_type", "length", "capacity"])
        own = [name for name in vars(S.Slicer) if not name.startswith(("__", "_vornal"))]
        self.assertEqual(own[:10], ["add_pivot_connection", "remove_pivot_connection", "refresh", "get_type",
                                    "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as",
                                    "_is_assignable"])
        self.assertEqual(own[10:14], ["title", "alternative_text", "is_printable", "is_locked"])
        self.assertEqual(own[-3:], ["column_width", "row_height_pixel", "row_height"])
        self.assertEqual([name for name in vars(TL.Timeline) if not name.startswith(("__", "_"))],
                         ["get_type", "caption", "name", "left_pixel", "top_pixel", "width_pixel", "height_pixel"])

    def test_built_ins(self):
        self.assertEqual(str(T.ListObject._type_of()), "<vornal.tolmerin.Type Vornal.Daror.Tables.ListObject>")
        self.assertEqual(str(self.table.get_type()), str(T.ListObject._type_of()))
        result = T.ListObject._cast_to(self.table)
        self.assertEqual(result.code, 1)
        self.assertIsInstance(result.value, T.ListObject)
        self.assertEqual(result.value, self.table)
        self.assertIs(T.ListObject._is_assignable(self.table), True)
        self.assertIs(S.Slicer._is_assignable(self.table), False)
        self.assertIs(TL.Timeline._is_assignable("text"), False)
        self.assertEqual(self.table._cast_from(self.sheet).code, 0)
        self.assertEqual(T.TableToRangeOptions._cast_as(None).code, 0)
        del result


class UserTests(TablesCase):
    """What a new user tries first."""

    def test_a_sheet_table_with_columns_totals_and_a_style(self):
        tables = self.sheet.list_objects
        index = tables.add("B2", "D6", True)
        sales = tables[index]
        self.assertEqual((sales.start_row, sales.start_column, sales.end_row, sales.end_column), (1, 1, 5, 3))
        self.assertEqual(sales.display_name, "Table2")
        self.assertIs(sales.show_header_row, True)
        columns = sales.list_columns
        self.assertIsInstance(columns, T.ListColumnCollection)
        self.assertEqual([column.name for column in columns], ["Column1", "Column2", "Column3"])
        for offset, header in enumerate(["Region", "Product", "Amount"]):
            sales.put_cell_value(0, offset, header)
        rows = [("North", "Tea", 12), ("South", "Tea", 7), ("North", "Coffee", 30.5)]
        for row, values in enumerate(rows, 1):
            for offset, value in enumerate(values):
                sales.put_cell_value(row, offset, value)
        sales.update_column_name()
        self.assertEqual([column.name for column in sales.list_columns], ["Region", "Product", "Amount"])
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentOutOfRangeException\)"):
            sales.put_cell_value(5, 3, "outside")

        sales.show_totals = True
        amount = columns[2]
        amount.totals_calculation = T.TotalsCalculation.SUM
        columns[0].totals_row_label = "Total"
        sales.put_cell_formula(4, 2, "=SUBTOTAL(109,[Amount])")  # kept as text, never calculated
        amount.set_custom_totals_row_formula("=SUM([Amount])", False, False)
        self.assertIs(sales.show_totals, True)
        self.assertIs(columns[2].totals_calculation, T.TotalsCalculation.SUM)
        self.assertEqual(columns[0].totals_row_label, "Total")
        self.assertEqual(amount.get_custom_totals_row_formula(False, False), "=SUM([Amount])")
        self.assertIsInstance(amount.range, z.Range)

        styles = self.book.worksheets.table_styles
        self.assertEqual(styles.add_table_style("Striped"), 0)
        self.assertEqual(styles.add_pivot_table_style("Pivoted"), 1)
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentException\)"):
            styles.add_table_style("Striped")
        self.assertEqual([style.name for style in styles], ["Striped", "Pivoted"])
        striped = styles[0]
        elements = striped.table_style_elements
        self.assertEqual(elements.add(T.TableStyleElementType.FIRST_ROW_STRIPE), 0)
        self.assertEqual(elements.add(T.TableStyleElementType.HEADER_ROW), 1)
        elements[0].size = 2
        self.assertEqual([(element.type, element.size) for element in elements],
                         [(T.TableStyleElementType.FIRST_ROW_STRIPE, 2), (T.TableStyleElementType.HEADER_ROW, 0)])
        cell_style = elements[1].get_element_style()
        self.assertIsInstance(cell_style, z.Style)
        self.assertEqual(elements[1].get_element_style(), cell_style)
        sales.table_style_name = "Striped"
        sales.table_style_type = T.TableStyleType.CUSTOM
        self.assertEqual((sales.table_style_name, sales.table_style_type), ("Striped", T.TableStyleType.CUSTOM))

        medium = styles.get_builtin_table_style(T.TableStyleType.TABLE_STYLE_MEDIUM9)
        self.assertEqual(medium.name, "TableStyleMedium9")
        self.assertEqual(styles.get_builtin_table_style(T.TableStyleType.TABLE_STYLE_MEDIUM9), medium)
        self.assertEqual(styles.get_builtin_table_style(T.TableStyleType.TABLE_STYLE_LIGHT1).name, "TableStyleLight1")
        self.assertEqual(len(styles), 2)  # built-in styles are not the workbook's own

        # A slicer on the table's Region column holds the column's values.
        slicer = self.sheet.slicers[self.sheet.slicers.add(sales, columns[0], "F2")]
        self.assertEqual((slicer.name, slicer.caption), ("Region", "Region"))
        self.assertEqual(slicer.parent, self.sheet)
        cache = slicer.slicer_cache
        self.assertEqual((cache.name, cache.source_name), ("Slicer_Region", "Table2"))
        items = cache.slicer_cache_items
        self.assertEqual([(item.value, item.selected) for item in items], [("North", True), ("South", True)])
        items[1].selected = False
        self.assertEqual([item.selected for item in cache.slicer_cache_items], [True, False])
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentOutOfRangeException\)"):
            self.sheet.slicers.add(sales, 3, "F2")

        sales.resize(1, 1, 8, 4, True)
        self.assertEqual((sales.end_row, sales.end_column), (8, 4))
        self.assertEqual([column.name for column in sales.list_columns], ["Region", "Product", "Amount", "Column4"])
        sales.convert_to_range()
        self.assertEqual([table.display_name for table in tables], ["Table1"])
        del tables, sales, columns, amount, styles, striped, elements, cell_style, medium, slicer, cache, items

    def test_a_slicer_and_a_timeline_on_a_pivot_table(self):
        slicers, timelines = self.sheet.slicers, self.sheet.timelines
        self.assertEqual(len(slicers), 0)
        self.assertEqual(slicers.add(self.pivot, "H2", "Region"), 0)
        self.assertEqual(slicers.add(self.pivot, 1, 9, self.field), 1)
        region = slicers[0]
        self.assertIsInstance(region, S.Slicer)
        self.assertEqual(region.name, "Region")
        self.assertEqual(region.parent, self.sheet)
        self.assertEqual(region.parent.name, "Sheet1")
        self.assertEqual(region.slicer_cache.name, "Slicer_Region")
        self.assertEqual(len(region.slicer_cache.slicer_cache_items), 0)  # the stand-in knows no pivot data
        region.caption = "Regions"
        region.style_type = S.SlicerStyleType.SLICER_STYLE_DARK2
        region.number_of_columns = 2
        region.width = 144.0
        self.assertEqual((region.caption, region.style_type, region.number_of_columns, region.width),
                         ("Regions", S.SlicerStyleType.SLICER_STYLE_DARK2, 2, 144.0))
        self.assertCalls(lambda: (region.add_pivot_connection(self.pivot), region.refresh(),
                                  region.remove_pivot_connection(pivot=None)),
                         ["Slicer.call_000_AddPivotConnection(%s)" % PIVOT, "Slicer.call_000_Refresh()",
                          "Slicer.call_000_RemovePivotConnection(None)"])
        with self.assertRaisesRegex(TypeError, "takes no arguments"):
            region.refresh(1)
        self.assertOwnError(lambda: region.add_pivot_connection(self.field), TypeError,
                            "can't build PivotTable value from 'vornal.zaviz.pivot.PivotField'")
        self.assertEqual(slicers.index(region), 0)
        self.assertEqual([slicer.parent for slicer in slicers], [self.sheet, self.sheet])

        self.assertEqual(timelines.add(self.pivot, 3, 0, "Date"), 0)
        self.assertEqual(timelines.add(self.pivot, "K2", self.field), 1)
        dates = timelines[0]
        self.assertEqual((dates.name, dates.caption), ("Date", "Date"))
        dates.left_pixel, dates.width_pixel = 40, 320
        self.assertEqual((dates.left_pixel, dates.width_pixel), (40, 320))
        self.assertEqual(len(timelines), 2)
        timelines.pop(1)
        self.assertEqual(len(timelines), 1)
        del slicers, timelines, region, dates


if __name__ == "__main__":
    unittest.main()
