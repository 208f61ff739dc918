"""The host proxies of the cell and calculation classes: what a failed bind
does to Daror, its columns and the static members of DazuzOdadar.
(test_bind_order holds which entry points each binds, in which order.) Binds
happen once per process, so every scenario runs in a fresh interpreter."""
import unittest

import expect_classes_cells as expect
from support import REFERENCED, fresh, message

ENUMERABLE = "Vornal.Quelda.Interop.SiApiEnumerable"
COLUMN_LIST = "Vornal.Quelda.Generic.SiApiCntList_BD541765"


class FailedBindTests(unittest.TestCase):
    def test_without_the_enumerable_service_no_daror_is_made(self):
        status = -2146233069
        outcomes = fresh("""
sheet = z.Workbook().worksheets.get(0)
result, released = balanced(lambda: sheet.zaviz)
report({"zaviz": result, "released": released,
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
