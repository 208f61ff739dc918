"""The collection, list, sequence and iterator callbacks
(runtime/callbacks_collections.cpp): through the table entries and end to
end through the stand-in's client of the tables, where a failed callback
becomes a managed exception carrying the Python error's text."""
import ctypes
import unittest

import _zaviz_probe as probe
from support import References, emptying_text
from test_runtime_callback_tables import (CONTROL, I32, I64, ITER, OLIST, P, UCOL, VOIDP, Variant, entry, handed_over,
                                          managed_error, take_object)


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

    def test_an_element_its_conversion_takes_out_of_the_list_is_refused(self):
        # The record borrows the element from the list, which must still hold it.
        values = []
        values[:] = [emptying_text(values), 1]
        with self.assertRaisesRegex(ValueError, "^the collection was modified during the operation$"):
            self.get(values, 0)
        status, record = self.get([emptying_text([]), 1], 0)
        self.assertEqual((status, record.kind), (0, 3))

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


if __name__ == "__main__":
    unittest.main()
