"""Python stream classes as users write them, driven by the managed side
(a workbook saved to them and opened from them, the managed copy between
two of them): every byte arrives or the call raises, and what a stream does
with a view it kept changes nothing. Then the managed stream wrapper against
io.BytesIO over the same bytes."""
import io
import sys
import unittest

import support
import vornal.zaviz as z

INTEROP = z._quelda._interop
UNSEEKABLE = 1


M = support.control()


class RawBytes(io.RawIOBase):
    """The common raw stream over a bytearray: len(b) and b[:n] = data, at
    most `step` bytes a call when a step is given."""

    def __init__(self, data=b"", step=None):
        io.RawIOBase.__init__(self)
        self.data, self.position, self.step, self.calls = bytearray(data), 0, step, 0

    def readable(self):
        return True

    def writable(self):
        return True

    def size(self, b):
        return len(b) if self.step is None else min(len(b), self.step)

    def readinto(self, b):
        self.calls += 1
        chunk = self.data[self.position:self.position + self.size(b)]
        b[:len(chunk)] = chunk
        self.position += len(chunk)
        return len(chunk)

    def write(self, b):
        self.calls += 1
        n = self.size(b)
        self.data += b[:n]
        return n


class NoneOnce(RawBytes):
    """A non-blocking stream with nothing ready once, at call `at` (from 0)."""

    def __init__(self, data=b"", step=None, at=1):
        RawBytes.__init__(self, data, step)
        self.at = at

    def readinto(self, b):
        return None if self.nothing_ready() else RawBytes.readinto(self, b)

    def write(self, b):
        return None if self.nothing_ready() else RawBytes.write(self, b)

    def nothing_ready(self):
        if self.calls != self.at:
            return False
        self.calls += 1
        return True


class Keeper(RawBytes):
    """Keeps every view it is given; at each later call, and whenever the
    test says, writes over the writable ones and reads the others."""

    def __init__(self, data=b"", step=None):
        RawBytes.__init__(self, data, step)
        self.kept = []

    def scribble(self):
        for view in self.kept:
            if view.readonly:
                bytes(view)
            else:
                view[:] = b"\xee" * len(view)

    def readinto(self, b):
        count = RawBytes.readinto(self, b)
        self.scribble()
        self.kept.append(b)
        return count

    def write(self, b):
        count = RawBytes.write(self, b)
        self.scribble()
        self.kept.append(b)
        return count


def value_of(stream):
    """The bytes written to a stream of the table."""
    if isinstance(stream, io.BytesIO):
        return stream.getvalue()
    if isinstance(stream, io.BufferedWriter):
        stream.flush()
        stream = stream.raw
    return bytes(stream.data)


NO_BYTES_READY = "no bytes are available for reading"
# name, reader over data, writer, the text of the error a read raises, of
# the error a write raises (None: every byte must arrive).
STREAMS = [
    ("io.BytesIO", io.BytesIO, io.BytesIO, None, None),
    ("raw", RawBytes, RawBytes, None, None),
    ("raw, 1000 bytes a call", lambda data: RawBytes(data, 1000), lambda: RawBytes(step=1000), None, None),
    ("raw, None at the second call", lambda data: NoneOnce(data, 1000), lambda: NoneOnce(step=1000),
     NO_BYTES_READY, "The stream accepted no bytes."),
    ("raw, keeping its views", lambda data: Keeper(data, 1000), lambda: Keeper(step=1000), None, None),
    ("buffered over raw", lambda data: io.BufferedReader(RawBytes(data, 1000), 512),
     lambda: io.BufferedWriter(RawBytes(step=1000), 512), None, None),
    # A buffered reader returns what it has when its raw stream has no more
    # ready, and None only when it has nothing.
    ("buffered over raw with None later", lambda data: io.BufferedReader(NoneOnce(data, 1000), 512),
     lambda: io.BufferedWriter(RawBytes(step=1000), 512), None, None),
    ("buffered over raw with None first", lambda data: io.BufferedReader(NoneOnce(data, 1000, 0), 512),
     lambda: io.BufferedWriter(NoneOnce(step=1000), 512), NO_BYTES_READY, "BlockingIOError"),
]


def names(book):
    sheets = book.worksheets
    return [sheets[i].name for i in range(len(sheets))]


class StreamTableTests(support.BalancedCase):
    @classmethod
    def setUpClass(cls):
        book = z.Workbook()
        for name in ("Data", "Totals", "Notes"):
            book.worksheets.add(name)
        book.settings.author = "".join(chr(ord("a") + i % 26) for i in range(20000))
        saved = io.BytesIO()
        book.save(saved, z.SaveFormat.XLSX)
        cls.book, cls.data = book, saved.getvalue()
        assert len(cls.data) > 3 * 4096, "the book spans several of the managed side's blocks"

    def drive(self, texts, action, stream, check):
        """Runs action(); given error texts, it must raise an error carrying
        one of them, else check() must hold. The stream's references stay
        balanced."""
        with support.References(stream) as counted:
            if not texts:
                action()
                check()
            else:
                with self.assertRaises(Exception) as caught:
                    action()
                self.assertTrue(any(text in str(caught.exception) for text in texts), caught.exception)
            if isinstance(stream, Keeper):
                stream.scribble()
                if not texts:
                    check()
            self.assertEqual(counted.added(), [0])

    def test_saved_to_each_stream(self):
        for name, _, writer, _, failure in STREAMS:
            with self.subTest(stream=name):
                target = writer()
                self.drive([failure] if failure else [], lambda: self.book.save(target, z.SaveFormat.XLSX), target,
                           lambda: self.assertEqual(value_of(target), self.data))

    def test_opened_from_each_stream(self):
        opened = []
        for name, reader, _, failure, _ in STREAMS:
            with self.subTest(stream=name):
                source = reader(self.data)
                del opened[:]

                def check():
                    self.assertEqual(names(opened[0]), ["Sheet1", "Data", "Totals", "Notes"])
                    self.assertEqual(opened[0].settings.author, self.book.settings.author)

                self.drive([failure] if failure else [], lambda: opened.append(z.Workbook(source)), source, check)
        del opened[:]

    def test_copied_between_each_pair(self):
        for source_name, reader, _, read_failure, _ in STREAMS:
            for target_name, _, writer, _, write_failure in STREAMS:
                with self.subTest(source=source_name, target=target_name):
                    source, target = reader(self.data), writer()
                    # When both can fail, the one that comes first wins.
                    failures = [text for text in (read_failure, write_failure) if text]
                    copied = []
                    self.drive(failures, lambda: copied.append(M.py_copy_stream(source, target, 0, 4096)), source,
                               lambda: self.assertEqual((copied, value_of(target)), ([len(self.data)], self.data)))


    def test_a_block_shows_nothing_of_an_earlier_call(self):
        class Idle(io.RawIOBase):
            """Claims a full block once without writing into it."""
            calls = 0

            def readable(self):
                return True

            def readinto(self, b):
                self.calls += 1
                return len(b) if self.calls == 1 else 0

        M.py_copy_stream(io.BytesIO(b"secret" * 1000), io.BytesIO(), 0, 4096)
        target = io.BytesIO()
        self.assertEqual(M.py_copy_stream(Idle(), target, 0, 4096), 4096)
        self.assertEqual(target.getvalue(), bytes(4096))


class AgainstBytesIOTests(support.BalancedCase):
    DATA = b"one\ntwo\n\nthree"

    def wrapper(self, flags=0):
        handle = M.new_stream(self.DATA, len(self.DATA), flags)
        return INTEROP._StreamWrapper._reinterpret_obj(support.reflection_object(handle))

    @staticmethod
    def outcome(action, stream):
        try:
            return action(stream)
        except Exception as error:
            return type(error)

    def closed_by_with(stream):
        with stream:
            pass
        return next(stream)

    CASES = [
        ("next after close", lambda s: (s.close(), next(s))),
        ("next after with", closed_by_with),
        ("next when a loop's body closed it", lambda s: [(line, s.close()) for line in s]),
        ("read(2**40)", lambda s: (s.read(2 ** 40), s.read(2 ** 40))),
        ("read(sys.maxsize)", lambda s: (s.read(sys.maxsize), s.read())),
        ("read(2**31 - 1) after a part", lambda s: (s.read(5), s.read(2 ** 31 - 1), s.read(1))),
        ("read(70000)", lambda s: s.read(70000)),
        ("next without iter", lambda s: (next(s), next(s), s.read())),
        ("lines after a read", lambda s: (s.read(2), list(s), s.readlines())),
        ("readline and readlines sizes", lambda s: (s.readline(2), s.readline(), s.readlines(3), s.readlines())),
    ]
    # On an unseekable stream the wrapper's line operations refuse (TypeError):
    # they could not give back what they read past the line.
    LINES = {"next when a loop's body closed it", "next without iter", "lines after a read",
             "readline and readlines sizes"}

    def test_same_results_or_the_same_exception_type(self):
        for name, action in self.CASES:
            for flags in (0, UNSEEKABLE):
                with self.subTest(case=name, seekable=not flags):
                    expected = TypeError if flags and name in self.LINES else self.outcome(action,
                                                                                           io.BytesIO(self.DATA))
                    self.assertEqual(self.outcome(action, self.wrapper(flags)), expected)

    def test_next_on_an_unseekable_stream_loses_nothing(self):
        stream = self.wrapper(UNSEEKABLE)
        for step in (next, iter):
            with self.assertRaisesRegex(TypeError, "the inner stream is not seekable$"):
                step(stream)
        self.assertEqual(stream.read(), self.DATA)


if __name__ == "__main__":
    unittest.main()
