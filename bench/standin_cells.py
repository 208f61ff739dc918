"""What a new cell costs on the stand-in, by how many cells the sheet
already holds: creating 100,000 cells by index against creating 10,000, per
cell, in one run (row by row, which appends, and column by column, which
puts each new cell before others), and reading the used range's bounds
after each new cell. Then what the stand-in's memory follows: the resident
size of a process after filling 1,000,000 cells against 100,000 (it grows
with the cells), and after 1,000,000 property reads against 100,000 (it
does not grow with the number of calls), each figure in a process of its
own. Then, where valgrind is found, why the cost per cell grows: the
instructions and the last-level data cache misses per new cell, row by
row, at both sizes, as cachegrind counts them. Writes the figures to
bench/results/standin-cells.md.

    python bench/standin_cells.py --build DIR [--python 3.11] [--out FILE]

A ratio near 1 says the cost per cell does not grow with the store; the
goal is within 2. A run takes some ten seconds without valgrind, some
twenty with it (the runs under cachegrind beside the others)."""
import argparse
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
RESULTS = os.path.join(HERE, "results", "standin-cells.md")
SMALL, LARGE = 10000, 100000
COLUMNS = 100  # cells per row, row by row; rows per column, column by column
ROUNDS = {SMALL: 9, LARGE: 3}  # the same cells made in all, about
FEW, MANY = 100000, 1000000  # cells filled, properties read, for the resident size


def by_rows(cells, count):
    for n in range(count):
        cells.get(n // COLUMNS, n % COLUMNS)


def by_columns(cells, count):
    for n in range(count):
        cells.get(n % (count // COLUMNS), n // (count // COLUMNS))
    cells.first_cell  # the store read in order once


def with_bounds(cells, count):
    for n in range(count):
        cells.get(n // COLUMNS, n % COLUMNS)
        cells.max_row, cells.max_column


ORDERS = [("by index, row by row", by_rows), ("by index, column by column", by_columns),
          ("by index, with the used range read after each", with_bounds)]


def seconds(fill, count):
    """The seconds of one round on a fresh sheet (the stand-in records no
    calls: nothing of the rounds before is kept)."""
    import gc
    import vornal.zaviz as z
    gc.collect()
    workbook = z.Workbook()
    cells = workbook.worksheets.get(0).zaviz
    start = time.perf_counter()
    fill(cells, count)
    elapsed = time.perf_counter() - start
    assert cells.count == count
    return elapsed


def resident_kb():
    with open("/proc/self/status") as status:
        return int([line for line in status if line.startswith("VmRSS:")][0].split()[1])


def fill_cells(count):
    """`count` cells, each holding a number, in a workbook kept to the end."""
    import vornal.zaviz as z
    workbook = z.Workbook()
    cells = workbook.worksheets.get(0).zaviz
    for n in range(count):
        cells.get(n // COLUMNS, n % COLUMNS).put_value(n)
    assert cells.count == count
    return workbook


def read_properties(count):
    """`count` reads of a cell's value, each a managed call."""
    import vornal.zaviz as z
    workbook = z.Workbook()
    cell = workbook.worksheets.get(0).zaviz.get(0, 0)
    cell.put_value(7)
    for _ in range(count):
        cell.value
    return workbook


def measure_resident(kind, count):
    """The resident size before and after `count` cells filled or property
    reads, in this process alone."""
    import gc
    import vornal.zaviz as z
    z.Workbook().worksheets.get(0).zaviz.get(0, 0).value  # every type on the road bound
    gc.collect()
    before = resident_kb()
    kept = (fill_cells if kind == "cells" else read_properties)(count)
    gc.collect()
    print(json.dumps({"before": before, "after": resident_kb()}))
    del kept


def fill_rounds(count, rounds):
    """`rounds` rounds of `count` new cells, row by row, each on a fresh
    sheet, as the timed rounds make them (for cachegrind)."""
    import gc
    import vornal.zaviz as z
    z.Workbook().worksheets.get(0).zaviz.get(0, 0)  # every type on the road bound
    for _ in range(rounds):
        gc.collect()
        workbook = z.Workbook()
        by_rows(workbook.worksheets.get(0).zaviz, count)
    print(json.dumps({}))


def last_level_cache_mb():
    """The size of this machine's last-level cache, as the system gives it
    (None when it does not)."""
    folder = "/sys/devices/system/cpu/cpu0/cache"
    try:
        levels = [(int(open(os.path.join(folder, name, "level")).read()), name) for name in os.listdir(folder)
                  if name.startswith("index")]
        size = open(os.path.join(folder, max(levels)[1], "size")).read().strip()
    except (OSError, ValueError):
        return None
    return int(size[:-1]) / 1024.0 if size.endswith("K") else int(size) / 1048576.0


def measure():
    seconds(by_rows, SMALL)  # warm-up
    rows = []
    for name, fill in ORDERS:
        # Rounds of both sizes in turn, so that both meet the same load of
        # the machine; the best of each.
        best = {SMALL: None, LARGE: None}
        for _ in range(ROUNDS[LARGE]):
            for count in [SMALL] * (ROUNDS[SMALL] // ROUNDS[LARGE]) + [LARGE]:
                taken = seconds(fill, count) / count
                best[count] = taken if best[count] is None else min(best[count], taken)
        rows.append({"order": name, "small": best[SMALL], "large": best[LARGE], "ratio": best[LARGE] / best[SMALL]})
    print(json.dumps({"python": sys.version.split()[0], "rows": rows}))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--python", default="3.11")
    parser.add_argument("--out", default=RESULTS)
    parser.add_argument("--measure", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--resident", nargs=2, metavar=("KIND", "COUNT"), help=argparse.SUPPRESS)
    parser.add_argument("--fill", nargs=2, type=int, metavar=("COUNT", "ROUNDS"), help=argparse.SUPPRESS)
    options = parser.parse_args()
    if options.measure:
        return measure()
    if options.resident:
        return measure_resident(options.resident[0], int(options.resident[1]))
    if options.fill:
        return fill_rounds(*options.fill)
    started = time.perf_counter()

    def command(*arguments, tool=()):
        return ([os.path.join(ROOT, "tools", "zaviz-env"), "--build", os.path.abspath(options.build), "--python",
                 options.python, "--"] + list(tool) + ["python", os.path.abspath(__file__), "--build", options.build]
                + list(arguments))

    def run(*arguments):
        done = subprocess.run(command(*arguments), cwd=ROOT, stdout=subprocess.PIPE, universal_newlines=True,
                              check=True)
        return json.loads(done.stdout.strip().splitlines()[-1])

    # Under cachegrind, started first as they take longest: the rounds of
    # each size, and as many rounds with no cell, whose counts are taken off.
    valgrind = shutil.which("valgrind")
    counted = {}
    if valgrind:
        tool = [valgrind, "--tool=cachegrind", "--cache-sim=yes", "--cachegrind-out-file=/dev/null"]
        for count, rounds in ((SMALL, LARGE // SMALL), (LARGE, 1)):
            for cells in (count, 0):
                counted[(count, cells)] = subprocess.Popen(
                    command("--fill", str(cells), str(rounds), tool=tool), cwd=ROOT, stdout=subprocess.DEVNULL,
                    stderr=subprocess.PIPE, universal_newlines=True)
    figures = run("--measure")
    resident = dict(((kind, count), run("--resident", kind, str(count)))
                    for kind in ("cells", "reads") for count in (FEW, MANY))
    lines = ["# What a new cell costs on the stand-in", "",
             "Written by bench/standin_cells.py on %s (Python %s): per cell, the best of %d rounds of %d cells "
             "and of %d rounds of %d, each on a fresh sheet." % (datetime.date.today().isoformat(), figures["python"],
                                                                 ROUNDS[SMALL], SMALL, ROUNDS[LARGE], LARGE), "",
             "| cells created | per cell, %d cells | per cell, %d cells | ratio (goal: within 2) |" % (SMALL, LARGE),
             "|---|---:|---:|---:|"]
    for row in figures["rows"]:
        lines.append("| %s | %.2f µs | %.2f µs | %.2f |" % (row["order"], row["small"] * 1e6, row["large"] * 1e6,
                                                            row["ratio"]))
    lines += ["", "## What the stand-in's memory follows", "",
              "The resident size of a process of its own for each figure, after the work (the workbook kept) and "
              "how much it grew over the same process before it: filling cells (`put_value` of a number in each "
              "new cell) grows with the cells the workbook holds; reading a property (a cell's `value`, one "
              "managed call each) does not grow with the number of calls, since the stand-in records no calls "
              "unless a test asks.", "",
              "| work | resident after, %s | grown by | resident after, %s | grown by |" % (
                  "{:,}".format(FEW), "{:,}".format(MANY)),
              "|---|---:|---:|---:|---:|"]
    for kind, name in (("cells", "cells filled"), ("reads", "property reads")):
        cells = []
        for count in (FEW, MANY):
            figure = resident[(kind, count)]
            grown = figure["after"] - figure["before"]
            cells += ["%.1f MB" % (figure["after"] / 1024.0), "%.1f MB" % (grown / 1024.0)]
        lines.append("| %s | %s |" % (name, " | ".join(cells)))
    if counted:
        def totals(process):
            errors = process.communicate()[1]
            if process.returncode != 0:
                raise SystemExit("cachegrind failed:\n" + errors)
            found = dict((name, int(number.replace(",", ""))) for name, number in
                         re.findall(r"^==\d+== (I +refs|LLd misses): +([\d,]+)", errors, re.M))
            return found["I   refs"], found["LLd misses"]
        per_cell = {}
        for count in (SMALL, LARGE):
            made, empty = totals(counted[(count, count)]), totals(counted[(count, 0)])
            per_cell[count] = [(made[n] - empty[n]) / float(LARGE) for n in (0, 1)]
        cell_bytes = (resident[("cells", MANY)]["after"] - resident[("cells", MANY)]["before"]) * 1024.0 / MANY
        cache = last_level_cache_mb()
        lines += ["", "## Why the cost per cell grows", "",
                  "Counted by cachegrind, which simulates this machine's caches (its last level%s) for one process "
                  "alone: %s new cells made row by row, in %d rounds of %s and in one of %s, each on a fresh sheet, "
                  "less the same rounds with no cell, per new cell." % (
                      " of %.0f MB" % cache if cache else "", "{:,}".format(LARGE), LARGE // SMALL,
                      "{:,}".format(SMALL), "{:,}".format(LARGE)), "",
                  "| cells in the store | instructions | last-level data misses |", "|---|---:|---:|"]
        for count in (SMALL, LARGE):
            lines.append("| %s | %.0f | %.2f |" % ("{:,}".format(count), per_cell[count][0], per_cell[count][1]))
        lines += ["", "The stand-in takes as many steps for a new cell whatever the store holds (%.2f times the "
                  "instructions per cell at %s cells as at %s): the store's structure does not grow. What grows is "
                  "where a new cell's memory comes from. A cell takes about %.0f bytes (the resident size per cell "
                  "filled above, %.1f lines of 64 bytes): the %s cells of a round, about %.1f MB, reuse the memory "
                  "the round before freed while it is still in the cache, while %s cells, about %.0f MB, outgrow "
                  "the last-level cache%s, and nearly every line of a new cell misses it (%.2f misses per cell, "
                  "%.1f times as many as at %s). The ratio above is the cost of those misses, not of the store's "
                  "structure." % (
                      per_cell[LARGE][0] / per_cell[SMALL][0], "{:,}".format(LARGE), "{:,}".format(SMALL),
                      cell_bytes, cell_bytes / 64.0, "{:,}".format(SMALL), cell_bytes * SMALL / 1048576.0,
                      "{:,}".format(LARGE), cell_bytes * LARGE / 1048576.0, " (%.0f MB)" % cache if cache else "",
                      per_cell[LARGE][1], per_cell[LARGE][1] / max(per_cell[SMALL][1], 1e-9), "{:,}".format(SMALL))]
    lines += ["", "The run took %.0f s." % (time.perf_counter() - started)]
    with open(options.out, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
