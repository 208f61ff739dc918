"""The host proxies of the worksheet-content types: what a failed bind of a
member or of a service a type depends on does. (test_bind_order holds which
entry points each binds, in which order.) Binds happen once per process, so
every scenario runs in a fresh interpreter."""
import unittest

import expect_content as expect
import support
from support import MISSING, REFERENCED, message

ENUMERABLE = "Vornal.Quelda.Interop.SiApiEnumerable"
HYPERLINK_LIST = "Vornal.Quelda.Generic.SiApiCntList_35864FCA"
# made(type name): a managed object of the type handed to the module as a result.
fresh = support.binding_suite(setup="""
def made(type_name):
    return handed_out("Vornal.Daror." + type_name)
""").fresh


class FailedBindTests(unittest.TestCase):
    def test_without_the_hyperlink_list_adapter_the_collection_fails_and_a_hyperlink_works(self):
        outcomes = fresh("""
sheet = z.Workbook().worksheets.get(0)
gc.collect()
live = CONTROL.live_handles()
results = [outcome(lambda: sheet.hyperlinks), outcome(lambda: made("HyperlinkCollection")),
           outcome(z.HyperlinkCollection._type_of)]
link = made("Hyperlink")
link.address = "http://x/"
gc.collect()
report({"results": results, "released": CONTROL.live_handles() == live + 1, "address": link.address,
        "type_of": outcome(z.Hyperlink._type_of)})
""", fail="%s::SqGetItem=7" % HYPERLINK_LIST)
        chained = ["TypeError", REFERENCED, "TypeError", message(HYPERLINK_LIST, "SqGetItem", 7)]
        self.assertEqual(outcomes["results"], [chained] * 3)
        self.assertTrue(outcomes["released"])
        self.assertEqual(outcomes["address"], "http://x/")
        self.assertIsNone(outcomes["type_of"])

    def test_without_the_enumerable_service_the_indexer_types_fail(self):
        outcomes = fresh("""
live = CONTROL.live_handles()
results = [outcome(lambda: made(name)) for name in ("Row", "RowCollection", "ExternalLinkCollection")]
results += [outcome(getattr(z, name)._type_of) for name in ("Row", "RowCollection", "ExternalLinkCollection")]
gc.collect()
report({"results": results, "released": CONTROL.live_handles() == live,
        "range": outcome(lambda: made("Range").address), "links": outcome(made("HyperlinkCollection").clear)})
""", fail="%s::GetEnumerator=%d" % (ENUMERABLE, MISSING))
        chained = ["TypeError", REFERENCED, "TypeError", message(ENUMERABLE, "GetEnumerator", MISSING)]
        self.assertEqual(outcomes["results"], [chained] * 6)
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["range"])
        self.assertIsNone(outcomes["links"])

    def test_a_missing_member_is_named_and_nothing_after_it_is_bound(self):
        for name, member in [("ErrorCheckOptionCollection", "call_000_Add"), ("PageSetup", "get_PrintArea"),
                             ("Hyperlink", "set_Address")]:
            with self.subTest(name=name):
                binding = expect.BINDINGS[name]
                outcomes = fresh("""
report({"type": outcome(z.%s._type_of),
        "bound": [line.split("::")[1] for line in CONTROL.lines("bind_log") if line.startswith(%r)]})
""" % (name, binding), fail="%s::%s=5" % (binding, member))
                self.assertEqual(outcomes["type"], ["TypeError", message(binding, member, 5), None, None])
                order = expect.ORDERS[name]
                at = order.index(member)
                self.assertEqual(outcomes["bound"], ["%s 0" % each for each in order[:at]] + ["%s 5" % member])
        # What the recorded binding orders leave bound before each failure.
        self.assertEqual(expect.ORDERS["PageSetup"].index("get_PrintArea"), 23)
        self.assertLess(expect.ORDERS["ErrorCheckOptionCollection"].index("call_000_Add"),
                        expect.ORDERS["ErrorCheckOptionCollection"].index("call_000_BinarySearch"))


if __name__ == "__main__":
    unittest.main()
