"""The host proxies of the worksheet-content types: which entry points each
binds, in which order, and what a failed bind of a member or of a service a
type depends on does. Binds happen once per process, so every scenario runs
in a fresh interpreter."""
import json
import unittest

import expect_content as expect
from support import run_python

ASSEMBLY = "WrpInterop.Vornal.Daror"
REFERENCED = "one or more refereced type is not initialized"
ENUMERABLE = "Vornal.Quelda.Interop.SiApiEnumerable"
HYPERLINK_LIST = "Vornal.Quelda.Generic.SiApiCntList_35864FCA"
MISSING = -2146233069


def message(binding, member, status):
    return ("While initializing the host for the '%s (Assembly=%s)' type, an error occurred - Method '%s' not "
            "found (error=%d)" % (binding, ASSEMBLY, member, status))


def fresh(code, fail=None):
    """Runs code in a fresh interpreter (Control, vornal.zaviz as z, made(type
    name), outcome(call) and report(value) at hand) and returns what it
    reported."""
    prelude = """
import ctypes, gc, json
from support import Control
import vornal.zaviz as z
CONTROL = Control()
CONTROL._lib.standin_new_instance.restype = ctypes.c_void_p
CONTROL._lib.standin_new_instance.argtypes = [ctypes.c_char_p]
CONTROL.generic_wrap.restype = ctypes.py_object
CONTROL.generic_wrap.argtypes = [ctypes.c_void_p]
def made(type_name):
    # A managed object of the type handed to the module as a result.
    return CONTROL.generic_wrap(CONTROL._lib.standin_new_instance(("Vornal.Daror." + type_name).encode()))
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
        self.assertEqual(total, expect.ENTRY_POINTS)
        self.assertEqual(len(expect.BINDINGS), expect.TYPES)

    def test_the_indexer_types_ask_the_enumerable_service_and_the_lists_their_adapters(self):
        code = """
CONTROL.clear_logs()
z.%s._type_of()
owners = []
for line in CONTROL.lines("bind_log"):
    owner = line.split("::")[0]
    if not owners or owners[-1] != owner:
        owners.append(owner)
report(owners)
"""
        for name in ("Row", "RowCollection", "ExternalLinkCollection"):
            with self.subTest(name=name):
                self.assertEqual(fresh(code % name), [expect.BINDINGS[name], ENUMERABLE])
        self.assertEqual(fresh(code % "HyperlinkCollection")[:2], [expect.BINDINGS["HyperlinkCollection"],
                                                                   HYPERLINK_LIST])
        self.assertEqual(fresh(code % "Range"), [expect.BINDINGS["Range"]])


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
        # What the Parts say is left bound before each failure.
        self.assertEqual(expect.ORDERS["PageSetup"].index("get_PrintArea"), 23)
        self.assertLess(expect.ORDERS["ErrorCheckOptionCollection"].index("call_000_Add"),
                        expect.ORDERS["ErrorCheckOptionCollection"].index("call_000_BinarySearch"))


if __name__ == "__main__":
    unittest.main()
