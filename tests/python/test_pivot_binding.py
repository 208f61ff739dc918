"""The host proxies of the pivot types and of PivotGlobalizationSettings:
which entry points each binds, in which order, and what a failed bind of a
member or of a service a type depends on does. Binds happen once per
process, so every scenario runs in a fresh interpreter."""
import json
import unittest

import expect_pivot as expect
from support import run_python

ASSEMBLY = "WrpInterop.Vornal.Daror"
REFERENCED = "one or more refereced type is not initialized"
DISPOSABLE = "Vornal.Quelda.Interop.SiApiDisposable"
ENUMERABLE = "Vornal.Quelda.Interop.SiApiEnumerable"
FILTER_LIST = "Vornal.Quelda.Generic.SiApiCntList_FA41ED18"


def message(binding, member, status):
    return ("While initializing the host for the '%s (Assembly=%s)' type, an error occurred - Method '%s' not "
            "found (error=%d)" % (binding, ASSEMBLY, member, status))


def fresh(code, fail=None):
    """Runs code in a fresh interpreter (Control, vornal.zaviz as z,
    outcome(call), wrap(managed type name) and report(value) at hand) and
    returns what it reported."""
    prelude = """
import ctypes, gc, json
from support import Control
import vornal.zaviz as z
CONTROL = Control()
CONTROL.generic_wrap.restype = ctypes.py_object
CONTROL.generic_wrap.argtypes = [ctypes.c_void_p]
def wrap(type_name):
    # A managed object of the type handed to the module as a result.
    return CONTROL.generic_wrap(CONTROL.new_object(type_name.encode()))
def report(value):
    print('REPORT ' + json.dumps(value))
def outcome(call):
    # The exception's type and text, and its cause's (None when it has none).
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
    def test_each_type_binds_its_members_in_order(self):
        bound = fresh("""
for module, names in %r:
    for name in names:
        getattr(getattr(z, module), name)._type_of()
report(CONTROL.lines("bind_log"))
""" % sorted(expect.MODULES.items()))
        by_binding = {}
        for line in bound:
            target, status = line.rsplit(" ", 1)
            binding, member = target.split("::")
            self.assertEqual(status, "0", line)
            by_binding.setdefault(binding, []).append(member)
        total = 0
        for name, binding in sorted(expect.BINDINGS.items()):
            with self.subTest(name=name):
                members = by_binding.get(binding, [])
                self.assertEqual(members, expect.ORDERS[name] + expect.B)
                self.assertEqual(len(members), expect.COUNTS[name])
                total += len(members)
        self.assertEqual(total, expect.ENTRY_POINTS)
        ours = [binding for binding in by_binding if ".WrpNs_Pivot." in binding or "_PivotGlo_" in binding]
        self.assertEqual(sorted(ours), sorted(expect.BINDINGS.values()))
        self.assertEqual(len(ours), expect.TYPES)

    def test_the_indexer_collections_ask_the_enumerable_service_after_their_own_proxy(self):
        bound = fresh("""
CONTROL.clear_logs()
z.pivot.PivotItemCollection._type_of()
owners = []
for line in CONTROL.lines("bind_log"):
    owner = line.split("::")[0]
    if not owners or owners[-1] != owner:
        owners.append(owner)
report(owners)
""")
        self.assertEqual(bound, [expect.BINDINGS["PivotItemCollection"], ENUMERABLE])


class FailedBindTests(unittest.TestCase):
    def test_a_missing_remove_at_is_named_and_binds_nothing_after_it(self):
        binding = expect.BINDINGS["PivotTableCollection"]
        outcomes = fresh("""
sheet = z.Workbook().worksheets.get(0)
gc.collect()
live = CONTROL.live_handles()
result = outcome(lambda: sheet.pivot_tables)
gc.collect()
report({"tables": result, "released": CONTROL.live_handles() == live,
        "type": outcome(z.pivot.PivotTableCollection._type_of),
        "table": outcome(z.pivot.PivotTable._type_of),
        "bound": [line.split("::")[1] for line in CONTROL.lines("bind_log") if line.startswith(%r)]})
""" % binding, fail="%s::call_000_RemoveAt=5" % binding)
        text = message(binding, "call_000_RemoveAt", 5)
        self.assertEqual(outcomes["tables"], ["TypeError", text, None, None])
        self.assertEqual(outcomes["type"], ["TypeError", text, None, None])
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["table"])
        order = expect.ORDERS["PivotTableCollection"]
        at = order.index("call_000_RemoveAt")
        self.assertLess(at, order.index("call_000_BinarySearch"))
        self.assertEqual(outcomes["bound"], ["%s 0" % member for member in order[:at]] + ["call_000_RemoveAt 5"])

    def test_without_the_disposable_proxy_no_pivot_table_is_made(self):
        status = -2146233069
        outcomes = fresh("""
live = CONTROL.live_handles()
result = outcome(lambda: wrap("Vornal.Daror.Pivot.PivotTable"))
gc.collect()
report({"table": result, "released": CONTROL.live_handles() == live,
        "type_of": outcome(z.pivot.PivotTable._type_of),
        "collection": outcome(z.pivot.PivotTableCollection._type_of),
        "field": outcome(z.pivot.PivotField._type_of)})
""", fail="%s::btp_TypeOf=%d" % (DISPOSABLE, status))
        chained = ["TypeError", REFERENCED, "TypeError", message(DISPOSABLE, "btp_TypeOf", status)]
        for key in ("table", "type_of", "collection"):
            self.assertEqual(outcomes[key], chained, key)
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["field"])

    def test_without_the_filter_list_adapter_no_filter_collection_is_made(self):
        outcomes = fresh("""
live = CONTROL.live_handles()
result = outcome(z.pivot.PivotAreaFilterCollection)
wrapped = outcome(lambda: wrap("Vornal.Daror.Pivot.PivotAreaFilterCollection"))
gc.collect()
report({"new": result, "wrapped": wrapped, "released": CONTROL.live_handles() == live,
        "filter": outcome(z.pivot.PivotAreaFilter)})
""", fail="%s::SqGetItem=7" % FILTER_LIST)
        chained = ["TypeError", REFERENCED, "TypeError", message(FILTER_LIST, "SqGetItem", 7)]
        self.assertEqual(outcomes["new"], chained)
        self.assertEqual(outcomes["wrapped"], chained)
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["filter"])

    def test_without_the_enumerable_service_no_field_or_item_collection_is_made(self):
        status = -2146233069
        outcomes = fresh("""
live = CONTROL.live_handles()
results = [outcome(lambda: wrap("Vornal.Daror.Pivot." + name))
           for name in ("PivotFieldCollection", "PivotItemCollection")]
gc.collect()
report({"results": results, "released": CONTROL.live_handles() == live,
        "field": outcome(lambda: wrap("Vornal.Daror.Pivot.PivotField"))})
""", fail="%s::GetEnumerator=%d" % (ENUMERABLE, status))
        chained = ["TypeError", REFERENCED, "TypeError", message(ENUMERABLE, "GetEnumerator", status)]
        self.assertEqual(outcomes["results"], [chained, chained])
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["field"])


if __name__ == "__main__":
    unittest.main()
