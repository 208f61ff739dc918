"""The list behaviour of the collection classes (the list adapters of their
element types) against five-item managed lists of two element types, one
of each half of the instances: what Python sees, what is left in the
managed list, and the decoded arguments the managed adapters received.
The fixtures at the top are shared with test_generic_collections."""
import ast
import json
import unittest

import support
from support import Control, run_python

import _zaviz_probe as probe
import vornal.zaviz as zaviz

GENERIC = "Vornal.Quelda.Generic."
MISSING = -2146233069  # the stand-in runtime's status for a member it does not find


class Managed(Control):
    """The control API with readers of the stand-in's generic lists."""

    def calls(self, adapter):
        """The call log lines of one adapter ("SiApiCntList_FCEBCFD0"), without its name."""
        prefix = adapter + "."
        return [line[len(prefix):] for line in self.lines("call_log") if line.startswith(prefix)]

    def items(self, handle):
        """The managed list's items: element numbers, None, or a foreign type's name."""
        return ast.literal_eval(self.generic_list_items(handle).decode("utf-8"))

    def raise_next(self, adapter, member, exception="System.Exception", message="boom"):
        self.raise_on_next_call((GENERIC + adapter).encode(), member.encode(), exception.encode(), message.encode())


M = Managed()


class Kind(object):
    """One element type: its instantiation id, its managed collection and
    element classes and their Python types."""

    def __init__(self, id, collection, element, collection_type, element_type):
        self.id = id
        self.collection = collection
        self.element = element
        self.collection_type = collection_type
        self.element_type = element_type
        self.list = "SiApiCntList_" + id
        self.col = "SiApiCntCollection_" + id

    @property
    def name(self):
        return self.element.rsplit(".", 1)[-1]


CELL_WATCH = Kind("FCEBCFD0", "Vornal.Daror.CellWatchCollection", "Vornal.Daror.CellWatch",
                  zaviz.CellWatchCollection, zaviz.CellWatch)
WORKSHEET = Kind("85366E53", "Vornal.Daror.WorksheetCollection", "Vornal.Daror.Worksheet",
                 zaviz.WorksheetCollection, zaviz.Worksheet)
KINDS = (CELL_WATCH, WORKSHEET)
# Elements that keep a value of any kind (their criteria), a Python object
# among them.
CUSTOM_FILTER = Kind("70B57623", "Vornal.Daror.CustomFilterCollection", "Vornal.Daror.CustomFilter",
                     zaviz.CustomFilterCollection, zaviz.CustomFilter)


def number(element):
    """The number of the managed element behind a wrapper (None for None)."""
    if element is None:
        return None
    return M.generic_element_number(probe.core_wrapper_handle(element))


def numbers(elements):
    return [number(element) for element in elements]


class BalancedCase(support.BalancedCase):
    """A balanced case with its own managed fixtures."""

    def managed(self, kind, count=5):
        """(collection object, handle of the same managed list): a list of
        `count` elements numbered 0 to count - 1, wrapped as the managed side
        hands results over."""
        handle = M.generic_new_list(kind.collection.encode(), count)
        shared = M.share_handle(handle)
        self.addCleanup(M.free_handle, shared)
        wrapped = M.generic_wrap(handle)
        M.clear_logs()
        return wrapped, shared

    def element(self, kind, value):
        return M.generic_wrap(M.generic_new_element(kind.element.encode(), value))

    def elements(self, kind, *values):
        return [self.element(kind, value) for value in values]

    def option(self, name, value):
        previous = M.generic_option(name.encode(), value)
        self.addCleanup(M.generic_option, name.encode(), previous)

    def list_calls(self, kind, prefix=""):
        return [call for call in M.calls(kind.list) if call.startswith(prefix)]

    def cannot_build(self, kind, type_name):
        return "^can't build %s value from '%s'$" % (kind.name, type_name)


class ReadingTests(BalancedCase):
    def test_indexes_from_either_end(self):
        for kind in KINDS:
            with self.subTest(kind=kind.name):
                managed, _ = self.managed(kind)
                self.assertEqual([number(managed[index]) for index in range(-5, 5)], [0, 1, 2, 3, 4] * 2)
                self.assertEqual(self.list_calls(kind), ["SqGetItem(%d)" % i for i in [0, 1, 2, 3, 4] * 2])
                self.assertEqual(number(managed[True]), 1)
                M.clear_logs()
                for index, passed in ((5, 5), (-6, -1)):
                    with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                        managed[index]
                self.assertEqual(self.list_calls(kind), ["SqGetItem(5)", "SqGetItem(-1)"])
                with self.assertRaises(IndexError):
                    managed[2 ** 64]
                for key, name in ((1.0, "float"), ("a", "str")):
                    with self.assertRaisesRegex(TypeError, "^list indices must be integers or slices, not %s$" % name):
                        managed[key]

    def test_slices_read_the_selected_items_in_order(self):
        slices = [slice(None), slice(1, 4), slice(None, None, 2), slice(None, None, -1), slice(None, None, -2),
                  slice(4, 1, -2), slice(4, 1), slice(10, None), slice(-2, None), slice(-100, 100),
                  slice(None, None, 10 ** 30), slice(3, 0, -1)]
        for kind in KINDS:
            managed, handle = self.managed(kind)
            for key in slices:
                with self.subTest(kind=kind.name, key=key):
                    M.clear_logs()
                    result = managed[key]
                    self.assertIs(type(result), list)
                    self.assertEqual(numbers(result), list(range(5))[key])
                    self.assertEqual(self.list_calls(kind), ["SqGetItem(%d)" % i for i in range(5)[key]])
            self.assertEqual(M.items(handle), [0, 1, 2, 3, 4])
            with self.assertRaisesRegex(ValueError, "^slice step cannot be zero$"):
                managed[::0]
            with self.assertRaisesRegex(TypeError, "^slice indices must be integers or None or have an __index__ "
                                                   "method$"):
                managed[1.5:]

    def test_iteration_goes_through_the_enumerable_adapter(self):
        for kind in KINDS:
            managed, _ = self.managed(kind, 3)
            managed[1] = None
            self.assertEqual(numbers(list(managed)), [0, None, 2])
            self.assertEqual(numbers(reversed(managed)), [2, None, 0])
            self.assertEqual(M.calls("SiApiEnumerable_" + kind.id), ["GetEnumerator()"])

    def test_every_read_is_a_new_wrapper_of_the_declared_class(self):
        for kind in KINDS:
            managed, _ = self.managed(kind)
            first, again = managed[0], managed[0]
            self.assertIs(type(first), kind.element_type)
            self.assertIsNot(first, again)
            self.assertEqual(first, again)


class AssignmentTests(BalancedCase):
    def test_items_and_slices_are_assigned_in_place(self):
        # key, what the managed side receives for the values 10, 11, ...
        cases = [(2, ["SqSetItem(2, 10)"]), (-1, ["SqSetItem(4, 10)"]),
                 (slice(0, 2), ["SqSetItem(0, 10)", "SqSetItem(1, 11)"]),
                 (slice(None, None, -2), ["SqSetItem(4, 10)", "SqSetItem(2, 11)", "SqSetItem(0, 12)"]),
                 (slice(3, 0, -2), ["SqSetItem(3, 10)", "SqSetItem(1, 11)"]),
                 (slice(4, 1), [])]
        for kind in KINDS:
            for key, expected_calls in cases:
                with self.subTest(kind=kind.name, key=key):
                    managed, handle = self.managed(kind)
                    expected = list(range(5))
                    if isinstance(key, int):
                        managed[key] = self.element(kind, 10)
                        expected[key] = 10
                    else:
                        count = len(expected[key])
                        values = list(range(10, 10 + count))
                        managed[key] = tuple(self.elements(kind, *values)) if count == 2 else self.elements(
                            kind, *values)
                        expected[key] = values
                    self.assertEqual(M.items(handle), expected)
                    self.assertEqual(self.list_calls(kind, "SqSet"), expected_calls)

    def test_slice_assignment_never_changes_the_length(self):
        for kind in KINDS:
            managed, handle = self.managed(kind)
            for key, size, count in ((slice(1, 3), 1, 2), (slice(5, None), 1, 0), (slice(None), 0, 5),
                                     (slice(None, None, 2), 2, 3)):
                with self.subTest(kind=kind.name, key=key):
                    with self.assertRaisesRegex(ValueError, "^attempt to assign sequence of size %d to extended slice "
                                                            "of size %d$" % (size, count)):
                        managed[key] = self.elements(kind, *range(10, 10 + size))
            pair = self.elements(kind, 10, 11)
            for value in (iter(pair), (item for item in pair), dict.fromkeys(pair), set(pair), 5):
                with self.assertRaisesRegex(TypeError, "^must assign iterable to extended slice$"):
                    managed[0:2] = value
            with self.assertRaisesRegex(ValueError, "^slice step cannot be zero$"):
                managed[::0] = 5
            self.assertEqual(M.items(handle), [0, 1, 2, 3, 4])
            self.assertEqual(self.list_calls(kind, "SqSet"), [])

    def test_a_failing_item_stores_the_items_ahead_of_it(self):
        # The conversions end at the item that fails; the items ahead of it
        # are stored, then its error raised. A source read item by item
        # whose first item fails stores nothing.
        for kind in KINDS:
            managed, handle = self.managed(kind)
            first, last = self.elements(kind, 10, 12)
            with self.assertRaisesRegex(TypeError, self.cannot_build(kind, "int")):
                managed[0:3] = [first, 5, last]
            with self.assertRaisesRegex(TypeError, self.cannot_build(kind, "str")):
                managed[2:4] = "ab"
            self.assertEqual(M.items(handle), [10, 1, 2, 3, 4])
            self.assertEqual(self.list_calls(kind, "SqSet"), ["SqSetItem(0, 10)"])

    def test_none_and_elements_of_another_class(self):
        managed, handle = self.managed(CELL_WATCH)
        managed[0] = None
        self.assertIsNone(managed[0])
        with self.assertRaisesRegex(TypeError, self.cannot_build(CELL_WATCH, "vornal.zaviz.Worksheet")):
            managed[1] = self.element(WORKSHEET, 10)
        self.assertEqual(self.list_calls(CELL_WATCH, "SqSet"), ["SqSetItem(0, None)"])
        self.assertEqual(M.items(handle), [None, 1, 2, 3, 4])

    def test_a_managed_source_is_offered_whole_first(self):
        for take, expected_calls in (
                (1, ["MpSetItems(<Vornal.Daror.WorksheetCollection>, 4, 2, -1)"]),
                (0, ["MpSetItems(<Vornal.Daror.WorksheetCollection>, 4, 2, -1)", "SqGetItem(0)", "SqGetItem(1)",
                     "SqSetItem(4, 0)", "SqSetItem(3, 1)"])):
            with self.subTest(take=take):
                self.option("take_sources", take)
                managed, handle = self.managed(WORKSHEET)
                source, _ = self.managed(WORKSHEET, 2)
                managed[4:2:-1] = source
                self.assertEqual(self.list_calls(WORKSHEET), expected_calls)
                self.assertEqual(M.items(handle), [0, 1, 2, 1, 0])


class DeletionTests(BalancedCase):
    def test_slices_are_deleted_walking_down_in_one_call(self):
        cases = [(slice(None, None, 2), "4, 3, -2"), (slice(None, None, -2), "4, 3, -2"), (slice(1, 3), "2, 2, -1"),
                 (slice(1, 4), "3, 3, -1"), (slice(None), "4, 5, -1"), (slice(0, 0), "0, 0, -1"),
                 (slice(7, 9), "4, 0, -1"), (slice(-100, -90), "0, 0, -1"), (slice(3, 0, -1), "3, 3, -1"),
                 (slice(0, 5, 10 ** 12), "0, 1, -2147483648")]
        for kind in KINDS:
            for key, arguments in cases:
                with self.subTest(kind=kind.name, key=key):
                    managed, handle = self.managed(kind)
                    del managed[key]
                    self.assertEqual(self.list_calls(kind, "Mp"), ["MpRemoveItems(%s)" % arguments])
                    expected = list(range(5))
                    del expected[key]
                    self.assertEqual(M.items(handle), expected)

    def test_single_items_are_removed_at_their_index(self):
        for kind in KINDS:
            managed, handle = self.managed(kind)
            del managed[-1]
            del managed[1]
            with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                del managed[3]
            self.assertEqual(self.list_calls(kind), ["RemoveAt(4)", "RemoveAt(1)", "RemoveAt(3)"])
            self.assertEqual(M.items(handle), [0, 2, 3])


class ConcatenationTests(BalancedCase):
    def test_plus_gives_a_new_list_and_leaves_the_collection(self):
        for kind in KINDS:
            managed, handle = self.managed(kind, 2)
            extra = self.element(kind, 9)
            cases = [([extra], [0, 1, 9]), ((extra,), [0, 1, 9]), ([], [0, 1]), (iter([extra]), [0, 1, 9]),
                     (managed, [0, 1, 0, 1])]
            for other, expected in cases:
                with self.subTest(kind=kind.name, other=type(other).__name__):
                    M.clear_logs()
                    result = managed + other
                    self.assertIs(type(result), list)
                    self.assertEqual(numbers(result), expected)
                    self.assertEqual(self.list_calls(kind, "SqGetItem")[:2], ["SqGetItem(0)", "SqGetItem(1)"])
            self.assertIs((managed + [extra])[2], extra)
            self.assertEqual(numbers((managed + "ab")[:2]), [0, 1])
            self.assertEqual((managed + "ab")[2:], ["a", "b"])
            for other in (5, None):
                with self.assertRaisesRegex(ValueError, "^argument must be iterable or sequence$"):
                    managed + other
            self.assertEqual(M.items(handle), [0, 1])

    def test_extend_and_plus_equals_append_item_by_item(self):
        for kind in KINDS:
            managed, handle = self.managed(kind, 2)
            managed.extend(self.elements(kind, 2, 3))
            managed.extend(tuple(self.elements(kind, 4)))
            managed.extend(iter(self.elements(kind, 5)))
            same = managed
            same += self.elements(kind, 6)
            self.assertIs(same, managed)
            self.assertEqual(M.items(handle), [0, 1, 2, 3, 4, 5, 6])
            self.assertEqual(M.calls(kind.col), ["Add(%d)" % n for n in range(2, 7)])
            with self.assertRaisesRegex(ValueError, "^argument must be iterable or sequence$"):
                managed.extend(5)
            with self.assertRaisesRegex(TypeError, self.cannot_build(kind, "str")):
                managed.extend("ab")

    def test_extend_stops_at_a_failing_third_item(self):
        for kind in KINDS:
            for make in (list, tuple, iter):
                with self.subTest(kind=kind.name, source=make.__name__):
                    managed, handle = self.managed(kind, 0)
                    with self.assertRaisesRegex(TypeError, self.cannot_build(kind, "int")):
                        managed.extend(make(self.elements(kind, 7, 8) + [5] + self.elements(kind, 9)))
                    self.assertEqual(M.items(handle), [7, 8])

    def test_a_managed_source_is_offered_whole_first(self):
        for take, adds in ((1, []), (0, ["Add(0)", "Add(1)"])):
            with self.subTest(take=take):
                self.option("take_sources", take)
                managed, handle = self.managed(CELL_WATCH, 1)
                source, _ = self.managed(CELL_WATCH, 2)
                managed += source
                self.assertEqual(self.list_calls(CELL_WATCH, "SqInplace"),
                                 ["SqInplaceConcat(<Vornal.Daror.CellWatchCollection>)"])
                self.assertEqual([call for call in M.calls(CELL_WATCH.col) if call.startswith("Add")], adds)
                self.assertEqual(M.items(handle), [0, 0, 1])

    def test_extend_by_itself_appends_what_was_there(self):
        self.option("take_sources", 0)
        managed, handle = self.managed(CELL_WATCH, 3)
        managed.extend(managed)
        self.assertEqual(M.items(handle), [0, 1, 2, 0, 1, 2])


class RepetitionTests(BalancedCase):
    def test_repetition_and_copy_give_new_lists(self):
        for kind in KINDS:
            managed, handle = self.managed(kind, 2)
            for operation, expected in ((lambda: managed * 3, [0, 1] * 3), (lambda: 2 * managed, [0, 1] * 2),
                                        (lambda: managed * 1, [0, 1]), (managed.copy, [0, 1])):
                result = operation()
                self.assertIs(type(result), list)
                self.assertEqual(numbers(result), expected)
            tripled = managed * 3
            self.assertTrue(tripled[0] is tripled[2] is tripled[4])
            M.clear_logs()
            for count in (0, -3):
                self.assertEqual(managed * count, [])
            self.assertEqual(self.list_calls(kind), [])
            self.assertEqual(M.items(handle), [0, 1])

    def test_the_size_is_checked_before_anything_is_read(self):
        managed, _ = self.managed(CELL_WATCH)
        for count in (2 ** 62, 2 ** 61):
            with self.assertRaises(MemoryError):
                managed * count
        self.assertEqual(self.list_calls(CELL_WATCH), [])

    def test_inplace_repetition_repeats_the_managed_list(self):
        for kind in KINDS:
            managed, handle = self.managed(kind, 2)
            same = managed
            same *= 2
            self.assertIs(same, managed)
            self.assertEqual(M.items(handle), [0, 1, 0, 1])
            same *= 0
            self.assertEqual(self.list_calls(kind), ["SqInplaceRepeat(2)", "SqInplaceRepeat(0)"])
            self.assertEqual(M.items(handle), [])


class InsertPopTests(BalancedCase):
    def test_insert_hands_its_index_over_unchanged(self):
        for kind in KINDS:
            managed, handle = self.managed(kind, 3)
            for index, value in ((1, 10), (-1, 11), (100, 12), (-100, 13)):
                self.assertIsNone(managed.insert(index, self.element(kind, value)))
            managed.insert(0, None)
            self.assertEqual(self.list_calls(kind), ["Insert(1, 10)", "Insert(-1, 11)", "Insert(100, 12)",
                                                     "Insert(-100, 13)", "Insert(0, None)"])
            self.assertEqual(M.items(handle), [None, 13, 0, 10, 1, 11, 2, 12])
            x = self.element(kind, 14)
            for arguments in ((x,), (1, x, x), (1.5, x)):
                with self.assertRaises(TypeError):
                    managed.insert(*arguments)
            with self.assertRaisesRegex(TypeError, self.cannot_build(kind, "int")):
                managed.insert(0, 5)
            self.assertEqual(len(self.list_calls(kind)), 5)

    def test_pop(self):
        for kind in KINDS:
            managed, handle = self.managed(kind)
            self.assertEqual(numbers([managed.pop(), managed.pop(0), managed.pop(-2), managed.pop(None)]),
                             [4, 0, 2, 1])
            self.assertEqual(self.list_calls(kind), ["Pop(0, 0)", "Pop(1, 0)", "Pop(1, -2)", "Pop(1, 0)"])
            with self.assertRaisesRegex(IndexError, "^pop index out of range$"):
                managed.pop(5)
            with self.assertRaisesRegex(TypeError, r"^pop\(\) takes at most 1 argument \(2 given\)$"):
                managed.pop(1, 2)
            with self.assertRaisesRegex(TypeError, "^argument should be integer or None, not 'str'$"):
                managed.pop("1")
            self.assertEqual(number(managed.pop()), 3)
            with self.assertRaisesRegex(IndexError, "^pop from empty list$"):
                managed.pop()
            self.assertEqual(M.items(handle), [])


class SearchOrderTests(BalancedCase):
    def test_index_hands_over_its_flags(self):
        for kind in KINDS:
            managed, _ = self.managed(kind)
            third = managed[3]
            M.clear_logs()
            self.assertEqual((managed.index(third), managed.index(third, 2), managed.index(third, 2, 5),
                              managed.index(third, -3)), (3, 3, 3, 3))
            self.assertEqual(self.list_calls(kind), ["IndexBy(0, 0, 0, 0, 3)", "IndexBy(1, 2, 0, 0, 3)",
                                                     "IndexBy(1, 2, 1, 5, 3)", "IndexBy(1, -3, 0, 0, 3)"])
            for arguments in ((third, 0, 3), (self.element(kind, 3),), (None,)):
                with self.assertRaisesRegex(ValueError, "^value is not in list$"):
                    managed.index(*arguments)
            with self.assertRaisesRegex(TypeError, self.cannot_build(kind, "str")):
                managed.index("a")
            for arguments in ((third, 1.5), (third, None)):
                with self.assertRaises(TypeError):
                    managed.index(*arguments)
            with self.assertRaises(TypeError):
                managed.index(third, start=1)
            self.assertEqual(len(self.list_calls(kind)), 7)

    def test_count_and_remove(self):
        for kind in KINDS:
            managed, handle = self.managed(kind)
            second = managed[1]
            managed[3] = second
            M.clear_logs()
            self.assertEqual((managed.count(second), managed.count(None), managed.count(self.element(kind, 1))),
                             (2, 0, 0))
            self.assertEqual(self.list_calls(kind), ["CountOf(1)", "CountOf(None)", "CountOf(1)"])
            self.assertIsNone(managed.remove(second))
            with self.assertRaisesRegex(ValueError, r"^list.remove\(x\): x not in list$"):
                managed.remove(self.element(kind, 0))
            with self.assertRaisesRegex(TypeError, self.cannot_build(kind, "int")):
                managed.count(5)
            with self.assertRaisesRegex(TypeError, self.cannot_build(kind, "int")):
                managed.remove(5)
            self.assertEqual(M.calls(kind.col), ["Remove(1)", "Remove(0)"])
            self.assertEqual(M.items(handle), [0, 2, 1, 4])

    def test_sort_and_reverse(self):
        for kind in KINDS:
            managed, handle = self.managed(kind)
            managed.reverse()
            self.assertEqual(M.items(handle), [4, 3, 2, 1, 0])
            self.assertIsNone(managed.sort())
            self.assertEqual(M.items(handle), [0, 1, 2, 3, 4])
            for arguments, keywords in (((), {"reverse": True}), ((None, True), {}), ((), {"reverse": [1]}),
                                        ((), {"key": None, "reverse": []})):
                managed.sort(*arguments, **keywords)
            self.assertEqual(self.list_calls(kind), ["Reverse()", "Sort(0)", "Sort(1)", "Sort(1)", "Sort(1)",
                                                     "Sort(0)"])
            with self.assertRaisesRegex(ValueError, "^custom sorting key is not supported$"):
                managed.sort(key=len)
            for call in (lambda: managed.sort(order=1), lambda: managed.reverse(1)):
                with self.assertRaises(TypeError):
                    call()
            self.assertEqual(len(self.list_calls(kind)), 6)
            self.assertEqual(M.items(handle), [0, 1, 2, 3, 4])


class BoundaryTests(BalancedCase):
    def test_values_beyond_32_bits_never_reach_the_managed_side(self):
        for kind in KINDS:
            managed, handle = self.managed(kind)
            x = self.element(kind, 10)
            for operation, error, message in (
                    (lambda: managed[2 ** 31], IndexError, "^list index out of range$"),
                    (lambda: managed[-2 ** 31 - 6], IndexError, "^list index out of range$"),
                    (lambda: managed.__setitem__(2 ** 32, x), IndexError, "^list index out of range$"),
                    (lambda: managed.__delitem__(2 ** 32), IndexError, "^list index out of range$"),
                    (lambda: managed.pop(2 ** 32), IndexError, "^pop index out of range$"),
                    (lambda: managed.insert(2 ** 32, x), IndexError, "^list index out of range$"),
                    (lambda: managed.index(x, 2 ** 32), IndexError, "^list index out of range$"),
                    (lambda: managed.index(x, 0, -2 ** 32), IndexError, "^list index out of range$")):
                with self.subTest(kind=kind.name, message=message):
                    with self.assertRaisesRegex(error, message):
                        operation()
            same = managed
            for count in (2 ** 31, -2 ** 31 - 1):
                with self.assertRaises(OverflowError):
                    same *= count
            self.assertEqual([call for call in self.list_calls(kind) if not call.startswith("SqLength")], [])
            self.assertEqual(M.items(handle), [0, 1, 2, 3, 4])


class ManagedFailureTests(BalancedCase):
    def test_a_managed_exception_reaches_the_caller(self):
        kind = WORKSHEET
        managed, handle = self.managed(kind)
        x = self.element(kind, 10)
        cases = [(kind.list, "SqGetItem", lambda: managed[0]), (kind.list, "SqGetItem", lambda: managed[1:3]),
                 (kind.list, "SqGetItem", lambda: managed * 2), (kind.list, "SqSetItem",
                                                                 lambda: managed.__setitem__(0, x)),
                 (kind.list, "SqSetItem", lambda: managed.__setitem__(slice(0, 2), [x, x])),
                 (kind.list, "Pop", managed.pop), (kind.list, "Insert", lambda: managed.insert(0, x)),
                 (kind.list, "IndexBy", lambda: managed.index(x)), (kind.list, "Sort", managed.sort),
                 (kind.list, "MpRemoveItems", lambda: managed.__delitem__(slice(None))),
                 (kind.col, "SqLength", lambda: managed[0:1])]
        for adapter, member, operation in cases:
            with self.subTest(member=member):
                M.raise_next(adapter, member, "System.ArgumentException", member)
                with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.ArgumentException\): %s$" % member):
                    operation()
        self.assertEqual(M.items(handle), [0, 1, 2, 3, 4])

    def test_a_failing_step_leaves_the_iterator_usable(self):
        kind = WORKSHEET
        managed, _ = self.managed(kind, 2)
        iterator = iter(managed)
        self.assertEqual(number(next(iterator)), 0)
        M.raise_next("SiApiEnumerator_" + kind.id, "MoveNext", "System.InvalidOperationException", "moved")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.InvalidOperationException\): moved$"):
            next(iterator)
        self.assertEqual([number(item) for item in iterator], [1])
        for _ in range(2):
            with self.assertRaises(StopIteration) as caught:
                next(iterator)
            self.assertEqual(caught.exception.args, ())


# ---------------------------------------------------------- fresh processes
SCENARIO = r"""
import gc, json
from support import control
import _zaviz_probe as probe
import vornal.zaviz as zaviz
control = control()
control.record_calls(1)
lib = control._lib
before = control.live_handles()
result = {}
def outcome(call):
    try:
        call()
        return ["ok"]
    except TypeError as error:
        cause = error.__cause__
        return [str(error), str(cause) if cause is not None else None, cause is error.__context__]
%s
gc.collect()
result["balanced"] = control.live_handles() == before
result["binds"] = control.lines("bind_log")
result["calls"] = control.lines("call_log")
print(json.dumps(result))
"""


def run_scenario(body, failures):
    status, out, err = run_python(SCENARIO % body, extra_env={"ZAVIZ_STANDIN_FAIL_BIND": ";".join(
        "%s=%d" % (member, MISSING) for member in failures)})
    if status != 0:
        raise AssertionError("the scenario failed:\n%s%s" % (out, err))
    return json.loads(out.strip().splitlines()[-1])


def binding_message(adapter, member):
    return ("While initializing the host for the '%s%s (Assembly=WrpInterop.Vornal.Daror)' type, an error occurred - "
            "Method '%s' not found (error=%d)" % (GENERIC, adapter, member, MISSING))


LIST_MEMBERS = ["SqGetItem", "SqGetItemNoCheck", "SqSetItem", "SqSetItemNoChek", "Insert", "RemoveAt", "Pop",
                "SqInplaceConcat", "SqInplaceRepeat", "MpSetItems", "MpRemoveItems", "Reverse", "Sort", "IndexBy",
                "CountOf"]
COLLECTION_MEMBERS = ["SqLength", "Add", "Remove", "Clear", "SqInplaceConcat", "SqInplaceRepeat", "SqContains",
                      "CountOf"]


def binds_of(result, adapter):
    """The members of one adapter type the runtime was asked for, in order."""
    prefix = GENERIC + adapter + "::"
    return [line[len(prefix):].split(" ")[0] for line in result["binds"] if line.startswith(prefix)]


class BindingFailureTests(unittest.TestCase):
    def test_a_list_adapter_that_lacks_a_middle_member(self):
        result = run_scenario("""
handle = lib.standin_generic_new_list(b"Vornal.Daror.WorksheetCollection", 2)
result["wrap"] = outcome(lambda: lib.standin_generic_wrap(handle))
result["again"] = outcome(lambda: lib.standin_generic_wrap(lib.standin_generic_new_list(
    b"Vornal.Daror.WorksheetCollection", 0)))
bare = probe.generic_bare_instance(zaviz.WorksheetCollection)
result["pop"] = outcome(bare.pop)
result["insert"] = outcome(lambda: bare.insert(0, None))
del bare
other = lib.standin_generic_wrap(lib.standin_generic_new_list(b"Vornal.Daror.CellWatchCollection", 2))
result["other"] = len(other)
del other
""", [GENERIC + "SiApiCntList_85366E53::MpSetItems"])
        message = binding_message("SiApiCntList_85366E53", "MpSetItems")
        refused = ["one or more refereced type is not initialized", message, True]
        self.assertEqual((result["wrap"], result["again"]), (refused, refused))
        self.assertEqual((result["pop"], result["insert"]), ([message, None, True], [message, None, True]))
        self.assertEqual(result["other"], 2)
        self.assertEqual(binds_of(result, "SiApiCntList_85366E53"), LIST_MEMBERS[:10])
        self.assertEqual(binds_of(result, "SiApiCntCollection_85366E53"), [])
        self.assertEqual([call for call in result["calls"] if "_85366E53" in call], [])
        self.assertTrue(result["balanced"])

    def test_a_collection_adapter_that_lacks_its_last_member(self):
        result = run_scenario("""
result["wrap"] = outcome(lambda: lib.standin_generic_wrap(lib.standin_generic_new_list(
    b"Vornal.Daror.CellWatchCollection", 1)))
""", [GENERIC + "SiApiCntCollection_FCEBCFD0::CountOf"])
        self.assertEqual(result["wrap"], ["one or more refereced type is not initialized",
                                          binding_message("SiApiCntCollection_FCEBCFD0", "CountOf"), True])
        self.assertEqual(binds_of(result, "SiApiCntList_FCEBCFD0"), LIST_MEMBERS)
        self.assertEqual(binds_of(result, "SiApiCntCollection_FCEBCFD0"), COLLECTION_MEMBERS)
        self.assertEqual(binds_of(result, "SiApiEnumerable_FCEBCFD0"), [])
        self.assertTrue(result["balanced"])

    def test_an_element_class_that_cannot_be_used_loses_no_element_to_pop(self):
        result = run_scenario("""
share, free = lib.standin_share_handle, lib.standin_free_handle
handle = lib.standin_generic_new_list(b"Vornal.Daror.CellWatchCollection", 3)
shared = share(handle)
managed = lib.standin_generic_wrap(handle)
result["pop"] = outcome(managed.pop)
result["read"] = outcome(lambda: managed[0])
result["items"] = lib.standin_generic_list_items(shared).decode()
del managed
free(shared)
""", ["WrpNs_Vornal.WrpNs_Zaviz.WrpCs_CellWatc_FCEBCFD0::btp_TypeOf"])
        self.assertEqual(result["pop"], result["read"])
        self.assertIn("Method 'btp_TypeOf' not found", result["pop"][0])
        self.assertEqual(result["items"], "[0, 1, 2]")
        self.assertEqual([call for call in result["calls"] if ".Pop(" in call], [])
        self.assertTrue(result["balanced"])

if __name__ == "__main__":
    unittest.main()
