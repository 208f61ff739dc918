"""The sequence helpers (runtime/sequence.cpp): slice unpacking with the
interpreter's semantics and the iteration and length tests."""
import unittest

import _zaviz_probe as probe

probe.start()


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
        for value, has_iter in (({}, True), (set(), True), ((x for x in ()), True), ("s", True), ([], True),
                                (1, False)):
            with self.subTest(value=type(value).__name__):
                self.assertEqual(probe.has_iter(value), has_iter)


if __name__ == "__main__":
    unittest.main()
