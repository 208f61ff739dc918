"""What the stand-in keeps follows what the objects hold, not how many calls
were made: the call log records only while a test asks for it, and
everything kept beside an object (its property bag, the behaviours' side
tables, the list of workbooks) goes with the object, so that a dropped
workbook with its children leaves the stand-in as it was."""
import gc
import io
import unittest

import vornal.zaviz as z
from support import control

E, T = z.drawing.equations, z.tables


def workbook_with_children():
    """A workbook whose children reach every kind of thing the stand-in
    keeps beside objects: sheets, cells with values and a style, a table with
    a cell of its own, a built-in table style, an equation tree, a text's
    paragraphs, and the same workbook saved and opened again."""
    book = z.Workbook()
    sheets = book.worksheets
    sheet = sheets[0]
    sheets.add("Data")
    cells = sheet.zaviz
    for row in range(20):
        cells.get(row, 0).put_value(row)
        cells.get(row, 1).value = "row %d" % row
    style = book.create_style()
    style.font.is_bold = True
    cells.get(0, 0).set_style(style)
    sheet.list_objects.add(0, 0, 4, 1, True)
    sheet.list_objects[0].put_cell_value(1, 1, "x")
    sheets.table_styles.get_builtin_table_style(T.TableStyleType.TABLE_STYLE_DARK1)
    root = E.EquationNode.create_node(E.EquationNodeType.EQUATION_PARAGRAPH, book, None)
    root.create_node(equation_type=E.EquationNodeType.TEXT, workbook=book, parent=root)
    runs = sheet.shapes.add_text_box(0, 0, 0, 0, 20, 40).text_body
    runs.text = "one\ntwo"
    runs.text_paragraphs[1]
    stream = io.BytesIO()
    book.save(stream, z.SaveFormat.XLSX)
    stream.seek(0)
    again = z.Workbook(stream)
    return [again.worksheets[1].name, again.worksheets[0].zaviz.get(19, 1).value, root.get_child(0).parent_node == root]


class KeptTests(unittest.TestCase):
    def setUp(self):
        control().stop_recording()
        self.addCleanup(control().stop_recording)

    def sizes(self):
        gc.collect()
        return control().sizes()

    def test_a_dropped_workbook_leaves_nothing_behind(self):
        self.assertEqual(workbook_with_children(), ["Data", "row 19", True])
        start = self.sizes()
        for _ in range(2):
            workbook_with_children()
            self.assertEqual(self.sizes(), start)
        book = z.Workbook()
        book.worksheets[0].zaviz.get(0, 0).value = "kept"
        self.assertGreater(self.sizes()["objects"], start["objects"])
        self.assertGreater(self.sizes()["attachments"], start["attachments"])
        del book
        self.assertEqual(self.sizes(), start)

    def test_calls_are_recorded_only_when_asked(self):
        cell = z.Workbook().worksheets[0].zaviz.get(0, 0)
        for value in range(500):
            cell.value = value
            cell.value
        self.assertEqual(self.sizes()["calls"], 0)
        with self.assertRaisesRegex(AssertionError, "no calls are recorded"):
            control().lines("call_log")
        control().clear_logs()
        cell.value = 7
        self.assertEqual(control().lines("call_log"), ["Cell.set_Value(7)"])
        control().stop_recording()
        cell.value = 8
        self.assertEqual(self.sizes()["calls"], 0)
        control().clear_logs()
        self.assertEqual(control().lines("call_log"), [])
        del cell


if __name__ == "__main__":
    unittest.main()
