"""The host proxies of the slicers, tables and timelines: what a failed bind
does to the type and to the types around it. (test_bind_order holds which
entry points each binds, in which order.) Binds happen once per process, so
every scenario runs in a fresh interpreter."""
import unittest

import expect_tables as expect
from support import REFERENCED, fresh, message

SLICER_LIST = "Vornal.Quelda.Generic.SiApiCntList_7682F9D5"


class FailedBindTests(unittest.TestCase):
    def test_a_slicer_list_adapter_that_does_not_bind(self):
        outcomes = fresh("""
book = z.Workbook()
sheet = book.worksheets.get(0)
result, released = balanced(lambda: sheet.slicers)
report({"slicers": result, "released": released,
        "type": outcome(z.slicers.SlicerCollection._type_of),
        "slicer": outcome(z.slicers.Slicer._type_of),
        "timelines": outcome(lambda: len(sheet.timelines)),
        "tables": outcome(lambda: sheet.list_objects.index_of(None, 0))})
""", fail="%s::SqGetItem=7" % SLICER_LIST)
        chained = ["TypeError", REFERENCED, "TypeError", message(SLICER_LIST, "SqGetItem", 7)]
        self.assertEqual(outcomes["slicers"], chained)
        self.assertEqual(outcomes["type"], chained)
        self.assertTrue(outcomes["released"])
        for key in ("slicer", "timelines", "tables"):
            self.assertIsNone(outcomes[key], key)

    def test_a_list_object_member_that_does_not_bind(self):
        binding = expect.BINDINGS["ListObject"]
        outcomes = fresh("""
book = z.Workbook()
tables = book.worksheets.get(0).list_objects
added = tables.add(0, 0, 2, 2, True)
live = CONTROL.live_handles()
item = outcome(lambda: tables[0])
gc.collect()
report({"added": added, "item": item, "released": CONTROL.live_handles() == live,
        "type": outcome(z.tables.ListObject._type_of),
        "slicer": outcome(lambda: book.worksheets.get(0).slicers.add(tables, 0, "A1")),
        "columns": outcome(z.tables.ListColumn._type_of),
        "bound": [line.split("::")[1] for line in CONTROL.lines("bind_log") if line.startswith(%r)]})
""" % binding, fail="%s::get_DataSourceType=-2146233069" % binding)
        text = message(binding, "get_DataSourceType", -2146233069)
        self.assertEqual(outcomes["added"], 0)
        self.assertEqual(outcomes["item"], ["TypeError", text, None, None])
        self.assertEqual(outcomes["type"], ["TypeError", text, None, None])
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["columns"])
        # The slicer collection's table overloads meet a foreign object and ask the failed type.
        self.assertEqual(outcomes["slicer"][0], "TypeError")
        self.assertTrue(outcomes["slicer"][1].endswith(", %r]" % text), outcomes["slicer"][1])
        order = expect.ORDERS["ListObject"]
        failed = order.index("get_DataSourceType")
        self.assertEqual(outcomes["bound"], ["%s 0" % member for member in order[:failed]] +
                         ["get_DataSourceType -2146233069"])


if __name__ == "__main__":
    unittest.main()
