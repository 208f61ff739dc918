"""The stand-in's cell store as a user meets it: values given either way
read back as the managed side holds them, the store's order, indexer,
enumeration and used range whatever order the cells are made in, cell
values and formulas kept across a save (random workbooks among them), a
file read only as a save writes it, styles set on and read from cells, a
table named by its header cells, and the demo that walks that road."""
import datetime
import decimal
import io
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import uuid

import vornal.skevane as skevane
import vornal.zaviz as z
from support import BalancedCase, control, handle

UTC = datetime.timezone.utc
PLUS_TWO = datetime.timezone(datetime.timedelta(hours=2))
PLUS_FIVE = datetime.timezone(datetime.timedelta(hours=5))
MINUS_FIVE = datetime.timezone(datetime.timedelta(hours=-5))
# Aware values whose instant lies outside DateTime's range.
OUTSIDE = [datetime.datetime(1, 1, 1, 1, tzinfo=PLUS_FIVE), datetime.datetime(9999, 12, 31, 23, tzinfo=MINUS_FIVE),
           datetime.datetime(1, 1, 1, 4, 59, 59, 999999, tzinfo=PLUS_FIVE)]
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# DateTime's last tick, and the kind bits of a UTC one.
MAX_TICKS, KIND_UTC = 3155378975999999999, 1 << 62


class CellCase(BalancedCase):
    def setUp(self):
        super(CellCase, self).setUp()
        self.workbook = z.Workbook()
        self.cells = self.workbook.worksheets[0].zaviz

    def tearDown(self):
        del self.cells, self.workbook

    def opened_again(self):
        """The workbook saved to a stream and to a file, then each opened
        again: (the source's kind, the workbook opened from it)."""
        stream = io.BytesIO()
        self.workbook.save(stream, z.SaveFormat.XLSX)
        folder = tempfile.mkdtemp()
        path = os.path.join(folder, "book.txt")
        try:
            self.workbook.save(path)
            stream.seek(0)
            for source in (stream, path):
                yield type(source).__name__, z.Workbook(source)
        finally:
            shutil.rmtree(folder)


class ValueRoadTests(CellCase):
    # given, what reads back, the cell's value type (None: not checked)
    CASES = [
        (datetime.date(2020, 1, 2), datetime.datetime(2020, 1, 2), z.CellValueType.IS_DATE_TIME),
        (datetime.datetime(2021, 3, 4, 5, 6, 7, 800), datetime.datetime(2021, 3, 4, 5, 6, 7, 800),
         z.CellValueType.IS_DATE_TIME),
        (datetime.datetime(2021, 3, 4, 5, 6, tzinfo=PLUS_TWO), datetime.datetime(2021, 3, 4, 3, 6, tzinfo=UTC),
         z.CellValueType.IS_DATE_TIME),
        (datetime.time(7, 8, 9), datetime.datetime(1, 1, 1, 7, 8, 9), z.CellValueType.IS_DATE_TIME),
        # DateTime's first and last instants; an aware time of day wrapped into its day.
        (datetime.datetime(1, 1, 1, 5, tzinfo=PLUS_FIVE), datetime.datetime(1, 1, 1, tzinfo=UTC),
         z.CellValueType.IS_DATE_TIME),
        (datetime.datetime(9999, 12, 31, 18, 59, 59, 999999, tzinfo=MINUS_FIVE),
         datetime.datetime(9999, 12, 31, 23, 59, 59, 999999, tzinfo=UTC), z.CellValueType.IS_DATE_TIME),
        (datetime.time(1, 0, tzinfo=PLUS_FIVE), datetime.datetime(1, 1, 1, 20, tzinfo=UTC),
         z.CellValueType.IS_DATE_TIME),
        (datetime.time(23, 0, tzinfo=MINUS_FIVE), datetime.datetime(1, 1, 1, 4, tzinfo=UTC),
         z.CellValueType.IS_DATE_TIME),
        (42, 42, z.CellValueType.IS_NUMERIC),
        (2.5, 2.5, z.CellValueType.IS_NUMERIC),
        ("text", "text", z.CellValueType.IS_STRING),
        (True, True, z.CellValueType.IS_BOOL),
        (None, None, z.CellValueType.IS_NULL),
        (decimal.Decimal("1.25"), decimal.Decimal("1.25"), None),  # its value type is not the stand-in's to say
        (decimal.Decimal("1.25").as_tuple(), decimal.Decimal("1.25"), None),
        # A zero of any scale and sign is the managed decimal's plain 0.
        (decimal.Decimal("0.00"), decimal.Decimal("0"), None), (decimal.Decimal("-0"), decimal.Decimal("0"), None),
        (decimal.Decimal("-0.000"), decimal.Decimal("0"), None),
        # The managed decimal's 28 places, whichever road.
        (decimal.Decimal("1.23456789012345678901234567890123"), decimal.Decimal("1.2345678901234567890123456789"),
         None),
        (datetime.timedelta(microseconds=-1), datetime.timedelta(microseconds=-1), None),
        (uuid.UUID(int=7), uuid.UUID(int=7), None),
    ]

    @staticmethod
    def shape(value):
        """A value with its type, its zone and, for a Decimal, its text
        (its scale and sign, which equality does not compare)."""
        return value, type(value), getattr(value, "tzinfo", None), str(value) if type(value) is decimal.Decimal else None

    def read(self, cell, kind):
        return self.shape(cell.value) + (cell.type if kind is not None else None,)

    def test_both_roads_read_back_what_the_managed_side_holds(self):
        cell = self.cells.get("C3")
        for given, expected, kind in self.CASES:
            with self.subTest(given=given):
                cell.put_value(given)
                by_method = self.read(cell, kind)
                cell.value = given
                by_property = self.read(cell, kind)
                self.assertEqual(by_method, self.shape(expected) + (kind,))
                self.assertEqual(by_property, by_method)

    def test_an_instant_outside_the_date_time_range_is_refused_and_not_stored(self):
        refusal = (r"^Proxy error\(System\.ArgumentOutOfRangeException\): The UTC time represented when the offset "
                   r"is applied must be between year 0 and 10,000\. \(Parameter 'offset'\)$")
        cell = self.cells.get("B2")
        cell.value = "kept"
        roads = [("value", lambda value: setattr(cell, "value", value)), ("put_value", cell.put_value),
                 ("object_value", lambda value: cell.put_value(object_value=value)),
                 ("import_object_array", lambda value: self.cells.import_object_array(["x", value], 1, 1, False))]
        for given in OUTSIDE:
            for road, store in roads:
                with self.subTest(given=given, road=road):
                    with self.assertRaisesRegex(RuntimeError, refusal):
                        store(given)
                    self.assertEqual((cell.value, self.cells.get("C2").value), ("kept", None))
        for source, opened in self.opened_again():
            with self.subTest(source=source):
                again = opened.worksheets[0].zaviz
                self.assertEqual([(kept.name, kept.value) for kept in again], [("B2", "kept")])
            del again, opened
        del cell, roads

    def test_a_date_given_as_any_value_is_a_date_time_of_the_cell(self):
        cell = self.cells.get(0, 0)
        cell.value = datetime.date(2024, 2, 29)
        self.assertEqual(cell.date_time_value, datetime.datetime(2024, 2, 29))
        self.assertEqual(cell.string_value, "")  # no text is made of a date here
        cell.value = datetime.datetime(1, 1, 1)
        self.assertEqual(cell.value, datetime.datetime(1, 1, 1))

    def test_other_values_are_kept_as_given(self):
        cell = self.cells.get(0, 0)
        items = [1, "x"]
        cell.value = items
        self.assertEqual(cell.value, items)
        delta = datetime.timedelta(days=2)
        cell.value = delta
        self.assertEqual(cell.value, delta)


class StoreOrderTests(CellCase):
    def places(self):
        return [(cell.row, cell.column) for cell in self.cells]

    def test_cells_made_in_any_order_are_kept_in_row_then_column_order(self):
        places = [(row, column) for row in range(12) for column in range(5)]
        random.Random(7).shuffle(places)
        for row, column in places[:30]:
            self.cells.get(row, column)
        self.assertEqual(self.places(), sorted(places[:30]))
        # Made after a read, before and after the others, and once again.
        for row, column in places[30:]:
            self.cells.get(row, column)
            self.cells.get(*places[0])
        self.assertEqual(self.places(), sorted(places))
        self.assertEqual([(self.cells[i].row, self.cells[i].column) for i in range(len(places))], sorted(places))
        self.assertEqual(self.cells.count, len(places))
        self.assertEqual((self.cells.first_cell.name, self.cells.last_cell.name), ("A1", "E12"))

    def test_the_indexer_reads_the_order_after_each_new_cell(self):
        self.cells.get(5, 5)
        self.assertEqual(self.cells[0].name, "F6")
        self.cells.get(0, 0)
        self.assertEqual((self.cells[0].name, self.cells[1].name), ("A1", "F6"))
        with self.assertRaises(IndexError):
            self.cells[2]
        self.cells.get(3, 0)
        self.assertEqual([self.cells[i].name for i in range(3)], ["A1", "A4", "F6"])

    def test_the_used_range_follows_the_cells(self):
        bounds = lambda: (self.cells.min_row, self.cells.max_row, self.cells.min_column, self.cells.max_column,
                          self.cells.min_data_row, self.cells.max_data_column)
        self.assertEqual(bounds(), (-1, -1, -1, -1, -1, -1))
        self.cells.get(4, 3)
        self.assertEqual(bounds(), (4, 4, 3, 3, 4, 3))
        self.cells.get("B9")
        self.cells.get(2, 7)
        self.assertEqual(bounds(), (2, 8, 1, 7, 2, 7))
        self.cells.check_cell(0, 0)  # finds nothing, makes nothing
        self.assertEqual(bounds(), (2, 8, 1, 7, 2, 7))
        self.cells.clear()
        self.assertEqual((bounds(), self.cells.count, self.places()), ((-1,) * 6, 0, []))
        self.cells.get(6, 6)
        self.assertEqual(bounds(), (6, 6, 6, 6, 6, 6))

    def test_an_import_past_the_sheet_stores_nothing(self):
        # A block that would reach outside the sheet (a column past 16383
        # would reach the next row's first cells) is refused whole; one that
        # ends on the last row or column, or has no cell, is stored.
        refusal = (r"^Proxy error\(System\.ArgumentOutOfRangeException\): The row or column index is out of the "
                   r"worksheet's range\.$")
        self.cells.get("A2").value = "kept"
        refused = [lambda: self.cells.import_object_array([1, 2], 0, 16383, False),
                   lambda: self.cells.import_object_array([1, 2], 1048575, 0, True),
                   lambda: self.cells.import_object_array([1], -1, 0, True),
                   lambda: self.cells.import_object_array([1], 0, -1, False),
                   lambda: self.cells.import_array_list([1, 2, 3], 1048574, 5, True),
                   lambda: self.cells.import_csv(io.BytesIO(b"a\nb\n"), ",", False, 1048575, 0),
                   lambda: self.cells.import_csv(io.BytesIO(b"a\nb,c,d\n"), ",", False, 0, 16382)]
        for index, store in enumerate(refused):
            with self.subTest(index=index):
                with self.assertRaisesRegex(RuntimeError, refusal):
                    store()
                self.assertEqual([(cell.name, cell.value) for cell in self.cells], [("A2", "kept")])
        self.cells.import_object_array([1, 2], 0, 16382, False)
        self.cells.import_object_array([3, 4], 1048574, 16383, True)
        self.cells.import_csv(io.BytesIO(b"x,y\n"), ",", False, 1048575, 0)
        self.cells.import_object_array([], -5, 16384, False)
        self.assertEqual([(cell.row, cell.column, cell.value) for cell in self.cells],
                         [(0, 16382, 1), (0, 16383, 2), (1, 0, "kept"), (1048574, 16383, 3), (1048575, 0, "x"),
                          (1048575, 1, "y"), (1048575, 16383, 4)])

    def test_a_cell_is_made_once(self):
        first = self.cells.get(1, 2)
        first.put_value(9)
        self.assertEqual(self.cells.get("C2").value, 9)
        self.assertEqual(self.cells.check_cell(1, 2).value, 9)
        self.assertEqual(self.cells.count, 1)
        del first


class SavedCellTests(CellCase):
    def test_values_are_kept_across_a_save(self):
        values = {(0, 0): "Name", (0, 1): 7, (2, 1): 2.25, (1, 0): False,
                  (3, 4): datetime.datetime(2022, 1, 2, 3, 4, 5), (5, 5): "two\nlines"}
        for (row, column), value in sorted(values.items(), reverse=True):
            self.cells.get(row, column).value = value
        self.cells.get(9, 9)  # no value: not written
        folder = tempfile.mkdtemp()
        path = os.path.join(folder, "book.txt")
        try:
            self.workbook.save(path)
            opened = z.Workbook(path)
        finally:
            if os.path.exists(path):
                os.remove(path)
            os.rmdir(folder)
        cells = opened.worksheets[0].zaviz
        kept = [((cell.row, cell.column), cell.value) for cell in cells]
        self.assertEqual(kept, sorted(values.items()))
        self.assertEqual([type(value) for _, value in kept], [type(values[place]) for place, _ in kept])
        del cells, opened

    def test_a_big_sheet_up_to_its_last_row_and_column_is_kept(self):
        # Its corners, with formulas, and a block of 30,000 cells.
        corners = [(0, 0), (0, 16383), (1048575, 0), (1048575, 16383)]
        for row, column in corners:
            self.cells.get(row, column).set_formula("=A%d" % (row + 1), column)
        for row in range(1, 301):
            for column in range(100):
                self.cells.get(row, column).value = row * column
        read = lambda cells: [(cell.row, cell.column, cell.value, cell.formula) for cell in cells]
        before = read(self.cells)
        self.assertEqual(len(before), 30004)
        for source, opened in self.opened_again():
            with self.subTest(source=source):
                cells = opened.worksheets[0].zaviz
                self.assertEqual(read(cells), before)
            del cells, opened

    # One cell of every value kind a cell holds, the texts the file must
    # escape among them.
    KINDS = [True, False, 7, 2 ** 31, -2 ** 63, 2 ** 63 - 1, 2.25, -0.0, float("inf"), 1e-310, "Name", "",
             "two\nlines\r\ttabbed", "nul\x00, del\x7f and \\n", "lone \ud800 and \udc00", "\U0001F600 \u20ac",
             decimal.Decimal("-1.250"), decimal.Decimal("79228162514264337593543950335"), decimal.Decimal("1E-28"),
             datetime.date(2020, 2, 29), datetime.datetime(2022, 1, 2, 3, 4, 5, 6),
             datetime.datetime(2021, 3, 4, 5, 6, tzinfo=PLUS_TWO), datetime.time(7, 8, 9, 10),
             datetime.datetime(1, 1, 1, 5, tzinfo=PLUS_FIVE), datetime.datetime(9999, 12, 31, 18, tzinfo=MINUS_FIVE),
             datetime.time(1, 0, tzinfo=PLUS_FIVE), datetime.time(23, 0, tzinfo=MINUS_FIVE),
             datetime.timedelta(days=-3, microseconds=7), datetime.timedelta(0), b"\x00\xffbytes", bytearray(),
             uuid.UUID(int=2 ** 128 - 5), None]

    def read_back(self, cells):
        return [(value, type(value), getattr(value, "tzinfo", None)) for value in (cell.value for cell in cells)]

    def test_every_value_kind_is_kept_by_a_stream_and_a_file(self):
        sheet = self.workbook.worksheets[0]
        sheet.name = "Kinds \\ all\n"
        for row, value in enumerate(self.KINDS):
            self.cells.get(row, 0).value = value
            self.cells.get(row, 1).put_value(value)
        stored = [self.cells.get(row, column) for row in range(len(self.KINDS)) for column in (0, 1)]
        before = self.read_back(stored)
        for source, opened in self.opened_again():
            with self.subTest(source=source):
                again = opened.worksheets[0]
                cells = again.zaviz
                self.assertEqual(again.name, sheet.name)
                self.assertEqual(self.read_back(cells.get(row, column) for row in range(len(self.KINDS))
                                                for column in (0, 1)), before)
            del again, cells, opened
        del stored, sheet

    # The bits of floats: NaNs with and without a payload, quiet and
    # signalling, of either sign; the zeros, the infinities, the smallest
    # and the largest.
    BITS = [0x7FF8000000000000, 0xFFF8000000000000, 0x7FF8000000000001, 0x7FF0000000000001, 0xFFF4000000000ABC,
            0x7FFFFFFFFFFFFFFF, 0x0000000000000000, 0x8000000000000000, 0x7FF0000000000000, 0xFFF0000000000000,
            0x0000000000000001, 0x7FEFFFFFFFFFFFFF]

    @staticmethod
    def bits(value):
        return struct.unpack("<Q", struct.pack("<d", value))[0]

    def test_a_float_keeps_its_exact_bits(self):
        for row, bits in enumerate(self.BITS):
            value = struct.unpack("<d", struct.pack("<Q", bits))[0]
            self.cells.get(row, 0).value = value
            self.cells.get(row, 1).put_value(value)
        places = [(row, column) for row in range(len(self.BITS)) for column in (0, 1)]
        expected = [("%016x" % bits, float) for bits in self.BITS for _ in (0, 1)]
        read = lambda cells: [("%016x" % self.bits(value), type(value))
                              for value in (cells.get(row, column).value for row, column in places)]
        self.assertEqual(read(self.cells), expected)
        for source, opened in self.opened_again():
            with self.subTest(source=source):
                cells = opened.worksheets[0].zaviz
                self.assertEqual(read(cells), expected)
            del cells, opened

    def test_floats_of_older_files_are_read(self):
        # The line of a float, and its bits (None: the line is unreadable).
        cases = [("f:nan", 0x7FF8000000000000), ("f:-nan", 0xFFF8000000000000), ("f:inf", 0x7FF0000000000000),
                 ("f:-inf", 0xFFF0000000000000), ("f:-0", 0x8000000000000000), ("f:0.10000000000000001",
                                                                                   0x3FB999999999999A),
                 ("f:nan:7ff8000000000001", 0x7FF8000000000001), ("f:nan:3ff0000000000000", None),
                 ("f:nan:7ff800000000001", None), ("f:nan:-7ff80000000001", None), ("f:nan:", None),
                 # A float is read only as its "%.17g": the smallest subnormal
                 # and 1e17 as written, every other spelling refused.
                 ("f:4.9406564584124654e-324", 0x0000000000000001), ("f:1e+17", 0x4376345785D8A000),
                 ("f:0x1p3", None), ("f: 1", None), ("f:1 ", None), ("f:+1", None), ("f:0.1", None), ("f:1e5", None),
                 ("f:100000000000000000", None), ("f:1E+17", None), ("f:2.50", None), ("f:.5", None),
                 ("f:4.94065645841246544e-324", None), ("f:1e999", None), ("f:infinity", None), ("f:INF", None),
                 ("f:+inf", None), ("f:nan(1)", None), ("f:", None)]
        folder = tempfile.mkdtemp()
        path = os.path.join(folder, "old.txt")
        try:
            for line, bits in cases:
                with self.subTest(line=line):
                    with open(path, "w") as file:
                        file.write("zaviz stand-in workbook 1\nsheet\nsheet Name s:Sheet1\ncell 0:0 %s\n" % line)
                    if bits is None:
                        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(Vornal\.Daror\.ZavizException\): "
                                                    r"Unreadable line in the workbook \(%d bytes\): cell 0:0 %s$"
                                                    % (len(line) + 9, re.escape(line))):
                            z.Workbook(path)
                        continue
                    opened = z.Workbook(path)
                    self.assertEqual("%016x" % self.bits(opened.worksheets[0].zaviz.get(0, 0).value), "%016x" % bits)
                    del opened
        finally:
            shutil.rmtree(folder)

    def test_an_unreadable_line_is_quoted_by_its_length_and_its_start(self):
        # A stream that held more than the workbook keeps its old data after
        # it: the first line of that data is the unreadable one. A line of up
        # to 40 bytes is quoted whole; a longer one by its first 40 bytes, cut
        # back to the start of a character.
        self.cells.get("A1").value = "kept"
        saved = io.BytesIO()
        self.workbook.save(saved, z.SaveFormat.XLSX)
        size = len(saved.getvalue())
        cases = [(b"x" * 40, "x" * 40), (b"x" * 100000, "x" * 40 + "..."),
                 (b"x" * 39 + "\u20ac".encode() + b"x" * 10, "x" * 39 + "..."),
                 (b"x" * 37 + "\u20ac".encode() + b"x" * 10, "x" * 37 + "\u20ac..."),
                 (b"cell 0:0 f:nan:", "cell 0:0 f:nan:")]
        for old, quoted in cases:
            with self.subTest(old=old[:50]):
                stream = io.BytesIO(b"\n" * size + old)
                self.workbook.save(stream, z.SaveFormat.XLSX)
                stream.seek(0)
                with self.assertRaises(RuntimeError) as caught:
                    z.Workbook(stream)
                self.assertEqual(str(caught.exception), "Proxy error(Vornal.Daror.ZavizException): Unreadable line "
                                 "in the workbook (%d bytes): %s" % (len(old), quoted))

    def test_a_value_the_file_cannot_keep_refuses_the_save_by_its_cell(self):
        self.cells.get("B2").value = "kept"
        folder = tempfile.mkdtemp()
        path = os.path.join(folder, "book.txt")
        try:
            with open(path, "w") as file:
                file.write("before")
            for value, kind in ((z.Workbook(), "managed object (Vornal.Daror.Workbook)"), ([1, "a"], "list"),
                                ((2,), "list"), (z.CellArea.create_cell_area(0, 0, 1, 1),
                                                 "managed object (Vornal.Daror.CellArea)")):
                with self.subTest(kind=kind):
                    self.cells.get("C7").value = value
                    refusal = (r"^Proxy error\(Vornal\.Daror\.ZavizException\): The value of cell C7 of the sheet "
                               r"'Sheet1' cannot be saved: the file keeps no %s\.$" % re.escape(kind))
                    stream = io.BytesIO()
                    with self.assertRaisesRegex(RuntimeError, refusal):
                        self.workbook.save(stream, z.SaveFormat.XLSX)
                    with self.assertRaisesRegex(RuntimeError, refusal):
                        self.workbook.save(path)
                    with open(path) as file:
                        self.assertEqual((stream.getvalue(), file.read()), (b"", "before"))
            del value
        finally:
            shutil.rmtree(folder)


class RandomWorkbookTests(CellCase):
    """Workbooks made at random from a seed, each holding values of every
    kind the file keeps, the edges of each kind among them, in its cells,
    its settings and its sheets' properties: each reads back as it was
    saved, and saved again writes the same file."""
    SPAN = datetime.timedelta(days=10675199, hours=2, minutes=48, seconds=5, microseconds=477580)  # TimeSpan's last
    FLOAT_BITS = [0x0000000000000000, 0x8000000000000000, 0x7FF0000000000000, 0xFFF0000000000000, 0x0000000000000001,
                  0x800FFFFFFFFFFFFF, 0x0010000000000000, 0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF, 0x7FF8000000000000,
                  0xFFF8000000000001, 0x7FF0000000000001]
    EDGES = {
        "int": [-2 ** 63, 2 ** 63 - 1, 0, -1],
        "float": [struct.unpack("<d", struct.pack("<Q", bits))[0] for bits in FLOAT_BITS],
        "text": ["", "\x00", "\\", "\n\r\t", "\x7f", "\ud800", "\udfff", "\U0001F600", "\uffff", " a  b "],
        "decimal": [decimal.Decimal("79228162514264337593543950335"), decimal.Decimal("-79228162514264337593543950335"),
                    decimal.Decimal("1E-28"), decimal.Decimal("-1E-28"), decimal.Decimal("0")],
        "datetime": [datetime.datetime(1, 1, 1), datetime.datetime.max, datetime.datetime(1, 1, 1, tzinfo=UTC),
                     datetime.datetime.max.replace(tzinfo=UTC), datetime.date(1, 1, 1), datetime.time(0, 0)],
        "timedelta": [SPAN, -SPAN, datetime.timedelta(0)],
        "uuid": [uuid.UUID(int=0), uuid.UUID(int=2 ** 128 - 1)],
        "bytes": [b"", bytes(range(256)), bytearray(b"\x00")],
        "bool": [True, False],
    }
    # A property's Char at its edges, and others.
    CHARS = ["\x00", "\uffff", "\ud800", ",", "\n"]

    def text(self, rng):
        units = [rng.choice([rng.randrange(0x20, 0x7F), rng.randrange(0, 0x20), rng.randrange(0xA0, 0xD800),
                             rng.randrange(0xD800, 0xE000), rng.randrange(0xE000, 0x10000),
                             rng.randrange(0x10000, 0x110000), 0x5C]) for _ in range(rng.randrange(12))]
        return "".join(chr(unit) for unit in units)

    def value(self, rng):
        kind = rng.choice(sorted(self.EDGES))
        if rng.random() < 0.3:
            return rng.choice(self.EDGES[kind])
        if kind == "int":
            return rng.randrange(-2 ** 63, 2 ** 63)
        if kind == "float":
            return struct.unpack("<d", struct.pack("<Q", rng.getrandbits(64)))[0]
        if kind == "text":
            return self.text(rng)
        if kind == "decimal":
            return decimal.Decimal(rng.randrange(1 - 2 ** 96, 2 ** 96)).scaleb(-rng.randrange(29), decimal.Context(prec=40))
        if kind == "datetime":
            moment = datetime.datetime(1, 1, 1) + datetime.timedelta(microseconds=rng.randrange(3155378975999999999 // 10))
            return rng.choice([moment, moment.replace(tzinfo=UTC), moment.date(), moment.time(),
                               moment.replace(year=rng.randrange(2, 9999), day=min(moment.day, 28),
                                              tzinfo=rng.choice([PLUS_FIVE, MINUS_FIVE]))])
        if kind == "timedelta":
            return datetime.timedelta(microseconds=rng.randrange(-self.SPAN // datetime.timedelta(microseconds=1),
                                                                  self.SPAN // datetime.timedelta(microseconds=1)))
        if kind == "uuid":
            return uuid.UUID(int=rng.getrandbits(128))
        if kind == "bytes":
            return bytes(rng.getrandbits(8) for _ in range(rng.randrange(20)))
        return rng.random() < 0.5

    def fill(self, rng, workbook):
        settings = workbook.settings
        settings.author = self.text(rng)
        settings.number_decimal_separator = rng.choice(self.CHARS)
        settings.number_group_separator = chr(rng.randrange(0x10000))
        settings.max_change = rng.choice(self.EDGES["float"] + [rng.uniform(-1e9, 1e9)])
        settings.max_iteration = rng.choice([-2 ** 31, 2 ** 31 - 1, rng.randrange(-2 ** 31, 2 ** 31)])
        settings.show_tabs = rng.random() < 0.5
        # A DateTime at its last tick, of any kind, with an offset or none:
        # no setter passes one, the file keeps it all the same.
        control().bag_store_datetime(handle(workbook), b"Stamp", MAX_TICKS | rng.randrange(4) << 62,
                                     rng.choice([0, -1, 2 ** 63 - 1, -2 ** 63, 18000000000]))
        for index in range(rng.randrange(1, 4)):
            sheet = workbook.worksheets[0] if index == 0 else workbook.worksheets.add("new")
            sheet.name = "%d %s" % (index, self.text(rng))
            sheet.tab_color = skevane.Color(rng.getrandbits(32))
            cells = sheet.zaviz
            for _ in range(rng.randrange(40)):
                row = rng.choice([0, 1048575, rng.randrange(1048576), rng.randrange(50)])
                column = rng.choice([0, 16383, rng.randrange(16384), rng.randrange(50)])
                cell, value, road = cells.get(row, column), self.value(rng), rng.randrange(4)
                if road == 0:
                    cell.value = value
                elif road == 1:
                    cell.put_value(value)
                elif road == 2:
                    cell.set_formula("=" + self.text(rng), value)
                else:
                    cell.formula = "=" + self.text(rng)
            del cell, cells, sheet
        del settings

    @staticmethod
    def shape(value):
        """A value with its type and zone, a float by its bits and a
        Decimal by its text (which equality does not compare)."""
        if type(value) is float:
            return float, struct.unpack("<Q", struct.pack("<d", value))[0]
        return value, type(value), getattr(value, "tzinfo", None), str(value) if type(value) is decimal.Decimal else None

    def read(self, workbook):
        settings = workbook.settings
        kept = [(settings.author, settings.number_decimal_separator, settings.number_group_separator,
                 self.shape(settings.max_change), settings.max_iteration, settings.show_tabs)]
        for index in range(len(workbook.worksheets)):
            sheet = workbook.worksheets[index]
            kept.append((sheet.name, repr(sheet.tab_color),
                         [(cell.row, cell.column, self.shape(cell.value), cell.formula) for cell in sheet.zaviz
                          if cell.value is not None or cell.formula is not None]))
        del settings, sheet
        return kept

    @staticmethod
    def saved(workbook):
        stream = io.BytesIO()
        workbook.save(stream, z.SaveFormat.XLSX)
        return stream.getvalue()

    def test_random_workbooks_read_back_as_they_were_saved(self):
        rng = random.Random(80)
        for seed in range(12):
            with self.subTest(seed=seed):
                workbook = z.Workbook()
                self.fill(rng, workbook)
                before, text = self.read(workbook), self.saved(workbook)
                opened = z.Workbook(io.BytesIO(text))
                self.assertEqual(self.read(opened), before)
                self.assertEqual(self.saved(opened), text)
                del workbook, opened


class FormulaTests(CellCase):
    def formulas(self, cells, names):
        return [(name, cells.get(name).formula, cells.get(name).is_formula, cells.get(name).value) for name in names]

    def test_a_formula_is_kept_as_text_beside_the_value(self):
        options = z.FormulaParseOptions()
        cells = self.cells
        cells.get("A1").value = 5
        cells.get("A1").formula = "=B1+1"  # keeps the value: nothing is calculated
        cells.get("A2").set_formula("=A1*2", 7)
        cells.get("A3").set_formula("=A1", False, False, decimal.Decimal("1.50"))
        cells.get("A4").set_formula(formula="=NOW()", options=options, value=datetime.date(2024, 4, 1))
        cells.get("A5").set_formula("=A9", None)
        self.assertEqual(self.formulas(cells, ["A1", "A2", "A3", "A4", "A5", "A6"]),
                         [("A1", "=B1+1", True, 5), ("A2", "=A1*2", True, 7), ("A3", "=A1", True, decimal.Decimal("1.50")),
                          ("A4", "=NOW()", True, datetime.datetime(2024, 4, 1)), ("A5", "=A9", True, None),
                          ("A6", None, False, None)])
        del options, cells

    def test_a_value_stored_or_an_empty_formula_takes_the_formula_away(self):
        roads = [("value", lambda cell: setattr(cell, "value", 3), 3), ("put_value", lambda cell: cell.put_value(3), 3),
                 ("put_value of a text", lambda cell: cell.put_value("3", True), 3),
                 ("import", lambda cell: self.cells.import_object_array([3], cell.row, cell.column, False), 3),
                 ("no formula", lambda cell: setattr(cell, "formula", None), 1),
                 ("an empty formula", lambda cell: setattr(cell, "formula", ""), 1),
                 ("set_formula of an empty text", lambda cell: cell.set_formula("", 1), 1)]
        for road, store, value in roads:
            with self.subTest(road=road):
                cell = self.cells.get("B2")
                cell.set_formula("=A1", 1)
                store(cell)
                self.assertEqual((cell.formula, cell.is_formula, cell.value), (None, False, value))
                del cell

    def test_a_refused_value_leaves_the_formula_as_it_was(self):
        cell = self.cells.get("C3")
        cell.set_formula("=A1", 1)
        with self.assertRaises(RuntimeError):
            cell.set_formula("=A2", OUTSIDE[0])
        self.assertEqual((cell.formula, cell.value), ("=A1", 1))
        del cell

    # Formulas whose text the file must escape, on cells with and without a
    # value, beside a cell whose formula a value replaced and one of a value
    # alone.
    TEXTS = ['=SUM(B1:B3)', '=CONCAT("two\nlines", "\\", "\t")', '="\U0001F600 \u20ac \ud800"', "=1"]

    def test_formulas_are_kept_by_a_stream_and_a_file(self):
        sheet = self.workbook.worksheets.add("Second")
        for row, text in enumerate(self.TEXTS):
            self.cells.get(row, 0).formula = text
            self.cells.get(row, 1).set_formula(text, row * 2.5)
            sheet.zaviz.get(row, 3).set_formula(text, "text %d" % row)
        self.cells.get(0, 2).set_formula("=A1", 4)
        self.cells.get(0, 2).value = 4
        self.cells.get(1, 2).value = "value alone"
        names = [cell.name for cell in self.cells]
        before = self.formulas(self.cells, names), self.formulas(sheet.zaviz, ["D1", "D2", "D3", "D4"])
        self.assertEqual(before[0][:3], [("A1", "=SUM(B1:B3)", True, None), ("B1", "=SUM(B1:B3)", True, 0.0),
                                         ("C1", None, False, 4)])
        for source, opened in self.opened_again():
            with self.subTest(source=source):
                first, second = opened.worksheets[0].zaviz, opened.worksheets[1].zaviz
                self.assertEqual([cell.name for cell in first], names)
                self.assertEqual((self.formulas(first, names), self.formulas(second, ["D1", "D2", "D3", "D4"])), before)
            del first, second, opened
        del sheet

    def test_a_file_reads_only_as_a_save_writes_it(self):
        # The lines after a sheet's name, and what its cell A1 reads: its
        # formula, is_formula, its value; or, for a file that is unreadable,
        # its line that is (None: its last). A file without formulas reads as
        # before.
        cases = [("cell 0:0 i:5\n", (None, False, 5)), ("cell 0:0 s:=A1\n", (None, False, "=A1")),
                 ("cell 0:0 i:5\nformula 0:0 s:=B1\n", ("=B1", True, 5)), ("formula 0:0 s:=B1\n", ("=B1", True, None)),
                 ("cell 0:0 i:5\nsheet\nsheet Name s:Sheet2\ncell 0:0 i:6\n", (None, False, 5)),
                 ("formula 0:0 i:5\n", None), ("formula 0:0 s:\n", None), ("formula 0 s:=B1\n", None),
                 # A formula that does not follow its cell's line; a second line for one place.
                 ("formula 0:0 s:=B1\ncell 0:0 i:5\n", None), ("cell 0:0 i:5\ncell 0:1 i:6\nformula 0:0 s:=B1\n", None),
                 ("cell 0:0 i:5\ncell 0:0 i:6\n", None), ("formula 0:0 s:=B1\nformula 0:0 s:=C1\n", None),
                 ("cell 0:0 i:5\nformula 0:0 s:=B1\nformula 0:0 s:=C1\n", None),
                 ("cell 0:0 i:5\nformula 0:0 s:=B1\ncell 0:0 i:6\n", None),
                 # Places outside the sheet: a column past 16383 (which would
                 # share its key with the next row's cells), a row past the
                 # last, one that overflows the key, one past 2**63, negative
                 # indexes, and places the writer never spells.
                 ("cell 0:16384 i:1\n", None), ("cell 0:16384 i:1\ncell 1:0 i:2\nformula 1:0 s:=F\n", "cell 0:16384 i:1"),
                 ("formula 0:16384 s:=F\n", None), ("cell 1048576:0 i:1\n", None),
                 ("cell 9223372036854775807:0 i:1\n", None), ("cell 18446744073709551616:0 i:1\n", None),
                 ("cell -1:0 i:1\n", None), ("formula 0:-1 s:=F\n", None), ("cell +0:0 i:1\n", None),
                 ("cell 0:0x i:1\n", None), ("cell :0 i:1\n", None), ("cell 0: i:1\n", None),
                 ("cell 01:0 i:1\n", None), ("cell 0:00 i:1\n", None),
                 # Each simple property once, under a key that is not empty and
                 # names no child object: the workbook's worksheets and
                 # settings, a sheet's cells, a getter's object.
                 ("workbook FileName s:a\nsettings Author s:b\nsheet Zoom i:5\ncell 0:0 i:5\n", (None, False, 5)),
                 ("workbook Worksheets i:7\ncell 0:0 i:5\n", "workbook Worksheets i:7"),
                 ("settings Author s:x\nworkbook Settings i:2\n", None),
                 ("workbook Settings i:2\nsettings Author s:x\n", "workbook Settings i:2"),
                 ("cell 0:0 i:1\nsheet Daror i:3\n", None), ("sheet ListObjects i:3\n", None),
                 ("workbook  i:1\n", None), ("settings  i:1\n", None), ("sheet  s:x\n", None),
                 ("sheet Name s:Again\n", None), ("workbook FileName s:a\nworkbook FileName s:b\n", None),
                 ("settings Author s:a\nsettings Author s:b\n", None),
                 # Numbers at their kind's edges, and past them; in any form
                 # but the writer's (a space, a sign it never writes, a
                 # leading zero, -0, a DateTime's offset of 0).
                 ("cell 0:0 i:-9223372036854775808\n", (None, False, -2 ** 63)),
                 ("cell 0:0 i:9223372036854775807\n", (None, False, 2 ** 63 - 1)),
                 ("cell 0:0 d:%d\n" % MAX_TICKS, (None, False, datetime.datetime.max)),
                 ("cell 0:0 d:%d\n" % (KIND_UTC | MAX_TICKS), (None, False, datetime.datetime.max.replace(tzinfo=UTC))),
                 ("cell 0:0 t:-9223372036854775808\n", (None, False, datetime.timedelta(microseconds=-922337203685477580))),
                 ("cell 0:0 i:99999999999999999999\n", None), ("cell 0:0 i:9223372036854775808\n", None),
                 ("cell 0:0 i:-9223372036854775809\n", None), ("cell 0:0 i: 5\n", None), ("cell 0:0 i:5 \n", None),
                 ("cell 0:0 i:+5\n", None), ("cell 0:0 i:05\n", None), ("cell 0:0 i:-0\n", None), ("cell 0:0 i:\n", None),
                 ("cell 0:0 i:0x5\n", None), ("cell 0:0 c:-1\n", None), ("cell 0:0 c:65536\n", None),
                 ("cell 0:0 c:+1\n", None), ("cell 0:0 c:01\n", None), ("cell 0:0 d:18446744073709551615\n", None),
                 ("cell 0:0 d:%d\n" % (MAX_TICKS + 1), None), ("cell 0:0 d:%d\n" % (KIND_UTC | (MAX_TICKS + 1)), None),
                 ("cell 0:0 d:18446744073709551616\n", None), ("cell 0:0 d:-1\n", None), ("cell 0:0 d:05\n", None),
                 ("cell 0:0 d:5,0\n", None), ("cell 0:0 d:5,-0\n", None), ("cell 0:0 d:5,+1\n", None),
                 ("cell 0:0 d:5,\n", None), ("cell 0:0 d:5,9223372036854775808\n", None),
                 ("cell 0:0 t:9223372036854775808\n", None), ("cell 0:0 t:+1\n", None), ("cell 0:0 t:-0\n", None),
                 ("cell 0:0 t: 1\n", None), ("cell 0:0 m:01.5\n", None), ("cell 0:0 m:.5\n", None),
                 ("cell 0:0 m:+1\n", None), ("cell 0:0 m:-01\n", None), ("cell 0:0 m:1.\n", None)]
        folder = tempfile.mkdtemp()
        path = os.path.join(folder, "old.txt")
        try:
            for lines, expected in cases:
                with self.subTest(lines=lines):
                    with open(path, "w") as file:
                        file.write("zaviz stand-in workbook 1\nsheet\nsheet Name s:Sheet1\n" + lines)
                    if expected is None or isinstance(expected, str):
                        last = expected or lines.splitlines()[-1]
                        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(Vornal\.Daror\.ZavizException\): "
                                                    r"Unreadable line in the workbook \(%d bytes\): %s$"
                                                    % (len(last), re.escape(last))):
                            z.Workbook(path)
                        continue
                    opened = z.Workbook(path)
                    cell = opened.worksheets[0].zaviz.get(0, 0)
                    self.assertEqual((cell.formula, cell.is_formula, cell.value), expected)
                    del cell, opened
        finally:
            shutil.rmtree(folder)


class StyleTests(CellCase):
    def test_a_style_set_on_a_cell_is_kept_as_a_copy(self):
        style = self.workbook.create_style()
        self.assertIsInstance(style, z.Style)
        style.font.is_bold = True
        style.number = 14
        cell = self.cells.get("A1")
        cell.set_style(style)
        style.number = 3  # after the set: not the cell's
        style.font.is_bold = False
        read = cell.get_style()
        self.assertEqual((read.number, read.font.is_bold), (14, True))
        read.number = 5  # a copy: the cell keeps its own until set again
        self.assertEqual(cell.get_style().number, 14)
        self.assertIsNot(cell.get_style(), cell.get_style())
        cell.set_style(read, True)
        self.assertEqual(cell.get_style().number, 5)
        del style, read, cell

    def test_a_cell_never_styled_gives_the_defaults(self):
        style = self.cells.get(3, 3).get_style()
        self.assertIsInstance(style, z.Style)
        self.assertEqual((style.number, style.font.is_bold), (0, False))
        del style


class TableTests(CellCase):
    def test_a_header_row_names_the_columns_after_its_cells(self):
        sheet = self.workbook.worksheets[0]
        for column, name in enumerate(["Month", "", 3]):
            self.cells.get(1, column + 1).put_value(name)
        with_headers = sheet.list_objects[sheet.list_objects.add(1, 1, 4, 3, True)]
        without = sheet.list_objects[sheet.list_objects.add(1, 1, 4, 3, False)]
        names = lambda table: [table.list_columns[i].name for i in range(len(table.list_columns))]
        self.assertEqual(names(with_headers), ["Month", "Column2", "Column3"])
        self.assertEqual(names(without), ["Column1", "Column2", "Column3"])
        del sheet, with_headers, without


class DemoTests(unittest.TestCase):
    def test_the_demo_walks_the_main_road(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        done = subprocess.run([sys.executable, os.path.join(ROOT, "examples", "demo.py"), folder],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        for expected in ["  B3 = 95 (by name), row 2 column 1 = 95 (by index)",
                         "style of A1: bold True, number format 3",
                         "table Table1 over rows 0 to 3: columns Month, Units, Price",
                         "opened again: sheet 'Sales' by 'Demo', 14 cells",
                         "  Feb | 95 | 2.75",
                         "  E2 = datetime.datetime(2024, 4, 1, 0, 0)"]:
            self.assertIn(expected, lines)
        # It keeps what it writes in the folder given, and names it.
        image, book = os.path.join(folder, "units.png"), os.path.join(folder, "demo-book.txt")
        self.assertTrue(any(line.startswith("chart 0 with 1 series, drawn to %s (" % image) for line in lines), lines)
        self.assertIn("saved to %s" % book, lines)
        self.assertEqual(sorted(os.listdir(folder)), ["demo-book.txt", "units.png"])


if __name__ == "__main__":
    unittest.main()
