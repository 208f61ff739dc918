"""The host proxies of the slicers, tables and timelines: which entry points
each binds, in which order, on first use; and what a failed bind does to the
type and to the types around it. Binds happen once per process, so every
scenario runs in a fresh interpreter."""
import json
import unittest

import expect_tables as expect
from support import run_python

ASSEMBLY = "WrpInterop.Vornal.Daror"
REFERENCED = "one or more refereced type is not initialized"
SLICER_LIST = "Vornal.Quelda.Generic.SiApiCntList_7682F9D5"


def message(binding, member, status):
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
        getattr(getattr(z, module), name)._type_of()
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
                self.assertEqual(members, expect.ORDERS[name] + expect.B)
                self.assertEqual(len(members), expect.COUNTS[name])
                total += len(members)
        self.assertEqual(total, expect.ENTRY_POINTS)
        ours = [binding for binding in by_binding if ".WrpNs_Slicers." in binding or ".WrpNs_Tables." in binding
                or ".WrpNs_Timelines." in binding]
        self.assertEqual(sorted(ours), sorted(expect.BINDINGS.values()))
        self.assertEqual(len(ours), expect.TYPES)
        # Binding types told apart by their id only.
        stems = {}
        for binding in ours:
            stems.setdefault(binding.rsplit("_", 1)[0].rsplit(".", 1)[1], []).append(binding)
        self.assertEqual(sorted((stem, len(names)) for stem, names in stems.items()),
                         [("WrpCs_ListColu", 2), ("WrpCs_ListObje", 2), ("WrpCs_Slicer", 1), ("WrpCs_SlicerCa", 3),
                          ("WrpCs_SlicerCo", 1), ("WrpCs_TableSty", 4), ("WrpCs_TableToR", 1), ("WrpCs_Timeline", 2)])

    def test_a_collection_binds_its_element_adapters_after_its_own_members(self):
        bound = fresh("""
CONTROL.clear_logs()
z.timelines.TimelineCollection._type_of()
report(CONTROL.lines("bind_log"))
""")
        owners = []
        for line in bound:
            owner = line.split("::")[0]
            if not owners or owners[-1] != owner:
                owners.append(owner)
        # Its own proxy, then the list, collection and enumerable adapters of
        # the element; not the element's own proxy.
        self.assertEqual(owners, [expect.BINDINGS["TimelineCollection"], "Vornal.Quelda.Generic.SiApiCntList_A6982769",
                                  "Vornal.Quelda.Generic.SiApiCntCollection_A6982769",
                                  "Vornal.Quelda.Generic.SiApiEnumerable_A6982769"])


class FailedBindTests(unittest.TestCase):
    def test_a_slicer_list_adapter_that_does_not_bind(self):
        outcomes = fresh("""
book = z.Workbook()
sheet = book.worksheets.get(0)
live = CONTROL.live_handles()
result = outcome(lambda: sheet.slicers)
gc.collect()
report({"slicers": result, "released": CONTROL.live_handles() == live,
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
