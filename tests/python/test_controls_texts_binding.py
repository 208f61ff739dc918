"""The host proxies of the ActiveX controls, equation nodes and texts: which
entry points each binds, in which order, on first use; and what a failed
bind does to the type and to the types built on it. Binds happen once per
process, so every scenario runs in a fresh interpreter."""
import json
import unittest

import expect_controls_texts as expect
from support import run_python

ASSEMBLY = "WrpInterop.Vornal.Daror"
REFERENCED = "one or more refereced type is not initialized"
FONT_SETTING = "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_FontSett_2E562D66"


def message(binding, member, status):
    return ("While initializing the host for the '%s (Assembly=%s)' type, an error occurred - Method '%s' not "
            "found (error=%d)" % (binding, ASSEMBLY, member, status))


def fresh(code, fail=None):
    """Runs code in a fresh interpreter (Control, vornal.zaviz as z, the
    three modules as A, E and T, outcome(call) and report(value) at hand) and
    returns what it reported."""
    prelude = """
import gc, json
from support import Control
import vornal.zaviz as z
A, E, T = z.drawing.activexcontrols, z.drawing.equations, z.drawing.texts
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
        getattr(getattr(z.drawing, module), name)._type_of()
report(CONTROL.lines("bind_log"))
""" % sorted(expect.MODULES.items()))
        by_binding = {}
        for line in bound:
            target, status = line.rsplit(" ", 1)
            binding, member = target.split("::")
            self.assertEqual(status, "0", line)
            by_binding.setdefault(binding, []).append(member)
        for module, names in sorted(expect.MODULES.items()):
            total = 0
            for name in names:
                with self.subTest(name=name):
                    members = by_binding.get(expect.BINDINGS[name], [])
                    self.assertEqual(members, expect.ORDERS[name] + expect.B)
                    self.assertEqual(len(members), expect.COUNTS[name])
                    total += len(members)
            self.assertEqual((len(names), total), expect.TOTALS[module], module)
        # The types of the three namespaces bind nothing else of theirs.
        ours = [binding for binding in by_binding
                if any(".WrpNs_%s." % space in binding for space in ("ActiveXControls", "Equations", "Texts"))]
        self.assertEqual(sorted(ours), sorted(expect.BINDINGS.values()))

    def test_a_node_kind_binds_its_own_then_the_base_chain(self):
        bound = fresh("""
CONTROL.clear_logs()
E.FractionEquationNode._type_of()
report(CONTROL.lines("bind_log"))
""")
        owners = []
        for line in bound:
            owner = line.split("::")[0]
            if not owners or owners[-1] != owner:
                owners.append(owner)
        self.assertEqual(owners, [expect.BINDINGS["FractionEquationNode"], expect.BINDINGS["EquationNode"],
                                  FONT_SETTING])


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
