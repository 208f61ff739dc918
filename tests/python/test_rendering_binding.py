"""The host proxies of the rendering types: what a failed bind does: to the
sheet set's static fields, and to the page-saving argument classes built on
PageSavingArgs. (test_bind_order holds which entry points each binds, in
which order.) Binds happen once per process, so every scenario runs in a
fresh interpreter."""
import unittest

import expect_rendering as expect
import support
from support import chained, plain


# Bindings by type name; the rendering module as R and new(cls) at hand.
message, fail, fresh = support.binding_suite(expect.BINDINGS.__getitem__, setup="R = z.rendering\n",
                                             new="Vornal.Daror.Rendering")


class FailedBindTests(unittest.TestCase):
    def test_a_sheet_set_that_does_not_bind(self):
        outcomes = fresh("""
options = R.ImageOrPrintOptions()
report({"class": [outcome(lambda: R.SheetSet.active), outcome(lambda: R.SheetSet.all)],
        "new": balanced(lambda: R.SheetSet([0])),
        "options": outcome(lambda: options.quality),
        "set": outcome(lambda: setattr(options, "sheet_set", None)),
        "calls": [line for line in CONTROL.lines("call_log") if line.startswith("SheetSet.")]})
""", fail(("SheetSet", "getsa_Visible")))
        text = plain(message("SheetSet", "getsa_Visible"))
        self.assertEqual(outcomes["class"], [text, text])
        self.assertEqual(outcomes["new"], [text, True])
        self.assertIsNone(outcomes["options"])
        self.assertIsNone(outcomes["set"])
        self.assertEqual(outcomes["calls"], [])

    def test_a_base_that_does_not_bind(self):
        outcomes = fresh("""
callback = new(R.IPageSavingCallback)
options = R.ImageOrPrintOptions()
report({"type_of": outcome(R.PageStartSavingArgs._type_of),
        "end_type_of": outcome(R.PageEndSavingArgs._type_of),
        "base": outcome(R.PageSavingArgs._type_of),
        "new": outcome(lambda: R.PageEndSavingArgs.__new__(R.PageEndSavingArgs)),
        "start_new": outcome(lambda: R.PageStartSavingArgs.__new__(R.PageStartSavingArgs)),
        # A foreign wrapper makes the converter ask the type's host state.
        "convert": outcome(lambda: callback.page_start_saving(options)),
        "none": outcome(lambda: callback.page_start_saving(None)),
        "options": outcome(lambda: options.quality)})
""", fail(("PageSavingArgs", "get_PageCount")))
        text = message("PageSavingArgs", "get_PageCount")
        self.assertEqual(outcomes["base"], plain(text))
        for key in ("type_of", "end_type_of", "new", "start_new", "convert"):
            self.assertEqual(outcomes[key], chained(text), key)
        self.assertIsNone(outcomes["none"])
        self.assertIsNone(outcomes["options"])


if __name__ == "__main__":
    unittest.main()
