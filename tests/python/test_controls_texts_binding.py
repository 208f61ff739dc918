"""The host proxies of the ActiveX controls, equation nodes and texts: what a
failed bind does to the type and to the types built on it. (test_bind_order
holds which entry points each binds, in which order.) Binds happen once per
process, so every scenario runs in a fresh interpreter."""
import unittest

import expect_controls_texts as expect
import support
from support import REFERENCED, message

FONT_SETTING = "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_FontSett_2E562D66"
# The three modules at hand as A, E and T.
fresh = support.binding_suite(setup="""
A, E, T = z.drawing.activexcontrols, z.drawing.equations, z.drawing.texts
""").fresh


class FailedBindTests(unittest.TestCase):
    def test_a_control_base_that_does_not_bind(self):
        binding = expect.BINDINGS["ActiveXControlBase"]
        outcomes = fresh("""
report({name: [outcome(getattr(A, name)._type_of), outcome(getattr(A, name)._type_of), outcome(getattr(A, name))]
        for name in %r})
""" % expect.MODULES["activexcontrols"], fail="%s::set_LinkedCell=7" % binding)
        text = message(binding, "set_LinkedCell", 7)
        self.assertEqual(len(outcomes), 14)
        for name, results in outcomes.items():
            with self.subTest(name=name):
                expected = (["TypeError", text, None, None] if name == "ActiveXControlBase"
                            else ["TypeError", REFERENCED, "TypeError", text])
                # Computed once: the same error each time, before the constructor's own refusal.
                self.assertEqual(results, [expected] * 3)

    def test_a_toggle_button_that_does_not_bind(self):
        binding = expect.BINDINGS["ToggleButtonActiveXControl"]
        outcomes = fresh("""
report({name: outcome(getattr(A, name)._type_of) for name in %r})
""" % expect.MODULES["activexcontrols"], fail="%s::set_IsTripleState=7" % binding)
        text = message(binding, "set_IsTripleState", 7)
        for name, result in outcomes.items():
            with self.subTest(name=name):
                if name == "ToggleButtonActiveXControl":
                    self.assertEqual(result, ["TypeError", text, None, None])
                elif name == "RadioButtonActiveXControl":
                    self.assertEqual(result, ["TypeError", REFERENCED, "TypeError", text])
                else:
                    self.assertIsNone(result)

    def test_a_font_setting_that_does_not_bind(self):
        outcomes = fresh("""
report({"no arguments": outcome(E.EquationNode.create_node),
        "wrong arguments": outcome(lambda: E.EquationNode.create_node(1, 2, 3)),
        "node": outcome(E.EquationNode._type_of),
        "kind": outcome(E.MatrixEquationNode._type_of),
        "paragraph": outcome(T.TextParagraph._type_of),
        "bullet": outcome(T.CharacterBulletValue),
        "calls": [line for line in CONTROL.lines("call_log") if "CreateNode" in line]})
""", fail="%s::btp_CastAs=7" % FONT_SETTING)
        chained = ["TypeError", REFERENCED, "TypeError", message(FONT_SETTING, "btp_CastAs", 7)]
        # The host state is checked before the arguments are looked at.
        # A kind two steps away carries the same message.
        for key in ("no arguments", "wrong arguments", "node", "kind", "paragraph"):
            self.assertEqual(outcomes[key], chained, key)
        self.assertIsNone(outcomes["bullet"])
        self.assertEqual(outcomes["calls"], [])

    def test_a_bullet_value_that_does_not_bind(self):
        binding = expect.BINDINGS["BulletValue"]
        outcomes = fresh("""
kinds = ["AutoNumberedBulletValue", "CharacterBulletValue", "NoneBulletValue", "PictureBulletValue"]
live = CONTROL.live_handles()
result = {name: outcome(getattr(T, name)) for name in kinds}
gc.collect()
result["released"] = CONTROL.live_handles() == live
result["bullet"] = outcome(T.Bullet._type_of)
result["calls"] = [line for line in CONTROL.lines("call_log") if "BulletValue" in line]
report(result)
""", fail="%s::get_Type=7" % binding)
        chained = ["TypeError", REFERENCED, "TypeError", message(binding, "get_Type", 7)]
        for name in ("AutoNumberedBulletValue", "CharacterBulletValue", "NoneBulletValue", "PictureBulletValue"):
            self.assertEqual(outcomes[name], chained, name)
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["bullet"])
        self.assertEqual(outcomes["calls"], [])  # no constructor ran


if __name__ == "__main__":
    unittest.main()
