"""Interrupts (exceptions that are a BaseException but not an Exception:
KeyboardInterrupt, SystemExit, GeneratorExit and their subclasses) raised
inside the Python callbacks a managed call uses reach the caller of that
call as themselves, with their traceback; the managed side still gets their
text, whether it throws its exception on or catches it and returns
normally. Every other error still becomes the managed side's text and the
caller's RuntimeError."""
import contextlib
import functools
import gc
import io
import os
import signal
import sys
import tempfile
import textwrap
import threading
import time
import traceback
import unittest

import _zaviz_probe as probe
import vornal.zaviz as z
from support import ADAPTERS, BalancedCase, References, asking_class, control, fresh_each, new_wrapper, run_python
from test_interop_basic import INTEROP, M, wrap

IO_ERROR = "System.IO.IOException: "


def exception_log():
    text = control().exception_log().decode("utf-8")
    return text.split("\x1e") if text else []


class Abort(BaseException):
    """An interrupt of the program's own."""


class Failing(io.RawIOBase):
    """A stream whose `method` raises `error` on its `after`-th call (from
    0); until then it reads `data` a few bytes at a time and takes every
    write."""

    def __init__(self, method, error, after=0, data=b""):
        io.RawIOBase.__init__(self)
        self.method, self.error, self.after, self.data = method, error, after, data
        self.calls = 0

    def readable(self):
        return True

    def writable(self):
        return True

    def step(self, name):
        if name == self.method:
            self.calls += 1
            if self.calls > self.after:
                raise self.error

    def write(self, block):
        self.step("write")
        return len(block)

    def readinto(self, block):
        self.step("readinto")
        chunk, self.data = self.data[:3], self.data[3:]
        memoryview(block)[:len(chunk)] = chunk
        return len(chunk)


def saved_book():
    stream = io.BytesIO()
    z.Workbook().save(stream, z.SaveFormat.XLSX)
    return stream.getvalue()


def save(stream):
    z.Workbook().save(stream, z.SaveFormat.XLSX)


def open_book(stream):
    z.Workbook(stream)


def catching(case):
    """Runs the case with the managed side catching the exceptions it makes
    for failed callbacks (and returning normally)."""
    previous = control().catch_callback_failures(1)
    case.addCleanup(control().catch_callback_failures, previous)


class InterruptCase(BalancedCase):
    def assertRaisedItself(self, action, error, frame=None):
        """action raises the very `error` object, its traceback reaching
        into the callback `frame` (a function name); its references are
        as many afterwards as before."""
        with References(error) as counted:
            caught = None
            try:
                action()
            except BaseException as raised:  # the traceback as the caller gets it
                caught = raised
                names = [entry.name for entry in traceback.extract_tb(raised.__traceback__)]
            self.assertIs(caught, error)
            if frame is not None:
                self.assertIn(frame, names)
            del caught
            error.__traceback__ = error.__context__ = None
            gc.collect()
            self.assertEqual(counted.added(), [0])

    def assertManagedText(self, ending, count=1, caught=False):
        """The managed side made `count` exceptions of failed callbacks, the
        last one with the interrupt's text."""
        log = exception_log()
        self.assertEqual(len(log), count, log)
        self.assertTrue(log[-1].startswith(("caught " if caught else "") + IO_ERROR + "Traceback"), log[-1])
        self.assertTrue(log[-1].endswith(ending), log[-1])


class StreamInterruptTests(InterruptCase):
    # (what, the call, the failing method, the error, its last text line)
    CASES = [
        ("KeyboardInterrupt in write during save", save, "write", lambda: KeyboardInterrupt("stop"),
         "KeyboardInterrupt: stop\n"),
        ("SystemExit in readinto during Workbook(stream)", open_book, "readinto", lambda: SystemExit(3),
         "SystemExit: 3\n"),
        ("GeneratorExit in write", save, "write", lambda: GeneratorExit("closing"), "GeneratorExit: closing\n"),
        ("an interrupt of the program's own, after two reads", open_book, "readinto", lambda: Abort("abort"),
         "Abort: abort\n"),
    ]

    def run_cases(self, caught):
        data = saved_book()
        for what, call, method, make, ending in self.CASES:
            with self.subTest(what):
                error = make()
                stream = Failing(method, error, after=2 if isinstance(error, Abort) else 0, data=data)
                control().clear_logs()
                self.assertRaisedItself(lambda: call(stream), error, method)
                self.assertManagedText(ending, caught=caught)
                # Nothing is held any more: the next calls go as usual.
                self.assertIsNone(z.Workbook().save(io.BytesIO(), z.SaveFormat.XLSX))

    def test_the_managed_side_throws_on(self):
        self.run_cases(caught=False)

    def test_the_managed_side_catches_and_returns_normally(self):
        catching(self)
        self.run_cases(caught=True)

    def test_other_errors_keep_their_way(self):
        stream = Failing("write", ValueError("plain"))
        with self.assertRaisesRegex(RuntimeError, r"(?s)^Proxy error\(System\.IO\.IOException\): Traceback .*"
                                                  r"ValueError: plain\n$") as caught:
            save(stream)
        self.assertIsNone(caught.exception.__context__)
        catching(self)
        control().clear_logs()
        self.assertIsNone(save(stream))
        self.assertManagedText("ValueError: plain\n", caught=True)

    def test_a_real_sigint_while_a_slow_stream_is_read(self):
        previous = signal.getsignal(signal.SIGINT)
        signal.signal(signal.SIGINT, signal.default_int_handler)
        self.addCleanup(signal.signal, signal.SIGINT, previous)

        class Slow(Failing):
            def readinto(self, block):
                self.calls += 1
                if self.calls == 3:
                    try:
                        os.kill(os.getpid(), signal.SIGINT)
                        for _ in range(1000):
                            time.sleep(0.001)
                    except KeyboardInterrupt as error:
                        self.error = error
                        raise
                return Failing.readinto(self, block)

        stream = Slow(None, None, data=saved_book())
        with self.assertRaises(KeyboardInterrupt) as caught:
            z.Workbook(stream)
        self.assertIs(caught.exception, stream.error)
        self.assertEqual(stream.calls, 3)
        self.assertManagedText("KeyboardInterrupt\n")


class NestedCallTests(InterruptCase):
    """A callback that calls into the managed side itself: the interrupt of
    the inner call's callback goes out through the outer call."""

    def nested(self, error):
        inner = Failing("write", error)

        class Outer(Failing):
            def write(self, block):
                save(inner)
                return len(block)

        return Outer(None, None)

    def test_each_call_hands_it_outward(self):
        for caught in (False, True):
            with self.subTest(caught=caught):
                if caught:
                    catching(self)
                error = KeyboardInterrupt("inner")
                control().clear_logs()
                self.assertRaisedItself(lambda: save(self.nested(error)), error, "write")
                # The inner call's managed side and then the outer one's got
                # the text.
                self.assertManagedText("KeyboardInterrupt: inner\n", count=2, caught=caught)

    def test_a_held_interrupt_waits_for_its_own_caller(self):
        # A call that returns without an after-call test (a test-control
        # export, called through ctypes) leaves the interrupt its managed
        # side caught held for the frame that called it: a managed call of
        # another frame, or of another thread, goes as usual; the frame's
        # own next managed call raises it.
        catching(self)
        error = KeyboardInterrupt("held")
        source = Failing("readinto", error, data=b"abc")
        self.assertEqual(control().py_copy_stream(source, io.BytesIO(), -1, 2), -1)
        self.assertIsNone(error.__context__)

        def elsewhere():
            return z.Workbook()

        self.assertIsInstance(elsewhere(), z.Workbook)
        done = []
        worker = threading.Thread(target=lambda: done.append(type(elsewhere())))
        worker.start()
        worker.join()
        self.assertEqual(done, [z.Workbook])
        try:
            z.Workbook()
        except BaseException as raised:
            caught = raised
        self.assertIs(caught, error)
        del caught
        self.assertIsInstance(elsewhere(), z.Workbook)

    def test_a_held_interrupt_comes_with_the_frames_next_iteration_step(self):
        # A step that yields an element is the frame's next managed call too:
        # the interrupt is raised in the element's place, which is released.
        handle = M.new_list_from(b"arraylist", ["a", "b"])
        items = wrap(handle, INTEROP._ArrListWrapper)
        fonts = z.Workbook().get_fonts()
        for what, iterator in (("interop enumerator", iter(items)), ("generic enumerator", iter(fonts))):
            with self.subTest(what):
                catching(self)
                error = KeyboardInterrupt(what)
                source = Failing("readinto", error, data=b"abc")
                self.assertEqual(control().py_copy_stream(source, io.BytesIO(), -1, 2), -1)
                caught = None
                try:
                    next(iterator)
                except BaseException as raised:
                    caught = raised
                self.assertIs(caught, error)
                del caught
                # The step after it goes on as usual.
                self.assertIsNotNone(next(iterator))


def interrupting(base, error, *arguments):
    """An instance of a subclass of `base` (made of `arguments`) whose
    __class__ raises `error`."""

    def interrupt():
        raise error
    return asking_class(base, interrupt, *arguments)


@contextlib.contextmanager
def interrupted_instance_checks(error):
    """Within the block, the first __instancecheck__ of a class written in
    Python (the abstract classes of io, whose metaclass is abc's) raises
    `error`, as a signal handler would that ran in it."""

    def trace(frame, event, argument):
        if event == "call" and frame.f_code.co_name == "__instancecheck__":
            raise error
        return None

    previous = sys.gettrace()
    sys.settrace(trace)
    try:
        yield
    finally:
        sys.settrace(previous)


class ResolutionInterruptTests(InterruptCase):
    """An interrupt raised by Python code that a converter runs while a
    call's overloads are resolved or its arguments converted (a computed
    __class__, an __instancecheck__, a signal handler in either) ends the
    call there: it reaches the caller as itself, not as an overload's
    refusal, and no later overload is tried."""

    SKIPPED = ADAPTERS

    def setUp(self):
        super().setUp()
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.path = os.path.join(folder.name, "b.xlsx")
        self.book = z.Workbook()
        self.cell = self.book.worksheets.get(0).zaviz.get("A1")
        self.provider = z.StreamProviderOptions()
        options = z.ImportTableOptions()
        options.default_values = [1, "a"]
        self.objects = options.default_values

    def tearDown(self):
        del self.book, self.cell, self.provider, self.objects

    def roads(self):
        """(what, the call of an argument, the argument's base class): the
        first four take a stream, whose converter asks io's abstract
        classes, before an overload that would take the argument."""
        return [
            ("a static group, its stream overloads before its str ones",
             lambda a: z.FileFormatUtil.detect_file_format(a), str),
            ("an instance group", lambda a: self.book.save(a, z.SaveFormat.XLSX), io.BytesIO),
            ("a constructor group", lambda a: z.Workbook(a), io.BytesIO),
            ("a setter", lambda a: setattr(self.provider, "stream", a), io.BytesIO),
            ("a setter of any value", lambda a: setattr(self.cell, "value", a), object),
            ("a group's overload of any value", lambda a: self.book.replace(True, a), object),
            ("an array's index", lambda a: self.objects.index(a), object),
            ("an array's item store", lambda a: self.objects.__setitem__(0, a), object),
            ("an array's membership", lambda a: a in self.objects, object),
        ]

    def test_a_computed_class_that_raises(self):
        for make in (lambda: KeyboardInterrupt("class"), lambda: SystemExit(3)):
            for what, call, base in self.roads():
                error = make()
                with self.subTest(what, error=type(error).__name__):
                    argument = interrupting(base, error, *([self.path] if base is str else []))
                    control().clear_logs()
                    self.assertRaisedItself(lambda: call(argument), error)
                    self.assertEqual(self.calls(), [])
                    self.assertEqual(self.objects[0], 1)
                    del argument

    def test_an_interrupted_instance_check(self):
        # A plain stream or path: only the stream converter's test of io's
        # classes runs Python code. It used to become the refusal of the
        # stream overload, and the call the overloads' TypeError or, where
        # a later overload took a str, that overload's call.
        for what, call, base in self.roads()[:4]:
            with self.subTest(what):
                error = KeyboardInterrupt("instance check")
                argument = self.path if base is str else io.BytesIO()
                control().clear_logs()

                def interrupted():
                    with interrupted_instance_checks(error):
                        call(argument)
                self.assertRaisedItself(interrupted, error, "trace")
                self.assertEqual(self.calls(), [])


class StatusInterruptTests(InterruptCase):
    """An interrupt held for a call (one the managed side swallowed in a
    callback) is raised by the call's after-call test before any status is
    read: an answer of "out of range" or another failure after it never
    takes its place, nor does a result."""

    def setUp(self):
        super().setUp()
        catching(self)
        self.book, self.other = z.Workbook(), z.Workbook()
        self.cells = self.book.worksheets.get(0).zaviz
        self.items = wrap(M.new_list_from(b"arraylist", ["a", "b"]), INTEROP._ArrListWrapper)
        options = z.ImportTableOptions()
        options.number_formats = ["0.00", "0"]
        self.strings = options.number_formats
        self.fonts = self.book.get_fonts()

    def tearDown(self):
        del self.book, self.other, self.cells, self.items, self.strings, self.fonts

    def test_every_after_call_test_raises_it(self):
        # Each call makes the hold first, in the frame of the call that is
        # tested (a test-control export, called through ctypes, makes no
        # after-call test of its own): a partial calls it without a frame.
        cases = [
            # An IndexError here would end an old-protocol loop silently.
            ("a class's own indexer out of range", lambda hold: (hold(), self.cells[5])),
            ("an interop list's item out of range", lambda hold: (hold(), self.items[5])),
            ("an interop list's pop out of range", lambda hold: (hold(), self.items.pop(7))),
            ("a generic array's item out of range", lambda hold: (hold(), self.strings[5])),
            ("a generic collection's item out of range", lambda hold: (hold(), self.fonts[50])),
            ("hash", lambda hold: (hold(), hash(self.book))),
            ("==", lambda hold: (hold(), self.book == self.other)),
            ("repr", lambda hold: (hold(), repr(self.book))),
            ("get_type", lambda hold: (hold(), self.book.get_type())),
        ]
        for what, call in cases:
            with self.subTest(what):
                error = KeyboardInterrupt(what)
                source = Failing("readinto", error, data=b"abc")
                hold = functools.partial(control().py_copy_stream, source, io.BytesIO(), -1, 2)
                self.assertRaisedItself(lambda: call(hold), error)
                del hold, source
                # Nothing is held any more.
                self.assertIsInstance(z.Workbook(), z.Workbook)

    def test_a_hold_belongs_to_the_copy_that_made_it(self):
        # The test probe is another copy of the same code, with a count of
        # holds of its own: a hold it makes for this frame is neither taken
        # nor replaced by the module's, and each copy raises its own.
        probe_error, error = KeyboardInterrupt("the probe's"), KeyboardInterrupt("the module's")
        source = Failing("readinto", error, data=b"abc")
        raised = []

        def both():
            probe.core_hold_interrupt(probe_error)
            self.assertEqual(control().py_copy_stream(source, io.BytesIO(), -1, 2), -1)
            for call in (z.Workbook, probe.core_raise_held):
                try:
                    call()
                except BaseException as caught:
                    raised.append(caught)
            self.assertIs(probe.core_raise_held(), False)
            self.assertIsInstance(z.Workbook(), z.Workbook)
        both()
        self.assertEqual(len(raised), 2, raised)
        self.assertIs(raised[0], error)
        self.assertIs(raised[1], probe_error)
        del raised[:]

class SecondInterruptTests(InterruptCase):
    """A second interrupt, raised while the bridge formats the first for the
    managed side (here in an `except` block of the code that reads the
    source lines of its traceback, so with a context of its own), reaches
    the caller with the first at the end of its chain of contexts."""

    def test_the_first_stays_in_the_seconds_chain(self):
        for caught in (False, True):
            with self.subTest(caught=caught):
                if caught:
                    catching(self)
                first, second = KeyboardInterrupt("first"), KeyboardInterrupt("second")
                # The first is raised by code whose file does not exist:
                # reading its lines meets an OSError, in whose handling
                # the second comes.
                space = {}
                exec(compile("def write(block):\n    raise first\n", "/nonexistent/zaviz-first.py", "exec"),
                     {"first": first}, space)
                stream = Failing(None, None)
                stream.write = space["write"]
                raised = []

                def trace(frame, event, argument):
                    if event == "call" and frame.f_code.co_name == "lazycache" and sys.exc_info()[0] and not raised:
                        raised.append(sys.exc_info()[1])
                        raise second
                    return None
                control().clear_logs()
                sys.settrace(trace)
                try:
                    save(stream)
                except BaseException as error:  # the interrupt as the caller gets it
                    got = error
                finally:
                    sys.settrace(None)
                self.assertIs(got, second)
                chain, link = [], got
                while link is not None and len(chain) < 10:
                    chain.append(link)
                    link = link.__context__
                self.assertEqual(chain, [second, raised[0], first])
                self.assertIsInstance(raised[0], OSError)
                # The managed side has the first's text, as plain as it is
                # without the traceback module.
                log = exception_log()
                self.assertEqual(len(log), 1, log)
                expected = ("caught " if caught else "") + IO_ERROR + "KeyboardInterrupt: first\n"
                self.assertTrue(log[0].startswith(expected), log[0])
                del got, chain, link, raised[:]
                first.__traceback__ = second.__traceback__ = second.__context__ = None


class ImportInterruptTests(unittest.TestCase):
    """An interrupt raised inside an import that a converter makes (the
    stream converter's vornal.dranvel on its first use, the any-value
    converter's decimal, uuid and, for the datetime capsule, datetime),
    here by a trace function or by a signal handler that runs in it,
    reaches the caller as itself, not as the import's ImportError nor as an
    overload's refusal that a later overload then passes over; no managed
    call is made. An ordinary error of the import still becomes the
    ImportError. Each case in a fresh interpreter, where nothing imported
    those modules yet."""

    # (the road, the module whose import is interrupted); the any-value
    # roads take subclasses' instances, which take the imported tests (an
    # exact str or list knows its kind without them)
    ROADS = [("z.FileFormatUtil.detect_file_format(path)", "vornal.dranvel"),
             ("cell.put_value(Items([1]))", "decimal"), ("cell.value = Text('s')", "decimal"),
             ("cell.value = Text('s')", "uuid"), ("cell.value = Text('s')", "datetime"),
             ("managed.append(Text('s'))", "decimal")]
    SETUP = """
        import os, signal, sys, tempfile
        from test_interop_basic import INTEROP, M, wrap

        class Text(str):
            pass

        class Items(list):
            pass
        book = z.Workbook()
        cell = book.worksheets.get(0).zaviz.get("A1")
        managed = wrap(M.new_list(b"arraylist", 2), INTEROP._ArrListWrapper)
        path = os.path.join(tempfile.mkdtemp(), "a.xlsx")
        error = KeyboardInterrupt("in the import")

        def raising(signum, frame):
            raise error
        signal.signal(signal.SIGUSR1, raising)
        done = []

        def trace(frame, event, argument):
            if (event == "call" and frame.f_code.co_name == "_find_and_load" and
                    frame.f_locals.get("name") == TARGET and not done):
                done.append(TARGET)
                if HOW == "signal":  # its handler runs at the import's next instruction
                    os.kill(os.getpid(), signal.SIGUSR1)
                elif HOW == "plain":
                    raise ValueError("plain")
                else:
                    raise error
            return None
    """
    CALL = """
        imported = TARGET in sys.modules
        CONTROL.clear_logs()
        sys.settrace(trace)
        try:
            ROAD
            got = None
        except BaseException as raised:
            got = raised
        sys.settrace(None)
        cause = getattr(got, "__cause__", None)
        report([imported, done, type(got).__name__, str(got), got is error, type(cause).__name__ if cause else None,
                calls()])
    """

    def test_an_interrupt_in_an_import_reaches_the_caller(self):
        cases = [(road, target, how) for road, target in self.ROADS for how in ("trace", "signal")]
        cases.append(("cell.value = Text('s')", "decimal", "plain"))
        outcomes = fresh_each(dict((case, "TARGET, HOW = %r, %r\n" % case[1:] + textwrap.dedent(self.SETUP) +
                                    textwrap.dedent(self.CALL).replace("ROAD", case[0])) for case in cases))
        for (road, target, how), result in sorted(outcomes.items()):
            with self.subTest(road=road, target=target, how=how):
                if how == "plain":
                    self.assertEqual(result(), [False, [target], "ImportError",
                                                "Unable to import the specified module decimal. The module not "
                                                "found or errors occurred while initializing it.", False,
                                                "ValueError", []])
                else:
                    self.assertEqual(result(), [False, [target], "KeyboardInterrupt", "in the import", True, None,
                                                []])


class LeftHeldTests(unittest.TestCase):
    def test_the_interpreter_drops_a_hold_with_its_thread_and_at_exit(self):
        # A call without an after-call test leaves its interrupt held: the
        # thread's end releases it, and so does the interpreter's.
        status, out, err = run_python("""
            import io, os, threading, weakref
            import vornal.zaviz as z
            from support import control
            lib = control()._lib
            lib.standin_catch_callback_failures(1)

            class Abort(BaseException):
                def __del__(self, write=os.write):
                    write(1, b"released " + self.args[0].encode() + b"\\n")

            class Source(io.RawIOBase):
                def readable(self):
                    return True

                def readinto(self, block):
                    raise Abort(self.name)

            def hold(name):
                source = Source()
                source.name = name
                lib.standin_py_copy_stream(source, io.BytesIO(), -1, 2)

            worker = threading.Thread(target=hold, args=("by the thread",))
            worker.start()
            worker.join()
            z.Workbook()
            hold("at exit")
            os.write(1, b"exiting\\n")
        """)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.splitlines(), ["released by the thread", "exiting", "released at exit"])


class PendingInterruptTests(InterruptCase):
    """The callbacks that leave their error pending for the managed side
    leave an interrupt as it was; where they would replace an error with
    one of their own or report it, an interrupt goes on as itself."""

    def setUp(self):
        super().setUp()
        self.cells = z.Workbook().worksheets.get(0).zaviz
        self.monitor = new_wrapper(z.AbstractCalculationMonitor, "Vornal.Daror.AbstractCalculationMonitor")

    def tearDown(self):
        del self.cells, self.monitor

    def test_items_read_by_the_managed_side(self):
        class Items(object):
            def __init__(self, error, where):
                self.error, self.where = error, where

            def __len__(self):
                if self.where == "len":
                    raise self.error
                return 2

            def __getitem__(self, index):
                if self.where == "item" and index == 1:
                    raise self.error
                if index >= 2:
                    raise IndexError(index)
                return "a"

        def failing_iterator(error):
            yield 1
            raise error

        cases = [
            ("KeyboardInterrupt from an iterator", lambda e: self.monitor.on_circular(failing_iterator(e)),
             KeyboardInterrupt("next")),
            ("KeyboardInterrupt from a sequence's item", lambda e: self.cells.import_array(Items(e, "item"), 0, 0,
                                                                                          False),
             KeyboardInterrupt("item")),
            ("SystemExit from an array list's length", lambda e: self.cells.import_array_list(Items(e, "len"), 0, 0,
                                                                                             False),
             SystemExit(4)),
            ("an interrupt of the program's own from an array list's item",
             lambda e: self.cells.import_array_list(Items(e, "item"), 0, 0, False), Abort("item")),
        ]
        for caught in (False, True):
            for what, call, error in cases:
                with self.subTest(what, caught=caught):
                    if caught:
                        catching(self)
                    control().clear_logs()
                    self.assertRaisedItself(lambda: call(error), error)
                    self.assertEqual(exception_log(), [])  # left pending: no managed text

    def test_values_read_through_the_read_table(self):
        class Index(object):
            def __init__(self, error):
                self.error = error

            def __index__(self):
                raise self.error

        error = KeyboardInterrupt("index")
        self.assertRaisedItself(lambda: control().value_round_trip(Index(error), b"int"), error, "__index__")
        with self.assertRaisesRegex(TypeError, "^can't build integer value from 'Index'$"):
            control().value_round_trip(Index(ValueError("index")), b"int")

    def test_stream_queries_and_close(self):
        class Queried(io.RawIOBase):
            def __init__(self, where, error):
                io.RawIOBase.__init__(self)
                self.where, self.error = where, error

            @property
            def closed(self):
                if self.where == "closed":
                    raise self.error
                return False

            def seekable(self):
                if self.where == "seekable":
                    raise self.error
                return True

            def readable(self):
                return True

            def close(self):
                if self.where == "close":
                    raise self.error

        # A failing closed attribute used to become the capability query's
        # TypeError, a failing seekable the length's TypeError, a failing
        # close an unraisable report.
        cases = [
            ("closed", lambda handle: wrap(handle, INTEROP._StreamWrapper).seekable()),
            ("seekable", lambda handle: M.stream_length(handle)),
            ("close", lambda handle: wrap(handle, INTEROP._StreamWrapper).close()),
        ]
        for where, call in cases:
            with self.subTest(where):
                error = KeyboardInterrupt(where)
                queried = Queried(where, error)
                handle = M.new_stream_over(queried)
                if where == "seekable":
                    self.addCleanup(M.free_handle, handle)
                control().clear_logs()
                self.assertRaisedItself(lambda: call(handle), error, where)
                if where != "close":
                    self.assertManagedText("KeyboardInterrupt: %s\n" % where)


if __name__ == "__main__":
    unittest.main()
