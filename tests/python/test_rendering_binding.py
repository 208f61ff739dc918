"""The host proxies of the rendering types: which entry points each binds,
in which order, on first use; and what a failed bind does: to the sheet
set's static fields, and to the page-saving argument classes built on
PageSavingArgs. Binds happen once per process, so every scenario runs in
a fresh interpreter."""
import json
import unittest

import expect_rendering as expect
from support import run_python

ASSEMBLY = "WrpInterop.Vornal.Daror"
REFERENCED = "one or more refereced type is not initialized"
MISSING = -2146233069


def message(name, member, status=MISSING):
    return ("While initializing the host for the '%s (Assembly=%s)' type, an error occurred - Method '%s' not "
            "found (error=%d)" % (expect.BINDINGS[name], ASSEMBLY, member, status))


def fresh(code, failing=None):
    """Runs code in a fresh interpreter (Control, vornal.zaviz as z, R its
    rendering module, new(cls), outcome(call), balanced(call) and
    report(value) at hand) and returns what it reported."""
    prelude = """
import gc, json
from support import Control, new_wrapper
import vornal.zaviz as z
R = z.rendering
CONTROL = Control()
def new(cls):
    return new_wrapper(cls, "Vornal.Daror.Rendering." + cls.__name__)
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
def balanced(call):
    # The outcome of call, and whether it left the live handles as they were.
    gc.collect()
    live = CONTROL.live_handles()
    result = outcome(call)
    gc.collect()
    return [result, CONTROL.live_handles() == live]
"""
    env = {"ZAVIZ_STANDIN_FAIL_BIND": failing} if failing else None
    status, out, err = run_python(prelude + code, extra_env=env)
    if status != 0:
        raise AssertionError("the fresh interpreter failed (%d):\n%s%s" % (status, out, err))
    return json.loads([line for line in out.splitlines() if line.startswith("REPORT ")][-1][len("REPORT "):])


def plain(text):
    return ["TypeError", text, None, None]


def chained(text):
    return ["TypeError", REFERENCED, "TypeError", text]


class EntryPointTests(unittest.TestCase):
    def test_each_type_binds_its_members_in_order(self):
        bound = fresh("""
for module, names in %r:
    holder = z
    for part in module.split("."):
        holder = getattr(holder, part)
    for name in names:
        getattr(holder, name)._type_of()
report(CONTROL.lines("bind_log"))
""" % sorted(expect.MODULES.items()))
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
                services = expect.I if name == "IPageSavingCallback" else expect.B
                self.assertEqual(members, expect.ORDERS[name] + services)
                self.assertEqual(len(members), expect.COUNTS[name])
                total += len(members)
        self.assertEqual(total, expect.ENTRY_POINTS)
        ours = [binding for binding in by_binding if ".WrpNs_Rendering." in binding]
        self.assertEqual(sorted(ours), sorted(expect.BINDINGS.values()))
        self.assertEqual(len(ours), expect.TYPES)

    def test_a_subtype_binds_its_own_proxy_then_its_base(self):
        bound = fresh("""
CONTROL.clear_logs()
R.PageStartSavingArgs._type_of()
report(CONTROL.lines("bind_log"))
""")
        owners = []
        for line in bound:
            owner = line.split("::")[0]
            if not owners or owners[-1] != owner:
                owners.append(owner)
        self.assertEqual(owners, [expect.BINDINGS["PageStartSavingArgs"], expect.BINDINGS["PageSavingArgs"]])


class FailedBindTests(unittest.TestCase):
    def test_a_sheet_set_that_does_not_bind(self):
        outcomes = fresh("""
options = R.ImageOrPrintOptions()
report({"class": [outcome(lambda: R.SheetSet.active), outcome(lambda: R.SheetSet.all)],
        "new": balanced(lambda: R.SheetSet([0])),
        "options": outcome(lambda: options.quality),
        "set": outcome(lambda: setattr(options, "sheet_set", None)),
        "calls": [line for line in CONTROL.lines("call_log") if line.startswith("SheetSet.")]})
""", failing="%s::getsa_Visible=%d" % (expect.BINDINGS["SheetSet"], MISSING))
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
""", failing="%s::get_PageCount=%d" % (expect.BINDINGS["PageSavingArgs"], MISSING))
        text = message("PageSavingArgs", "get_PageCount")
        self.assertEqual(outcomes["base"], plain(text))
        for key in ("type_of", "end_type_of", "new", "start_new", "convert"):
            self.assertEqual(outcomes[key], chained(text), key)
        self.assertIsNone(outcomes["none"])
        self.assertIsNone(outcomes["options"])


if __name__ == "__main__":
    unittest.main()
