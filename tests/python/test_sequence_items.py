"""Wrappers read by the managed side out of Python lists, tuples and other
sequences: the managed side gets each wrapper's handle, which must stay
valid while it reads it (also when the sequence makes a new wrapper for
every read), and no reference to a wrapper is kept or lost by the read."""
import unittest

import vornal.zaviz as z
from support import BalancedCase, References, control


def settle():
    """Lets the interpreter run what it keeps for a later moment."""
    for _ in range(3):
        pass


class Fresh(object):
    """A sequence that makes a new wrapper for every read of an item."""

    def __init__(self, length, make=z.Workbook):
        self.length = length
        self.make = make
        self.made = 0

    def __len__(self):
        return self.length

    def __getitem__(self, index):
        if not 0 <= index < self.length:
            raise IndexError(index)
        self.made += 1
        return self.make()


class WrapperItemTests(BalancedCase):
    SKIPPED = ("ObjectHost", "Workbook", "CellArea")

    def setUp(self):
        super().setUp()
        self.book, self.area = z.Workbook(), z.CellArea()

    def tearDown(self):
        del self.book, self.area

    def readers(self):
        return ((control().py_list_items, list, "PyList"), (control().py_sequence_items, tuple, "PySequence"))

    def test_wrappers_come_back_as_wrappers_of_their_managed_objects(self):
        for read, container, name in self.readers():
            with self.subTest(reader=name):
                items = container([self.book, 5, self.area, self.book])
                control().clear_logs()
                result = read(items)
                self.assertEqual(self.calls(), ["%s[%d] kind %d" % (name, i, kind)
                                                for i, kind in enumerate((1, 6, 2, 1))])
                self.assertEqual([type(item) for item in result], [z.Workbook, int, z.CellArea, z.Workbook])
                self.assertEqual(result[0], self.book)
                self.assertEqual(result[3], self.book)
                self.assertEqual(result[1], 5)

    def test_reading_wrappers_keeps_their_references(self):
        for read, container, name in self.readers():
            with self.subTest(reader=name):
                items = container([self.book, self.area])
                with References(self.book, self.area) as counted:
                    for _ in range(20):
                        read(items)
                    settle()
                    self.assertEqual(counted.added(), [0, 0])

    def test_a_sequence_of_new_wrappers_is_read_while_they_live(self):
        # Each wrapper has no owner but the read: its handle must outlive
        # the callback that made it (a freed handle is a fault of the
        # stand-in), and the wrapper must go afterwards.
        for make, declared in ((z.Workbook, z.Workbook), (z.CellArea, z.CellArea)):
            with self.subTest(item=declared.__name__):
                live = control().live_handles()
                sequence = Fresh(4, make)
                for _ in range(5):
                    result = control().py_sequence_items(sequence)
                    self.assertEqual([type(item) for item in result], [declared] * 4)
                    del result
                settle()
                self.assertEqual(sequence.made, 20)
                self.assertEqual(control().live_handles(), live)

    def test_a_failed_read_after_new_wrappers_releases_them(self):
        class Short(Fresh):
            def __len__(self):
                return self.length + 2  # the last two reads fail

        live = control().live_handles()
        with self.assertRaises(RuntimeError):
            control().py_sequence_items(Short(3))
        settle()
        self.assertEqual(control().live_handles(), live)

if __name__ == "__main__":
    unittest.main()
