"""The host proxies of the workbook classes: which entry points each binds,
in which order, on first use; and what a failed bind does to the class and
to the classes that rely on it. Binds happen once per process, so every
scenario runs in a fresh interpreter."""
import json
import unittest

import expect_classes_workbook as expect
from support import run_python

ASSEMBLY = "WrpInterop.Vornal.Daror"
WORKBOOK = expect.BINDINGS["Workbook"]
DISPOSABLE = "Vornal.Quelda.Interop.SiApiDisposable"
SHEET_LIST = "Vornal.Quelda.Generic.SiApiCntList_85366E53"
REFERENCED = "one or more refereced type is not initialized"


def message(binding, member, status):
    return ("While initializing the host for the '%s (Assembly=%s)' type, an error occurred - Method '%s' not "
            "found (error=%d)" % (binding, ASSEMBLY, member, status))


def fresh(code, fail=None):
    """Runs code in a fresh interpreter (Control, vornal.zaviz as z and
    report(value) at hand) and returns what it reported."""
    prelude = ("import json\nfrom support import Control\nimport vornal.zaviz as z\nCONTROL = Control()\n"
               "def report(value):\n    print('REPORT ' + json.dumps(value))\n")
    env = {"ZAVIZ_STANDIN_FAIL_BIND": fail} if fail else None
    status, out, err = run_python(prelude + code, extra_env=env)
    if status != 0:
        raise AssertionError("the fresh interpreter failed (%d):\n%s%s" % (status, out, err))
    return json.loads([line for line in out.splitlines() if line.startswith("REPORT ")][-1][len("REPORT "):])


# What one call of a class's built-in gives: the exception's type, text,
# and its cause's type and text (None when it has none).
OUTCOME = """
def outcome(call):
    try:
        call()
    except Exception as error:
        cause = error.__cause__
        return [type(error).__name__, str(error), type(cause).__name__ if cause else None,
                str(cause) if cause else None, cause is error.__context__]
    return None
"""


class EntryPointTests(unittest.TestCase):
    def test_each_class_binds_its_members_in_member_order(self):
        bound = fresh("""
for name in %r:
    getattr(z, name)._type_of()
report(CONTROL.lines("bind_log"))
""" % sorted(expect.BINDINGS))
        by_type = {}
        for line in bound:
            target, status = line.rsplit(" ", 1)
            binding, member = target.split("::")
            self.assertEqual(status, "0", line)
            by_type.setdefault(binding, []).append(member)
        for name, binding in sorted(expect.BINDINGS.items()):
            with self.subTest(name=name):
                members = by_type.get(binding, [])
                self.assertEqual(len(members), expect.COUNTS[name])
                self.assertEqual(len(set(members)), len(members), "a member bound twice")
                if name in expect.ORDERS:
                    self.assertEqual(members, expect.ORDERS[name])
                if name in expect.PREFIXES:
                    self.assertEqual(members[:len(expect.PREFIXES[name])], expect.PREFIXES[name])
                    self.assertEqual(members[-len(expect.SUFFIXES[name]):], expect.SUFFIXES[name])
                run = expect.RUNS.get(name)
                if run:
                    start = members.index(run[0])
                    self.assertEqual(members[start:start + len(run)], run)

    def test_nothing_binds_before_first_use(self):
        bound = fresh("report([line for line in CONTROL.lines('bind_log') if 'WrpCs_' in line])")
        self.assertEqual(bound, [])


class FailedBindTests(unittest.TestCase):
    def test_a_member_that_does_not_bind_makes_the_class_unusable(self):
        outcomes = fresh(OUTCOME + """
protection = z.WriteProtection()
report({
    "new": outcome(z.Workbook),
    "again": outcome(lambda: z.Workbook("book")),
    "type_of": outcome(z.Workbook._type_of),
    "cast_to": outcome(lambda: z.Workbook._cast_to(None)),
    "is_assignable": outcome(lambda: z.Workbook._is_assignable(protection)),
    "converter": outcome(lambda: z.WorkbookDesigner(protection)),
    "bound": [line for line in CONTROL.lines("bind_log") if line.startswith(%r)],
    "designer": [line for line in CONTROL.lines("call_log") if "WorkbookDesigner" in line],
})
""" % WORKBOOK, fail="%s::call_000_Combine=5" % WORKBOOK)
        text = message(WORKBOOK, "call_000_Combine", 5)
        for key in ("new", "again", "type_of", "cast_to", "is_assignable"):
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
        outcomes = fresh(OUTCOME + """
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
        outcomes = fresh(OUTCOME + """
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
