"""Runs the benchmarks on the interpreters of a build and writes the
figures to bench/results/binding-cost.md (tools/bench builds first, then
runs this with the newest interpreter).

    python bench/bench.py --build DIR [--python 3.11]... [--rounds 161]

Per interpreter:
  1. under callgrind, every interpreter at once (instruction counts do not
     mind): the calls (calls.py --instructions), a bare start, the import of
     vornal.zaviz, and that import counting only inside the enumeration
     creators (wrpPy_eypi_*);
  2. one interpreter after the other, nothing else of the bench running: the
     calls' wall time (calls.py --wall) and the import's (import_time.py
     --json)."""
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


class Interpreter(object):
    def __init__(self, build, tag):
        self.build, self.tag = build, tag
        self.bench_path = os.path.join(build, "stage", "py", tag, "bench")

    def command(self, *command):
        return [os.path.join(ROOT, "tools", "zaviz-env"), "--build", self.build, "--python", self.tag, "--"] + list(command)

    def run(self, *command):
        environment = {key: value for key, value in os.environ.items() if key not in ("PYTHONPATH", "LD_PRELOAD")}
        environment.update(PYTHONPATH=self.bench_path, PYTHONHASHSEED="0")
        done = subprocess.run(self.command(*command), cwd=ROOT, env=environment, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, universal_newlines=True)
        if done.returncode != 0:
            raise SystemExit("bench: %s failed on %s:\n%s" % (" ".join(command), self.tag, done.stderr[-3000:]))
        return done.stdout


def callgrind(interpreter, folder, name, code=None, options=()):
    """Runs python (the calls, or `code`) under callgrind; the dump files."""
    out = os.path.join(folder, "%s-%s.%%p" % (interpreter.tag, name))
    python = ["python", os.path.join(HERE, "calls.py"), "--instructions"] if code is None else ["python", "-c", code]
    interpreter.run("valgrind", "--tool=callgrind", "--dump-line=no", "--callgrind-out-file=" + out, *options, *python)
    return sorted(glob.glob(out.replace("%p", "*")))


def dumps(files):
    """Instructions by the label of the dump that holds them (the last dump,
    at exit, under "total")."""
    found = {}
    for path in files:
        with open(path) as stream:
            head = stream.read(4096)
        label = re.search(r"^desc: Trigger: Client Request: (.*)$", head, re.M)
        found[label.group(1) if label else "total"] = int(re.search(r"^summary: (\d+)$", head, re.M).group(1))
    return found


def instruction_counts(interpreter, folder):
    """Per operation and way, instructions per call (the regions' own
    cost and, for the Python loops, the loop's pass taken off); and the
    import's instructions."""
    regions = dumps(callgrind(interpreter, folder, "calls"))
    count = max(int(label.split()[2]) for label in regions if label.startswith("empty loop"))
    passes = {way: (regions["empty %s %d" % (way, count)] - regions["empty %s 0" % way]) / count
              for way in ("loop", "managed")}
    per_call = {}
    for label, value in regions.items():
        if label == "total" or label.startswith("empty ") or label.endswith(" 0"):
            continue
        key, way, n = label.split()
        cost = (value - regions["%s %s 0" % (key, way)]) / int(n)
        per_call.setdefault(key, {})[way] = cost - passes["managed" if way == "managed" else "loop"]
    start = dumps(callgrind(interpreter, folder, "bare", "pass"))["total"]
    imported = dumps(callgrind(interpreter, folder, "import", "import vornal.zaviz"))["total"]
    creators = dumps(callgrind(interpreter, folder, "creators", "import vornal.zaviz",
                               ["--toggle-collect=" + CREATORS]))["total"]
    return {"calls": per_call, "start": start, "import": imported - start, "creators": creators}


def wall_times(interpreter, rounds):
    calls = json.loads(interpreter.run("python", os.path.join(HERE, "calls.py"), "--wall", "--rounds", str(rounds)))
    calls["import"] = json.loads(interpreter.run("python", os.path.join(HERE, "import_time.py"), "--json"))
    return calls


# ------------------------------------------------------------------ report
def duration(seconds):
    return "%s µs" % format(seconds * 1e6, ",.0f") if seconds >= 1e-4 else "%s ns" % format(seconds * 1e9, ",.0f")


def ratio(a, b, mark=None):
    value = a / b if b > 0 else float("inf")
    text = "%.2f" % value
    return "**%s**" % text if mark is not None and value > mark else text


def section(wall, counts):
    lines = ["## CPython %s" % wall["python"], "",
             "| operation | managed side | floor | zaviz | pybind11 | zaviz ÷ floor | zaviz ÷ pybind11 "
             "| own instructions: floor / zaviz / pybind11 | own: zaviz ÷ floor | own: zaviz ÷ pybind11 |",
             "|---|" + "--:|" * 9]
    for key, label in wall["operations"]:
        t, ir = wall["seconds"][key], counts["calls"][key]
        own = {way: ir[way] - ir["managed"] for way in ("floor", "zaviz", "pybind11")}
        lines.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            label, duration(t["managed"]), duration(t["floor"]), duration(t["zaviz"]), duration(t["pybind11"]),
            "%.2f" % t["zaviz/floor"], "%.2f" % t["zaviz/pybind11"],
            " / ".join(format(own[way], ",.0f") for way in ("floor", "zaviz", "pybind11")),
            ratio(own["zaviz"], own["floor"], 1.5), ratio(own["zaviz"], own["pybind11"])))
    imported = wall["import"]
    alone = imported["alone"]
    share = counts["creators"] / counts["import"]
    lines += ["", "Import: a bare start takes %.1f ms, a start with `import vornal.zaviz` %.1f ms (%.1f × the bare "
              "start), the import alone %.1f ms (timed inside the process; medians of %d fresh processes each). "
              "The import executes %s instructions; %s of them (%.0f %%) are the %d enumeration creators', "
              "about %.1f ms of the import, %.0f µs per enumeration." % (
                  imported["bare"] * 1e3, imported["imported"] * 1e3, imported["imported"] / imported["bare"],
                  alone * 1e3, imported["runs"], format(counts["import"], ","), format(counts["creators"], ","),
                  share * 100, wall["enumerations"], alone * share * 1e3, alone * share / wall["enumerations"] * 1e6),
              ""]
    return lines


def report(results, rounds):
    cpu = "?"
    try:
        with open("/proc/cpuinfo") as stream:
            cpu = re.search(r"^model name\s*: (.*)$", stream.read(), re.M).group(1)
    except (OSError, AttributeError):
        pass
    lines = [
        "# The binding's cost", "",
        "Written by `tools/bench` on %s (%s, %d cores, %s)." % (
            datetime.date.today().isoformat(), cpu, os.cpu_count() or 0, platform.system()), "",
        "The same stand-in entry points, with the same arguments and on the same managed objects, called in one "
        "process per interpreter through vornal.zaviz, through the floor (`bench/floor.cpp`: a minimal hand-written "
        "extension that parses the arguments, calls the entry point and builds the result) and through a pybind11 "
        "binding (`bench/peer.cpp`); the floor and the peer bind the entry points by name through the wrapper "
        "library the module started and use the managed objects the module made.", "",
        "- *managed side*: the entry points alone, called from C with no Python in between (`managed()` of the "
        "floor). The stand-in's managed side logs every call, so it dominates every whole-call time.",
        "- *floor*, *zaviz*, *pybind11*: the whole call from Python, the best of %d rounds of a loop of about "
        "0.5 ms, the loop's own pass taken off; the ratios beside them are the medians of the rounds' ratios (the "
        "ways of an operation run one right after the other). Wall time on this machine is noisy; the instruction "
        "counts are not." % rounds,
        "- *own instructions*: instructions per call beyond the managed side's (callgrind, deterministic): what "
        "each binding itself costs. Own ratios above 1.5 are in bold.",
        "- Operations: `count_of_styles_in_pool`, `file_name`, `settings` and `file_name = ...` of a Workbook; "
        "`Worksheet.move_to(0)`; `Workbook.replace(str, str)` (its first overload) and "
        "`Workbook.replace(str, str, ReplaceOptions)` (its ninth and last); `Workbook()`; `list[500]` and a whole "
        "iteration of a managed WorksheetCollection of 1,000 worksheets.",
        "- Import: the enumeration creators' share is counted by callgrind with collection switched on only "
        "inside `%s`; their time is that share of the import's wall time." % CREATORS, ""]
    for tag in TAGS:
        if tag in results:
            lines += section(*results[tag])
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--python", action="append", default=[], help="3.6 ... 3.11 (default: every one built)")
    parser.add_argument("--rounds", type=int, default=161)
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
        print("bench: counting instructions under callgrind (%s)" % ", ".join(i.tag for i in interpreters), flush=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(interpreters)) as pool:
            counts = dict(zip([i.tag for i in interpreters],
                              pool.map(lambda i: instruction_counts(i, folder), interpreters)))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    results = {}
    for interpreter in interpreters:
        print("bench: timing %s" % interpreter.tag, flush=True)
        results[interpreter.tag] = (wall_times(interpreter, args.rounds), counts[interpreter.tag])
    if not os.path.isdir(os.path.dirname(RESULTS)):
        os.makedirs(os.path.dirname(RESULTS))
    with open(RESULTS, "w") as stream:
        stream.write(report(results, args.rounds) + "\n")
    print("bench: figures written to %s" % os.path.relpath(RESULTS, ROOT))


if __name__ == "__main__":
    main()
