"""The raw-stream callbacks (runtime/callbacks_streams.cpp): copying,
reading and writing through the stand-in's client of the tables, lengths
and capability queries, their errors, and the memoryviews a stream is
handed."""
import ctypes
import io
import sys
import unittest

from support import References
from test_runtime_callback_tables import CONTROL, I32, I64, P, RAWIO, VOIDP, entry, managed_error


class RawStream(io.RawIOBase):
    """A raw stream over bytes whose readinto and write can be told to
    misbehave, and that keeps the views it is given."""

    def __init__(self, data=b"", seekable=True, readinto_result=None, write_result=None):
        io.RawIOBase.__init__(self)
        self.data = bytearray(data)
        self.position = 0
        self._seekable = seekable
        self.readinto_result = readinto_result
        self.write_result = write_result
        self.views = []

    def seekable(self):
        return self._seekable

    def readable(self):
        return True

    def writable(self):
        return True

    def readinto(self, view):
        self.views.append(view)
        chunk = self.data[self.position:self.position + len(memoryview(view))]
        memoryview(view)[:len(chunk)] = chunk
        self.position += len(chunk)
        return len(chunk) if self.readinto_result is None else self.readinto_result(len(chunk))

    def write(self, view):
        self.views.append(view)
        data = bytes(memoryview(view))
        self.data[self.position:self.position + len(data)] = data
        self.position += len(data)
        return len(data) if self.write_result is None else self.write_result(len(data))

    def seek(self, offset, whence=0):
        if not self._seekable:
            raise io.UnsupportedOperation("seek")
        self.position = [offset, self.position + offset, len(self.data) + offset][whence]
        return self.position

    def tell(self):
        return self.position


class StreamAttributes(object):
    """A stream whose `closed` and query results are whatever the test says."""

    def __init__(self, closed=False, answer=True, seek=None):
        self.closed = closed
        self.answer = answer
        self.calls = []
        self._seek = seek

    def readable(self):
        self.calls.append("readable")
        return self.answer

    writable = seekable = readable

    def seek(self, offset, whence=0):
        if self._seek is not None:
            return self._seek(offset, whence)
        return 0


def boom(*arguments):
    raise ValueError("boom")


class StreamTests(unittest.TestCase):
    def setUp(self):
        CONTROL.clear_logs()

    def stream(self, target, operation, offset=0, whence=0):
        return CONTROL.py_stream(target, operation.encode(), offset, whence)

    def test_copy_through_read_write_seek_tell_and_length(self):
        for source_type in (io.BytesIO, RawStream):
            with self.subTest(source=source_type.__name__):
                CONTROL.clear_logs()
                source, target = source_type(b"hello world"), io.BytesIO()
                self.assertEqual(CONTROL.py_copy_stream(source, target, 6, 2), 5)
                self.assertEqual(target.getvalue(), b"world")
                self.assertEqual(CONTROL.lines("call_log"), ["PyStream.CopyTo(length 11, from 6) copied 5"])

    def test_copy_from_a_stream_that_cannot_seek(self):
        self.assertEqual(CONTROL.py_copy_stream(RawStream(b"abc", seekable=False), io.BytesIO(), 0, 2), 3)
        self.assertEqual(CONTROL.lines("call_log"), ["PyStream.CopyTo(length -2, from -1) copied 3"])

    def test_reported_counts_outside_the_block_are_errors(self):
        cases = [
            (dict(readinto_result=lambda count: 5), "OSError: readinto() returned invalid length 5 "
                                                    "(should have been between 0 and 4)"),
            (dict(readinto_result=lambda count: -1), "OSError: readinto() returned invalid length -1"),
            (dict(readinto_result=lambda count: "1"), "TypeError: can't build 'Int32' from 'str'"),
            (dict(readinto_result=boom), "ValueError: boom"),
        ]
        for options, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as caught:
                    CONTROL.py_copy_stream(RawStream(b"abcdefgh", **options), io.BytesIO(), 0, 4)
                self.assertTrue(str(caught.exception).startswith(managed_error("IO.IOException")))
                self.assertIn(text, str(caught.exception))
        with self.assertRaisesRegex(RuntimeError, r"OSError: write\(\) returned invalid length 9"):
            CONTROL.py_copy_stream(io.BytesIO(b"abc"), RawStream(write_result=lambda count: 9), 0, 4)

    def test_a_stream_error_carries_its_traceback(self):
        with self.assertRaises(RuntimeError) as caught:
            CONTROL.py_copy_stream(RawStream(b"abc", readinto_result=boom), io.BytesIO(), 0, 4)
        message = str(caught.exception)
        self.assertTrue(message.startswith(managed_error("IO.IOException") + "Traceback (most recent call last):\n"))
        self.assertIn(", in boom\n", message)
        self.assertTrue(message.endswith("ValueError: boom\n"))

    def test_none_from_write_moves_nothing_and_from_readinto_is_an_error(self):
        write = entry(RAWIO, 0, I32, P, ctypes.c_char_p, I32)
        read = entry(RAWIO, 2, I32, P, VOIDP, I32)
        self.assertEqual(write(RawStream(write_result=lambda count: None), b"ab", 2), 0)
        with self.assertRaisesRegex(OSError, "^no bytes are available for reading$"):
            read(RawStream(b"ab", readinto_result=lambda count: None), ctypes.create_string_buffer(2), 2)

    def test_read_and_write_bytes_one_by_one(self):
        self.assertEqual(CONTROL.py_read_bytes(io.BytesIO(b"\x00\x01\xff")), bytearray(b"\x00\x01\xff"))
        self.assertEqual(CONTROL.py_read_bytes(io.BytesIO()), bytearray())
        target = io.BytesIO()
        self.assertEqual(CONTROL.py_write_bytes(target, b"a\x00z", 3), 3)
        self.assertEqual(target.getvalue(), b"a\x00z")

    def test_read_byte_errors(self):
        cases = [
            (dict(readinto_result=lambda count: None), "OSError: no bytes are available for reading\n"),
            (dict(readinto_result=lambda count: 2), "OSError: readinto() returned invalid length 2"),
            (dict(readinto_result=boom), "ValueError: boom\n"),
        ]
        for options, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as caught:
                    CONTROL.py_read_bytes(RawStream(b"abc", **options))
                self.assertTrue(str(caught.exception).startswith(managed_error("IO.IOException")))
                self.assertIn(text, str(caught.exception))

    def test_length_keeps_the_position(self):
        stream = io.BytesIO(b"abcde")
        stream.seek(2)
        self.assertEqual(self.stream(stream, "length"), 5)
        self.assertEqual(stream.tell(), 2)
        self.assertEqual(self.stream(stream, "tell"), 2)
        self.assertEqual(self.stream(stream, "seek", -1, 2), 4)
        self.assertEqual(self.stream(stream, "flush"), 0)

    def test_length_results(self):
        closed = io.BytesIO()
        closed.close()
        cases = [
            (closed, "ObjectDisposedException", "Cannot access a closed Stream."),
            (RawStream(b"abc", seekable=False), "NotSupportedException", "Stream does not support seeking."),
            (StreamAttributes(closed=1), "IO.IOException", "An error occurred while checking if the stream is closed"),
            (StreamAttributes(answer=1), "IO.IOException", "While calculating the length of the stream"),
            (StreamAttributes(seek=boom), "IO.IOException",
             "TypeError: While calculating the length of the stream, an error occurred.\n"),
        ]
        for stream, kind, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as caught:
                    self.stream(stream, "length")
                message = str(caught.exception)
                self.assertTrue(message.startswith(managed_error(kind)), message)
                self.assertIn(text, message)
        # A native chain reaches the managed side as its last error's text; the
        # chain itself is on the pending error.
        length = entry(RAWIO, 11, I64, P)
        for stream, cause_type, cause_text in ((StreamAttributes(answer=1), TypeError, "can't build bool from 'int'"),
                                               (StreamAttributes(seek=boom), ValueError, "boom")):
            with self.subTest(cause=cause_text):
                with self.assertRaisesRegex(TypeError, "While calculating the length of the stream") as caught:
                    length(stream)
                self.assertIs(type(caught.exception.__cause__), cause_type)
                self.assertEqual(str(caught.exception.__cause__), cause_text)

    def test_capability_queries(self):
        for operation in ("readable", "writable", "seekable"):
            with self.subTest(operation=operation):
                stream = StreamAttributes(answer=False)
                self.assertEqual(self.stream(stream, operation), 0)
                self.assertEqual(self.stream(StreamAttributes(), operation), 1)
                closed = StreamAttributes(closed=True)
                self.assertEqual(self.stream(closed, operation), 0)
                self.assertEqual(closed.calls, [])
                closed_query = "TypeError: An error occurred while checking if the stream is closed\n"
                for faulty, text in ((StreamAttributes(closed=1), closed_query), (object(), closed_query),
                                     (StreamAttributes(answer=None), "TypeError: can't build bool from 'NoneType'")):
                    with self.assertRaises(RuntimeError) as caught:
                        self.stream(faulty, operation)
                    self.assertIn(text, str(caught.exception))

    def test_closed_query_error_is_chained(self):
        for stream, cause_type in ((StreamAttributes(closed=1), TypeError), (object(), AttributeError)):
            with self.subTest(cause=cause_type.__name__):
                with self.assertRaisesRegex(TypeError, "An error occurred while checking if the stream is closed") \
                        as caught:
                    entry(RAWIO, 7, I32, P)(stream)
                self.assertIs(type(caught.exception.__cause__), cause_type)
                self.assertIs(caught.exception.__context__, caught.exception.__cause__)

    def test_seek_tell_and_flush_errors(self):
        class Faulty(io.RawIOBase):
            seek = tell = flush = boom

            def close(self):
                pass

        for operation in ("seek", "tell", "flush"):
            with self.subTest(operation=operation):
                with self.assertRaisesRegex(RuntimeError, "ValueError: boom\n$"):
                    self.stream(Faulty(), operation)
        with self.assertRaisesRegex(RuntimeError, "TypeError: can't build 'Int64' from 'str'"):
            self.stream(StreamAttributes(seek=lambda offset, whence: "0"), "seek")

    def test_a_failing_close_is_only_reported(self):
        class Faulty(io.BytesIO):
            raised = False

            def close(self):
                if not self.raised:
                    self.raised = True
                    raise OSError("close failed")
                io.BytesIO.close(self)

            def flush(self):
                if not self.raised:
                    raise ValueError("flush failed")

        stderr = sys.stderr
        sys.stderr = captured = io.StringIO()
        try:
            self.assertEqual(self.stream(Faulty(), "close"), 0)
            with self.assertRaisesRegex(ValueError, "flush failed"):
                CONTROL.py_close_after_flush(Faulty())
        finally:
            sys.stderr = stderr
        self.assertEqual(captured.getvalue().count("OSError: close failed"), 2)
        self.assertIn("Exception ignored in", captured.getvalue())

    def test_streams_keep_references_balanced(self):
        source = io.BytesIO(b"x" * 100)
        target = io.BytesIO()
        with References(source, target) as counted:
            for _ in range(20):
                CONTROL.py_copy_stream(source, target, 0, 7)
                CONTROL.py_read_bytes(source)
                self.stream(source, "length")
            self.assertEqual(counted.added(), [0, 0])


class BufferViewTests(unittest.TestCase):
    def write(self, stream, data):
        return entry(RAWIO, 0, I32, P, ctypes.c_char_p, I32)(stream, data, len(data))

    def read(self, stream, buffer):
        return entry(RAWIO, 2, I32, P, VOIDP, I32)(stream, buffer, len(buffer))

    def test_write_hands_over_a_read_only_memoryview(self):
        seen = []

        class Probe(io.RawIOBase):
            def write(self, view):
                seen.append((type(view).__name__, view.readonly, view.format, len(view), bytes(view)))
                try:
                    view[0] = 0
                except TypeError as error:
                    seen.append(str(error))
                return len(view)

        self.assertEqual(self.write(Probe(), b"abc"), 3)
        self.assertEqual(seen[0], ("memoryview", True, "B", 3, b"abc"))
        self.assertIn("read-only", seen[1])

    def test_readinto_gets_a_writable_memoryview(self):
        buffer = ctypes.create_string_buffer(b"......", 6)
        stream = RawStream(b"xyz")
        self.assertEqual(self.read(stream, buffer), 3)
        self.assertEqual(buffer.raw, b"xyz...")
        self.assertEqual((type(stream.views[0]), stream.views[0].readonly), (memoryview, False))

    def test_a_kept_view_is_the_streams_own_memory(self):
        buffer = ctypes.create_string_buffer(b"...", 3)
        stream = RawStream(b"abc")
        self.read(stream, buffer)
        self.write(stream, b"def")
        read_view, write_view = stream.views
        read_view[:] = b"XYZ"
        self.assertEqual((buffer.raw, bytes(read_view), bytes(write_view)), (b"abc", b"XYZ", b"def"))

    def test_negative_block_length_is_refused(self):
        stream = RawStream(b"abc")
        with self.assertRaisesRegex(ValueError, "negative buffer view length -1"):
            entry(RAWIO, 2, I32, P, VOIDP, I32)(stream, ctypes.create_string_buffer(1), -1)
        self.assertEqual(stream.views, [])


if __name__ == "__main__":
    unittest.main()
