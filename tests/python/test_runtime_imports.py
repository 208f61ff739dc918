"""The import helpers and version objects (runtime/imports.cpp): the
_ModuleVersionType, the sibling version rule, importing a type and adding
one to a module."""
import sys
import types
import unittest

import _zaviz_probe as probe
import vornal.mirrat
from support import BalancedCase, References

probe.start()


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

    def test_a_name_built_at_run_time_finds_its_own_module(self):
        # Each name is a new str, freed after its call, so that the next
        # name's text may lie where the last one's lay.
        import decimal
        import fractions
        import uuid
        cases = [(("de", "cimal"), "Decimal", decimal.Decimal), (("uu", "id"), "UUID", uuid.UUID),
                 (("frac", "tions"), "Fraction", fractions.Fraction)]
        for round_ in range(200):
            for parts, name, expected in cases:
                with self.subTest(round=round_, module="".join(parts)):
                    self.assertIs(probe.core_import_type("".join(parts), name), expected)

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


if __name__ == "__main__":
    unittest.main()
