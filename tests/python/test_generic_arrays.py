"""The generic iterator and array types of vornal.zaviz._quelda._generic
against the stand-in's generic adapters: iteration and array access per
element kind, array arguments from lists, tuples and sequences as the
managed side reads them, the built-ins against every kind of argument and
every kind of managed answer, binding failures and handles."""
import ctypes
import struct
import unittest

from support import BalancedCase, Control, emptying_text, fresh, fresh_each, new_wrapper, reflection_object, run_python

import _zaviz_probe as probe

probe.start()  # the probe's own copy converts array arguments

import vornal.skevane  # noqa: E402
import vornal.zaviz  # noqa: E402

from expect_generic import ARRAY_ORDER, FULL_ARRAYS, ITERATOR_IDS  # noqa: E402

G = vornal.zaviz._quelda._generic
VOIDP = ctypes.c_void_p


class Generic(Control):
    """The control API with makers and readers of generic arrays."""

    def wrap(self, handle, type_object):
        return probe.core_convert_result("clsobj", 0, handle, 0, type_object)

    def array(self, hid, items):
        return self.wrap(self.generic_array(hid.encode(), items), getattr(G, "_ArrayWrapper_" + hid))

    def iterator(self, hid, items):
        source = self.generic_array(hid.encode(), items)
        enumerator = self.generic_enumerator(source)
        self.free_handle(source)
        return self.wrap(enumerator, getattr(G, "_IterWrapper_" + hid))

    def receive(self, hid, value):
        kind, record = probe.generic_convert_array(hid, value)
        text = self.generic_receive(hid.encode(), kind, id(record) if kind in (2, 3) else record)
        return kind, text.decode("utf-8")

    def struct_wrapper(self):
        """A CellArea wrapper (a value type) of a new managed object."""
        return new_wrapper(vornal.zaviz.CellArea, "Vornal.Daror.CellArea")

    def calls(self, adapter):
        """The logged calls of one managed adapter type (by its last name part)."""
        return [line for line in self.lines("call_log") if line.startswith(adapter + ".")]


C = Generic()
COLOR = vornal.skevane.Color

# Element kinds with items that round-trip: (id, items, as Python gives them back).
KINDS = [("A4A29720", [1, -5, 2 ** 31 - 1, -2 ** 31], None),
         ("3AC634AC", [True, False, True], None),
         ("FCB07591", [0.1, -2.5], [0.10000000149011612, -2.5]),
         ("CBE911FC", ["a", None, "\u20ac\U0001F600"], None),
         ("F372CE9B", [1, "x", None, 2.5, True], None)]


class IterationTests(BalancedCase):
    def test_elements_of_every_plain_kind(self):
        for hid, items, expected in KINDS:
            with self.subTest(id=hid):
                iterator = C.iterator(hid, items)
                self.assertIs(iter(iterator), iterator)
                self.assertEqual(list(iterator), expected or items)
                self.assertRaises(StopIteration, next, iterator)
                self.assertEqual(list(C.array(hid, items)), expected or items)

    def test_class_struct_and_nested_elements(self):
        pivots = C.wrap(C.generic_objects(b"1344F7D2", 3, b"010"), G._ArrayWrapper_1344F7D2)
        values = list(pivots)
        self.assertEqual([type(value) for value in values],
                         [vornal.zaviz.pivot.PivotTable, type(None), vornal.zaviz.pivot.PivotTable])
        source = C.generic_objects(b"225A181B", 2, b"01")
        shapes = C.wrap(C.generic_enumerator(source), G._IterWrapper_225A181B)
        C.free_handle(source)
        self.assertEqual([type(value) for value in shapes], [vornal.zaviz.drawing.Shape, type(None)])
        nested = C.array("3D924EC9", [[1, "a"], None, (2.5,)])
        self.assertEqual([type(inner) for inner in nested], [G._ArrayWrapper_F372CE9B, type(None), G._ArrayWrapper_F372CE9B])
        self.assertEqual([list(inner) for inner in nested if inner is not None], [[1, "a"], [2.5]])
        self.assertIsNot(nested[0], nested[0])
        colors = C.array("ADFCB9C9", [COLOR(0x7F00FF00), COLOR(7)])
        self.assertEqual([color.argb for color in colors], [0x7F00FF00, 7])

    def test_interface_point_and_nested_single_elements(self):
        inner = C.generic_array(b"FCB07591", [1.5, 2.5])
        handles = {"16E76545": C.generic_objects(b"16E76545", 3, b"010"),
                   "2A1D6ECF": C.generic_records(b"2A1D6ECF", struct.pack("=4d", 1.5, -2.0, 0.0, 3.25), 2),
                   "F25B175D": C.generic_handles(b"F25B175D", (VOIDP * 2)(inner, None), 2)}
        C.free_handle(inner)
        parser = vornal.zaviz.ICustomParser

        def nested(items):
            return [None if item is None else (type(item), list(item)) for item in items]
        # id, what the items show, the items, a value stored at 0 and how it reads back
        cases = [("16E76545", lambda items: [type(item) for item in items], [parser, type(None), parser],
                  None, type(None)),
                 ("2A1D6ECF", lambda items: [(point.x, point.y) for point in items], [(1.5, -2.0), (0.0, 3.25)],
                  vornal.skevane.PointF(5.0, 6.0), (5.0, 6.0)),
                 ("F25B175D", nested, [(G._ArrayWrapper_FCB07591, [1.5, 2.5]), None],
                  (0.25, 0.5), (G._ArrayWrapper_FCB07591, [0.25, 0.5]))]
        for hid, shown, expected, stored, read_back in cases:
            with self.subTest(id=hid):
                handle = handles[hid]
                iterator = C.wrap(C.generic_enumerator(handle), getattr(G, "_IterWrapper_" + hid))
                array = C.wrap(handle, getattr(G, "_ArrayWrapper_" + hid))
                self.assertEqual(shown(iterator), expected)
                self.assertEqual(shown(array), expected)
                self.assertEqual(shown([array[0], array[-1]]), [expected[0], expected[-1]])
                self.assertEqual(shown(array[::-1]), expected[::-1])
                array[0] = stored
                self.assertEqual(shown([array[0]]), [read_back])
                del iterator, array

    def test_iterators_refuse_construction_and_subclassing(self):
        with self.assertRaisesRegex(TypeError, "^type has no available constructor$"):
            G._IterWrapper_A4A29720()
        with self.assertRaises(TypeError):
            type("Sub", (G._IterWrapper_A4A29720,), {})
        iterator = C.iterator("A4A29720", [1])
        with iterator as bound:
            self.assertIs(bound, iterator)
        self.assertEqual((G._IterWrapper_A4A29720._cast_from(iterator, 5).code,
                          G._IterWrapper_A4A29720._cast_to(5).code), (0, 0))
        with self.assertRaisesRegex(TypeError, r"^cannot convert from  'int' to "
                                    r"'vornal\.zaviz\._quelda\._generic\._IterWrapper_A4A29720'$"):
            G._IterWrapper_A4A29720._reinterpret_obj(5)
        self.assertFalse(G._IterWrapper_A4A29720._is_assignable(None))
        self.assertTrue(G._IterWrapper_A4A29720._is_assignable(iterator))


class ArrayTests(BalancedCase):
    def test_reading_writing_and_slicing_like_a_list(self):
        array = C.array("A4A29720", [1, 2, 3, 4, 5])
        model = [1, 2, 3, 4, 5]
        for key in (0, -1, slice(None), slice(None, None, -2), slice(3, 1), slice(-100, 100)):
            self.assertEqual(array[key], model[key])
        array[0], model[0] = 9, 9
        array[::2] = (7, 8, 6)
        model[::2] = (7, 8, 6)
        self.assertEqual(list(array), model)
        self.assertEqual((len(array), array.length, 8 in array, array.count(8), array.index(8)), (5, 5, True, 1, 2))
        self.assertEqual((array + [0], array * 2, array.copy()), (model + [0], model * 2, model))
        array.sort()
        self.assertEqual(list(array), sorted(model))
        array.reverse()
        self.assertEqual(list(array), sorted(model, reverse=True))
        for index in (5, -6, 2 ** 31, 2 ** 40):
            with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                array[index]

    def test_concatenation_takes_any_iterable_and_gives_a_new_list(self):
        array = C.array("A4A29720", [1, 2])
        for other, expected in (((3,), [1, 2, 3]), (range(3, 5), [1, 2, 3, 4]), (iter([5]), [1, 2, 5]),
                                ((x for x in ()), [1, 2])):
            with self.subTest(other=other):
                result = array + other
                self.assertIs(type(result), list)
                self.assertEqual(result, expected)
        self.assertEqual(array + array, [1, 2, 1, 2])
        with self.assertRaisesRegex(ValueError, "^argument must be iterable or sequence$"):
            array + 5
        self.assertEqual(list(array), [1, 2])
        with self.assertRaisesRegex(ValueError, "^elements removing not supported$"):
            del array[0]
        with self.assertRaisesRegex(ValueError, "size 1 to extended slice of size 2"):
            array[0:2] = [1]
        with self.assertRaisesRegex(TypeError, "^must assign iterable to extended slice$"):
            array[0:2] = iter([1, 2])
        with self.assertRaisesRegex(ValueError, "^custom sorting key is not supported$"):
            array.sort(key=abs)
        with self.assertRaisesRegex(ValueError, "^value is not in list$"):
            array.index(100)

    def test_element_conversions_refuse_what_the_kind_cannot_take(self):
        cases = [("A4A29720", True, TypeError, "can't build 'Int32' from 'bool'"),
                 ("A4A29720", vornal.zaviz.SaveFormat.XLSX, TypeError, "can't build 'Int32' from 'SaveFormat'"),
                 ("A4A29720", 2 ** 31, OverflowError, "value too big to convert to 'Int32'"),
                 ("3AC634AC", 1, TypeError, "can't build bool from 'int'"),
                 ("FCB07591", 1, TypeError, "can't build 'Single' from 'int'"),
                 ("CBE911FC", b"x", TypeError, "can't build String from 'bytes'"),
                 ("1344F7D2", 5, TypeError, "can't build PivotTable value from 'int'")]
        for hid, value, error, text in cases:
            with self.subTest(id=hid, value=value):
                array = C.array(hid, []) if hid != "1344F7D2" else C.wrap(C.generic_objects(b"1344F7D2", 1, b"1"),
                                                                         G._ArrayWrapper_1344F7D2)
                for operation in (lambda: array.__setitem__(0, value), lambda: value in array,
                                  lambda: array.count(value)):
                    with self.assertRaisesRegex(error, text):
                        operation()

    def test_null_strings_and_objects_read_as_none_with_a_status_or_without(self):
        # Both reads hand a null element over as no object at all.
        for hid in ("CBE911FC", "F372CE9B"):
            with self.subTest(id=hid):
                array = C.array(hid, ["a", None])
                self.assertEqual((array[0], array[1]), ("a", None))
                for operation in (lambda: array[:], lambda: array + [], lambda: array * 1, array.copy):
                    self.assertEqual(operation(), ["a", None])

    def test_a_negative_length_is_an_error(self):
        array = C.array("A4A29720", [1, 2])
        previous = C.interop_option(b"length_delta", -3)
        try:
            for operation in (lambda: len(array), lambda: array[0], lambda: array * 2, lambda: array + [1]):
                with self.assertRaisesRegex(ValueError, r"^__len__\(\) should return >= 0$"):
                    operation()
        finally:
            C.interop_option(b"length_delta", previous)

    def test_inplace_forms_give_new_lists(self):
        array = C.array("A4A29720", [1, 2])
        added, repeated = array, array
        added += [3]
        repeated *= 2
        self.assertEqual((type(added), added, type(repeated), repeated), (list, [1, 2, 3], list, [1, 2, 1, 2]))
        self.assertEqual(list(array), [1, 2])

    def test_self_slice_assignment_reads_the_old_items(self):
        array = C.array("A4A29720", [1, 2, 3, 4])
        view = C.wrap(C.generic_array(b"A4A29720", [5, 6]), G._ArrayWrapper_A4A29720)
        array[1:3] = view
        self.assertEqual(list(array), [1, 5, 6, 4])
        array[::-1] = array
        self.assertEqual(list(array), [4, 6, 5, 1])

    def test_a_slice_takes_another_array_only_with_items_its_element_kind_holds(self):
        int32, text, anything = "A4A29720", "CBE911FC", "F372CE9B"
        font, workbook, pivot, shape = "90621FEC", "8390C5AB", "1344F7D2", "225A181B"
        objects = lambda hid, nulls: C.wrap(C.generic_objects(hid.encode(), len(nulls), nulls.encode()),
                                            getattr(G, "_ArrayWrapper_" + hid))
        # target, source, the refusal of both roads (None: stored)
        cases = [(C.array(int32, [7, 8]), C.array(text, ["a", "b"]), "can't build 'Int32' from 'str'"),
                 (C.array(text, ["p", "q"]), C.array(int32, [1, 2]), "can't build String from 'int'"),
                 (C.array(int32, [7, 8]), C.array(anything, [1, "x"]), "can't build 'Int32' from 'str'"),
                 (C.array(int32, [7]), C.array(anything, [2 ** 31]), "value too big to convert to 'Int32'"),
                 (C.array("3AC634AC", [True]), C.array("FCB07591", [0.5]), "can't build bool from 'float'"),
                 (objects(font, "00"), C.array(text, [None, "b"]), "can't build Font value from 'str'"),
                 (objects(font, "0"), objects(workbook, "0"), "can't build Font value from 'vornal.zaviz.Workbook'"),
                 (objects(pivot, "0"), objects(shape, "0"),
                  "can't build PivotTable value from 'vornal.zaviz.drawing.Shape'"),
                 (C.array(anything, [0]), C.array("ADFCB9C9", [COLOR(1)]), "unknown variant type"),
                 (C.array(int32, [7, 8]), C.array(int32, [1, 2]), None),
                 (C.array(int32, [7, 8]), C.array(anything, [1, 2]), None),
                 (C.array(anything, [0, 0]), C.array(text, [None, "b"]), None),
                 (C.array(anything, [0, 0]), objects(workbook, "01"), None),
                 (objects(font, "00"), objects(workbook, "11"), None),
                 (C.array("ADFCB9C9", [COLOR(5)]), C.array("ADFCB9C9", [COLOR(6)]), None)]
        for target, source, refused in cases:
            with self.subTest(target=type(target).__name__, source=type(source).__name__, refused=refused):
                before = list(target)
                if refused is None:
                    target[:] = source
                    self.assertEqual(list(target), list(source))
                    continue
                with self.assertRaises(RuntimeError) as caught:
                    target[:] = source
                self.assertEqual(str(caught.exception), "Proxy error(System.InvalidCastException): " + refused)
                self.assertEqual(list(target), before)
                previous = C.interop_option(b"take_sources", 0)  # the road item by item
                try:
                    with self.assertRaises((TypeError, OverflowError)) as caught:
                        target[:] = source
                finally:
                    C.interop_option(b"take_sources", previous)
                self.assertEqual(str(caught.exception), refused)
        del cases, target, source

    def test_built_ins_and_construction(self):
        with self.assertRaisesRegex(TypeError, "^type has no available constructor$"):
            G._ArrayWrapper_A4A29720()
        array = C.array("A4A29720", [1])
        code, value = G._ArrayWrapper_A4A29720._cast_to(array).code, G._ArrayWrapper_A4A29720._cast_to(array).value
        self.assertEqual((code, type(value)), (1, G._ArrayWrapper_A4A29720))
        self.assertEqual(G._ArrayWrapper_A4A29720._cast_as(None).code, 0)
        self.assertTrue(G._ArrayWrapper_A4A29720._is_assignable(array))
        self.assertFalse(G._ArrayWrapper_CBE911FC._is_assignable(array))
        with self.assertRaisesRegex(TypeError, "expects a .Net Object argument, got a int object"):
            G._ArrayWrapper_A4A29720._reinterpret_obj(5)
        self.assertEqual(list(iter(array)), [1])


# The full arrays whose elements are objects, by the class of their elements:
# the classes pass their handle by value, an interface a record.
OBJECT_ARRAYS = {"Shape": "225A181B", "FontSetting": "2E562D66", "FontSourceBase": "1888285E",
                 "FormatConditionCollection": "4DF6E4EF", "Hyperlink": "35864FCA", "Name": "AC41565C",
                 "PivotTable": "1344F7D2", "Range": "64F7D7B5", "ReferredArea": "014B3EDB", "Workbook": "8390C5AB",
                 "HeaderFooterCommand": "A66CF538", "Font": "90621FEC", "Cell": "5539E32F",
                 "TickLabelItem": "942897B5", "ICustomParser": "16E76545"}
# In a fresh interpreter: the membership calls on [a, None, b] of the
# array's element objects, with None, b and an element of another array,
# then after storing b at 0 and None at 2; a crash fails only its own kind.
MEMBERSHIP = """
import _zaviz_probe as probe

def made(nulls):
    handle = CONTROL.generic_objects(HID.encode(), len(nulls), nulls.encode())
    return probe.core_convert_result("clsobj", 0, handle, 0, getattr(z._quelda._generic, "_ArrayWrapper_" + HID))

def answers(array, needle):
    try:
        index = array.index(needle)
    except ValueError:
        index = "ValueError"
    return [needle in array, array.contains(needle), array.count(needle), index]

def scenario():
    array, other = made("010"), made("0")[0]
    kept = array[2]
    found = [type(array[0]).__name__] + [answers(array, needle) for needle in (None, kept, other)]
    array[0] = kept
    array[2] = None
    return found + [answers(array, needle) for needle in (None, kept)]

gc.collect()
live = CONTROL.live_handles()
found = scenario()
gc.collect()
report([found, CONTROL.live_handles() == live])
"""
# What a Python list answers for the same calls.
ANSWERED = [[True, True, 1, 1], [True, True, 1, 2], [False, False, 0, "ValueError"],
            [True, True, 2, 1], [True, True, 1, 0]]


class MembershipTests(unittest.TestCase):
    def test_in_contains_count_and_index_on_arrays_of_objects(self):
        outcomes = fresh_each(dict((name, "HID = %r\n%s" % (hid, MEMBERSHIP)) for name, hid in OBJECT_ARRAYS.items()))
        for name in OBJECT_ARRAYS:
            with self.subTest(element=name):
                self.assertEqual(outcomes[name](), [[name] + ANSWERED, True])

    def test_a_workbooks_fonts(self):
        found = fresh("""
workbook, other = z.Workbook(), z.Workbook()
fonts = workbook.get_fonts()
first, foreign = fonts[0], other.get_fonts()[0]
report([[None in fonts, fonts.contains(None), fonts.count(None), outcome(lambda: fonts.index(None))],
        [first in fonts, fonts.contains(first), fonts.count(first), fonts.index(first)],
        [foreign in fonts, fonts.contains(foreign), fonts.count(foreign), outcome(lambda: fonts.index(foreign))],
        outcome(lambda: workbook in fonts)])
""")
        missing = ["ValueError", "value is not in list", None, None]
        self.assertEqual(found, [[False, False, 0, missing], [True, True, 1, 0], [False, False, 0, missing],
                                 ["TypeError", "can't build Font value from 'vornal.zaviz.Workbook'", None, None]])


class ArgumentTests(BalancedCase):
    def test_lists_tuples_and_sized_sequences(self):
        class Sized(object):
            def __len__(self):
                return 2

            def __getitem__(self, index):
                if index >= 2:
                    raise IndexError(index)
                return index * 10
        cases = [("A4A29720", [1, 2], 2, "[1, 2]"), ("A4A29720", (3,), 3, "[3]"), ("A4A29720", Sized(), 3, "[0, 10]"),
                 ("A4A29720", range(3), 3, "[0, 1, 2]"), ("A4A29720", b"ab", 3, "[97, 98]"),
                 ("CBE911FC", "ab", 3, "['a', 'b']"), ("CBE911FC", ["x", None], 2, "['x', None]"),
                 ("3AC634AC", [True], 2, "[True]"), ("FCB07591", (1.5,), 3, "[1.5]"),
                 ("1BA766B5", [0.25], 2, "[0.25]"), ("F372CE9B", [1, "s", None], 2, "[1, 's', None]"),
                 ("3D924EC9", [[1], ("a",)], 2, "[[1], ['a']]"),
                 ("99671B1E", [vornal.zaviz.CellBorderType(1)], 2, "[1]"), ("5EC83F3F", [None], 2, "[None]"),
                 ("A4A29720", [], 2, "[]"), ("A4A29720", (), 3, "[]")]
        for hid, value, kind, received in cases:
            with self.subTest(id=hid, value=value):
                self.assertEqual(C.receive(hid, value), (kind, received))

    def test_refusals(self):
        for value in ({}, {1}, 5, (x for x in ()), vornal.zaviz.CellArea.__new__(vornal.zaviz.CellArea)):
            with self.assertRaisesRegex(TypeError, "^can't build Array value from '"):
                probe.generic_convert_array("A4A29720", value)
        self.assertEqual(probe.generic_convert_array("A4A29720", None), (0, 0))
        # Items are read only during the call: a bad item fails there.
        for hid, items, text in (("A4A29720", [1, "x"], "can't build 'Int32' from 'str'"),
                                 ("FAC80651", [None], "can't build CellArea value from 'NoneType'")):
            with self.assertRaisesRegex(RuntimeError, text):
                C.receive(hid, items)

    def test_a_list_item_the_list_lets_go_while_converted_is_refused(self):
        # The element read from a list is the list's; one that its own
        # conversion takes out of the list is refused rather than read after.
        source = []
        source[:] = [emptying_text(source), 7]
        with self.assertRaisesRegex(RuntimeError, "ValueError: the collection was modified during the operation\n$"):
            C.receive("F372CE9B", source)
        kept = emptying_text([])
        self.assertEqual(C.receive("F372CE9B", [kept, 7]), (2, "['a', 7]"))

    def test_enumeration_elements_are_members_of_their_own_enumeration(self):
        border, parameter = vornal.zaviz.CellBorderType, vornal.zaviz.ParameterType
        for hid, items, received in (("99671B1E", [border.DASHED, border.DASH_DOT], "[3, 9]"),
                                     ("7AD42B63", (parameter.ARRAY, parameter.REFERENCE), "[2, 0]")):
            with self.subTest(id=hid):
                self.assertEqual(C.receive(hid, items)[1], received)
        for hid, item, text in (("99671B1E", 3, "can't build CellBorderType value from 'int'"),
                                ("99671B1E", parameter.VALUE, "can't build CellBorderType value from 'ParameterType'"),
                                ("7AD42B63", True, "can't build ParameterType value from 'bool'"),
                                ("7AD42B63", None, "can't build ParameterType value from 'NoneType'")):
            with self.subTest(id=hid, item=item):
                with self.assertRaisesRegex(RuntimeError, "TypeError: %s\n$" % text):
                    C.receive(hid, [item])

    def test_interface_elements(self):
        parser = C.wrap(C.generic_objects(b"16E76545", 1, b"0"), G._ArrayWrapper_16E76545)[0]
        workbook, area = vornal.zaviz.Workbook(), C.struct_wrapper()
        adapter = "WrpCs_ICustomP_16E76545"
        asked = adapter + ".btp_IsAssignable(%s)"
        # items, the adapter's chosen answer (None: its own), received or refused, the adapter's calls
        cases = [([None, parser], None, "[None, <Vornal.Daror.ICustomParser>]", []),
                 ([workbook], 1, "[<Vornal.Daror.Workbook>]", [asked % "0, <Vornal.Daror.Workbook>"]),
                 ([area], -1, "[<Vornal.Daror.CellArea>]", [asked % "1, <Vornal.Daror.CellArea>"]),
                 ([workbook], None, "can't build ICustomParser value from 'vornal.zaviz.Workbook'",
                  [asked % "0, <Vornal.Daror.Workbook>"]),
                 ([5], None, "can't build ICustomParser value from 'int'", [])]
        for items, answer, outcome, calls in cases:
            # Not the items: the parameters of a subtest outlive the test on 3.10 and older.
            with self.subTest(outcome=outcome):
                C.clear_logs()
                if answer is not None:
                    C.generic_answer(("WrpNs_Vornal.WrpNs_Zaviz." + adapter).encode(), b"btp_IsAssignable", answer)
                if outcome.startswith("["):
                    self.assertEqual(C.receive("16E76545", items), (2, outcome))
                else:
                    with self.assertRaisesRegex(RuntimeError, "TypeError: %s\n$" % outcome):
                        C.receive("16E76545", items)
                self.assertEqual(C.calls(adapter), calls)
        del parser, workbook, area

    def test_wrapped_arrays_pass_by_handle(self):
        array = C.array("A4A29720", [4, 5])
        kind, handle = probe.generic_convert_array("A4A29720", array)
        self.assertEqual((kind, C.generic_array_items(handle)), (0, b"[4, 5]"))


ITERATOR, ARRAY = G._IterWrapper_A4A29720, G._ArrayWrapper_A4A29720
ADAPTERS = {ITERATOR: "SiApiEnumerator_A4A29720", ARRAY: "SiApiArray_A4A29720"}
ENTRIES = {"_cast_to": "btp_CastTo", "_cast_as": "btp_CastAs", "_is_assignable": "btp_IsAssignable",
           "_type_of": "btp_TypeOf", "_reinterpret_obj": "btp_ReInterpretObj"}
# What each argument hands the managed side: a record (kind, object), a bare
# handle, or nothing (missing: the argument is refused without a call).
RECORDS = {"None": "0, None", "class": "0, <Vornal.Daror.Workbook>", "struct": "1, <Vornal.Daror.CellArea>",
           "null": "0, None"}
NOT_NONE = dict((name, passed) for name, passed in RECORDS.items() if name != "None")
HANDLES = {"class": "<Vornal.Daror.Workbook>", "null": "None"}
PASSED = {(ITERATOR, "_cast_to"): RECORDS, (ARRAY, "_cast_to"): RECORDS,
          (ITERATOR, "_cast_as"): NOT_NONE, (ARRAY, "_cast_as"): HANDLES,
          (ITERATOR, "_is_assignable"): NOT_NONE, (ARRAY, "_is_assignable"): HANDLES}
TP_NAMES = {"None": "NoneType", "int": "int", "str": "str", "list": "list", "member": "CellBorderType",
            "class": "vornal.zaviz.Workbook", "struct": "vornal.zaviz.CellArea", "null": "vornal.zaviz.Workbook"}
TYPE_NAMES = {ITERATOR: "Vornal.Quelda.Generic.Enumerator", ARRAY: "Vornal.Quelda.Generic.Array_A4A29720"}


class BuiltinTests(BalancedCase):
    """The type and cast built-ins of an iterator and an array type: what an
    argument of each kind hands the managed side, and what each kind of
    managed answer gives (chosen through the stand-in)."""

    def setUp(self):
        self.arguments = {"None": None, "int": 5, "str": "x", "list": [1], "member": vornal.zaviz.CellBorderType.DASHED,
                          "class": vornal.zaviz.Workbook(), "struct": C.struct_wrapper(),
                          "null": vornal.zaviz.Workbook.__new__(vornal.zaviz.Workbook)}
        self.objects = {ITERATOR: C.iterator("A4A29720", [1]), ARRAY: C.array("A4A29720", [1])}
        BalancedCase.setUp(self)

    def call(self, owner, builtin, argument, answer=None, raises=False):
        """The built-in's result and the adapter's calls; the next call of its
        entry point answers `answer` (None: its own) or raises."""
        C.clear_logs()
        family = owner if isinstance(owner, type) else type(owner)
        entry, adapter = ENTRIES.get(builtin, ""), "Vornal.Quelda.Generic." + ADAPTERS[family]
        if answer is not None:
            C.generic_answer(adapter.encode(), entry.encode(), answer)
        if raises:
            C.raise_on_next_call(adapter.encode(), entry.encode(), b"System.InvalidCastException", b"refused")
        method = getattr(owner, builtin)
        return (method() if builtin == "_type_of" else method(argument)), C.calls(ADAPTERS[family])

    def assertCast(self, result, code, value_type, owner):
        """value_type: None for no value, NoneType for None, else the wrapped
        object's managed run-time type."""
        self.assertEqual((result.code, result.has_value), (code, value_type is not None))
        if value_type is None or value_type is type(None):
            self.assertIsNone(result.value)
        else:
            self.assertIs(type(result.value), owner)
            self.assertEqual(result.value.get_type().full_name, value_type)

    def test_what_each_argument_hands_the_managed_side(self):
        for (owner, builtin), passed in PASSED.items():
            for name, argument in self.arguments.items():
                with self.subTest(owner=owner.__name__, builtin=builtin, argument=name):
                    result, calls = self.call(owner, builtin, argument)
                    given = passed.get(name)
                    self.assertEqual(calls, [] if given is None else ["%s.%s(%s)" % (ADAPTERS[owner],
                                                                                     ENTRIES[builtin], given)])
                    # Neither a workbook nor a cell area is assignable; a null source casts to None.
                    if builtin == "_is_assignable":
                        self.assertIs(result, False)
                    elif given is not None and given.endswith("None"):
                        self.assertCast(result, 1, type(None), owner)
                    else:
                        self.assertCast(result, 0, None, owner)

    def test_cast_codes(self):
        # source, chosen code (None: raises), code and value of the result
        cases = [("class", 0, 0, None), ("class", -1, -1, "Vornal.Daror.Workbook"),
                 ("class", 2, 2, "Vornal.Daror.Workbook"), ("class", -7, -7, "Vornal.Daror.Workbook"),
                 ("null", 3, 3, type(None)), ("null", 0, 0, None), ("class", None, None, None)]
        for owner in (ITERATOR, ARRAY):
            for builtin in ("_cast_to", "_cast_as"):
                for source, answer, code, value_type in cases:
                    with self.subTest(owner=owner.__name__, builtin=builtin, source=source, answer=answer):
                        if answer is None:
                            with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.InvalidCastException\): "
                                                                      r"refused$"):
                                self.call(owner, builtin, self.arguments[source], raises=True)
                            continue
                        result, _ = self.call(owner, builtin, self.arguments[source], answer)
                        self.assertCast(result, code, value_type, owner)
                        del result
        result, _ = self.call(ARRAY, "_cast_to", None, 5)
        self.assertCast(result, 5, type(None), ARRAY)

    def test_assignability_answers(self):
        for owner in (ITERATOR, ARRAY):
            for answer, expected in ((0, False), (1, True), (-3, True), (None, RuntimeError)):
                with self.subTest(owner=owner.__name__, answer=answer):
                    if expected is RuntimeError:
                        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.InvalidCastException\)"):
                            self.call(owner, "_is_assignable", self.arguments["class"], raises=True)
                    else:
                        self.assertIs(self.call(owner, "_is_assignable", self.arguments["class"], answer)[0], expected)

    def test_type_of_and_get_type(self):
        for owner in (ITERATOR, ARRAY):
            instance = self.objects[owner]
            # The status: 0 fails only with an error pending.
            for source, answer in ((owner, None), (instance, None), (owner, 0), (owner, -1)):
                with self.subTest(owner=owner.__name__, on_instance=source is instance, answer=answer):
                    found, calls = self.call(source, "_type_of", None, answer)
                    self.assertEqual((found.full_name, calls), (TYPE_NAMES[owner], [ADAPTERS[owner] + ".btp_TypeOf()"]))
            with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.InvalidCastException\): refused$"):
                self.call(owner, "_type_of", None, raises=True)
            self.assertEqual(instance.get_type().full_name, TYPE_NAMES[owner])
            with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.NullReferenceException\)"):
                owner.__new__(owner).get_type()

    def test_cast_from_and_reinterpretation(self):
        for owner in (ITERATOR, ARRAY):
            for name, argument in self.arguments.items():
                with self.subTest(owner=owner.__name__, argument=name):
                    result, calls = self.call(self.objects[owner], "_cast_from", argument)
                    self.assertCast(result, 0, None, owner)
                    self.assertEqual(calls, [])
                    with self.assertRaises(TypeError) as caught:
                        self.call(owner, "_reinterpret_obj", argument)
                    text = ("cannot convert from  '%s' to 'vornal.zaviz._quelda._generic._IterWrapper_A4A29720'"
                            if owner is ITERATOR else
                            "_reinterpret_obj() expects a .Net Object argument, got a %s object") % TP_NAMES[name]
                    self.assertEqual(str(caught.exception), text)
                    self.assertEqual(C.calls(ADAPTERS[owner]), [])
        with self.assertRaisesRegex(TypeError, "^cannot convert from  'vornal.tolmerin.Object' to "):
            ITERATOR._reinterpret_obj(reflection_object(C.new_object(b"Vornal.Daror.Workbook")))
        # The managed object, the chosen answer (None: its own), the run-time
        # type of the wrapped result (None: the result is None). An answer of
        # 0 fails only with an error pending.
        workbook, ints = "Vornal.Daror.Workbook", "Vornal.Quelda.Generic.Array_A4A29720"
        cases = [(C.generic_array(b"A4A29720", [7]), None, ints), (C.new_object(workbook.encode()), None, None),
                 (C.generic_array(b"A4A29720", [7]), 0, None), (C.new_object(workbook.encode()), 4, workbook)]
        for handle, answer, wrapped in cases:
            with self.subTest(answer=answer, wrapped=wrapped):
                managed = C.type_name(handle).decode("utf-8")
                found, calls = self.call(ARRAY, "_reinterpret_obj", reflection_object(handle), answer)
                self.assertEqual(calls, ["SiApiArray_A4A29720.btp_ReInterpretObj(<%s>)" % managed])
                if wrapped is None:
                    self.assertIsNone(found)
                else:
                    self.assertIs(type(found), ARRAY)
                    self.assertEqual(found.get_type().full_name, wrapped)
                del found
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.InvalidCastException\): refused$"):
            self.call(ARRAY, "_reinterpret_obj", reflection_object(C.generic_array(b"A4A29720", [])), raises=True)


class BindingTests(unittest.TestCase):
    def test_failed_adapters_refuse_use_with_their_message(self):
        code = """
            import vornal.zaviz as z
            G = z._quelda._generic
            iterator, array, strings = G._IterWrapper_A4A29720, G._ArrayWrapper_A4A29720, G._ArrayWrapper_CBE911FC
            def error(call):
                try:
                    call()
                except TypeError as failure:
                    cause = failure.__cause__
                    return [str(failure), str(cause) if cause is not None else None]
            for call in (iterator._type_of, lambda: iterator._cast_to(None), lambda: iterator._cast_as(5),
                         lambda: iterator._reinterpret_obj(5), strings._type_of, lambda: array._is_assignable(None),
                         lambda: array._cast_to(5), lambda: array._cast_as(None), lambda: array._reinterpret_obj(5)):
                print(error(call))
        """
        fail = ("Vornal.Quelda.Generic.SiApiEnumerator_A4A29720::btp_IsAssignable=-5;"
                "Vornal.Quelda.Generic.SiApiEnumerable_CBE911FC::GetEnumerator=7;"
                "Vornal.Quelda.Generic.SiApiArray_A4A29720::SqGetItem=3")
        status, out, err = run_python(code, extra_env={"ZAVIZ_STANDIN_FAIL_BIND": fail})
        self.assertEqual(status, 0, err)
        message = "While initializing the host for the 'Vornal.Quelda.Generic.%s (Assembly=WrpInterop.Vornal.Daror)' " \
                  "type, an error occurred - Method '%s' not found (error=%s)"
        iterator = [message % ("SiApiEnumerator_A4A29720", "btp_IsAssignable", -5), None]
        array = [message % ("SiApiArray_A4A29720", "SqGetItem", 3), None]
        # The gate comes before the argument; the iterator's reinterpretation has none.
        expected = [iterator] * 3 + [["cannot convert from  'int' to "
                                      "'vornal.zaviz._quelda._generic._IterWrapper_A4A29720'", None],
                                     ["one or more refereced type is not initialized",
                                      message % ("SiApiEnumerable_CBE911FC", "GetEnumerator", 7)]] + [array] * 4
        self.assertEqual(out.splitlines(), [str(line) for line in expected])


class CatalogueTests(unittest.TestCase):
    def test_types_and_table_order(self):
        self.assertEqual(sorted(name[len("_IterWrapper_"):] for name in vars(G) if name.startswith("_IterWrapper_")),
                         sorted(ITERATOR_IDS))
        self.assertEqual([name[len("_ArrayWrapper_"):] for name in vars(G) if name.startswith("_ArrayWrapper_")],
                         FULL_ARRAYS)
        self.assertEqual(len(ARRAY_ORDER), 91)


if __name__ == "__main__":
    unittest.main()
