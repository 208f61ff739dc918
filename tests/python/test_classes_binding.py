"""The host proxies of the workbook classes: what a failed bind does to the
class and to the classes that rely on it. (test_bind_order holds which entry
points each binds, in which order.) Binds happen once per process, so every
scenario runs in a fresh interpreter."""
import unittest

import expect_classes_workbook as expect
import support
from support import REFERENCED, message

WORKBOOK = expect.BINDINGS["Workbook"]
DISPOSABLE = "Vornal.Quelda.Interop.SiApiDisposable"
SHEET_LIST = "Vornal.Quelda.Generic.SiApiCntList_85366E53"
# Each outcome says last whether its cause is also its context.
fresh = support.binding_suite(context=True).fresh


class FailedBindTests(unittest.TestCase):
    def test_a_member_that_does_not_bind_makes_the_class_unusable(self):
        outcomes = fresh("""
protection = z.WriteProtection()
report({
    "new": outcome(z.Workbook),
    "again": outcome(lambda: z.Workbook("book")),
    "new by the type call": outcome(lambda: type.__call__(z.Workbook)),
    "again by the type call": outcome(lambda: type.__call__(z.Workbook, file="book")),
    "type_of": outcome(z.Workbook._type_of),
    "cast_to": outcome(lambda: z.Workbook._cast_to(None)),
    "is_assignable": outcome(lambda: z.Workbook._is_assignable(protection)),
    "converter": outcome(lambda: z.WorkbookDesigner(protection)),
    "bound": [line for line in CONTROL.lines("bind_log") if line.startswith(%r)],
    "designer": [line for line in CONTROL.lines("call_log") if "WorkbookDesigner" in line],
})
""" % WORKBOOK, fail="%s::call_000_Combine=5" % WORKBOOK)
        text = message(WORKBOOK, "call_000_Combine", 5)
        for key in ("new", "again", "new by the type call", "again by the type call", "type_of", "cast_to",
                    "is_assignable"):
            self.assertEqual(outcomes[key], ["TypeError", text, None, None, True], key)
        # WorkbookDesigner's Workbook parameter: the second overload's message.
        self.assertEqual(outcomes["converter"][0], "TypeError")
        self.assertTrue(outcomes["converter"][1].endswith(repr(text) + "]"), outcomes["converter"][1])
        self.assertEqual(outcomes["designer"], [])
        bound = [line.split("::")[1] for line in outcomes["bound"]]
        self.assertEqual(bound[-1], "call_000_Combine 5")
        self.assertEqual(len(bound), 6 + 26 + 8)  # constructors, groups, the singles before it

    def test_a_dependency_that_does_not_bind_is_chained(self):
        status = -2146233069
        outcomes = fresh("""
report({
    "workbook": outcome(z.Workbook),
    "settings": outcome(z.WorkbookSettings._type_of),
    "unaffected": outcome(z.WriteProtection),
})
""", fail="%s::btp_TypeOf=%d" % (DISPOSABLE, status))
        text = message(DISPOSABLE, "btp_TypeOf", status)
        for key in ("workbook", "settings"):
            self.assertEqual(outcomes[key], ["TypeError", REFERENCED, "TypeError", text, True], key)
        self.assertIsNone(outcomes["unaffected"])

    def test_a_collection_whose_list_adapter_does_not_bind_is_never_made(self):
        outcomes = fresh("""
import gc
workbook = z.Workbook()
live = CONTROL.live_handles()
result = outcome(lambda: workbook.worksheets)
gc.collect()
report({"worksheets": result, "released": CONTROL.live_handles() == live,
        "settings": outcome(lambda: workbook.settings)})
""", fail="%s::SqGetItem=7" % SHEET_LIST)
        self.assertEqual(outcomes["worksheets"], ["TypeError", REFERENCED, "TypeError",
                                                  message(SHEET_LIST, "SqGetItem", 7), True])
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["settings"])


if __name__ == "__main__":
    unittest.main()
