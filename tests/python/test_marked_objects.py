"""A Python object whose class carries the wrappers' host mark
(`_vornal_clr_host` in its body: None for a class, Ellipsis for a struct)
is no wrapper: the mark counts only on a type of the wrapper's layout,
which an extension makes and a Python class never is, so the word after
such an object's header (a slot, its dictionary, its
weak-reference list) never reaches the managed side as a handle. Each road
that converts a wrapper treats it as any other Python object: `==` finds no
match, the any-value converter raises "unknown variant type", a class or
stream parameter refuses it. The stand-in aborted on the unknown handle, so
every case runs in a child interpreter."""
import gc
import unittest
import weakref

import vornal.zaviz as z

import support
from test_interop_basic import M as INTEROP_M
from test_list_changing_keys import fixture


class Marked(object):
    _vornal_clr_host = None


class MarkedSlots(object):
    __slots__ = ("held",)
    _vornal_clr_host = None


class MarkedStruct(object):
    _vornal_clr_host = Ellipsis


def marked(variant):
    """A marked object of the variant and what keeps its words set: the
    object a slot holds, the weak reference to it."""
    if variant == "with __slots__":
        subject = MarkedSlots()
        subject.held = object()
        return subject, None
    if variant == "weakly referenced":
        subject = Marked()
        subject.__dict__["x"] = 1
        return subject, weakref.ref(subject)
    return (MarkedStruct() if variant == "struct mark" else Marked()), None


def compared(book, subject):
    return [book == subject, subject == book, book != subject]


def appended(subject):
    target, items, new, plain, shared = fixture("list")
    try:
        target.append(subject)
        return INTEROP_M.list_items(shared).decode("utf-8")  # the managed side's text of its items
    finally:
        del target
        INTEROP_M.free_handle(shared)


ROADS = {
    "==": compared,
    "any-value parameter": lambda book, subject: book.worksheets.get(0).zaviz.get(0, 0).put_value(
        object_value=subject),
    "any-value list's append": lambda book, subject: appended(subject),
    "class parameter": lambda book, subject: book.worksheets.get(0).zaviz.get(0, 0).set_formula("=1", subject, "x"),
    "stream parameter": lambda book, subject: z.Workbook(subject),
}
# The outcome of each road: its result, or its error's type and a text
# that its message holds (a group's message lists every overload's).
EXPECTED = {
    "==": ["ok", [False, False, True]],
    "any-value parameter": ["TypeError", "unknown variant type"],
    "any-value list's append": ["TypeError", "unknown variant type"],
    "class parameter": ["TypeError", "can't build FormulaParseOptions value from '%s'"],
    "stream parameter": ["TypeError", "can't build Stream from '%s'"],
}
VARIANTS = ("plain", "with __slots__", "weakly referenced", "struct mark")
CASES = [(road, variant) for road in sorted(ROADS) for variant in VARIANTS]


def run_case(case):
    road, variant = case
    subject, keep = marked(variant)
    book = z.Workbook()
    try:
        return ["ok", ROADS[road](book, subject)]
    except Exception as error:
        return [type(error).__name__, str(error)]
    finally:
        del keep


def child(numbers):
    """Runs cases in this interpreter (report_case): the outcome, the live
    handles it left once all it made is gone, and the stand-in's faults."""
    for index in numbers:
        gc.collect()
        live = support.control().live_handles()
        result = run_case(CASES[index])
        gc.collect()
        support.report_case(index, [result, support.control().live_handles() - live,
                                    support.control().fault_count()])


class MarkedObjectTests(unittest.TestCase):
    def test_a_python_class_carrying_the_mark_is_no_wrapper(self):
        outcomes = support.cases_in_children("test_marked_objects", (), len(CASES))
        for index, (road, variant) in enumerate(CASES):
            with self.subTest(road=road, variant=variant):
                self.assertNotEqual(outcomes[index][0], "died", outcomes[index])
                (kind, result), live, faults = outcomes[index]
                want_kind, want = EXPECTED[road]
                self.assertEqual([kind, live, faults], [want_kind, 0, 0], outcomes[index])
                if kind == "ok":
                    self.assertEqual(result, want)
                else:
                    name = type(marked(variant)[0]).__name__
                    self.assertIn(want % name if "%s" in want else want, result)

    def test_the_module_own_wrappers_still_convert(self):
        # The same roads given real wrappers: a class, a struct.
        book, other = z.Workbook(), z.Workbook()
        self.assertEqual(compared(book, book), [True, True, False])
        self.assertEqual(compared(book, other), [False, False, True])
        cell = book.worksheets.get(0).zaviz.get(0, 0)
        self.assertIsNone(cell.put_value(object_value=z.CellArea()))
        self.assertIsNone(cell.set_formula("=1", z.FormulaParseOptions(), "x"))
        self.assertTrue(appended(z.Workbook()).endswith(", <Vornal.Daror.Workbook>]"))


if __name__ == "__main__":
    unittest.main()
