"""What a member without a behaviour of its own answers, in the kind a
managed library gives: live objects of the declared type, arrays and
array lists of two, filled records, a list collection's `Add` that appends,
list types that hold items, struct values copied on the way in and out, and
the items of array, array-list, collection and enumerator arguments read
once before the member runs."""
import decimal
import gc
import unittest

import vornal.zaviz as z
from support import BalancedCase, References, new_wrapper
from vornal.zaviz import rendering as R
from vornal.zaviz import markup as M
from vornal.zaviz import pivot as P
from vornal.zaviz import properties as PR
from vornal.zaviz import saving as sv
from vornal.zaviz import vba as V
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
            # factories named Add... that say they add
            (book.vba_project.references, lambda c: c.add_registered_reference("a", "b"), V.VbaProjectReference),
            (z.Workbook().worksheets.web_extensions, lambda c: c.add_web_video_player("u", True, 0, 1), W.WebExtension),
        ]
        for collection, add, element in cases:
            with self.subTest(collection=type(collection).__name__):
                self.assertEqual(len(collection), 0)
                self.assertEqual((add(collection), add(collection)), (0, 1))
                self.assertEqual(len(collection), 2)
                self.assertEqual([type(item) for item in collection], [element] * 2)
                self.assertIs(type(collection[1]), element)
                self.assertNotEqual(collection[0], collection[1])
        properties = book.custom_document_properties
        made = properties.add_link_to_content("n", "A1")  # gives the element it appended
        self.assertIs(type(made), PR.DocumentProperty)
        self.assertEqual((len(properties), properties[0]), (1, made))
        del book, table, cases, collection, properties, made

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


class Sized(object):
    """A sequence with a length whose __len__, or whose __getitem__ at
    index 1, raises when told to."""

    def __init__(self, items, fail=None):
        self.items, self.fail = items, fail

    def __len__(self):
        if self.fail == "len":
            raise ValueError("no length")
        return len(self.items)

    def __getitem__(self, index):
        if self.fail == "item" and index == 1:
            raise ValueError("no item")
        return self.items[index]


class ItemTests(BalancedCase):
    """One member per kind of parameter with items: a setter of an Int32
    array and of an array list, a method taking a collection and one taking
    an enumerator."""

    def setUp(self):
        super().setUp()
        self.options = sv.SqlScriptSaveOptions()
        self.entry = R.PdfBookmarkEntry()
        self.cells = z.Workbook().worksheets.get(0).zaviz
        self.monitor = new_wrapper(z.AbstractCalculationMonitor, "Vornal.Daror.AbstractCalculationMonitor")

    def tearDown(self):
        del self.options, self.entry, self.cells, self.monitor

    def kinds(self):
        """(kind, the call with the argument, what it kept or gave, the item
        kept to count its references, the element converter's refusal of
        an object())."""
        def set_indexes(value):
            self.options.sheet_indexes = value

        def set_entries(value):
            self.entry.sub_entry = value
        return [
            ("array", set_indexes, lambda: list(self.options.sheet_indexes), int("1234567"),
             "can't build 'Int32' from 'object'"),
            ("array list", set_entries, lambda: list(self.entry.sub_entry), decimal.Decimal("1.5"),
             "unknown variant type"),
            ("collection", lambda value: self.cells.import_custom_objects(value, 0, 0, None), None,
             decimal.Decimal("2.5"), "unknown variant type"),
            ("enumerator", lambda value: self.monitor.on_circular(value), None, decimal.Decimal("3.5"),
             "unknown variant type"),
        ]

    def test_the_items_are_read_once_into_what_the_member_keeps(self):
        self.options.sheet_indexes = Sized([3, 4])
        self.assertEqual(list(self.options.sheet_indexes), [3, 4])
        one = decimal.Decimal("1.5")
        self.entry.sub_entry = Sized([one, "x", self.entry, None])
        self.assertEqual(list(self.entry.sub_entry), [one, "x", self.entry, None])
        self.assertIs(list(self.entry.sub_entry)[0], one)  # kept as the object it was
        self.assertEqual(type(self.entry.sub_entry).__name__, "_ArrListWrapper")  # a managed list, not the sequence
        for given, count in (([1, 2], 2), (Sized((1, 2, 3)), 3), ({1: 2}, 1), (set("abcd"), 4)):
            with self.subTest(given=type(given).__name__):
                self.assertEqual(self.cells.import_custom_objects(given, 0, 0, None), count)
        cells = iter([1, "two", None])
        self.assertIs(self.monitor.on_circular(cells), True)
        self.assertEqual(list(cells), [])  # used up by the one read
        self.cells.import_array_list(Sized([True, 2.5]), 1, 0, False)
        self.assertEqual([self.cells.get(1, column).value for column in (0, 1)], [True, 2.5])
        self.entry.sub_entry = [one]
        self.entry.sub_entry = None
        self.assertIsNone(self.entry.sub_entry)
        del one

    def test_a_refused_item_or_a_failing_read_fails_the_call_and_keeps_nothing(self):
        for kind, call, kept, item, refusal in self.kinds():
            if kept is not None:
                call([7])
            sized = kind != "enumerator"
            failures = [("a refused item", [item, object()], TypeError, refusal),
                        ("a failing item", Sized([item, 1], "item"), ValueError, "no item")]
            if sized:
                failures.append(("a failing length", Sized([item, 1], "len"), ValueError, "no length"))
            for name, given, error, text in failures:
                with self.subTest(kind=kind, failure=name):
                    with References(item) as counted:
                        with self.assertRaises(error) as caught:
                            call(given if sized else iter(given))
                        self.assertEqual(str(caught.exception), text)
                        del caught, given
                        gc.collect()
                        self.assertEqual(counted.added(), [0])
                    if kept is not None:
                        self.assertEqual(kept(), [7])
        # A method stores nothing of what it was given either.
        with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
            self.cells.import_array_list([1, object()], 0, 0, False)
        self.assertIsNone(self.cells.get(0, 0).value)


if __name__ == "__main__":
    unittest.main()
