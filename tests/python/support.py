"""The harness every suite shares: the stand-in's control API through
ctypes, the case that keeps the managed handles balanced and reads the call
log, wrappers over new managed objects, and fresh interpreter processes for
the scenarios that must start clean (a bind, failed or not, holds for the
rest of its process)."""
import ctypes
import gc
import json
import os
import subprocess
import sys
import textwrap
import unittest

ASSEMBLY = os.environ.get("ZAVIZ_STANDIN_ASSEMBLY", "")


class Control(object):
    """The stand-in assembly's test-control functions. Loaded with PyDLL:
    the GIL stays held during each call (the managed side may call back into
    Python), and a Python error left pending by the call is raised."""

    def __init__(self):
        lib = ctypes.PyDLL(ASSEMBLY)
        self._lib = lib
        text = ctypes.c_char_p
        for name in ("standin_bind_log", "standin_registration_log", "standin_call_log",
                     "standin_last_fault", "standin_type_name", "standin_to_string"):
            getattr(lib, name).restype = text
        lib.standin_type_name.argtypes = [ctypes.c_void_p]
        lib.standin_to_string.argtypes = [ctypes.c_void_p]
        lib.standin_live_handles.restype = ctypes.c_long
        lib.standin_new_object.restype = ctypes.c_void_p
        lib.standin_new_object.argtypes = [ctypes.c_char_p]
        lib.standin_free_handle.argtypes = [ctypes.c_void_p]
        lib.standin_fail_binding.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
        lib.standin_raise_on_next_call.argtypes = [ctypes.c_char_p] * 4
        lib.standin_generic_answer.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32]
        # Managed objects made or filled by the tests themselves.
        lib.standin_generic_new_list.restype = ctypes.c_void_p
        lib.standin_generic_new_list.argtypes = [ctypes.c_char_p, ctypes.c_int]
        lib.standin_new_list.restype = ctypes.c_void_p
        lib.standin_new_list.argtypes = [ctypes.c_char_p, ctypes.c_int]
        lib.standin_new_instance.restype = ctypes.c_void_p
        lib.standin_new_instance.argtypes = [ctypes.c_char_p]
        lib.standin_generic_wrap.restype = ctypes.py_object
        lib.standin_generic_wrap.argtypes = [ctypes.c_void_p]
        lib.standin_generic_array.restype = ctypes.c_void_p
        lib.standin_generic_array.argtypes = [ctypes.c_char_p, ctypes.py_object]
        lib.standin_generic_option.argtypes = [ctypes.c_char_p, ctypes.c_long]
        lib.standin_bag_store_int.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int64]
        lib.standin_bag_store_object.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
        lib.standin_bag_store_datetime.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_uint64,
                                                   ctypes.c_int64]

    def __getattr__(self, name):
        return getattr(self._lib, "standin_" + name)

    def lines(self, name):
        return getattr(self._lib, "standin_" + name)().decode("utf-8").splitlines()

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


class BalancedCase(unittest.TestCase):
    """Every case starts with an empty call log and ends with as many live
    managed handles as it started with. assertCalls reads the call log as
    calls() does with the class's SKIPPED and QUESTIONS."""

    SKIPPED = HOST
    QUESTIONS = True

    def setUp(self):
        control().clear_logs()
        self.live = control().live_handles()
        self.addCleanup(self.assert_balanced)

    def assert_balanced(self):
        gc.collect()
        self.assertEqual(control().live_handles(), self.live, "handles not released")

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


def run_python(code, env=None, extra_env=None):
    """Runs code in a fresh interpreter (the current one) and returns
    (exit status, stdout, stderr)."""
    environment = dict(os.environ if env is None else env)
    environment.update(extra_env or {})
    process = subprocess.Popen([sys.executable, "-c", textwrap.dedent(code)], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=environment)
    out, err = process.communicate()
    return process.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")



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


# In the fresh interpreter: these helpers, the control API as CONTROL and
# the module as z.
PRELUDE = """
import gc, json
import vornal.zaviz as z
from support import balanced, bound, calls, control, handed_out, new_wrapper, owners, report, %s as outcome
CONTROL = control()
"""


def fresh(code, fail=None, setup="", context=False):
    """Runs setup, then code, in a fresh interpreter with the prelude's
    helpers at hand, the stand-in failing the binds in fail (see failing),
    and returns the value code reported last. With context, outcome is
    outcome_in_context."""
    prelude = PRELUDE % ("outcome_in_context" if context else "outcome")
    status, out, err = run_python(prelude + setup + code,
                                  extra_env={"ZAVIZ_STANDIN_FAIL_BIND": fail} if fail else None)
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
