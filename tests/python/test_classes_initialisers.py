"""What a class-like type's initialiser and own call do beyond choosing a
constructor: `__init__` run again on an object gives it the newest managed
object, each one released once, even when the release of the one it held
runs Python code that initialises the object again; only the object's own
type initialises it (a base's initialiser is refused, and the stand-in, as a
managed platform would, refuses a member called on an object of another
type); and the type's own call keeps the interpreter's recursion check, so
that a constructor recursing through a stream callback ends in an error,
not in a stack overflow."""
import functools
import gc
import io
import sys
import threading
import unittest

import _zaviz_probe as probe
import vornal.zaviz as z
import support
from support import BalancedCase, control, new_wrapper

CONTROL = control()


# ------------------------------------------- __init__ run again by its release
def held(wrapper):
    """The managed handle a class or struct wrapper holds."""
    return probe.core_wrapper_handle(wrapper)


def workbook_keeping(value):
    """A workbook whose managed side keeps `value` (in a list) until the
    workbook goes."""
    book = z.Workbook()
    book.worksheets[0].zaviz.merged_zaviz.append([value])
    return book


def cell_area_keeping(value):
    """A struct whose managed object keeps `value` (in a list held by a
    managed list planted in its properties) until the struct goes."""
    area = z.CellArea()
    keeper = CONTROL.new_list_from(b"arraylist", [[value]])
    CONTROL.bag_store_object(held(area), b"Keeper", keeper)
    CONTROL.free_handle(keeper)
    return area


WORKBOOK = b"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workbook_8390C5AB"


class Reinitialising(object):
    """Runs `target[0].__init__(*args)` when it is let go, after a managed
    exception was set up for that constructor when `failing`, and records
    the handle the object holds then."""

    def __init__(self, target, args, failing, seen):
        self.target, self.args, self.failing, self.seen = target, args, failing, seen

    def __del__(self):
        try:
            if self.failing:
                CONTROL.raise_on_next_call(WORKBOOK, b"ctor_000_Workbook", b"System.Exception", b"refused")
            self.target[0].__init__(*self.args)
        finally:
            self.seen.append(held(self.target[0]))


# Each case: how the object is made keeping a value, the arguments of the
# initialiser run again, and whether the one its finaliser runs fails.
REENTERED_CASES = [
    ("class", workbook_keeping, (), False),
    ("class, the overload by its argument", workbook_keeping, (z.FileFormatType.XLSX,), False),
    ("class, the inner constructor failing", workbook_keeping, (), True),
    ("struct", cell_area_keeping, (), False),
]


def run_reentered_case(case):
    """How often the finaliser ran, whether the object ends with the handle
    it held after the finaliser's initialiser, whether every handle it held
    was a new one, whether the live handles were those of the object alone
    and came back to what they were once it went, and the stand-in's
    faults."""
    _, make, args, failing = case
    gc.collect()
    live = CONTROL.live_handles()
    target, seen = [None], []
    target[0] = make(Reinitialising(target, args, failing, seen))
    first = held(target[0])
    target[0].__init__(*args)
    gc.collect()
    last = held(target[0])
    alone = CONTROL.live_handles() == live + 1
    del target[:]
    gc.collect()
    return [len(seen), seen[-1:] == [last], len({first, last}) == 2, alone, CONTROL.live_handles() == live,
            CONTROL.fault_count()]


# --------------------------------------------------------- the recursion check
# The road of each construction: the type called (from 3.9 its own call),
# or type.__call__ (the interpreter's type call); neither adds a Python
# frame of its own.
ROADS = {
    "own call": z.Workbook,
    "type call": functools.partial(type.__call__, z.Workbook),
}
ROAD = []
NESTED = [0]


class Recursing(io.RawIOBase):
    """A stream whose every read constructs a workbook from a new one of
    itself, by ROAD[0], counting the reads in NESTED."""

    def readable(self):
        return True

    def readinto(self, block):
        NESTED[0] += 1
        ROAD[0](Recursing())
        return 0


RECURSION_LIMITS = (1200,)
RECURSION_CASES = [(road, limit) for road in sorted(ROADS) for limit in RECURSION_LIMITS]
# The stack of the thread a recursion case runs in: room for every level
# the limit would allow with no check of the construction's own, whatever
# a build's frames take (the sanitizers' are several times larger).
RECURSION_STACK = 256 << 20


def run_recursion_case(case):
    """The error the outermost construction raises, whether it is the
    bridge's error of the stream's read, whether its text (each nested
    read's traceback and error, to the innermost) names the recursion
    limit, and whether the constructions nested fewer than half the limit
    deep (each counts as a call and its read's frame as another, so that
    the check stops them before the stack ends). The case runs in a thread
    of a large stack, where a construction that the check missed recurses
    to the limit without overflowing it."""
    road, limit = case
    ROAD[:] = [ROADS[road]]
    NESTED[0] = 0
    result = []

    def run():
        sys.setrecursionlimit(limit)
        try:
            ROAD[0](Recursing())
        except Exception as error:
            text = str(error)
            result.extend([type(error).__name__, text.startswith("Proxy error(System.IO.IOException): "),
                           "maximum recursion depth exceeded" in text, NESTED[0] < limit // 2])
    threading.stack_size(RECURSION_STACK)
    thread = threading.Thread(target=run)
    thread.start()
    thread.join()
    return result or None


def child(table, numbers):
    """Runs cases of a table in this interpreter (support.report_case)."""
    for index in numbers:
        if table == "reentered":
            support.report_case(index, run_reentered_case(REENTERED_CASES[index]))
        else:
            support.report_case(index, run_recursion_case(RECURSION_CASES[index]))


class ReenteredInitialiserTests(unittest.TestCase):
    def test_an_initialiser_run_again_by_the_release_it_makes(self):
        # The release of the object's former managed object lets go of a
        # Python object whose finaliser runs __init__ on the same object:
        # the object ends holding the newest managed object, every other
        # one released once.
        outcomes = support.cases_in_children("test_classes_initialisers", ("reentered",), len(REENTERED_CASES))
        for index, case in enumerate(REENTERED_CASES):
            with self.subTest(case=case[0]):
                self.assertEqual(outcomes[index], [1, True, True, True, True, 0])


class RecursionCheckTests(unittest.TestCase):
    def test_a_constructor_recursing_through_a_stream_ends_in_an_error_on_either_road(self):
        # Each read of the stream constructs again; the recursion check
        # stops it, and each callback's error reaches the managed side,
        # which throws it back: the outermost call raises the bridge's
        # error of the stream's read, the RecursionError named in its text.
        outcomes = support.cases_in_children("test_classes_initialisers", ("recursion",), len(RECURSION_CASES))
        for index, case in enumerate(RECURSION_CASES):
            with self.subTest(road=case[0], limit=case[1]):
                self.assertEqual(outcomes[index], ["RuntimeError", True, True, True])


# A recursion at a low limit in a thread, caught and made again, in a fresh
# interpreter that has imported neither the traceback module nor what it
# imports (the suite's own unittest has; so would json or functools here),
# or that imported it first: the bridge formats each read's error in the
# interpreter's overflow margin, where a first import of the module nests
# too deep for the margin (through 3.9 the process then ended). Each
# attempt's error, as run_recursion_case gives it; the type call without a
# frame of its own. (On 3.6 and 3.7 the threading module imports traceback.)
LOW_LIMIT_CASE = """
import io, sys
if %r:
    import traceback
import threading
import vornal.zaviz as z
LIMIT, ROAD = %r, %r
ROADS = {"own call": z.Workbook, "type call": type.__call__.__get__(z.Workbook)}
class Recursing(io.RawIOBase):
    def readable(self):
        return True
    def readinto(self, block):
        ROADS[ROAD](Recursing())
        return 0
results = []
def run():
    sys.setrecursionlimit(LIMIT)
    for attempt in range(3):
        try:
            ROADS[ROAD](Recursing())
            results.append(None)
        except Exception as error:
            text = str(error)
            results.append([type(error).__name__, text.startswith("Proxy error(System.IO.IOException): "),
                            "maximum recursion depth exceeded" in text])
threading.stack_size(%d)
thread = threading.Thread(target=run)
thread.start()
thread.join()
print(results)
"""

# A stream read that runs some levels below a recursion limit of 200, in a
# thread, recurses to the limit, catches the RecursionError and raises an
# error with a chain of causes: the bridge formats it in the overflow
# margin (through 3.9), where the traceback module, imported first, would
# walk the chain deeper than the margin (the process ended through 3.8: on
# 3.6 from 15 links, on 3.7 and 3.8 from 30). A first construction, not
# far down, tells how many levels its read had left, from which the case's
# construction is placed. The case's error, whether its text names the
# chain's last link (the plain text and the traceback module's alike), and
# whether the traceback module was imported as it began.
CHAINED_CASE = """
import io, sys
if %r:
    import traceback
import threading
import vornal.zaviz as z
LINKS, BELOW, LIMIT = %r, %r, 200
def headroom():
    try:
        return 1 + headroom()
    except RecursionError:
        return 0
class Measured(io.RawIOBase):
    def readable(self):
        return True
    def readinto(self, block):
        LEFT.append(headroom())
        return 0
class Chained(Measured):
    def readinto(self, block):
        headroom()
        error = None
        for link in range(LINKS):
            made = ValueError("link %%d" %% link)
            made.__cause__ = error
            error = made
        raise error
def at_depth(levels, call):
    return at_depth(levels - 1, call) if levels > 0 else call()
def construct(stream):
    imported = "traceback" in sys.modules
    try:
        z.Workbook(stream)
        return [None, imported]
    except Exception as error:
        text = str(error)
        return [type(error).__name__, text.startswith("Proxy error(System.IO.IOException): "),
                "ValueError: link %%d" %% (LINKS - 1) in text, imported]
LEFT, results = [], []
def run():
    sys.setrecursionlimit(LIMIT)
    at_depth(0, lambda: construct(Measured()))
    results.append(at_depth(LEFT[0] - BELOW, lambda: construct(Chained())))
threading.stack_size(%d)
thread = threading.Thread(target=run)
thread.start()
thread.join()
print(results)
"""


class LowLimitRecursionTests(unittest.TestCase):
    def test_a_recursion_caught_and_made_again_at_a_low_limit(self):
        for imported in (False, True):
            for road in sorted(ROADS):
                for limit in (50, 60):
                    with self.subTest(imported=imported, road=road, limit=limit):
                        status, out, err = support.run_python(LOW_LIMIT_CASE % (imported, limit, road,
                                                                                RECURSION_STACK))
                        self.assertEqual(status, 0, err[-2000:])
                        self.assertEqual(out.splitlines()[-1:], [repr([["RuntimeError", True, True]] * 3)])

    def test_a_chained_error_raised_at_the_limit(self):
        for imported in (False, True):
            for links in (15, 30, 60):
                for below in (10, 15, 25, 40):
                    with self.subTest(imported=imported, links=links, below=below):
                        status, out, err = support.run_python(CHAINED_CASE % (imported, links, below,
                                                                              RECURSION_STACK))
                        self.assertEqual(status, 0, err[-2000:])
                        with_traceback = imported or sys.version_info < (3, 8)
                        self.assertEqual(out.splitlines()[-1:],
                                         [repr([["RuntimeError", True, True, with_traceback]])])


def at_depth(levels, call):
    """call() below `levels` more Python frames."""
    return at_depth(levels - 1, call) if levels else call()


def deepest(call):
    """The most frames below which call() still works: one more, and the
    recursion check refuses it (or what it runs) with RecursionError."""
    works, fails = 0, sys.getrecursionlimit()
    while fails - works > 1:
        middle = (works + fails) // 2
        try:
            at_depth(middle, call)
            works = middle
        except RecursionError:
            fails = middle
    return works


class RecursionLevelTests(unittest.TestCase):
    # A construction counts in the recursion check as a built-in type's
    # does, on the type's own call (from 3.9) and through type.__call__,
    # with or without arguments: each is refused at the same depth as the
    # built-in type's of the same form.
    CALLS = {
        "no arguments": (lambda: z.Workbook(), lambda: bytearray()),
        "an argument": (lambda: z.Workbook(z.FileFormatType.XLSX), lambda: bytearray(b"x")),
        "type.__call__": (lambda: type.__call__(z.Workbook), lambda: type.__call__(bytearray)),
        "type.__call__, an argument": (lambda: type.__call__(z.Workbook, z.FileFormatType.XLSX),
                                       lambda: type.__call__(bytearray, b"x")),
    }

    def test_a_construction_counts_as_a_built_in_types(self):
        for name, (own, built_in) in sorted(self.CALLS.items()):
            with self.subTest(call=name):
                self.assertEqual(deepest(own), deepest(built_in))


# --------------------------------------------- only the object's own type
class OwnTypeTests(BalancedCase):
    # A base class with constructors, and an object of a class derived
    # from it (made by its own constructor, or without one).
    PAIRS = [
        (z.LoadOptions, lambda: z.numbers.NumbersLoadOptions()),
        (z.LoadOptions, lambda: z.OdsLoadOptions(z.LoadFormat.ODS)),
        (z.LoadOptions, lambda: new_wrapper(z.AbstractTextLoadOptions, "Vornal.Daror.AbstractTextLoadOptions")),
        (z.ImageSaveOptions, lambda: z.SvgSaveOptions()),
    ]

    def test_a_base_initialiser_is_refused_on_a_derived_object(self):
        for base, make in self.PAIRS:
            made = make()
            with self.subTest(base=base.__name__, derived=type(made).__name__):
                before, text = held(made), repr(made)
                for args in ((), (z.LoadFormat.CSV,)):
                    CONTROL.clear_logs()
                    with self.assertRaises(TypeError) as caught:
                        base.__init__(made, *args)
                    self.assertEqual(str(caught.exception),
                                     "descriptor '__init__' requires a '%s.%s' object but received a '%s.%s'"
                                     % (base.__module__, base.__name__, type(made).__module__, type(made).__name__))
                    self.assertEqual(self.calls(), [])
                self.assertEqual(held(made), before)
                self.assertEqual(repr(made), text)
            del made

    def test_the_object_keeps_its_own_managed_object_and_members(self):
        options = z.numbers.NumbersLoadOptions()
        options.load_table_type = z.numbers.LoadNumbersTableType.ONE_TABLE_PER_SHEET
        with self.assertRaises(TypeError):
            z.LoadOptions.__init__(options)
        self.assertEqual(repr(options), "Vornal.Daror.Numbers.NumbersLoadOptions")
        self.assertIs(options.load_table_type, z.numbers.LoadNumbersTableType.ONE_TABLE_PER_SHEET)
        # The own type's initialiser still runs, and a base's member still
        # takes the derived object.
        options.__init__()
        z.numbers.NumbersLoadOptions.__init__(options)
        self.assertEqual(repr(options), "Vornal.Daror.Numbers.NumbersLoadOptions")
        options.standard_font = "Serif"
        self.assertEqual(options.standard_font, "Serif")
        del options

    def test_a_member_called_on_an_object_of_another_type_is_an_invalid_cast(self):
        # The stand-in resolves a member's object against the member's own
        # type, as a managed platform does: an object of its type or of a
        # derived one is taken, any other refused with InvalidCastException.
        cases = [
            (z.numbers.NumbersLoadOptions, "Vornal.Daror.LoadOptions", lambda o: o.load_table_type,
             "Vornal.Daror.Numbers.NumbersLoadOptions"),
            (z.Worksheet, "Vornal.Daror.Workbook", lambda o: o.move_to(0), "Vornal.Daror.Worksheet"),
            (z.CellArea, "Vornal.Daror.Workbook", lambda o: o.start_row, "Vornal.Daror.CellArea"),
        ]
        for cls, managed, call, own in cases:
            with self.subTest(cls=cls.__name__, managed=managed):
                wrong = new_wrapper(cls, managed)
                with self.assertRaises(RuntimeError) as caught:
                    call(wrong)
                self.assertEqual(str(caught.exception).splitlines()[0],
                                 "Proxy error(System.InvalidCastException): Unable to cast object of type '%s' "
                                 "to type '%s'." % (managed, own))
                del wrong
        derived = new_wrapper(z.LoadOptions, "Vornal.Daror.Numbers.NumbersLoadOptions")
        derived.standard_font = "Serif"
        self.assertEqual(derived.standard_font, "Serif")
        del derived


if __name__ == "__main__":
    unittest.main()
