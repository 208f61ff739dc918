"""What a fork's child pays to release its orphans, by how many there are:
a slice store of n FormulaParseOptions into a managed any-value list waits
on another thread inside its last item's conversion (a str subclass whose
__class__ waits), the main thread re-initialises every wrapper (each handle
the store pinned is parked), then forks. The store's thread is not in the
child, so its n parked handles are orphans there, released at the child's
first handle given up: that give-up timed, per orphan, at 10,000 and
100,000 orphans, in one run. Writes the figures to
bench/results/fork-orphans.md.

    python bench/fork_orphans.py --build DIR [--python 3.11] [--out FILE]

A ratio near 1 says the cost per orphan does not grow with their number.
A run takes a few seconds."""
import argparse
import datetime
import json
import os
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
RESULTS = os.path.join(HERE, "results", "fork-orphans.md")
SMALL, LARGE = 10000, 100000
# Rounds of 100,000 orphans, each after rounds of 10,000.
LARGE_ROUNDS, SMALL_PER_LARGE = 3, 2


class Waiting(str):
    """A str whose __class__ says it has started, then waits until let go."""

    @property
    def __class__(self):
        self.started.set()
        self.go.wait(60)
        return str


def child_release(count):
    """In a forked child: the seconds of the first handle given up, which
    releases the orphans, and how many handles fewer are live after it (the
    orphans: the wrapper's new handle takes the place of its old one)."""
    import vornal.zaviz as zaviz
    from support import control
    given_up = zaviz.FormulaParseOptions()
    before = control().live_handles()
    start = time.perf_counter()
    given_up.__init__()
    elapsed = time.perf_counter() - start
    return {"seconds": elapsed, "released": before - control().live_handles()}


def in_a_fork(action):
    """action() run in a forked child: its JSON result."""
    reading, writing = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(reading)
        try:
            text = json.dumps(action())
        except BaseException as error:
            text = json.dumps({"error": "%s: %s" % (type(error).__name__, error)})
        os.write(writing, text.encode())
        os._exit(0)
    os.close(writing)
    with os.fdopen(reading, "rb") as pipe:
        text = pipe.read().decode()
    os.waitpid(pid, 0)
    return json.loads(text)


def one_round(count):
    """The child's release of `count` orphans, as child_release gives it."""
    import vornal.zaviz as zaviz
    from support import control, reflection_object
    handle = control().new_list(b"arraylist", count + 1)
    target = zaviz._quelda._interop._IListWrapper._cast_to(
        zaviz._quelda._interop._ArrListWrapper._reinterpret_obj(reflection_object(handle))).value
    wrappers = [zaviz.FormulaParseOptions() for _ in range(count)]
    last = Waiting("x")
    last.started, last.go = threading.Event(), threading.Event()
    store = threading.Thread(target=lambda: target.__setitem__(slice(0, count + 1), wrappers + [last]))
    store.start()
    last.started.wait(60)
    try:
        for wrapper in wrappers:
            wrapper.__init__()
        figure = in_a_fork(lambda: child_release(count))
    finally:
        last.go.set()
        store.join(60)
    if figure.get("released") != count:
        raise SystemExit("the child released %r, for %d orphans" % (figure, count))
    return figure["seconds"]


def measure():
    sys.path.append(os.path.join(ROOT, "tests", "python"))
    one_round(1000)  # warm-up
    best = {SMALL: None, LARGE: None}
    # Rounds of both sizes in turn, so that both meet the same load of the
    # machine; the best of each.
    for _ in range(LARGE_ROUNDS):
        for count in [SMALL] * SMALL_PER_LARGE + [LARGE]:
            taken = one_round(count) / count
            best[count] = taken if best[count] is None else min(best[count], taken)
    print(json.dumps({"python": sys.version.split()[0], "small": best[SMALL], "large": best[LARGE]}))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--python", default="3.11")
    parser.add_argument("--out", default=RESULTS)
    parser.add_argument("--measure", action="store_true", help=argparse.SUPPRESS)
    options = parser.parse_args()
    if options.measure:
        return measure()
    started = time.perf_counter()
    done = subprocess.run([os.path.join(ROOT, "tools", "zaviz-env"), "--build", os.path.abspath(options.build),
                           "--python", options.python, "--", "python", os.path.abspath(__file__), "--build",
                           options.build, "--measure"], cwd=ROOT, stdout=subprocess.PIPE, universal_newlines=True,
                          check=True)
    figures = json.loads(done.stdout.strip().splitlines()[-1])
    small, large = figures["small"], figures["large"]
    lines = ["# What a fork's child pays to release its orphans", "",
             "Written by bench/fork_orphans.py on %s (Python %s): a slice store of n wrappers waits on another "
             "thread in its last item's conversion, every wrapper is re-initialised (the n handles parked), then "
             "the process forks; the child's first handle given up releases the n orphans. Per orphan, the best "
             "of %d rounds of %s orphans and of %d rounds of %s." % (
                 datetime.date.today().isoformat(), figures["python"], SMALL_PER_LARGE * LARGE_ROUNDS,
                 "{:,}".format(SMALL), LARGE_ROUNDS, "{:,}".format(LARGE)), "",
             "| orphans | the child's release | per orphan |", "|---:|---:|---:|",
             "| %s | %.1f ms | %.2f µs |" % ("{:,}".format(SMALL), small * SMALL * 1e3, small * 1e6),
             "| %s | %.1f ms | %.2f µs |" % ("{:,}".format(LARGE), large * LARGE * 1e3, large * 1e6), "",
             "A fork's child releases %s orphans at %.2f µs each and %s at %.2f µs each: %.2f times the cost per "
             "orphan for ten times as many." % ("{:,}".format(SMALL), small * 1e6, "{:,}".format(LARGE), large * 1e6,
                                                large / small), "",
             "The run took %.0f s." % (time.perf_counter() - started)]
    with open(options.out, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
