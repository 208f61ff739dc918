"""The host proxies of the load and save options, settings, font sources,
format detection and callback interfaces: what a failed bind does to the
types that depend on it. (test_bind_order holds which entry points each
binds, in which order.) Binds happen once per process, so every scenario
runs in a fresh interpreter."""
import unittest

import expect_options as expect
from support import REFERENCED, chained, fresh, message, plain

HTML_TABLE_LIST = "Vornal.Quelda.Generic.SiApiCntList_0579982B"


def binding_error(name, member, status):
    return plain(message(expect.BINDINGS[name], member, status))


def chained_error(name, member, status):
    return chained(message(expect.BINDINGS[name], member, status))


class FailedBindTests(unittest.TestCase):
    def test_a_failed_save_options_fails_its_eighteen_subclasses(self):
        outcomes = fresh("""
report({"own": [outcome(z.SaveOptions._type_of), outcome(lambda: z.Workbook().save("x.txt", z.XlsSaveOptions))],
        "subclasses": dict((name, [outcome(getattr(z, name)._type_of), outcome(getattr(z, name))])
                           for name in %r),
        "stream_provider": outcome(z.StreamProviderOptions)})
""" % expect.SAVE_OPTIONS, fail="%s::get_ClearData=5" % expect.BINDINGS["SaveOptions"])
        self.assertEqual(outcomes["own"][0], binding_error("SaveOptions", "get_ClearData", 5))
        self.assertEqual(sorted(outcomes["subclasses"]), sorted(expect.SAVE_OPTIONS))
        for name, (type_of, made) in sorted(outcomes["subclasses"].items()):
            with self.subTest(name=name):
                self.assertEqual(type_of, chained_error("SaveOptions", "get_ClearData", 5))
                if name.startswith("Paginated"):
                    # No constructor: its own refusal comes after the state check.
                    self.assertEqual(made[:2], type_of[:2])
                else:
                    self.assertEqual(made, type_of)
        self.assertIsNone(outcomes["stream_provider"])

    def test_a_failed_load_options_fails_the_text_and_format_load_options(self):
        outcomes = fresh("""
report({"own": outcome(z.LoadOptions), "subclasses": dict((name, outcome(getattr(z, name)._type_of))
                                                          for name in %r),
        "filter": outcome(z.LoadFilter)})
""" % expect.LOAD_OPTIONS, fail="%s::get_Password=6" % expect.BINDINGS["LoadOptions"])
        self.assertEqual(outcomes["own"], binding_error("LoadOptions", "get_Password", 6))
        self.assertEqual(outcomes["subclasses"], dict((name, chained_error("LoadOptions", "get_Password", 6))
                                                      for name in expect.LOAD_OPTIONS))
        self.assertIsNone(outcomes["filter"])

    def test_a_failed_font_source_base_fails_the_three_font_sources(self):
        outcomes = fresh("""
report({"own": outcome(z.FontSourceBase._type_of),
        "made": [outcome(lambda: z.FileFontSource("a.ttf")), outcome(lambda: z.FolderFontSource("f", True)),
                 outcome(lambda: z.MemoryFontSource(b"x"))],
        "configs": outcome(lambda: z.FontConfigs.default_font_name)})
""", fail="%s::get_Type=7" % expect.BINDINGS["FontSourceBase"])
        self.assertEqual(outcomes["own"], binding_error("FontSourceBase", "get_Type", 7))
        self.assertEqual(outcomes["made"], [chained_error("FontSourceBase", "get_Type", 7)] * 3)
        self.assertIsNone(outcomes["configs"])

    def test_a_failed_interface_is_never_chained_and_still_takes_none(self):
        outcomes = fresh("""
options = z.CalculationOptions()
gc.collect()
live = CONTROL.live_handles()
held = outcome(lambda: options.custom_function)
gc.collect()
released = CONTROL.live_handles() == live
def set_none():
    options.custom_function = None
report({"type_of": outcome(z.ICustomFunction._type_of), "made": outcome(z.ICustomFunction),
        "assignable": outcome(lambda: z.ICustomFunction._is_assignable(None)),
        "reinterpret": outcome(lambda: z.ICustomFunction._reinterpret_obj(options)),
        "look_alike": outcome(lambda: setattr(options, "custom_function", 5)),
        "held": held, "released": released, "none": outcome(set_none),
        "calls": [line for line in CONTROL.lines("call_log") if "CustomFunction" in line]})
""", fail="%s::call_000_CalculateCustomFunction=3" % expect.BINDINGS["ICustomFunction"])
        error = binding_error("ICustomFunction", "call_000_CalculateCustomFunction", 3)
        for key in ("type_of", "made", "assignable", "held"):
            self.assertEqual(outcomes[key], error, key)
        self.assertEqual(outcomes["reinterpret"][:2], [
            "TypeError", "cannot convert from  'vornal.zaviz.CalculationOptions' to 'vornal.zaviz.ICustomFunction'"])
        self.assertEqual(outcomes["look_alike"][:2], ["TypeError", "can't build ICustomFunction value from 'int'"])
        self.assertIsNone(outcomes["none"])
        # The getter ran; its result could not be wrapped, and its handle went back.
        self.assertTrue(outcomes["released"])
        self.assertEqual(outcomes["calls"], ["CalculationOptions.get_CustomFunction()",
                                             "CalculationOptions.set_CustomFunction(None)"])

    def test_a_failed_format_info_fails_only_the_wrapping_of_a_detection(self):
        outcomes = fresh("""
import io
gc.collect()
live = CONTROL.live_handles()
detected = outcome(lambda: z.FileFormatUtil.detect_file_format(io.BytesIO(b"PK")))
gc.collect()
report({"detected": detected, "released": CONTROL.live_handles() == live,
        "calls": [line for line in CONTROL.lines("call_log") if "DetectFileFormat" in line],
        "util": outcome(z.FileFormatUtil._type_of)})
""", fail="%s::get_LoadFormat=4" % expect.BINDINGS["FileFormatInfo"])
        self.assertEqual(outcomes["detected"], binding_error("FileFormatInfo", "get_LoadFormat", 4))
        self.assertEqual(outcomes["calls"], ["FileFormatUtil.call_000_DetectFileFormat(<py 2>)"])
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["util"])

    def test_a_failed_table_option_list_adapter_fails_the_list_only(self):
        outcomes = fresh("""
options = z.HtmlLoadOptions()
option = z.HtmlTableLoadOption()
option.table_index = 3
report({"list": outcome(lambda: options.table_load_optioins), "type_of": outcome(z.HtmlTableLoadOptions._type_of),
        "option": [outcome(z.HtmlTableLoadOption._type_of), option.table_index]})
""", fail="%s::SqGetItem=9" % HTML_TABLE_LIST)
        chained = ["TypeError", REFERENCED, "TypeError", message(HTML_TABLE_LIST, "SqGetItem", 9)]
        self.assertEqual(outcomes["list"], chained)
        self.assertEqual(outcomes["type_of"], chained)
        self.assertEqual(outcomes["option"], [None, 3])


if __name__ == "__main__":
    unittest.main()
