"""The member lines of class-like types: what the generator refuses in them,
with the file and line, one fault at a time."""
import contextlib
import io
import os
import unittest

from codegen import __main__ as generator
from test_checks import GOOD, Fixture, faults, replace

# Beta, a struct of the good description, with members.
BETA = "struct Beta  id=22222222  binding=WrpCs_Beta_BBBBBBBB\n"
MEMBERS = (
    "struct Beta  id=22222222  binding=WrpCs_Beta_BBBBBBBB  entries=12\n"
    "  ctor ctor_000_Beta (count: int, kind: Kind)\n"
    "  method find\n"
    "    call_000_Find (name: str) -> Alpha\n"
    "    call_001_Find (index: int, found: ref bool) -> Kind\n"
    "  method clear\n"
    "    call_000_Clear ()\n"
    "  property items  Items: Alpha\n"
    "  property label  Label: str  rw\n")


def beta(old=None, new=None):
    text = MEMBERS if old is None else MEMBERS.replace(old, new)
    assert old is None or old in MEMBERS, old
    return replace("zaviz/types.txt", BETA, text)


class MemberFaultTests(unittest.TestCase):
    def test_the_good_description_passes(self):
        self.assertEqual(faults(beta()), [])

    def test_each_fault_is_reported_with_its_place(self):
        at = "bindings/zaviz/types.txt:"
        cases = [
            (beta("entries=12", "entries=10"), at + "2: entries=10, but the member lines give 12 entry points"),
            (beta("entries=12", ""), at + "2: a type line with members needs 'entries='"),
            (beta("(name: str)", "(name: text)"), at + "5: 'text' names no type, enumeration or kind known here"),
            (beta("(name: str)", "(name: size)"), at + "5: 'size' is a result only"),
            (beta("Kind\n  method clear", "Kind\n    base Alpha call_000_Find (name: str) -> Alpha\n  method clear"),
             at + "7: 'base Alpha': no base class of Beta"),
            (beta("-> Alpha", "-> icollection"), at + "5: 'icollection' is a parameter only"),
            (beta("Label: str  rw", "Label: size  rw"), at + "10: 'size' is a result only: the property"),
            (beta("  property items", "  static property items"),
             at + "2: static_fields=(none), but the static properties are items"),
            (beta("  property label  Label: str  rw\n", "  property label  Label: str  rw\n"
                  "  indexer btp_SqGetItem (index: str) -> Alpha\n"), at + "11: an indexer takes one 'int' index"),
            (beta("  property label  Label: str  rw\n", "  property label  Label: str  rw\n"
                  "  indexer btp_SqGetItem (index: int) -> int\n"), at + "11: an indexer gives a class, struct or"),
            (beta("  method clear\n", "  static property clear  Clear: int  rw\n  method clear\n"),
             at + "7: 'clear' is already"),
            (beta("found: ref bool", "found: ref str"), at + "6: 'ref str': by reference only int, bool"),
            (beta("(index: int, found", "(found: int, found"), at + "6: call_001_Find: keyword 'found' given twice"),
            (beta("call_001_Find", "call_000_Find"), at + "6: entry point 'call_000_Find' already bound"),
            (beta("  method clear\n", "  method label\n"), at + "10: 'label' is already"),
            (beta("  method clear\n", "  method get_type\n"), at + "7: 'get_type' is already a built-in"),
            (beta("Items: Alpha", "Items: array:88888888"), at + "9: 'array:88888888': no array instantiation 88888888"),
            (beta("Items: Alpha", "Items: None"), at + "9: 'None' is a result only"),
            (beta("call_000_Find (name: str)", "call_000_Find name: str"),
             at + "5: call_000_Find: 'name: str -> Alpha' is not '(<parameters>) [-> <result>]'"),
            (beta("(count: int, kind: Kind)", "(count: int, kind: Kind) -> int"), at + "3: a constructor has no result"),
            (beta("Label: str", "Label str"), at + "10: a property line is"),
            (beta("Label: str  rw", "Label: str  secret"), at + "10: a secret property is 'rw'"),
            (beta("  method find\n", "  method clear_first\n    call_000_ClearFirst ()\n  method find\n"),
             at + "6: method group 'find' after the single method 'clear_first'"),
        ]
        for changes, expected in cases:
            with self.subTest(expected=expected):
                found = faults(changes)
                self.assertTrue(any(expected in fault for fault in found), found)

    def test_by_reference_a_colour_or_an_enumeration_with_both_converters(self):
        at = "bindings/zaviz/types.txt:6: "
        for written in ("ref color", "ref Kind", "ref float"):
            with self.subTest(written=written):
                self.assertEqual(faults(beta("found: ref bool", "found: " + written)), [])
        found = faults(beta("found: ref bool", "found: ref Alpha"))
        self.assertTrue(any(at + "'ref Alpha': by reference only int, bool, float, color or an enumeration" in fault
                            for fault in found), found)
        for conv in ("conv=to_python", "conv=to_managed"):
            with self.subTest(conv=conv):
                changes = beta("found: ref bool", "found: ref Kind")
                changes["zaviz/enums.txt"] = GOOD["zaviz/enums.txt"].replace("conv=to_managed,to_python", conv)
                found = faults(changes)
                self.assertTrue(any(at + "'ref Kind': an enumeration by reference needs both converters" in fault
                                    for fault in found), found)

    def test_an_enumeration_parameter_needs_its_converter(self):
        changes = beta()
        changes["zaviz/enums.txt"] = GOOD["zaviz/enums.txt"].replace("conv=to_managed,to_python", "conv=to_python")
        found = faults(changes)
        self.assertTrue(any("types.txt:3: 'Kind' takes an enumeration whose conv= has no to_managed" in fault
                            for fault in found), found)


class InterfaceMemberTests(unittest.TestCase):
    """An interface line with methods, properties and the item-only indexer:
    four services, no constructor."""

    LINE = ("interface Beta  id=22222222  binding=WrpCs_Beta_BBBBBBBB  entries=%d\n"
            "  method next\n    call_000_Next () -> bool\n"
            "  property count  Count: int\n"
            "  indexer btp_SqGetItem (index: int) -> object\n")

    def test_the_indexer_counts_after_the_own_members(self):
        at = "bindings/zaviz/types.txt:2: "
        cases = [
            (self.LINE % 7, None),
            (self.LINE % 8, at + "entries=8, but the member lines give 7 entry points"),
            ((self.LINE % 8).replace("  method next", "  ctor ctor_000_Beta ()\n  method next"),
             "types.txt:3: an interface has no constructors"),
        ]
        for text, expected in cases:
            with self.subTest(expected=expected):
                found = faults(replace("zaviz/types.txt", BETA, text))
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(expected in fault for fault in found), found)


class ServicesOnlyTests(unittest.TestCase):
    """A type line without members that states entries=: the type and cast
    services alone, counted as any other type's entry points."""

    def test_the_count_is_checked(self):
        at = "bindings/zaviz/types.txt:2: "
        line = "struct Beta  id=22222222  binding=WrpCs_Beta_BBBBBBBB"
        cases = [
            ("  entries=5", None),
            ("  entries=4", at + "entries=4, but the member lines give 5 entry points"),
            ("  entries=five", at + "entries=five is not a count"),
        ]
        for attribute, expected in cases:
            with self.subTest(attribute=attribute):
                found = faults(replace("zaviz/types.txt", BETA, line + attribute + "\n"))
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(expected in fault for fault in found), found)

    def test_an_interface_has_four(self):
        interface = "interface Beta  id=22222222  binding=WrpCs_Beta_BBBBBBBB  entries=%d\n"
        # Chart's base was the struct; an interface is no base.
        charts = replace("charts/types.txt", "  base=vornal.zaviz.Beta", "")
        for count, expected in ((4, None), (5, "entries=5, but the member lines give 4 entry points")):
            with self.subTest(count=count):
                changes = replace("zaviz/types.txt", BETA, interface % count)
                changes.update(charts)
                found = faults(changes)
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(expected in fault for fault in found), found)

    def test_static_fields_need_their_static_properties(self):
        gamma = "static_fields=first,second"
        changes = replace("zaviz/types.txt", gamma, gamma + "  entries=5")
        found = faults(changes)
        self.assertTrue(any("types.txt:3: static_fields=first,second, but the static properties are (none)" in fault
                            for fault in found), found)


class ServicesOnlyOutputTests(unittest.TestCase):
    """What the generator writes for a type with the services alone, over a
    base with members: the class template's type object, tables and frame,
    less the members; nothing of the base repeated."""

    def setUp(self):
        changes = beta()
        changes.update(replace("charts/types.txt", "ifaces=_IterableWrapper", "ifaces=_IterableWrapper  entries=5"))
        self.fixture = Fixture(changes)
        self.out = os.path.join(self.fixture.folder, "out")
        with contextlib.redirect_stdout(io.StringIO()):
            self.assertEqual(generator.main(["--bindings", self.fixture.bindings, "--out", self.out]), 0)

    def tearDown(self):
        self.fixture.remove()

    def read(self, name):
        with open(os.path.join(self.out, name)) as stream:
            return stream.read()

    def test_the_template_less_the_members(self):
        self.assertNotIn("wrpPy_tyds_55555555_Chart = class_base_type", self.read("zaviz_charts.cpp"))
        members = self.read("members_0.cpp")
        self.assertIn('PyTypeObject wrpPy_tyds_55555555_Chart = class_type("vornal.zaviz.charts.Chart", '
                      "&wrpPy_tyds_22222222_Beta, false, wrpPy_tpsb_55555555_Chart_tp_new_55555555, nullptr, nullptr,\n",
                      members)
        tables = members.split("namespace members_55555555 {\nPyMethodDef methods[] = {")[1].split("}  // namespace")[0]
        rows = [line.strip().split(",")[0] for line in tables.split("{nullptr, nullptr, 0, nullptr}")[0].splitlines()
                if line.strip()]
        self.assertEqual(rows, ['{"get_type"', '{"_type_of"', '{"_cast_to"', '{"_cast_from"', '{"_reinterpret_obj"',
                                '{"_cast_as"', '{"_is_assignable"'])
        self.assertIn("PyGetSetDef properties[] = {\n    {nullptr, nullptr, nullptr, nullptr, nullptr}};", tables)
        self.assertIn("wrpPy_blts_55555555_Chart_000_is_assignable_55555555(PyObject*, PyObject* v) "
                      "{ return class_is_assignable(members_55555555::cls, v); }", members)
        self.assertNotIn("tp_init_55555555", members)
        self.assertNotIn("tp_vectorcall_55555555", members)
        # The proxy binds the shared list of the services, and the state asks
        # the base's; the stand-in's catalogue answers the services, so the
        # stand-in's member table has the base alone.
        frames = self.read("classes_0.cpp")
        self.assertIn("{wrpPy_bltp_22222222_Beta_is_not_valid};", frames)
        self.assertIn('"WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Chart_EEEEEEEE", ClassKind::Class,\n'
                      "    kClassServiceMembers, 5, wrpPy_desc_55555555_Chart_deps, 1};", frames)
        standin = self.read("standin_classes_0.cpp")
        self.assertIn("namespace c22222222 {", standin)
        self.assertNotIn("55555555", standin)


class StandinTableTests(unittest.TestCase):
    """The stand-in's table of Beta's entry points: what each result is in
    kind, and the members that take a secret; the module's side is the same
    whatever the stand-in is told."""

    def generate(self, changes):
        fixture = Fixture(changes)
        try:
            return generator.generate(fixture.bindings)[1]
        finally:
            fixture.remove()

    def test_results_in_kind_and_secrets(self):
        plain = self.generate(beta())
        changes = beta("(name: str)", "(name: str secret)")
        for old, new in (("Label: str  rw", "Label: str  rw  secret"), ("call_000_Clear ()", "call_000_Clear () -> guid"),
                         ("Items: Alpha", "Items: enumerator")):
            changes["zaviz/types.txt"] = changes["zaviz/types.txt"].replace(old, new)
        marked = self.generate(changes)
        rows = [line for line in marked.pop("standin_classes_0.cpp").splitlines() if "const MemberInfo" in line]
        self.assertEqual(rows, [
            'const MemberInfo m0 = {&cls, "ctor_000_Beta", Role::Constructor, nullptr};',
            'const MemberInfo m1 = {&cls, "call_000_Find", Role::Method, nullptr, Result::Object, "Vornal.Daror.Alpha", '
            'true};',
            'const MemberInfo m2 = {&cls, "call_001_Find", Role::Method, nullptr};',
            'const MemberInfo m3 = {&cls, "call_000_Clear", Role::Method, nullptr, Result::Guid};',
            'const MemberInfo m4 = {&cls, "get_Items", Role::Getter, "Items", Result::Enumerator};',
            'const MemberInfo m5 = {&cls, "get_Label", Role::Getter, "Label"};',
            'const MemberInfo m6 = {&cls, "set_Label", Role::Setter, "Label", Result::Plain, nullptr, true};'])
        self.assertIn('const MemberInfo m1 = {&cls, "call_000_Find", Role::Method, nullptr, Result::Object, '
                      '"Vornal.Daror.Alpha"};', plain["standin_classes_0.cpp"])
        plain.pop("standin_classes_0.cpp")
        self.assertEqual(dict((name, text) for name, text in marked.items() if name.startswith("standin_")),
                         dict((name, text) for name, text in plain.items() if name.startswith("standin_")))
        secret_only = self.generate(beta("(name: str)", "(name: str secret)"))
        secret_only.pop("standin_classes_0.cpp")
        self.assertEqual(secret_only, plain)

if __name__ == "__main__":
    unittest.main()
