"""Helpers shared by the suites: the stand-in's control API through ctypes
and fresh interpreter processes for scenarios that must start clean."""
import ctypes
import gc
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


class BalancedCase(unittest.TestCase):
    """Every case starts with an empty call log and ends with as many live
    managed handles as it started with."""

    def setUp(self):
        control().clear_logs()
        self.live = control().live_handles()
        self.addCleanup(self.assert_balanced)

    def assert_balanced(self):
        gc.collect()
        self.assertEqual(control().live_handles(), self.live)


def new_wrapper(cls, type_name):
    """A wrapper of cls holding a new managed object of the named type, made
    through the control API: how a test gets an object of a class that no
    member returns yet (a shell)."""
    import _zaviz_probe as probe
    wrapper = cls.__new__(cls)
    probe.attach_handle(wrapper, control().new_object(type_name.encode()))
    return wrapper


def reflection_object(handle):
    """A vornal.tolmerin Object over a managed handle, which it takes over,
    made through the sibling's own capsule."""
    import vornal.tolmerin
    get = ctypes.pythonapi.PyCapsule_GetPointer
    get.restype, get.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
    table = ctypes.cast(get(vornal.tolmerin._C_APIT_Object, b"vornal.tolmerin._C_APIT_Object"),
                        ctypes.POINTER(ctypes.c_void_p))
    return ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_void_p)(table[1])(handle)


def run_python(code, env=None, extra_env=None):
    """Runs code in a fresh interpreter (the current one) and returns
    (exit status, stdout, stderr)."""
    environment = dict(os.environ if env is None else env)
    environment.update(extra_env or {})
    process = subprocess.Popen([sys.executable, "-c", textwrap.dedent(code)], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=environment)
    out, err = process.communicate()
    return process.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")

