"""What a member without a behaviour of its own answers, in the kind a
managed library gives: live objects of the declared type, arrays and
array lists of two, filled records, a list collection's `Add` that appends,
list types that hold items, and struct values copied on the way in and out."""
import unittest

import vornal.zaviz as z
from support import BalancedCase
from vornal.zaviz import markup as M
from vornal.zaviz import pivot as P
from vornal.zaviz import saving as sv
from vornal.zaviz import webextensions as W


class ResultTests(BalancedCase):
    def setUp(self):
        super().setUp()
        self.book = z.Workbook()
        self.sheet = self.book.worksheets.get(0)
        self.cell = self.sheet.zaviz.get(0, 0)

    def tearDown(self):
        del self.book, self.sheet, self.cell

    def test_class_results_are_live_objects_new_per_call(self):
        cases = [
            (self.book.create_style, z.Style),
            (self.cell.get_style, z.Style),
            (self.sheet.get_panes, z.PaneCollection),
            (self.cell.get_precedents, z.ReferredAreaCollection),
        ]
        for method, declared in cases:
            with self.subTest(method=method.__name__, declared=declared.__name__):
                first, second = method(), method()
                self.assertIs(type(first), declared)
                self.assertIsNot(first, second)
                del first, second

    def test_a_read_only_property_keeps_its_one_child(self):
        style = self.book.create_style()
        self.assertIs(type(style.font), z.Font)
        self.assertEqual(style.font, style.font)
        del style

    def test_a_pivot_format_area_gives_a_table_format(self):
        self.sheet.pivot_tables.add("A1:C4", "E3", "Sales")
        formats = self.sheet.pivot_tables[0].pivot_formats
        style = self.book.create_style()
        made = formats.format_area(P.PivotFieldType.ROW, 0, P.PivotFieldSubtotalType.NONE,
                                 P.PivotTableSelectionType.DATA_AND_LABEL, False, False, style)
        self.assertIs(type(made), P.PivotTableFormat)
        del formats, style, made


class CollectionTests(BalancedCase):
    def test_add_appends_an_element_of_the_element_type(self):
        book = z.Workbook()
        book.worksheets.get(0).pivot_tables.add("A1:C4", "E3", "Sales")
        table = book.worksheets.get(0).pivot_tables[0]
        cases = [
            (book.custom_xml_parts, lambda c: c.add(b"<a/>", None), M.CustomXmlPart),
            (book.worksheets.web_extensions, lambda c: c.add(), W.WebExtension),
            (table.pivot_filters, lambda c: c.add(0, P.PivotFilterType.COUNT), P.PivotFilter),
            (table.pivot_format_conditions, lambda c: c.add(), P.PivotFormatCondition),
        ]
        for collection, add, element in cases:
            with self.subTest(collection=type(collection).__name__):
                self.assertEqual(len(collection), 0)
                self.assertEqual((add(collection), add(collection)), (0, 1))
                self.assertEqual(len(collection), 2)
                self.assertEqual([type(item) for item in collection], [element] * 2)
                self.assertIs(type(collection[1]), element)
                self.assertNotEqual(collection[0], collection[1])
        del book, table, cases, collection

    def test_a_collection_base_type_holds_items_as_a_list(self):
        filters = z.MultipleFilterCollection()
        filters.append(1)
        filters.append("two")
        filters.add("three")  # its own Add appends what it is given
        self.assertEqual((len(filters), list(filters)), (3, [1, "two", "three"]))
        del filters


class StructValueTests(BalancedCase):
    def test_a_stored_cell_area_is_a_copy_and_each_read_its_own(self):
        for options in (z.TxtSaveOptions(), sv.SqlScriptSaveOptions()):
            with self.subTest(options=type(options).__name__):
                area = z.CellArea.create_cell_area(1, 2, 3, 4)
                options.export_area = area
                area.start_row = 9  # the one assigned
                read = options.export_area
                self.assertEqual(read.start_row, 1)
                read.start_row = 7  # the one read back
                self.assertEqual(options.export_area.start_row, 1)
                self.assertEqual(options.export_area, z.CellArea.create_cell_area(1, 2, 3, 4))
                self.assertNotEqual(options.export_area, area)
                del area, read
        del options


if __name__ == "__main__":
    unittest.main()
