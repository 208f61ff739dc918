"""The callback tables handed to the managed side (runtime/callback_tables.cpp),
used the way the managed side uses them, through the registered table
addresses: their shape, the object API and the entry each position holds.
The fixtures at the top (the records the entries take, the tables and
their entries) are shared by the test_runtime_callbacks_* suites."""
import ctypes
import datetime
import decimal
import io
import sys
import unittest
import uuid

import _zaviz_probe as probe
from support import References, control

P = ctypes.py_object
I32 = ctypes.c_int32
I64 = ctypes.c_int64
SSIZE = ctypes.c_ssize_t
VOIDP = ctypes.c_void_p

Py_IncRef = ctypes.pythonapi.Py_IncRef
Py_IncRef.argtypes = [P]
Py_DecRef = ctypes.pythonapi.Py_DecRef
Py_DecRef.argtypes = [VOIDP]

# The tables of the outer static table: position, entries, followed by null.
STATIC_TABLES = [
    ("read", 0, 11, True),
    ("write", 1, 14, False),
    ("buffer", 2, 4, False),
    ("wrapper lookup", 3, 1, False),
    ("iterator", 4, 1, False),
    ("collection", 5, 11, True),
    ("list", 6, 11, True),
    ("sequence", 7, 3, True),
    ("raw stream", 8, 12, False),
]
READ, WRITE, BUFFER, TPO, ITER, UCOL, OLIST, OSEQ, RAWIO = range(9)

TICKS_2000 = 630822816000000000  # 2000-01-01T00:00:00
TICKS_PER_SECOND = 10 ** 7


class Variant(ctypes.Structure):
    _fields_ = [("kind", I32), ("value", VOIDP)]


class StringArg(ctypes.Structure):
    _fields_ = [("length", I32), ("char_size", I32), ("data", VOIDP)]


class BytesArg(ctypes.Structure):
    _fields_ = [("acquired", ctypes.c_uint32), ("length", I32), ("data", VOIDP)]


class ClrDecimal(ctypes.Structure):
    _fields_ = [("lo", ctypes.c_uint32), ("mid", ctypes.c_uint32), ("hi", ctypes.c_uint32),
                ("flags", ctypes.c_uint32)]


class DateTimeResult(ctypes.Structure):
    _fields_ = [("value", ctypes.c_uint64), ("offset", I64)]


class DateTimeOffset(ctypes.Structure):
    _fields_ = [("ticks", I64), ("offset", I64)]


Guid = ctypes.c_uint8 * 16


def pointers(address, count):
    return ctypes.cast(address, ctypes.POINTER(VOIDP))[:count]


def take_object(address):
    """The object behind a new reference handed over as an address; the
    reference is dropped."""
    value = ctypes.cast(address, P).value
    Py_DecRef(address)
    return value


def borrowed_object(address):
    return ctypes.cast(address, P).value


def handed_over(item):
    """A reference for an entry that takes it over."""
    Py_IncRef(item)
    return item


probe.start()
CONTROL = control()
TABLES = [CONTROL.registered_table(which) for which in range(3)]


def entry(table, position, restype, *argtypes):
    """Entry `position` of static table `table`, called with the GIL held;
    a Python error it leaves pending is raised."""
    address = pointers(pointers(TABLES[1], table + 1)[table], position + 1)[position]
    return ctypes.PYFUNCTYPE(restype, *argtypes)(address)


def managed_error(kind):
    return "Proxy error(System.%s): " % kind


class TableShapeTests(unittest.TestCase):
    def test_object_api_table_holds_three_entries_then_null(self):
        table = pointers(TABLES[0], 4)
        self.assertTrue(all(table[:3]))
        self.assertIsNone(table[3])

    def test_static_table_holds_nine_tables_then_null(self):
        outer = pointers(TABLES[1], 10)
        self.assertTrue(all(outer[:9]))
        self.assertIsNone(outer[9])
        self.assertEqual(len(set(outer[:9])), 9)

    def test_each_static_table_has_its_entries_and_terminator(self):
        outer = pointers(TABLES[1], 9)
        for name, position, count, terminated in STATIC_TABLES:
            with self.subTest(table=name):
                table = pointers(outer[position], count + 1 if terminated else count)
                self.assertTrue(all(table[:count]))
                if terminated:
                    self.assertIsNone(table[count])

    def test_generic_table_pairs_list_and_sequence_readers(self):
        generic = pointers(TABLES[2], 182)
        self.assertTrue(all(generic))
        # Entries 0, 45 and 90: CellArea (a VariantArg), PivotTable (a handle)
        # and String (a PyStringArg), and their sequence readers at 91 + i.
        def readers(i, out):
            return (ctypes.PYFUNCTYPE(I32, P, I32, out)(pointers(generic[i], 1)[0]),
                    ctypes.PYFUNCTYPE(I32, P, I32, ctypes.POINTER(VOIDP), out)(pointers(generic[91 + i], 1)[0]))
        text_list, text_sequence = readers(90, ctypes.POINTER(StringArg))
        text = StringArg()
        self.assertEqual((text_list(["abc"], 0, text), text.length, text.char_size), (0, 3, 1))
        self.assertEqual(text_list([None], 0, text), 0)
        self.assertEqual(text.length, -1)
        with self.assertRaisesRegex(IndexError, "list index out of range"):
            text_list(["abc"], 1, text)
        with self.assertRaisesRegex(TypeError, "can't build String from 'int'"):
            text_list([5], 0, text)
        held = VOIDP()
        word = "xyz" * 3
        with References(word) as counted:
            self.assertEqual(text_sequence(("a", word), -1, held, text), 0)
            self.assertEqual((held.value, text.length, counted.added()), (id(word), 9, [1]))
        Py_DecRef(held.value)
        handle_list, _ = readers(45, ctypes.POINTER(VOIDP))
        handle = VOIDP(1)
        self.assertEqual((handle_list([None], 0, handle), handle.value), (0, None))
        with self.assertRaisesRegex(TypeError, "can't build PivotTable value from 'int'"):
            handle_list([5], 0, handle)
        area_list, area_sequence = readers(0, ctypes.POINTER(Variant))
        with self.assertRaisesRegex(TypeError, "can't build CellArea value from 'NoneType'"):
            area_list([None], 0, Variant())
        class Keyed(object):
            def __len__(self):
                return 1

            def __getitem__(self, index):
                raise KeyError("k")
        with self.assertRaisesRegex(KeyError, "k"):
            area_sequence(Keyed(), 0, held, Variant())


class ObjectApiTests(unittest.TestCase):
    def api(self, position, restype, *argtypes):
        return ctypes.PYFUNCTYPE(restype, *argtypes)(pointers(TABLES[0], 3)[position])

    def test_get_none_adds_one_reference_per_call(self):
        get_none = self.api(0, VOIDP)
        results = []
        for rounds in (1, 5):
            # None's own count moves with what the interpreter does as the
            # block begins (frames, the block's own set-up), so the calls'
            # share is what they add to a count taken within the block.
            with References(None) as counted:
                idle, = counted.added()
                for _ in range(rounds):
                    results.append(get_none())
                added = counted.added()[0] - idle
        self.assertEqual(added, 5)
        self.assertEqual(set(results), {id(None)})
        for result in results:
            Py_DecRef(result)

    def test_increment_and_decrement_ignore_null(self):
        xinc, xdec = self.api(1, None, VOIDP), self.api(2, None, VOIDP)
        value = object()
        with References(value) as counted:
            xinc(id(value))
            self.assertEqual(counted.added(), [1])
            xdec(id(value))
            self.assertEqual(counted.added(), [0])
        xinc(None)
        xdec(None)


class EntryPositionTests(unittest.TestCase):
    """Each position holds the entry the managed side expects there: a call
    with the entry's own signature gives that entry's result."""

    def test_read_table(self):
        string = StringArg()
        self.assertEqual(entry(READ, 0, I32, P, ctypes.POINTER(StringArg))("abc", string), 1)
        self.assertEqual((string.length, string.char_size), (3, 1))
        self.assertEqual(entry(READ, 1, ctypes.c_bool, P)([1]), True)
        self.assertEqual(entry(READ, 1, ctypes.c_bool, P)([]), False)
        value = I64()
        self.assertEqual(entry(READ, 2, I32, P, ctypes.POINTER(I64))(2 ** 40, value), 2)
        self.assertEqual(value.value, 2 ** 40)
        double = ctypes.c_double()
        self.assertEqual(entry(READ, 3, I32, P, ctypes.POINTER(ctypes.c_double))(2.5, double), 1)
        self.assertEqual(double.value, 2.5)
        for position, operand in ((4, decimal.Decimal("1.5")), (5, decimal.Decimal("1.5").as_tuple())):
            record = ClrDecimal()
            self.assertEqual(entry(READ, position, I32, P, ctypes.POINTER(ClrDecimal))(operand, record), 1)
            self.assertEqual((record.lo, record.flags), (15, 1 << 16))
        words = (I64 * 2)()
        self.assertEqual(entry(READ, 6, I32, P, I64 * 2)(datetime.datetime(2000, 1, 1), words), 1)
        self.assertEqual(words[0], TICKS_2000)
        ticks = ctypes.c_uint64()
        self.assertEqual(entry(READ, 7, I32, P, ctypes.POINTER(ctypes.c_uint64))(datetime.date(2000, 1, 1), ticks), 1)
        self.assertEqual(ticks.value, TICKS_2000)
        words = (I64 * 2)()
        self.assertNotEqual(entry(READ, 8, I32, P, I64 * 2)(datetime.time(1), words), 0)
        self.assertEqual(words[0], 3600 * TICKS_PER_SECOND)
        span = I64()
        self.assertEqual(entry(READ, 9, I32, P, ctypes.POINTER(I64))(datetime.timedelta(seconds=2), span), 1)
        self.assertEqual(span.value, 2 * TICKS_PER_SECOND)
        guid = Guid()
        value = uuid.UUID("00112233-4455-6677-8899-aabbccddeeff")
        entry(READ, 10, None, P, Guid)(value, guid)
        self.assertEqual(bytes(guid), value.bytes_le)

    def test_write_table(self):
        cases = [
            (1, (ctypes.c_uint32,), (7,), True),
            (2, (I32,), (-5,), -5),
            (3, (ctypes.c_uint32,), (2 ** 32 - 1,), 2 ** 32 - 1),
            (4, (I64,), (-2 ** 40,), -2 ** 40),
            (5, (ctypes.c_uint64,), (2 ** 64 - 1,), 2 ** 64 - 1),
            (6, (ctypes.c_double,), (2.5,), 2.5),
            (7, (ctypes.POINTER(ClrDecimal),), (ClrDecimal(15, 0, 0, 1 << 16),), decimal.Decimal("1.5")),
            (8, (ctypes.POINTER(DateTimeResult),), (DateTimeResult(TICKS_2000, 0),), datetime.datetime(2000, 1, 1)),
            (9, (ctypes.POINTER(DateTimeOffset),), (DateTimeOffset(TICKS_2000, 3600 * TICKS_PER_SECOND),),
             datetime.datetime(2000, 1, 1, tzinfo=datetime.timezone(datetime.timedelta(hours=1)))),
            (10, (I64,), (TICKS_PER_SECOND,), datetime.timedelta(seconds=1)),
            (11, (VOIDP, I32, I64), (None, -1, 3600 * TICKS_PER_SECOND),
             datetime.timezone(datetime.timedelta(hours=1))),
            (12, (Guid,), (Guid(*range(16)),), uuid.UUID(bytes_le=bytes(range(16)))),
            (13, (ctypes.c_uint16,), (0x41,), "A"),
        ]
        for position, argtypes, arguments, expected in cases:
            with self.subTest(position=position):
                result = entry(WRITE, position, P, *argtypes)(*arguments)
                self.assertEqual(result, expected)
                self.assertIs(type(result), type(expected))

    def test_wrapper_writers_release_handles_without_a_registered_type(self):
        before = CONTROL.live_handles()
        with self.assertRaises(TypeError):
            entry(WRITE, 0, P, VOIDP, I64)(CONTROL.new_object(b"Test.Unregistered"), 1)
        wrapper = P()
        self.assertEqual(entry(TPO, 0, I32, VOIDP, I64, ctypes.POINTER(P))(
            CONTROL.new_object(b"Test.Unregistered"), 1, wrapper), 0)
        self.assertEqual(CONTROL.live_handles(), before)

    def test_buffer_table(self):
        size = entry(BUFFER, 0, I32)()
        self.assertEqual(size, 80)
        view = (ctypes.c_uint8 * size)(*([0xAA] * size))
        entry(BUFFER, 1, None, VOIDP)(ctypes.addressof(view))
        self.assertEqual(bytes(view), bytes(size))
        info = BytesArg()
        self.assertEqual(entry(BUFFER, 2, I32, P, VOIDP, ctypes.POINTER(BytesArg))(b"abc", ctypes.addressof(view),
                                                                                   info), 1)
        self.assertEqual((info.acquired, info.length, ctypes.string_at(info.data, 3)), (1, 3, b"abc"))
        entry(BUFFER, 3, None, VOIDP)(ctypes.addressof(view))

    def test_iterator_table(self):
        item, record = VOIDP(), Variant()
        iterator = iter(["x"])
        self.assertEqual(entry(ITER, 0, I32, P, ctypes.POINTER(VOIDP), ctypes.POINTER(Variant))(
            iterator, item, record), 0)
        self.assertEqual((record.kind, record.value), (3, item.value))
        self.assertEqual(take_object(item.value), "x")

    def test_collection_table(self):
        values = [1, 2, 3]
        self.assertEqual(entry(UCOL, 0, SSIZE, P)(values), 3)
        self.assertEqual(entry(UCOL, 1, SSIZE, P)(values), 3)
        self.assertEqual(entry(UCOL, 2, I32, P, I32)(values, 0), 0)
        self.assertEqual(values, [2, 3])
        self.assertEqual(entry(UCOL, 3, I32, P)(values), 0)
        self.assertEqual(values, [])
        self.assertEqual(entry(UCOL, 4, SSIZE, P)("abcd"), 4)
        self.assertEqual(entry(UCOL, 5, SSIZE, P)(range(5)), 5)
        self.assertEqual(type(take_object(entry(UCOL, 6, VOIDP, P)([1]))), type(iter([])))
        self.assertEqual(entry(UCOL, 7, SSIZE, P)({1: 2}), 1)
        for position, count_type in ((8, I32), (9, I64)):
            with self.subTest(position=position):
                out = VOIDP()
                slots = entry(UCOL, position, ctypes.POINTER(VOIDP), count_type, ctypes.POINTER(VOIDP))(2, out)
                for i, value in enumerate(("a", "b")):
                    entry(OLIST, 7, None, ctypes.POINTER(VOIDP), I32, P)(slots, i, handed_over(value))
                self.assertEqual(take_object(out.value), ["a", "b"])
        owner, count, units = VOIDP(), I32(), VOIDP()
        self.assertEqual(entry(UCOL, 10, I32, P, ctypes.POINTER(VOIDP), ctypes.POINTER(I32),
                               ctypes.POINTER(VOIDP))("h\u00e9", owner, count, units), 1)
        self.assertEqual(ctypes.string_at(units.value, 4).decode("utf-16-le"), "h\u00e9")
        self.assertEqual(count.value, 2)
        Py_DecRef(owner.value)

    def test_list_table(self):
        values = ["a", "b"]
        record = Variant()
        self.assertEqual(entry(OLIST, 0, I32, P, I32, ctypes.POINTER(Variant))(values, 1, record), 0)
        self.assertEqual((record.kind, borrowed_object(record.value)), (3, "b"))
        self.assertEqual(entry(OLIST, 1, I32, P, I32, P)(values, 0, handed_over("z")), 0)
        self.assertEqual(entry(OLIST, 2, I32, P, P)(values, handed_over("c")), 3)
        self.assertEqual(entry(OLIST, 3, I32, P, I32, P)(values, 0, handed_over("y")), 0)
        self.assertEqual(values, ["y", "z", "b", "c"])
        self.assertEqual(entry(OLIST, 4, I32, P, P)(values, handed_over("z")), 0)
        self.assertEqual(entry(OLIST, 5, I32, P, P)(values, handed_over("b")), 1)
        self.assertEqual(entry(OLIST, 6, I32, P, P)(values, handed_over("c")), 2)
        self.assertEqual(values, ["y", "b", "c"])
        # Positions 8 to 10: the list, array-list and array writers, in that order.
        before = CONTROL.live_handles()
        for position, type_name in ((8, "_IListWrapper"), (9, "_ArrListWrapper"), (10, "_ArrayWrapper")):
            with self.subTest(position=position):
                with self.assertRaisesRegex(TypeError, "the interop type %s is not ready" % type_name):
                    entry(OLIST, position, P, VOIDP)(CONTROL.new_object(b"Test.List"))
        self.assertEqual(CONTROL.live_handles(), before)

    def test_sequence_table(self):
        record = Variant()
        self.assertEqual(entry(OSEQ, 0, I32, P, I32, ctypes.POINTER(Variant))(("a", "b"), -1, record), 0)
        self.assertEqual((record.kind, take_object(record.value)), (3, "b"))
        self.assertEqual(entry(OSEQ, 1, I32, P, P)(("a", "b"), handed_over("b")), 1)
        self.assertEqual(entry(OSEQ, 2, I32, P, P)(("a", "b"), handed_over("b")), 1)

    def test_raw_stream_table(self):
        stream = io.BytesIO()
        self.assertEqual(entry(RAWIO, 0, I32, P, ctypes.c_char_p, I32)(stream, b"abcd", 4), 4)
        self.assertEqual(entry(RAWIO, 1, I32, P, I32)(stream, 0x145), 1)
        self.assertEqual(stream.getvalue(), b"abcdE")
        self.assertEqual(entry(RAWIO, 4, I64, P, I64, I32)(stream, 1, 0), 1)
        buffer = ctypes.create_string_buffer(2)
        self.assertEqual(entry(RAWIO, 2, I32, P, VOIDP, I32)(stream, buffer, 2), 2)
        self.assertEqual(buffer.raw, b"bc")
        self.assertEqual(entry(RAWIO, 3, I32, P)(stream), ord("d"))
        self.assertEqual(entry(RAWIO, 5, I32, P)(stream), 0)
        self.assertEqual(entry(RAWIO, 7, I32, P)(stream), 1)
        self.assertEqual(entry(RAWIO, 8, I32, P)(stream), 1)
        self.assertEqual(entry(RAWIO, 9, I32, P)(stream), 1)
        self.assertEqual(entry(RAWIO, 10, I64, P)(stream), 4)
        self.assertEqual(entry(RAWIO, 11, I64, P)(stream), 5)
        entry(RAWIO, 6, None, P)(stream)
        self.assertTrue(stream.closed)


if __name__ == "__main__":
    unittest.main()
