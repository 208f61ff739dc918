"""The host proxies of the pivot types and of PivotGlobalizationSettings: what
a failed bind of a member or of a service a type depends on does.
(test_bind_order holds which entry points each binds, in which order.) Binds
happen once per process, so every scenario runs in a fresh interpreter."""
import unittest

import expect_pivot as expect
import support
from support import REFERENCED, message

DISPOSABLE = "Vornal.Quelda.Interop.SiApiDisposable"
ENUMERABLE = "Vornal.Quelda.Interop.SiApiEnumerable"
FILTER_LIST = "Vornal.Quelda.Generic.SiApiCntList_FA41ED18"
# wrap(managed type name): a new managed object of the type handed to the
# module as a result.
fresh = support.binding_suite(setup="""
def wrap(type_name):
    return CONTROL.generic_wrap(CONTROL.new_object(type_name.encode()))
""").fresh


class FailedBindTests(unittest.TestCase):
    def test_a_missing_remove_at_is_named_and_binds_nothing_after_it(self):
        binding = expect.BINDINGS["PivotTableCollection"]
        outcomes = fresh("""
sheet = z.Workbook().worksheets.get(0)
result, released = balanced(lambda: sheet.pivot_tables)
report({"tables": result, "released": released,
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
