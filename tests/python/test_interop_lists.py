"""The list protocols of _IListWrapper, _ColBaseWrapper, _ArrayWrapper and
_ArrListWrapper against managed collections of five items, checked against
Python's own list and the decoded arguments the managed side received."""
import unittest

import vornal.zaviz
from support import emptying_text
from test_interop_basic import INTEROP, M, BalancedCase

ADAPTERS = {"list": "SiApiCntList", "colbase": "SiApiCntList", "array": "SiApiArray", "arraylist": "SiApiArrayList"}
RESIZABLE = ("list", "colbase", "arraylist")
SLICES = [slice(None), slice(None, None, 2), slice(None, None, -1), slice(None, None, -2), slice(1, 4),
          slice(4, 1, -2), slice(5, 2), slice(-2, None), slice(-100, 100), slice(10 ** 30, None),
          slice(None, None, 10 ** 30), slice(3, 0, -1), slice(1, 1)]


class ReadingTests(BalancedCase):
    def test_indexes_and_slices_read_as_from_a_python_list(self):
        for kind in ADAPTERS:
            with self.subTest(kind=kind):
                managed, _ = self.managed(kind)
                expected = list(range(5))
                for index in range(-5, 5):
                    self.assertEqual(managed[index], expected[index])
                for key in SLICES:
                    result = managed[key]
                    self.assertIs(type(result), list)
                    self.assertEqual(result, expected[key], key)
                for index in (5, -6, 2 ** 31, -2 ** 31 - 6, 2 ** 40):
                    with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                        managed[index]
                with self.assertRaises(IndexError):
                    managed[2 ** 64]
                self.assertEqual((len(managed), managed.length), (5, 5))

    def test_indexes_beyond_32_bits_never_reach_the_managed_side(self):
        managed, _ = self.managed()
        for operation in (lambda: managed[2 ** 32], lambda: managed.__setitem__(2 ** 32 + 1, 7),
                          lambda: managed.__delitem__(-2 ** 32)):
            with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                operation()
        self.assertEqual([call for call in M.calls("SiApiCntList") if "Item" in call or "Remove" in call], [])

    def test_keys_of_the_wrong_kind(self):
        for kind in ADAPTERS:
            managed, _ = self.managed(kind)
            for key, name in ((1.5, "float"), ("a", "str")):
                with self.subTest(kind=kind, key=key):
                    for operation in (lambda: managed[key], lambda: managed.__setitem__(key, 1),
                                      lambda: managed.__delitem__(key)):
                        with self.assertRaisesRegex(TypeError, "^list indices must be integers or slices, not %s$"
                                                    % name):
                            operation()

    def test_membership_count_index(self):
        for kind in ADAPTERS:
            with self.subTest(kind=kind):
                managed, _ = self.managed(kind, ["a", "b", "a", "c", "a"])
                self.assertEqual(("a" in managed, "z" in managed, managed.contains("c")), (True, False, True))
                self.assertEqual((managed.count("a"), managed.index("a"), managed.index("a", 1),
                                  managed.index("a", -2), managed.index("c", 0, 4)), (3, 0, 2, 4, 3))
                for search in (("z",), ("c", 0, 3), ("a", 5)):
                    with self.assertRaisesRegex(ValueError, "^value is not in list$"):
                        managed.index(*search)
                for operation in (lambda: managed.count(object()), lambda: object() in managed):
                    with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
                        operation()

    def test_index_hands_over_its_flags_and_clamps_its_bounds(self):
        # The generic array types share the protocol.
        options = vornal.zaviz.saving.SqlScriptSaveOptions()
        options.sheet_indexes = list(range(5))
        for adapter, managed in (("SiApiCntList", self.managed()[0]), ("SiApiArray_A4A29720", options.sheet_indexes)):
            with self.subTest(adapter=adapter):
                M.clear_logs()
                managed.index(2, 1)
                managed.index(3, -2 ** 40, 2 ** 40)
                self.assertEqual([call for call in M.calls(adapter) if call.startswith("IndexBy")],
                                 ["IndexBy(1, 1, 0, 0, 2)", "IndexBy(1, -2147483648, 1, 2147483647, 3)"])
                with self.assertRaises(TypeError):
                    managed.index(2, start=1)
        del managed, options

    def test_concatenation_and_repetition_give_new_lists(self):
        for kind in ADAPTERS:
            managed, _ = self.managed(kind, ["a", "b"])
            cases = [
                (lambda: managed + [1, 2], ["a", "b", 1, 2]), (lambda: managed + (1,), ["a", "b", 1]),
                (lambda: managed + range(2), ["a", "b", 0, 1]), (lambda: managed + iter([7]), ["a", "b", 7]),
                (lambda: managed + "xy", ["a", "b", "x", "y"]), (lambda: managed + managed, ["a", "b"] * 2),
                (lambda: managed * 3, ["a", "b"] * 3), (lambda: 2 * managed, ["a", "b"] * 2),
                (lambda: managed * 0, []), (lambda: managed * -2, []), (managed.copy, ["a", "b"]),
            ]
            for operation, expected in cases:
                with self.subTest(kind=kind, expected=expected):
                    result = operation()
                    self.assertIs(type(result), list)
                    self.assertEqual(result, expected)
            tripled = managed * 3
            self.assertTrue(tripled[0] is tripled[2] is tripled[4])
            with self.assertRaisesRegex(ValueError, "^argument must be iterable or sequence$"):
                managed + 5

    def test_repetition_checks_the_size_before_allocating(self):
        managed, _ = self.managed()
        with self.assertRaises(MemoryError):
            managed * (2 ** 62)
        with self.assertRaises(MemoryError):
            managed * (2 ** 61)

    def test_a_negative_length_is_an_error(self):
        managed, _ = self.managed()
        self.option("length_delta", -6)
        for operation in (lambda: len(managed), lambda: managed[0], lambda: managed * 2):
            with self.assertRaisesRegex(ValueError, r"^__len__\(\) should return >= 0$"):
                operation()

    def test_an_arrays_length_is_asked_once_before_a_key_is_converted(self):
        # Nothing changes a managed array's length: it is asked first, also
        # when a key's __index__ runs Python code, and not again after a
        # Python sequence gave its own length (a list asks it after both).
        # The generic array types share the protocol.
        options = vornal.zaviz.saving.SqlScriptSaveOptions()
        options.sheet_indexes = [0, 1, 2]
        seen = []

        class Index(object):
            def __index__(self):
                seen.append(M.calls(adapter))
                return 1

        class Pair(object):
            def __len__(self):
                return 2

            def __getitem__(self, index):
                if index >= 2:
                    raise IndexError(index)
                return 7
        reads = ["SqGetItemNoCheck(%d)" % index for index in range(3)]
        for adapter, array in (("SiApiArray", self.managed("array", 3)[0]),
                               ("SiApiArray_A4A29720", options.sheet_indexes)):
            cases = [(lambda: array[Index()], ["SqGetItem(1)"]), (lambda: array[Index():], reads[1:]),
                     (lambda: array.__setitem__(Index(), 4), ["SqSetItem(1, 4)"]),
                     (lambda: array.__setitem__(slice(0, 2), Pair()), ["SqSetItemNoChek(0, 7)",
                                                                        "SqSetItemNoChek(1, 7)"]),
                     (lambda: array + Pair(), reads)]
            for index, (operation, made) in enumerate(cases):
                with self.subTest(adapter=adapter, case=index):
                    del seen[:]
                    M.clear_logs()
                    operation()
                    self.assertEqual(M.calls(adapter), ["SqLength()"] + made)
                    self.assertEqual(seen, [["SqLength()"]] if index < 3 else [])
        del array, options

    def test_any_non_zero_containment_answer_is_true(self):
        for kind in ADAPTERS:
            managed, _ = self.managed(kind)
            for bias in (2, -2):
                with self.subTest(kind=kind, bias=bias):
                    self.option("contains_bias", bias)
                    for value in (3, 7):
                        self.assertEqual((value in managed, value not in managed, managed.contains(value)),
                                         (True, False, True))


class AssignmentTests(BalancedCase):
    def test_items_and_slices_are_assigned_as_in_a_python_list(self):
        cases = [(2, "x"), (-1, "y"), (slice(0, 2), ["p", "q"]), (slice(None, None, 2), ("u", "v", "w")),
                 (slice(None, None, -1), list("edcba")), (slice(3, 0, -2), ["m", "n"]), (slice(1, 3), "st"),
                 (slice(0, 0), []), (slice(4, 1), [])]
        for kind in ADAPTERS:
            for key, value in cases:
                with self.subTest(kind=kind, key=key):
                    managed, handle = self.managed(kind)
                    expected = list(range(5))
                    expected[key] = value
                    managed[key] = value
                    self.assertEqual(M.items(handle), expected)

    def test_slice_sizes_must_match_for_every_step(self):
        for kind in ADAPTERS:
            managed, handle = self.managed(kind)
            for key, value, sizes in ((slice(0, 2), [1, 2, 3], (3, 2)), (slice(0, 0), [1], (1, 0)),
                                      (slice(None, None, 2), range(2), (2, 3))):
                with self.subTest(kind=kind, key=key):
                    with self.assertRaisesRegex(ValueError, "^attempt to assign sequence of size %d to extended "
                                                            "slice of size %d$" % sizes):
                        managed[key] = value
            for value in (5, iter([1, 2]), {1: 2}):
                with self.assertRaisesRegex(TypeError, "^must assign iterable to extended slice$"):
                    managed[::2] = value
            self.assertEqual(M.items(handle), list(range(5)))

    def test_a_managed_source_is_offered_first(self):
        managed, handle = self.managed()
        source, _ = self.managed(values=["a", "b"])
        M.clear_logs()
        managed[0:2] = source
        self.assertEqual(M.calls("SiApiCntList"), ["MpSetItems(<System.Collections.ArrayList>, 0, 2, 1)"])
        self.assertEqual(M.items(handle), ["a", "b", 2, 3, 4])

    def test_a_declined_source_is_read_whole_before_the_first_store(self):
        self.option("take_sources", 0)
        for kind in RESIZABLE + ("array",):
            with self.subTest(kind=kind):
                managed, handle = self.managed(kind)
                managed[::-1] = managed
                self.assertEqual(M.items(handle), [4, 3, 2, 1, 0])
                managed[1:4] = managed[1:4]
                self.assertEqual(M.items(handle), [4, 3, 2, 1, 0])

    def test_a_failing_item_stores_the_items_ahead_of_it(self):
        # The conversions end at the item that fails: the items ahead of it
        # are stored, then its error raised.
        managed, handle = self.managed()
        M.clear_logs()
        with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
            managed[0:3] = ["a", object(), "c"]
        self.assertEqual(M.items(handle), ["a", 1, 2, 3, 4])
        self.assertEqual([call for call in M.calls("SiApiCntList") if call.startswith("SqSet")], ["SqSetItem(0, 'a')"])
        with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
            managed[0] = object()

    def test_a_list_emptied_by_an_items_conversion_gives_the_items_it_had(self):
        # The first item's conversion empties the list being stored or added.
        source = []
        operations = [("slice", lambda managed: managed.__setitem__(slice(0, 3), source), ["a", 7, 8, 3, 4]),
                      ("extend", lambda managed: managed.extend(source), [0, 1, 2, 3, 4, "a", 7, 8])]
        for kind in ADAPTERS:
            for name, operation, expected in operations:
                if name == "extend" and kind not in RESIZABLE:
                    continue
                with self.subTest(kind=kind, operation=name):
                    managed, handle = self.managed(kind)
                    source[:] = [emptying_text(source), 7, 8]
                    operation(managed)
                    self.assertEqual((source, M.items(handle)), ([], expected))

    def test_a_managed_exception_reaches_the_caller(self):
        managed, _ = self.managed()
        M.raise_next("SiApiCntList", "SqGetItem", "System.ArgumentException", "bad")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.ArgumentException\): bad$"):
            managed[0]
        M.raise_next("SiApiCntCollection", "SqLength")
        with self.assertRaisesRegex(RuntimeError, "boom"):
            managed[::2]


class DeletionTests(BalancedCase):
    def test_deletions_become_start_count_step(self):
        cases = [
            ("list", 5, slice(None, None, 2), "4, 3, -2"), ("list", 5, slice(1, 1), "0, 0, -1"),
            ("list", 4, slice(None), "3, 4, -1"), ("list", 5, slice(1, 3), "2, 2, -1"),
            ("list", 5, slice(3, 0, -1), "3, 3, -1"), ("list", 5, slice(None, None, -2), "4, 3, -2"),
            ("list", 5, slice(0, 5, 10 ** 12), "0, 1, -2147483648"),
            ("arraylist", 5, slice(1, 3), "1, 2, -1"), ("arraylist", 5, slice(3, 0, -1), "1, 3, -1"),
            ("arraylist", 4, slice(None), "0, 4, -1"), ("arraylist", 5, slice(None, None, 2), "4, 3, -2"),
            ("arraylist", 5, slice(1, 1), "1, 0, -1"), ("arraylist", 5, slice(4, None, -2), "4, 3, -2"),
        ]
        for kind, count, key, arguments in cases:
            with self.subTest(kind=kind, key=key):
                managed, handle = self.managed(kind, count)
                M.clear_logs()
                del managed[key]
                self.assertEqual([call for call in M.calls(ADAPTERS[kind]) if call.startswith("MpRemove")],
                                 ["MpRemoveItems(%s)" % arguments])
                expected = list(range(count))
                del expected[key]
                self.assertEqual(M.items(handle), expected)

    def test_single_items_are_removed_at_their_index(self):
        for kind in RESIZABLE:
            with self.subTest(kind=kind):
                managed, handle = self.managed(kind)
                del managed[-1]
                del managed[1]
                self.assertEqual(M.items(handle), [0, 2, 3])
                with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                    del managed[3]

    def test_arrays_refuse_every_deletion(self):
        array, handle = self.managed("array")
        for key in (0, -1, slice(None), slice(1, 1), slice(None, None, -2)):
            with self.subTest(key=key):
                with self.assertRaisesRegex(ValueError, "^elements removing not supported$"):
                    del array[key]
        with self.assertRaisesRegex(ValueError, "^slice step cannot be zero$"):
            del array[::0]
        self.assertEqual(M.items(handle), list(range(5)))
        for name in ("append", "insert", "extend", "remove", "pop", "clear"):
            self.assertFalse(hasattr(array, name), name)
        rebound = array
        rebound += [9]
        rebound = array
        rebound *= 2
        self.assertEqual(rebound, list(range(5)) * 2)
        self.assertEqual(M.items(handle), list(range(5)))


class ChangeTests(BalancedCase):
    def test_append_insert_remove_clear(self):
        for kind in RESIZABLE:
            with self.subTest(kind=kind):
                managed, handle = self.managed(kind, 3)
                self.assertIsNone(managed.append("z"))
                managed.insert(1, "i")
                managed.insert(-1, "j")
                managed.insert(2 ** 40, "end")
                managed.insert(-2 ** 40, "front")
                managed.remove(2)
                self.assertEqual(M.items(handle), ["front", 0, "i", 1, "j", "z", "end"])
                with self.assertRaisesRegex(ValueError, r"^list.remove\(x\): x not in list$"):
                    managed.remove("absent")
                self.assertIn("Insert(2147483647, 'end')", M.calls(ADAPTERS[kind]))
                managed.clear()
                self.assertEqual(len(managed), 0)

    def test_pop(self):
        for kind in RESIZABLE:
            with self.subTest(kind=kind):
                M.clear_logs()
                managed, handle = self.managed(kind)
                self.assertEqual((managed.pop(), managed.pop(0), managed.pop(-2), managed.pop(None)), (4, 0, 2, 3))
                self.assertEqual([call for call in M.calls(ADAPTERS[kind]) if call.startswith("Pop")],
                                 ["Pop(0, 0)", "Pop(1, 0)", "Pop(1, -2)", "Pop(0, 0)"])
                with self.assertRaisesRegex(IndexError, "^pop index out of range$"):
                    managed.pop(5)
                with self.assertRaisesRegex(IndexError, "^pop index out of range$"):
                    managed.pop(2 ** 40)
                with self.assertRaisesRegex(TypeError, r"^pop\(\) takes at most 1 argument \(2 given\)$"):
                    managed.pop(1, 2)
                with self.assertRaisesRegex(TypeError, "^argument should be integer or None, not 'str'$"):
                    managed.pop("1")
                self.assertEqual(managed.pop(), 1)
                with self.assertRaisesRegex(IndexError, "^pop from empty list$"):
                    managed.pop()
                self.assertEqual(M.items(handle), [])

    def test_extend_and_inplace_concatenation(self):
        for kind in RESIZABLE:
            with self.subTest(kind=kind):
                managed, handle = self.managed(kind, 2)
                managed.extend((2, 3))
                managed.extend(range(4, 6))
                managed.extend(iter(["i"]))
                managed.extend("ab")
                same = managed
                same += [9]
                self.assertIs(same, managed)
                self.assertEqual(M.items(handle), [0, 1, 2, 3, 4, 5, "i", "a", "b", 9])
                with self.assertRaisesRegex(ValueError, "^argument must be iterable or sequence$"):
                    managed.extend(5)

    def test_extend_stops_at_a_failing_third_item(self):
        for kind in RESIZABLE:
            for values in ([7, 8, object(), 9], (7, 8, object(), 9), iter([7, 8, object(), 9])):
                with self.subTest(kind=kind, values=type(values).__name__):
                    managed, handle = self.managed(kind, 0)
                    with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
                        managed.extend(values)
                    self.assertEqual(M.items(handle), [7, 8])

    def test_extend_by_itself_adds_each_item_once(self):
        self.option("take_sources", 0)
        for kind in RESIZABLE:
            with self.subTest(kind=kind):
                managed, handle = self.managed(kind, 3)
                managed.extend(managed)
                self.assertEqual(M.items(handle), [0, 1, 2, 0, 1, 2])

    def test_a_managed_source_is_taken_by_the_managed_side(self):
        for kind in RESIZABLE:
            with self.subTest(kind=kind):
                managed, handle = self.managed(kind, 2)
                source, _ = self.managed(values=["s"])
                M.clear_logs()
                managed.extend(source)
                managed += source
                self.assertEqual(M.calls(ADAPTERS[kind]), ["SqInplaceConcat(<System.Collections.ArrayList>)"] * 2)
                self.assertEqual(M.items(handle), [0, 1, "s", "s"])

    def test_inplace_repetition(self):
        for kind in RESIZABLE:
            with self.subTest(kind=kind):
                M.clear_logs()
                managed, handle = self.managed(kind, 2)
                same = managed
                same *= 2
                self.assertIs(same, managed)
                self.assertEqual(M.items(handle), [0, 1, 0, 1])
                for count in (2 ** 31, -2 ** 31 - 1, 2 ** 40):
                    with self.assertRaises(OverflowError):
                        same *= count
                self.assertEqual([call for call in M.calls(ADAPTERS[kind]) if "Repeat" in call],
                                 ["SqInplaceRepeat(2)"])
                same *= -1
                self.assertEqual(M.items(handle), [])

    def test_sort_and_reverse(self):
        for kind in ADAPTERS:
            with self.subTest(kind=kind):
                M.clear_logs()
                managed, handle = self.managed(kind, ["b", "c", "a"])
                self.assertIsNone(managed.sort())
                self.assertEqual(M.items(handle), ["a", "b", "c"])
                managed.sort(None, True)
                self.assertEqual(M.items(handle), ["c", "b", "a"])
                managed.sort(reverse=False, key=None)
                managed.reverse()
                self.assertEqual(M.items(handle), ["c", "b", "a"])
                with self.assertRaisesRegex(ValueError, "^custom sorting key is not supported$"):
                    managed.sort(key=len)
                self.assertEqual([call for call in M.calls(ADAPTERS[kind]) if call.startswith("Sort")],
                                 ["Sort(0)", "Sort(1)", "Sort(0)"])
                managed[0] = 1
                with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.InvalidOperationException\): "
                                                          r"Failed to compare two elements in the array.$"):
                    managed.sort()


class ArrayListTests(BalancedCase):
    def test_extend_reserves_room_before_adding(self):
        cases = [([1, 2, 3], ["EnsureCapacity(3)", "Add(1)", "Add(2)", "Add(3)"]), ((), ["EnsureCapacity(0)"]),
                 (range(2), ["EnsureCapacity(2)", "Add(0)", "Add(1)"]), (iter([1, 2]), ["Add(1)", "Add(2)"])]
        for values, expected in cases:
            with self.subTest(values=values):
                managed, handle = self.managed("arraylist", 2)
                M.clear_logs()
                managed.extend(values)
                self.assertEqual([call for call in M.calls("SiApiArrayList") if not call.startswith("Sq")],
                                 expected)
        managed, handle = self.managed("arraylist", 2)
        managed.extend(range(7))
        self.assertEqual(M.list_capacity(handle), 9)

    def test_a_failing_reservation_adds_nothing(self):
        managed, handle = self.managed("arraylist", 1)
        M.raise_next("SiApiArrayList", "EnsureCapacity", "System.OutOfMemoryException", "full")
        with self.assertRaisesRegex(RuntimeError, "full"):
            managed += [1, 2]
        self.assertEqual(M.items(handle), [0])

    def test_a_taken_source_reserves_nothing(self):
        managed, _ = self.managed("arraylist", 1)
        source, _ = self.managed(values=[5, 6])
        M.clear_logs()
        managed.extend(source)
        self.assertEqual(M.calls("SiApiArrayList"), ["SqInplaceConcat(<System.Collections.ArrayList>)"])


class ColBaseTests(BalancedCase):
    def test_collection_base_is_a_whole_list(self):
        managed, handle = self.managed("colbase", ["x"])
        self.assertIs(type(managed), INTEROP._ColBaseWrapper)
        managed.append("y")
        managed[0:2] = ["p", "q"]
        del managed[0]
        self.assertEqual((list(managed), managed.pop(), len(managed)), (["q"], "q", 0))
        self.assertEqual(M.items(handle), [])
        self.assertIn("SqLength()", M.calls("SiApiCntCollection"))


if __name__ == "__main__":
    unittest.main()
