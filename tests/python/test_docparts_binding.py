"""The host proxies of the document-part types: what a failed bind does to the
type, to the revision kinds built on Revision and to the collections built
on the interop proxies. (test_bind_order holds which entry points each
binds, in which order.) Binds happen once per process, so every scenario
runs in a fresh interpreter."""
import unittest

import expect_docparts as expect
import support
from support import REFERENCED, message

REVISION = expect.BINDINGS["Revision"]
CELL_CHANGE = expect.BINDINGS["RevisionCellChange"]
KINDS = ["RevisionAutoFormat", "RevisionCellChange", "RevisionCellComment", "RevisionCellMove", "RevisionCustomView",
         "RevisionDefinedName", "RevisionFormat", "RevisionInsertDelete", "RevisionInsertSheet",
         "RevisionMergeConflict", "RevisionQueryTable", "RevisionRenameSheet"]
INTEROP = "Vornal.Quelda.Interop."


# The modules at hand; each outcome says last whether its cause is also its
# context.
fresh = support.binding_suite(context=True, setup="""
from vornal.zaviz import digitalsignatures as ds, markup as mk, revisions as rv
""").fresh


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
