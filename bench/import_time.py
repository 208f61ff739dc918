"""Import time of vornal.zaviz on the stand-in platform against a bare
interpreter start: the median wall time of repeated fresh processes of each
kind and their ratio, printed (with --json: as JSON, which bench/bench.py
reads; tools/bench keeps the figures of every interpreter in
bench/results/binding-cost.md). It writes no file.
With --enumerations SPECS (bench/enumerations.py) a third kind of fresh
process times the enum module's functional form making the same
enumerations, beside them.

    tools/zaviz-env --python 3.11 python bench/import_time.py [--runs 21] [--json] [--enumerations SPECS]

Run it inside the stand-in platform's environment (tools/zaviz-env), so that
the fresh processes find the module and the platform."""
import argparse
import json
import os
import platform
import statistics
import subprocess
import sys
import time

BARE = "pass"
# The import also times itself inside the process: "import alone" is not
# the difference of two noisy medians.
IMPORT = "import time; t = time.perf_counter(); import vornal.zaviz; print(time.perf_counter() - t)"


def wall_time(code):
    """The process's wall time and what it printed."""
    start = time.perf_counter()
    out = subprocess.check_output([sys.executable, "-c", code], universal_newlines=True)
    return time.perf_counter() - start, out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=21, help="fresh processes of each kind (default 21)")
    parser.add_argument("--json", action="store_true", help="print the medians as JSON")
    parser.add_argument("--enumerations", metavar="SPECS", help="also time the functional form (bench/enumerations.py)")
    args = parser.parse_args()
    wall_time(IMPORT)  # fails early when the module is not found; warms the file cache
    functional_form = None
    if args.enumerations:
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "enumerations.py")
        functional_form = [sys.executable, script, args.enumerations, "--wall"]
    bare, imported, alone, functional = [], [], [], []
    for _ in range(args.runs):  # interleaved, so that drifts of the machine hit every kind alike
        bare.append(wall_time(BARE)[0])
        seconds, out = wall_time(IMPORT)
        imported.append(seconds)
        alone.append(float(out))
        if functional_form:
            functional.append(json.loads(subprocess.check_output(functional_form, universal_newlines=True))["seconds"])
    bare_median, import_median = statistics.median(bare), statistics.median(imported)
    alone_median = statistics.median(alone)
    functional_median = statistics.median(functional) if functional else None
    if args.json:
        print(json.dumps({"python": platform.python_version(), "runs": args.runs, "bare": bare_median,
                          "imported": import_median, "alone": alone_median, "functional": functional_median}))
        return
    lines = [
        "python %s (%s), %d runs each" % (platform.python_version(), sys.executable, args.runs),
        "bare interpreter start   median %8.2f ms" % (bare_median * 1000),
        "start + import           median %8.2f ms" % (import_median * 1000),
        "import alone             median %8.2f ms (timed inside the process)" % (alone_median * 1000),
        "ratio (start + import) / bare start: %.2f" % (import_median / bare_median),
    ]
    if functional_median is not None:
        lines.append("enum functional form     median %8.2f ms (the same enumerations, timed inside the process)" %
                     (functional_median * 1000))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
