"""The harness every suite shares: the stand-in's control API through
ctypes, the case that keeps the managed handles balanced and reads the call
log, wrappers over new managed objects, and fresh interpreter processes for
the scenarios that must start clean (a bind, failed or not, holds for the
rest of its process)."""
import collections
import contextlib
import ctypes
import gc
import io
import json
import os
import subprocess
import sys
import textwrap
import types
import unittest
import weakref

ASSEMBLY = os.environ.get("ZAVIZ_STANDIN_ASSEMBLY", "")
# The ctypes types of the control API's declarations.
P, VOIDP, TEXT = ctypes.py_object, ctypes.c_void_p, ctypes.c_char_p
I32, I64, INT, LONG = ctypes.c_int32, ctypes.c_int64, ctypes.c_int, ctypes.c_long


class Control(object):
    """The stand-in assembly's test-control functions. Loaded with PyDLL:
    the GIL stays held during each call (the managed side may call back into
    Python), and a Python error left pending by the call is raised. Every
    export is declared here, as (result, [arguments]): a handle is a void
    pointer (None for a null handle), a text a char pointer, a Python object
    crosses as itself."""

    SIGNATURES = {
        # Logs, faults and the runtime's own state.
        "bind_log": (TEXT, []),
        "registration_log": (TEXT, []),
        "call_log": (TEXT, []),
        "exception_log": (TEXT, []),
        "sizes": (TEXT, []),
        "clear_logs": (None, []),
        "record_calls": (INT, [INT]),
        "recording_calls": (INT, []),
        "last_fault": (TEXT, []),
        "fault_count": (INT, []),
        "services_started": (INT, []),
        "live_handles": (LONG, []),
        "type_name_requests": (LONG, []),
        # What the managed side does next.
        "fail_binding": (None, [TEXT, TEXT, INT]),
        "clear_binding_faults": (None, []),
        "raise_on_next_call": (None, [TEXT] * 4),
        "catch_callback_failures": (INT, [INT]),
        "generic_option": (LONG, [TEXT, LONG]),
        "interop_option": (LONG, [TEXT, LONG]),
        "generic_answer": (None, [TEXT, TEXT, I32]),
        # Managed objects and their handles.
        "new_object": (VOIDP, [TEXT]),
        "new_instance": (VOIDP, [TEXT]),
        "new_boxed_value": (VOIDP, [TEXT, I32]),
        "sample_object": (VOIDP, [TEXT, INT, I32, INT]),
        "share_handle": (VOIDP, [VOIDP]),
        "free_handle": (None, [VOIDP]),
        "type_name": (TEXT, [VOIDP]),
        "type_key": (ctypes.c_longlong, [VOIDP]),
        "to_string": (TEXT, [VOIDP]),
        "bag_store_int": (None, [VOIDP, TEXT, I64]),
        "bag_store_object": (None, [VOIDP, TEXT, VOIDP]),
        "bag_store_datetime": (None, [VOIDP, TEXT, ctypes.c_uint64, I64]),
        "value_round_trip": (P, [P, TEXT]),
        # The interop adapters' collections and streams.
        "new_list": (VOIDP, [TEXT, INT]),
        "new_list_from": (VOIDP, [TEXT, P]),
        "list_items": (TEXT, [VOIDP]),
        "list_capacity": (INT, [VOIDP]),
        "new_stream": (VOIDP, [TEXT, INT, INT]),
        "new_stream_over": (VOIDP, [P]),
        "stream_contents": (P, [VOIDP]),
        "stream_length": (ctypes.c_longlong, [VOIDP]),
        "new_enumerable_over": (VOIDP, [P]),
        # The generic adapters' lists, arrays and enumerators.
        "generic_new_list": (VOIDP, [TEXT, INT]),
        "generic_new_element": (VOIDP, [TEXT, INT]),
        "generic_element_number": (INT, [VOIDP]),
        "generic_list_items": (TEXT, [VOIDP]),
        "generic_wrap": (P, [VOIDP]),
        "generic_array": (VOIDP, [TEXT, P]),
        "generic_objects": (VOIDP, [TEXT, INT, TEXT]),
        "generic_records": (VOIDP, [TEXT, TEXT, INT]),
        "generic_handles": (VOIDP, [TEXT, ctypes.POINTER(VOIDP), INT]),
        "generic_receive": (TEXT, [TEXT, INT, VOIDP]),
        "generic_array_items": (TEXT, [VOIDP]),
        "generic_enumerator": (VOIDP, [VOIDP]),
        # The stand-in's client of the callback tables.
        "registered_table": (VOIDP, [INT]),
        "py_list_items": (P, [P]),
        "py_sequence_items": (P, [P]),
        "py_iterate": (P, [P]),
        "py_collection": (I64, [P, TEXT, I32, P]),
        "py_wrap_list": (P, [I32, VOIDP]),
        "py_copy_stream": (I64, [P, P, I64, I32]),
        "py_read_bytes": (P, [P]),
        "py_write_bytes": (I64, [P, TEXT, I32]),
        "py_stream": (I64, [P, TEXT, I64, I32]),
        "py_close_after_flush": (None, [P]),
    }

    def __init__(self):
        lib = ctypes.PyDLL(ASSEMBLY)
        self._lib = lib
        for name, (result, arguments) in self.SIGNATURES.items():
            function = getattr(lib, "standin_" + name)
            function.restype, function.argtypes = result, arguments

    def __getattr__(self, name):
        return getattr(self._lib, "standin_" + name)

    def clear_logs(self):
        """Empties the logs and records the managed calls from then on: the
        stand-in records none until a test asks, so that its memory follows
        what the objects hold, not how many calls were made."""
        self._lib.standin_clear_logs()
        self._lib.standin_record_calls(1)

    def stop_recording(self):
        """Records no more calls and drops those recorded."""
        self._lib.standin_record_calls(0)

    def sizes(self):
        """How much the stand-in keeps: name -> entries for its live handles,
        managed objects alive, their attachments (property bags and side
        tables) and the call log's lines."""
        return dict((name, int(count)) for name, count in (line.split() for line in self.lines("sizes")))

    def lines(self, name):
        text = self.call_log() if name == "call_log" else getattr(self._lib, "standin_" + name)()
        return text.decode("utf-8").splitlines()

    def call_log(self):
        """The call log's text, which a test reads only while calls are
        recorded (else it would find nothing, whatever was called)."""
        if not self._lib.standin_recording_calls():
            raise AssertionError("the call log is read while no calls are recorded (clear_logs starts recording)")
        return self._lib.standin_call_log()

    def live_handles(self):
        return self._lib.standin_live_handles()


_CONTROL = []


def control():
    """The one Control of this process, made on first use."""
    if not _CONTROL:
        _CONTROL.append(Control())
    return _CONTROL[0]


# The object host's own lines of the call log (handle bookkeeping, no member).
HOST = ("ObjectHost",)
# Those and the interop and generic adapters' lines.
ADAPTERS = ("ObjectHost", "SiApi")


def calls(skipped=HOST, questions=True):
    """The call log, without the lines that start with one of skipped and,
    unless questions, the assignability questions the class converters ask."""
    return [line for line in control().lines("call_log")
            if not line.startswith(skipped) and (questions or ".btp_IsAssignable(" not in line)]


class TestedStr(str):
    """A str whose kind the any-value converter's imported tests tell (an
    exact str knows its kind without them, so reads no module's types)."""


def asking_class(base, action, *arguments):
    """An instance of a subclass of `base` (made of `arguments`) whose
    __class__ first calls `action` (which may raise), then answers `base`:
    the converters' type tests ask it of an object whose type is not the
    class they test, so that its conversion runs Python code."""

    class Asking(base):
        @property
        def __class__(self):
            action()
            return base
    return Asking(*arguments)


class ModuleReads(object):
    """While armed (armed(action)), sys.modules[name] holds a module whose
    attributes are the real module's, read through it: its reads of a type
    (a name without a leading underscore: what the any-value converter's
    type tests read of decimal) are counted in `reads`, and the read after
    `skipped` of them puts the real module back and runs `effect` (its
    error is the read's), so that a conversion runs Python code there."""

    def __init__(self, name, effect=None, skipped=0):
        self.name, self.effect, self.skipped, self.reads = name, effect, skipped, 0

    def armed(self, action):
        real = sys.modules[self.name]
        counted = self

        class Replaced(types.ModuleType):
            def __getattribute__(self, attribute):
                if not attribute.startswith("_"):
                    counted.reads += 1
                    if counted.effect is not None and counted.reads > counted.skipped:
                        sys.modules[counted.name] = real
                        effect, counted.effect = counted.effect, None
                        effect()
                return getattr(real, attribute)
        sys.modules[self.name] = Replaced(self.name)
        try:
            return action()
        finally:
            sys.modules[self.name] = real


class _DecimalReferent(object):
    """What decimal_proxy stands for: a Decimal to the converters' type
    tests (and to the reading of its value, five), whose first __class__
    runs an action."""

    def __init__(self, action):
        self.action = action

    @property
    def __class__(self):
        action, self.action = self.action, None
        if action is not None:
            action()
        import decimal  # here: importing this module imports no module that the converters import
        return decimal.Decimal

    def as_tuple(self):
        import decimal
        return decimal.Decimal(5).as_tuple()


def decimal_proxy(action):
    """A weak proxy (a built-in type) of an object that the converters' type
    tests take for a Decimal, since they ask the proxy's referent its
    __class__, whose first answer runs `action`; the proxy keeps its
    referent alive."""
    referent = _DecimalReferent(action)
    return weakref.proxy(referent, lambda proxy, referent=referent: None)


def emptying_text(source, text="a"):
    """A str whose conversion empties the list `source`."""

    def empty():
        del source[:]
    return asking_class(str, empty, text)


class References(object):
    """The reference counts of some objects over a block: within `with
    References(a, b) as counted:`, counted.added() tells how many references
    each has gained since the block began. No count is taken within a call
    that holds the objects as its arguments, and the objects are let go at
    the block's end, so that nothing of one block is counted by the next.
    The counts are the objects' as they stand: a block that may leave
    garbage holding them (an error's traceback, a cycle) collects it
    (gc.collect()) before it asks."""

    def __init__(self, *objects):
        self.objects = objects

    def __enter__(self):
        self.counts = self.counted()
        return self

    def __exit__(self, *failure):
        self.objects = ()
        return False

    def counted(self):
        return [sys.getrefcount(subject) for subject in self.objects]

    def added(self):
        return [now - then for now, then in zip(self.counted(), self.counts)]


class BalancedCase(unittest.TestCase):
    """Every case starts with an empty call log, recorded until it ends, and
    ends with as many live managed handles as it started with; within it,
    assertBalanced checks a block the same way, and the references of some
    objects with it. assertCalls reads the call log as calls() does with the
    class's SKIPPED and QUESTIONS."""

    SKIPPED = HOST
    QUESTIONS = True

    def setUp(self):
        control().clear_logs()
        self.live = control().live_handles()
        self.addCleanup(self.assert_balanced)
        self.addCleanup(control().stop_recording)

    def assert_balanced(self):
        gc.collect()
        self.assertEqual(control().live_handles(), self.live, "handles not released")

    @contextlib.contextmanager
    def assertBalanced(self, *objects):
        """The block leaves the live handles and the references of the given
        objects as it found them (see References), each counted after a
        collection."""
        gc.collect()
        with References(*objects) as counted:
            live = control().live_handles()
            yield
            gc.collect()
            added = counted.added()
        self.assertEqual(control().live_handles(), live, "live handles")
        self.assertEqual(added, [0] * len(objects), "reference counts")

    def calls(self):
        return calls(self.SKIPPED, self.QUESTIONS)

    def assertCalls(self, action, expected):
        """Runs action on an empty call log, checks the calls it made and
        returns its result."""
        control().clear_logs()
        result = action()
        self.assertEqual(self.calls(), expected)
        return result

    def assertRefused(self, action, messages, error=TypeError):
        """A method group none of whose overloads fits: error carrying the
        list of their messages (None: any text, such as the argument parser's
        own, whose wording the interpreters differ in), and no managed call.
        Returns the list."""
        control().clear_logs()
        with self.assertRaises(error) as caught:
            action()
        self.assertEqual(len(caught.exception.args), 1)
        listed = caught.exception.args[0]
        self.assertIsInstance(listed, list)
        self.assertEqual(len(listed), len(messages), listed)
        for text, expected in zip(listed, messages):
            if expected is not None:
                self.assertEqual(text, expected)
        self.assertEqual(self.calls(), [])
        return listed

    def assertOwnError(self, action, error, text):
        """A single method, a constructor or a setter refuses with its
        converter's own error (None: any text), and no managed call."""
        control().clear_logs()
        with self.assertRaises(error) as caught:
            action()
        if text is not None:
            self.assertEqual(caught.exception.args, (text,))
        self.assertEqual(self.calls(), [])


class MembersCase(BalancedCase):
    """A BalancedCase that counts the members called alone: no object host,
    no adapter, no assignability question."""

    SKIPPED = ADAPTERS
    QUESTIONS = False


@contextlib.contextmanager
def captured_stderr():
    """Replaces sys.stderr by a StringIO for the block, which it yields."""
    saved = sys.stderr
    sys.stderr = io.StringIO()
    try:
        yield sys.stderr
    finally:
        sys.stderr = saved


def new_wrapper(cls, type_name, handle=None):
    """A wrapper of cls holding a managed object, made through the control
    API: a new one of the named managed type unless a handle is given. How a
    test gets an object of a class without constructors (or without going
    through one) and without the managed side handing it out."""
    import _zaviz_probe as probe
    wrapper = cls.__new__(cls)
    probe.attach_handle(wrapper, control().new_object(type_name.encode()) if handle is None else handle)
    return wrapper


def handle(wrapper):
    """The managed handle a wrapper holds (None for a value type)."""
    import _zaviz_probe as probe
    return probe.convert("refobj_handle", wrapper)


def store(wrapper, prop, value):
    """Puts a raw integer into the managed object's property, past its setter
    (0 also stands for a null handle)."""
    control().bag_store_int(handle(wrapper), prop.encode(), value)


def handed_out(type_name):
    """A new managed object of the named type (full managed name) handed to
    the module as a result, so wrapped as its own class."""
    return control().generic_wrap(control().new_instance(type_name.encode()))


def reflection_object(handle):
    """A vornal.tolmerin Object over a managed handle, which it takes over,
    made through the sibling's own capsule."""
    import vornal.tolmerin
    get = ctypes.pythonapi.PyCapsule_GetPointer
    get.restype, get.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
    table = ctypes.cast(get(vornal.tolmerin._C_APIT_Object, b"vornal.tolmerin._C_APIT_Object"),
                        ctypes.POINTER(ctypes.c_void_p))
    return ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_void_p)(table[1])(handle)


def run_traced(code):
    """Runs code in a fresh interpreter with the host trace on and the
    stand-in's events written to a file; returns (exit status, stdout and
    stderr, the events), each as text."""
    import shutil
    import tempfile
    folder = tempfile.mkdtemp()
    try:
        events = os.path.join(folder, "events")
        status, out, err = run_python(code, extra_env={"COREHOST_TRACE": "1", "ZAVIZ_STANDIN_EVENTS": events})
        with open(events, "rb") as file:
            return status, out + err, file.read().decode("utf-8", "replace")
    finally:
        shutil.rmtree(folder)


def start_python(code, env=None, extra_env=None, cwd=None):
    """Starts code in a fresh interpreter (the current one) with pipes for
    its stdout and stderr; returns the process."""
    environment = dict(os.environ if env is None else env)
    environment.update(extra_env or {})
    return subprocess.Popen([sys.executable, "-c", textwrap.dedent(code)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=environment, cwd=cwd)


def run_python(code, env=None, extra_env=None):
    """Runs code in a fresh interpreter (the current one) and returns
    (exit status, stdout, stderr)."""
    return _finished(start_python(code, env, extra_env))


def _finished(process):
    """(exit status, stdout, stderr) of a process that start_python started,
    once it has ended."""
    out, err = process.communicate()
    return process.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")



def past_crashes(run_child, crashes=None):
    """Runs children one after another until one reaches the end of its
    cases: run_child(after) runs a child over the cases behind case `after`
    (-1 for the first child) and returns (True, None) when it reached the
    end, (False, case) when it crashed in case, and (False, None) when it
    ended where no child can go on. Returns the cases children crashed in,
    in order, and whether it gave up after `crashes` of them (None: no
    limit)."""
    crashed, after = [], -1
    while True:
        done, case = run_child(after)
        if done or case is None:
            return crashed, False
        crashed.append(case)
        if crashes is not None and len(crashed) >= crashes:
            return crashed, True
        after = case


def cases_in_children(suite, arguments, count):
    """Runs the cases 0 to count - 1 of a table in child interpreters, many
    to a child: suite.child(*arguments, numbers) (suite: the name of a
    module of this folder) runs the given cases in turn, handing each
    outcome to report_case. Returns {case number: outcome}; a case that
    ends its child is ["died", the child's last error line] and the next
    child goes on after it."""
    outcomes = {}

    def run_child(after):
        pending = list(range(after + 1, count))
        status, out, err = run_python("import sys\nsys.path.insert(0, %r)\nimport %s as suite\nsuite.child(*%r)\n"
                                      % (os.path.dirname(os.path.abspath(__file__)), suite,
                                         list(arguments) + [pending]))
        for line in out.splitlines():
            if line.startswith("CASE "):
                index, outcome = json.loads(line[len("CASE "):])
                outcomes[index] = outcome
        pending = [index for index in pending if index not in outcomes]
        if not pending:
            return True, None
        died = ["died", (err.strip().splitlines() or ["status %d" % status])[-1]]
        # A child killed by a signal (the stand-in's abort) ended in the
        # case after the last it reported; any other end ends them all.
        for index in pending[:1] if status < 0 else pending:
            outcomes[index] = died
        return False, pending[0] if status < 0 else None

    past_crashes(run_child)
    return outcomes


def report_case(index, outcome):
    """In a child of cases_in_children: hands the outcome (JSON) of a case to the test."""
    sys.stdout.write("CASE " + json.dumps([index, outcome]) + "\n")
    sys.stdout.flush()


# The texts and status of a failed bind, as the module words them.
WRAPPERS = "WrpInterop.Vornal.Daror"  # the assembly a failed bind names
REFERENCED = "one or more refereced type is not initialized"
MISSING = -2146233069


def message(binding, member, status=MISSING):
    """The text of the error a type raises whose proxy's binding::member
    failed to bind with status."""
    return ("While initializing the host for the '%s (Assembly=%s)' type, an error occurred - Method '%s' not "
            "found (error=%d)" % (binding, WRAPPERS, member, status))


def failing(*binds):
    """The stand-in's failing binds: (binding, member, status) each."""
    return ";".join("%s::%s=%d" % bind for bind in binds)


def plain(text):
    """The outcome of a type's own failed bind."""
    return ["TypeError", text, None, None]


def chained(text):
    """The outcome of a failed bind of a type this one rests on."""
    return ["TypeError", REFERENCED, "TypeError", text]


# In the fresh interpreter: these helpers, the control API as CONTROL (the
# calls recorded from here on) and the module as z.
PRELUDE = """
import gc, json
import vornal.zaviz as z
from support import balanced, bound, calls, control, handed_out, new_wrapper, owners, report, %s as outcome
CONTROL = control()
CONTROL.record_calls(1)
"""


def fresh(code, fail=None, setup="", context=False):
    """Runs setup, then code, in a fresh interpreter with the prelude's
    helpers at hand, the stand-in failing the binds in fail (see failing),
    and returns the value code reported last. With context, outcome is
    outcome_in_context."""
    prelude = PRELUDE % ("outcome_in_context" if context else "outcome")
    status, out, err = run_python(prelude + setup + code,
                                  extra_env={"ZAVIZ_STANDIN_FAIL_BIND": fail} if fail else None)
    return _reported(status, out, err)


# The helpers of one domain's binding suite (binding_suite).
BindingSuite = collections.namedtuple("BindingSuite", "message fail fresh")


def binding_suite(binding_of=None, setup="", context=False, new=None):
    """The helpers of one domain's binding suite, each naming a binding by
    binding_of(name) (the name itself without binding_of): message(name,
    member, status) the text of a failed bind (message above), fail(*pairs)
    the stand-in's failing binds of (name, member) each with MISSING, and
    fresh(code, fail=None) fresh with setup and context; with new (a
    managed namespace), new(cls) at hand as well, a new managed object of
    the class of that namespace named as cls."""
    if new is not None:
        setup += ("def new(cls):\n    return new_wrapper(cls, %r + cls.__name__)\n" % (new + "."))

    def binding(name):
        return name if binding_of is None else binding_of(name)

    def domain_message(name, member, status=MISSING):
        return message(binding(name), member, status)

    def domain_fail(*pairs):
        return failing(*[(binding(name), member, MISSING) for name, member in pairs])

    def domain_fresh(code, fail=None):
        return fresh(code, fail, setup=setup, context=context)

    return BindingSuite(domain_message, domain_fail, domain_fresh)


def fresh_each(codes, setup=""):
    """Runs setup, then each code of codes (name -> code), in a fresh
    interpreter of its own with fresh's helpers at hand, all at once.
    Returns name -> a function that gives the value that code reported last
    or raises AssertionError with how its interpreter failed (a crash
    included), for a test to call within the subTest of that name."""
    running = dict((name, start_python(textwrap.dedent(PRELUDE % "outcome") + textwrap.dedent(setup) +
                                       textwrap.dedent(code))) for name, code in codes.items())
    results = dict((name, _finished(process)) for name, process in running.items())
    return {name: (lambda result=result: _reported(*result)) for name, result in results.items()}


def _reported(status, out, err):
    if status != 0:
        raise AssertionError("the fresh interpreter failed (%d):\n%s%s" % (status, out, err))
    return json.loads([line for line in out.splitlines() if line.startswith("REPORT ")][-1][len("REPORT "):])


def report(value):
    """In a fresh interpreter: hands value (JSON) to the test."""
    print("REPORT " + json.dumps(value))
    sys.stdout.flush()


def outcome(call):
    """What call raises: the exception's type and text and its cause's (None
    when it has none); None when it raises nothing."""
    try:
        call()
    except Exception as error:
        return _described(error)
    return None


def outcome_in_context(call):
    """outcome, and last whether the cause is also the context (the error was
    raised while its cause was handled)."""
    try:
        call()
    except Exception as error:
        return _described(error) + [error.__cause__ is error.__context__]
    return None


def _described(error):
    cause = error.__cause__
    return [type(error).__name__, str(error), type(cause).__name__ if cause else None,
            str(cause) if cause else None]


def balanced(call):
    """The outcome of call, and whether it left the live handles as they were."""
    gc.collect()
    live = control().live_handles()
    result = outcome(call)
    gc.collect()
    return [result, control().live_handles() == live]


def bound(binding):
    """The bind log of one binding type: its members and their status."""
    return [line.split("::")[1] for line in control().lines("bind_log") if line.startswith(binding + "::")]


def owners():
    """The binding types of the bind log in the order their binds began
    (one entry for each run of lines of the same type)."""
    found = []
    for line in control().lines("bind_log"):
        owner = line.split("::")[0]
        if not found or found[-1] != owner:
            found.append(owner)
    return found


def members_bound(lines):
    """The members of each binding type in a bind log, in bind order; a bind
    that did not succeed is an AssertionError."""
    by_binding = {}
    for line in lines:
        target, status = line.rsplit(" ", 1)
        binding, member = target.split("::")
        if status != "0":
            raise AssertionError("a bind failed: " + line)
        by_binding.setdefault(binding, []).append(member)
    return by_binding
