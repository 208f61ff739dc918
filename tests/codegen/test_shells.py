"""The shell form: a type line without members and without entries= (every
type of the good description) is generated as the base type object of the
class template alone, its static fields in place with getters that raise
NotImplementedError. No binding of the module uses the form; the
generator keeps it for descriptions that leave a type's members out."""
import contextlib
import io
import os
import unittest

from codegen import __main__ as generator
from test_checks import Fixture
import test_lists

ITERATOR = ("iterator  id=CCCCCCCC  element=Gamma  kind=class  enumerator=Vornal.Quelda.Generic.SiApiEnumerator_CCCCCCCC"
            "  enumerable=Vornal.Quelda.Generic.SiApiEnumerable_CCCCCCCC\n")


class ShellOutputTests(unittest.TestCase):
    def setUp(self):
        self.fixture = Fixture({})
        self.out = os.path.join(self.fixture.folder, "out")
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            self.assertEqual(generator.main(["--bindings", self.fixture.bindings, "--out", self.out]), 0)
        self.summary = printed.getvalue()

    def tearDown(self):
        self.fixture.remove()

    def read(self, name):
        with open(os.path.join(self.out, name)) as stream:
            return stream.read()

    def test_the_base_type_object_alone(self):
        source = self.read("zaviz.cpp")
        self.assertIn('#include "classes/class_type.h"\n', source)
        self.assertIn('PyTypeObject wrpPy_tyds_33333333_Gamma = class_base_type("vornal.zaviz.Gamma", '
                      "&wrpPy_tyds_11111111_Alpha, false, wrpPy_tpsb_33333333_Gamma_tp_new_33333333);\n", source)
        # A struct's base slots are the value type's.
        self.assertIn('class_base_type("vornal.zaviz.Beta", nullptr, true, ', source)
        # No member tables, shapes or class_type for a shell.
        self.assertFalse([name for name in os.listdir(self.out) if name.startswith(("members_", "class_shapes_"))])
        self.assertNotIn("class_type(", source)
        self.assertIn("4 class-like types (4 shells)", self.summary)

    def test_a_collection_class_takes_the_tables_of_its_generic_adapters(self):
        changes = test_lists.catalogues(iterators=ITERATOR)
        changes.update({"_quelda/_generic/types.txt": "iterator CCCCCCCC\n", "generic/arrays.txt": ""})
        fixture = Fixture(changes)
        try:
            out = os.path.join(fixture.folder, "out")
            with contextlib.redirect_stdout(io.StringIO()):
                self.assertEqual(generator.main(["--bindings", fixture.bindings, "--out", out]), 0)
            with open(os.path.join(out, "zaviz.cpp")) as stream:
                source = stream.read()
        finally:
            fixture.remove()
        self.assertIn('#include "zaviz_lists.h"\n', source)
        self.assertIn('PyTypeObject wrpPy_tyds_11111111_Alpha = class_base_type("vornal.zaviz.Alpha", nullptr, false, '
                      "wrpPy_tpsb_11111111_Alpha_tp_new_11111111, wrpPy_tymd_11111111_Alpha_11111111, "
                      "wrpPy_typd_11111111_Alpha_11111111, &wrpPy_tysd_11111111_Alpha_11111111, "
                      "&wrpPy_tygd_11111111_Alpha_11111111, wrpPygn_bltp_CCCCCCCC_iterable_iter);\n", source)

    def test_static_fields_in_place_without_values(self):
        source = self.read("zaviz.cpp")
        self.assertIn('    {const_cast<char*>("first"), shell_static_field_get, nullptr, nullptr,\n'
                      '     const_cast<char*>("vornal.zaviz.Gamma.first")},\n'
                      '    {const_cast<char*>("second"), shell_static_field_get, nullptr, nullptr,\n'
                      '     const_cast<char*>("vornal.zaviz.Gamma.second")},\n', source)
        self.assertIn("int wrpPy_eypi_33333333_Gamma() { return install_static_fields(&wrpPy_tyds_33333333_Gamma, "
                      "wrpPy_eypi_33333333_Gamma_fields, 2); }", source)


if __name__ == "__main__":
    unittest.main()
