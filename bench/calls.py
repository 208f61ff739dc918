"""The calls of the benchmarks, all in one process of one interpreter: the
same stand-in entry points, with the same arguments and on the same
managed objects, called through vornal.zaviz, through the floor
(_bench_floor, a minimal hand-written extension), through the peer
(_bench_peer, pybind11) and with no Python at all (the floor's managed():
the managed side's own share).

    python bench/calls.py --wall [--rounds 161]  wall time per call
    python bench/calls.py --instructions         regions for callgrind

--wall prints JSON: per operation and way, the best round's time per call,
an empty loop's pass taken off, and the medians of the rounds' ratios.
--instructions runs each loop between the floor's cg_zero() and
cg_dump("<operation> <way> <n>"), each in a process forked from the same
prepared one, and zaviz's slice stores into an any-value list of n
wrappers, each followed by a str, for each n of STORE_WRAPPERS: plain
("store_plain_<n> zaviz <n>") and each str's conversion re-initialising
the wrapper ahead of it ("store_reinit_<n> zaviz <n>"), each also as an
empty store (<n> 0); bench/bench.py runs it under callgrind and reads the
dumps.
Run inside the stand-in environment with the bench folder on the path
(bench/bench.py does both)."""
import argparse
import ctypes
import datetime
import gc
import itertools
import json
import os
import sys
import time
import traceback

import vornal.zaviz as zaviz
import _bench_floor as floor
import _bench_peer as peer

# The module tree's walk, shared with the suites.
sys.path.append(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "python"))
from support import control, reflection_object  # noqa: E402
from support_tree import enumerations  # noqa: E402

# key, label, statement (o: the subject, x: the argument, y: the options),
# subject, argument (an Own: the way's own object of that subject).
class Own(str):
    """An argument that is each way's own object of the subject it names."""


# The datetime row's value, the same object in every way, as "abc" is.
WHEN = datetime.datetime(2020, 5, 17, 12, 30)
OPERATIONS = [
    ("get_int", "property get, int", "o.count_of_styles_in_pool", "book", None),
    ("get_str", "property get, str", "o.file_name", "book", None),
    ("get_object", "property get, object", "o.settings", "book", None),
    ("get_enum", "property get, enumeration", "o.calc_mode", "settings", None),
    ("set_str", "property set, str", "o.file_name = x", "book", "book.txt"),
    ("set_enum", "property set, enumeration", "o.calc_mode = x", "settings", zaviz.CalcModeType.MANUAL),
    ("method", "method, one argument", "o.move_to(x)", "sheet", 0),
    ("first_overload", "overload 1 of 9", "o.replace(x, x)", "book", "book.txt"),
    ("last_overload", "overload 9 of 9", "o.replace(x, x, y)", "book", "book.txt"),
    ("keywords", "Daror.get(row=5, column=0), keywords", "o.get(row=x, column=0)", "daror", 5),
    ("keywords_alternating", 'Daror.get(row=5, column=0), then get(cell_name="A6"), keywords',
     "o.get(row=5, column=0); o.get(cell_name=x)", "daror", "A6"),
    ("construct", "constructor", "o()", "Workbook", None),
    ("item", "item access", "o[x]", "list", 500),
    ("iterate", "iteration, 1,000 items", "for item in o: pass", "list", None),
    ("set_value", 'Cell.value = "abc"', "o.value = x", "cell", "abc"),
    ("set_wrapper", "Cell.value = a_wrapper", "o.value = x", "held_cell", Own("options")),
    ("set_datetime", "Cell.value = a_datetime", "o.value = x", "dated_cell", WHEN),
    ("put_wrapper", "Cell.put_value(a wrapper)", "o.put_value(y)", "cell", None),
    ("put_value", "Cell.put_value(int), 10,000 cells", "for c in o: c.put_value(x)", "cells", 7),
    ("get_value", "Cell.value, 10,000 cells", "for c in o: c.value", "cells", None),
    ("get_type", "Cell.type (enumeration), 10,000 cells", "for c in o: c.type", "cells", None),
    ("iterate_cells", "iteration of a Daror, 10,000 cells", "for item in o: pass", "daror", None),
]
# Operations whose one call runs over many items: few calls under callgrind.
LONG = ("iterate", "put_value", "get_value", "get_type", "iterate_cells")
OPERATIONS_KEYS = [key for key, _, _, _, _ in OPERATIONS]
WAYS = ("managed", "floor", "zaviz", "pybind11")
LIST_LENGTH = 1000
CELLS = 10000
# The wrappers of the slice stores (instructions only).
STORE_WRAPPERS = (10000, 100000)
STORE_KINDS = ("plain", "reinit")


class StandIn(object):
    """The few test-control functions of the stand-in assembly used here."""

    def __init__(self):
        lib = ctypes.PyDLL(os.environ["ZAVIZ_STANDIN_ASSEMBLY"])
        lib.standin_new_object.restype = ctypes.c_void_p
        lib.standin_new_object.argtypes = [ctypes.c_char_p]
        lib.standin_generic_new_list.restype = ctypes.c_void_p
        lib.standin_generic_new_list.argtypes = [ctypes.c_char_p, ctypes.c_int]
        lib.standin_generic_wrap.restype = ctypes.py_object
        lib.standin_generic_wrap.argtypes = [ctypes.c_void_p]
        lib.standin_live_handles.restype = ctypes.c_long
        self.lib = lib

    def wrapped_object(self, managed_type):
        """A new managed object as its vornal.zaviz wrapper."""
        return self.lib.standin_generic_wrap(self.lib.standin_new_object(managed_type.encode()))

    def wrapped_list(self, collection_type, count):
        """A managed list of `count` element objects as its vornal.zaviz wrapper."""
        return self.lib.standin_generic_wrap(self.lib.standin_generic_new_list(collection_type.encode(), count))

    def clear_logs(self):
        self.lib.standin_clear_logs()

    def live_handles(self):
        return self.lib.standin_live_handles()


def subjects(stand_in):
    """Per way, the objects the statements work on: one workbook, worksheet,
    list and options of the stand-in, and the worksheet's cell store with
    its first CELLS cells (one column), made through vornal.zaviz; the floor
    and the peer hold the same handles."""
    book = zaviz.Workbook()
    book.file_name = "book.txt"
    daror = book.worksheets[0].zaviz
    made = {
        "book": book,
        "sheet": book.worksheets[0],
        "settings": book.settings,
        "list": stand_in.wrapped_list("Vornal.Daror.WorksheetCollection", LIST_LENGTH),
        "options": stand_in.wrapped_object("Vornal.Daror.ReplaceOptions"),
        "daror": daror,
    }
    made["held_book"] = zaviz.Workbook()  # the wrapper row's cell, outside `cells`, and its workbook
    made["held_cell"] = made["held_book"].worksheets[0].zaviz.get(0, 0)
    made["dated_cell"] = made["held_book"].worksheets[0].zaviz.get(1, 0)  # the datetime row's
    cells = [daror.get(row, 0) for row in range(CELLS)]
    assert len(made["list"]) == LIST_LENGTH and type(made["options"]) is zaviz.ReplaceOptions
    assert daror.count == CELLS
    classes = {"book": "Workbook", "sheet": "Worksheet", "settings": "WorkbookSettings", "list": "WorksheetCollection", "options": "ReplaceOptions",
               "daror": "Daror", "held_book": "Workbook", "held_cell": "Cell", "dated_cell": "Cell"}
    ways = {"zaviz": dict(made, Workbook=zaviz.Workbook, cells=cells)}
    for way, module in (("floor", floor), ("pybind11", peer)):
        ways[way] = {name: getattr(module, classes[name])(value) for name, value in made.items()}
        ways[way]["Workbook"] = module.Workbook
        ways[way]["cells"] = [module.Cell(cell) for cell in cells]
    for way in ways:
        ways[way]["cell"] = ways[way]["cells"][0]
    return ways


def loop(statement):
    """A new function running the statement n times."""
    source = "def run(n, o, x, y):\n    for _ in repeat(None, n):\n        %s\n" % statement
    space = {"repeat": itertools.repeat}
    exec(source, space)
    return space["run"]


def runners(ways):
    """Per operation and way, a function of n that runs the operation n
    times; a fresh loop function for each, so that no way shares another's
    specialised code."""
    def python(statement, o, x, y):
        run = loop(statement)
        return lambda n: run(n, o, x, y)

    def managed(key, o, x, y):
        return lambda n: floor.managed(key, n, o, x, y)

    def given(argument, way):
        return ways[way][argument] if isinstance(argument, Own) else argument

    table = {}
    for key, _, statement, subject, argument in OPERATIONS:
        table[key] = {way: python(statement, ways[way][subject], given(argument, way), ways[way]["options"])
                      for way in ("floor", "zaviz", "pybind11")}
        table[key]["managed"] = managed(key, ways["floor"][subject], given(argument, "floor"),
                                        ways["floor"]["options"])
    table["empty"] = {"loop": python("pass", None, None, None), "managed": managed("nothing", None, None, None)}
    return table


class Reinitialising(str):
    """A str whose __class__, which the any-value converter's type tests
    ask, first re-initialises its wrapper."""

    @property
    def __class__(self):
        self.wrapper.__init__()
        return str


def slice_store(wrappers, reinitialising):
    """A function of n (0 or `wrappers`) storing 2n items into a managed
    any-value list of 2 * wrappers items: n FormulaParseOptions, each
    followed by a str, whose conversion re-initialises the wrapper ahead of
    it when `reinitialising` (the store keeps the handle it converted, and
    the wrapper gives it up while pinned)."""
    handle = control().new_list(b"arraylist", 2 * wrappers)
    target = zaviz._quelda._interop._IListWrapper._cast_to(
        zaviz._quelda._interop._ArrListWrapper._reinterpret_obj(reflection_object(handle))).value
    values = []
    for _ in range(wrappers):
        wrapper, text = zaviz.FormulaParseOptions(), Reinitialising("x") if reinitialising else "x"
        if reinitialising:
            text.wrapper = wrapper
        values += [wrapper, text]
    target[0:2] = values[:2]  # warm

    def run(n):
        target[0:2 * n] = values if n else ()
    return run


def check_the_ways_agree(ways):
    for way in ("floor", "zaviz", "pybind11"):
        o = ways[way]
        assert o["book"].file_name == "book.txt" and o["book"].count_of_styles_in_pool == 0
        assert o["book"].replace("a", "b") == 0 and o["book"].replace("a", "b", o["options"]) == 0
        assert len(list(o["list"])) == LIST_LENGTH and o["list"][-1] is not None
        o["cells"][-1].put_value(5)
        assert o["cells"][-1].value == 5 and len(list(o["daror"])) == CELLS
        assert o["cells"][-1].type is zaviz.CellValueType.IS_NUMERIC
        o["cells"][-1].value = "abc"
        assert o["cells"][-1].value == "abc" and o["daror"].get(row=CELLS - 1, column=0).value == "abc"
        assert o["daror"].get(row=5, column=0).value == o["daror"].get(cell_name="A6").value
        o["cells"][-1].put_value(o["options"])
        assert type(o["cells"][-1].value) is zaviz.ReplaceOptions
        o["cells"][-1].put_value(5)
        o["held_cell"].value = o["options"]
        assert type(o["held_cell"].value) is zaviz.ReplaceOptions
        o["dated_cell"].value = WHEN
        assert o["dated_cell"].value == WHEN
        o["settings"].calc_mode = zaviz.CalcModeType.AUTOMATIC_EXCEPT_TABLE
        assert o["settings"].calc_mode is zaviz.CalcModeType.AUTOMATIC_EXCEPT_TABLE


def timed(run, n):
    start = time.perf_counter()
    run(n)
    return time.perf_counter() - start


def median(values):
    return sorted(values)[len(values) // 2]


def wall(table, stand_in, rounds, target):
    """The seconds per call, an empty loop's pass (the median of the
    rounds') taken off the Python loops: the best round's (the least
    disturbed, as timeit has it); and the median of the rounds' ratios
    zaviz ÷ floor and zaviz ÷ pybind11 (the ways of one operation run one
    right after the other, so that a round's ratio sees one state of the
    machine)."""
    counts = {}
    for key in OPERATIONS_KEYS:  # n: about `target` seconds of the floor's loop
        n = 1
        while timed(table[key]["floor"], n) < target / 4:
            n *= 2
        counts[key] = max(1, int(n * target / max(timed(table[key]["floor"], n), 1e-9)))
        stand_in.clear_logs()
    raw = {key: {way: [] for way in WAYS} for key in OPERATIONS_KEYS}
    passes = []
    for round_ in range(rounds):
        if round_ % 10 == 0:
            gc.collect()
            passes.append(timed(table["empty"]["loop"], 20000) / 20000)
        ways = WAYS[round_ % 4:] + WAYS[:round_ % 4]  # each way first in turn
        for key in OPERATIONS_KEYS:
            for way in ways:
                raw[key][way].append(timed(table[key][way], counts[key]) / counts[key])
                stand_in.clear_logs()
    pass_time = median(passes)
    figures = {}
    for key, by_way in raw.items():
        per_call = {way: [t - (0 if way == "managed" else pass_time) for t in values] for way, values in by_way.items()}
        figures[key] = {way: min(values) for way, values in per_call.items()}
        for other in ("floor", "pybind11"):
            figures[key]["zaviz/" + other] = median([z / o for z, o in zip(per_call["zaviz"], per_call[other])])
    return figures


def instructions(table, stand_in, count):
    """Regions "<operation> <way> <n>" of n calls, each way also with n = 0
    (what a region costs beyond its calls), and "empty loop <n>" and "empty
    managed <n>" (the pass of a Python loop and of the managed() loop).

    Each region runs in a child forked from this process, warmed and
    otherwise untouched since: every region starts from the same heap, the
    same handle table and the same caches, whatever ran before it, so that
    the ways of an operation make the same calls into a platform in the
    same state; and at the same place in the stack's pages, whatever the
    environment and the arguments of the process took above it. The child
    checks that the region released every handle it made and ends without
    running anything else."""
    def region(key, way, n):
        label = "%s %s %d" % (key, way, n)
        child = os.fork()
        if child == 0:
            status = 1
            try:
                live = stand_in.live_handles()
                floor.at_page_start(lambda: (floor.cg_zero(), table[key][way](n), floor.cg_dump(label)))
                status = 0 if stand_in.live_handles() == live else 3
            except BaseException:
                traceback.print_exc()
            finally:
                sys.stderr.flush()
                os._exit(status)
        _, status = os.waitpid(child, 0)
        if status == 3 << 8:
            raise SystemExit("calls: the region %s left managed handles" % label)
        if status != 0:
            raise SystemExit("calls: the region %s failed (wait status %#x)" % (label, status))

    for way in ("loop", "managed"):
        for n in (0, count):
            region("empty", way, n)
    for key in OPERATIONS_KEYS:
        for way in WAYS:
            for n in (0, 3 if key in LONG else count):
                region(key, way, n)
    for wrappers in STORE_WRAPPERS:
        for kind in STORE_KINDS:
            key = "store_%s_%d" % (kind, wrappers)
            table[key] = {"zaviz": slice_store(wrappers, kind == "reinit")}
            for n in (0, wrappers):
                region(key, "zaviz", n)
            del table[key]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--wall", action="store_true")
    mode.add_argument("--instructions", action="store_true")
    parser.add_argument("--rounds", type=int, default=161)
    parser.add_argument("--target", type=float, default=0.0005, help="seconds per timed loop (default 0.0005)")
    parser.add_argument("--count", type=int, default=300, help="calls per region under callgrind (default 300)")
    args = parser.parse_args()
    stand_in = StandIn()
    live = stand_in.live_handles()
    ways = subjects(stand_in)
    check_the_ways_agree(ways)
    table = runners(ways)
    for key in OPERATIONS_KEYS:  # warm: every proxy bound, every cache filled
        for way in WAYS:
            table[key][way](3)
    stand_in.clear_logs()
    figures = {"python": sys.version.split()[0], "operations": [(key, label) for key, label, _, _, _ in OPERATIONS],
               "enumerations": len(enumerations(zaviz))}
    gc.disable()  # no collection inside a measurement (nothing made here is cyclic)
    if args.wall:
        figures["seconds"] = wall(table, stand_in, args.rounds, args.target)
    else:
        instructions(table, stand_in, args.count)
    gc.enable()
    del table, ways
    gc.collect()
    if stand_in.live_handles() != live:  # every handle the three ways made is released once
        raise SystemExit("calls: %d managed handles left" % (stand_in.live_handles() - live))
    json.dump(figures, sys.stdout)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
