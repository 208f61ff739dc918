"""The member lines of class-like types: what the generator refuses in them,
with the file and line, one fault at a time."""
import unittest

from codegen import __main__ as generator
from codegen.errors import BindingError
from test_checks import GOOD, Fixture, replace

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


def faults(changes):
    fixture = Fixture(changes)
    try:
        generator.generate(fixture.bindings)
    except BindingError as error:
        return error.faults
    finally:
        fixture.remove()
    return []


class MemberFaultTests(unittest.TestCase):
    def test_the_good_description_passes(self):
        self.assertEqual(faults(beta()), [])

    def test_each_fault_is_reported_with_its_place(self):
        at = "bindings/zaviz/types.txt:"
        cases = [
            (beta("entries=12", "entries=10"), at + "2: entries=10, but the member lines give 12 entry points"),
            (beta("entries=12", ""), at + "2: a type line with members needs 'entries='"),
            (beta("(name: str)", "(name: text)"), at + "5: 'text' names no type, enumeration or kind known here"),
            (beta("(name: str)", "(name: enumerator)"), at + "5: 'enumerator' is a result only"),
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
            (beta("  method find\n", "  method clear_first\n    call_000_ClearFirst ()\n  method find\n"),
             at + "6: method group 'find' after the single method 'clear_first'"),
        ]
        for changes, expected in cases:
            with self.subTest(expected=expected):
                found = faults(changes)
                self.assertTrue(any(expected in fault for fault in found), found)

    def test_an_enumeration_parameter_needs_its_converter(self):
        changes = beta()
        changes["zaviz/enums.txt"] = GOOD["zaviz/enums.txt"].replace("conv=to_managed,to_python", "conv=to_python")
        found = faults(changes)
        self.assertTrue(any("types.txt:3: 'Kind' takes an enumeration whose conv= has no to_managed" in fault
                            for fault in found), found)


if __name__ == "__main__":
    unittest.main()
