"""What the generator refuses, with the file and line, on a small
description that holds one fault at a time; and what it writes for a good
one."""
import contextlib
import io
import os
import shutil
import tempfile
import unittest

from codegen import __main__ as generator
from codegen.errors import BindingError

# A small but complete description: a root with a class, a struct, a static
# field class and an enumeration, one namespace child, and the internal
# modules with four interop wrapper types and one generic type.
GOOD = {
    "zaviz/module.txt":
        "module vornal.zaviz  id=9D393A14  namespace=Vornal.Daror  binding_ns=WrpNs_Vornal.WrpNs_Zaviz"
        "  types=3  enums=1  children=1\n"
        "  child charts  id=EC116321\n",
    "zaviz/types.txt":
        "class Alpha  id=11111111  binding=WrpCs_Alpha_AAAAAAAA  ifaces=_IterableWrapper,_IColWrapper"
        "  implicit=_IColWrapper,_IterableWrapper\n"
        "struct Beta  id=22222222  binding=WrpCs_Beta_BBBBBBBB\n"
        "class Gamma  id=33333333  binding=WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Gamma_CCCCCCCC  base=Alpha"
        "  static_fields=first,second\n",
    "zaviz/enums.txt":
        "enum Kind  kind=IntFlag  id=44444444  binding=WrpCs_Kind_DDDDDDDD  conv=to_managed,to_python  members=3\n"
        "  NONE 0\n"
        "  ALL -1\n"
        "  LOW -0x80000000\n",
    "charts/module.txt":
        "module vornal.zaviz.charts  id=EC116321  namespace=Vornal.Daror.Charts"
        "  binding_ns=WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts  types=1  enums=0  ready=_IterableWrapper\n",
    "charts/types.txt":
        "class Chart  id=55555555  binding=WrpCs_Chart_EEEEEEEE  base=vornal.zaviz.Beta  ifaces=_IterableWrapper\n",
    "_quelda/module.txt":
        "module vornal.zaviz._quelda  internal  attach=_quelda  init=q_init  def=q_def  types=0  enums=0\n"
        "  child _interop\n"
        "  child _generic\n",
    "_quelda/_interop/module.txt":
        "module vornal.zaviz._quelda._interop  internal  each  init=i_init  def=i_def  types=4  enums=0\n",
    "_quelda/_interop/types.txt":
        "wrapper _IterableWrapper  symbol=it_type  header=interop/interop.h\n"
        "wrapper _IColWrapper  symbol=col_type  header=interop/interop.h  ifaces=_IterableWrapper\n"
        "wrapper _IterWrapper  symbol=iter_type  header=interop/interop.h\n"
        "wrapper _IDisposableWrapper  symbol=disposable_type  header=interop/interop.h\n",
    "_quelda/_generic/module.txt":
        "module vornal.zaviz._quelda._generic  internal  init=g_init  def=g_def  types=1  enums=0\n",
    "_quelda/_generic/types.txt":
        "iterator 55555555\n",
}


class Fixture(object):
    """A description in a temporary folder: GOOD with some files changed."""

    def __init__(self, changes=None):
        self.folder = tempfile.mkdtemp(prefix="codegen-test-")
        files = dict(GOOD)
        files.update(changes or {})
        for path, text in files.items():
            if text is None:
                continue
            full = os.path.join(self.folder, "bindings", *path.split("/"))
            if not os.path.isdir(os.path.dirname(full)):
                os.makedirs(os.path.dirname(full))
            with open(full, "w") as stream:
                stream.write(text)

    @property
    def bindings(self):
        return os.path.join(self.folder, "bindings")

    def remove(self):
        shutil.rmtree(self.folder)


def replace(path, old, new):
    return {path: GOOD[path].replace(old, new)}


def faults(changes):
    """The faults the generator finds in GOOD with changes (none: [])."""
    fixture = Fixture(changes)
    try:
        generator.generate(fixture.bindings)
    except BindingError as error:
        return error.faults
    finally:
        fixture.remove()
    return []


class FaultTests(unittest.TestCase):
    def faults(self, changes):
        return faults(changes)

    def test_the_good_description_passes(self):
        self.assertEqual(self.faults({}), [])

    def test_each_fault_is_reported_with_its_place(self):
        cases = [
            # keywords, attributes, words
            ({"zaviz/extra.txt": "type Odd  id=66666666\n"}, "bindings/zaviz/extra.txt:1: unknown keyword 'type'"),
            (replace("zaviz/types.txt", "struct Beta ", "struct Beta  colour=red "),
             "bindings/zaviz/types.txt:2: unknown attribute 'colour'"),
            (replace("zaviz/types.txt", "struct Beta ", "struct Beta  sealed "),
             "bindings/zaviz/types.txt:2: unknown word 'sealed'"),
            (replace("zaviz/enums.txt", "  conv=to_managed,to_python", ""),
             "bindings/zaviz/enums.txt:1: 'enum' line without 'conv='"),
            (replace("zaviz/enums.txt", "kind=IntFlag", "kind=Flag"),
             "bindings/zaviz/enums.txt:1: kind=Flag is neither"),
            (replace("_quelda/_generic/types.txt", "iterator", "class"),
             "bindings/_quelda/_generic/types.txt:1: 'class' lines belong to namespace modules"),
            (replace("zaviz/types.txt", "struct Beta  id=22222222  binding=WrpCs_Beta_BBBBBBBB\n",
                     "struct Beta  id=22222222  binding=WrpCs_Beta_BBBBBBBB\n  method go\n"),
             "bindings/zaviz/types.txt:3: method 'go' without overload lines"),
            # values
            (replace("zaviz/enums.txt", "LOW -0x80000000", "LOW 0x80000000"),
             "bindings/zaviz/enums.txt:4: 0x80000000 is outside the 32-bit signed range"),
            (replace("zaviz/enums.txt", "ALL -1", "ALL minus"), "bindings/zaviz/enums.txt:3: 'minus' is not an integer"),
            (replace("zaviz/types.txt", "id=22222222", "id=2222222g"), "bindings/zaviz/types.txt:2: id '2222222g'"),
            (replace("charts/types.txt", "WrpCs_Chart_EEEEEEEE", "Chart_EEEEEEEE"),
             "bindings/charts/types.txt:1: binding=Chart_EEEEEEEE is not a binding type name"),
            (replace("charts/module.txt", "  binding_ns=WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts", ""),
             "bindings/charts/module.txt:1: 'module' line without 'binding_ns='"),
            (replace("zaviz/enums.txt", "WrpCs_Kind_DDDDDDDD", "WrpCs_Kinds_DDDDDDDD"),
             "bindings/zaviz/enums.txt:1: binding=WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Kinds_DDDDDDDD does not begin with "
             "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Kind_"),
            (replace("zaviz/enums.txt", "WrpCs_Kind_DDDDDDDD", "WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Kind_DDDDDDDD"),
             "does not begin with WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Kind_"),
            (replace("zaviz/module.txt", "  namespace=Vornal.Daror", ""),
             "bindings/zaviz/module.txt:1: a module with types or enumerations needs 'namespace='"),
            # duplicates
            (replace("zaviz/enums.txt", "LOW", "ALL"), "bindings/zaviz/enums.txt:4: member 'ALL' already given"),
            (replace("zaviz/types.txt", "struct Beta ", "struct Kind "),
             "bindings/zaviz/enums.txt:1: 'Kind' is already an attribute of vornal.zaviz"),
            (replace("zaviz/types.txt", "id=22222222", "id=11111111"),
             "bindings/zaviz/types.txt:2: id 11111111 is already used at bindings/zaviz/types.txt:1"),
            (replace("zaviz/types.txt", "static_fields=first,second", "static_fields=first,first"),
             "bindings/zaviz/types.txt:3: a static field is listed twice"),
            # counts
            (replace("zaviz/enums.txt", "members=3", "members=4"),
             "bindings/zaviz/enums.txt:1: members=4, but 3 member lines follow"),
            (replace("zaviz/module.txt", "types=3", "types=173"),
             "bindings/zaviz/module.txt:1: types=173, but 3 types are described"),
            (replace("zaviz/module.txt", "enums=1", "enums=0"),
             "bindings/zaviz/module.txt:1: enums=0, but 1 enums are described"),
            (replace("zaviz/module.txt", "children=1", "children=22"),
             "bindings/zaviz/module.txt:1: children=22, but 1 children are described"),
            # references
            (replace("zaviz/types.txt", "base=Alpha", "base=Omega"),
             "bindings/zaviz/types.txt:3: base=Omega names no type known here"),
            (replace("charts/types.txt", "base=vornal.zaviz.Beta", "base=vornal.zaviz.charts.Chart"),
             "bindings/charts/types.txt:1: base=vornal.zaviz.charts.Chart names no type known here"),
            (replace("charts/types.txt", "ifaces=_IterableWrapper", "ifaces=_ListWrapper"),
             "bindings/charts/types.txt:1: ifaces= names '_ListWrapper', which is no interop wrapper type"),
            (replace("zaviz/types.txt", "implicit=_IColWrapper,_IterableWrapper", "implicit=_IColWrapper"),
             "bindings/zaviz/types.txt:1: implicit= must list the members of ifaces="),
            (replace("zaviz/types.txt", "class Alpha  id=11111111", "class Alpha  id=11111111  base=Gamma"),
             "bindings/zaviz/types.txt:1: the bases of vornal.zaviz.Alpha form a cycle"),
            # orders
            (replace("charts/module.txt", "ready=_IterableWrapper", "ready=_IterableWrapper,_IColWrapper"),
             "bindings/charts/module.txt:1: ready=_IterableWrapper,_IColWrapper, but the interface sets give "
             "_IterableWrapper"),
            (replace("zaviz/types.txt", "class Gamma ", "class Aaron "),
             "bindings/zaviz/types.txt:3: 'Aaron' stands after 'Beta', against code-point order"),
            # the tree
            (replace("zaviz/module.txt", "child charts", "child chart"),
             "bindings/zaviz/module.txt:2: no module.txt in bindings/chart for the child 'chart'"),
            (replace("zaviz/module.txt", "id=EC116321\n", "id=EC116322\n"),
             "bindings/zaviz/module.txt:2: child id=EC116322, but its module.txt says id=EC116321"),
            ({"drawing/module.txt": "module vornal.zaviz.drawing  id=2B13A0C4  binding_ns=WrpNs_D  types=0  enums=0\n"},
             "bindings/drawing/module.txt:1: vornal.zaviz.drawing is not reached from the root"),
            ({"charts/module.txt": GOOD["charts/module.txt"].replace("vornal.zaviz.charts", "vornal.zaviz.graphs")},
             "the folder of child 'charts' describes vornal.zaviz.graphs, not vornal.zaviz.charts"),
            ({"generic/iterators.txt": "iterator  id=55555555  element=Chart\niterator  id=66666666  element=X\n"},
             "bindings/_quelda/_generic/module.txt:1: the iterator types differ from bindings/generic/iterators.txt "
             "from place 2 on (2 there, 1 here)"),
            ({"generic/iterators.txt": "iterator  id=66666666  element=X\n"},
             "bindings/_quelda/_generic/types.txt:1: the iterator types differ from bindings/generic/iterators.txt "
             "from place 1 on"),
        ]
        for changes, expected in cases:
            with self.subTest(expected=expected):
                faults = self.faults(changes)
                self.assertTrue(any(expected in fault for fault in faults), faults)

    def test_placed_lines_keep_the_source_order(self):
        self.assertEqual(self.faults(replace("zaviz/types.txt", "class Gamma ", "class Aaron  placed ")), [])

    def test_faults_are_reported_together(self):
        changes = replace("zaviz/enums.txt", "members=3", "members=9")
        changes.update(replace("charts/types.txt", "class Chart ", "class Chart  colour=red "))
        faults = self.faults(changes)
        self.assertEqual(len(faults), 2, faults)


class OutputTests(unittest.TestCase):
    def setUp(self):
        self.fixture = Fixture()
        self.out = os.path.join(self.fixture.folder, "out")

    def tearDown(self):
        self.fixture.remove()

    def run_generator(self):
        summary = io.StringIO()
        with contextlib.redirect_stdout(summary):
            return generator.main(["--bindings", self.fixture.bindings, "--out", self.out])

    def read(self, name):
        with open(os.path.join(self.out, name)) as stream:
            return stream.read()

    def test_tables_keep_the_description_in_its_order(self):
        self.assertEqual(self.run_generator(), 0)
        root = self.read("zaviz.cpp")
        # Registry keys, host marks, the separate implicit order and the static-member initialiser.
        self.assertIn('{&wrpPy_tyds_11111111_Alpha, "Alpha", u"Vornal.Daror.Alpha",\n'
                      '     interfaces_0, interfaces_1, 2, HostMark::Reference, nullptr}', root)
        self.assertIn('u"Vornal.Daror.Beta",\n     nullptr, nullptr, 0, HostMark::Value, nullptr}', root)
        self.assertIn("HostMark::Reference, wrpPy_eypi_33333333_Gamma}", root)
        self.assertIn("PyTypeObject* const interfaces_1[] = {&col_type, &it_type};", root)
        self.assertIn('{"LOW", (-2147483647 - 1)}', root)
        # The enumeration: its table, host proxy, host state and the rows of its built-ins in their order.
        self.assertIn('const EnumTable enum_44444444 = {"Kind", "vornal.zaviz", true, enum_44444444_members, 3, '
                      '&wrpPy_tyds_44444444_Kind_44444444, &enum_44444444_by_value,\n'
                      '    "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Kind_DDDDDDDD",\n'
                      '    PyHost_cs_44444444_Kind::get_instance, wrpPy_uafn_44444444_Kind_invalidate_44444444,\n'
                      '    enum_44444444_builtins};', root)
        self.assertIn("using PyHost_cs_44444444_Kind = EnumHost<enum_44444444>;", root)
        self.assertIn("EnumMemberIndex enum_44444444_by_value = {&wrpPy_tyds_44444444_Kind_44444444};", root)
        rows = [line for line in root.splitlines() if line.startswith("PyMethodDef wrpPy_amml_44444444_Kind_000_")]
        self.assertEqual([line.split("(EnumBuiltin::")[1].split(",")[0] for line in rows],
                         ["TypeOf", "CastTo", "CastFrom", "ReinterpretObj", "AsUniEnum", "CastAs", "IsAssignable",
                          "GetType"])
        self.assertIn("PyObject* wrpPy_blts_44444444_Kind_000_reinterpret_obj_44444444(PyObject* self, "
                      "PyObject* argument) { return enum_reinterpret_obj(enum_44444444, self, argument); }", root)
        header = self.read("zaviz_generated.h")
        self.assertIn("int wrpPy_conv_py_to_clr_44444444_Kind(PyObject* object, int32_t* value);\n"
                      "PyObject* wrpPy_conv_clr_to_py_44444444_Kind(int32_t value);\n", header)
        self.assertIn('{"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Kind_DDDDDDDD", "Vornal.Daror.Kind"},\n};',
                      self.read("standin_enum_bindings.cpp"))
        self.assertIn("ModuleForm::Root, children, 1, interop, 2, enums, 1, types, 3}", root)
        interop = self.read("zaviz__quelda__interop.cpp")
        self.assertIn('{&col_type, "_IColWrapper", nullptr,', interop)
        self.assertIn("ModuleForm::InternalEach", interop)
        quelda = self.read("zaviz__quelda.cpp")
        self.assertIn('PyObject* q_init(PyObject* root) { return attach_module(root, "_quelda", table); }', quelda)
        # The generic types come from the catalogues of bindings/generic/.
        self.assertIn('#include "zaviz_generic.h"', self.read("zaviz_generated.h"))
        # Every type object of the tables, the interop ones included, for the probe.
        probe = self.read("probe_types.cpp")
        self.assertIn("\n    &col_type,\n", probe)
        self.assertTrue(probe.endswith("    nullptr};\n"))

    def test_unchanged_files_are_left_alone_and_stale_ones_removed(self):
        self.assertEqual(self.run_generator(), 0)
        stale = os.path.join(self.out, "zaviz_old.cpp")
        open(stale, "w").close()
        header = os.path.join(self.out, "zaviz_generated.h")
        os.utime(header, (1, 1))
        self.assertEqual(self.run_generator(), 0)
        self.assertFalse(os.path.exists(stale))
        self.assertEqual(os.stat(header).st_mtime, 1)
        sources = self.read("sources.txt").split()
        self.assertIn(os.path.join(os.path.abspath(self.out), "zaviz_charts.cpp"), sources)
        self.assertTrue(all(path.endswith(".cpp") for path in sources))
        # The stand-in's list goes into the stand-in assembly alone, the
        # probe's into the probe alone.
        for name, listed, other in (("standin_enum_bindings.cpp", "standin_sources.txt", "probe_sources.txt"),
                                    ("probe_types.cpp", "probe_sources.txt", "standin_sources.txt")):
            path = os.path.join(os.path.abspath(self.out), name)
            self.assertEqual(self.read(listed).split(), [path])
            self.assertNotIn(path, sources)
            self.assertNotIn(path, self.read(other).split())

    def test_faults_fail_the_run_and_write_nothing(self):
        with open(os.path.join(self.fixture.bindings, "zaviz", "enums.txt"), "a") as stream:
            stream.write("enum Kind  kind=IntEnum\n")
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            self.assertEqual(self.run_generator(), 1)
        self.assertIn("bindings/zaviz/enums.txt:5: 'enum' line without 'id='", errors.getvalue())
        self.assertFalse(os.path.exists(self.out))


if __name__ == "__main__":
    unittest.main()
