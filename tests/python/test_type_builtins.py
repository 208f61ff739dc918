"""The type and cast built-ins read the managed services' answers alike in
every family: the interop wrapper types, the generic iterator and array
types, the class-like types of each kind and the enumerations. Each
service answers as a case chooses through the stand-in, beside an injected
managed exception or not: a status of 0 fails only with an error pending, a
cast's code goes into its result unchanged (0 without a value, a null
handle as None), and an error left pending fails the built-in whatever the
answer said, releasing what the call handed over."""
import unittest

import vornal.zaviz as z
from support import BalancedCase, control, new_wrapper, reflection_object

INTEROP = z._quelda._interop
GENERIC = z._quelda._generic
WORKBOOK = "Vornal.Daror.Workbook"

# The type, the managed type whose services it calls, and whether it
# reinterprets reflection objects.
FAMILIES = {
    "interop interface": (INTEROP._IListWrapper, "Vornal.Quelda.Interop.SiApiCntList", False),
    "interop class": (INTEROP._ArrayWrapper, "Vornal.Quelda.Interop.SiApiArray", True),
    "iterator": (GENERIC._IterWrapper_A4A29720, "Vornal.Quelda.Generic.SiApiEnumerator_A4A29720", False),
    "array": (GENERIC._ArrayWrapper_A4A29720, "Vornal.Quelda.Generic.SiApiArray_A4A29720", True),
    "class": (z.Workbook, "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workbook_8390C5AB", True),
    "struct": (z.CellArea, "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_CellArea_FAC80651", True),
    "interface": (z.ICustomParser, "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_ICustomP_16E76545", False),
    "enumeration": (z.AutoFillType, "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_AutoFill_2B8AD70F", True),
}
ENTRIES = {"_type_of": "btp_TypeOf", "_cast_to": "btp_CastTo", "_cast_as": "btp_CastAs",
           "_is_assignable": "btp_IsAssignable", "_reinterpret_obj": "btp_ReInterpretObj"}
FAILED = RuntimeError  # the managed exception, as the built-in raises it

# The built-in, its argument ("object": a workbook wrapper, which a chosen
# code hands back; "reflected": a reflection object over a workbook), the
# answer chosen (None: the service's own), whether a managed exception is
# raised in the call, and the outcome: FAILED, a bool, "type" (a Type
# object), or the cast result's (code, value): value None for no value,
# "none" for None, "object" for the object handed back (an enumeration
# makes its value, 0 for a workbook, a member). _reinterpret_obj gives the
# value itself.
CASES = [
    ("_type_of", None, 0, False, "type"),
    ("_type_of", None, -1, False, "type"),
    ("_type_of", None, None, True, FAILED),
    ("_type_of", None, 1, True, FAILED),
    ("_cast_to", "object", 0, False, (0, None)),
    ("_cast_to", "object", -1, False, (-1, "object")),
    ("_cast_to", "object", 2, False, (2, "object")),
    ("_cast_to", None, 3, False, (3, "none")),
    ("_cast_to", "object", None, True, FAILED),
    ("_cast_to", "object", 2, True, FAILED),
    ("_cast_to", "object", 0, True, FAILED),
    ("_cast_as", "object", 0, False, (0, None)),
    ("_cast_as", "object", 7, False, (7, "object")),
    ("_cast_as", "object", -1, True, FAILED),
    ("_cast_as", "object", 7, True, FAILED),
    ("_is_assignable", "object", 0, False, False),
    ("_is_assignable", "object", -3, False, True),
    ("_is_assignable", "object", 0, True, FAILED),
    ("_is_assignable", "object", 1, True, FAILED),
    ("_reinterpret_obj", "reflected", 0, False, "none"),
    ("_reinterpret_obj", "reflected", 5, False, "object"),
    ("_reinterpret_obj", "reflected", None, True, FAILED),
    ("_reinterpret_obj", "reflected", 1, True, FAILED),
]


def argument(kind):
    if kind == "object":
        return new_wrapper(z.Workbook, WORKBOOK)
    if kind == "reflected":
        return reflection_object(control().new_object(WORKBOOK.encode()))
    return None


class AnswerTests(BalancedCase):
    def assertValue(self, value, expected, owner):
        if owner is z.AutoFillType:  # a value family: the member of the value written, 0
            self.assertIs(value, z.AutoFillType.DEFAULT)
        elif expected == "none":
            self.assertIsNone(value)
        else:
            self.assertIs(type(value), owner)
            self.assertEqual(value.get_type().full_name, WORKBOOK)

    def outcome(self, owner, builtin, given, expected):
        method = getattr(owner, builtin)
        call = method if builtin == "_type_of" else lambda: method(given)
        if expected is FAILED:
            with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.Exception\): refused$"):
                call()
            return
        result = call()
        if expected == "type":
            self.assertEqual(type(result).__name__, "Type")
        elif isinstance(expected, bool):
            self.assertIs(result, expected)
        elif isinstance(expected, tuple):
            code, value = expected
            self.assertEqual((result.code, result.has_value), (code, value is not None))
            if value is not None:
                self.assertValue(result.value, value, owner)
        else:
            self.assertValue(result, expected, owner)

    def test_every_family_reads_the_answers_alike(self):
        for family, (owner, services, reinterprets) in FAMILIES.items():
            for builtin, kind, answer, raised, expected in CASES:
                if builtin == "_reinterpret_obj" and not reinterprets:
                    continue
                with self.subTest(family=family, builtin=builtin, argument=kind, answer=answer, raised=raised):
                    given = argument(kind)
                    entry = ENTRIES[builtin]
                    control().clear_logs()
                    if answer is not None:
                        control().generic_answer(services.encode(), entry.encode(), answer)
                    if raised:
                        control().raise_on_next_call(services.encode(), entry.encode(), b"System.Exception",
                                                     b"refused")
                    self.outcome(owner, builtin, given, expected)
                    calls = [line for line in control().lines("call_log") if "." + entry + "(" in line]
                    self.assertEqual(len(calls), 1, calls)


if __name__ == "__main__":
    unittest.main()
