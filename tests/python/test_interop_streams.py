"""_StreamWrapper over managed memory streams and over managed streams that
drive a Python stream, and the stream argument converter's Python side."""
import io
import sys
import unittest

from test_interop_basic import INTEROP, M, BalancedCase, wrap

UNSEEKABLE, UNREADABLE, UNWRITABLE = 1, 2, 4


class StreamCase(BalancedCase):
    def stream(self, data=b"", flags=0):
        """(wrapper, handle of the same managed memory stream)."""
        handle = M.new_stream(data, len(data), flags)
        shared = M.share_handle(handle)
        self.addCleanup(M.free_handle, shared)
        stream = wrap(handle, INTEROP._StreamWrapper)
        M.clear_logs()
        return stream, shared

    def reads(self):
        return [call for call in M.calls("SiApiStream") if call.startswith(("Read", "Seek"))]


class ReadTests(StreamCase):
    def test_read_sizes(self):
        stream, _ = self.stream(b"abcdef")
        self.assertEqual(stream.read(0), b"")
        self.assertEqual(self.reads(), ["Read(0)"])
        self.assertEqual((stream.read(2), stream.read(None), stream.read()), (b"ab", b"cdef", b""))
        stream.seek(1)
        self.assertEqual((stream.readall(), stream.tell()), (b"bcdef", 6))
        empty, _ = self.stream()
        self.assertEqual((empty.read(), empty.readall(), empty.read(10)), (b"", b"", b""))

    def test_an_unbounded_read_grows_its_buffer(self):
        data = bytes(range(256)) * 100
        stream, _ = self.stream(data)
        self.assertEqual(stream.read(-1), data)
        # 1024 bytes, then 4096 more while below 8193, then three times the size.
        self.assertEqual(self.reads()[:4], ["Read(1024)", "Read(4096)", "Read(4096)", "Read(18432)"])

    def test_a_large_size_costs_what_the_stream_holds(self):
        # A seekable stream reads what remains plus one byte, which finds the
        # end; an unseekable one starts at a fixed block and grows. No size
        # is ever asked of the managed stream whole.
        for size in (2 ** 31 - 1, 2 ** 40, sys.maxsize):
            with self.subTest(size=size):
                stream, _ = self.stream(b"abcdefgh")
                self.assertEqual(stream.read(3), b"abc")
                M.clear_logs()
                self.assertEqual((stream.read(size), stream.read(size)), (b"defgh", b""))
                self.assertEqual(self.reads(), ["Read(6)", "Read(1)", "Read(1)"])
                unseekable, _ = self.stream(b"abc", UNSEEKABLE)
                self.assertEqual((unseekable.read(size), unseekable.read(size)), (b"abc", b""))
                self.assertEqual(self.reads(), ["Read(65536)", "Read(65533)", "Read(65536)"])
        data = bytes(range(256)) * 1000
        stream, _ = self.stream(data, UNSEEKABLE)
        self.assertEqual(stream.read(200000), data[:200000])
        self.assertEqual(stream.read(65536), data[200000:265536])
        # The growth rule from a full block of 65536 bytes: three times the size.
        self.assertEqual(self.reads(), ["Read(65536)", "Read(131072)", "Read(3392)", "Read(65536)"])

    def test_readline_gives_back_what_it_read_past_the_line(self):
        stream, _ = self.stream(b"ab\ncd")
        self.assertEqual(stream.readline(), b"ab\n")
        self.assertEqual(stream.tell(), 3)
        self.assertEqual(self.reads(), ["Read(1024)", "Seek(-2, 1)"])
        self.assertEqual((stream.readline(), stream.readline()), (b"cd", b""))
        limited, _ = self.stream(b"abc\n")
        M.clear_logs()
        self.assertEqual(limited.readline(2), b"ab")
        self.assertEqual(self.reads(), ["Read(2)"])
        self.assertEqual(limited.readline(0), b"")

    def test_lines(self):
        data = b"one\ntwo\n\nthree"
        stream, _ = self.stream(data)
        self.assertEqual(stream.readlines(), [b"one\n", b"two\n", b"\n", b"three"])
        for hint, expected in ((1, [b"one\n"]), (5, [b"one\n", b"two\n"]), (0, data.splitlines(True))):
            with self.subTest(hint=hint):
                stream.seek(0)
                self.assertEqual(stream.readlines(hint), expected)
        stream.seek(0)
        self.assertEqual(list(stream), data.splitlines(True))
        self.assertIs(iter(stream), stream)

    def test_readinto(self):
        stream, _ = self.stream(b"abcdef")
        target = bytearray(4)
        self.assertEqual(stream.readinto(target), 4)
        self.assertEqual(target, bytearray(b"abcd"))
        self.assertEqual(stream.readinto(memoryview(target)[:3]), 2)
        self.assertEqual(target, bytearray(b"efcd"))
        for refused in (b"xx", None):
            with self.assertRaisesRegex(TypeError, "^readinto argument must be read-write bytes-like object, not "
                                                   "'%s'$" % type(refused).__name__.replace("NoneType", "None")):
                stream.readinto(refused)

    def test_line_operations_need_a_seekable_stream(self):
        stream, _ = self.stream(b"a\nb", UNSEEKABLE)
        for operation in (stream.readline, stream.readlines, lambda: iter(stream), lambda: next(stream)):
            with self.assertRaisesRegex(TypeError, "^the operation supported only for seekable inner streams. the "
                                                   "inner stream is not seekable$"):
                operation()
        self.assertEqual(stream.read(), b"a\nb")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.NotSupportedException\)"):
            stream.tell()
        M.raise_next("SiApiStream", "CanSeek")
        with self.assertRaisesRegex(TypeError, "an exception was thrown during 'CanSeek' check$") as caught:
            stream.readline()
        self.assertRegex(str(caught.exception.__cause__), "boom")

    def test_argument_counts(self):
        stream, _ = self.stream(b"x")
        for name in ("read", "readline", "readlines", "truncate"):
            with self.assertRaisesRegex(TypeError, r"^%s\(\) takes at most 1 argument \(2 given\)$" % name):
                getattr(stream, name)(1, 2)
        with self.assertRaisesRegex(TypeError, "^argument should be integer or None, not 'str'$"):
            stream.read("1")


class WriteTests(StreamCase):
    def test_write_seek_truncate(self):
        stream, handle = self.stream()
        self.assertEqual((stream.write(b"hello"), stream.write(bytearray(b"!")), stream.write(b"")), (5, 1, 0))
        stream.writelines([b"a", memoryview(b"bc")])
        self.assertEqual(M.stream_contents(handle), bytearray(b"hello!abc"))
        self.assertEqual((stream.seek(2), stream.seek(1, 1), stream.seek(-1, 2)), (2, 3, 8))
        self.assertEqual(stream.truncate(), 8)
        self.assertEqual(stream.truncate(4), 4)
        self.assertEqual(stream.truncate(None), 4)
        self.assertEqual(M.stream_contents(handle), bytearray(b"hell"))
        self.assertEqual([call for call in M.calls("SiApiStream") if call.startswith("SetLength")],
                         ["SetLength(1, 0)", "SetLength(0, 4)", "SetLength(1, 0)"])
        self.assertEqual((stream.readable(), stream.writable(), stream.seekable(), stream.isatty()),
                         (True, True, True, False))
        self.assertIsNone(stream.flush())

    def test_what_write_refuses(self):
        stream, _ = self.stream()
        for value, name in ((None, "None"), ("text", "str"), (5, "int")):
            with self.assertRaisesRegex(TypeError, "^write argument must be bytes-like object, not '%s'$" % name):
                stream.write(value)
        with self.assertRaisesRegex(TypeError, "^write argument must be bytes-like object, not 'int'$"):
            stream.writelines([b"a", 5, b"c"])
        with self.assertRaisesRegex(TypeError, "^argument should be integer or None, not 'str'$"):
            stream.truncate("1")

    def test_seek_checks_its_arguments_first(self):
        stream, _ = self.stream(b"abc")
        with self.assertRaisesRegex(ValueError, "^invalid whence \\(3, should be 0, 1 or 2\\)$"):
            stream.seek(0, 3)
        stream.close()
        with self.assertRaisesRegex(ValueError, "^negative seek value -1$"):
            stream.seek(-1)
        with self.assertRaisesRegex(ValueError, "^I/O operation on closed stream$"):
            stream.seek(-1, 1)
        self.assertEqual([call for call in M.calls("SiApiStream") if call.startswith("Seek")], [])


class ClosingTests(StreamCase):
    def test_closed_behaviour_and_the_order_of_checks(self):
        stream, _ = self.stream(b"abc")
        self.assertIs(stream.closed, False)
        self.assertIsNone(stream.close())
        self.assertIsNone(stream.close())
        self.assertIs(stream.closed, True)
        self.assertEqual(M.calls("SiApiStream"), ["Close()"])
        operations = [stream.read, stream.readall, stream.readline, stream.readlines, stream.flush, stream.tell,
                      stream.readable, stream.seekable, stream.writable, stream.isatty, lambda: stream.write(b"x"),
                      lambda: stream.writelines([]), lambda: stream.readinto(bytearray(1)), lambda: iter(stream),
                      lambda: next(stream), stream.truncate]
        for operation in operations:
            with self.assertRaisesRegex(ValueError, "^I/O operation on closed stream$"):
                operation()
        for operation in (lambda: stream.read(1, 2), lambda: stream.truncate("x")):
            with self.assertRaises(TypeError):
                operation()
        with self.assertRaisesRegex(ValueError, "^fileno method is not supported$"):
            stream.fileno()
        self.assertEqual(M.calls("SiApiStream"), ["Close()"])

    def test_with_disposes_and_closes(self):
        stream, _ = self.stream(b"abc")
        with stream as entered:
            self.assertIs(entered, stream)
            self.assertEqual(stream.read(1), b"a")
        self.assertIs(stream.closed, True)
        self.assertEqual(M.calls("System.IO.MemoryStream"), ["Dispose()"])
        self.assertIsNone(stream.__exit__(None, None, None))
        self.assertEqual(M.calls("System.IO.MemoryStream"), ["Dispose()", "Dispose()"])
        self.assertNotIn("Close()", M.calls("SiApiStream"))

    def test_a_failing_close_still_closes(self):
        stream, _ = self.stream()
        M.raise_next("SiApiStream", "Close", "System.IO.IOException", "disk")
        with self.assertRaisesRegex(RuntimeError, "disk"):
            stream.close()
        self.assertIs(stream.closed, True)


class KeepingRawStream(io.RawIOBase):
    """A Python stream over bytes that keeps every buffer it was lent."""

    def __init__(self, data):
        io.RawIOBase.__init__(self)
        self.data, self.position, self.kept = bytearray(data), 0, []

    def readable(self):
        return True

    def seekable(self):
        return False

    def readinto(self, buffer):
        self.kept.append(buffer)
        chunk = self.data[self.position:self.position + len(memoryview(buffer))]
        memoryview(buffer)[:len(chunk)] = chunk
        self.position += len(chunk)
        return len(chunk)


class PythonStreamTests(StreamCase):
    def test_a_managed_stream_over_a_python_stream(self):
        raw = KeepingRawStream(b"line\nrest")
        stream = wrap(M.new_stream_over(raw), INTEROP._StreamWrapper)
        self.assertEqual(stream.read(3), b"lin")
        self.assertEqual((stream.readable(), stream.seekable()), (True, False))
        with self.assertRaisesRegex(TypeError, "the inner stream is not seekable$"):
            stream.readline()
        self.assertEqual(stream.read(), b"e\nrest")

    def test_a_view_kept_past_the_callback_reaches_nothing_managed(self):
        raw = KeepingRawStream(b"data")
        stream = wrap(M.new_stream_over(raw), INTEROP._StreamWrapper)
        read = stream.read(4)
        self.assertEqual(read, b"data")
        self.assertEqual(len(raw.kept), 1)
        raw.kept[0][:] = b"late"
        self.assertEqual((read, bytes(raw.kept[0])), (b"data", b"late"))

    def test_the_length_of_an_unseekable_python_stream(self):
        handle = M.new_stream_over(KeepingRawStream(b"abc"))
        self.addCleanup(M.free_handle, handle)
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.NotSupportedException\): Stream does not "
                                                  r"support seeking.$"):
            M.stream_length(handle)
        seekable = M.new_stream_over(io.BytesIO(b"abcd"))
        self.addCleanup(M.free_handle, seekable)
        self.assertEqual(M.stream_length(seekable), 4)


if __name__ == "__main__":
    unittest.main()
