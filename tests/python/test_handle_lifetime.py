"""A wrapper's handle that a converter copied stays valid until the call
that uses it is done, though Python code that runs after the conversion
runs the wrapper's initialiser again (which gives the wrapper a new managed
object): a later argument's or item's conversion (a computed __class__, a
module replaced in sys.modules whose type the any-value converter reads),
the __index__ of index()'s start, the
finaliser of an item that a store replaces. The call gets the managed
object the conversion found; the wrapper holds its new one; the handle it
gave up is released once the call is done. The stand-in aborted on the
released handle ("stale handle ... (already freed)"), so every case runs in
a child interpreter."""
import decimal
import gc
import unittest

import vornal.zaviz as z

import support
from support import ModuleReads, TestedStr, asking_class

from test_generic_lists import CELL_WATCH, M as GENERIC
from test_interop_basic import M as INTEROP_M
from test_list_changing_keys import fixture


class Own(Exception):
    """The error of an item whose conversion fails."""


# The wrappers given: a class the any-value converter takes as kind 1, a
# class a class parameter takes, a struct (kind 2); each with a property
# that tags its managed object (the value its new object lacks), and what
# the call log shows of it.
WRAPPERS = {"Workbook": (z.Workbook, "file_name", "book.x", "Vornal.Daror.Workbook"),
            "FormulaParseOptions": (z.FormulaParseOptions, "parse", True, "Vornal.Daror.FormulaParseOptions"),
            "CellArea": (z.CellArea, "start_row", 7, "Vornal.Daror.CellArea kind 2"),
            "CellWatch": (z.CellWatch, "row", 3, None)}  # a generic list's element
GIVEN = ("CellArea", "FormulaParseOptions", "Workbook")
IMPORT_FAILED = ("Unable to import the specified type DecimalTuple from the module decimal. The type not found or "
                 "errors occurred while initializing it.")
TRIGGERS = ("a computed __class__", "a replaced module")
# The roads whose Python code is a trigger's; the others run their own
# (an __index__, a finaliser).
TRIGGERED = ("a later argument", "a later item that fails", "a later item that converts")
CASES = ([(road, trigger, wrapper) for road in TRIGGERED for trigger in TRIGGERS for wrapper in GIVEN] +
         [("index()'s start", "__index__", wrapper) for wrapper in GIVEN + ("CellWatch",)] +
         [("a replaced item", "__del__", wrapper) for wrapper in GIVEN] +
         [("a later argument, the release's finaliser", "a computed __class__", "Workbook")])


def tag(wrapper, kind):
    _, name, value, _ = WRAPPERS[kind]
    setattr(wrapper, name, value)


def tagged(wrapper, kind):
    """Whether the managed object behind a wrapper holds its kind's tag."""
    _, name, value, _ = WRAPPERS[kind]
    return getattr(wrapper, name) == value


def works(wrapper, kind):
    """Whether the managed object behind a wrapper answers: the tag set
    and read back."""
    tag(wrapper, kind)
    return tagged(wrapper, kind)


def reads_per_conversion():
    """How many types of decimal the any-value converter reads for a
    wrapper."""
    target, items, new, plain, shared = fixture("list")
    reads = ModuleReads("decimal")
    try:
        reads.armed(lambda: target.count(z.CellArea()))
    finally:
        del target
        INTEROP_M.free_handle(shared)
    return reads.reads


def trigger_object(trigger, effect, skipped, text="x"):
    """A str whose conversion through the any-value converter runs `effect`:
    its computed __class__, or the first read of a type of decimal after
    `skipped` ones (those of the wrapper converted ahead of it) from a
    module replaced in sys.modules; and how to arm it."""
    if trigger == "a computed __class__":
        return asking_class(str, effect, text), lambda action: action()
    return TestedStr(text), ModuleReads("decimal", effect, skipped).armed


def outcome(action):
    try:
        return ["ok", action()]
    except Exception as error:
        return [type(error).__name__, str(error)]


def run_case(case, skipped):
    """The outcome of a case: the call's, then what the managed side holds
    (the call's log line of an argument; of a store the stored item's type
    and whether it is the object the wrapper had, tagged), then whether the
    wrapper holds a new object that works, and how often the wrapper was
    initialised again."""
    road, trigger, kind = case
    make = WRAPPERS[kind][0]
    wrapper = make()
    tag(wrapper, kind)
    fired = []

    def reinitialise():  # once: a type test asks __class__ more than once
        if not fired:
            fired.append(kind)
            wrapper.__init__()

    def failing():
        reinitialise()
        raise Own("bad")
    if road == "a later argument, the release's finaliser":
        return run_finalised(wrapper, fired)
    if road == "a later argument":
        book = z.Workbook()
        sheet = book.worksheets.get(0)
        value, armed = trigger_object(trigger, reinitialise, skipped if kind != "FormulaParseOptions" else 0)
        if kind == "FormulaParseOptions":
            call = lambda: sheet.zaviz.get(0, 0).set_formula("=1", wrapper, value)  # noqa: E731
            member = "SetFormula"
        else:
            equal = z.FilterOperatorType.EQUAL
            call = lambda: sheet.auto_filter.custom(0, equal, wrapper, True, equal, value)  # noqa: E731
            member = "Custom"
        support.control().clear_logs()
        result = outcome(lambda: armed(call))
        logged = [line for line in support.calls() if "_" + member + "(" in line]
        support.control().stop_recording()
        return result + [[WRAPPERS[kind][3] in line for line in logged], not tagged(wrapper, kind),
                         works(wrapper, kind), len(fired)]
    target, shared = new_list(kind)
    try:
        if road == "index()'s start":
            target[0] = wrapper

            class Start(object):
                def __index__(self):
                    reinitialise()
                    return 0
            result = outcome(lambda: target.index(wrapper, Start()))
            held = [target[0]]
        elif road == "a replaced item":
            class Dropped(decimal.Decimal):  # kept as the object itself
                def __del__(self):
                    reinitialise()
            target[0] = Dropped(1)
            result = outcome(lambda: target.__setitem__(slice(0, 2), [z.Workbook(), wrapper]))
            held = [target[1]]
        else:
            if road == "a later item that fails":
                if trigger == "a computed __class__":
                    later, armed = asking_class(object, failing), lambda action: action()
                else:
                    later, armed = trigger_object(trigger, failing, skipped)
            else:
                later, armed = trigger_object(trigger, reinitialise, skipped)
            result = outcome(lambda: armed(lambda: target.__setitem__(slice(0, 2), [wrapper, later])))
            held = [target[0]]
        result += [type(held[0]).__name__, tagged(held[0], kind), works(held[0], kind)]
        del held
        return result + [not tagged(wrapper, kind), works(wrapper, kind), len(fired)]
    finally:
        del target
        INTEROP_M.free_handle(shared)


def run_finalised(wrapper, fired):
    """A later argument's conversion initialises a workbook again; the
    release of the handle it gave up, once the call is done, lets go of a
    Python object whose finaliser initialises it once more."""
    class Dropped(object):
        def __del__(self):
            fired.append("finaliser")
            wrapper.__init__()
    wrapper.worksheets[0].zaviz.merged_zaviz.append([Dropped()])

    def reinitialise():
        if not fired:
            fired.append("conversion")
            wrapper.__init__()
    book = z.Workbook()
    equal = z.FilterOperatorType.EQUAL
    filters = book.worksheets.get(0).auto_filter
    result = outcome(lambda: filters.custom(0, equal, wrapper, True, equal, asking_class(str, reinitialise, "x")))
    return result + [fired, not tagged(wrapper, "Workbook"), works(wrapper, "Workbook")]


def new_list(kind):
    """A list that takes the kind's wrappers, and its handle to free: a
    generic list of CellWatch for a CellWatch, else an interop list."""
    if kind == "CellWatch":
        handle = GENERIC.generic_new_list(CELL_WATCH.collection.encode(), 2)
        return GENERIC.generic_wrap(handle), GENERIC.share_handle(handle)
    target, items, new, plain, shared = fixture("list")
    return target, shared


def child(numbers):
    """Runs cases in this interpreter (report_case): the outcome, the live
    handles it added once all it made is gone, and the stand-in's faults."""
    skipped = reads_per_conversion()
    for index in numbers:
        gc.collect()
        live = support.control().live_handles()
        result = run_case(CASES[index], skipped)
        gc.collect()
        support.report_case(index, [result, support.control().live_handles() - live,
                                    support.control().fault_count()])


def expected(case):
    """The outcome of a case: the call's, then what the managed side holds,
    then the wrapper working; no handle left, no fault."""
    road, trigger, kind = case
    if road == "a later argument, the release's finaliser":
        result = ["ok", None, ["conversion", "finaliser"], True, True]
    elif road == "a later argument":
        result = ["ok", None, [True], True, True, 1]
    else:
        call = ["ok", 0 if road == "index()'s start" else None]
        if road == "a later item that fails":  # the type's read failing as the module reports it
            call = ["Own", "bad"] if trigger == "a computed __class__" else ["ImportError", IMPORT_FAILED]
        result = call + [kind, True, True, True, True, 1]
    return [result, 0, 0]


class ConvertedHandleTests(unittest.TestCase):
    def test_a_handle_given_up_after_its_conversion_lasts_the_call(self):
        outcomes = support.cases_in_children("test_handle_lifetime", (), len(CASES))
        for index, case in enumerate(CASES):
            with self.subTest(case=case):
                self.assertEqual(outcomes[index], expected(case))


if __name__ == "__main__":
    unittest.main()
