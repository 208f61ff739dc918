"""The host proxies of the style, conditional-formatting and data-operation
types: what a failed bind does to the type and to the types around it.
(test_bind_order holds which entry points each binds, in which order.) Binds
happen once per process, so every scenario runs in a fresh interpreter."""
import unittest

import expect_styles as expect
import support
from support import MISSING, REFERENCED, message

# first_condition(book): the first condition of a data bar format added to
# the book's first sheet.
fresh = support.binding_suite(setup="""
def first_condition(book):
    formats = book.worksheets.get(0).conditional_formattings
    formats.add()
    conditions = formats[0]
    conditions.add_condition(z.FormatConditionType.DATA_BAR)
    return conditions[0]
""").fresh


class FailedBindTests(unittest.TestCase):
    def test_a_middle_style_member_that_does_not_bind(self):
        binding = expect.BINDINGS["Style"]
        outcomes = fresh("""
book = z.Workbook()
cell = book.worksheets.get(0).zaviz.get(0, 0)
result = new_wrapper(z.ConditionalFormattingResult, "Vornal.Daror.ConditionalFormattingResult")
live = CONTROL.live_handles()
results = {"new": outcome(z.Style), "style": outcome(lambda: result.conditional_style),
           "set": outcome(lambda: cell.set_style(None))}
for name in ("_type_of", "_cast_to", "_reinterpret_obj", "_cast_as", "_is_assignable"):
    results[name] = outcome(lambda: getattr(z.Style, name)(*([] if name == "_type_of" else [cell])))
gc.collect()
results["released"] = CONTROL.live_handles() == live
results["font"] = outcome(z.Font._type_of)
report(results)
""", fail="%s::get_Font=%d" % (binding, MISSING))
        own = ["TypeError", message(binding, "get_Font"), None, None]
        for key in ("new", "style", "_type_of", "_cast_to", "_reinterpret_obj", "_cast_as", "_is_assignable"):
            self.assertEqual(outcomes[key], own, key)
        # None passes a null handle: the Style converter is not asked.
        self.assertIsNone(outcomes["set"])
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["font"])

    def test_a_data_bar_border_that_does_not_bind(self):
        binding = expect.BINDINGS["DataBarBorder"]
        outcomes = fresh("""
book = z.Workbook()
bar = first_condition(book).data_bar
live = CONTROL.live_handles()
border = outcome(lambda: bar.bar_border)
gc.collect()
report({"border": border, "released": CONTROL.live_handles() == live,
        "min_length": outcome(lambda: setattr(bar, "min_length", 3)), "read": bar.min_length,
        "image": bytes(bar.to_image(None, None)).hex()})
""", fail="%s::get_Color=%d" % (binding, MISSING))
        self.assertEqual(outcomes["border"], ["TypeError", message(binding, "get_Color"), None, None])
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["min_length"])
        self.assertEqual(outcomes["read"], 3)
        self.assertEqual(outcomes["image"], "89504e470d0a1a0a")

    def test_element_adapters_that_do_not_bind(self):
        # The icon list of an icon set and the key list of a sorter:
        # reading the collection raises the referenced-type error chained
        # onto the adapter's message, and the handle is released.
        cases = [("B188DE31", "lambda: first_condition(book).icon_set", "cf_icons", "IconSet"),
                 ("E932A1B5", "lambda: book.data_sorter", "keys", "DataSorter")]
        for element, owner, prop, owner_type in cases:
            adapter = "Vornal.Quelda.Generic.SiApiCntList_%s" % element
            with self.subTest(element=element):
                outcomes = fresh("""
book = z.Workbook()
owner = (%s)()
live = CONTROL.live_handles()
read = outcome(lambda: owner.%s)
gc.collect()
report({"read": read, "released": CONTROL.live_handles() == live,
        "owner": outcome(z.%s._type_of)})
""" % (owner, prop, owner_type), fail="%s::SqGetItem=7" % adapter)
                self.assertEqual(outcomes["read"], ["TypeError", REFERENCED, "TypeError",
                                                    message(adapter, "SqGetItem", 7)])
                self.assertTrue(outcomes["released"])
                self.assertIsNone(outcomes["owner"])

    def test_the_collection_base_check_of_multiple_filter_collection(self):
        adapter = "Vornal.Quelda.Interop.SiApiCollectionBase"
        outcomes = fresh("""
live = CONTROL.live_handles()
made = outcome(z.MultipleFilterCollection)
gc.collect()
report({"new": made, "type": outcome(z.MultipleFilterCollection._type_of),
        "released": CONTROL.live_handles() == live, "filters": outcome(z.CustomFilterCollection._type_of)})
""", fail="%s::btp_ReInterpretObj=%d" % (adapter, MISSING))
        chained = ["TypeError", REFERENCED, "TypeError", message(adapter, "btp_ReInterpretObj")]
        self.assertEqual(outcomes["new"], chained)
        self.assertEqual(outcomes["type"], chained)
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["filters"])


if __name__ == "__main__":
    unittest.main()
