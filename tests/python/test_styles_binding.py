"""The host proxies of the style, conditional-formatting and data-operation
types: which entry points each binds, in which order, on first use; and
what a failed bind does to the type and to the types around it. Binds
happen once per process, so every scenario runs in a fresh interpreter."""
import json
import unittest

import expect_styles as expect
from support import run_python

ASSEMBLY = "WrpInterop.Vornal.Daror"
REFERENCED = "one or more refereced type is not initialized"
MISSING = -2146233069


def message(binding, member, status=MISSING):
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
    # The exception's type and text, and its cause's (None when it has none).
    try:
        call()
    except Exception as error:
        cause = error.__cause__
        return [type(error).__name__, str(error), type(cause).__name__ if cause else None,
                str(cause) if cause else None]
    return None
def first_condition(book):
    formats = book.worksheets.get(0).conditional_formattings
    formats.add()
    conditions = formats[0]
    conditions.add_condition(z.FormatConditionType.DATA_BAR)
    return conditions[0]
"""
    env = {"ZAVIZ_STANDIN_FAIL_BIND": fail} if fail else None
    status, out, err = run_python(prelude + code, extra_env=env)
    if status != 0:
        raise AssertionError("the fresh interpreter failed (%d):\n%s%s" % (status, out, err))
    return json.loads([line for line in out.splitlines() if line.startswith("REPORT ")][-1][len("REPORT "):])


class EntryPointTests(unittest.TestCase):
    def test_each_type_binds_its_members_in_order(self):
        bound = fresh("""
for name in %r:
    getattr(z, name)._type_of()
report(CONTROL.lines("bind_log"))
""" % sorted(expect.BINDINGS))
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
        self.assertEqual(len(expect.BINDINGS), expect.TYPES)
        self.assertEqual(total, expect.ENTRY_POINTS)


class FailedBindTests(unittest.TestCase):
    def test_a_middle_style_member_that_does_not_bind(self):
        binding = expect.BINDINGS["Style"]
        outcomes = fresh("""
from support import new_wrapper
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
