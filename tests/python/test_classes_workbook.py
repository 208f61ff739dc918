"""The main road: a workbook is created or opened, its worksheets reached,
added and named as a Python list and through the collection's own
members, its settings changed, and it is saved to a file or a stream and
opened again from it."""
import io
import os
import shutil
import tempfile
import unittest

import vornal.zaviz as z
from support import BalancedCase


def names(sheets):
    return [sheets[i].name for i in range(len(sheets))]


class WorkbookTests(BalancedCase):
    def setUp(self):
        BalancedCase.setUp(self)
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def test_a_new_workbook_has_one_sheet_and_takes_more(self):
        book = z.Workbook()
        sheets = book.worksheets
        self.assertIsInstance(sheets, z.WorksheetCollection)
        self.assertEqual(names(sheets), ["Sheet1"])
        self.assertEqual(sheets.add(), 1)
        data = sheets.add("Data")
        self.assertIsInstance(data, z.Worksheet)
        self.assertEqual(sheets.add(z.SheetType.CHART), 3)
        self.assertEqual(names(sheets), ["Sheet1", "Sheet2", "Data", "Sheet4"])
        self.assertEqual(sheets.get("Data"), data)
        self.assertEqual(sheets.get(2), data)
        self.assertIsNone(sheets.get("none such"))
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentOutOfRangeException\)"):
            sheets.get(9)
        data.name = "Figures"
        self.assertEqual(sheets.get(2).name, "Figures")
        self.assertEqual(data.index, 2)
        self.assertEqual(data.workbook, book)
        sheets.remove_at("Sheet2")
        self.assertEqual(names(sheets), ["Sheet1", "Figures", "Sheet4"])

    def test_the_worksheets_behave_as_a_list(self):
        sheets = z.Workbook().worksheets
        sheets.add("Second")
        self.assertEqual(len(sheets), 2)
        self.assertEqual(sheets.length, 2)
        self.assertEqual(sheets[-1].name, "Second")
        self.assertEqual([sheet.name for sheet in sheets[0:2]], ["Sheet1", "Second"])
        self.assertTrue(sheets[0] in sheets)
        self.assertEqual([sheet.name for sheet in sheets], ["Sheet1", "Second"])
        with self.assertRaisesRegex(IndexError, "^list index out of range$"):
            sheets[2]
        with self.assertRaisesRegex(TypeError, "^list indices must be integers or slices, not str$"):
            sheets["Second"]
        first = sheets.pop(0)
        self.assertEqual(first.name, "Sheet1")
        self.assertEqual(names(sheets), ["Second"])

    def test_saved_and_opened_again_from_a_file(self):
        path = os.path.join(self.folder, "book.txt")
        book = z.Workbook()
        book.worksheets.add("Data").tab_id = 7
        book.settings.author = "Jane"
        book.settings.max_change = 0.125
        book.settings.shared = True
        book.save(path)
        again = z.Workbook(path)
        self.assertEqual(names(again.worksheets), ["Sheet1", "Data"])
        self.assertEqual(again.worksheets.get("Data").tab_id, 7)
        self.assertEqual((again.settings.author, again.settings.max_change, again.settings.shared),
                         ("Jane", 0.125, True))
        self.assertEqual(os.listdir(self.folder), ["book.txt"])
        with open(path, "w") as stream:
            stream.write("something else\n")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(Vornal\.Daror\.ZavizException\)"):
            z.Workbook(path)
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.IO\.FileNotFoundException\)"):
            z.Workbook(os.path.join(self.folder, "missing.txt"))

    def test_saved_and_opened_again_through_a_stream(self):
        book = z.Workbook()
        book.worksheets.get(0).name = "Only"
        stream = io.BytesIO()
        book.save(stream, z.SaveFormat.XLSX)
        stream.seek(0)
        self.assertEqual(names(z.Workbook(stream).worksheets), ["Only"])
        buffered = io.BufferedReader(io.BytesIO(stream.getvalue()))
        self.assertEqual(names(z.Workbook(buffered, None).worksheets), ["Only"])

    def test_settings_and_their_write_protection(self):
        book = z.Workbook()
        with book.settings as settings:
            settings.calc_mode = z.CalcModeType.MANUAL
            protection = settings.write_protection
            self.assertIsInstance(protection, z.WriteProtection)
            self.assertEqual(protection, settings.write_protection)
            protection.recommend_read_only = True
            self.assertIs(settings.write_protection.recommend_read_only, True)
        self.assertIs(book.settings.calc_mode, z.CalcModeType.MANUAL)


if __name__ == "__main__":
    unittest.main()
