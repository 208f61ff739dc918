"""The host proxies of the connection, query-table, utility, metadata,
SQL-script, Numbers and ODS types: what a failed bind does to the type, to the
types built on it and to those beside it. (test_bind_order holds which entry
points each binds, in which order.) Binds happen once per process, so every
scenario runs in a fresh interpreter."""
import unittest

import expect_connections as expect
import support
from support import REFERENCED, failing, message

B = expect.BINDINGS
# The modules and the collection maker at hand; each outcome says last
# whether its cause is also its context.
fresh = support.binding_suite(context=True, setup="""
from vornal.zaviz import externalconnections as ec, querytables as qt, utility as ut, metadata as md
from vornal.zaviz import saving as sv, numbers as nb, ods
from support_connections import collection
""").fresh


class FailedBindTests(unittest.TestCase):
    def test_a_subtype_missing_its_own_member_fails_alone(self):
        """DBConnection declares power_query_formula again: its own entry point
        missing makes DBConnection invalid, while the base, whose entry point of
        that name is bound, and the other kinds keep working."""
        outcomes = fresh("""
first = z.Workbook().data_connections[0]
report({
    "type_of": outcome(ec.DBConnection._type_of),
    "cast_to": outcome(lambda: ec.DBConnection._cast_to(first)),
    "base": [type(first).__name__, type(first.power_query_formula).__name__, first.name],
    "web": outcome(ec.WebQueryConnection._type_of),
    "model": outcome(lambda: ec.DataModelConnection._cast_to(first)),
    "bound": [line.split("::")[1] for line in CONTROL.lines("bind_log") if line.startswith(%r)],
})
""" % B["DBConnection"], fail=failing((B["DBConnection"], "get_PowerQueryFormula", 5)))
        text = message(B["DBConnection"], "get_PowerQueryFormula", 5)
        self.assertEqual(outcomes["type_of"], ["TypeError", text, None, None, True])
        self.assertEqual(outcomes["cast_to"], ["TypeError", text, None, None, True])
        self.assertEqual(outcomes["base"], ["ExternalConnection", "PowerQueryFormula", "Orders"])
        self.assertIsNone(outcomes["web"])
        self.assertIsNone(outcomes["model"])
        self.assertEqual(outcomes["bound"], ["get_ConnectionInfo 0", "set_ConnectionInfo 0",
                                             "get_PowerQueryFormula 5"])

    def test_a_base_that_does_not_bind_is_chained_in_its_subtypes(self):
        cases = [  # (the failing binding and member, the subtypes, how each is used)
            (B["ExternalConnection"], "get_Id",
             ["ec.DBConnection._type_of", "ec.DataModelConnection._type_of", "ec.WebQueryConnection._type_of"]),
            (expect.ROOT_BINDINGS["SaveOptions"], "btp_TypeOf", ["sv.SqlScriptSaveOptions"]),
            (expect.ROOT_BINDINGS["LoadOptions"], "btp_CastTo", ["nb.NumbersLoadOptions"]),
            (B["PowerQueryFormula"], "set_Name", ["qt.PowerQueryFormulaFunction._type_of"]),
        ]
        uses = sorted(use for case in cases for use in case[2])
        outcomes = fresh("""
report({
    "subtypes": {use: outcome(eval(use)) for use in %r},
    "base": outcome(ec.ExternalConnection._type_of),
    "beside": [outcome(use) for use in (sv.SqlScriptColumnTypeMap, ec.ExternalConnectionCollection._type_of,
                                        qt.PowerQueryFormulaCollection._type_of, md.MetadataOptions._type_of)],
})
""" % uses, fail=failing(*[(binding, member, -2146233069) for binding, member, _ in cases]))
        for binding, member, subtypes in cases:
            text = message(binding, member, -2146233069)
            for use in subtypes:
                with self.subTest(use=use):
                    self.assertEqual(outcomes["subtypes"][use], ["TypeError", REFERENCED, "TypeError", text, True])
        # The base itself fails with its own message, not chained; the types
        # that only hold or take it are not affected.
        self.assertEqual(outcomes["base"], ["TypeError", message(B["ExternalConnection"], "get_Id", -2146233069),
                                            None, None, True])
        self.assertEqual(outcomes["beside"], [None] * 4)

    def test_a_static_method_checks_the_binding_before_parsing(self):
        outcomes = fresh("""
report({
    "export": outcome(lambda: ut.JsonUtility.export_range_to_json(1, 2)),
    "export_none": outcome(lambda: ut.JsonUtility.export_range_to_json(None, None)),
    "import": outcome(lambda: ut.JsonUtility.import_data()),
    "new": outcome(ut.JsonUtility),
    "options": outcome(ut.ExportRangeToJsonOptions),
    "calls": [line for line in calls() if line.startswith("JsonUtility")],
})
""", fail=failing((B["JsonUtility"], "call_000_ImportData", 5)))
        text = message(B["JsonUtility"], "call_000_ImportData", 5)
        for key in ("export", "export_none", "import", "new"):
            self.assertEqual(outcomes[key], ["TypeError", text, None, None, True], key)
        self.assertIsNone(outcomes["options"])
        self.assertEqual(outcomes["calls"], [])

    def test_a_collection_and_its_element_type_fail_apart(self):
        fields = "Vornal.Daror.Ods.OdsCellFieldCollection"
        list_adapter = "Vornal.Quelda.Generic.SiApiCntList_519B5A5F"
        adapter = fresh("""
import gc
live = CONTROL.live_handles()
made = outcome(lambda: collection(%r))
gc.collect()
report({"collection": made, "released": CONTROL.live_handles() == live,
        "type_of": outcome(ods.OdsCellFieldCollection._type_of), "element": outcome(ods.OdsCellField._type_of)})
""" % fields, fail=failing((list_adapter, "SqGetItem", 7)))
        chained = ["TypeError", REFERENCED, "TypeError", message(list_adapter, "SqGetItem", 7), True]
        self.assertEqual(adapter["collection"], chained)
        self.assertTrue(adapter["released"])
        self.assertEqual(adapter["type_of"], chained)
        self.assertIsNone(adapter["element"])

        element = fresh("""
fields = collection(%r)
report({"add": fields.add(1, 2, ods.OdsCellFieldType.DATE, None), "length": len(fields),
        "type_of": outcome(ods.OdsCellFieldCollection._type_of), "item": outcome(lambda: fields[0])})
""" % fields, fail=failing((B["OdsCellField"], "get_Row", 5)))
        self.assertEqual(element["add"], 0)
        self.assertEqual(element["length"], 1)
        self.assertIsNone(element["type_of"])
        self.assertEqual(element["item"], ["TypeError", message(B["OdsCellField"], "get_Row", 5), None, None, True])


if __name__ == "__main__":
    unittest.main()
