"""Runs the benchmarks on the interpreters of a build and writes the
figures to bench/results/binding-cost.md (tools/bench builds first, then
runs this with the newest interpreter).

    python bench/bench.py --build DIR [--python 3.11]... [--rounds 161] [--out FILE]

Per interpreter:
  1. under callgrind, every interpreter at once (instruction counts do not
     mind): the calls (calls.py --instructions, each region forked from one
     prepared process; each region less the stand-in platform's share
     inside it, from the dump's calls, and zaviz's also less the share
     inside the floor's region of the same calls), the
     import of vornal.zaviz (a region around the import statement), that
     import counting only inside the enumeration creators (wrpPy_eypi_*),
     only inside the stand-in platform (the wrapper library's brastle_*
     calls) and only in the module's own work (its init function without
     those two), and the enum module's functional form making the same
     enumerations (enumerations.py);
  2. one interpreter after the other, nothing else of the bench running: the
     calls' wall time (calls.py --wall) and the import's and the functional
     form's (import_time.py --json).
Then the build: the compile seconds of every file of the build folder, from
its ninja log, by part."""
import argparse
import concurrent.futures
import datetime
import glob
import json
import os
import platform
import re
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
RESULTS = os.path.join(HERE, "results", "binding-cost.md")
TAGS = ["py3%d" % minor for minor in range(6, 12)]
CREATORS = "wrpPy_eypi_*"
# The stand-in platform's share: the wrapper library's exports (the
# runtime's start, each bind, which loads the interop assembly first and so
# runs its registration of entry points). The calls the start-up makes of
# entry points it bound (the callback registrations, the services' set-up)
# are not under them and count as the module's own work.
PLATFORM = "brastle_*"
MODULE_INIT = "PyInit_zaviz"
# What each call row's platform share holds (calls.py's operations): the
# entry points each call makes, and the callbacks into the module among
# them.
PLATFORM_SHARES = {
    "get_int": "`get_CountOfStylesInPool`",
    "get_str": "`get_FileName`, whose str the module's string callback builds",
    "get_object": "`get_Settings`, and `FreeInstance` of the settings object the previous call made",
    "get_enum": "`get_CalcMode`",
    "set_str": "`set_FileName`, which reads the string record in place",
    "set_enum": "`set_CalcMode`",
    "method": "`call_000_MoveTo`",
    "first_overload": "`call_000_Replace`",
    "last_overload": "`call_008_Replace`",
    "keywords": "`call_000_Get`, and `FreeInstance` of the cell the previous call made",
    "keywords_alternating": "`call_000_Get` and `call_001_Get`, and `FreeInstance` of the cells the previous "
                            "calls made",
    "construct": "`ctor_000_Workbook`, and `FreeInstance` of the workbook the previous call made",
    "item": "`SqLength`, `SqGetItem`, and `FreeInstance` of the worksheet the previous call made",
    "iterate": "`GetEnumerator`, `MoveNext` per item, `FreeInstance` per worksheet and of the enumerator",
    "set_value": "`set_Value`, whose str the managed side reads through the module's callbacks",
    "set_wrapper": "`set_Value`, which takes the wrapper's managed object by its handle",
    "set_datetime": "`set_Value`, which reads the datetime through the module's read table (its entry takes the "
                    "datetime interface that the kind test found for the value while the module table holds the "
                    "module it came from: the value is one object in every way, and zaviz's kind test made the "
                    "last hand-over)",
    "put_wrapper": "`call_007_PutValue`, which keeps the wrapper's object in the cell",
    "put_value": "`call_001_PutValue` per cell",
    "get_value": "`get_Value` per cell, whose int the module's any-value callback builds",
    "get_type": "`get_Type` per cell",
    "iterate_cells": "`GetEnumerator` and `MoveNext` per cell of the interop enumerable, whose items the module's "
                     "write table builds, and `FreeInstance` of the enumerator",
}
FLOOR_SHARE = "zaviz less the floor's share"  # call_counts()
# Why each row's floor takes the form it does (the floor's FORMS name each
# row's per interpreter, floor_forms()): the leanest a hand-written
# extension takes.
FLOOR_FORMS = [
    ("getter", "a property's getter in the type's table, as every binding reads a property"),
    ("setter", "its setter, alike"),
    ("getter, the member from the table", "an enumeration result: the member a table of the class's members by "
     "value holds, read from the class's `_value2member_map_` (the map the class call consults first) and read "
     "again when the version tag of the class's dictionary or of the map says it changed; a value the table does "
     "not hold goes to the class call"),
    ("METH_O", "a method of one argument takes it alone, without a vector, a tuple or keywords"),
    ("METH_FASTCALL", "a method of several positional arguments takes them in the vector form without the "
     "keywords' names (from 3.7; on 3.6 its functions take the names, which the floor refuses): the rows pass "
     "none"),
    ("METH_FASTCALL and METH_KEYWORDS", "a method called with keywords takes the arguments in the vector form "
     "with the tuple of the keywords' names, and reads each name (the interned names compared first, then by "
     "text)"),
    ("METH_FASTCALL, the keywords' names", "on 3.6 a method of the vector form takes the tuple of the keywords' "
     "names alike, and reads each name the same way"),
    ("setter, the any-value tests", "the setter of an any-value property makes the module's tests of the value "
     "in its order (None and the exact bool, int, float, str, bytes, bytearray, list and tuple by their type "
     "alone, then a float subclass, decimal.DecimalTuple, decimal.Decimal, uuid.UUID, the datetime types through "
     "the datetime capsule, a str or bytes-like subclass, and last a wrapper, told by its type): each module found "
     "once, the one the interpreter's module table, read as a dict, holds, done initialising (the DecimalTuple and "
     "Decimal tests on the one decimal module found), nothing kept between calls; the capsule's attribute an "
     "interned name"),
    ("METH_O, the overloads' type tests, the any-value tests", "a method of one argument takes it alone, "
     "passes over the Boolean, Int32, Double, String and DateTime overloads by the type tests of their "
     "parameters (the datetime API's types once an any-value test imported it) and makes the any-value "
     "setter's tests for the last overload, one of the module's objects last"),
    ("tp_vectorcall", "from 3.9 the type's own call, which the interpreter makes in place of the type call and "
     "so of the creation slot and the initialiser"),
    ("tp_new", "before 3.9 the interpreter calls a type only through the type call: the creation slot does it "
     "all (the initialiser the type inherits, object's, still runs)"),
    ("mp_subscript", "the item through the mapping slot, the length asked first, as the module asks it"),
    ("tp_iter, tp_iternext", "the iteration slots of the list and of its iterator"),
]
CELLS = 10000  # the cells of the cell operations (calls.py)
# How much faster than the plain slice store's the re-initialising store's
# own instructions per wrapper may grow from the fewest wrappers to the
# most (calls.py's STORE_WRAPPERS).
STORE_GROWTH_GOAL = 1.1
# The constructor row from 3.9, and the one difference users can see of the
# road it takes.
CONSTRUCTOR_ROAD = (
    "- Constructor: from 3.9 vornal.zaviz takes the floor's form too, the type's own call (`class_type_call`, its "
    "`tp_vectorcall`): the steps the type call takes, the creation slot's and then the initialiser's, with the "
    "same outcomes, the slots kept for `type.__call__` and `__init__`; through the type call (the road before "
    "3.9) the interpreter's own steps alone take more than the goal leaves above the floor's own call. What users "
    "can see of it: the interpreter refuses a keyword that is no str (`Workbook(**{1: 2})`) before a type's own "
    "call, with its own TypeError \"keywords must be strings\", where the type call's initialiser raised its "
    "resolution's TypeError (a type whose host state is not valid, its binding TypeError).")
# The calls run with glibc's AVX2 string functions switched off. Its memcmp
# takes another road when either operand may lie within 32 bytes of the end
# of its page (the low bits of both addresses, or-ed), and the stand-in
# compares keys it builds on its stack (lookup keys, a member's name) on
# every call: their addresses follow the depth of the binding's frames
# above the entry point, so the same calls would cost the platform more or
# less in one way than in another. The SSE2 memcmp glibc takes instead does
# the same work wherever its operands lie (its memchr still minds whether
# its first 16 bytes cross a 64-byte line). Each region also runs at the
# start of a page of the stack (calls.py), so that what is left depends on
# the build alone.
CALLS_ENVIRONMENT = {"GLIBC_TUNABLES": "glibc.cpu.hwcaps=-AVX2"}
# Each call row's own instructions against the floor's: at most this on
# these interpreters ((major, minor) from on, the first match).
GOALS = [((3, 7), 1.2), ((3, 6), 1.3)]
# The two ways of taking the platform's share off a zaviz region agree
# within this on every row, or the report names the rows.
AGREEMENT = 0.03
# The import as a region of its own (no start-up, no finalisation). The
# creators are counted twice: as they run in the import (the first imports
# the enum module where the interpreter has not yet: 3.6 to 3.10), for their
# share of the import; and with the enum module imported first, as for the
# functional form, for the side-by-side figure.
IMPORT_REGION = "import _bench_regions as r; r.zero(); import vornal.zaviz; r.dump('import')"
CREATORS_RUN = "import vornal.zaviz"
CREATORS_SIDE_BY_SIDE = "import enum; import vornal.zaviz"
# The steps of the module's own work, each counted in a run of its own with
# collection switched on inside the functions of the step, and for the
# share of the interop and generic wrappers (_quelda) in a step, off again
# inside them within _quelda's initialiser. The readying of a type (the
# initialiser's `ready`) holds the storing of its tables' descriptors.
SIBLINGS = ("PyShImport_ImportRefModule", "module_init::take_capsule(*")
READY = "module_init::ready(*"
TABLES = "*store_type_tables*"
FINISH = "module_init::finish_type*"
WRAPPERS = "wrpPye_mlit_*_common_wrappers*"  # _quelda's initialiser
# (key, what the report calls it), in the order of the start-up.
IMPORT_STEPS = [
    ("siblings", "the sibling imports and their capsules"),
    ("ready", "readying the types (PyType_Ready)"),
    ("tables", "their tables (the descriptors of their methods, members and properties)"),
    ("register", "registering them (the registry, the marks, the module attribute, the static members)"),
    ("wrappers", "the interop and generic wrappers (_quelda's types readied, with their tables, and registered)"),
    ("rest", "the rest (the modules, adding the enumerations beside their creators, the identifiers, the "
             "collector's pause, the runtime start outside the platform, the version attributes)"),
]
# The goal of the module's own work in the import, in instructions, on
# every interpreter.
IMPORT_GOAL = 30e6


class Interpreter(object):
    def __init__(self, build, tag):
        self.build, self.tag = build, tag
        self.bench_path = os.path.join(build, "stage", "py", tag, "bench")

    def command(self, *command):
        return [os.path.join(ROOT, "tools", "zaviz-env"), "--build", self.build, "--python", self.tag, "--"] + list(command)

    def run(self, *command, environment=None):
        """The output of a command in the stand-in environment, with the
        variables of `environment` set too."""
        variables = {key: value for key, value in os.environ.items()
                     if key not in ("PYTHONPATH", "LD_PRELOAD", "GLIBC_TUNABLES")}
        variables.update(environment or {}, PYTHONPATH=self.bench_path, PYTHONHASHSEED="0")
        done = subprocess.run(self.command(*command), cwd=ROOT, env=variables, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, universal_newlines=True)
        if done.returncode != 0:
            raise SystemExit("bench: %s failed on %s:\n%s" % (" ".join(command), self.tag, done.stderr[-3000:]))
        return done.stdout


def callgrind(interpreter, folder, name, code=None, options=(), script=None, environment=None):
    """Runs python (the calls, `code` or a script with its arguments) under
    callgrind, with the variables of `environment` set; the dump files."""
    out = os.path.join(folder, "%s-%s.%%p" % (interpreter.tag, name))
    if script is not None:
        python = ["python"] + list(script)
    elif code is None:
        python = ["python", os.path.join(HERE, "calls.py"), "--instructions"]
    else:
        python = ["python", "-c", code]
    interpreter.run("valgrind", "--tool=callgrind", "--dump-line=no", "--callgrind-out-file=" + out, *options, *python,
                    environment=environment)
    return sorted(glob.glob(out.replace("%p", "*")))


def dump_head(path):
    """The label of a dump (the last dump, at exit: "total") and its
    instructions."""
    with open(path) as stream:
        head = stream.read(4096)
    label = re.search(r"^desc: Trigger: Client Request: (.*)$", head, re.M)
    return label.group(1) if label else "total", int(re.search(r"^summary: (\d+)$", head, re.M).group(1))


def dumps(files):
    """Instructions by the label of the dump that holds them."""
    return dict(dump_head(path) for path in files)


def platform_share(path, platform_folder, module_folder):
    """The instructions of a dump that ran inside the stand-in platform (the
    objects under `platform_folder`: the runtime, the wrapper library, the
    assemblies): the inclusive cost of every call from code outside it into
    it, so with all the platform's own allocations and logging, and the
    callbacks it makes into the module while it runs; and apart, the
    inclusive cost of those callbacks (the platform's calls into the objects
    under `module_folder`), which are the module's work. Refused where code
    the platform calls may call into it again (the call graph has no
    context; such a call would count twice)."""
    names = {"ob": {}, "fn": {}}

    def name(kind, text):
        found = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if found is None:
            return text
        if found.group(2) is not None:
            names[kind][found.group(1)] = found.group(2)
        return names[kind][found.group(1)]

    def inside(ob):
        return ob is not None and ob.startswith(platform_folder)

    callees = {}  # function (object, name) -> the functions it calls
    entries = set()  # the functions outside that call into the platform
    share, callbacks, ob, fn, cob, cfn, call = 0, 0, None, None, None, None, False
    with open(path) as stream:
        for line in stream:
            if call:  # the line after calls=: the call's position and inclusive cost
                callee = (cob or ob, cfn)
                callees.setdefault((ob, fn), set()).add(callee)
                if inside(callee[0]) and not inside(ob):
                    share += int(line.split()[1])
                    entries.add((ob, fn))
                elif inside(ob) and callee[0] is not None and callee[0].startswith(module_folder):
                    callbacks += int(line.split()[1])
                cob, cfn, call = None, None, False
            elif line.startswith("ob="):
                ob = name("ob", line[3:].rstrip("\n"))
            elif line.startswith("fn="):
                fn = name("fn", line[3:].rstrip("\n"))
            elif line.startswith("cob="):
                cob = name("ob", line[4:].rstrip("\n"))
            elif line.startswith("cfn="):
                cfn = name("fn", line[4:].rstrip("\n"))
            elif line.startswith("calls="):
                call = True
    # What the platform calls outside it, and what that calls in turn.
    reached = {callee for caller, called in callees.items() if inside(caller[0])
               for callee in called if not inside(callee[0])}
    todo = list(reached)
    while todo:
        for callee in callees.get(todo.pop(), ()):
            if not inside(callee[0]) and callee not in reached:
                reached.add(callee)
                todo.append(callee)
    nested = reached & entries
    if nested:
        raise SystemExit("bench: %s calls into the stand-in platform from inside it (%s): its share would count "
                         "twice" % (path, ", ".join(sorted(function for _, function in nested))[:300]))
    return share, callbacks


def write_enumerations(folder):
    """The enumerations as the creators make them, from bindings/ (the
    input of bench/enumerations.py); the path of the file."""
    import sys
    sys.path.insert(0, ROOT)
    from codegen import loader
    from codegen.errors import Faults
    faults = Faults()
    package = loader.load(os.path.join(ROOT, "bindings"), faults)
    faults.raise_if_any()
    specs = [[e.name, e.kind == "IntFlag", e.module.name, [[name, value] for name, value, _ in e.members]]
             for e in package.enums()]
    path = os.path.join(folder, "enumerations.json")
    with open(path, "w") as stream:
        json.dump(specs, stream)
    return path


def call_counts(interpreter, folder):
    """Per operation and way, instructions per call outside the stand-in
    platform: each region's count less the platform's share inside that
    same region, less the region's count without calls, and for the Python
    loops the loop's pass taken off. The callbacks the platform makes into
    the module are the binding's own work in the Python loops of every way
    (the floor and the peer run on the module's callback tables too), and
    part of the share taken off `managed()`, which makes the same calls.
    Under FLOOR_SHARE, zaviz's the other way: its regions less the
    platform's share inside the floor's regions of the same operation and
    count (the same calls into the platform). Per operation also, under
    "platform" and "callbacks", the floor region's share per call and the
    callbacks' part of it."""
    stage = os.path.join(os.path.realpath(interpreter.build), "stage")
    platform_folder = os.path.join(stage, "platform") + os.sep
    module_folder = os.path.join(stage, "py", interpreter.tag, "site") + os.sep
    regions = {}  # label -> (instructions, the platform's share, the module's callbacks in it)
    for path in callgrind(interpreter, folder, "calls", environment=CALLS_ENVIRONMENT):
        label, instructions = dump_head(path)
        if label != "total":
            regions[label] = (instructions,) + platform_share(path, platform_folder, module_folder)

    def share(key, way, n):
        _, platform_part, callbacks = regions["%s %s %d" % (key, way, n)]
        return platform_part if way == "managed" else platform_part - callbacks

    def outside(key, way, n, share_of):
        return regions["%s %s %d" % (key, way, n)][0] - share(key, share_of, n)

    count = max(int(label.split()[2]) for label in regions if label.startswith("empty loop"))
    passes = {way: (outside("empty", way, count, way) - outside("empty", way, 0, way)) / count
              for way in ("loop", "managed")}
    per_call, stores = {}, {}
    for label in regions:
        key, way, n = label.split()
        if key == "empty" or n == "0":
            continue
        if key.startswith("store_"):  # per wrapper, the empty store taken off
            stores[key] = (outside(key, way, int(n), way) - outside(key, way, 0, way)) / int(n)
            continue
        for name, share_of in [(way, way)] + ([(FLOOR_SHARE, "floor")] if way == "zaviz" else []):
            cost = (outside(key, way, int(n), share_of) - outside(key, way, 0, share_of)) / int(n)
            per_call.setdefault(key, {})[name] = cost - passes["managed" if way == "managed" else "loop"]
        if way == "floor":
            n = int(n)
            for name, part in (("platform", 1), ("callbacks", 2)):
                per_call[key][name] = (regions[label][part] - regions["%s floor 0" % key][part]) / n
    return per_call, stores


def instruction_counts(interpreter, folder, enumerations):
    """The calls' instructions (call_counts()) and the import's."""
    per_call, stores = call_counts(interpreter, folder)
    imported = dumps(callgrind(interpreter, folder, "import", IMPORT_REGION))["import"]
    creators = dumps(callgrind(interpreter, folder, "creators", CREATORS_RUN,
                               ["--toggle-collect=" + CREATORS]))["total"]
    side_by_side = dumps(callgrind(interpreter, folder, "side-by-side", CREATORS_SIDE_BY_SIDE,
                                   ["--toggle-collect=" + CREATORS]))["total"]
    platform_count = dumps(callgrind(interpreter, folder, "platform", CREATORS_RUN,
                                     ["--toggle-collect=" + PLATFORM]))["total"]
    # Collection on inside the init function, off again inside a creator or
    # a call into the platform (each toggle switches it).
    own = dumps(callgrind(interpreter, folder, "own", CREATORS_RUN,
                          ["--toggle-collect=" + pattern for pattern in (MODULE_INIT, CREATORS, PLATFORM)]))["total"]
    steps = import_steps(interpreter, folder, own)
    functional = dumps(callgrind(interpreter, folder, "functional",
                                 options=(), script=[os.path.join(HERE, "enumerations.py"), enumerations,
                                                     "--instructions"]))["functional"]
    return {"calls": per_call, "stores": stores, "import": imported, "creators": creators, "side_by_side": side_by_side,
            "functional": functional, "platform": platform_count, "own": own, "steps": steps}


def import_steps(interpreter, folder, own):
    """The module's own work in the import by step (IMPORT_STEPS), of
    `own` in all: readying, the tables and registering without
    _quelda's share of each, which goes to the wrappers' step whole."""
    def count(name, *patterns):
        return dumps(callgrind(interpreter, folder, name, CREATORS_RUN,
                               ["--toggle-collect=" + pattern for pattern in patterns]))["total"]

    wrappers = count("wrappers", WRAPPERS)
    steps = {"siblings": count("siblings", *SIBLINGS), "wrappers": wrappers}
    for step, pattern in (("ready", READY), ("tables", TABLES), ("register", FINISH)):
        # Alone: the step's share outside _quelda and inside it; beside
        # _quelda's initialiser: the share outside, and _quelda less the
        # share inside.
        steps[step] = (count(step, pattern) + count("wrappers-" + step, WRAPPERS, pattern) - wrappers) // 2
    steps["ready"] -= steps["tables"]
    steps["rest"] = own - sum(steps.values())
    return steps


def floor_forms(interpreter):
    """The form each operation's floor takes on the interpreter (the floor's
    FORMS), each one that FLOOR_FORMS says why of."""
    forms = json.loads(interpreter.run("python", "-c",
                                       "import json, _bench_floor; print(json.dumps(_bench_floor.FORMS))"))
    unexplained = set(forms.values()) - set(form for form, _ in FLOOR_FORMS)
    if unexplained:
        raise SystemExit("bench: FLOOR_FORMS does not say why the floor takes %s" % ", ".join(sorted(unexplained)))
    return forms


def wall_times(interpreter, rounds, enumerations):
    calls = json.loads(interpreter.run("python", os.path.join(HERE, "calls.py"), "--wall", "--rounds", str(rounds)))
    calls["import"] = json.loads(interpreter.run("python", os.path.join(HERE, "import_time.py"), "--json",
                                                 "--enumerations", enumerations))
    return calls


# ------------------------------------------------------------------- build
# The parts of the build, by the path of what a compile makes (first match).
BUILD_PARTS = [
    ("generic adapters", re.compile(r"generated/(standin_)?generic_|assembly/(exports/)?generic[_/]|\.dir/generic/")),
    ("member tables", re.compile(r"generated/(members_|class_shapes_|standin_classes_)")),
    ("stand-in", re.compile(r"^standin/")),
    ("the rest", re.compile(r"")),
]


def build_times(build, interpreters):
    """From the build folder's ninja log (its latest line per output): the
    compile seconds by part, the slowest files and the count of files."""
    latest = {}
    try:
        with open(os.path.join(build, ".ninja_log")) as stream:
            for line in stream:
                if line.startswith("#"):
                    continue
                start, end, _, output = line.split("\t")[:4]
                if output.endswith(".o"):
                    latest[output] = (int(end) - int(start)) / 1000.0
    except OSError:
        return None
    parts = dict((name, 0.0) for name, _ in BUILD_PARTS)
    for output, seconds in latest.items():
        parts[next(name for name, pattern in BUILD_PARTS if pattern.search(output))] += seconds
    slowest = sorted(latest.items(), key=lambda item: -item[1])[:5]
    launcher = None
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as stream:
            found = re.search(r"^CMAKE_CXX_COMPILER_LAUNCHER:\w+=(.+)$", stream.read(), re.M)
            launcher = os.path.basename(found.group(1).strip()) if found else None
    except OSError:
        pass
    return {"parts": parts, "slowest": slowest, "files": len(latest), "interpreters": interpreters,
            "launcher": launcher}


def build_section(times):
    if times is None:
        return []
    parts = times["parts"]
    total = sum(parts.values())
    lines = ["## Build", "",
             "Compile seconds of the bench's build folder (%d %s, no tests): the sum of the times its ninja log "
             "gives its %d compiles. They are wall times of compiles run on every core at once, so they overstate "
             "the CPU time where compiles shared a core; watch the parts and their growth. The parts: "
             "the generic adapters (the module's per-element-type adapters and the stand-in's), the member tables "
             "(the module's and the stand-in's), the rest of the stand-in, and everything else." % (
                 times["interpreters"], "interpreter" if times["interpreters"] == 1 else "interpreters",
                 times["files"]), "",
             "| part | seconds | share |", "|---|--:|--:|"]
    for name, _ in BUILD_PARTS:
        lines.append("| %s | %.0f | %.0f %% |" % (name, parts[name], parts[name] / total * 100 if total else 0))
    lines += ["| all | %.0f | |" % total, "",
              "The slowest compiles (the build's critical path is at least the slowest): %s." % ", ".join(
                  "`%s` %.1f s" % (output.split("/")[-1][:-2], seconds) for output, seconds in times["slowest"]),
              "",
              "Every class-like type carries its members, so the member tables are whole: the sum is about "
              "%.1f minutes of compiles on 8 cores." % (total / 8 / 60),
              ""]
    if times["launcher"]:
        lines[-1:-1] = ["", "The folder compiles through `%s`: a cache hit takes a fraction of a compile, so these seconds "
                        "understate a clean build." % times["launcher"]]
    return lines


# ------------------------------------------------------------------ report
def duration(seconds):
    return "%s µs" % format(seconds * 1e6, ",.0f") if seconds >= 1e-4 else "%s ns" % format(seconds * 1e9, ",.0f")


def ratio(a, b, mark=None):
    value = a / b if b > 0 else float("inf")
    text = "%.2f" % value
    return "**%s**" % text if mark is not None and value > mark else text


def goal(version):
    """The goal of the own instructions against the floor's on CPython
    `version` ("3.11.7")."""
    found = tuple(int(part) for part in version.split(".")[:2])
    return next(limit for since, limit in GOALS if found >= since)


def section(wall, counts):
    limit = goal(wall["python"])
    lines = ["## CPython %s" % wall["python"], "",
             "| operation | floor's form | managed side | floor | zaviz | pybind11 | zaviz ÷ floor | zaviz ÷ pybind11 "
             "| own instructions: floor / zaviz / pybind11 | own: zaviz ÷ floor, zaviz's share off "
             "| own instructions: zaviz, the floor's share off | own: zaviz ÷ floor, the floor's share off "
             "| own: zaviz ÷ pybind11 | platform share: all / the module's callbacks (own) |",
             "|---|---|" + "--:|" * 12]
    worst, apart, over = None, None, []  # (the worse ratio, label); (the ways' difference, label); labels
    for key, label in wall["operations"]:
        t, ir = wall["seconds"][key], counts["calls"][key]
        own = {way: ir[way] - ir["managed"] for way in ("floor", "zaviz", "pybind11", FLOOR_SHARE)}
        ratios = [own[way] / own["floor"] for way in ("zaviz", FLOOR_SHARE)]
        worst = max(worst or (max(ratios), label), (max(ratios), label))
        apart = max(apart or (abs(ratios[0] - ratios[1]), label), (abs(ratios[0] - ratios[1]), label))
        if abs(ratios[0] - ratios[1]) > AGREEMENT:
            over.append(label)
        lines.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            label, wall["forms"][key], duration(t["managed"]), duration(t["floor"]), duration(t["zaviz"]),
            duration(t["pybind11"]),
            "%.2f" % t["zaviz/floor"], "%.2f" % t["zaviz/pybind11"],
            " / ".join(format(own[way], ",.0f") for way in ("floor", "zaviz", "pybind11")),
            ratio(own["zaviz"], own["floor"], limit), format(own[FLOOR_SHARE], ",.0f"),
            ratio(own[FLOOR_SHARE], own["floor"], limit), ratio(own["zaviz"], own["pybind11"]),
            " / ".join(format(ir[part], ",.0f") for part in ("platform", "callbacks"))))
    lines += ["", "Own instructions against the floor's, on the worse of the two ways: the worst row is %s, "
              "%s (the goal: at most %.1f); %s%s." % (
                  worst[1], ("**%.2f, above the goal**" if worst[0] > limit else "%.2f") % worst[0], limit,
                  "the two ways differ by at most %.3f (%s)" % apart if apart[0] >= 0.0005 else
                  "the two ways agree on every row",
                  "" if not over else "; **by more than %.2f** on %s (see *own instructions* above for what still "
                  "differs)" % (AGREEMENT, ", ".join(over)))]
    calls = counts["calls"]
    enum_own, int_own = (calls[key]["zaviz"] - calls[key]["managed"] for key in ("get_enum", "get_int"))
    type_own = (calls["get_type"]["zaviz"] - calls["get_type"]["managed"]) / CELLS
    value_own = (calls["get_value"]["zaviz"] - calls["get_value"]["managed"]) / CELLS
    lines += ["", "Enumeration results: the enumeration get costs %s own instructions, %.2f × the int get's %s; "
              "per cell, `Cell.type` costs %s, %.2f × `Cell.value`'s %s." % (
                  format(enum_own, ",.0f"), enum_own / int_own, format(int_own, ",.0f"), format(type_own, ",.0f"),
                  type_own / value_own, format(value_own, ",.0f"))]
    lines += ["", stores_line(counts["stores"])]
    imported = wall["import"]
    alone = imported["alone"]
    count = wall["enumerations"]

    def ms(instructions):  # a part's share of the import's wall time
        return alone * instructions / counts["import"] * 1e3

    creators_ms = ms(counts["creators"])
    side_by_side_ms = ms(counts["side_by_side"])
    rest = counts["import"] - counts["creators"] - counts["platform"] - counts["own"]
    lines += ["", "Import: a bare start takes %.1f ms, a start with `import vornal.zaviz` %.1f ms (%.1f × the bare "
              "start), the import alone %.1f ms (timed inside the process; medians of %d fresh processes each). "
              "The import executes %s instructions: the %d enumeration creators' %s (%.0f %%, about %.1f ms, "
              "%.0f µs per enumeration); the stand-in platform's %s (%.0f %%, about %.1f ms: loading the runtime "
              "and the interop assembly, whose registration of its entry points runs then, and resolving every "
              "bind; the real platform's own start replaces it); the module's own work %s (%.0f %%, about "
              "**%.1f ms**: the sibling imports, readying and registering the types, their tables and the "
              "interop and generic wrappers); and %s (%.0f %%, about %.1f ms) the interpreter's import of the "
              "module's file." % (
                  imported["bare"] * 1e3, imported["imported"] * 1e3, imported["imported"] / imported["bare"],
                  alone * 1e3, imported["runs"], format(counts["import"], ","), count,
                  format(counts["creators"], ","), counts["creators"] / counts["import"] * 100, creators_ms,
                  creators_ms / count * 1e3,
                  format(counts["platform"], ","), counts["platform"] / counts["import"] * 100,
                  ms(counts["platform"]),
                  format(counts["own"], ","), counts["own"] / counts["import"] * 100, ms(counts["own"]),
                  format(rest, ","), rest / counts["import"] * 100, ms(rest)),
              "",
              own_steps(counts),
              "",
              "Enumerations side by side (the enum module imported before either): the creators execute %s "
              "instructions, the enum module's own functional form making the same %d enumerations with the same "
              "members %s: creators ÷ functional form = **%.2f**. In wall time the creators take about %.1f ms "
              "(their share of the import's time), the functional form %.1f ms (timed inside a fresh process; "
              "median of %d)." % (
                  format(counts["side_by_side"], ","), count, format(counts["functional"], ","),
                  counts["side_by_side"] / counts["functional"], side_by_side_ms, imported["functional"] * 1e3,
                  imported["runs"]),
              ""]
    return lines


def stores_line(stores):
    """The sentence of the slice stores' own instructions per wrapper."""
    def per(kind, wrappers):
        return stores["store_%s_%d" % (kind, wrappers)]

    counts = sorted({int(key.rsplit("_", 1)[1]) for key in stores})
    first, last = counts[0], counts[-1]
    growth = {kind: per(kind, last) / per(kind, first) for kind in ("plain", "reinit")}
    relative = growth["reinit"] / growth["plain"]
    return ("Slice stores into an any-value list of n FormulaParseOptions, each followed by a str (`x[0:2n] = "
            "[w, s, ...]`), own instructions per wrapper, plain / each str's conversion re-initialising the "
            "wrapper ahead of it (which gives up the handle the store pinned): %s. From %s to %s wrappers the "
            "re-initialising store's grow × %.2f, the plain store's × %.2f: %s." % (
                "; ".join("%s wrappers %s / %s" % (format(n, ","), format(per("plain", n), ",.0f"),
                                                    format(per("reinit", n), ",.0f")) for n in counts),
                format(first, ","), format(last, ","), growth["reinit"], growth["plain"],
                ("%.2f × the plain store's growth, within the goal of %.1f" if relative <= STORE_GROWTH_GOAL else
                 "**%.2f × the plain store's growth, above the goal of %.1f**") % (relative, STORE_GROWTH_GOAL)))


def own_steps(counts):
    """The sentence of the module's own work in the import by step."""
    steps = counts["steps"]
    largest = max(IMPORT_STEPS, key=lambda step: steps[step[0]])
    return "The module's own work by step: %s. Its largest share: %s; in all %s, %s." % (
        "; ".join("%s %s (%.0f %%)" % (label, format(steps[key], ","), steps[key] / counts["own"] * 100)
                  for key, label in IMPORT_STEPS),
        largest[1].split(" (")[0], format(counts["own"], ","),
        "within the goal of %s" % format(IMPORT_GOAL, ",.0f") if counts["own"] <= IMPORT_GOAL else
        "**above the goal of %s**" % format(IMPORT_GOAL, ",.0f"))


def import_steps_section(results):
    """The module's own work in the import, by step and interpreter."""
    tags = [tag for tag in TAGS if tag in results]
    if not tags:
        return []
    lines = ["## The import's own work", "",
             "The instructions the module itself executes in the import (inside `%s`, less the enumeration "
             "creators and the stand-in platform), by step, in millions; the goal is at most %s on every "
             "interpreter. Each step is counted in a run of its own, collection switched on only inside its "
             "functions: the sibling imports inside `%s`; readying a type inside `%s` (less its tables), its "
             "tables inside `%s`, registering it inside `%s`, each less the share inside `%s` (the interop and "
             "generic wrappers, whose step is all of it; that share counted with collection switched off again "
             "inside the step's functions there: a run with collection switched on inside both `%s` and the step's "
             "functions counts the share outside and the wrappers less the share inside). The rest is the "
             "module's own work less the steps." % (
                 MODULE_INIT, format(IMPORT_GOAL, ",.0f"), "`, `".join(SIBLINGS), READY, TABLES, FINISH,
                 WRAPPERS, WRAPPERS), "",
             "| step | " + " | ".join("CPython %s" % results[tag][0]["python"] for tag in tags) + " |",
             "|---|" + "--:|" * len(tags)]
    for key, label in IMPORT_STEPS:
        lines.append("| %s | %s |" % (label, " | ".join("%.2f" % (results[tag][1]["steps"][key] / 1e6)
                                                          for tag in tags)))
    lines += ["| **the module's own work** | %s |" % " | ".join(
        ("%.2f" if results[tag][1]["own"] <= IMPORT_GOAL else "**%.2f, above the goal**") %
        (results[tag][1]["own"] / 1e6) for tag in tags), ""]
    return lines


def report(results, rounds, build=None):
    cpu = "?"
    try:
        with open("/proc/cpuinfo") as stream:
            cpu = re.search(r"^model name\s*: (.*)$", stream.read(), re.M).group(1)
    except (OSError, AttributeError):
        pass
    operations = next(iter(results.values()))[0]["operations"]
    lines = [
        "# The binding's cost", "",
        "Written by `tools/bench` on %s (%s, %d cores, %s)." % (
            datetime.date.today().isoformat(), cpu, os.cpu_count() or 0, platform.system()), "",
        "The same stand-in entry points, with the same arguments and on the same managed objects, called in one "
        "process per interpreter through vornal.zaviz, through the floor (`bench/floor.cpp`: a minimal hand-written "
        "extension that parses the arguments, calls the entry point and builds the result, each row in the "
        "leanest form such an extension takes on that interpreter, making the same entry point calls as the "
        "module, a result handle that a status of success handed out wrapped without a look for an error, as the "
        "module wraps it) and through a pybind11 "
        "binding (`bench/peer.cpp`); the floor and the peer bind the entry points by name through the wrapper "
        "library the module started and use the managed objects the module made.", "",
        "- *managed side*: the entry points alone, called from C with no Python in between (`managed()` of the "
        "floor). The stand-in's managed side finds every call's behaviour by name and keeps every value in "
        "general tables, so it dominates every whole-call time.",
        "- *floor*, *zaviz*, *pybind11*: the whole call from Python, the best of %d rounds of a loop of about "
        "0.5 ms, the loop's own pass taken off; the ratios beside them are the medians of the rounds' ratios (the "
        "ways of an operation run one right after the other). Wall time on this machine is noisy; the instruction "
        "counts are not." % rounds,
        "- *own instructions*: per call, the instructions the binding itself executes (callgrind; two runs of a "
        "build agree to the instruction): a region's count less the stand-in platform's share in it (the "
        "inclusive cost of every call from outside the platform's objects, its runtime, wrapper library and "
        "assemblies, into them: the entry points with their allocations, less the callbacks they make into the "
        "module, which are the binding's own), less what `managed()` executes outside the platform for the same entry point calls (its loop, "
        "dropping the results). The ways of an operation make the same calls into the platform in the same "
        "state: every region runs in a child forked from one prepared process (the subjects made, every way of "
        "every operation warmed), so that each starts from the same heap, handle table and caches whatever ran "
        "before it, at the start of a page of the stack (`at_page_start()` of the floor) whatever the process's "
        "environment and arguments took above it; and the Python loops of every way drop each result when the "
        "next one comes. The calls run with glibc's AVX2 string functions switched off (`%s`): their memcmp takes "
        "another road when an operand may lie near the end of its page, and the stand-in compares keys it builds "
        "on its stack, whose places follow the depth of the binding's frames above the entry point. zaviz's own "
        "instructions are given both ways: with its own region's platform share taken off, and with the floor "
        "region's. What still differs between the two shares is the stand-in's scan of a member name it copies "
        "to its stack for a method call (glibc's memchr takes another road where the name's first 16 bytes "
        "cross a 64-byte line): a few instructions per call, fixed for a build. Own ratios above the goal (at "
        "most %.1f of the floor's on CPython %d.%d and later%s) are in bold." % (
            " ".join("%s=%s" % item for item in sorted(CALLS_ENVIRONMENT.items())),
            GOALS[0][1], GOALS[0][0][0], GOALS[0][0][1],
            "".join(", %.1f on %d.%d" % (limit, since[0], since[1]) for since, limit in GOALS[1:])),
        "- Operations: `count_of_styles_in_pool`, `file_name`, `settings` and `file_name = ...` of a Workbook; "
        "`calc_mode` and `calc_mode = CalcModeType.MANUAL` of its WorkbookSettings (an enumeration property); "
        "`Worksheet.move_to(0)`; `Workbook.replace(str, str)` (its first overload) and "
        "`Workbook.replace(str, str, ReplaceOptions)` (its ninth and last); `Workbook()`; `list[500]` and a whole "
        "iteration of a managed WorksheetCollection of 1,000 worksheets; the road users take most: "
        "`Cell.put_value(7)` (its Int32 overload, the second of eight: the floor and the peer pass over the "
        "Boolean overload first, the floor with one type test), `Cell.put_value(a wrapper)` (a ReplaceOptions, "
        "its any-value overload, the last of eight), `Cell.value = a_datetime` (a naive datetime, its kind told by "
        "the any-value tests), `Daror.get(row=5, column=0)` and `get(cell_name=\"A6\")` "
        "called in turn (a pair a call: the group's two keyword forms alternating), `Cell.value` and `Cell.type` "
        "(a CellValueType) on "
        "each of 10,000 cells in one call, and a whole iteration of a Daror of those 10,000 cells (its "
        "enumerator's items are the cells the managed side builds through the module's write table, for every "
        "way).",
        "- *platform share*: per call, the floor region's share of the stand-in platform, all of it (the "
        "entry points with their allocations, logging and lookups, the callbacks they make included) / the "
        "callbacks it makes into the module, which count as the binding's own instructions in every way (the "
        "floor and the peer run on the module's callback tables too), both ways of zaviz's included; "
        "`managed()`, which makes the same calls, has them taken off with the rest of its share. What each "
        "row's share holds: %s." % "; ".join("%s: %s" % (label, PLATFORM_SHARES[key]) for key, label in operations),
        "- *floor's form*: the form each row's floor takes on that interpreter, and why: %s." % "; ".join(
            "%s: %s" % (form, why) for form, why in FLOOR_FORMS),
        "- Enumeration results: the floor gives the member its table holds (*floor's form*); the peer calls the "
        "enumeration class with the value; vornal.zaviz gives the member its index of the class's members by value "
        "holds, read from the class's own value map and again when the version tag of the class's dictionary or "
        "of the map says it changed, and for a value the map lacks calls the class. An enumeration argument is a "
        "member of its class, read as its value, in every way.",
        CONSTRUCTOR_ROAD,
        "- Import: counted by callgrind between two client requests around the import statement; the enumeration "
        "creators' share with collection switched on only inside `%s` (as they run in the import, the import of "
        "the enum module by the first of them included where the interpreter has not imported it at start-up; for "
        "the side-by-side figure with the enum module imported before, as for the functional form); their time is "
        "that share of the import's wall time. The functional form "
        "(`bench/enumerations.py`) makes the same enumerations, in the same order, with the same members and "
        "`module=`, in a process without vornal.zaviz, and keeps them. The stand-in platform's share is counted "
        "the same way inside `%s`, the module's own work inside `%s` with collection switched off again inside "
        "either of those; what is left is the interpreter's own import of the module's file. The start-up runs "
        "with the cyclic collector paused (put back as it was found), in the creators too; the functional form "
        "runs with it as the process has it." % (CREATORS, PLATFORM, MODULE_INIT), ""]
    lines += import_steps_section(results)
    for tag in TAGS:
        if tag in results:
            lines += section(*results[tag])
    lines += build_section(build)
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--python", action="append", default=[], help="3.6 ... 3.11 (default: every one built)")
    parser.add_argument("--rounds", type=int, default=161)
    parser.add_argument("--out", default=RESULTS, help="where the figures go (default %s)" % os.path.relpath(RESULTS, ROOT))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    wanted = {"py" + version.replace(".", "") for version in args.python}
    interpreters = [Interpreter(build, tag) for tag in TAGS
                    if os.path.isdir(os.path.join(build, "stage", "py", tag, "bench")) and (not wanted or tag in wanted)]
    if not interpreters:
        raise SystemExit("bench: no interpreter with the benchmarks' extensions in %s (run tools/bench)" % build)
    if shutil.which("valgrind") is None:
        raise SystemExit("bench: valgrind is missing (tools/prereqs installs it)")
    folder = tempfile.mkdtemp(prefix="zaviz-bench-")
    try:
        enumerations = write_enumerations(folder)
        forms = {i.tag: floor_forms(i) for i in interpreters}
        print("bench: counting instructions under callgrind (%s)" % ", ".join(i.tag for i in interpreters), flush=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(interpreters)) as pool:
            counts = dict(zip([i.tag for i in interpreters],
                              pool.map(lambda i: instruction_counts(i, folder, enumerations), interpreters)))
        results = {}
        for interpreter in interpreters:
            print("bench: timing %s" % interpreter.tag, flush=True)
            wall = wall_times(interpreter, args.rounds, enumerations)
            wall["forms"] = forms[interpreter.tag]
            results[interpreter.tag] = (wall, counts[interpreter.tag])
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    out = os.path.abspath(args.out)
    if not os.path.isdir(os.path.dirname(out)):
        os.makedirs(os.path.dirname(out))
    with open(out, "w") as stream:
        stream.write(report(results, args.rounds, build_times(build, len(interpreters))) + "\n")
    print("bench: figures written to %s" % os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main()
