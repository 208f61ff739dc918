"""The runtime core: the start-up entry, the exception bridge, the type
marks, the import helpers and version objects, the descriptor and method
object types, the wrapper base slots and the type registry."""
import contextlib
import gc
import io
import json
import re
import sys
import traceback
import types
import unittest
import weakref

import _zaviz_probe as probe
import vornal.mirrat
from support import BalancedCase, References, control, run_python

probe.start()
CONTROL = control()

T = types.SimpleNamespace(**probe.core_wrapper_types())
probe.core_load_type_converter()

# What a stand-in sample object does instead of answering.
HASH_RAISES, EQUALS_RAISES, NO_TEXT = 1, 2, 4

EXCHANGE = "Vornal.Quelda.Interop.ExchangeHost"
OBJECT_HOST = "Vornal.Quelda.Interop.ObjectHost"
MISSING = 0x80131513 - (1 << 32)


def sample(type_name, value=0, behaviour=0, struct=False):
    """A handle of a new managed sample object."""
    return CONTROL.sample_object(type_name.encode(), int(struct), value, behaviour)


def fail_next_to_string(member="ToStringOfObj"):
    CONTROL.raise_on_next_call(OBJECT_HOST.encode(), member.encode(), b"System.FormatException", b"no text today")


def type_key(handle):
    return CONTROL.type_key(handle)


def name_requests():
    return CONTROL.type_name_requests()


def wrap(handle, declared):
    return probe.core_convert_result("clsobj", 0, handle, 0, declared)


def missing_method(type_name, member):
    return ("While initializing the host for the '%s (Assembly=WrpInterop.Vornal.Daror)' type, an error "
            "occurred - Method '%s' not found (error=%d)" % (type_name, member, MISSING))


@contextlib.contextmanager
def captured_stderr():
    saved = sys.stderr
    sys.stderr = io.StringIO()
    try:
        yield sys.stderr
    finally:
        sys.stderr = saved


@contextlib.contextmanager
def replaced(owner, name, value):
    saved = getattr(owner, name)
    setattr(owner, name, value)
    try:
        yield
    finally:
        setattr(owner, name, saved)


# ---------------------------------------------------------------- start-up
START_SCENARIO = """
    import json, _zaviz_probe as probe
    from support import control
    control = control()
    outcomes = []
    for attempt in range(2):
        try:
            outcomes.append(probe.start())
        except Exception as error:
            outcomes.append([type(error).__name__, str(error), error.__cause__ is None])
        outcomes.append(control.lines("registration_log"))
        outcomes.append(control.lines("bind_log"))
        control.clear_logs()
    print(json.dumps(outcomes))
"""

REGISTRATIONS = [
    "SetExceptionCallback", "SetCatchAndClearErrorCallback", "SetU16StrBuilderCallback",
    "SetPyStrBuilderCallback", "SetPyUnraisableStrBuilderCallback", "SetPyObjApiCallbacks",
    "SetPyStaticCallbacks", "SetPyGenericCallbacks", "SetPyBytesBuilderCallback", "InitServices",
]


def start_in_fresh_process(fail_bind):
    status, out, err = run_python(START_SCENARIO, extra_env={"ZAVIZ_STANDIN_FAIL_BIND": fail_bind})
    if status != 0:
        raise AssertionError("scenario failed (%d): %s" % (status, err))
    return json.loads(out)


class StartupTests(unittest.TestCase):
    def test_registrations_reach_the_managed_side_in_order(self):
        outcomes = start_in_fresh_process("")
        self.assertEqual(outcomes[0], 0)
        self.assertEqual(outcomes[1], REGISTRATIONS)
        binds = outcomes[2]
        exchange = [line for line in binds if line.startswith(EXCHANGE)]
        self.assertEqual(len(exchange), 15)
        self.assertTrue(all(line.endswith(" 0") for line in binds))
        # The object host is bound once per process, after the exchange host.
        self.assertEqual(binds[15:], [line for line in binds if line.startswith(OBJECT_HOST)])
        self.assertEqual(len(binds[15:]), 11)
        self.assertEqual(outcomes[3], 0)
        self.assertEqual(outcomes[4], REGISTRATIONS)
        self.assertEqual(len(outcomes[5]), 15)

    def test_missing_exchange_member_registers_nothing_and_is_tried_again(self):
        outcomes = start_in_fresh_process(EXCHANGE + "::BoxStcTarget=0x80131513")
        for failure, registrations, binds in (outcomes[0:3], outcomes[3:6]):
            self.assertEqual(failure, ["TypeError", missing_method(EXCHANGE, "BoxStcTarget"), True])
            self.assertEqual(registrations, [])
            self.assertEqual(len(binds), 15)
            self.assertTrue(all(line.endswith(" 0") for line in binds[:14]))
            self.assertEqual(binds[14], "%s::BoxStcTarget %d" % (EXCHANGE, MISSING))

    def test_missing_object_host_member_fails_after_the_services_started(self):
        outcomes = start_in_fresh_process(OBJECT_HOST + "::Dispose=0x80131513")
        self.assertEqual(outcomes[0], ["TypeError", missing_method(OBJECT_HOST, "Dispose"), True])
        self.assertEqual(outcomes[1], REGISTRATIONS)
        self.assertEqual(outcomes[2][-1], "%s::Dispose %d" % (OBJECT_HOST, MISSING))
        # A failed object host stays failed: the retry binds and registers
        # the exchange host again but not the object host.
        self.assertEqual(outcomes[3], outcomes[0])
        self.assertEqual(outcomes[4], REGISTRATIONS)
        self.assertEqual([line.split("::")[0] for line in outcomes[5]], [EXCHANGE] * 15)


# ------------------------------------------------------------ error chains
class ErrorChainTests(unittest.TestCase):
    def test_a_chain_of_three_newest_first(self):
        def initialiser():
            raise KeyError("missing")

        with self.assertRaises(ImportError) as caught:
            probe.core_raise_chained(initialiser, [(TypeError, "type failed"), (ImportError, "start-up failed")])
        newest = caught.exception
        middle = newest.__cause__
        oldest = middle.__cause__
        self.assertEqual([str(newest), str(middle), type(oldest)], ["start-up failed", "type failed", KeyError])
        for error, cause in ((newest, middle), (middle, oldest)):
            self.assertIs(error.__context__, cause)
            self.assertTrue(error.__suppress_context__)
        self.assertIsNotNone(oldest.__traceback__)
        self.assertIn("initialiser", "".join(traceback.format_tb(oldest.__traceback__)))
        self.assertIn("The above exception was the direct cause of the following exception",
                      "".join(traceback.format_exception(ImportError, newest, newest.__traceback__)))

    def test_fixed_texts(self):
        with self.assertRaises(ImportError) as caught:
            probe.core_startup_error("vornal.zaviz", -1007)
        error = caught.exception
        self.assertEqual(str(error), "One or more errors occurred while loading the module 'vornal.zaviz' (-1007)")
        self.assertIsNone(error.__cause__)
        self.assertIsNone(error.__context__)
        pending = KeyError("slot")
        with self.assertRaises(ImportError) as caught:
            probe.core_capsule_error("vornal.mirrat._C_APIF", pending)
        error = caught.exception
        self.assertEqual(str(error), "can't import capsule 'vornal.mirrat._C_APIF'")
        self.assertIs(error.__cause__, pending)
        self.assertIs(error.__context__, pending)


# -------------------------------------------------------- exception bridge
def fresh(text):
    """A str object of its own (not interned, not shared)."""
    return "".join(list(text))


class ExceptionBridgeTests(BalancedCase):
    def test_managed_exception_becomes_runtime_error(self):
        cases = [
            (("System.IO.IOException", "disk full"), "Proxy error(System.IO.IOException): disk full"),
            ((None, "disk full"), "Proxy error(<unknown>): disk full"),
            (("System.Exception", None), "Proxy error(System.Exception): <unknown>"),
            ((None, None), "Proxy error(<unknown>): <unknown>"),
        ]
        for parts, text in cases:
            with self.subTest(parts=parts):
                with self.assertRaises(RuntimeError) as caught:
                    probe.core_clr_exception(*parts)
                self.assertEqual(str(caught.exception), text)

    def test_managed_exception_replaces_a_pending_error_and_takes_its_arguments(self):
        name, message = fresh("System.Exception"), fresh("boom")
        with self.assertBalanced(name, message):
            for _ in range(50):
                with self.assertRaises(RuntimeError) as caught:
                    probe.core_clr_exception(name, message, KeyError("earlier"))
                self.assertIsNone(caught.exception.__cause__)
                self.assertIsNone(caught.exception.__context__)
                # The callback took over the references the probe handed it.
                del caught

    def test_text_of_an_error_with_traceback(self):
        raised = []

        def failing_read():
            try:
                raise ValueError("bad value")
            except ValueError as error:
                raised.append(error)
                raise

        status, text, owner = probe.core_catch_and_clear(failing_read)
        error = raised[0]
        self.assertEqual(status, 0)
        self.assertEqual(text, "".join(traceback.format_exception(ValueError, error, error.__traceback__)))
        self.assertTrue(text.startswith("Traceback (most recent call last):\n"))
        self.assertTrue(text.endswith("ValueError: bad value\n"))
        self.assertIs(type(owner), str)
        self.assertEqual(owner, text)

    def test_text_of_an_error_without_traceback(self):
        self.assertEqual(probe.core_catch_and_clear(ValueError("plain"))[:2], (0, "ValueError: plain\n"))

    def test_wide_text_is_viewed_in_its_own_storage(self):
        message = "caf\u00e9 \u20ac \U0001F600"
        self.assertEqual(probe.core_catch_and_clear(ValueError(message))[1], "ValueError: %s\n" % message)

    def test_fallback_when_the_formatter_is_not_callable(self):
        def failing():
            raise ValueError("bad value")

        with replaced(traceback, "format_exception", 42), captured_stderr() as stderr:
            status, text, _ = probe.core_catch_and_clear(failing)
        self.assertEqual(status, 0)
        self.assertRegex(text, r"\AValueError: bad value\n<traceback object at 0x[0-9a-fA-F]+>\Z")
        self.assertEqual(stderr.getvalue(), "")
        with replaced(traceback, "format_exception_only", None):
            self.assertEqual(probe.core_catch_and_clear(ValueError("plain"))[:2], (0, "ValueError: plain"))

    def test_fallback_uses_the_qualified_name_and_reports_the_formatter_error(self):
        class LocalError(Exception):
            pass

        def broken_formatter(*args):
            raise RuntimeError("formatter broke")

        with replaced(traceback, "format_exception_only", broken_formatter), captured_stderr() as stderr:
            result = probe.core_catch_and_clear(LocalError("odd"))
        self.assertEqual(result[:2], (0, LocalError.__qualname__ + ": odd"))
        self.assertIn("FormatCallbackException", stderr.getvalue())
        self.assertIn("formatter broke", stderr.getvalue())

    def test_no_text_when_the_error_cannot_be_formatted(self):
        class Unprintable(Exception):
            def __str__(self):
                raise KeyError("no str")

        with replaced(traceback, "format_exception_only", None), captured_stderr() as stderr:
            self.assertEqual(probe.core_catch_and_clear(Unprintable()), (-1, True))
        self.assertIn("FormatCallbackException", stderr.getvalue())
        self.assertIn("KeyError", stderr.getvalue())

    def test_nothing_pending_leaves_the_outputs_untouched(self):
        self.assertEqual(probe.core_catch_and_clear(None), (-1, True))

    def test_caught_errors_are_released(self):
        error = ValueError("kept by the test")
        with self.assertBalanced(error, ValueError):
            for _ in range(100):
                self.assertEqual(probe.core_catch_and_clear(error)[0], 0)


# ------------------------------------------------------------------- marks
class MarkTests(unittest.TestCase):
    def test_host_marks_are_read_from_the_own_dictionary_only(self):
        class Reference(object):
            pass

        class Value(object):
            pass

        class Derived(Reference):
            pass

        probe.core_set_host_mark(Reference, False)
        probe.core_set_host_mark(Value, True)
        cases = [
            (Reference(), (True, True, 0)),
            (Value(), (True, False, 1)),
            (Derived(), (False, False, -7)),
            (object(), (False, False, -7)),
            (Reference, (False, False, -7)),
        ]
        for subject, expected in cases:
            with self.subTest(subject=subject):
                self.assertEqual(probe.core_host_mark_of(subject), expected)
        Reference._vornal_clr_host = 1
        self.assertEqual(probe.core_host_mark_of(Reference()), (False, False, -7))

    def test_a_mark_is_visible_to_attribute_lookup_at_once(self):
        class Marked(object):
            pass

        with self.assertRaises(AttributeError):
            Marked._vornal_clr_castable_obj
        probe.core_set_castable_mark(Marked, Ellipsis)
        self.assertIs(Marked._vornal_clr_castable_obj, Ellipsis)
        probe.core_set_host_mark(Marked, True)
        self.assertIs(Marked.__dict__["_vornal_clr_host"], Ellipsis)

    def test_interface_marks(self):
        class IOne(object):
            pass

        class ITwo(object):
            pass

        class IThree(object):
            pass

        class Host(object):
            pass

        probe.core_set_interface_mark(True, Host, IOne, ITwo)
        probe.core_set_interface_mark(False, Host, ITwo)
        self.assertEqual(Host.__dict__["_implicit_interfaces"], {IOne, ITwo})
        cases = [
            ((True, Host, IOne), True), ((True, Host, ITwo), True), ((True, Host, IThree), False),
            ((False, Host(), ITwo), True), ((False, Host(), IOne), False), ((False, Host, ITwo), False),
            ((True, object, IOne), False),
        ]
        for arguments, expected in cases:
            with self.subTest(arguments=arguments):
                self.assertIs(probe.core_has_interface_mark(*arguments), expected)

    def test_only_a_set_counts(self):
        class IOne(object):
            pass

        class Host(object):
            pass

        class MySet(set):
            pass

        probe.core_set_interface_mark(True, Host)
        self.assertEqual(Host.__dict__["_implicit_interfaces"], set())
        self.assertFalse(probe.core_has_interface_mark(True, Host, IOne))
        for value, expected in ((frozenset([IOne]), False), ([IOne], False), (MySet([IOne]), True)):
            with self.subTest(value=type(value).__name__):
                Host._implicit_interfaces = value
                self.assertIs(probe.core_has_interface_mark(True, Host, IOne), expected)


# ------------------------------------------------------- imports, versions
def fnv1a(*parts):
    value = 2166136261
    for part in parts:
        for byte in (part & 0xFFFFFFFF).to_bytes(4, "little"):
            value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    value = value - (1 << 32) if value >= 1 << 31 else value
    return -2 if value == -1 else value


class VersionTypeTests(unittest.TestCase):
    def setUp(self):
        self.version = probe.core_version(23, 6, 0, 0, "23.6.0.0")

    def test_text_attributes_and_hash(self):
        version = self.version
        self.assertEqual(str(version), "23.6.0.0")
        self.assertEqual(repr(version), "<vornal.zaviz._ModuleVersionType: 23.6.0.0>")
        self.assertEqual((version.major, version.minor, version.patch, version.sub, version.view),
                         (23, 6, 0, 0, "23.6.0.0"))
        self.assertIs(probe.core_version_view(version), version.view)
        self.assertEqual(hash(version), fnv1a(23, 6, 0, 0))
        self.assertEqual(hash(probe.core_version(-1, 2, 0, 70000, "x")), fnv1a(-1, 2, 0, 70000))

    def test_read_only_and_not_instantiable(self):
        version_type = type(self.version)
        self.assertEqual(version_type.__module__, "vornal.zaviz")
        self.assertEqual(version_type.__name__, "_ModuleVersionType")
        for name in ("major", "minor", "patch", "sub", "view"):
            with self.subTest(attribute=name), self.assertRaises(AttributeError):
                setattr(self.version, name, 1)
        with self.assertRaises(TypeError):
            version_type()
        with self.assertRaises(TypeError):
            type("Sub", (version_type,), {})

    def test_comparison_is_over_the_four_ints_of_the_same_type(self):
        make = probe.core_version
        base = make(23, 6, 0, 0, "23.6.0.0")
        self.assertEqual(base, make(23, 6, 0, 0, "another text"))
        self.assertEqual(hash(base), hash(make(23, 6, 0, 0, "another text")))
        for other in (make(23, 6, 0, 1, ""), make(23, 7, -5, 0, ""), make(24, 0, 0, 0, "")):
            with self.subTest(other=(other.major, other.minor, other.patch, other.sub)):
                self.assertTrue(base < other and base <= other and base != other)
                self.assertFalse(base > other or base >= other or base == other)
        self.assertTrue(make(-1, 0, 0, 0, "") < make(0, 0, 0, 0, ""))
        for foreign in ((23, 6, 0, 0), vornal.mirrat.VERSION):
            with self.subTest(foreign=type(foreign).__name__):
                self.assertFalse(base == foreign)
                self.assertTrue(base != foreign)
                with self.assertRaises(TypeError):
                    base < foreign

    def test_compare_with_a_referenced_version(self):
        version = probe.core_version(23, 5, 0, 0, "23.5.0.0")
        cases = [((23, 5, 0, 0), 0), ((23, 5, 0, 1), 1), ((23, 4, 9, 9), -1), ((22, 99, 99, 99), -1),
                 ((-23, 5, 0, 0), -1)]
        for referenced, expected in cases:
            with self.subTest(referenced=referenced):
                self.assertEqual(probe.core_version_compare(referenced, version), expected)


REFERENCED = (23, 5, 0, 0)


def lower_message(sibling, view):
    return ("Unable to import module dependencies. Cannot import the {0} module. The {0} module found has a "
            "version ('{1}') that is lower than the referenced version of that module ('23.5.0.0').".format(
                sibling, view))


def incompatible_message(sibling, view, threshold):
    return ("Unable to import module dependencies. Cannot import the {0} module. The installed version of the "
            "module ('{1}') is not compatible with the referenced vesion of the module ('23.5.0.0'). The "
            "installed version of the module is not compatible with the module versions < '{2}'. Update "
            "dendend module 'vornal.zaviz' to a latest version.".format(sibling, view, threshold))


def missing_message(sibling, attribute):
    return ("Unable to import module dependencies. Cannot import the {0} module. The {0} module found does not "
            "have '{1}' attribute to check version compatibility.".format(sibling, attribute))


class SiblingVersionTests(BalancedCase):
    sibling = "vornal.mirrat"

    def check(self, version=None, threshold=None):
        """Imports the sibling with its versions replaced (None keeps one,
        False removes it); returns the module or the ImportError."""
        module = vornal.mirrat
        saved = module.VERSION, module._BACKWARD_COMPATIBILITY_THRESHOLD
        try:
            for name, value in (("VERSION", version), ("_BACKWARD_COMPATIBILITY_THRESHOLD", threshold)):
                if value is False:
                    delattr(module, name)
                elif value is not None:
                    setattr(module, name, value)
            try:
                return probe.core_import_ref_module("vornal.zaviz", self.sibling, REFERENCED)
            except ImportError as error:
                return error
        finally:
            module.VERSION, module._BACKWARD_COMPATIBILITY_THRESHOLD = saved

    def test_bounds_are_inclusive(self):
        make = vornal.mirrat._standin_version
        accepted = [
            (make(23, 5, 0, 0, "23.5.0.0"), make(22, 6, 0, 0, "22.6.0.0")),
            (make(23, 5, 0, 0, "23.5.0.0"), make(23, 5, 0, 0, "23.5.0.0")),
            (make(99, 0, 0, 0, "99.0.0.0"), make(-1, 0, 0, 0, "-1.0.0.0")),
        ]
        for version, threshold in accepted:
            with self.subTest(version=version.view, threshold=threshold.view):
                self.assertIs(self.check(version, threshold), vornal.mirrat)

    def test_just_outside_each_bound(self):
        make = vornal.mirrat._standin_version
        lower = self.check(make(23, 4, 9, 9, "23.4.9.9"))
        self.assertEqual(str(lower), lower_message(self.sibling, "23.4.9.9"))
        self.assertIsNone(lower.__cause__)
        above = self.check(make(23, 6, 0, 0, "23.6.0.0"), make(23, 5, 0, 1, "23.5.0.1"))
        self.assertEqual(str(above), incompatible_message(self.sibling, "23.6.0.0", "23.5.0.1"))

    def test_missing_attributes(self):
        self.assertEqual(str(self.check(version=False)), missing_message(self.sibling, "VERSION"))
        missing = self.check(threshold=False)
        self.assertEqual(str(missing), missing_message(self.sibling, "BACKWARD_COMPATIBILITY_THRESHOLD"))
        self.assertIsNone(missing.__cause__)
        self.assertIsNone(missing.__context__)

    def test_versions_are_read_as_attributes_and_refused_when_unreadable(self):
        good = types.SimpleNamespace(major=23, minor=5, patch=0, sub=0, view="23.5.0.0")
        self.assertIs(self.check(good), vornal.mirrat)
        cases = [
            ((23, 6, 0, 0), AttributeError),
            (types.SimpleNamespace(major="23", minor=6, patch=0, sub=0, view="x"), TypeError),
            (types.SimpleNamespace(major=23, minor=6, patch=0, sub=1 << 40, view="x"), OverflowError),
            (types.SimpleNamespace(major=23, minor=6, patch=0, sub=0, view=b"x"), TypeError),
            (types.SimpleNamespace(major=23, minor=6, patch=0, view="x"), AttributeError),
        ]
        for version, cause in cases:
            with self.subTest(version=version):
                error = self.check(version)
                self.assertIsInstance(error, ImportError)
                self.assertTrue(str(error).startswith(
                    "Unable to import module dependencies. Cannot import the vornal.mirrat module. "
                    "The 'VERSION' attribute"), str(error))
                self.assertIsInstance(error.__cause__, cause)
                self.assertIs(error.__context__, error.__cause__)
        error = self.check(None, (22, 6, 0, 0))
        self.assertIn("'BACKWARD_COMPATIBILITY_THRESHOLD' attribute", str(error))

    def test_missing_sibling_is_chained(self):
        self.sibling = "vornal.not_installed"
        error = self.check()
        self.assertEqual(str(error), "Unable to import module dependencies. Cannot import the "
                                     "vornal.not_installed module. The module not found or errors occurred while "
                                     "initializing it.")
        self.assertIsInstance(error.__cause__, ImportError)

    def test_no_reference_is_left_behind(self):
        make = vornal.mirrat._standin_version
        low, high = make(23, 4, 9, 9, "23.4.9.9"), make(23, 5, 0, 1, "23.5.0.1")
        with self.assertBalanced(vornal.mirrat, low, high):
            for _ in range(50):
                self.check()
                self.check(low)
                self.check(None, high)


class ImportTests(unittest.TestCase):
    def test_import_type(self):
        import enum
        self.assertIs(probe.core_import_type("enum", "IntEnum"), enum.IntEnum)
        self.assertIs(probe.core_import_type("sys", "maxsize"), sys.maxsize)
        with self.assertRaises(ImportError) as caught:
            probe.core_import_type("enum", "NoSuchEnum")
        self.assertEqual(str(caught.exception), "Unable to import the specified type NoSuchEnum from the module "
                                                "enum. The type not found or errors occurred while initializing it.")
        self.assertIsInstance(caught.exception.__cause__, AttributeError)
        with self.assertRaises(ImportError) as caught:
            probe.core_import_type("no_such_module", "X")
        self.assertEqual(str(caught.exception), "Unable to import the specified module no_such_module. The module "
                                                "not found or errors occurred while initializing it.")
        self.assertIsInstance(caught.exception.__cause__, ImportError)

    def test_add_type(self):
        module = types.ModuleType("probe_module")
        version_type = type(probe.core_version(1, 0, 0, 0, "1"))
        with References(version_type) as counted:
            probe.core_add_type(module, "version", "_ModuleVersionType")
            self.assertIs(module._ModuleVersionType, version_type)
            self.assertEqual(counted.added(), [1])
        probe.core_add_type(module, "field", "_FieldDescrType")
        self.assertEqual(module._FieldDescrType.__name__, "_FieldDescrType")

    def test_add_type_failures(self):
        with self.assertRaises(ImportError) as caught:
            probe.core_add_type(types.ModuleType("probe_module"), "unready", "Unready")
        self.assertEqual(str(caught.exception), "Type initialization internal error (-1015) <_zaviz_probe.Unready>")
        self.assertIsInstance(caught.exception.__cause__, TypeError)
        with References(type(probe.core_version(1, 0, 0, 0, "1"))) as counted:
            with self.assertRaises(ImportError) as caught:
                probe.core_add_type(object(), "version", "X")
            self.assertEqual(str(caught.exception),
                             "Type initialization internal error (-1014) <?,vornal.zaviz._ModuleVersionType>")
            self.assertIsInstance(caught.exception.__cause__, TypeError)
            self.assertEqual(counted.added(), [0])


# ------------------------------------------------------------- descriptors
def make_owner():
    class Owner(object):
        pass

    Owner.counter = probe.core_descriptor("field", Owner, "")
    for name in ("noargs", "onearg", "varargs"):
        setattr(Owner, name, probe.core_descriptor("instance", Owner, name))
    Owner.static = probe.core_descriptor("static", Owner, "static_noargs")
    Owner.static_varargs = probe.core_descriptor("static", Owner, "static_varargs")
    Owner.mixed = probe.core_descriptor("mixed", Owner, "static_onearg", "other")
    return Owner


class DescriptorTests(BalancedCase):
    def setUp(self):
        BalancedCase.setUp(self)
        self.Owner = make_owner()
        self.owner = self.Owner()

    def test_types(self):
        descriptors = self.Owner.__dict__
        for subject, name in ((descriptors["counter"], "_FieldDescrType"),
                              (descriptors["noargs"], "_InstanceMethodDescrType"),
                              (descriptors["static"], "_StaticMethodDescrType"),
                              (descriptors["mixed"], "_MixMethodDescrType"), (self.Owner.noargs, "_MethodObjectType")):
            kind = type(subject)
            with self.subTest(type=name):
                self.assertEqual((kind.__module__, kind.__name__), ("vornal.zaviz", name))
                self.assertTrue(gc.is_tracked(subject))
                with self.assertRaises(TypeError):
                    kind()
                with self.assertRaises(TypeError):
                    type("Sub", (kind,), {})

    def test_static_field_calls_its_getter_on_every_read(self):
        first = self.Owner.counter
        second = self.owner.counter
        self.assertEqual(first[:2], (True, "closure"))
        self.assertEqual(second[:2], (True, "closure"))
        self.assertEqual(second[2], first[2] + 1)
        descriptor = self.Owner.__dict__["counter"]
        self.assertEqual(repr(descriptor), "<attribute 'counter' of 'Owner' objects>")
        self.assertEqual(descriptor.__doc__, "a counter")
        with self.assertRaises(TypeError) as caught:
            descriptor.__get__(None, 5)
        self.assertEqual(str(caught.exception), "descriptor 'counter' needs a type, not 'int', as arg 2")
        self.assertEqual(descriptor.__get__(self.owner)[:2], (True, "closure"))

    def test_bound_methods(self):
        owner = self.owner
        self.assertEqual(owner.noargs(), ("noargs", owner, True))
        self.assertEqual(owner.onearg(5), ("onearg", owner, 5))
        self.assertEqual(owner.varargs(1, k=2), ("varargs", owner, (1,), {"k": 2}))
        self.assertEqual(owner.varargs(), ("varargs", owner, (), None))
        self.assertEqual(repr(owner.noargs), "<extension method noargs of Owner object at %#x>" % id(owner))
        errors = [
            (lambda: owner.noargs(1), "noargs() takes no arguments (1 given)"),
            (lambda: owner.noargs(k=1), "noargs() takes no keyword arguments"),
            (lambda: owner.onearg(), "onearg() takes exactly one argument (0 given)"),
            (lambda: owner.onearg(1, 2), "onearg() takes exactly one argument (2 given)"),
            (lambda: owner.onearg(1, k=1), "onearg() takes no keyword arguments"),
        ]
        self.assertRaisesCases(errors)

    def test_unbound_methods(self):
        Owner, owner = self.Owner, self.owner

        class Sub(Owner):
            pass

        sub = Sub()
        self.assertEqual(repr(Owner.noargs), "<extension method noargs of Owner objects>")
        self.assertEqual(Owner.noargs(owner), ("noargs", owner, True))
        self.assertEqual(Owner.noargs(sub), ("noargs", sub, True))
        self.assertEqual(sub.noargs(), ("noargs", sub, True))
        self.assertEqual(Owner.onearg(owner, 3), ("onearg", owner, 3))
        self.assertEqual(Owner.varargs(owner, 1, 2), ("varargs", owner, (1, 2), None))
        self.assertEqual(Owner.varargs(owner, k=3), ("varargs", owner, (), {"k": 3}))
        applies = "descriptor '%s' for 'Owner' objects doesn't apply to a 'int' object"
        errors = [
            (lambda: Owner.noargs(), "unbound method noargs() needs a 'self' argument"),
            (lambda: Owner.noargs(5), applies % "noargs"),
            (lambda: Owner.noargs(owner, 1), "noargs() takes no arguments (1 given)"),
            (lambda: Owner.noargs(owner, k=1), "noargs() takes no keyword arguments"),
            (lambda: Owner.onearg(), "unbound method onearg() needs a 'self' argument"),
            (lambda: Owner.onearg(owner), "onearg() takes exactly one argument (0 given)"),
            (lambda: Owner.onearg(owner, 1, 2), "onearg() takes exactly one argument (2 given)"),
            (lambda: Owner.varargs(), "unbound method varargs() needs a 'self' argument"),
            (lambda: Owner.varargs(7, 1), applies % "varargs"),
            (lambda: Owner.__dict__["noargs"].__get__(5, int), applies % "noargs"),
            (lambda: Owner.__dict__["noargs"].__get__(None, 5), "descriptor 'noargs' needs a type, not 'int', as arg 2"),
        ]
        self.assertRaisesCases(errors)

    def test_static_and_mixed_methods(self):
        Owner, owner = self.Owner, self.owner
        self.assertIs(Owner.static, owner.static)
        self.assertEqual(Owner.static(), ("noargs", None, True))
        self.assertEqual(owner.static_varargs(1, k=2), ("varargs", None, (1,), {"k": 2}))
        self.assertEqual(repr(Owner.__dict__["static"]), "<method 'static_noargs' of 'Owner' objects>")
        self.assertEqual(repr(Owner.static), "<extension method static_noargs of Owner objects>")
        self.assertIs(Owner.mixed, Owner.mixed)
        self.assertEqual(Owner.mixed(4), ("onearg", None, 4))
        self.assertEqual(owner.mixed(), ("other", owner))
        self.assertEqual(repr(Owner.__dict__["mixed"]), "<method 'other' of 'Owner' objects>")
        self.assertRaisesCases([(lambda: Owner.static(1), "static_noargs() takes no arguments (1 given)"),
                                (lambda: Owner.__dict__["static"].__get__(None, 5),
                                 "descriptor 'static_noargs' needs a type, not 'int', as arg 2")])

    def test_method_objects_compare_by_self_and_function(self):
        owner, other = self.owner, self.Owner()
        first, second = owner.noargs, owner.noargs
        self.assertIsNot(first, second)
        self.assertTrue(first == second and not first != second)
        self.assertEqual(hash(first), hash(second))
        self.assertEqual(self.Owner.noargs, self.Owner.noargs)
        self.assertNotEqual(first, other.noargs)
        self.assertNotEqual(first, owner.onearg)
        self.assertNotEqual(first, self.Owner.noargs)
        self.assertFalse(first == "noargs")
        with self.assertRaises(TypeError):
            first < second

    def test_documentation(self):
        self.assertEqual(self.Owner.noargs.__doc__, "takes nothing")
        self.assertEqual(self.Owner.__dict__["noargs"].__doc__, "takes nothing")
        self.assertIsNone(self.owner.onearg.__doc__)
        self.assertIsNone(self.Owner.__dict__["varargs"].__doc__)

    def test_weak_references_and_collection(self):
        method = self.owner.noargs
        reference = weakref.ref(method)
        del method
        self.assertIsNone(reference())
        owner_class = weakref.ref(make_owner())
        gc.collect()
        self.assertIsNone(owner_class())

    def test_references_are_balanced(self):
        owner = self.owner
        with self.assertBalanced(owner, self.Owner):
            for _ in range(100):
                owner.noargs()
                self.Owner.onearg(owner, owner)
                self.Owner.varargs(owner, owner, k=owner)
                owner.static()
                owner.mixed()
                self.Owner.counter

    def test_argument_count_check(self):
        cases = [
            ((3, "pop", 0, 1), "pop() takes at most 1 argument (3 given)"),
            ((1, None, 2, 2), "function takes exactly 2 arguments (1 given)"),
            ((0, "read", 1, 2), "read() takes at least 1 argument (0 given)"),
            ((4, "seek", 1, 2), "seek() takes at most 2 arguments (4 given)"),
        ]
        for arguments, text in cases:
            with self.subTest(arguments=arguments):
                with self.assertRaises(TypeError) as caught:
                    probe.core_check_args_count(*arguments)
                self.assertEqual(str(caught.exception), text)
        for n in (0, 1):
            self.assertFalse(probe.core_check_args_count(n, "pop", 0, 1))

    def assertRaisesCases(self, cases):
        for call, text in cases:
            with self.subTest(expected=text):
                with self.assertRaises(TypeError) as caught:
                    call()
                self.assertEqual(str(caught.exception), text)


# ------------------------------------------------------------ wrapper base
class WrapperBaseTests(BalancedCase):
    def test_dealloc_releases_the_handle_once(self):
        for declared, struct in ((T.Plain, False), (T.Struct, True)):
            with self.subTest(type=declared.__name__), self.assertBalanced(declared):
                live = CONTROL.live_handles()
                wrapper = wrap(sample("Standin.Dealloc." + declared.__name__, struct=struct), declared)
                self.assertEqual(CONTROL.live_handles(), live + 1)
                del wrapper
                self.assertEqual(CONTROL.live_handles(), live)

    def test_a_wrapper_without_handle_is_never_released(self):
        faults = CONTROL.fault_count()
        for declared in (T.Plain, T.Struct):
            with self.subTest(type=declared.__name__):
                with self.assertRaises(TypeError) as caught:
                    declared()
                self.assertEqual(str(caught.exception), "type has no available constructor")
        self.assertEqual(CONTROL.fault_count(), faults)

    def test_hash_through_the_object_host(self):
        for declared, struct in ((T.Plain, False), (T.Struct, True)):
            for value, expected in ((17, 17), (-1, -2), (-5, -5), (0, 0)):
                with self.subTest(type=declared.__name__, value=value):
                    handle = sample("Standin.Hash." + declared.__name__, value, struct=struct)
                    self.assertEqual(hash(wrap(handle, declared)), expected)
        wrapper = wrap(sample("Standin.Hash.Plain", 3, HASH_RAISES), T.Plain)
        with self.assertRaises(RuntimeError) as caught:
            hash(wrapper)
        self.assertEqual(str(caught.exception), "Proxy error(System.InvalidOperationException): hash refused")

    def test_equality_through_the_object_host(self):
        for declared, struct in ((T.Plain, False), (T.Struct, True)):
            with self.subTest(type=declared.__name__):
                name = "Standin.Equal." + declared.__name__
                first = wrap(sample(name, 1, struct=struct), declared)
                same = wrap(sample(name, 1, struct=struct), declared)
                other = wrap(sample(name, 2, struct=struct), declared)
                self.assertTrue(first == same and not first != same)
                self.assertTrue(first != other and not first == other)
                self.assertFalse(first == None)  # noqa: E711 (asks the managed side with a null handle)
                self.assertTrue(first != None)  # noqa: E711
                self.assertFalse(first == 1)
                with self.assertRaises(TypeError):
                    first < same

    def test_a_wrapper_equals_itself_without_asking(self):
        wrapper = wrap(sample("Standin.Equal.Plain", 1, EQUALS_RAISES), T.Plain)
        self.assertTrue(wrapper == wrapper)
        self.assertFalse(wrapper != wrapper)
        with self.assertRaises(RuntimeError) as caught:
            wrapper == wrap(sample("Standin.Equal.Plain", 1), T.Plain)
        self.assertEqual(str(caught.exception), "Proxy error(System.InvalidOperationException): equality refused")

    def test_repr_through_the_object_host(self):
        self.assertEqual(repr(wrap(sample("Standin.Text", 5), T.Plain)), "Standin.Text(5)")
        self.assertEqual(str(wrap(sample("Standin.Text.Value", 6, struct=True), T.Struct)), "Standin.Text.Value(6)")
        silent = wrap(sample("Standin.Text", 7), T.Silent)
        self.assertEqual(repr(silent), "<_zaviz_probe.Silent object at %#x>" % id(silent))
        for declared, struct in ((T.Plain, False), (T.Struct, True)):
            with self.subTest(type=declared.__name__):
                wrapper = wrap(sample("Standin.NoText." + declared.__name__, 1, NO_TEXT, struct), declared)
                self.assertEqual(repr(wrapper), "<%s object at %#x>" % (
                    "_zaviz_probe." + declared.__name__, id(wrapper)))
        wrapper = wrap(sample("Standin.Text", 1), T.Plain)
        fail_next_to_string()
        with self.assertRaises(RuntimeError) as caught:
            repr(wrapper)
        self.assertEqual(str(caught.exception), "Proxy error(System.FormatException): no text today")

    def test_repr_keeps_a_pending_error(self):
        pending = KeyError("pending")
        wrapper = wrap(sample("Standin.Text", 5), T.Plain)
        self.assertEqual(probe.core_repr_with_pending(wrapper, pending), ("Standin.Text(5)", pending))
        fail_next_to_string()
        with captured_stderr() as stderr:
            self.assertEqual(probe.core_repr_with_pending(wrapper, pending), (None, pending))
        self.assertIn("FormatCallbackException", stderr.getvalue())
        self.assertIn("no text today", stderr.getvalue())

    def test_get_type(self):
        for declared, struct in ((T.Plain, False), (T.Struct, True)):
            with self.subTest(type=declared.__name__), self.assertBalanced(declared):
                name = "Standin.Typed." + declared.__name__
                wrapper = wrap(sample(name, struct=struct), declared)
                managed_type = wrapper.get_type()
                self.assertEqual(type(managed_type).__name__, "Type")
                self.assertEqual(managed_type.full_name, name)
                del wrapper, managed_type

    def test_own_wrappers_are_known_by_their_deallocation(self):
        imitation = T.Imitation()
        cases = [
            (wrap(sample("Standin.Own"), T.Plain), (True, True, 0)),
            (wrap(sample("Standin.Own.Value", struct=True), T.Struct), (True, False, 1)),
            (imitation, (False, False, -7)),
            (object(), (False, False, -7)),
        ]
        for subject, expected in cases:
            with self.subTest(subject=type(subject).__name__):
                self.assertEqual(probe.core_clr_instance_of(subject), expected)
        self.assertEqual(probe.core_host_mark_of(imitation), (True, True, 0))

    def test_host_state_refusal_chains_the_dependency(self):
        with self.assertRaises(TypeError) as caught:
            T.Broken()
        error = caught.exception
        self.assertEqual(str(error), "one or more refereced type is not initialized")
        self.assertIsInstance(error.__cause__, TypeError)
        self.assertTrue(str(error.__cause__).startswith("While initializing the host for the 'Probe.Broken"))
        self.assertIs(error.__context__, error.__cause__)

    def test_slots_leave_references_and_handles_balanced(self):
        keep = [wrap(sample("Standin.Loop", 4), T.Plain), wrap(sample("Standin.Loop.Value", 4, struct=True), T.Struct)]
        def use(wrapper):
            hash(wrapper)
            wrapper == keep[0]
            wrapper != None  # noqa: E711
            repr(wrapper)
            wrapper.get_type()

        with self.assertBalanced(T.Plain, T.Struct, *keep):
            for _ in range(100):
                use(keep[0])
                use(keep[1])
                wrap(sample("Standin.Loop"), T.Plain)


# ---------------------------------------------------------------- registry
class RegistryTests(BalancedCase):
    """Each test registers names of its own: the caches live as long as the
    process."""

    def register(self, prefix, **entries):
        for name, declared in entries.items():
            probe.core_register_type(prefix + name, declared)

    def test_names_map_to_types(self):
        probe.core_register_type("Standin.Names.A", T.Plain)
        self.assertIs(probe.core_registered_type("Standin.Names.A"), T.Plain)
        probe.core_register_type("Standin.Names.A", T.Other)
        self.assertIs(probe.core_registered_type("Standin.Names.A"), T.Other)
        self.assertIs(probe.core_registered_type("Standin.Names.Unknown"), Ellipsis)
        probe.core_register_type("Standin.Names.\u00c9t\u00e9", T.Plain)
        self.assertIs(probe.core_registered_type("Standin.Names.\u00c9t\u00e9"), T.Plain)

    def test_write_tpo_wraps_in_the_registered_type(self):
        probe.core_register_type("Standin.Write.Other", T.Other)
        requests = name_requests()
        for _ in range(3):
            handle = sample("Standin.Write.Other")
            wrapper = probe.core_write_tpo(handle, type_key(handle))
            self.assertIs(type(wrapper), T.Other)
            self.assertEqual(probe.core_wrapper_handle(wrapper), handle)
        self.assertEqual(name_requests(), requests + 1)  # hits are cached by key

    def test_write_tpo_of_an_unregistered_type_fails_every_time(self):
        requests = name_requests()
        with self.assertBalanced():
            for _ in range(3):
                handle = sample("Standin.Write.Unregistered")
                with self.assertRaises(TypeError) as caught:
                    probe.core_write_tpo(handle, type_key(handle))
                self.assertEqual(str(caught.exception), "unknown wrapper type")
        self.assertEqual(name_requests(), requests + 3)  # misses are not cached there

    def test_try_write_tpo(self):
        self.register("Standin.Try.", Other=T.Other, Broken=T.Broken)
        with self.assertBalanced(T.Other, T.Broken):
            handle = sample("Standin.Try.Other")
            status, wrapper, pending = probe.core_try_write_tpo(handle, type_key(handle))
            self.assertEqual((status, type(wrapper), pending), (1, T.Other, None))
            handle = sample("Standin.Try.Unregistered")
            self.assertEqual(probe.core_try_write_tpo(handle, type_key(handle)), (0, Ellipsis, None))
            handle = sample("Standin.Try.Broken")
            status, wrapper, pending = probe.core_try_write_tpo(handle, type_key(handle))
            self.assertEqual((status, wrapper, type(pending)), (-1, None, TypeError))
            del wrapper

    def test_interface_results_take_the_specific_type_that_lists_the_interface(self):
        self.register("Standin.Ifc.", Lists=T.Other, Plain=T.Plain)
        probe.core_set_interface_mark(True, T.Other, T.IFace)

        def convert(type_name, declared, converter="ifcimpl", kind=0):
            handle = sample(type_name)
            return probe.core_convert_result(converter, kind, handle, type_key(handle), declared)

        with self.assertBalanced(T.Other, T.Plain, T.IFace):
            for converter in ("ifcimpl", "wps"):
                with self.subTest(converter=converter):
                    self.assertIs(type(convert("Standin.Ifc.Lists", T.IFace, converter)), T.Other)
                    self.assertIs(type(convert("Standin.Ifc.Lists", T.Silent, converter)), T.Silent)
                    self.assertIs(type(convert("Standin.Ifc.Plain", T.IFace, converter)), T.IFace)
                    self.assertIs(type(convert("Standin.Ifc.Unregistered", T.IFace, converter)), T.IFace)
            self.assertIs(type(convert("Standin.Ifc.Lists", T.IFace, "absobj")), T.Other)
            self.assertIs(type(convert("Standin.Ifc.Plain", T.IFace, "absobj")), T.Plain)
            self.assertIs(type(convert("Standin.Ifc.Lists", T.IFace, "btpobj", 1)), T.Other)
            self.assertIs(type(convert("Standin.Ifc.Lists", T.IFace, "btpobj", 0)), T.IFace)

    def test_most_specific_lookups_remember_misses(self):
        handle = sample("Standin.Specific.Unregistered")
        key = type_key(handle)
        requests = name_requests()
        for _ in range(3):
            self.assertIsNone(probe.core_runtime_type(True, handle, key))
        self.assertEqual(name_requests(), requests + 1)
        for _ in range(2):
            self.assertIsNone(probe.core_runtime_type(False, handle, key))
        self.assertEqual(name_requests(), requests + 3)
        requests = name_requests()
        handle_kind0 = sample("Standin.Specific.NotAsked")
        probe.core_convert_result("btpobj", 0, handle_kind0, type_key(handle_kind0), T.Plain)
        self.assertEqual(name_requests(), requests)  # no lookup for kind 0
        CONTROL.free_handle(handle)

    def test_struct_result_is_boxed_for_the_declared_interface(self):
        with self.assertBalanced(T.IFace):
            live = CONTROL.live_handles()
            handle = sample("Standin.Boxed.Value", 9, struct=True)
            wrapper = probe.core_convert_result("wps", 1, handle, type_key(handle), T.IFace)
            self.assertIs(type(wrapper), T.IFace)
            boxed = probe.core_wrapper_handle(wrapper)
            self.assertNotEqual(boxed, handle)
            self.assertEqual(CONTROL.live_handles(), live + 1)  # the struct handle was released
            self.assertEqual(CONTROL.type_name(boxed), b"Standin.Boxed.Value")
            self.assertEqual(hash(wrapper), 9)
            del wrapper
        probe.core_register_type("Standin.Boxed.Listed", T.Other)
        probe.core_set_interface_mark(True, T.Other, T.IFace)
        handle = sample("Standin.Boxed.Listed", struct=True)
        wrapper = probe.core_convert_result("wps", 1, handle, type_key(handle), T.IFace)
        self.assertEqual((type(wrapper), probe.core_wrapper_handle(wrapper)), (T.Other, handle))

    def test_python_objects_come_back_as_themselves(self):
        iterator = iter([1, 2])
        for converter in ("wps", "absobj"):
            with self.subTest(converter=converter), self.assertBalanced(iterator):
                self.assertIs(probe.core_convert_result(converter, 2, iterator, 0, T.IFace), iterator)

    def test_null_handles_give_none(self):
        for converter in ("clsobj", "ifcimpl", "wps", "btpobj", "absobj", "vlarr"):
            for kind in (0, 1):
                with self.subTest(converter=converter, kind=kind):
                    self.assertIsNone(probe.core_convert_result(converter, kind, None, 0, T.Plain, T.Other))
        self.assertIsNone(probe.core_return_none())

    def test_variant_results_choose_by_kind(self):
        for kind, expected in ((0, T.Plain), (1, T.Other), (5, T.Other)):
            with self.subTest(kind=kind):
                handle = sample("Standin.Variant")
                self.assertIs(type(probe.core_convert_result("vlarr", kind, handle, 0, T.Plain, T.Other)), expected)

    def test_handle_released_when_no_wrapper_can_be_made(self):
        probe.core_register_type("Standin.Fail.Broken", T.Broken)
        with self.assertBalanced(T.Broken):
            for converter in ("clsobj", "generic_new", "ifcimpl", "wps", "btpobj", "absobj", "vlarr"):
                with self.subTest(converter=converter):
                    handle = sample("Standin.Fail.Unregistered")
                    with self.assertRaises(TypeError) as caught:
                        probe.core_convert_result(converter, 0, handle, type_key(handle), T.Broken, T.Broken)
                    self.assertEqual(str(caught.exception), "one or more refereced type is not initialized")
            handle = sample("Standin.Fail.Broken")
            with self.assertRaises(TypeError):
                probe.core_write_tpo(handle, type_key(handle))
            handle = sample("Standin.Fail.Struct", struct=True)
            with self.assertRaises(TypeError):
                probe.core_convert_result("wps", 1, handle, type_key(handle), T.Broken)

    def test_conversions_leave_references_and_handles_balanced(self):
        probe.core_register_type("Standin.Loop.Other", T.Other)
        probe.core_register_type("Standin.Loop.Other.Value", T.Other)
        probe.core_set_interface_mark(True, T.Other, T.IFace)
        with self.assertBalanced(T.Plain, T.Other, T.IFace, T.Struct):
            for _ in range(100):
                for converter, kind, struct in (("clsobj", 0, False), ("ifcimpl", 0, False), ("wps", 0, False),
                                                ("wps", 1, True), ("btpobj", 1, False), ("absobj", 0, False),
                                                ("vlarr", 1, False)):
                    for name in ("Standin.Loop.Other", "Standin.Loop.Unregistered"):
                        handle = sample(name + ".Value" * struct, struct=struct)
                        probe.core_convert_result(converter, kind, handle, type_key(handle), T.IFace, T.Plain)
                handle = sample("Standin.Loop.Other")
                probe.core_write_tpo(handle, type_key(handle))
                handle = sample("Standin.Loop.Unregistered")
                probe.core_try_write_tpo(handle, type_key(handle))


if __name__ == "__main__":
    unittest.main()
