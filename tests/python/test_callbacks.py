"""The callback tables handed to the managed side and the collection,
iterator and stream callbacks, used the way the managed side uses them:
directly through the registered table addresses, and end to end through
the stand-in's client of the tables, where a failed callback becomes a
managed exception carrying the Python error's text."""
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


CONTROL = None
TABLES = None


def setUpModule():
    global CONTROL, TABLES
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
            # None's own count moves with what the interpreter does between
            # two counts (frames, collections), so References cannot count
            # it: this counts in place, with nothing else between.
            before = sys.getrefcount(None)
            for _ in range(rounds):
                results.append(get_none())
            added = sys.getrefcount(None) - before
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


class ListEntryTests(unittest.TestCase):
    def get(self, values, index):
        record = Variant()
        status = entry(OLIST, 0, I32, P, I32, ctypes.POINTER(Variant))(values, index, record)
        return status, record

    def test_list_access_does_not_wrap_negative_indexes(self):
        with self.assertRaisesRegex(IndexError, "list index out of range"):
            self.get([1, 2], -1)
        with self.assertRaisesRegex(IndexError, "list assignment index out of range"):
            entry(OLIST, 1, I32, P, I32, P)([1, 2], -1, handed_over("x"))

    def test_list_item_kinds_are_the_any_value_kinds(self):
        values = [None, True, 5, 2.5, "s", b"b", [1], (1,)]
        kinds = [self.get(values, i)[1].kind for i in range(len(values))]
        self.assertEqual(kinds, [0, 5, 6, 7, 3, 4, 15, 16])

    def test_list_access_of_a_non_list_is_a_system_error(self):
        with self.assertRaises(SystemError):
            self.get((1, 2), 0)

    def test_unset_slot_of_a_fast_list_is_an_error(self):
        out = VOIDP()
        slots = entry(UCOL, 8, ctypes.POINTER(VOIDP), I32, ctypes.POINTER(VOIDP))(1, out)
        values = take_object(out.value)
        with self.assertRaisesRegex(ValueError, "the list item at index 0 is not set"):
            self.get(values, 0)
        entry(OLIST, 7, None, ctypes.POINTER(VOIDP), I32, P)(slots, 0, handed_over("filled"))
        self.assertEqual(values, ["filled"])

    def test_fast_list_of_no_items(self):
        for position, count_type in ((8, I32), (9, I64)):
            with self.subTest(position=position):
                out = VOIDP()
                self.assertFalse(entry(UCOL, position, ctypes.POINTER(VOIDP), count_type, ctypes.POINTER(VOIDP))(
                    0, out))
                self.assertEqual(take_object(out.value), [])
                out = VOIDP(1)
                with self.assertRaises(SystemError):
                    entry(UCOL, position, ctypes.POINTER(VOIDP), count_type, ctypes.POINTER(VOIDP))(-1, out)
                self.assertIsNone(out.value)

    def test_list_writers_make_wrappers_that_own_the_handle(self):
        wrapper_type = probe.list_wrapper_type()
        before = CONTROL.live_handles()
        try:
            for which in range(3):
                probe.set_list_writer_type(which, wrapper_type)
                handle = CONTROL.new_object(b"Test.List")
                wrapper = CONTROL.py_wrap_list(which, handle)
                self.assertIs(type(wrapper), wrapper_type)
                self.assertEqual(probe.handle_of(wrapper), handle)
                del wrapper
                self.assertEqual(CONTROL.live_handles(), before)
        finally:
            for which in range(3):
                probe.set_list_writer_type(which, None)

    def test_iterator_entry_ends_and_refuses_non_iterators(self):
        iter_next = entry(ITER, 0, I32, P, ctypes.POINTER(VOIDP), ctypes.POINTER(Variant))
        iterator = iter([])
        for _ in range(2):
            self.assertEqual(iter_next(iterator, VOIDP(), Variant()), 1)
        with self.assertRaisesRegex(TypeError, "'list' object is not an iterator"):
            iter_next([1], VOIDP(), Variant())


class Marker(object):
    """An item with a value equality, whose references the tests count."""

    def __init__(self, value):
        self.value = value

    def __eq__(self, other):
        return isinstance(other, Marker) and other.value == self.value

    __hash__ = None


class Unequal(object):
    def __eq__(self, other):
        raise ArithmeticError("no comparison")


class IndexReporting(list):
    """A list whose own index method reports a fixed position."""

    def __init__(self, position):
        list.__init__(self)
        self.position = position

    def index(self, item):
        return self.position


class ShortSequence(object):
    """Claims more items than it gives."""

    def __len__(self):
        return 3

    def __getitem__(self, index):
        if index >= 1:
            raise IndexError("short")
        return "first"


class ShrinkingSequence(object):
    def __init__(self, values):
        self.values = list(values)

    def __len__(self):
        return len(self.values)

    def __getitem__(self, index):
        value = self.values[index]
        self.values.pop()
        return value


class CollectionTests(unittest.TestCase):
    def call(self, target, operation, index=0, item=None):
        return CONTROL.py_collection(target, operation.encode(), index, item)

    def test_results(self):
        m1, m2 = Marker(1), Marker(2)
        cases = [
            # target, operation, index, item, result, target afterwards
            ([1, 2, 3], "list_length", 0, None, 3, None),
            ([1, 2, 3], "list_longlength", 0, None, 3, None),
            ("abc", "sequence_length", 0, None, 3, None),
            (range(4), "sequence_longlength", 0, None, 4, None),
            ({1: 2}, "object_length", 0, None, 1, None),
            ([1, 2, 3], "remove_at", 1, None, 0, [1, 3]),
            ([1, 2], "clear", 0, None, 0, []),
            ([m1, m1], "set_item", 1, m2, 0, [m1, m2]),
            ([m1], "add", 0, m2, 2, [m1, m2]),
            ([m1], "insert", 100, m2, 0, [m1, m2]),
            ([m1, m1], "insert", -1, m2, 0, [m1, m2, m1]),
            ([m1, m2, m1], "remove", 0, m1, 0, [m2, m1]),
            ([m1, m2], "contains", 0, m2, 1, None),
            ([m1], "contains", 0, m2, 0, None),
            ([m1, m2], "index_of", 0, Marker(2), 1, None),
            (IndexReporting(2 ** 31 - 1), "index_of", 0, m1, 2 ** 31 - 1, None),
            ([m1], "index_of", 0, m2, -1, None),
            ((m1, m2), "seq_contains", 0, Marker(2), 1, None),
            ((m1,), "seq_contains", 0, m2, 0, None),
            ((m1, m1, m2), "seq_index_of", 0, m2, 2, None),
            ((m1,), "seq_index_of", 0, m2, -1, None),
            (ShrinkingSequence([m1, m1, m1, m2]), "seq_contains", 0, m2, 0, None),
        ]
        for target, operation, index, item, result, after in cases:
            with self.subTest(operation=operation, target=target):
                self.assertEqual(self.call(target, operation, index, item), result)
                if after is not None:
                    self.assertEqual(target, after)

    def test_failures_become_managed_exceptions_with_the_python_text(self):
        cases = [
            ((1, 2), "list_length", None, "InvalidOperationException", "SystemError: "),
            (5, "object_length", None, "InvalidOperationException", "TypeError: object of type 'int' has no len()"),
            (5, "sequence_length", None, "InvalidOperationException", "TypeError: object of type 'int' has no len()"),
            ((1,), "clear", None, "InvalidOperationException", "AttributeError: "),
            ((1,), "set_item", "x", "InvalidOperationException", "SystemError: "),
            ((1,), "add", "x", "InvalidOperationException", "SystemError: "),
            ((1,), "insert", "x", "InvalidOperationException", "SystemError: "),
            (IndexReporting(2 ** 31), "index_of", 1, "InvalidOperationException",
             "IndexError: index too big to convert to 'Int32'"),
            (IndexReporting(-2 ** 31 - 1), "index_of", 1, "InvalidOperationException",
             "IndexError: index too small to convert to 'Int32'"),
            (IndexReporting("0"), "index_of", 1, "InvalidOperationException",
             "TypeError: argument should be integer or None, not 'str'"),
            ([1], "remove_at", None, "ArgumentOutOfRangeException", "IndexError: pop index out of range"),
            ((1,), "remove_at", None, "InvalidOperationException", "AttributeError: "),
            ([1], "set_item", "x", "ArgumentOutOfRangeException", "IndexError: list assignment index out of range"),
            ([1], "remove", 2, "InvalidOperationException", "ValueError: list.remove(x): x not in list"),
            ([Unequal()], "index_of", 1, "InvalidOperationException", "ArithmeticError: no comparison"),
            ([Unequal()], "contains", 1, "InvalidOperationException", "ArithmeticError: no comparison"),
            ((Unequal(),), "seq_index_of", 1, "InvalidOperationException", "ArithmeticError: no comparison"),
            ((Unequal(),), "seq_contains", 1, "InvalidOperationException", "ArithmeticError: no comparison"),
            (ShortSequence(), "seq_index_of", "x", "InvalidOperationException", "IndexError: short"),
        ]
        for target, operation, item, kind, text in cases:
            with self.subTest(operation=operation, target=target):
                with self.assertRaises(RuntimeError) as caught:
                    self.call(target, operation, 5, item)
                message = str(caught.exception)
                self.assertTrue(message.startswith(managed_error(kind)), message)
                self.assertIn(text, message)

    def test_handed_over_items_are_consumed_once(self):
        operations = [("set_item", 0), ("set_item", 9), ("add", 0), ("insert", 0), ("remove", 0), ("remove", 0),
                      ("contains", 0), ("index_of", 0), ("seq_contains", 0), ("seq_index_of", 0)]
        for operation, index in operations:
            with self.subTest(operation=operation, index=index):
                item = Marker(7)
                target = [Marker(1)]
                with References(item) as counted:
                    for _ in range(20):
                        try:
                            self.call(target, operation, index, item)
                        except RuntimeError:
                            pass
                    held = sum(1 for value in target if value is item)
                    self.assertEqual(counted.added(), [held])


class ReadThroughTests(unittest.TestCase):
    def setUp(self):
        CONTROL.clear_logs()

    def test_list_sequence_and_iterable_read_with_their_kinds(self):
        values = [7, "s", None, 2.5]
        cases = [
            (CONTROL.py_list_items, values, "PyList"),
            (CONTROL.py_sequence_items, tuple(values), "PySequence"),
            (CONTROL.py_iterate, (value for value in values), "PyIterator"),
        ]
        for read, source, name in cases:
            with self.subTest(reader=name):
                CONTROL.clear_logs()
                self.assertEqual(read(source), values)
                self.assertEqual(CONTROL.lines("call_log"),
                                 ["%s[%d] kind %d" % (name, i, kind) for i, kind in enumerate((6, 3, 0, 7))])

    def test_empty_collections(self):
        self.assertEqual(CONTROL.py_list_items([]), [])
        self.assertEqual(CONTROL.py_sequence_items(()), [])
        self.assertEqual(CONTROL.py_iterate(iter(())), [])

    def test_reading_keeps_references_balanced(self):
        items = [float(id(self)), "text %d" % id(self), (1, 2), bytearray(b"x")]
        with References(*items) as counted:
            for _ in range(50):
                CONTROL.py_list_items(items)
                CONTROL.py_sequence_items(tuple(items))
                CONTROL.py_iterate(iter(items))
            self.assertEqual(counted.added(), [0] * len(items))

    def test_a_native_error_text_has_no_traceback(self):
        for read, source in ((CONTROL.py_list_items, [1, object()]), (CONTROL.py_sequence_items, (1, object())),
                             (CONTROL.py_iterate, [1, object()])):
            with self.subTest(reader=read.__name__):
                with self.assertRaises(RuntimeError) as caught:
                    read(source)
                self.assertEqual(str(caught.exception),
                                 managed_error("InvalidOperationException") + "TypeError: unknown variant type\n")

    def test_a_python_error_text_carries_its_traceback(self):
        def failing():
            yield 1
            raise ValueError("boom")

        for read, source, kind, last in (
                (CONTROL.py_sequence_items, ShortSequence(), "ArgumentOutOfRangeException", "IndexError: short\n"),
                (CONTROL.py_iterate, failing(), "InvalidOperationException", "ValueError: boom\n")):
            with self.subTest(kind=kind):
                with self.assertRaises(RuntimeError) as caught:
                    read(source)
                message = str(caught.exception)
                self.assertTrue(message.startswith(managed_error(kind) + "Traceback (most recent call last):\n"),
                                message)
                self.assertTrue(message.endswith(last), message)
                self.assertIn("in __getitem__" if kind.startswith("Argument") else "in failing", message)

    def test_not_iterable(self):
        for source, text in ((5, "TypeError: 'int' object is not iterable"),
                             (type("Odd", (), {"__iter__": lambda self: 5})(),
                              r"TypeError: iter\(\) returned non-iterator")):
            with self.subTest(text=text):
                with self.assertRaisesRegex(RuntimeError, text):
                    CONTROL.py_iterate(source)

    def test_iterator_failures_release_the_items_read(self):
        item = object()

        def failing():
            yield item
            raise ValueError("boom")

        with References(item) as counted:
            for _ in range(20):
                with self.assertRaises(RuntimeError):
                    CONTROL.py_iterate(failing())
            self.assertEqual(counted.added(), [0])


class RawStream(io.RawIOBase):
    """A raw stream over bytes whose readinto and write can be told to
    misbehave, and that keeps the views it is given."""

    def __init__(self, data=b"", seekable=True, readinto_result=None, write_result=None):
        io.RawIOBase.__init__(self)
        self.data = bytearray(data)
        self.position = 0
        self._seekable = seekable
        self.readinto_result = readinto_result
        self.write_result = write_result
        self.views = []

    def seekable(self):
        return self._seekable

    def readable(self):
        return True

    def writable(self):
        return True

    def readinto(self, view):
        self.views.append(view)
        chunk = self.data[self.position:self.position + len(memoryview(view))]
        memoryview(view)[:len(chunk)] = chunk
        self.position += len(chunk)
        return len(chunk) if self.readinto_result is None else self.readinto_result(len(chunk))

    def write(self, view):
        self.views.append(view)
        data = bytes(memoryview(view))
        self.data[self.position:self.position + len(data)] = data
        self.position += len(data)
        return len(data) if self.write_result is None else self.write_result(len(data))

    def seek(self, offset, whence=0):
        if not self._seekable:
            raise io.UnsupportedOperation("seek")
        self.position = [offset, self.position + offset, len(self.data) + offset][whence]
        return self.position

    def tell(self):
        return self.position


class StreamAttributes(object):
    """A stream whose `closed` and query results are whatever the test says."""

    def __init__(self, closed=False, answer=True, seek=None):
        self.closed = closed
        self.answer = answer
        self.calls = []
        self._seek = seek

    def readable(self):
        self.calls.append("readable")
        return self.answer

    writable = seekable = readable

    def seek(self, offset, whence=0):
        if self._seek is not None:
            return self._seek(offset, whence)
        return 0


def boom(*arguments):
    raise ValueError("boom")


class StreamTests(unittest.TestCase):
    def setUp(self):
        CONTROL.clear_logs()

    def stream(self, target, operation, offset=0, whence=0):
        return CONTROL.py_stream(target, operation.encode(), offset, whence)

    def test_copy_through_read_write_seek_tell_and_length(self):
        for source_type in (io.BytesIO, RawStream):
            with self.subTest(source=source_type.__name__):
                CONTROL.clear_logs()
                source, target = source_type(b"hello world"), io.BytesIO()
                self.assertEqual(CONTROL.py_copy_stream(source, target, 6, 2), 5)
                self.assertEqual(target.getvalue(), b"world")
                self.assertEqual(CONTROL.lines("call_log"), ["PyStream.CopyTo(length 11, from 6) copied 5"])

    def test_copy_from_a_stream_that_cannot_seek(self):
        self.assertEqual(CONTROL.py_copy_stream(RawStream(b"abc", seekable=False), io.BytesIO(), 0, 2), 3)
        self.assertEqual(CONTROL.lines("call_log"), ["PyStream.CopyTo(length -2, from -1) copied 3"])

    def test_reported_counts_outside_the_block_are_errors(self):
        cases = [
            (dict(readinto_result=lambda count: 5), "OSError: readinto() returned invalid length 5 "
                                                    "(should have been between 0 and 4)"),
            (dict(readinto_result=lambda count: -1), "OSError: readinto() returned invalid length -1"),
            (dict(readinto_result=lambda count: "1"), "TypeError: can't build 'Int32' from 'str'"),
            (dict(readinto_result=boom), "ValueError: boom"),
        ]
        for options, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as caught:
                    CONTROL.py_copy_stream(RawStream(b"abcdefgh", **options), io.BytesIO(), 0, 4)
                self.assertTrue(str(caught.exception).startswith(managed_error("IO.IOException")))
                self.assertIn(text, str(caught.exception))
        with self.assertRaisesRegex(RuntimeError, r"OSError: write\(\) returned invalid length 9"):
            CONTROL.py_copy_stream(io.BytesIO(b"abc"), RawStream(write_result=lambda count: 9), 0, 4)

    def test_a_stream_error_carries_its_traceback(self):
        with self.assertRaises(RuntimeError) as caught:
            CONTROL.py_copy_stream(RawStream(b"abc", readinto_result=boom), io.BytesIO(), 0, 4)
        message = str(caught.exception)
        self.assertTrue(message.startswith(managed_error("IO.IOException") + "Traceback (most recent call last):\n"))
        self.assertIn(", in boom\n", message)
        self.assertTrue(message.endswith("ValueError: boom\n"))

    def test_none_from_write_moves_nothing_and_from_readinto_is_an_error(self):
        write = entry(RAWIO, 0, I32, P, ctypes.c_char_p, I32)
        read = entry(RAWIO, 2, I32, P, VOIDP, I32)
        self.assertEqual(write(RawStream(write_result=lambda count: None), b"ab", 2), 0)
        with self.assertRaisesRegex(OSError, "^no bytes are available for reading$"):
            read(RawStream(b"ab", readinto_result=lambda count: None), ctypes.create_string_buffer(2), 2)

    def test_read_and_write_bytes_one_by_one(self):
        self.assertEqual(CONTROL.py_read_bytes(io.BytesIO(b"\x00\x01\xff")), bytearray(b"\x00\x01\xff"))
        self.assertEqual(CONTROL.py_read_bytes(io.BytesIO()), bytearray())
        target = io.BytesIO()
        self.assertEqual(CONTROL.py_write_bytes(target, b"a\x00z", 3), 3)
        self.assertEqual(target.getvalue(), b"a\x00z")

    def test_read_byte_errors(self):
        cases = [
            (dict(readinto_result=lambda count: None), "OSError: no bytes are available for reading\n"),
            (dict(readinto_result=lambda count: 2), "OSError: readinto() returned invalid length 2"),
            (dict(readinto_result=boom), "ValueError: boom\n"),
        ]
        for options, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as caught:
                    CONTROL.py_read_bytes(RawStream(b"abc", **options))
                self.assertTrue(str(caught.exception).startswith(managed_error("IO.IOException")))
                self.assertIn(text, str(caught.exception))

    def test_length_keeps_the_position(self):
        stream = io.BytesIO(b"abcde")
        stream.seek(2)
        self.assertEqual(self.stream(stream, "length"), 5)
        self.assertEqual(stream.tell(), 2)
        self.assertEqual(self.stream(stream, "tell"), 2)
        self.assertEqual(self.stream(stream, "seek", -1, 2), 4)
        self.assertEqual(self.stream(stream, "flush"), 0)

    def test_length_results(self):
        closed = io.BytesIO()
        closed.close()
        cases = [
            (closed, "ObjectDisposedException", "Cannot access a closed Stream."),
            (RawStream(b"abc", seekable=False), "NotSupportedException", "Stream does not support seeking."),
            (StreamAttributes(closed=1), "IO.IOException", "An error occurred while checking if the stream is closed"),
            (StreamAttributes(answer=1), "IO.IOException", "While calculating the length of the stream"),
            (StreamAttributes(seek=boom), "IO.IOException",
             "TypeError: While calculating the length of the stream, an error occurred.\n"),
        ]
        for stream, kind, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as caught:
                    self.stream(stream, "length")
                message = str(caught.exception)
                self.assertTrue(message.startswith(managed_error(kind)), message)
                self.assertIn(text, message)
        # A native chain reaches the managed side as its last error's text; the
        # chain itself is on the pending error.
        length = entry(RAWIO, 11, I64, P)
        for stream, cause_type, cause_text in ((StreamAttributes(answer=1), TypeError, "can't build bool from 'int'"),
                                               (StreamAttributes(seek=boom), ValueError, "boom")):
            with self.subTest(cause=cause_text):
                with self.assertRaisesRegex(TypeError, "While calculating the length of the stream") as caught:
                    length(stream)
                self.assertIs(type(caught.exception.__cause__), cause_type)
                self.assertEqual(str(caught.exception.__cause__), cause_text)

    def test_capability_queries(self):
        for operation in ("readable", "writable", "seekable"):
            with self.subTest(operation=operation):
                stream = StreamAttributes(answer=False)
                self.assertEqual(self.stream(stream, operation), 0)
                self.assertEqual(self.stream(StreamAttributes(), operation), 1)
                closed = StreamAttributes(closed=True)
                self.assertEqual(self.stream(closed, operation), 0)
                self.assertEqual(closed.calls, [])
                closed_query = "TypeError: An error occurred while checking if the stream is closed\n"
                for faulty, text in ((StreamAttributes(closed=1), closed_query), (object(), closed_query),
                                     (StreamAttributes(answer=None), "TypeError: can't build bool from 'NoneType'")):
                    with self.assertRaises(RuntimeError) as caught:
                        self.stream(faulty, operation)
                    self.assertIn(text, str(caught.exception))

    def test_closed_query_error_is_chained(self):
        for stream, cause_type in ((StreamAttributes(closed=1), TypeError), (object(), AttributeError)):
            with self.subTest(cause=cause_type.__name__):
                with self.assertRaisesRegex(TypeError, "An error occurred while checking if the stream is closed") \
                        as caught:
                    entry(RAWIO, 7, I32, P)(stream)
                self.assertIs(type(caught.exception.__cause__), cause_type)
                self.assertIs(caught.exception.__context__, caught.exception.__cause__)

    def test_seek_tell_and_flush_errors(self):
        class Faulty(io.RawIOBase):
            seek = tell = flush = boom

            def close(self):
                pass

        for operation in ("seek", "tell", "flush"):
            with self.subTest(operation=operation):
                with self.assertRaisesRegex(RuntimeError, "ValueError: boom\n$"):
                    self.stream(Faulty(), operation)
        with self.assertRaisesRegex(RuntimeError, "TypeError: can't build 'Int64' from 'str'"):
            self.stream(StreamAttributes(seek=lambda offset, whence: "0"), "seek")

    def test_a_failing_close_is_only_reported(self):
        class Faulty(io.BytesIO):
            raised = False

            def close(self):
                if not self.raised:
                    self.raised = True
                    raise OSError("close failed")
                io.BytesIO.close(self)

            def flush(self):
                if not self.raised:
                    raise ValueError("flush failed")

        stderr = sys.stderr
        sys.stderr = captured = io.StringIO()
        try:
            self.assertEqual(self.stream(Faulty(), "close"), 0)
            with self.assertRaisesRegex(ValueError, "flush failed"):
                CONTROL.py_close_after_flush(Faulty())
        finally:
            sys.stderr = stderr
        self.assertEqual(captured.getvalue().count("OSError: close failed"), 2)
        self.assertIn("Exception ignored in", captured.getvalue())

    def test_streams_keep_references_balanced(self):
        source = io.BytesIO(b"x" * 100)
        target = io.BytesIO()
        with References(source, target) as counted:
            for _ in range(20):
                CONTROL.py_copy_stream(source, target, 0, 7)
                CONTROL.py_read_bytes(source)
                self.stream(source, "length")
            self.assertEqual(counted.added(), [0, 0])


class BufferViewTests(unittest.TestCase):
    def write(self, stream, data):
        return entry(RAWIO, 0, I32, P, ctypes.c_char_p, I32)(stream, data, len(data))

    def read(self, stream, buffer):
        return entry(RAWIO, 2, I32, P, VOIDP, I32)(stream, buffer, len(buffer))

    def test_write_hands_over_a_read_only_memoryview(self):
        seen = []

        class Probe(io.RawIOBase):
            def write(self, view):
                seen.append((type(view).__name__, view.readonly, view.format, len(view), bytes(view)))
                try:
                    view[0] = 0
                except TypeError as error:
                    seen.append(str(error))
                return len(view)

        self.assertEqual(self.write(Probe(), b"abc"), 3)
        self.assertEqual(seen[0], ("memoryview", True, "B", 3, b"abc"))
        self.assertIn("read-only", seen[1])

    def test_readinto_gets_a_writable_memoryview(self):
        buffer = ctypes.create_string_buffer(b"......", 6)
        stream = RawStream(b"xyz")
        self.assertEqual(self.read(stream, buffer), 3)
        self.assertEqual(buffer.raw, b"xyz...")
        self.assertEqual((type(stream.views[0]), stream.views[0].readonly), (memoryview, False))

    def test_a_kept_view_is_the_streams_own_memory(self):
        buffer = ctypes.create_string_buffer(b"...", 3)
        stream = RawStream(b"abc")
        self.read(stream, buffer)
        self.write(stream, b"def")
        read_view, write_view = stream.views
        read_view[:] = b"XYZ"
        self.assertEqual((buffer.raw, bytes(read_view), bytes(write_view)), (b"abc", b"XYZ", b"def"))

    def test_negative_block_length_is_refused(self):
        stream = RawStream(b"abc")
        with self.assertRaisesRegex(ValueError, "negative buffer view length -1"):
            entry(RAWIO, 2, I32, P, VOIDP, I32)(stream, ctypes.create_string_buffer(1), -1)
        self.assertEqual(stream.views, [])


class SliceTests(unittest.TestCase):
    def test_unpack_and_adjust(self):
        big = 2 ** 63 - 1
        cases = [
            (slice(None), 5, (0, 5, 1, 5)),
            (slice(None, None, -1), 5, (4, -1, -1, 5)),
            (slice(-100, 100), 5, (0, 5, 1, 5)),
            (slice(10 ** 30, None), 5, (5, 5, 1, 0)),
            (slice(1, 8, 3), 10, (1, 8, 3, 3)),
            (slice(None, None, -2 ** 63), 5, (4, -1, -big, 1)),
            (slice(True, None), 3, (1, 3, 1, 2)),
            (slice(None), 0, (0, 0, 1, 0)),
            (slice(None, None, -1), 0, (-1, -1, -1, 0)),
            (slice(-10 ** 30, 3, -1), 5, (-1, 3, -1, 0)),
        ]
        for value, length, expected in cases:
            with self.subTest(slice=value, length=length):
                self.assertEqual(probe.slice_indices(value, length), expected)
                if length:
                    start, stop, step, count = expected
                    self.assertEqual(count, len(range(length)[value]))

    def test_member_errors(self):
        class Index(object):
            def __index__(self):
                raise ArithmeticError("bad index")

        with self.assertRaisesRegex(ValueError, "slice step cannot be zero"):
            probe.slice_indices(slice("a", None, 0), 5)
        for member in (1.5, "a", object()):
            with self.subTest(member=member):
                with self.assertRaisesRegex(TypeError, "slice indices must be integers or None or have an "
                                                       "__index__ method"):
                    probe.slice_indices(slice(None, member), 5)
        with self.assertRaisesRegex(ArithmeticError, "bad index"):
            probe.slice_indices(slice(Index()), 5)

    def test_type_tests(self):
        for value, has_iter, has_length in (({}, True, True), (set(), True, True), ((x for x in ()), True, False),
                                           ("s", True, True), ([], True, True), (1, False, False)):
            with self.subTest(value=type(value).__name__):
                self.assertEqual(probe.has_iter(value), has_iter)
                self.assertEqual(probe.has_length(value), has_length)


if __name__ == "__main__":
    unittest.main()
