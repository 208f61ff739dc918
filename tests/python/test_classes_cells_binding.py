"""The host proxies of the cell and calculation classes: which entry points
each binds, in which order, on first use; and what a failed bind does to
Daror, its columns and the static members of DazuzOdadar. Binds happen
once per process, so every scenario runs in a fresh interpreter."""
import json
import unittest

import expect_classes_cells as expect
from support import run_python

ASSEMBLY = "WrpInterop.Vornal.Daror"
ENUMERABLE = "Vornal.Quelda.Interop.SiApiEnumerable"
COLUMN_LIST = "Vornal.Quelda.Generic.SiApiCntList_BD541765"
REFERENCED = "one or more refereced type is not initialized"


def message(binding, member, status):
    return ("While initializing the host for the '%s (Assembly=%s)' type, an error occurred - Method '%s' not "
            "found (error=%d)" % (binding, ASSEMBLY, member, status))


def fresh(code, fail=None):
    """Runs code in a fresh interpreter (Control, vornal.zaviz as z,
    outcome(call) and report(value) at hand) and returns what it reported."""
    prelude = """
import gc, json
from support import Control
import vornal.zaviz as z
CONTROL = Control()
def report(value):
    print('REPORT ' + json.dumps(value))
def outcome(call):
    try:
        call()
    except Exception as error:
        cause = error.__cause__
        return [type(error).__name__, str(error), type(cause).__name__ if cause else None,
                str(cause) if cause else None]
    return None
"""
    env = {"ZAVIZ_STANDIN_FAIL_BIND": fail} if fail else None
    status, out, err = run_python(prelude + code, extra_env=env)
    if status != 0:
        raise AssertionError("the fresh interpreter failed (%d):\n%s%s" % (status, out, err))
    return json.loads([line for line in out.splitlines() if line.startswith("REPORT ")][-1][len("REPORT "):])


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
        total = 0
        for name, binding in sorted(expect.BINDINGS.items()):
            with self.subTest(name=name):
                members = by_type.get(binding, [])
                total += len(members)
                self.assertEqual(len(members), expect.COUNTS[name])
                self.assertEqual(len(set(members)), len(members), "a member bound twice")
                self.assertEqual(members[-5:], expect.B)
                if name in expect.ORDERS:
                    self.assertEqual(members, expect.ORDERS[name])
        self.assertEqual(total, expect.TOTAL)
        daror = by_type[expect.BINDINGS["Daror"]]
        self.assertEqual(daror[:len(expect.DAROR_PREFIX)], expect.DAROR_PREFIX)
        self.assertEqual(daror[-len(expect.DAROR_SUFFIX):], expect.DAROR_SUFFIX)

    def test_the_indexer_and_the_static_members_bind_the_proxy_on_first_use(self):
        bound = fresh("""
cells = z.Workbook().worksheets.get(0).zaviz
before = [line for line in CONTROL.lines("bind_log") if %r in line]
z.DazuzOdadar.dpi
helper = [line for line in CONTROL.lines("bind_log") if %r in line]
report([before, len(helper)])
""" % (expect.BINDINGS["Daror"], expect.BINDINGS["DazuzOdadar"]))
        # Reaching a Daror made it through its tp_new, whose state check binds it.
        self.assertEqual(len(bound[0]), expect.COUNTS["Daror"])
        self.assertEqual(bound[1], expect.COUNTS["DazuzOdadar"])


class FailedBindTests(unittest.TestCase):
    def test_without_the_enumerable_service_no_daror_is_made(self):
        status = -2146233069
        outcomes = fresh("""
sheet = z.Workbook().worksheets.get(0)
gc.collect()
live = CONTROL.live_handles()
result = outcome(lambda: sheet.zaviz)
gc.collect()
report({"zaviz": result, "released": CONTROL.live_handles() == live,
        "type_of": outcome(z.Daror._type_of), "cell": outcome(z.Cell._type_of)})
""", fail="%s::GetEnumerator=%d" % (ENUMERABLE, status))
        chained = ["TypeError", REFERENCED, "TypeError", message(ENUMERABLE, "GetEnumerator", status)]
        self.assertEqual(outcomes["zaviz"], chained)
        self.assertEqual(outcomes["type_of"], chained)
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["cell"])

    def test_without_the_column_list_adapter_the_columns_fail_and_a_column_works(self):
        outcomes = fresh("""
cells = z.Workbook().worksheets.get(0).zaviz
column = cells.check_column(3)
report({"columns": outcome(lambda: cells.columns), "column": [type(column).__name__, column.index],
        "type_of": outcome(z.Column._type_of)})
""", fail="%s::SqGetItem=7" % COLUMN_LIST)
        self.assertEqual(outcomes["columns"], ["TypeError", REFERENCED, "TypeError",
                                               message(COLUMN_LIST, "SqGetItem", 7)])
        self.assertEqual(outcomes["column"], ["Column", 3])
        self.assertIsNone(outcomes["type_of"])

    def test_an_unbound_static_member_fails_every_static_read(self):
        binding = expect.BINDINGS["DazuzOdadar"]
        outcomes = fresh("""
report({
    "default": outcome(lambda: getattr(z.DazuzOdadar, "dpi", None)),
    "hasattr": outcome(lambda: hasattr(z.DazuzOdadar, "significant_digits")),
    "setter": outcome(lambda: z.DazuzOdadar.set_dpi(1.0)),
    "refused": outcome(lambda: z.DazuzOdadar.set_dpi(1)),
    "method": outcome(z.DazuzOdadar.get_version),
    "calls": [line for line in CONTROL.lines("call_log") if "DazuzOdadar" in line],
    "descriptor": type(vars(z.DazuzOdadar)["dpi"]).__name__,
})
""", fail="%s::getsa_DPI=5" % binding)
        text = message(binding, "getsa_DPI", 5)
        for key in ("default", "hasattr", "setter", "refused", "method"):
            self.assertEqual(outcomes[key], ["TypeError", text, None, None], key)
        self.assertEqual(outcomes["calls"], [])
        self.assertEqual(outcomes["descriptor"], "_FieldDescrType")


if __name__ == "__main__":
    unittest.main()
