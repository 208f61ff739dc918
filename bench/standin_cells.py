"""What a new cell costs on the stand-in, by how many cells the sheet
already holds: creating 100,000 cells by index against creating 10,000, per
cell, in one run (row by row, which appends, and column by column, which
puts each new cell before others), and reading the used range's bounds
after each new cell. Writes the ratios to bench/results/standin-cells.md.

    python bench/standin_cells.py --build DIR [--python 3.11] [--out FILE]

A ratio near 1 says the cost per cell does not grow with the store; the
goal is within 2."""
import argparse
import datetime
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
RESULTS = os.path.join(HERE, "results", "standin-cells.md")
SMALL, LARGE = 10000, 100000
COLUMNS = 100  # cells per row, row by row; rows per column, column by column
ROUNDS = {SMALL: 9, LARGE: 3}  # the same cells made in all, about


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
    """The seconds of one round on a fresh sheet, with the stand-in's call
    log emptied first, as in a process of its own."""
    import gc
    import vornal.zaviz as z
    gc.collect()
    CLEAR_LOGS[0]()
    workbook = z.Workbook()
    cells = workbook.worksheets.get(0).zaviz
    start = time.perf_counter()
    fill(cells, count)
    elapsed = time.perf_counter() - start
    assert cells.count == count
    return elapsed


CLEAR_LOGS = []


def measure():
    import ctypes
    CLEAR_LOGS.append(ctypes.PyDLL(os.environ["ZAVIZ_STANDIN_ASSEMBLY"]).standin_clear_logs)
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
    options = parser.parse_args()
    if options.measure:
        return measure()
    command = [os.path.join(ROOT, "tools", "zaviz-env"), "--build", os.path.abspath(options.build), "--python",
               options.python, "--", "python", os.path.abspath(__file__), "--build", options.build, "--measure"]
    done = subprocess.run(command, cwd=ROOT, stdout=subprocess.PIPE, universal_newlines=True, check=True)
    figures = json.loads(done.stdout.strip().splitlines()[-1])
    lines = ["# What a new cell costs on the stand-in", "",
             "Written by bench/standin_cells.py on %s (Python %s): per cell, the best of %d rounds of %d cells "
             "and of %d rounds of %d, each on a fresh sheet." % (datetime.date.today().isoformat(), figures["python"],
                                                                 ROUNDS[SMALL], SMALL, ROUNDS[LARGE], LARGE), "",
             "| cells created | per cell, %d cells | per cell, %d cells | ratio (goal: within 2) |" % (SMALL, LARGE),
             "|---|---:|---:|---:|"]
    for row in figures["rows"]:
        lines.append("| %s | %.2f µs | %.2f µs | %.2f |" % (row["order"], row["small"] * 1e6, row["large"] * 1e6,
                                                            row["ratio"]))
    with open(options.out, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
