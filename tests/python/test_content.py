"""Worksheet content: which overload a call of the content types' method
groups selects (read off the stand-in's call log), the own integer indexers
of rows, the row collection and external links and their iteration, byte
arguments, the list collections' built-ins, the strict converters of the
enumeration and uint8 properties, and passwords that never show."""
import enum
import gc
import traceback
import unittest

import vornal.zaviz as z
import support
from support import ADAPTERS, MembersCase, control, handed_out, run_python
from vornal import skevane as sk
from vornal.zaviz import drawing as d

CONTROL = control()

INT32, STRING, BOOL = "can't build 'Int32' from '%s'", "can't build String from '%s'", "can't build bool from '%s'"
WORD = "pa55w0rd"
# Astral, combining and NUL characters: any change on the way shows.
PASSWORD = "%s-\U0001F511-e\u0301-\x00-end" % WORD


def made(type_name):
    """A managed object of the named type as the managed side makes one (a
    real list for the types that hold elements), handed over as a result."""
    return handed_out("Vornal.Daror." + type_name)


def calls():
    """The members called (see MembersCase)."""
    return support.calls(ADAPTERS, questions=False)


class Small(enum.IntEnum):
    ONE = 1


class ContentCase(MembersCase):
    """A workbook's first sheet and its cell store, released again at the
    end of the case."""

    def setUp(self):
        super(ContentCase, self).setUp()
        self.book = z.Workbook()
        self.sheet = self.book.worksheets.get(0)
        self.cells = self.sheet.zaviz
        CONTROL.clear_logs()

    def tearDown(self):
        del self.book, self.sheet, self.cells

    def assertRefused(self, action, error, args):
        """The call fails before the managed side: the error and its args,
        and no managed call."""
        CONTROL.clear_logs()
        with self.assertRaises(error) as caught:
            action()
        self.assertEqual(caught.exception.args, args)
        self.assertEqual(calls(), [])


class OverloadTests(ContentCase):
    def test_set_outline_borders(self):
        rng = self.cells.create_range("A1:B2")
        thin, thick = z.CellBorderType.THIN, z.CellBorderType.THICK
        zaviz_colour = made("ZavizColor")
        for args, expected in [
                ((thin, None), "call_000_SetOutlineBorders(1, None)"),
                ((thin, zaviz_colour), "call_000_SetOutlineBorders(1, <Vornal.Daror.ZavizColor>)"),
                ((thick, sk.Color(0x80112233)), "call_001_SetOutlineBorders(5, Color(0x80112233))"),
                (([thin, thick], (sk.Color(1), sk.Color(2))), "call_002_SetOutlineBorders(<py 2>, <py 3>)")]:
            with self.subTest(expected=expected):
                self.assertCalls(lambda: rng.set_outline_borders(*args), ["Range." + expected])
        # The colour forms: a ZavizColor (or None), a Color, an array.
        self.assertRefused(lambda: rng.set_outline_borders(thin, 5), TypeError,
                           (["can't build ZavizColor value from 'int'", "can't build Color from 'int'",
                             "can't build Array value from 'CellBorderType'"],))
        del rng, zaviz_colour

    def test_range_groups_try_their_forms_in_order(self):
        rng, other = self.cells.create_range("A1:B2"), self.cells.create_range("C3")
        style, options = made("Style"), made("PasteOptions")
        RANGE, STYLE, OPTIONS = "<Vornal.Daror.Range>", "<Vornal.Daror.Style>", "<Vornal.Daror.PasteOptions>"
        for action, expected in [
                (lambda: rng.set_style(style), "call_001_SetStyle(%s)" % STYLE),
                (lambda: rng.set_style(style, True), "call_000_SetStyle(%s, True)" % STYLE),
                (lambda: rng.copy(other), "call_001_Copy(%s)" % RANGE),
                (lambda: rng.copy(range=other, options=options), "call_000_Copy(%s, %s)" % (RANGE, OPTIONS)),
                (lambda: rng.auto_fill(other), "call_000_AutoFill(%s)" % RANGE),
                (lambda: rng.auto_fill(target=other, auto_fill_type=z.AutoFillType.COPY),
                 "call_001_AutoFill(%s, 1)" % RANGE),
                (lambda: rng.put_value(None, True, set_style=False), "call_000_PutValue(None, True, False)"),
                (lambda: rng.set_outline_border(z.BorderType.LEFT_BORDER, z.CellBorderType.THIN, sk.Color(3)),
                 "call_001_SetOutlineBorder(1, 1, Color(0x00000003))")]:
            with self.subTest(expected=expected):
                self.assertCalls(action, ["Range." + expected])
        for action, count in [(lambda: rng.set_style(style, 1), 2), (lambda: rng.auto_fill(other, 1), 2),
                              (lambda: rng.copy(other, 1), 2)]:
            CONTROL.clear_logs()
            with self.assertRaises(TypeError) as caught:
                action()
            self.assertEqual(len(caught.exception.args[0]), count)
            self.assertEqual(calls(), [])
        with self.assertRaises(TypeError):
            len(rng)
        with self.assertRaises(TypeError):
            iter(rng)
        del rng, other, style, options

    def test_collection_groups(self):
        comments, links = self.sheet.comments, made("ExternalLinkCollection")
        names = made("NameCollection")
        for action, expected in [
                (lambda: comments.add(2, 3), "CommentCollection.call_000_Add(2, 3)"),
                (lambda: comments.add(cell_name="D4"), "CommentCollection.call_001_Add('D4')"),
                (lambda: comments.remove_at("D4"), "CommentCollection.call_000_RemoveAt('D4')"),
                (lambda: comments.remove_at(2, 3), "CommentCollection.call_001_RemoveAt(2, 3)"),
                (lambda: links.add("a.xlsx", ("S1",)), "ExternalLinkCollection.call_000_Add('a.xlsx', <py 3>)"),
                (lambda: links.add(z.DirectoryType.UP_DIRECTORY, "b.xlsx", None),
                 "ExternalLinkCollection.call_001_Add(3, 'b.xlsx', None)"),
                (lambda: links.remove_at(1), "ExternalLinkCollection.call_000_RemoveAt(1)"),
                (lambda: links.remove_at(0, True), "ExternalLinkCollection.call_001_RemoveAt(0, True)"),
                (lambda: names.filter(type=z.NameScopeType.WORKSHEET, sheet_index=0),
                 "NameCollection.call_000_Filter(2, 0)")]:
            with self.subTest(expected=expected):
                self.assertCalls(action, [expected])
        self.assertEqual(links.count, 0)
        self.assertRefused(lambda: names.filter(2, 0), TypeError, ("can't build NameScopeType value from 'int'",))
        del comments, links, names

    def test_page_break_add(self):
        breaks = self.sheet.horizontal_page_breaks
        for args, expected in [((1, 2, 3), "call_000_Add(1, 2, 3)"), ((4,), "call_001_Add(4)"),
                               ((5, 6), "call_002_Add(5, 6)"), (("A5",), "call_003_Add('A5')"),
                               ((None,), "call_003_Add(None)")]:
            with self.subTest(expected=expected):
                self.assertCalls(lambda: breaks.add(*args), ["HorizontalPageBreakCollection." + expected])
        self.assertEqual([b.row for b in breaks], [1, 4, 5, 0, 0])
        for value in (True, 1.5):
            name = type(value).__name__
            with self.subTest(value=value):
                self.assertRefused(lambda: breaks.add(value), TypeError,
                                   ([INT32 % name, INT32 % name, INT32 % name, STRING % name],))
        del breaks

    def test_hyperlink_add(self):
        links = self.sheet.hyperlinks
        for args, kwargs, expected in [
                ((0, 1, 2, 3, "http://a/"), {}, "call_000_Add(0, 1, 2, 3, 'http://a/')"),
                (("A1", 2, 3, "http://b/"), {}, "call_001_Add('A1', 2, 3, 'http://b/')"),
                (("A1", "B2", "http://c/", "text", "tip"), {}, "call_002_Add('A1', 'B2', 'http://c/', 'text', 'tip')"),
                ((), {"first_row": 4, "first_column": 5, "total_rows": 1, "total_columns": 1, "address": "d"},
                 "call_000_Add(4, 5, 1, 1, 'd')"),
                ((), {"cell_name": "C3", "total_rows": 1, "total_columns": 1, "address": "e"},
                 "call_001_Add('C3', 1, 1, 'e')"),
                ((), {"start_cell_name": "C3", "end_cell_name": "D4", "address": "f", "text_to_display": None,
                      "screen_tip": None}, "call_002_Add('C3', 'D4', 'f', None, None)")]:
            with self.subTest(expected=expected):
                self.assertCalls(lambda: links.add(*args, **kwargs), ["HyperlinkCollection." + expected])
        self.assertEqual([link.address for link in links], ["http://a/", "http://b/", "http://c/", "d", "e", "f"])
        self.assertEqual(links[2].text_to_display, "text")
        del links

    def test_name_collection_get(self):
        names = made("NameCollection")
        names.add("Total")
        for value, expected in [(0, "call_000_Get(0)"), ("Total", "call_001_Get('Total')"),
                                (None, "call_001_Get(None)")]:
            with self.subTest(value=value):
                self.assertCalls(lambda: names.get(value), ["NameCollection." + expected])
        self.assertEqual(names.get("Total").text, "Total")
        self.assertIsNone(names.get("Other"))
        self.assertRefused(lambda: names.get(True), TypeError, ([INT32 % "bool", STRING % "bool"],))
        # -1 reaches the managed side unchanged, which refuses it.
        CONTROL.clear_logs()
        with self.assertRaisesRegex(RuntimeError, r"ArgumentOutOfRangeException"):
            names.get(-1)
        self.assertEqual(calls(), ["NameCollection.call_000_Get(-1)"])
        del names

    def test_external_link_clear(self):
        links = made("ExternalLinkCollection")
        links.add("book.xlsx", ["Sheet1"])
        for args, expected in [((), "call_000_Clear()"), ((True,), "call_001_Clear(True)"),
                               ((False,), "call_001_Clear(False)")]:
            with self.subTest(expected=expected):
                self.assertCalls(lambda: links.clear(*args), ["ExternalLinkCollection." + expected])
        # The first form takes no argument (in the interpreter's own words).
        CONTROL.clear_logs()
        with self.assertRaises(TypeError) as caught:
            links.clear(1)
        self.assertEqual(len(caught.exception.args[0]), 2)
        self.assertEqual(caught.exception.args[0][1], BOOL % "int")
        self.assertEqual(calls(), [])
        del caught
        self.assertEqual(links.count, 0)
        del links


class IndexerTests(ContentCase):
    def setUp(self):
        super(IndexerTests, self).setUp()
        for index in (4, 1):
            self.cells.get_row(index)
        self.rows = self.cells.rows
        self.links = made("ExternalLinkCollection")
        self.links.add("one.xlsx", None)
        self.links.add(z.DirectoryType.UP_DIRECTORY, "two.xlsx", "AB")
        CONTROL.clear_logs()

    def tearDown(self):
        del self.rows, self.links
        super(IndexerTests, self).tearDown()

    def test_the_index_reaches_the_managed_side_and_status_2_is_index_error(self):
        row = self.rows[0]
        for owner, name, count in [(self.rows, "RowCollection", 2), (row, "Row", 3),
                                   (self.links, "ExternalLinkCollection", 2)]:
            with self.subTest(owner=name):
                self.assertCalls(lambda: owner[count - 1], ["%s.btp_SqGetItem(%d)" % (name, count - 1)])
                for index in (-1, count, 2 ** 31 - 1, -2 ** 31):
                    CONTROL.clear_logs()
                    with self.assertRaises(IndexError) as caught:
                        owner[index]
                    self.assertEqual(str(caught.exception), "list index out of range")
                    self.assertEqual(calls(), ["%s.btp_SqGetItem(%d)" % (name, index)])
                # Outside Int32: no call (past the index size the
                # interpreter's own IndexError).
                for index in (2 ** 31, -2 ** 31 - 1):
                    self.assertRefused(lambda: owner[index], IndexError, ("list index out of range",))
                CONTROL.clear_logs()
                with self.assertRaises(IndexError):
                    owner[2 ** 64]
                self.assertEqual(calls(), [])
                with self.assertRaises(TypeError):
                    len(owner)
                with self.assertRaises(TypeError):
                    owner[0:1]
        self.assertEqual([self.rows[i].index for i in range(2)], [1, 4])
        self.assertEqual(row[2].value, "C2")
        self.assertEqual(self.links[1].data_source, "two.xlsx")
        del row

    def test_for_uses_the_enumerator_not_the_indexer(self):
        CONTROL.clear_logs()
        self.assertEqual([row.index for row in self.rows], [1, 4])
        self.assertEqual([type(row) for row in self.rows], [z.Row, z.Row])
        self.assertEqual([cell.value for cell in self.rows[1]], ["A5", "B5", "C5"])
        self.assertEqual([link.data_source for link in self.links], ["one.xlsx", "two.xlsx"])
        log = CONTROL.lines("call_log")
        self.assertNotIn("RowCollection.btp_SqGetItem(0)", log)
        self.assertNotIn("ExternalLinkCollection.btp_SqGetItem(0)", log)
        self.assertIn("SiApiEnumerable.GetEnumerator()", log)
        self.assertIsInstance(iter(self.rows), z._quelda._interop._IterWrapper)
        self.assertIn(self.links[0], list(self.links))

    def test_get_cell_by_index_range_checks_to_int32(self):
        row = self.rows[0]
        self.assertEqual(self.assertCalls(lambda: row.get_cell_by_index(1).value, ["Row.call_000_GetCellByIndex(1)",
                                                                                  "Cell.get_Value()"]), "B2")
        self.assertCalls(lambda: row.get_cell_by_index(-1), ["Row.call_000_GetCellByIndex(-1)"])
        for value in (2 ** 31, 2 ** 32, -2 ** 31 - 1):
            self.assertRefused(lambda: row.get_cell_by_index(value), OverflowError,
                               ("value too big to convert to 'Int32'",) if value > 0 else
                               ("value too small to convert to 'Int32'",))
        for value in (True, Small.ONE, z.CellBorderType.THIN):
            self.assertRefused(lambda: row.get_cell_by_index(value), TypeError, (INT32 % type(value).__name__,))
        del row

    def test_get_enumerator_takes_both_flags(self):
        for args in [(True, False), (False, True)]:
            self.assertCalls(lambda: self.rows.get_enumerator(*args),
                             ["RowCollection.call_000_GetEnumerator(%s, %s)" % args])
        self.assertCalls(lambda: self.rows.get_enumerator(reversed=True, sync=True),
                         ["RowCollection.call_000_GetEnumerator(True, True)"])
        with self.assertRaises(TypeError):
            self.rows.get_enumerator(True)


class BytesTests(ContentCase):
    def setUp(self):
        super(BytesTests, self).setUp()
        self.setup = self.sheet.page_setup
        CONTROL.clear_logs()

    def tearDown(self):
        del self.setup
        super(BytesTests, self).tearDown()

    def test_byte_values(self):
        setup = self.setup
        data = bytearray(b"\x00\xffpng")
        for value, logged, back in [(None, "None", None), (b"", "bytes(0)", b""), (data, "bytes(5)", data),
                                    (memoryview(b"abcdef")[1:4], "bytes(3)", b"bcd"), (b"\x01\x02", "bytes(2)", b"\x01\x02")]:
            with self.subTest(value=value):
                self.assertCalls(lambda: setattr(setup, "printer_settings", value),
                                 ["PageSetup.set_PrinterSettings(%s)" % logged])
                read = setup.printer_settings
                self.assertEqual(read, back)
                if back is not None:
                    self.assertIsInstance(read, bytearray)
        self.assertCalls(lambda: setup.set_header_picture(0, data), ["PageSetup.call_000_SetHeaderPicture(0, bytes(5))"])
        self.assertCalls(lambda: setup.set_picture(True, False, True, 1, None),
                         ["PageSetup.call_000_SetPicture(True, False, True, 1, None)"])
        self.assertRefused(lambda: setattr(setup, "printer_settings", memoryview(b"abcdef")[::2]), BufferError,
                           ("buffer is not contiguous",))
        for value in ("png", 5, [1, 2]):
            self.assertRefused(lambda: setattr(setup, "printer_settings", value), TypeError,
                               ("can't build byte[] from '%s'" % type(value).__name__,))
        del data

    def test_the_setter_copies_and_the_bytearray_is_free_again(self):
        setup = self.setup
        data = bytearray(b"abc")
        setup.printer_settings = data
        data.extend(b"def")  # resizable: no view is held
        self.assertEqual(setup.printer_settings, b"abc")
        setup.printer_settings.extend(b"x")  # a new bytearray per read
        self.assertEqual(setup.printer_settings, b"abc")
        CONTROL.raise_on_next_call(b"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_PageSetu_5787BECB", b"set_PrinterSettings",
                                   b"System.ArgumentException", b"refused")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentException\): refused$"):
            setup.printer_settings = data
        data.extend(b"g")
        del data[:]
        self.assertEqual(setup.printer_settings, b"abc")
        del data


class CollectionTests(ContentCase):
    def setUp(self):
        super(CollectionTests, self).setUp()
        self.comments = self.sheet.comments
        self.comments.add(1, 2)
        self.comments.add("C4")
        CONTROL.clear_logs()

    def tearDown(self):
        del self.comments
        super(CollectionTests, self).tearDown()

    def test_list_built_ins(self):
        comments = self.comments
        self.assertEqual(len(comments), 2)
        self.assertEqual((comments[0].row, comments[0].column), (1, 2))
        self.assertIsInstance(comments[-1], z.Comment)
        self.assertRefused(lambda: "x" in comments, TypeError, ("can't build Comment value from 'str'",))
        self.assertIn(comments[1], comments)
        self.assertRefused(lambda: comments["A1"], TypeError, ("list indices must be integers or slices, not str",))
        with self.assertRaises(ValueError) as caught:
            comments[0:2:1] = [comments[0]]
        self.assertIn("1", str(caught.exception))
        self.assertIn("2", str(caught.exception))
        self.assertEqual(len(comments), 2)
        # The one-argument search is the generic `index`; `index_of` needs
        # more: both forms miss `index` (in the interpreter's own words).
        item = comments[0]
        CONTROL.clear_logs()
        with self.assertRaises(TypeError) as caught:
            comments.index_of(item)
        messages = caught.exception.args[0]
        self.assertEqual(len(messages), 2)
        self.assertTrue(all("'index' (pos 2)" in text for text in messages), messages)
        self.assertEqual(calls(), [])
        del item, caught
        self.assertEqual(comments.index(comments[1]), 1)
        self.assertCalls(lambda: comments.index_of(comments[0], 0), ["CommentCollection.call_000_IndexOf(%s, 0)" %
                                                                     "<Vornal.Daror.Comment>"])

    def test_copy_to_writes_nothing_back(self):
        comments = self.comments
        for target in ([], [None, None]):
            before = list(target)
            self.assertCalls(lambda: comments.copy_to(target), ["CommentCollection.call_000_CopyTo(<py 2>)"])
            self.assertEqual(target, before)
        target = []
        self.assertCalls(lambda: comments.copy_to(0, target, 0, 2),
                         ["CommentCollection.call_001_CopyTo(0, <py 2>, 0, 2)"])
        self.assertEqual(target, [])

    def test_each_list_collection_holds_its_elements(self):
        ranges = self.cells.create_range("A1"), self.cells.create_range(0, 0, 2, 2)
        for collection, add, element in [
                (self.sheet.allow_edit_ranges, lambda c: c.add("Edit", 0, 0, 1, 1), z.ProtectedRange),
                (self.sheet.error_check_options, lambda c: c.add(), z.ErrorCheckOption),
                (made("ScenarioCollection"), lambda c: c.add("Case"), z.Scenario),
                (made("ScenarioInputCellCollection"), lambda c: c.add(1, 2, "7"), z.ScenarioInputCell),
                (self.cells.ranges, lambda c: c.add(ranges[1]), z.Range),
                (made("NameCollection"), lambda c: c.add("N"), z.Name)]:
            with self.subTest(collection=type(collection).__name__):
                self.assertEqual(add(collection), 0)
                self.assertEqual(add(collection), 1)
                self.assertEqual(len(collection), 2)
                self.assertEqual([type(item) for item in collection], [element, element])
                with self.assertRaises(IndexError):
                    collection[2]
        self.assertEqual(ranges[0].address, "A1")
        self.assertEqual((ranges[1].first_row, ranges[1].row_count), (0, 2))
        del ranges, collection


class StrictnessTests(ContentCase):
    def test_enumeration_properties(self):
        setup = self.sheet.page_setup
        self.assertRefused(lambda: setattr(setup, "paper_size", 9), TypeError,
                           ("can't build PaperSizeType value from 'int'",))
        self.assertCalls(lambda: setattr(setup, "paper_size", z.PaperSizeType.PAPER_A4),
                         ["PageSetup.set_PaperSize(%d)" % int(z.PaperSizeType.PAPER_A4)])
        self.assertIs(setup.paper_size, z.PaperSizeType.PAPER_A4)
        panes = made("PaneCollection")
        self.assertCalls(lambda: setattr(panes, "acitve_pane_type", d.RectangleAlignmentType.TOP_LEFT),
                         ["PaneCollection.set_AcitvePaneType(7)"])
        self.assertIs(panes.acitve_pane_type, d.RectangleAlignmentType.TOP_LEFT)
        for value in (7, True, z.TextAlignmentType.GENERAL):
            self.assertRefused(lambda: setattr(panes, "acitve_pane_type", value), TypeError,
                               ("can't build RectangleAlignmentType value from '%s'" % type(value).__name__,))
        del setup, panes

    def test_group_level_is_an_unsigned_byte(self):
        self.cells.get_row(0)
        row = self.cells.rows[0]
        for value in (0, 255, 7):
            with self.subTest(value=value):
                self.assertCalls(lambda: setattr(row, "group_level", value), ["Row.set_GroupLevel(%d)" % value])
                self.assertEqual(row.group_level, value)
                self.assertIs(type(row.group_level), int)
        for value, error, text in [
                (256, OverflowError, "value too big to convert to 'Byte'"),
                (2 ** 64, OverflowError, None),
                (-1, OverflowError, None),
                (True, TypeError, "can't build 'Byte' from 'bool'"),
                (Small.ONE, TypeError, "can't build 'Byte' from 'Small'"),
                (z.CellBorderType.THIN, TypeError, "can't build 'Byte' from 'CellBorderType'"),
                (1.0, TypeError, "can't build 'Byte' from 'float'")]:
            with self.subTest(value=value):
                CONTROL.clear_logs()
                with self.assertRaises(error) as caught:
                    row.group_level = value
                if text is not None:
                    self.assertEqual(caught.exception.args, (text,))
                self.assertEqual(calls(), [])
        self.assertEqual(row.group_level, 7)
        del row


class SecretTests(ContentCase):
    def test_passwords_pass_unchanged_and_never_show(self):
        protection = self.sheet.protection
        ranges = self.sheet.allow_edit_ranges
        ranges.add("Edit", 0, 0, 1, 1)
        protected = ranges[0]
        for item, logged, name in [(protection, "Protection", "password"), (protected, "ProtectedRange", "password"),
                                   (protected, "ProtectedRange", "security_descriptor")]:
            with self.subTest(on=logged, property=name):
                entry = "set_" + "".join(part.title() for part in name.split("_"))
                self.assertCalls(lambda: setattr(item, name, PASSWORD), ["%s.%s(<hidden>)" % (logged, entry)])
                self.assertEqual(getattr(item, name), PASSWORD)
                self.assertNotIn(WORD, repr(item) + str(item))
        self.assertCalls(lambda: protection.verify_password(PASSWORD), ["Protection.call_000_VerifyPassword(<hidden>)"])
        # Errors name types only, a managed failure included.
        for action in (lambda: protection.verify_password(PASSWORD, 1), lambda: setattr(protection, "password", 5),
                       lambda: protected.get_areas(PASSWORD)):
            with self.assertRaises(TypeError) as caught:
                action()
            text = "".join(traceback.format_exception(type(caught.exception), caught.exception,
                                                      caught.exception.__traceback__))
            self.assertNotIn(WORD, text)
        CONTROL.raise_on_next_call(b"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Protecti_E82F90DE", b"set_Password",
                                   b"System.ArgumentException", b"refused")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentException\): refused$"):
            protection.password = PASSWORD
        self.assertNotIn(WORD, CONTROL.call_log().decode("utf-8", "replace"))
        del protection, ranges, protected, caught

    def test_the_host_trace_shows_no_password(self):
        status, out, err = run_python("""
import vornal.zaviz as z
sheet = z.Workbook().worksheets.get(0)
sheet.protection.password = %r
assert sheet.protection.password == %r
assert sheet.protection.verify_password(%r) is False
print("done")
""" % (PASSWORD, PASSWORD, PASSWORD), extra_env={"COREHOST_TRACE": "1"})
        self.assertEqual(status, 0, err)
        self.assertIn("CLR host tracing enabled", out + err)
        self.assertIn("done", out.splitlines())
        self.assertNotIn(WORD, out + err)


if __name__ == "__main__":
    unittest.main()
