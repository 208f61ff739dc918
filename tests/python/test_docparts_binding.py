"""The host proxies of the document-part types: which entry points each
binds, in which order, on first use; and what a failed bind does to the
type, to the revision kinds built on Revision and to the collections built
on the interop proxies. Binds happen once per process, so every scenario
runs in a fresh interpreter."""
import json
import unittest

import expect_docparts as expect
from support import run_python

ASSEMBLY = "WrpInterop.Vornal.Daror"
REFERENCED = "one or more refereced type is not initialized"
REVISION = expect.BINDINGS["Revision"]
CELL_CHANGE = expect.BINDINGS["RevisionCellChange"]
KINDS = ["RevisionAutoFormat", "RevisionCellChange", "RevisionCellComment", "RevisionCellMove", "RevisionCustomView",
         "RevisionDefinedName", "RevisionFormat", "RevisionInsertDelete", "RevisionInsertSheet",
         "RevisionMergeConflict", "RevisionQueryTable", "RevisionRenameSheet"]
INTEROP = "Vornal.Quelda.Interop."


def message(binding, member, status):
    return ("While initializing the host for the '%s (Assembly=%s)' type, an error occurred - Method '%s' not "
            "found (error=%d)" % (binding, ASSEMBLY, member, status))


PRELUDE = """
import json
import vornal.zaviz as z
from vornal.zaviz import digitalsignatures as ds, markup as mk, revisions as rv
from support import control
CONTROL = control()

def report(value):
    print('REPORT ' + json.dumps(value))

# What a call gives: None, or the exception's type and text and its cause's
# type and text, and whether the cause is also its context.
def outcome(call):
    try:
        call()
    except Exception as error:
        cause = error.__cause__
        return [type(error).__name__, str(error), type(cause).__name__ if cause else None,
                str(cause) if cause else None, cause is error.__context__]
    return None
"""


def fresh(code, fail=None):
    env = {"ZAVIZ_STANDIN_FAIL_BIND": fail} if fail else None
    status, out, err = run_python(PRELUDE + code, extra_env=env)
    if status != 0:
        raise AssertionError("the fresh interpreter failed (%d):\n%s%s" % (status, out, err))
    return json.loads([line for line in out.splitlines() if line.startswith("REPORT ")][-1][len("REPORT "):])


class EntryPointTests(unittest.TestCase):
    def test_each_type_binds_its_members_in_member_order_on_first_use(self):
        outcome = fresh("""
before = [line for line in CONTROL.lines("bind_log") if "WrpCs_" in line]
for module, names in %r.items():
    for name in names:
        getattr(getattr(z, module), name)._type_of()
report({"before": before, "bound": CONTROL.lines("bind_log")})
""" % expect.MODULES)
        self.assertEqual(outcome["before"], [])
        by_binding = {}
        for line in outcome["bound"]:
            target, status = line.rsplit(" ", 1)
            binding, member = target.split("::")
            self.assertEqual(status, "0", line)
            by_binding.setdefault(binding, []).append(member)
        self.assertEqual(sorted(name for names in expect.MODULES.values() for name in names), sorted(expect.BINDINGS))
        for name, binding in sorted(expect.BINDINGS.items()):
            with self.subTest(name=name):
                members = by_binding.get(binding, [])
                self.assertEqual(len(members), expect.COUNTS[name])
                self.assertEqual(members, expect.ORDERS[name])
        self.assertEqual(sum(expect.COUNTS.values()), 717)


class FailedBindTests(unittest.TestCase):
    def test_revision_failing_fails_every_kind_chained(self):
        outcomes = fresh("""
report({
    "kinds": {name: outcome(getattr(rv, name)._type_of) for name in %r},
    "revision": outcome(rv.Revision._type_of),
    "collection": outcome(rv.RevisionCollection._type_of),
    "log": outcome(rv.RevisionLog._type_of),
})
""" % KINDS, fail="%s::get_Worksheet=5" % REVISION)
        text = message(REVISION, "get_Worksheet", 5)
        for name in KINDS:
            with self.subTest(kind=name):
                self.assertEqual(outcomes["kinds"][name], ["TypeError", REFERENCED, "TypeError", text, True])
        self.assertEqual(outcomes["revision"], ["TypeError", text, None, None, True])
        # The collection asks the generic adapters of its element, not the
        # element's state; the log only holds a collection.
        self.assertIsNone(outcomes["collection"])
        self.assertIsNone(outcomes["log"])

    def test_a_kind_missing_its_own_member_fails_alone(self):
        outcomes = fresh("""
revisions = z.Workbook().worksheets.revision_logs[0].revisions
first = revisions[0]
report({
    "kind": outcome(lambda: rv.RevisionCellChange._cast_as(first)),
    "revision": [type(first).__name__, first.id, int(first.type)],
    "others": [outcome(getattr(rv, name)._type_of) for name in %r if name != "RevisionCellChange"],
    "comment": rv.RevisionCellComment._cast_as(revisions[2]).value.cell_name,
})
""" % KINDS, fail="%s::get_NewValue=5" % CELL_CHANGE)
        self.assertEqual(outcomes["kind"], ["TypeError", message(CELL_CHANGE, "get_NewValue", 5), None, None, True])
        self.assertEqual(outcomes["revision"], ["Revision", 1, 2])
        self.assertEqual(outcomes["others"], [None] * 11)
        self.assertEqual(outcomes["comment"], "A1")

    def test_the_collections_on_interop_proxies_take_their_failures_chained(self):
        enumerable = fresh("""
report({"signatures": outcome(ds.DigitalSignatureCollection), "signature": outcome(ds.DigitalSignature._type_of),
        "setting": outcome(mk.SmartTagSetting._type_of)})
""", fail="%sSiApiEnumerable::CreateInstanceFromPyIterable=5" % INTEROP)
        text = message(INTEROP + "SiApiEnumerable", "CreateInstanceFromPyIterable", 5)
        self.assertEqual(enumerable["signatures"], ["TypeError", REFERENCED, "TypeError", text, True])
        self.assertEqual(enumerable["setting"], ["TypeError", REFERENCED, "TypeError", text, True])
        self.assertIsNone(enumerable["signature"])

        colbase = fresh("""
report({"setting": outcome(mk.SmartTagSetting._type_of), "signatures": outcome(ds.DigitalSignatureCollection)})
""", fail="%sSiApiCollectionBase::btp_ReInterpretObj=5" % INTEROP)
        text = message(INTEROP + "SiApiCollectionBase", "btp_ReInterpretObj", 5)
        self.assertEqual(colbase["setting"], ["TypeError", REFERENCED, "TypeError", text, True])
        self.assertIsNone(colbase["signatures"])


if __name__ == "__main__":
    unittest.main()
