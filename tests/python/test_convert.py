"""Value conversions: the argument converters, the result conversions, the
read, write and buffer table entries and the builder callbacks, run on
Python values through the probe, and the table entries run end to end by
the stand-in's managed side."""
import datetime
import decimal
import enum
import gc
import pathlib
import builtins
import ctypes
import sys
import textwrap
import tracemalloc
import types
import unittest
import uuid
from collections import namedtuple
from decimal import Decimal

import _zaviz_probe as probe

from support import References, control, fresh_each, new_wrapper, run_python

convert = probe.convert
build = probe.build

TICKS_PER_HOUR = 36000000000
KIND_UTC = 1 << 62
KIND_LOCAL = 2 << 62
MAX_TICKS_US = 3155378975999999990
UTC = datetime.timezone.utc


def zone(**offset):
    return datetime.timezone(datetime.timedelta(**offset))


class MyInt(int):
    pass


class Color(enum.IntEnum):
    RED = 1
    BLUE = 300


class Flags(enum.IntFlag):
    A = 1
    B = 2


class MyFloat(float):
    pass


class MyStr(str):
    pass


class MyBytes(bytes):
    pass


class MyList(list):
    pass


class MyDateTime(datetime.datetime):
    pass


class Indexable(object):
    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class Discard(object):
    def write(self, text):
        return len(text)

    def flush(self):
        pass


class FailingTruth(object):
    def __bool__(self):
        raise ZeroDivisionError("no truth")


def setUpModule():
    global wrapper_types
    probe.start()
    wrapper_types = probe.core_wrapper_types()


def new_instance(type_name):
    """An instance made without its constructor (the probe types refuse
    construction from Python), its handle still null."""
    cls = wrapper_types[type_name]
    return cls.__new__(cls)


def round_trip(value, kind):
    return control().value_round_trip(value, kind.encode())


def wrapper(type_name, with_handle=True):
    """A probe wrapper owning a new managed object (None: no handle)."""
    if not with_handle:
        return new_instance(type_name), None
    handle = control().new_object(b"Probe.Value")
    return new_wrapper(wrapper_types[type_name], None, handle), handle


class IntegerTests(unittest.TestCase):
    NARROW = [
        ("int8", "SByte", -128, 127),
        ("uint8", "Byte", 0, 255),
        ("int16", "Int16", -32768, 32767),
        ("uint16", "UInt16", 0, 65535),
        ("int32", "Int32", -2 ** 31, 2 ** 31 - 1),
        ("uint32", "UInt32", 0, 2 ** 32 - 1),
    ]
    WIDE = [("int64", -2 ** 63, 2 ** 63 - 1), ("uint64", 0, 2 ** 64 - 1)]

    def test_narrow_bounds_and_texts(self):
        for name, clr, low, high in self.NARROW:
            with self.subTest(name):
                self.assertEqual(convert(name, low), low)
                self.assertEqual(convert(name, high), high)
                for big in (high + 1, 2 ** 100):
                    with self.assertRaises(OverflowError) as caught:
                        convert(name, big)
                    self.assertEqual(str(caught.exception), "value too big to convert to '%s'" % clr)
                if low < 0:
                    for small in (low - 1, -2 ** 100):
                        with self.assertRaises(OverflowError) as caught:
                            convert(name, small)
                        self.assertEqual(str(caught.exception), "value too small to convert to '%s'" % clr)
                else:
                    for negative in (-1, -2 ** 100):
                        with self.assertRaises(OverflowError) as caught:
                            convert(name, negative)
                        self.assertNotIn("convert to '", str(caught.exception))

    def test_wide_bounds_get_the_interpreters_errors(self):
        for name, low, high in self.WIDE:
            with self.subTest(name):
                self.assertEqual(convert(name, low), low)
                self.assertEqual(convert(name, high), high)
                for outside in (low - 1, high + 1):
                    with self.assertRaises(OverflowError) as caught:
                        convert(name, outside)
                    self.assertNotIn("convert to '", str(caught.exception))

    def test_only_exact_ints_are_integers(self):
        """Every int subclass is refused, enumeration members included (a
        member goes only to a parameter of its own enumeration), with the
        same TypeError as a bool or a non-int; the member's value, in range
        or not, is never read."""
        for name, clr in [(n, c) for n, c, _, _ in self.NARROW] + [("int64", "Int64"), ("uint64", "UInt64")]:
            with self.subTest(name):
                self.assertEqual(convert(name, 1), 1)
                for value, type_name in [(Color.RED, "Color"), (Color.BLUE, "Color"), (Flags.A | Flags.B, "Flags"),
                                         (MyInt(3), "MyInt"), (True, "bool"), (False, "bool"), (1.0, "float"),
                                         ("1", "str"), (None, "NoneType"), (Indexable(1), "Indexable")]:
                    with self.assertRaises(TypeError) as caught:
                        convert(name, value)
                    self.assertEqual(str(caught.exception), "can't build '%s' from '%s'" % (clr, type_name))


class BoolAndFloatTests(unittest.TestCase):
    def test_boolean_takes_only_bool(self):
        self.assertIs(convert("bool", True), True)
        self.assertIs(convert("bool", False), False)
        for value, type_name in [(1, "int"), (0, "int"), (None, "NoneType"), (1.0, "float")]:
            with self.subTest(value=value):
                with self.assertRaises(TypeError) as caught:
                    convert("bool", value)
                self.assertEqual(str(caught.exception), "can't build bool from '%s'" % type_name)

    def test_double_and_single_take_only_floats(self):
        for name, clr in (("double", "Double"), ("single", "Single")):
            with self.subTest(name):
                self.assertEqual(convert(name, 1.5), 1.5)
                self.assertEqual(convert(name, MyFloat(2.5)), 2.5)
                for value, type_name in [(1, "int"), (True, "bool"), (Decimal(1), "decimal.Decimal")]:
                    with self.assertRaises(TypeError) as caught:
                        convert(name, value)
                    self.assertEqual(str(caught.exception), "can't build '%s' from '%s'" % (clr, type_name))

    def test_single_rounds_to_nearest_and_overflows_to_infinity(self):
        flt_max = float.fromhex("0x1.fffffep+127")
        cases = [
            (0.1, float.fromhex("0x1.99999ap-4")),
            (flt_max, flt_max),
            (float.fromhex("0x1.fffffefffffffp+127"), flt_max),
            (float.fromhex("0x1.ffffffp+127"), float("inf")),
            (-1e39, float("-inf")),
            (float("inf"), float("inf")),
        ]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual(convert("single", value), expected)


class ReaderTests(unittest.TestCase):
    def test_integer_reader_reports_the_width_that_fits(self):
        cases = [(5, (1, 5)), (-2 ** 31, (1, -2 ** 31)), (2 ** 31, (2, 2 ** 31)), (2 ** 40, (2, 2 ** 40)),
                 (-2 ** 63, (2, -2 ** 63)), (2 ** 63, (3, 2 ** 63)), (2 ** 64 - 1, (3, 2 ** 64 - 1)),
                 (True, (1, 1)), (MyInt(7), (1, 7)), (Indexable(9), (1, 9))]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual(convert("read_long", value), expected)

    def test_integer_reader_refuses_what_fits_no_width(self):
        for value, type_name in [(-2 ** 63 - 1, "int"), (2 ** 64, "int"), (2.5, "float"), ("1", "str")]:
            with self.subTest(value=value):
                with self.assertRaises(TypeError) as caught:
                    convert("read_long", value)
                self.assertEqual(str(caught.exception), "can't build integer value from '%s'" % type_name)

    def test_truth_reader_reads_a_failure_as_true_with_the_error_pending(self):
        self.assertEqual(convert("read_bool", []), (False, None))
        self.assertEqual(convert("read_bool", [0]), (True, None))
        value, error = convert("read_bool", FailingTruth())
        self.assertIs(value, True)
        self.assertIsInstance(error, ZeroDivisionError)

    def test_float_reader_is_lenient(self):
        self.assertEqual(convert("read_double", 3), 3.0)
        self.assertEqual(convert("read_double", MyFloat(1.25)), 1.25)
        with self.assertRaises(TypeError):
            convert("read_double", "1.0")

    def test_index_converters(self):
        self.assertEqual(convert("ssize", Indexable(12)), 12)
        self.assertEqual(convert("ssize", -3), -3)
        with self.assertRaises(TypeError) as caught:
            convert("ssize", None)
        self.assertEqual(str(caught.exception), "argument should be integer or None, not 'NoneType'")
        with self.assertRaises(OverflowError):
            convert("ssize", 2 ** 70)
        self.assertEqual(convert("optional_ssize", (None,)), -77)
        self.assertEqual(convert("optional_ssize", (4, "ignored")), 4)
        with self.assertRaises(TypeError) as caught:
            convert("optional_ssize", (1.5,))
        self.assertEqual(str(caught.exception), "argument should be integer or None, not 'float'")


class WriterTests(unittest.TestCase):
    def test_writers(self):
        cases = [("bool", 0, False), ("bool", 7, True), ("long", -5, -5), ("ulong", 2 ** 32 - 1, 2 ** 32 - 1),
                 ("longlong", -2 ** 63, -2 ** 63), ("ulonglong", 2 ** 64 - 1, 2 ** 64 - 1), ("double", 1.5, 1.5)]
        for name, raw, expected in cases:
            with self.subTest(name=name, raw=raw):
                result = build(name, raw)
                self.assertEqual(result, expected)
                self.assertIs(type(result), type(expected))


class VariantTests(unittest.TestCase):
    def test_kind_order(self):
        when = datetime.datetime(2000, 1, 1)
        cases = [
            (None, 0), (True, 5), (1, 6), (Color.RED, 6), (Flags.B, 6), (1.0, 7), (MyFloat(2.0), 7),
            (Decimal("1.5"), 8), (Decimal("1.5").as_tuple(), 9), (when, 10), (MyDateTime(2000, 1, 1), 10),
            (when.date(), 11), (datetime.time(1), 12), (datetime.timedelta(1), 13), (uuid.uuid4(), 14),
            ("s", 3), (MyStr("x"), 3), (b"", 4), (MyBytes(b"x"), 4), (bytearray(), 4), (memoryview(b"x"), 4),
            ([], 15), ((), 16),
        ]
        for value, kind in cases:
            with self.subTest(value=value):
                self.assertEqual(convert("variant", value), (kind, value))

    def test_objects_of_no_kind(self):
        Pair = namedtuple("Pair", "a b")

        class Marked(object):  # the wrappers' mark on a Python class
            __slots__ = ("held",)
            _vornal_clr_host = None
        marked = Marked()
        marked.held = object()
        for value in (MyList(), MyInt(1), Pair(1, 2), {}, object(), wrapper("Plain", with_handle=False)[0], marked):
            with self.subTest(value=type(value).__name__):
                with self.assertRaises(TypeError) as caught:
                    convert("variant", value)
                self.assertEqual(str(caught.exception), "unknown variant type")

    def test_wrappers_give_their_handles(self):
        for type_name, kind in (("Plain", 1), ("Struct", 2), ("Imitation", 1)):
            with self.subTest(type_name):
                if type_name == "Imitation":
                    handle = 0x4321
                    made = new_wrapper(wrapper_types["Imitation"], None, handle)
                else:
                    made, handle = wrapper(type_name)
                self.assertEqual(convert("variant", made), (kind, handle))


OTHER_CAPSULE = b"other.capsule"  # the name of a capsule that is not datetime's
# A str whose kind the imported tests tell (an exact str needs none).
TAKES_THE_TESTS = MyStr("s")


class VariantModuleTests(unittest.TestCase):
    """The any-value converter's modules (decimal, uuid and the datetime
    capsule's datetime) are the ones the interpreter's module table holds at
    each call, when they are done initialising: nothing is kept of them, and
    nothing is imported for one already there."""

    def replaced(self, name, module):
        """sys.modules[name] is `module` until the test ends (None: removed)."""
        real = sys.modules[name]
        if module is None:
            del sys.modules[name]
        else:
            sys.modules[name] = module
        self.addCleanup(sys.modules.__setitem__, name, real)
        return real

    def imports_in(self, value):
        """The value's conversion and the names builtins.__import__ was
        called with during it, in order."""
        return self.imports_during(lambda: convert("variant", value))

    @staticmethod
    def imports_during(run):
        """What run() gives and the names builtins.__import__ was called
        with while it ran, in order."""
        imported = builtins.__import__
        seen = []

        def recording(name, *arguments, **keywords):
            seen.append(name)
            return imported(name, *arguments, **keywords)
        builtins.__import__ = recording
        try:
            return run(), seen
        finally:
            builtins.__import__ = imported

    def test_a_module_replaced_in_the_module_table_is_seen_at_the_next_call(self):
        class Imitation(object):
            pass
        value = uuid.uuid4()
        self.assertEqual(convert("variant", value), (14, value))
        imitation = types.ModuleType("uuid")
        imitation.UUID = Imitation
        real = self.replaced("uuid", imitation)
        made = Imitation()
        self.assertEqual(convert("variant", made), (14, made))
        with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
            convert("variant", value)
        sys.modules["uuid"] = real
        self.assertEqual(convert("variant", value), (14, value))
        with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
            convert("variant", made)

    def test_the_datetime_capsule_is_read_from_the_module_found_and_its_name_checked(self):
        # Another module's capsule, or no capsule, is refused as the
        # interpreter's capsule import refuses it; a module without the
        # attribute gives the attribute's error.
        not_valid = 'PyCapsule_Import "datetime.datetime_CAPI" is not valid'
        new = ctypes.pythonapi.PyCapsule_New
        new.restype, new.argtypes = ctypes.py_object, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
        cases = [(new(id(OTHER_CAPSULE), OTHER_CAPSULE, None), AttributeError, not_valid),
                 (5, AttributeError, not_valid),
                 (None, AttributeError, "datetime_CAPI")]
        real = self.replaced("datetime", types.ModuleType("datetime"))
        for capsule, error, text in cases:
            imitation = types.ModuleType("datetime")
            if capsule is not None:
                imitation.datetime_CAPI = capsule
            sys.modules["datetime"] = imitation
            with self.subTest(capsule=type(capsule).__name__):
                with self.assertRaises(error) as caught:
                    convert("variant", TAKES_THE_TESTS)
                self.assertIn(text, str(caught.exception))
        imitation = types.ModuleType("datetime")
        imitation.datetime_CAPI = real.datetime_CAPI
        sys.modules["datetime"] = imitation
        self.assertEqual(convert("variant", TAKES_THE_TESTS), (3, TAKES_THE_TESTS))

    def test_a_removed_module_is_imported_again(self):
        real = self.replaced("uuid", None)
        self.assertEqual(convert("variant", TAKES_THE_TESTS), (3, TAKES_THE_TESTS))
        again = sys.modules["uuid"]
        self.assertIsNot(again, real)
        made = again.UUID(int=5)
        self.assertEqual(convert("variant", made), (14, made))
        # The first module's UUID is not the one found now.
        with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
            convert("variant", real.UUID(int=5))

    def test_only_a_module_absent_or_being_initialised_is_imported(self):
        # A module the table holds is taken from it without an import, so
        # without builtins.__import__; one whose spec says it is being
        # initialised, None there, or one absent goes through the import.
        def spec(initializing):
            made = types.SimpleNamespace()
            if initializing is not None:
                made._initializing = initializing
            return made

        def module_with(spec):
            made = types.ModuleType("uuid")
            made.UUID = uuid.UUID
            if spec is not None:
                made.__spec__ = spec
            return made
        cases = [("the module itself", uuid, []), ("no spec", module_with(None), []),
                 ("a spec without the mark", module_with(spec(None)), []),
                 ("a spec done", module_with(spec(False)), []),
                 ("a spec initialising", module_with(spec(True)), ["uuid"])]
        self.replaced("uuid", uuid)
        for name, module, expected in cases:
            with self.subTest(name):
                sys.modules["uuid"] = module
                self.assertEqual(self.imports_in(TAKES_THE_TESTS), ((3, TAKES_THE_TESTS), expected))
        sys.modules["uuid"] = None  # the import's own refusal
        with self.assertRaises(ImportError) as caught:
            convert("variant", TAKES_THE_TESTS)
        self.assertEqual(str(caught.exception), "Unable to import the specified module uuid. The module not found or "
                                                "errors occurred while initializing it.")
        self.assertIsInstance(caught.exception.__cause__, ImportError)

    def test_an_exact_builtin_knows_its_kind_without_the_imported_tests(self):
        # A uuid module whose UUID claims every value: the values that come
        # before the imported tests and the exact str, bytes, bytearray,
        # list and tuple keep their kinds; a subclass's instance, a
        # memoryview and every other value take the tests in their order.
        class ClaimsAll(type):
            def __instancecheck__(cls, value):
                return True
        imitation = types.ModuleType("uuid")
        imitation.UUID = ClaimsAll("UUID", (object,), {})
        Pair = namedtuple("Pair", "a b")
        own = [(None, 0), (True, 5), (1, 6), (1.0, 7), ("s", 3), (b"b", 4), (bytearray(b"b"), 4), ([1], 15),
               ((1,), 16)]
        tested = [MyStr("x"), MyBytes(b"x"), MyList(), Pair(1, 2), memoryview(b"x"), {}]
        self.replaced("uuid", imitation)
        for value, kind in own + [(value, 14) for value in tested]:
            with self.subTest(value=value):
                self.assertEqual(convert("variant", value), (kind, value))

    def test_a_str_subclass_with_a_computed_class_takes_the_tests(self):
        class Posing(str):
            @property
            def __class__(self):
                return uuid.UUID
        posing = Posing("x")
        self.assertEqual(convert("variant", posing), (14, posing))

    def test_an_exact_builtin_imports_no_module(self):
        # With uuid gone from the module table, an exact str, bytes,
        # bytearray, list or tuple imports nothing; a str subclass imports
        # uuid again for its test.
        self.replaced("uuid", None)
        for value, expected in (("s", []), (b"b", []), (bytearray(b"b"), []), ([], []), ((), []),
                                (MyStr("x"), ["uuid"])):
            with self.subTest(value=value):
                sys.modules.pop("uuid", None)
                seen = self.imports_in(value)[1]
                self.assertEqual((seen[:1], "uuid" in sys.modules), (expected, bool(expected)))

    def test_a_str_stored_in_a_fresh_process_imports_neither_decimal_nor_uuid(self):
        setup = """
            import sys
            cell = z.Workbook().worksheets[0].zaviz.get(0, 0)
            before = [name in sys.modules for name in ("decimal", "uuid")]

            class Text(str):
                pass
        """
        after = "\nreport([before, [name in sys.modules for name in ('decimal', 'uuid')]])\n"
        outcomes = fresh_each({"str": "cell.value = 'abc'" + after,
                               "a str subclass": "cell.value = Text('abc')" + after}, setup=setup)
        for name, imported in (("str", [False, False]), ("a str subclass", [True, True])):
            with self.subTest(name):
                self.assertEqual(outcomes[name](), [[False, False], imported])

    def test_both_decimal_tests_read_the_one_module_found(self):
        # The value's __class__, which each instance test asks, puts a
        # decimal module whose Decimal claims every value in the table
        # during the DecimalTuple test: the Decimal test still reads the
        # module found before it, and the next conversion the new one.
        class ClaimsAll(type):
            def __instancecheck__(cls, value):
                return True
        imitation = types.ModuleType("decimal")
        imitation.DecimalTuple = decimal.DecimalTuple
        imitation.Decimal = ClaimsAll("Decimal", (object,), {})

        class Swapping(str):
            @property
            def __class__(self):
                sys.modules["decimal"] = imitation
                return str
        self.replaced("decimal", decimal)
        swapping = Swapping("x")
        self.assertEqual(convert("variant", swapping), (3, swapping))
        self.assertIs(sys.modules["decimal"], imitation)
        self.assertEqual(convert("variant", TAKES_THE_TESTS), (8, TAKES_THE_TESTS))

    def test_a_read_entry_takes_the_kind_tests_interface_only_while_its_module_is_held(self):
        # The kind test hands the interface it found for a datetime to the
        # read entries given that datetime: with the module it came from
        # still in the table they import nothing; with the module replaced
        # or removed since, they look the capsule up as any conversion does.
        when = datetime.datetime(2020, 1, 1)
        ticks = (1, 637134336000000000, -1)
        real = self.replaced("datetime", datetime)
        for name, module, outcome in [("held", real, ticks), ("replaced", types.ModuleType("datetime"), None),
                                      ("removed", None, ticks)]:
            with self.subTest(name):
                convert("variant", when)
                sys.modules.pop("datetime")
                if module is not None:
                    sys.modules["datetime"] = module
                if outcome is None:
                    with self.assertRaisesRegex(AttributeError, "datetime_CAPI"):
                        convert("read_datetime", when)
                else:
                    self.assertEqual(convert("read_datetime", when), outcome)
                sys.modules["datetime"] = real

    def test_a_module_being_initialised_is_imported_once_per_conversion(self):
        # decimal for its two tests and datetime for the kind test and the
        # read entry given the same value are each imported once.
        done = types.SimpleNamespace(_initializing=False)
        cases = [("decimal", TAKES_THE_TESTS, (3, TAKES_THE_TESTS)),
                 ("datetime", datetime.datetime(2020, 1, 1), (10, datetime.datetime(2020, 1, 1)))]
        for name, value, kind in cases:
            with self.subTest(name):
                real = self.replaced(name, sys.modules[name])
                busy = types.ModuleType(name)
                busy.__dict__.update(vars(real))
                busy.__spec__ = types.SimpleNamespace(_initializing=True)
                sys.modules[name] = busy

                def conversion():
                    found = convert("variant", value)
                    if name == "datetime":
                        self.assertEqual(convert("read_datetime", value), (1, 637134336000000000, -1))
                    return found
                try:
                    found, seen = self.imports_during(conversion)
                finally:
                    busy.__spec__ = done
                self.assertEqual((found, seen), (kind, [name]))

    def test_a_module_being_initialised_by_another_thread_is_not_taken_half_made(self):
        # A thread imports uuid and is held inside its initialisation,
        # before the module has its UUID; a conversion then waits for the
        # import to finish and finds the whole module.
        status, out, err = run_python(textwrap.dedent("""
            import importlib.abc, importlib.util, sys, threading
            import uuid
            import _zaviz_probe as probe
            real = sys.modules.pop("uuid")
            started, release = threading.Event(), threading.Event()

            class Loader(importlib.abc.Loader):
                def create_module(self, spec):
                    return None

                def exec_module(self, module):
                    started.set()
                    release.wait(30)
                    module.UUID = real.UUID

            class Finder(importlib.abc.MetaPathFinder):
                def find_spec(self, name, path, target=None):
                    return importlib.util.spec_from_loader(name, Loader()) if name == "uuid" else None
            sys.meta_path.insert(0, Finder())
            importer = threading.Thread(target=__import__, args=("uuid",))
            importer.start()
            started.wait(30)
            half = sys.modules["uuid"]
            print(hasattr(half, "UUID"), half.__spec__._initializing)
            threading.Timer(0.2, release.set).start()
            value = real.UUID(int=5)
            kind = probe.convert("variant", value)[0]
            print(kind, release.is_set(), sys.modules["uuid"] is half)
            importer.join()
        """))
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.split(), ["False", "True", "14", "True", "True"])


class ModuleReadsTests(unittest.TestCase):
    """`cell.value = x` end to end: the any-value tests find each module
    once, in their order (decimal, uuid, the datetime capsule), and the
    read entry the managed side calls for a date or time takes the
    interface the kind test found; what the managed side reads and builds
    beyond that through its own entries (a Decimal's read, the Python
    object kept of a time span, a decimal or a UUID) finds its modules as
    every conversion does."""

    # In the fresh interpreter: decimal, uuid and datetime replaced in the
    # table by copies that record what is read of them.
    SETUP = """
        import datetime, decimal, sys, types, uuid
        cell = z.Workbook().worksheets[0].zaviz.get(0, 0)
        reads = []

        class Recording(types.ModuleType):
            def __getattribute__(self, name):
                if name in ("__spec__", "DecimalTuple", "Decimal", "UUID", "datetime_CAPI"):
                    reads.append(types.ModuleType.__getattribute__(self, "__name__") + "." + name)
                return types.ModuleType.__getattribute__(self, name)
        for name in ("decimal", "uuid", "datetime"):
            recording = Recording(name)
            recording.__dict__.update(vars(sys.modules[name]))
            sys.modules[name] = recording

        class Text(str):
            pass
        values = {"wrapper": z.ReplaceOptions(), "datetime": datetime.datetime(2020, 1, 2, 3),
                  "aware datetime": datetime.datetime(2020, 1, 2, 3, tzinfo=datetime.timezone.utc),
                  "date": datetime.date(2020, 1, 2), "time": datetime.time(3), "timedelta": datetime.timedelta(1),
                  "Decimal": decimal.Decimal("1.5"), "DecimalTuple": decimal.Decimal("2.5").as_tuple(),
                  "UUID": uuid.UUID(int=5), "str subclass": Text("x")}
        seen = {}
        for name, value in values.items():
            del reads[:]
            cell.value = value
            seen[name] = list(reads)
        report(seen)
    """
    DECIMAL = ["decimal.__spec__", "decimal.DecimalTuple", "decimal.Decimal"]
    UUID = ["uuid.__spec__", "uuid.UUID"]
    CAPSULE = ["datetime.__spec__", "datetime.datetime_CAPI"]
    TESTS = DECIMAL + UUID + CAPSULE

    def test_each_module_is_read_once_by_the_any_value_tests(self):
        seen = fresh_each({"reads": self.SETUP})["reads"]()
        decimal_read = ["decimal.__spec__", "decimal.DecimalTuple", "decimal.__spec__", "decimal.Decimal"]
        decimal_made = ["decimal.__spec__", "decimal.Decimal"]
        expected = {
            "wrapper": self.TESTS, "datetime": self.TESTS, "aware datetime": self.TESTS, "date": self.TESTS,
            "time": self.TESTS, "str subclass": self.TESTS,
            "timedelta": self.TESTS + self.CAPSULE,  # the timedelta the cell keeps, made by the write entry
            "Decimal": self.DECIMAL + decimal_read + decimal_made,  # the Decimal read entry's tests, the write's
            "DecimalTuple": self.DECIMAL[:2] + decimal_made,
            "UUID": self.DECIMAL + self.UUID + self.UUID,  # the UUID the write entry makes
        }
        self.assertEqual(seen, expected)

    # A wrapper and a datetime stored with datetime removed from the table,
    # replaced by a module without the capsule, put back, and being
    # initialised (its spec says so): what each store gives and reads back,
    # and the imports it makes (builtins.__import__'s calls).
    OUTCOMES = """
        import builtins, datetime, decimal, sys, types, uuid
        cell = z.Workbook().worksheets[0].zaviz.get(0, 0)
        values = {"wrapper": z.ReplaceOptions(), "datetime": datetime.datetime(2020, 1, 2, 3)}
        real = sys.modules["datetime"]
        imported, seen = builtins.__import__, []

        def recording(name, *arguments, **keywords):
            if name in ("decimal", "uuid", "datetime"):
                seen.append(name)
            return imported(name, *arguments, **keywords)

        def stores():
            done = {}
            for name, value in values.items():
                del seen[:]
                cell.value = None
                builtins.__import__ = recording
                try:
                    failed = outcome(lambda: setattr(cell, "value", value))
                finally:
                    builtins.__import__ = imported
                done[name] = [failed, repr(cell.value), list(seen)]
            return done
        busy = types.ModuleType("datetime")
        busy.__dict__.update(vars(real))
        busy.__spec__ = types.SimpleNamespace(_initializing=True)
        states = {}
        for state, module in (("removed", None), ("replaced", types.ModuleType("datetime")), ("put back", real),
                              ("initialising", busy)):
            sys.modules.pop("datetime", None)
            if module is not None:
                sys.modules["datetime"] = module
            states[state] = stores()
        sys.modules["datetime"] = real
        report(states)
    """

    def test_a_module_removed_replaced_or_being_initialised(self):
        self.maxDiff = None
        states = fresh_each({"states": self.OUTCOMES})["states"]()
        stored = {"wrapper": "Vornal.Daror.ReplaceOptions", "datetime": "datetime.datetime(2020, 1, 2, 3, 0)"}
        no_capsule = [["AttributeError", "module 'datetime' has no attribute 'datetime_CAPI'", None, None], "None",
                      []]
        expected = {
            "removed": {name: [None, text, ["datetime"] if name == "wrapper" else []] for name, text in stored.items()},
            "replaced": {name: no_capsule for name in stored},
            "put back": {name: [None, text, []] for name, text in stored.items()},
            "initialising": {name: [None, text, ["datetime"]] for name, text in stored.items()},
        }
        self.assertEqual(states, expected)


class DateTimeInterfaceTests(unittest.TestCase):
    """An aware datetime's conversion calls its zone's utcoffset, whose
    Python code may convert another datetime while the datetime module's
    capsule cannot be found: the inner conversion fails with the look-up's
    error and the outer one goes on with the interface it found."""

    # FAILURE names how sys.modules["datetime"] fails the capsule's look-up,
    # STORE how a value is stored in a cell.
    SETUP = """
        import datetime, sys, types
        cells = z.Workbook().worksheets[0].zaviz
        inner, outer = cells.get(0, 0), cells.get(1, 0)

        class NoRoom(types.ModuleType):
            @property
            def datetime_CAPI(self):
                raise MemoryError("no room")
        fail = {"fake module": lambda: types.ModuleType("datetime"), "MemoryError": lambda: NoRoom("datetime")}[FAILURE]
        store = {"put_value": lambda cell, value: cell.put_value(value),
                 "value =": lambda cell, value: setattr(cell, "value", value)}[STORE]
        seen = []

        class Zone(datetime.tzinfo):
            def utcoffset(self, dt):
                real = sys.modules["datetime"]
                sys.modules["datetime"] = fail()
                try:
                    seen.append(outcome(lambda: store(inner, datetime.datetime(2020, 1, 1))))
                finally:
                    sys.modules["datetime"] = real
                return datetime.timedelta(hours=1)
        store(outer, datetime.datetime(2020, 1, 1, 12, tzinfo=Zone()))
        report([seen, repr(outer.value), repr(inner.value)])
    """

    def test_a_failed_inner_look_up_leaves_the_outer_conversion_its_interface(self):
        # The inner put_value refuses every overload, the look-up's text
        # among the refusals; value = raises the look-up's own error.
        failures = {"fake module": ("AttributeError", "module 'datetime' has no attribute 'datetime_CAPI'"),
                    "MemoryError": ("MemoryError", "no room")}
        cases = [(failure, store) for failure in failures for store in ("put_value", "value =")]
        outcomes = fresh_each(dict((case, "FAILURE, STORE = %r, %r\n" % case + textwrap.dedent(self.SETUP))
                                   for case in cases))
        for failure, store in cases:
            with self.subTest(failure=failure, store=store):
                (inner,), outer_value, inner_value = outcomes[failure, store]()
                error, text = failures[failure]
                self.assertEqual(inner[0], "TypeError" if store == "put_value" else error)
                self.assertIn(repr(text) if store == "put_value" else text, inner[1])
                self.assertEqual((outer_value, inner_value),
                                 ("datetime.datetime(2020, 1, 1, 11, 0, tzinfo=datetime.timezone.utc)", "None"))


class HandleTests(unittest.TestCase):
    def test_generic_handle_converters(self):
        plain, plain_handle = wrapper("Plain")
        struct, struct_handle = wrapper("Struct")
        self.assertEqual(convert("gen_handle", None), (-7, 0))
        self.assertIsNone(convert("gen_not_null_handle", None))
        for name in ("gen_handle", "gen_not_null_handle"):
            with self.subTest(name):
                self.assertEqual(convert(name, plain), (0, plain_handle))
                self.assertEqual(convert(name, struct), (1, struct_handle))
                self.assertIsNone(convert(name, object()))
                self.assertIsNone(convert(name, 5))

    def test_reference_object_handle_converter(self):
        plain, handle = wrapper("Plain")
        self.assertEqual(convert("refobj_handle", plain), handle)
        self.assertEqual(convert("refobj_handle", wrapper("Plain", with_handle=False)[0]), 0)
        self.assertIsNone(convert("refobj_handle", wrapper("Struct")[0]))
        self.assertIsNone(convert("refobj_handle", None))


class StringTests(unittest.TestCase):
    def test_views_of_each_storage_kind(self):
        cases = [("", 0, 1), ("abc", 3, 1), ("caf\xe9", 4, 1), ("\u20ac1", 2, 2), ("a\U0001F600b", 3, 4),
                 (MyStr("sub"), 3, 1), ("\ud800", 1, 2)]
        for text, length, size in cases:
            for name in ("string", "read_string"):
                with self.subTest(text=text, converter=name):
                    self.assertEqual(convert(name, text), (length, size, text, True))

    def test_none_and_non_strings(self):
        self.assertEqual(convert("string", None), (-1, -9, None, False))
        for value, type_name in [(b"abc", "bytes"), (5, "int"), (pathlib.PurePath("x"), type(pathlib.PurePath("x")).__name__)]:
            with self.subTest(value=value):
                with self.assertRaises(TypeError) as caught:
                    convert("string", value)
                self.assertEqual(str(caught.exception), "can't build String from '%s'" % type_name)

    def test_string_or_path(self):
        self.assertEqual(convert("strorpath", None), ((-1, 0, None, False), False))
        self.assertEqual(convert("strorpath", "x\u20ac"), ((2, 2, "x\u20ac", True), False))
        self.assertEqual(convert("strorpath", b"abc"), ((3, 1, "abc", True), True))
        self.assertEqual(convert("strorpath", pathlib.PurePosixPath("/tmp/x")), ((6, 1, "/tmp/x", True), True))
        with self.assertRaises(TypeError):
            convert("strorpath", 5)

    def test_char_argument(self):
        for value, unit in [("a", 0x61), ("\u20ac", 0x20AC), (MyStr("b"), 0x62), ("\ud800", 0xD800)]:
            with self.subTest(value=value):
                self.assertEqual(convert("char", value), unit)
        for value in ("", "ab", "\U0001F600"):
            with self.subTest(value=value):
                with self.assertRaises(TypeError) as caught:
                    convert("char", value)
                self.assertEqual(str(caught.exception), "string must contain one UTF-16 code unit")
        with self.assertRaises(TypeError) as caught:
            convert("char", b"a")
        self.assertEqual(str(caught.exception), "can't build Char from 'bytes'")

    def test_utf16_units_of_a_str(self):
        for text, count in [("abc", 3), ("", 0), ("a\U0001F600", 3), ("\udc00x", 2)]:
            with self.subTest(text=text):
                self.assertEqual(convert("unicode_bytes", text), (count, text, True))
        with self.assertRaises(TypeError) as caught:
            convert("unicode_bytes", 5)
        self.assertEqual(str(caught.exception), "can't build Char from 'int'")


class StringBuilderTests(unittest.TestCase):
    def test_str_builders_decode_utf16(self):
        cases = [([], ""), ([0x61, 0x62], "ab"), ([0xFEFF, 0x61], "\ufeffa"), ([0xFFFE], "\ufffe"),
                 ([0xD83D, 0xDE00], "\U0001F600"), ([0xD800, 0x61], "\ud800a"), ([0xDE00], "\ude00")]
        for units, expected in cases:
            for name in ("str", "unraisable_str", "str_value"):
                with self.subTest(units=units, builder=name):
                    self.assertEqual(build(name, units), expected)
            with self.subTest(units=units, builder="char"):
                if len(units) == 1:
                    self.assertEqual(build("char", units[0]), expected)
                    self.assertEqual(build("write_char", units[0]), expected)

    def test_a_count_that_cannot_be_decoded(self):
        for name in ("str", "str_value", "u16_buffer"):
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    build(name, [0x61], -1)
        hook_calls = []
        saved_stderr, sys.stderr = sys.stderr, Discard()
        if hasattr(sys, "unraisablehook"):
            saved, sys.unraisablehook = sys.unraisablehook, hook_calls.append
        try:
            self.assertIs(build("unraisable_str", [0x61], -1), Ellipsis)
        finally:
            sys.stderr = saved_stderr
            if hasattr(sys, "unraisablehook"):
                sys.unraisablehook = saved
        if hasattr(sys, "unraisablehook"):
            self.assertEqual(len(hook_calls), 1)
            self.assertIsInstance(hook_calls[0].exc_value, ValueError)
            self.assertEqual(hook_calls[0].object, "FormatCallbackException")

    def test_utf16_buffer_builder_copies_and_terminates(self):
        self.assertEqual(build("u16_buffer", [0x61, 0xD800, 0x62]), ("a\ud800b", True))
        self.assertEqual(build("u16_buffer", []), ("", True))

    def test_bytes_builder_makes_a_bytearray(self):
        self.assertEqual(build("bytes", b"\x00ab\xff"), bytearray(b"\x00ab\xff"))
        self.assertIs(type(build("bytes", b"")), bytearray)


class BytesTests(unittest.TestCase):
    def test_buffers_accepted_as_byte_arrays(self):
        array_module = __import__("array")
        cases = [(b"abc", b"abc"), (bytearray(b"xy"), b"xy"), (bytearray(), b""), (memoryview(b"abc")[1:], b"bc"),
                 (MyBytes(b"q"), b"q"), (array_module.array("h", [1, 2]), array_module.array("h", [1, 2]).tobytes()),
                 (memoryview(b"abcdef").cast("B", shape=[2, 3]), b"abcdef")]
        for value, expected in cases:
            for name in ("bytes", "read_buffer"):
                with self.subTest(value=value, converter=name):
                    self.assertEqual(convert(name, value), (len(expected), 1, expected))

    def test_none_and_objects_without_buffers(self):
        self.assertEqual(convert("bytes", None), (-1, 0, None))
        for value, type_name in [(5, "int"), ("abc", "str"), ([1], "list")]:
            with self.subTest(value=value):
                with self.assertRaises(TypeError) as caught:
                    convert("bytes", value)
                self.assertEqual(str(caught.exception), "can't build byte[] from '%s'" % type_name)
        with self.assertRaises(BufferError) as caught:
            convert("read_buffer", 5)
        self.assertEqual(str(caught.exception), "can't get internal buffer")

    def test_non_contiguous_buffer_is_refused_and_released(self):
        for name in ("bytes", "read_buffer"):
            with self.subTest(name):
                data = bytearray(b"abcdef")
                view = memoryview(data)[::2]
                with self.assertRaises(BufferError) as caught:
                    convert(name, view)
                self.assertEqual(str(caught.exception), "buffer is not contiguous")
                view.release()  # raises while an export is still held
                data.append(0x67)  # so does resizing
                self.assertEqual(data, bytearray(b"abcdefg"))

    def test_a_buffer_is_released_after_success(self):
        data = bytearray(b"abc")
        self.assertEqual(convert("bytes", data), (3, 1, b"abc"))
        data.extend(b"d")


class DateTimeTests(unittest.TestCase):
    def test_datetime_argument_ticks(self):
        cases = [
            (datetime.date(1, 1, 1), 0),
            (datetime.datetime(1, 1, 1), 0),
            (datetime.datetime(2000, 1, 1), 630822816000000000),
            (datetime.date(2000, 2, 29), 630822816000000000 + 59 * 24 * TICKS_PER_HOUR),
            (datetime.datetime(9999, 12, 31, 23, 59, 59, 999999), MAX_TICKS_US),
            (MyDateTime(2000, 1, 1), 630822816000000000),
            (datetime.datetime(1, 1, 1, tzinfo=zone(hours=-1)), KIND_UTC | TICKS_PER_HOUR),
            (datetime.datetime(2000, 1, 1, 2, tzinfo=zone(hours=2)), KIND_UTC | 630822816000000000),
            (datetime.time(1, 2, 3, 4), (3723 * 10 ** 6 + 4) * 10),
            (datetime.time(1, tzinfo=zone(hours=2)), KIND_UTC | 23 * TICKS_PER_HOUR),
            (datetime.time(23, tzinfo=zone(hours=-2)), KIND_UTC | TICKS_PER_HOUR),
        ]
        for value, ticks in cases:
            with self.subTest(value=value):
                self.assertEqual(convert("datetime", value), ticks)

    def test_datetime_argument_failures(self):
        with self.assertRaises(OverflowError) as caught:
            convert("datetime", datetime.datetime(1, 1, 1, tzinfo=zone(hours=1)))
        self.assertEqual(str(caught.exception), "value too large or too small for .Net DateTime")
        with self.assertRaises(OverflowError):
            convert("datetime", datetime.datetime(9999, 12, 31, 23, tzinfo=zone(hours=-1)))
        for value, type_name in [(None, "NoneType"), (datetime.timedelta(1), "datetime.timedelta"), (5, "int")]:
            with self.assertRaises(TypeError) as caught:
                convert("datetime", value)
            self.assertEqual(str(caught.exception), "can't build DateTime from '%s'" % type_name)

    def test_utc_offsets_of_odd_zones(self):
        class Wrong(datetime.datetime):
            def utcoffset(self):
                return 5

        class Failing(datetime.tzinfo):
            def utcoffset(self, when):
                raise KeyError("zone")

        class Naive(datetime.tzinfo):
            def utcoffset(self, when):
                return None

        with self.assertRaises(TypeError) as caught:
            convert("datetime", Wrong(2000, 1, 1, tzinfo=UTC))
        self.assertEqual(str(caught.exception), "instance utcoffset() return wrong value")
        with self.assertRaises(KeyError):
            convert("datetime", datetime.datetime(2000, 1, 1, tzinfo=Failing()))
        self.assertEqual(convert("datetime", datetime.datetime(2000, 1, 1, tzinfo=Naive())), 630822816000000000)

    def test_datetimeoffset_argument(self):
        aware = datetime.datetime(2000, 1, 1, 5, tzinfo=zone(hours=-3))
        self.assertEqual(convert("datetimeoffset", aware),
                         (630822816000000000 + 5 * TICKS_PER_HOUR, -3 * TICKS_PER_HOUR))
        self.assertEqual(convert("datetimeoffset", datetime.time(1, tzinfo=zone(minutes=30))),
                         (TICKS_PER_HOUR, TICKS_PER_HOUR // 2))
        for value, text in [(datetime.datetime(2000, 1, 1), "datetime"), (datetime.time(1), "time")]:
            with self.assertRaises(ValueError) as caught:
                convert("datetimeoffset", value)
            self.assertEqual(str(caught.exception), "The tzinfo property of a given %s should not be None" % text)
        with self.assertRaises(TypeError) as caught:
            convert("datetimeoffset", datetime.date(2000, 1, 1))
        self.assertEqual(str(caught.exception), "can't build DateTime from 'datetime.date'")

    def test_timespan_argument(self):
        largest = datetime.timedelta(10675199, 10085, 477580)
        cases = [(datetime.timedelta(0), 0), (datetime.timedelta(days=-1), -864000000000),
                 (datetime.timedelta(microseconds=-1), -10), (datetime.timedelta(1, 2, 3), 864020000030),
                 (largest, 9223372036854775800), (-largest, -9223372036854775800)]
        for value, ticks in cases:
            with self.subTest(value=value):
                self.assertEqual(convert("timespan", value), ticks)
                self.assertEqual(convert("read_timedelta", value), ticks)
        for value in (largest + datetime.timedelta(microseconds=1), -largest - datetime.timedelta(microseconds=1)):
            with self.assertRaises(OverflowError) as caught:
                convert("timespan", value)
            self.assertEqual(str(caught.exception), "value too large or too small for .Net TimeSpan")
        with self.assertRaises(TypeError) as caught:
            convert("timespan", 5)
        self.assertEqual(str(caught.exception), "can't build TimeSpan from 'int'")

    def test_read_entries(self):
        naive = datetime.datetime(2000, 1, 1)
        aware = datetime.datetime(2000, 1, 1, tzinfo=zone(hours=2))
        self.assertEqual(convert("read_datetime", naive), (1, 630822816000000000, -1))
        self.assertEqual(convert("read_datetime", aware), (2, 630822816000000000, 2 * TICKS_PER_HOUR))
        self.assertEqual(convert("read_date", datetime.date(2000, 1, 1)), 630822816000000000)
        self.assertEqual(convert("read_time", datetime.time(1)), (1, TICKS_PER_HOUR, -1))
        self.assertEqual(convert("read_time", datetime.time(1, tzinfo=zone(hours=2))),
                         (2, TICKS_PER_HOUR, 2 * TICKS_PER_HOUR))

    def test_datetime_results(self):
        naive = build("datetime", 630822816000000000, 0)
        self.assertEqual(naive, datetime.datetime(2000, 1, 1))
        self.assertIsNone(naive.tzinfo)
        utc = build("datetime", KIND_UTC | 630822816000000000, 99)
        self.assertIs(utc.tzinfo, UTC)
        local = build("datetime", KIND_LOCAL | 630822816000000000, 2 * TICKS_PER_HOUR)
        self.assertEqual(local.utcoffset(), datetime.timedelta(hours=2))
        self.assertEqual(local.replace(tzinfo=None), datetime.datetime(2000, 1, 1))
        self.assertEqual(build("datetime", (3 << 62) | 0, -TICKS_PER_HOUR).utcoffset(), datetime.timedelta(hours=-1))
        self.assertEqual(build("datetime", 15, 0), datetime.datetime(1, 1, 1, 0, 0, 0, 1))
        with self.assertRaises(ValueError):
            build("datetime", KIND_LOCAL, 24 * TICKS_PER_HOUR)  # the interpreter refuses the zone
        offset = build("datetimeoffset", KIND_UTC | TICKS_PER_HOUR, -TICKS_PER_HOUR // 2)
        self.assertEqual(offset, datetime.datetime(1, 1, 1, 1, tzinfo=zone(minutes=-30)))
        self.assertEqual(offset.utcoffset(), datetime.timedelta(minutes=-30))

    def test_ticks_round_trips(self):
        for ticks in (0, 10, 630822816000000000, MAX_TICKS_US):
            for kind in (0, KIND_UTC):
                with self.subTest(ticks=ticks, kind=kind):
                    self.assertEqual(convert("datetime", build("datetime", kind | ticks, 0)), kind | ticks)
            with self.subTest(ticks=ticks, kind="local"):
                local = build("datetime", KIND_LOCAL | ticks, 0)
                self.assertEqual(convert("datetime", local), KIND_UTC | ticks)
            for offset in (0, 14 * TICKS_PER_HOUR, -14 * TICKS_PER_HOUR):
                with self.subTest(ticks=ticks, offset=offset):
                    self.assertEqual(convert("datetimeoffset", build("datetimeoffset", ticks, offset)),
                                     (ticks, offset))
        for ticks in (0, 10, -10, 2 ** 63 - 7, -2 ** 63 + 10, 864000000000 * 365 + 17):
            with self.subTest(timespan=ticks):
                self.assertEqual(convert("timespan", build("timespan", ticks)), ticks - ticks % 10 if ticks >= 0
                                 else -(-ticks - (-ticks) % 10))

    def test_timespan_results_drop_sub_microsecond_ticks(self):
        self.assertEqual(build("timespan", -15), datetime.timedelta(microseconds=-1))
        self.assertEqual(build("timespan", -5), datetime.timedelta(0))
        self.assertEqual(build("timespan", -2 ** 63), datetime.timedelta(microseconds=-(2 ** 63 // 10)))

    def test_timezone_writer(self):
        plain = build("timezone", None, TICKS_PER_HOUR)
        self.assertEqual(plain, zone(hours=1))
        self.assertEqual(plain.tzname(None), "UTC+01:00")
        named = build("timezone", [ord(c) for c in "Z\u20ac"], -TICKS_PER_HOUR)
        self.assertEqual(named.tzname(None), "Z\u20ac")
        self.assertEqual(named.utcoffset(None), datetime.timedelta(hours=-1))


def record(mantissa, scale=0, negative=False):
    return (mantissa & 0xFFFFFFFF, (mantissa >> 32) & 0xFFFFFFFF, mantissa >> 64,
            (scale << 16) | (0x80000000 if negative else 0))


MAX_MANTISSA = 2 ** 96 - 1


class DecimalTests(unittest.TestCase):
    def test_conversions(self):
        cases = [
            ("0", record(0)), ("-0", record(0)), ("-0.000", record(0)), ("0E+40", record(0)), ("0E-99", record(0)),
            ("123.456", record(123456, 3)), ("-1.5", record(15, 1, True)),
            (str(MAX_MANTISSA), record(MAX_MANTISSA)), ("-" + str(MAX_MANTISSA), record(MAX_MANTISSA, 0, True)),
            ("1E+28", record(10 ** 28)), ("12E+2", record(1200)),
            ("7.9228162514264337593543950335", record(MAX_MANTISSA, 28)),
            ("7.9228162514264337593543950336", record(7922816251426433759354395034, 27)),
            ("1E-28", record(1, 28)), ("1E-29", record(0)), ("5E-29", record(0)),
            ("1.5E-28", record(2, 28)), ("2.5E-28", record(2, 28)), ("2.51E-28", record(3, 28)),
            ("6E-29", record(1, 28)),
            # Every dropped digit counts: above half of 1E-28 rounds up.
            ("5.1E-29", record(1, 28)), ("5.000000000000000000000000000000001E-29", record(1, 28)),
            ("12345678901234567890123456789.5", record(12345678901234567890123456790)),
            ("12345678901234567890123456788.5", record(12345678901234567890123456788)),
            ("12345678901234567890123456788.50000000001", record(12345678901234567890123456789)),
            ("1.23456789012345678901234567895", record(12345678901234567890123456790, 28)),
            ("1.23456789012345678901234567885", record(12345678901234567890123456788, 28)),
            ("9999999999999999999999999999.5", record(10 ** 28)),
            # A rounding digit alone in its group of nine: the mantissa's parity decides.
            ("1.234567895E-20", record(123456790, 28)), ("1.234567885E-20", record(123456788, 28)),
            ("0." + "1" * 100, record(int("1" * 28), 28)),
            ("0.99999999999999999999999999995", record(10 ** 28, 28)),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(convert("decimal", Decimal(text)), expected)
                self.assertEqual(convert("read_decimal_tuple", Decimal(text).as_tuple()), expected)

    def test_overflows(self):
        for text in (str(MAX_MANTISSA + 1), "8E+28", "1E+29", "79228162514264337593543950335.5", "1E+99999"):
            with self.subTest(text=text):
                with self.assertRaises(OverflowError) as caught:
                    convert("decimal", Decimal(text))
                self.assertEqual(str(caught.exception), "value too large for .Net decimal")

    def test_special_values_and_other_types(self):
        for text, message in [("Infinity", "value too large for .Net 'Decimal'"),
                              ("-Infinity", "value too large for .Net 'Decimal'"),
                              ("NaN", "value is not a number"), ("-sNaN", "value is not a number")]:
            with self.subTest(text=text):
                with self.assertRaises(OverflowError) as caught:
                    convert("decimal", Decimal(text))
                self.assertEqual(str(caught.exception), message)
        for value, type_name in [(1.5, "float"), (None, "NoneType"), (3, "int")]:
            with self.assertRaises(TypeError) as caught:
                convert("decimal", value)
            self.assertEqual(str(caught.exception), "can't build Decimal from '%s'" % type_name)

    def test_hand_made_tuples_are_checked(self):
        Tuple = decimal.DecimalTuple
        self.assertEqual(convert("read_decimal_tuple", Tuple(0, (0, 0, 1, 2), -1)), record(12, 1))
        self.assertEqual(convert("read_decimal_tuple", Tuple(1, [1], 10 ** 30 * -1)), record(0))
        with self.assertRaises(OverflowError):
            convert("read_decimal_tuple", Tuple(0, (1,), 10 ** 30))
        bad = [(Tuple(0, (10,), 0), ValueError, "coefficient must be a tuple of digits"),
               (Tuple(0, (-1,), 0), ValueError, "coefficient must be a tuple of digits"),
               (Tuple(0, ("1",), 0), ValueError, "coefficient must be a tuple of digits"),
               (Tuple(0, 5, 0), ValueError, "coefficient must be a tuple of digits"),
               (Tuple(2, (1,), 0), ValueError, "sign must be an integer with the value 0 or 1"),
               (Tuple(None, (1,), 0), ValueError, "sign must be an integer with the value 0 or 1"),
               (Tuple(0, (1,), "x"), TypeError, "can't build 'Decimal' from exponent value 'x'"),
               (Tuple(0, (1,), 1.5), TypeError, "unknown exponent type 'float'")]
        for value, error, message in bad:
            with self.subTest(value=value):
                with self.assertRaises(error) as caught:
                    convert("read_decimal_tuple", value)
                self.assertEqual(str(caught.exception), message)

    def test_results(self):
        cases = [(record(0), Decimal("0")), (record(0, 0, True), Decimal("-0")), (record(0, 3), Decimal("0.000")),
                 (record(123456, 3), Decimal("123.456")), (record(MAX_MANTISSA, 28, True), Decimal("-7.9228162514264337593543950335")),
                 (record(10 ** 28), Decimal(10 ** 28))]
        for words, expected in cases:
            with self.subTest(words=words):
                value, after = build("decimal", *words)
                self.assertEqual(str(value), str(expected))
                self.assertEqual(after, (0, 0, 0, words[3]))
        self.assertTrue(build("decimal", *record(0, 0, True))[0].is_signed())

    def test_round_trips(self):
        # What each value reads back as: itself, but a zero of any scale
        # and sign, which the managed decimal keeps as a plain 0.
        cases = [(text, str(Decimal(text))) for text in
                 ("0", "-1.5", "0.0000000000000000000000000001", str(MAX_MANTISSA), "-7.9228162514264337593543950335")]
        cases += [("0.00", "0"), ("-0", "0"), ("-0.000", "0")]
        for text, read_back in cases:
            with self.subTest(text=text):
                value, _ = build("decimal", *convert("decimal", Decimal(text)))
                self.assertEqual(str(value), read_back)


class GuidTests(unittest.TestCase):
    def test_bytes_le_form_and_round_trip(self):
        value = uuid.UUID("12345678-9abc-def0-1122-334455667788")
        guid = convert("guid", value)
        self.assertEqual(guid, bytes.fromhex("78563412bc9af0de1122334455667788"))
        self.assertEqual(convert("read_guid", value), guid)
        self.assertEqual(build("guid", guid), value)
        fresh = uuid.uuid4()
        self.assertEqual(build("guid", convert("guid", fresh)), fresh)

    def test_refusals(self):
        for value, type_name in [(None, "NoneType"), (str(uuid.uuid4()), "str"), (uuid.uuid4().bytes, "bytes")]:
            with self.assertRaises(TypeError) as caught:
                convert("guid", value)
            self.assertEqual(str(caught.exception), "can't build Guid from '%s'" % type_name)

        class Short(uuid.UUID):
            @property
            def bytes_le(self):
                return b"short"

        for name in ("guid", "read_guid"):
            with self.assertRaises(ValueError) as caught:
                convert(name, Short(int=1))
            self.assertEqual(str(caught.exception), "bytes_le is not a 16-char string")


class ByRefTests(unittest.TestCase):
    def test_lists_carry_inputs_and_outputs(self):
        cases = [(([], []), ([0], [0]), 0), (([None], [None, 9]), ([0], [0, 9]), 0),
                 (([5, 7], [3]), ([8, 7], [2]), 15)]
        for inputs, outputs, result in cases:
            with self.subTest(inputs=inputs):
                lists = [list(item) for item in inputs]
                self.assertEqual(probe.byref_call(*lists), result)
                self.assertEqual(lists, [list(item) for item in outputs])

    def test_refusals(self):
        with self.assertRaises(TypeError) as caught:
            probe.byref_call((5,), [])
        self.assertEqual(str(caught.exception),
                         "argument should be empty list or list contains default value, not 'tuple'")
        with self.assertRaises(TypeError) as caught:
            probe.byref_call(MyList(), [])
        self.assertIn("not 'MyList'", str(caught.exception))
        # The input is converted as a plain Int32 argument: the list stays
        # as it was.
        for item, error, message in [(2 ** 40, OverflowError, "value too big to convert to 'Int32'"),
                                     (Color.RED, TypeError, "can't build 'Int32' from 'Color'")]:
            with self.subTest(item=item):
                untouched = [item]
                with self.assertRaises(error) as caught:
                    probe.byref_call([], untouched)
                self.assertEqual(str(caught.exception), message)
                self.assertEqual(untouched, [item])
                self.assertIs(untouched[0], item)

    def test_nullable(self):
        self.assertEqual(probe.nullable_int32(None), (0, 77))
        self.assertEqual(probe.nullable_int32(5), (1, 5))
        with self.assertRaises(TypeError) as caught:
            probe.nullable_int32("5")
        self.assertEqual(str(caught.exception), "can't build 'Int32' from 'str'")


class VersionTests(unittest.TestCase):
    def test_tuples(self):
        Version = namedtuple("Version", "major minor build")
        cases = [(None, (-1, (-9, -9, -9, -9))), ((1, 2), (2, (1, 2, -9, -9))), ((1, 2, 3, 4), (4, (1, 2, 3, 4))),
                 ((True, 0, 2 ** 31 - 1), (3, (1, 0, 2 ** 31 - 1, -9))), (Version(3, 4, 5), (3, (3, 4, 5, -9)))]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual(convert("version", value), expected)

    def test_refusals(self):
        cases = [
            ([1, 2], TypeError, "a tuple or None is required, not 'list'"),
            ((1,), ValueError, "a version number tuple must contains at least 2 and at most 4 elements (1 given)"),
            ((1, 2, 3, 4, 5), ValueError,
             "a version number tuple must contains at least 2 and at most 4 elements (5 given)"),
            ((1, -2), ValueError, "an element of a version number tuple must be greater or equal zero, not -2"),
            ((1, 2.0), ValueError, "an element of a version number tuple must be integer, not float"),
            ((1, 2 ** 31), OverflowError, "value too big to convert to 'Int32'"),
        ]
        for value, error, message in cases:
            with self.subTest(value=value):
                with self.assertRaises(error) as caught:
                    convert("version", value)
                self.assertEqual(str(caught.exception), message)
        with self.assertRaises(OverflowError):
            convert("version", (1, 2 ** 64))

    def test_results(self):
        self.assertIsNone(build("version", -1))
        self.assertEqual(build("version", 2, 1, 2, 77, 77), (1, 2))
        self.assertEqual(build("version", 4, 1, 2, 3, 2 ** 31 - 1), (1, 2, 3, 2 ** 31 - 1))
        with self.assertRaises(ValueError):
            build("version", 5, 1, 2, 3, 4)


class TableRoundTripTests(unittest.TestCase):
    """The managed side reads each value through the read (buffer,
    collection) table and builds it back through the write table."""

    def test_values_come_back_equal(self):
        aware = datetime.datetime(2000, 1, 1, 5, 6, 7, 8, tzinfo=zone(hours=2))
        cases = [
            ("str", "h\xe9llo\u20ac\U0001F600", "h\xe9llo\u20ac\U0001F600"), ("str", "", ""),
            ("str", "\ud800", "\ud800"),
            ("bool", [], False), ("bool", "x", True),
            ("int", 5, 5), ("int", 2 ** 40, 2 ** 40), ("int", 2 ** 64 - 1, 2 ** 64 - 1), ("int", -2 ** 63, -2 ** 63),
            ("int", Color.BLUE, 300), ("float", 2.5, 2.5), ("float", 3, 3.0),
            ("decimal", Decimal("-123.456"), Decimal("-123.456")),
            ("decimal_tuple", Decimal("1.50").as_tuple(), Decimal("1.50")),
            ("datetime", datetime.datetime(1, 1, 1), datetime.datetime(1, 1, 1)),
            ("datetime", datetime.datetime.max, datetime.datetime.max),
            ("datetime", aware, aware),
            ("date", datetime.date(2000, 2, 29), datetime.datetime(2000, 2, 29)),
            ("time", datetime.time(1, 2, 3, 4), datetime.datetime(1, 1, 1, 1, 2, 3, 4)),
            ("time", datetime.time(1, tzinfo=zone(hours=-3)), datetime.datetime(1, 1, 1, 1, tzinfo=zone(hours=-3))),
            ("timedelta", datetime.timedelta(-1, 5, 7), datetime.timedelta(-1, 5, 7)),
            ("uuid", uuid.UUID(int=2 ** 128 - 3), uuid.UUID(int=2 ** 128 - 3)),
            ("chars", "a\ud800\U0001F600", "a\ud800\U0001F600"),
            ("bytes", b"\x00\xff", bytearray(b"\x00\xff")), ("bytes", memoryview(b"xyz")[1:], bytearray(b"yz")),
        ]
        for kind, value, expected in cases:
            with self.subTest(kind=kind, value=value):
                result = round_trip(value, kind)
                self.assertEqual(result, expected)
                self.assertIs(type(result), type(expected))
                if isinstance(expected, datetime.datetime):
                    self.assertEqual(result.utcoffset(), expected.utcoffset())

    def test_failures_reach_the_caller(self):
        cases = [("decimal", Decimal("NaN"), OverflowError, "value is not a number"),
                 ("int", 2 ** 64, TypeError, "can't build integer value from 'int'"),
                 ("timedelta", datetime.timedelta(days=10 ** 8), OverflowError,
                  "value too large or too small for .Net TimeSpan"),
                 ("bytes", memoryview(bytearray(4))[::2], BufferError, "buffer is not contiguous")]
        for kind, value, error, message in cases:
            with self.subTest(kind=kind):
                with self.assertRaises(error) as caught:
                    round_trip(value, kind)
                self.assertEqual(str(caught.exception), message)
        with self.assertRaises(RuntimeError) as caught:
            round_trip(object(), "uuid")
        self.assertIn("bytes_le", str(caught.exception))


class ReferenceTests(unittest.TestCase):
    """Converters run in a loop leave no reference and no memory behind."""

    def assert_balanced(self, run, subjects):
        """Reference counts of the subjects and traced memory stay put over
        2000 runs: a leaked reference shows as 2000 or more, a leaked object
        as 2000 times its size (at least 32 bytes); the interpreter's own
        caches (3.10's time zones among them) grow by a few bytes a run and
        hold a few dozen more references to None, True and False now and
        then."""
        for _ in range(100):
            run()
        gc.collect()
        tracemalloc.start()
        try:
            with References(*subjects) as counted:
                start = tracemalloc.get_traced_memory()[0]
                for _ in range(2000):
                    run()
                gc.collect()
                growth = tracemalloc.get_traced_memory()[0] - start
                added = counted.added()
        finally:
            tracemalloc.stop()
        for count in added:
            self.assertLess(abs(count), 500)
        self.assertLess(growth, 16 * 2000)

    def test_converters(self):
        aware = datetime.datetime(2000, 1, 1, tzinfo=zone(hours=1))
        cases = [
            ("int32", 12345678), ("int8", 1000), ("int32", Color.RED), ("int32", MyInt(5)), ("bool", 1),
            ("double", 1.5), ("read_long", 2 ** 63), ("read_long", 2 ** 64), ("read_bool", FailingTruth()),
            ("variant", "text"), ("variant", Decimal("1.5").as_tuple()), ("variant", uuid.UUID(int=5)),
            ("variant", MyList()), ("variant", datetime.time(1)),
            ("string", "text\u20ac"), ("strorpath", b"path"), ("char", "x"), ("char", "xy"),
            ("unicode_bytes", "abc"), ("bytes", bytearray(b"abc")), ("bytes", memoryview(b"abcd")[::2]),
            ("read_buffer", b"abc"), ("datetime", aware), ("datetime", datetime.time(1, tzinfo=zone(hours=1))),
            ("datetimeoffset", aware), ("datetimeoffset", datetime.datetime(2000, 1, 1)), ("timespan", datetime.timedelta(1)),
            ("decimal", Decimal("-123.456")), ("decimal", Decimal("NaN")), ("read_decimal_tuple", Decimal("1E-40").as_tuple()),
            ("guid", uuid.UUID(int=7)), ("guid", "x"), ("version", (1, 2, 3)), ("version", (1, -1)),
        ]
        for name, value in cases:
            with self.subTest(converter=name, value=value):
                def run(name=name, value=value):
                    try:
                        convert(name, value)
                    except Exception:
                        pass
                self.assert_balanced(run, [value, None, True, False])

    def test_results_builders_and_round_trips(self):
        tz_name = [0x5A]
        cases = [
            lambda: build("str", [0x61, 0xD800]), lambda: build("unraisable_str", [0x61], -1),
            lambda: build("u16_buffer", [0x61]), lambda: build("bytes", b"ab"),
            lambda: build("datetime", KIND_UTC | 5, 0), lambda: build("datetime", KIND_LOCAL | 5, TICKS_PER_HOUR),
            lambda: build("datetimeoffset", 5, TICKS_PER_HOUR), lambda: build("timespan", -15),
            lambda: build("timezone", tz_name, TICKS_PER_HOUR), lambda: build("decimal", *record(123, 2, True)),
            lambda: build("guid", b"0123456789abcdef"), lambda: build("version", 3, 1, 2, 3, 0),
            lambda: probe.byref_call([5, 7], [3]), lambda: probe.byref_call([], [2 ** 40]),
            lambda: probe.nullable_int32(4),
            lambda: round_trip("h\xe9llo\U0001F600", "str"), lambda: round_trip(Decimal("1.5"), "decimal"),
            lambda: round_trip(datetime.datetime(2000, 1, 1, tzinfo=UTC), "datetime"),
            lambda: round_trip(uuid.UUID(int=9), "uuid"), lambda: round_trip(b"abc", "bytes"),
            lambda: round_trip("ab", "chars"),
        ]
        saved, saved_stderr = getattr(sys, "unraisablehook", None), sys.stderr
        if saved is not None:
            sys.unraisablehook = lambda unraisable: None
        sys.stderr = Discard()  # where older interpreters report unraisable errors
        try:
            for index, case in enumerate(cases):
                with self.subTest(case=index):
                    def run(case=case):
                        try:
                            case()
                        except Exception:
                            pass
                    self.assert_balanced(run, [None, True, False, tz_name])
        finally:
            sys.stderr = saved_stderr
            if saved is not None:
                sys.unraisablehook = saved

    def test_wrappers_and_handles(self):
        plain, _ = wrapper("Plain")
        struct, _ = wrapper("Struct")
        for name in ("variant", "gen_handle", "gen_not_null_handle", "refobj_handle"):
            with self.subTest(name):
                self.assert_balanced(lambda: (convert(name, plain), convert(name, struct)), [plain, struct])


if __name__ == "__main__":
    unittest.main()
