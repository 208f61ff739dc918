"""What a Python stream costs a workbook's save and open: a book of about
10 MB saved to a file and to Python streams and opened again from them,
each figure a ratio to the file in the same run; then the stand-in's
managed copy between two io.BytesIO, which isolates the stream callbacks,
against the same copy loop written in Python.

    tools/zaviz-env --build build python bench/streams.py [--mb 10] [--runs 7]
    tools/zaviz-env --build build python bench/streams.py --instructions

The first form gives the best wall time of several runs. The second counts
the instructions of each case under callgrind (the process run once with
one pass of the case and once with three: half the difference is one pass),
which a loaded machine does not disturb; it also gives them per byte.

The managed side writes and reads the file itself. A stream is driven
through the module's stream callbacks: one write of the whole book, one
readinto per block of 4096 bytes the managed side reads."""
import argparse
import concurrent.futures
import ctypes
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import vornal.zaviz as z


class RawBytes(io.RawIOBase):
    """A raw stream over a bytearray. It takes a memoryview of what it is
    given, so that it runs on builds that lent a bare buffer as well."""

    def __init__(self, data=b""):
        io.RawIOBase.__init__(self)
        self.data, self.position = bytearray(data), 0

    def readable(self):
        return True

    def writable(self):
        return True

    def readinto(self, b):
        b = memoryview(b)
        chunk = self.data[self.position:self.position + len(b)]
        b[:len(chunk)] = chunk
        self.position += len(chunk)
        return len(chunk)

    def write(self, b):
        b = memoryview(b)
        self.data += b
        return len(b)


def python_copy(data, block):
    """What the managed copy does, in Python: readinto a block, write it."""
    source, target = io.BytesIO(data), io.BytesIO()
    buffer = memoryview(bytearray(block))
    while True:
        count = source.readinto(buffer)
        if not count:
            return
        target.write(buffer[:count])


class Cases(object):
    """The book, its bytes and a file of them; the cases by table."""

    def __init__(self, mb, folder):
        self.book = book = z.Workbook()
        book.settings.author = "a" * int(mb * 1000 * 1000)
        self.path = path = os.path.join(folder, "book.txt")
        book.save(path)
        with open(path, "rb") as stream:
            self.data = data = stream.read()
        copy = ctypes.PyDLL(os.environ["ZAVIZ_STANDIN_ASSEMBLY"]).standin_py_copy_stream
        copy.restype, copy.argtypes = ctypes.c_int64, [ctypes.py_object, ctypes.py_object, ctypes.c_int64,
                                                       ctypes.c_int32]
        xlsx = z.SaveFormat.XLSX
        self.tables = [
            ("save to", "the file", [
                ("file", lambda: book.save(path)),
                ("io.BytesIO", lambda: book.save(io.BytesIO(), xlsx)),
                ("RawIOBase subclass", lambda: book.save(RawBytes(), xlsx)),
            ]),
            ("open from", "the file", [
                ("file", lambda: z.Workbook(path)),
                ("io.BytesIO", lambda: z.Workbook(io.BytesIO(data))),
                ("io.BufferedReader", lambda: z.Workbook(io.BufferedReader(io.BytesIO(data)))),
                ("RawIOBase subclass", lambda: z.Workbook(RawBytes(data))),
            ]),
            ("copy between two io.BytesIO by", "the Python loop", [
                ("Python loop, 4096-byte blocks", lambda: python_copy(data, 4096)),
                ("managed copy, 4096-byte blocks", lambda: copy(io.BytesIO(data), io.BytesIO(), 0, 4096)),
                ("Python loop, 81920-byte blocks", lambda: python_copy(data, 81920)),
                ("managed copy, 81920-byte blocks", lambda: copy(io.BytesIO(data), io.BytesIO(), 0, 81920)),
            ]),
        ]

    def named(self, wanted):
        for title, _, cases in self.tables:
            for name, action in cases:
                if "%s %s" % (title, name) == wanted:
                    return action
        raise SystemExit("no case %r" % wanted)


def best(runs, action):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return min(times)


def instructions(mb, case, passes):
    """The instructions of a process that makes the cases and runs one of
    them `passes` times, counted by callgrind."""
    command = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", sys.executable, __file__,
               "--mb", str(mb), "--run", case, "--runs", str(passes)]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)
    found = re.search(r"Collected : (\d+)", done.stderr)
    if done.returncode != 0 or not found:
        raise SystemExit(done.stderr)
    return int(found.group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--mb", type=float, default=10)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--instructions", action="store_true")
    parser.add_argument("--run", help=argparse.SUPPRESS)
    args = parser.parse_args()
    folder = tempfile.mkdtemp()
    try:
        cases = Cases(args.mb, folder)
        if args.run:
            action = cases.named(args.run)
            for _ in range(args.runs):
                action()
            return
        size = len(cases.data)
        unit = "instructions" if args.instructions else "ms"
        print("# %.1f MB workbook, Python %d.%d, %s" % (
            size / 1e6, sys.version_info[0], sys.version_info[1],
            "instructions of one pass (callgrind)" if args.instructions else "best of %d" % args.runs))
        counted = {}
        if args.instructions:
            # Two processes a case, four at a time.
            runs = [("%s %s" % (title, name), passes) for title, _, table in cases.tables for name, _ in table
                    for passes in (1, 3)]
            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                counted = dict(zip(runs, pool.map(lambda run: instructions(args.mb, *run), runs)))
        for title, floor_name, table in cases.tables:
            floor = None
            print("\n| %s | %s | %sratio to %s |" % (title, unit, "per byte | " if args.instructions else "",
                                                      floor_name))
            print("|---|---|%s---|" % ("---|" if args.instructions else ""))
            for name, _ in table:
                if args.instructions:
                    case = "%s %s" % (title, name)
                    figure = (counted[case, 3] - counted[case, 1]) / 2
                    shown = "%.0f | %.2f" % (figure, figure / size)
                else:
                    figure = best(args.runs, dict(table)[name])
                    shown = "%.2f" % (figure * 1000)
                floor = figure if floor is None or name.startswith("Python loop") else floor
                print("| %s | %s | %.2f |" % (name, shown, figure / floor))
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
