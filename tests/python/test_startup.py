"""The start-up sequence of vornal.zaviz: each failure code, provoked in a
fresh process, with the errors it is chained onto; later import attempts in
the same process. Faults that cannot reach the module from outside (the
identifier interning, readying a type) are provoked through the probe, which
runs the same sequence over the same tables."""
import json
import sys
import unittest

from support import run_python

HARNESS = """
import json, sys

def chain(error):
    found = []
    while error is not None:
        found.append([type(error).__name__, str(error), error.__cause__ is error.__context__])
        error = error.__cause__
    return found

def attempt(action):
    try:
        action()
    except BaseException as error:
        return chain(error)
    return []

def import_zaviz():
    import vornal.zaviz

def runtime_started():
    from support import control
    return control().services_started() == 1

results = []
%s
print(json.dumps(results))
"""


def startup_error(code):
    return ["ImportError", "One or more errors occurred while loading the module 'vornal.zaviz' (%d)" % code]


def missing_method(host, member, status):
    return ["TypeError", "While initializing the host for the 'Vornal.Quelda.Interop.%s (Assembly=WrpInterop.Vornal."
                         "Daror)' type, an error occurred - Method '%s' not found (error=%d)" % (host, member, status)]


def version(sibling, attribute, parts):
    return ("import %s\n%s.%s = %s._standin_version(%s, '%s')\n" %
            (sibling, sibling, attribute, sibling, ", ".join(str(part) for part in parts),
             ".".join(str(part) for part in parts)))


class StartupTestCase(unittest.TestCase):
    def run_attempts(self, body, extra_env=None):
        """The error chains of the attempts that `body` appends to `results`."""
        status, out, err = run_python(HARNESS % body, extra_env=extra_env)
        self.assertEqual(status, 0, err)
        return json.loads(out.splitlines()[-1])

    def assertChain(self, chain, expected):
        """`chain` starts with the (type, message) pairs of `expected`; a
        message ending in '...' is a prefix. Every link of the chain has its
        cause as its context."""
        self.assertGreaterEqual(len(chain), len(expected), chain)
        for (kind, message, same), (want_kind, want_message) in zip(chain, expected):
            self.assertEqual(kind, want_kind, chain)
            if want_message.endswith("..."):
                self.assertTrue(message.startswith(want_message[:-3]), chain)
            else:
                self.assertEqual(message, want_message, chain)
        for link in chain[:len(expected) - 1]:
            self.assertTrue(link[2], chain)


class SiblingTests(StartupTestCase):
    def test_missing_sibling(self):
        results = self.run_attempts(
            "sys.modules['vornal.skevane'] = None\n"
            "results.append(attempt(import_zaviz))\n"
            "results.append(['vornal.mirrat' in sys.modules, 'vornal.tolmerin' in sys.modules, runtime_started()])\n")
        self.assertChain(results[0], [
            startup_error(-1009),
            ["ImportError", "Unable to import module dependencies. Cannot import the vornal.skevane module. The module "
                            "not found or errors occurred while initializing it."],
            ["ModuleNotFoundError", "import of vornal.skevane halted; None in sys.modules"]])
        self.assertEqual(results[1], [False, False, False])

    def test_versions_at_and_outside_each_bound(self):
        # The referenced version is 23.5.0.0: VERSION must be at least that,
        # _BACKWARD_COMPATIBILITY_THRESHOLD at most.
        cases = []
        for sibling, code in (("vornal.skevane", -1009), ("vornal.tolmerin", -1009), ("vornal.mirrat", -1008)):
            cases += [(sibling, "VERSION", (23, 4, 99, 99), code),
                      (sibling, "VERSION", (23, 5, 0, 0), None),
                      (sibling, "_BACKWARD_COMPATIBILITY_THRESHOLD", (23, 5, 0, 1), code),
                      (sibling, "_BACKWARD_COMPATIBILITY_THRESHOLD", (23, 5, 0, 0), None)]
        for sibling, attribute, parts, code in cases:
            with self.subTest(sibling=sibling, attribute=attribute, version=parts):
                results = self.run_attempts(version(sibling, attribute, parts) +
                                            "results.append(attempt(import_zaviz))\n"
                                            "results.append(runtime_started())\n")
                self.assertEqual(results[1], code is None)
                if code is None:
                    self.assertEqual(results[0], [])
                else:
                    self.assertChain(results[0], [startup_error(code), [
                        "ImportError", "Unable to import module dependencies. Cannot import the %s module. ..." %
                        sibling]])

    def test_missing_capsules(self):
        for sibling, capsule, code in (("vornal.skevane", "_C_APITV1_Size", -1009),
                                       ("vornal.tolmerin", "_C_APIT_Enum", -1009),
                                       ("vornal.mirrat", "_C_APIF", -1008)):
            with self.subTest(capsule=capsule):
                results = self.run_attempts("import %s\ndel %s.%s\nresults.append(attempt(import_zaviz))\n" %
                                            (sibling, sibling, capsule))
                self.assertChain(results[0], [startup_error(code),
                                              ["ImportError", "can't import capsule '%s.%s'" % (sibling, capsule)],
                                              ["AttributeError", "..."]])

    def test_a_sibling_imported_but_not_bound_to_the_package(self):
        # The state an allocation that fails as the interpreter binds a
        # sibling to vornal leaves: the capsules come from the module the
        # import returns.
        for sibling in ("vornal.skevane", "vornal.tolmerin", "vornal.mirrat"):
            with self.subTest(sibling=sibling):
                results = self.run_attempts(
                    "import vornal, %s\ndel %s\n" % (sibling, sibling) +
                    "results.append(attempt(import_zaviz))\n"
                    "results.append([runtime_started(), hasattr(vornal, %r)])\n" % sibling.split(".")[1])
                self.assertEqual(results, [[], [True, False]])

    def test_a_later_attempt_succeeds_once_the_sibling_is_there(self):
        results = self.run_attempts(
            "sys.modules['vornal.skevane'] = None\n"
            "results.append(attempt(import_zaviz))\n"
            "del sys.modules['vornal.skevane']\n"
            "results.append(attempt(import_zaviz))\n"
            "import vornal.zaviz\n"
            "results.append([str(vornal.zaviz.VERSION), type(vornal.zaviz.Workbook).__name__])\n")
        self.assertChain(results[0], [startup_error(-1009)])
        self.assertEqual(results[1:], [[], ["23.6.0.0", "type"]])


class CollectorPauseTests(StartupTestCase):
    def test_an_interrupt_while_the_collector_is_paused(self):
        # Through 3.9 the start-up pauses the collector through the gc
        # module: an interrupt raised there (a replaced __import__, a
        # replaced gc.isenabled) ends the import as itself, before anything
        # started; an ordinary error leaves the collector alone. A later
        # attempt starts.
        through_gc = sys.version_info < (3, 10)
        cases = [
            ("import gc", "import builtins\n"
                          "original = builtins.__import__\n"
                          "def hooked(name, *args, **kwargs):\n"
                          "    if name == 'gc':\n"
                          "        raise KeyboardInterrupt('no gc today')\n"
                          "    return original(name, *args, **kwargs)\n"
                          "builtins.__import__ = hooked\n"
                          "results.append(attempt(import_zaviz))\n"
                          "builtins.__import__ = original\n", through_gc),
            ("gc.isenabled", "import gc\n"
                             "def refusing():\n"
                             "    raise KeyboardInterrupt('no gc today')\n"
                             "gc.isenabled, original = refusing, gc.isenabled\n"
                             "results.append(attempt(import_zaviz))\n"
                             "gc.isenabled = original\n", through_gc),
            ("gc.isenabled, an ordinary error", "import gc\n"
                                                "def refusing():\n"
                                                "    raise ValueError('no gc today')\n"
                                                "gc.isenabled, original = refusing, gc.isenabled\n"
                                                "results.append(attempt(import_zaviz))\n"
                                                "gc.isenabled = original\n", False),
        ]
        for name, body, interrupted in cases:
            with self.subTest(case=name):
                results = self.run_attempts(body + "results.append(['vornal.skevane' in sys.modules])\n"
                                                   "results.append(attempt(import_zaviz))\n"
                                                   "import gc\n"
                                                   "results.append([runtime_started(), gc.isenabled()])\n")
                self.assertEqual(results[0], [["KeyboardInterrupt", "no gc today", True]] if interrupted else [])
                self.assertEqual(results[1], [not interrupted])
                self.assertEqual(results[2:], [[], [True, True]])


# Where the start-up runs Python code, each road arming `error` (raised as
# error('stop')) before an attempt and disarming it after: (setup, cleanup).
def in_enum_module():
    # The first call into the enum module, as the first enumeration is made.
    return ("import enum\n"
            "def tracer(frame, event, arg):\n"
            "    if event == 'call' and frame.f_code.co_filename == enum.__file__:\n"
            "        sys.settrace(None)\n"
            "        raise error('stop')\n"
            "sys.settrace(tracer)\n", "sys.settrace(None)\n")


def in_import(sibling):
    # A finder asked first for every module.
    return ("class Refusing(object):\n"
            "    def find_spec(self, name, path=None, target=None):\n"
            "        if name == %r:\n"
            "            raise error('stop')\n"
            "sys.meta_path.insert(0, Refusing())\n" % sibling, "del sys.meta_path[0]\n")


def in_version(sibling, attribute="VERSION"):
    # The sibling's version attribute looked up (the module's class gives
    # it a property).
    return ("import types, %s as sibling\n"
            "class Asking(types.ModuleType):\n"
            "    @property\n"
            "    def %s(self):\n"
            "        raise error('stop')\n"
            "sibling.__class__ = Asking\n" % (sibling, attribute), "sibling.__class__ = types.ModuleType\n")


def in_version_part(sibling):
    # A part of the sibling's VERSION read.
    return ("import %s as sibling\n"
            "class Version(object):\n"
            "    @property\n"
            "    def major(self):\n"
            "        raise error('stop')\n"
            "sibling.VERSION, kept = Version(), sibling.VERSION\n" % sibling, "sibling.VERSION = kept\n")


SIBLINGS = (("vornal.skevane", -1009), ("vornal.tolmerin", -1009), ("vornal.mirrat", -1008))


def dependency(sibling, text):
    return ["ImportError", "Unable to import module dependencies. Cannot import the %s module. %s" % (sibling, text)]


def roads():
    """Each road's name, its setup and cleanup, and the chain an ordinary
    error ends the import with."""
    found = [("the enum module", in_enum_module(), [
        startup_error(-1006), ["ImportError", "Type initialization internal error (-1013) <..."], ["ValueError", "stop"]])]
    for sibling, code in SIBLINGS:
        found += [
            ("%s's import" % sibling, in_import(sibling), [
                startup_error(code), dependency(sibling, "The module not found or errors occurred while initializing it."),
                ["ValueError", "stop"]]),
            ("%s's VERSION" % sibling, in_version(sibling), [
                startup_error(code), dependency(sibling, "The %s module found does not have 'VERSION' attribute to check "
                                                         "version compatibility." % sibling)])]
    return found + [
        ("vornal.skevane's threshold", in_version("vornal.skevane", "_BACKWARD_COMPATIBILITY_THRESHOLD"), [
            startup_error(-1009), dependency("vornal.skevane", "The vornal.skevane module found does not have "
                                                               "'BACKWARD_COMPATIBILITY_THRESHOLD' attribute to check "
                                                               "version compatibility.")]),
        ("a part of vornal.mirrat's VERSION", in_version_part("vornal.mirrat"), [
            startup_error(-1008), dependency("vornal.mirrat", "The 'VERSION' attribute of the vornal.mirrat module "
                                                              "found is not a readable version."),
            ["ValueError", "stop"]]),
    ]


class InterruptTests(StartupTestCase):
    ROADS = roads()

    def attempts(self, setup, cleanup, error):
        """The chains of an attempt with the road armed, of one after it, and
        what the module answers once imported."""
        return self.run_attempts(
            "error = %s\n" % error + setup +
            "results.append(attempt(import_zaviz))\n" + cleanup +
            "results.append(attempt(import_zaviz))\n"
            "import vornal.zaviz as z\n"
            "results.append([runtime_started(), z.FileFormatType.XLSX.name, type(z.Workbook()).__name__])\n")

    def test_an_interrupt_ends_the_import_as_itself_on_every_road(self):
        # The interrupt itself, nothing chained onto it; the next attempt
        # imports the module whole.
        for name, (setup, cleanup), _ in self.ROADS:
            with self.subTest(road=name):
                results = self.attempts(setup, cleanup, "KeyboardInterrupt")
                self.assertEqual([link[:2] for link in results[0]], [["KeyboardInterrupt", "stop"]])
                self.assertEqual(results[1:], [[], [True, "XLSX", "Workbook"]])

    def test_an_ordinary_error_keeps_its_code_and_chain(self):
        for name, (setup, cleanup), chain in self.ROADS:
            with self.subTest(road=name):
                results = self.attempts(setup, cleanup, "ValueError")
                self.assertChain(results[0], chain)
                self.assertEqual(len(results[0]), len(chain))
                self.assertEqual(results[1:], [[], [True, "XLSX", "Workbook"]])


class RuntimeStartTests(StartupTestCase):
    """Host errors thrown by the runtime start come back as RuntimeError with
    their text; binding failures as the binding TypeError. Both are
    permanent for the process, so a second attempt fails the same way."""

    def test_runtime_start_failures(self):
        cases = [
            ({"ZAVIZ_STANDIN_INIT_STATUS": "-2147467259"},
             ["RuntimeError", "coreclr_initialize failed - status:0x80004005"]),
            ({"NETCORE_WRAPPER_NETCORE_DIR_vornal": "/nonexistent/dotnet"}, ["RuntimeError", "DynamicLibrary::load"]),
            ({"ZAVIZ_STANDIN_FAIL_BIND": "Vornal.Quelda.Interop.ExchangeHost::InitServices=-2146233069"},
             missing_method("ExchangeHost", "InitServices", -2146233069)),
            ({"ZAVIZ_STANDIN_FAIL_BIND": "Vornal.Quelda.Interop.ObjectHost::IsTypeOf=-2146234304"},
             missing_method("ObjectHost", "IsTypeOf", -2146234304)),
        ]
        for environment, cause in cases:
            with self.subTest(environment=environment):
                results = self.run_attempts("results.append(attempt(import_zaviz))\n"
                                            "results.append(attempt(import_zaviz))\n", extra_env=environment)
                for chain in results:
                    self.assertChain(chain, [startup_error(-1007), cause])


class InitialiserTests(StartupTestCase):
    def test_failing_enumeration_then_a_later_attempt(self):
        # The charts module fails after its types were readied; the second
        # attempt runs everything again, the enumeration included.
        results = self.run_attempts(
            "import enum\n"
            "original = enum.IntEnum\n"
            "def refusing(name, *args, **kwargs):\n"
            "    if name == 'AxisType':\n"
            "        raise ValueError('no AxisType today')\n"
            "    return original(name, *args, **kwargs)\n"
            "enum.IntEnum = refusing\n"
            "results.append(attempt(import_zaviz))\n"
            "enum.IntEnum = original\n"
            "results.append(attempt(import_zaviz))\n"
            "import vornal.zaviz\n"
            "axis = vornal.zaviz.charts.AxisType\n"
            "results.append([axis.__module__, axis.VALUE.value, vornal.zaviz.charts.Axis.__name__])\n")
        self.assertChain(results[0], [
            startup_error(-1006),
            ["ImportError", "Type initialization internal error (-1013) <vornal.zaviz.charts.AxisType>"],
            ["ValueError", "no AxisType today"]])
        self.assertEqual(results[1:], [[], ["vornal.zaviz.charts", 1, "Axis"]])

    def test_a_type_that_fails_to_ready_then_a_later_attempt(self):
        results = self.run_attempts(
            "import _zaviz_probe\n"
            "class Refusing(type):\n"
            "    def mro(cls):\n"
            "        raise RuntimeError('no order today')\n"
            "_zaviz_probe.refuse_ready(Refusing)\n"
            "results.append(attempt(_zaviz_probe.startup))\n"
            "_zaviz_probe.refuse_ready(None)\n"
            "root = _zaviz_probe.startup()\n"
            "results.append([root.__name__, str(root.VERSION), root.Workbook.__mro__[-1].__name__])\n")
        self.assertChain(results[0], [
            startup_error(-1006),
            ["ImportError", "Type initialization internal error (-1015) <vornal.zaviz.Workbook>"],
            ["RuntimeError", "no order today"]])
        self.assertEqual(results[1], ["vornal.zaviz", "23.6.0.0", "object"])

    def test_the_root_readies_the_descriptor_types_of_the_built_ins(self):
        results = self.run_attempts(
            "import _zaviz_probe\n"
            "results.append(_zaviz_probe.ready_types())\n"
            "_zaviz_probe.build_root()\n"
            "results.append(_zaviz_probe.ready_types())\n")
        names = ["vornal.zaviz._StaticMethodDescrType", "vornal.zaviz._InstanceMethodDescrType",
                 "vornal.zaviz._MethodObjectType"]
        self.assertEqual(results, [dict((name, False) for name in names), dict((name, True) for name in names)])

    def test_identifiers_that_cannot_be_interned_stop_the_start(self):
        results = self.run_attempts(
            "import _zaviz_probe\n"
            "results.append(attempt(lambda: _zaviz_probe.startup('refuse')))\n"
            "results.append(['vornal.skevane' in sys.modules])\n")
        self.assertChain(results[0], [startup_error(-1010), ["MemoryError", ""]])
        self.assertEqual(results[1], [False])

    def test_a_native_error_that_reaches_the_entry_ends_the_import_as_its_cause(self):
        # The entry point's last guard: the C++ exception translated, under
        # the start-up error of its own; a later attempt runs everything.
        results = self.run_attempts(
            "import _zaviz_probe\n"
            "results.append(attempt(lambda: _zaviz_probe.startup('throw')))\n"
            "results.append(attempt(lambda: _zaviz_probe.startup('exhaust')))\n"
            "results.append(_zaviz_probe.startup().__name__)\n")
        self.assertChain(results[0], [startup_error(-1011), ["RuntimeError", "no identifiers today"]])
        self.assertChain(results[1], [startup_error(-1011), ["MemoryError", ""]])
        self.assertEqual([len(chain) for chain in results[:2]], [2, 2])
        self.assertEqual(results[2], "vornal.zaviz")

    def test_a_native_error_once_the_root_is_made_releases_it(self):
        results = self.run_attempts(
            "import gc, _zaviz_probe\n"
            "results.append(attempt(lambda: _zaviz_probe.startup('throw-late')))\n"
            "gc.collect()\n"
            "results.append([_zaviz_probe.last_root() is not None, _zaviz_probe.last_root()() is None])\n"
            "root = _zaviz_probe.startup()\n"
            "results.append([root.__name__, str(root.VERSION)])\n")
        self.assertChain(results[0], [startup_error(-1011), ["RuntimeError", "no root today"]])
        self.assertEqual(len(results[0]), 2)
        self.assertEqual(results[1:], [[True, True], ["vornal.zaviz", "23.6.0.0"]])


if __name__ == "__main__":
    unittest.main()
