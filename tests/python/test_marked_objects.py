"""A Python object whose class carries the wrappers' host mark
(`_vornal_clr_host` in its body: None for a class, Ellipsis for a struct)
is no wrapper, nor is an object of a built-in type to which Python code
gave the mark through the dictionary behind its mapping proxy: the mark
counts only on a type that a copy of this runtime marked (the module's own
types, the test probe's), so the word after such an object's header (a
slot, its dictionary, its weak-reference list, a built-in's own data) never
reaches the managed side as a handle. Each road that converts a wrapper
treats it as any other Python object: `==` finds no match, the any-value
converter raises "unknown variant type", a class or stream parameter
refuses it; a built-in object marked so gives what it gives unmarked. The
stand-in aborted on the unknown handle, so every case runs in a child
interpreter. The module and the probe, two copies of the runtime in one
process, still take each other's wrappers."""
import datetime
import decimal
import gc
import json
import os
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


# ------------------------------------------------ built-in types marked
# Static types of at least a wrapper's size, of fixed size and outside the
# collector, each with an object of its own.
BUILT_INS = {
    "complex": lambda: complex(1, 2),
    "range": lambda: range(3, 9),
    "bytearray": lambda: bytearray(b"ab"),
    "float": lambda: 1.5,
    "str": lambda: "abc",
    "decimal.Decimal": lambda: decimal.Decimal("1.5"),
    "datetime.timedelta": lambda: datetime.timedelta(days=1),
}


def extended(subject):
    target, items, new, plain, shared = fixture("list")
    try:
        target.extend(subject)
        return INTEROP_M.list_items(shared).decode("utf-8")
    finally:
        del target
        INTEROP_M.free_handle(shared)


BUILT_IN_ROADS = dict(ROADS, **{"extend's source": lambda book, subject: extended(subject)})
del BUILT_IN_ROADS["stream parameter"]
BUILT_IN_CASES = [(road, name, mark) for road in sorted(BUILT_IN_ROADS) for name in sorted(BUILT_INS)
                  for mark in (None, Ellipsis)]


def hidden_dict(cls):
    """The type's own dictionary, behind its mapping proxy."""
    return gc.get_referents(cls.__dict__)[0]


def outcome_of(road, subject):
    book = z.Workbook()
    try:
        return ["ok", BUILT_IN_ROADS[road](book, subject)]
    except Exception as error:
        return [type(error).__name__, str(error)]


def run_built_in_case(case):
    """The road's outcome for the built-in object unmarked, then with its
    type marked."""
    road, name, mark = case
    subject = BUILT_INS[name]()
    plain = outcome_of(road, subject)
    own = hidden_dict(type(subject))
    own["_vornal_clr_host"] = mark
    try:
        return [plain, outcome_of(road, subject)]
    finally:
        del own["_vornal_clr_host"]


# ------------------------------------------------ two copies of the runtime
# The module and the probe in a fresh interpreter, the one named first
# imported first (each joins the registry as it is imported), the registry's
# attribute in the sys module replaced (before the second copy was imported,
# or once both were) or not: what the module makes of a probe wrapper
# holding a FormulaParseOptions's object (==, a class parameter, an
# any-value parameter), what the probe makes of the module's wrappers (a
# class, a struct), the live handles left and the stand-in's faults.
COPIES_CASE = """
import gc, json, sys
sys.path.insert(0, %r)
import support
FIRST, REPLACED = %r, %r
def replace():
    sys._vornal_zaviz_wrapper_types = "replaced"
def probe_types():
    global probe
    import _zaviz_probe as probe
    probe.start()
    return probe.core_wrapper_types()
if FIRST == "probe":
    T = probe_types()
    if REPLACED == "before the second":
        replace()
    import vornal.zaviz as z
else:
    import vornal.zaviz as z
    if REPLACED == "before the second":
        replace()
    T = probe_types()
if REPLACED == "after both":
    replace()
CONTROL = support.control()
def run():
    theirs = support.new_wrapper(T["Plain"], "Vornal.Daror.FormulaParseOptions")
    options = support.new_wrapper(z.FormulaParseOptions, None, CONTROL.share_handle(probe.core_wrapper_handle(theirs)))
    cell = z.Workbook().worksheets.get(0).zaviz.get(0, 0)
    taken = []
    for road in (lambda: [options == theirs, theirs == options], lambda: cell.set_formula("=1", theirs, "x"),
                 lambda: cell.put_value(object_value=theirs)):
        try:
            taken.append(["ok", road()])
        except Exception as error:
            taken.append([type(error).__name__, str(error)])
    return [taken, probe.core_host_mark_of(z.Workbook()), probe.core_host_mark_of(z.CellArea())]
gc.collect()
live = CONTROL.live_handles()
result = run()
gc.collect()
print(json.dumps([result, CONTROL.live_handles() - live, CONTROL.fault_count()]))
"""
COPIES_CASES = [(first, replaced) for first in ("module", "probe")
                for replaced in ("no", "after both", "before the second")]


def child(table, numbers):
    """Runs cases of a table in this interpreter (report_case): the outcome,
    the live handles it left once all it made is gone, and the stand-in's
    faults."""
    for index in numbers:
        gc.collect()
        live = support.control().live_handles()
        if table == "built-in types":
            result = run_built_in_case(BUILT_IN_CASES[index])
        else:
            result = run_case(CASES[index])
        gc.collect()
        support.report_case(index, [result, support.control().live_handles() - live,
                                    support.control().fault_count()])


class MarkedObjectTests(unittest.TestCase):
    def test_a_python_class_carrying_the_mark_is_no_wrapper(self):
        outcomes = support.cases_in_children("test_marked_objects", ("python classes",), len(CASES))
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


class MarkedBuiltInTests(unittest.TestCase):
    def test_a_built_in_type_given_the_mark_is_no_wrapper(self):
        # Each road gives a built-in object with its type marked what it
        # gives the object unmarked.
        outcomes = support.cases_in_children("test_marked_objects", ("built-in types",), len(BUILT_IN_CASES))
        for index, (road, name, mark) in enumerate(BUILT_IN_CASES):
            with self.subTest(road=road, type=name, mark=mark):
                self.assertNotEqual(outcomes[index][0], "died", outcomes[index])
                (plain, marked_outcome), live, faults = outcomes[index]
                self.assertEqual([marked_outcome, live, faults], [plain, 0, 0])
                if road == "==":
                    self.assertEqual(plain, ["ok", [False, False, True]])


class RuntimeCopiesTests(unittest.TestCase):
    def test_the_module_and_the_probe_take_each_others_wrappers(self):
        # Each copy reads the registry's attribute once, as it is imported:
        # replaced afterwards it changes nothing; replaced before the
        # second copy is imported, that copy keeps a
        # registry of its own, and each takes the other's wrappers for
        # ordinary objects.
        taken = [["ok", [True, True]], ["ok", None], ["ok", None]]
        apart = [["ok", [False, False]], ["TypeError", "can't build FormulaParseOptions value from '_zaviz_probe.Plain'"],
                 ["TypeError", "unknown variant type"]]
        for first, replaced in COPIES_CASES:
            with self.subTest(first=first, replaced=replaced):
                status, out, err = support.run_python(COPIES_CASE % (os.path.dirname(os.path.abspath(__file__)),
                                                                     first, replaced))
                self.assertEqual(status, 0, err[-2000:])
                (roads, book, area), live, faults = json.loads(out.splitlines()[-1])
                self.assertEqual([live, faults], [0, 0])
                if replaced == "before the second":
                    self.assertEqual([book, area], [[False, False, -7], [False, False, -7]])
                    self.assertEqual(roads[0], apart[0])
                    for (kind, text), (want_kind, want) in zip(roads[1:], apart[1:]):
                        self.assertEqual(kind, want_kind)
                        self.assertIn(want, text)
                else:
                    self.assertEqual([roads, book, area], [taken, [True, True, 0], [True, False, 1]])


if __name__ == "__main__":
    unittest.main()
