"""The collection behaviour of the collection classes (the collection
adapters of their element types): length, truth, membership, append,
remove and clear, against managed lists of two element types, with the
decoded arguments the managed adapters received; how the three document
property collections share one instance."""
import unittest

from test_generic_lists import (CELL_WATCH, COLLECTION_MEMBERS, GENERIC, KINDS, LIST_MEMBERS, M, WORKSHEET,
                                BalancedCase, Kind, binds_of, run_scenario)

import vornal.zaviz as zaviz

revisions = zaviz.revisions
REVISION = Kind("66822B09", "Vornal.Daror.Revisions.RevisionCollection", "Vornal.Daror.Revisions.Revision",
                revisions.RevisionCollection, revisions.Revision)


class LengthTests(BalancedCase):
    def test_len_length_and_truth_agree(self):
        for kind in KINDS:
            for count in (0, 1, 5):
                with self.subTest(kind=kind.name, count=count):
                    managed, _ = self.managed(kind, count)
                    self.assertEqual((len(managed), managed.length, bool(managed)), (count, count, count > 0))
                    self.assertEqual(M.calls(kind.col), ["SqLength()"] * 3)
            managed, _ = self.managed(kind, 1)
            managed.append(self.element(kind, 7))
            self.assertEqual((len(managed), managed.length), (2, 2))

    def test_length_is_read_only(self):
        managed, _ = self.managed(CELL_WATCH)
        with self.assertRaises(AttributeError):
            managed.length = 3
        with self.assertRaises(AttributeError):
            del managed.length

    def test_a_negative_length_is_an_error(self):
        managed, _ = self.managed(CELL_WATCH, 2)
        self.option("length_delta", -3)
        for operation in (lambda: len(managed), lambda: managed.length, lambda: bool(managed), lambda: managed[0]):
            with self.assertRaisesRegex(ValueError, r"^__len__\(\) should return >= 0$"):
                operation()


class MembershipTests(BalancedCase):
    def test_in_and_contains(self):
        for kind in KINDS:
            managed, _ = self.managed(kind)
            present, absent = managed[2], self.element(kind, 2)
            M.clear_logs()
            self.assertEqual((present in managed, absent in managed, None in managed), (True, False, False))
            self.assertEqual((managed.contains(present), managed.contains(absent), managed.contains(None)),
                             (True, False, False))
            self.assertEqual(M.calls(kind.col), ["SqContains(2)", "SqContains(2)", "SqContains(None)"] * 2)

    def test_a_value_of_the_wrong_type_raises_instead_of_answering(self):
        for kind in KINDS:
            managed, _ = self.managed(kind)
            for operation in (lambda: 5 in managed, lambda: managed.contains(5)):
                with self.assertRaisesRegex(TypeError, self.cannot_build(kind, "int")):
                    operation()
            self.assertEqual(M.calls(kind.col), [])

    def test_any_answer_is_a_bool(self):
        managed, _ = self.managed(CELL_WATCH)
        present, absent = managed[0], self.element(CELL_WATCH, 0)
        for bias in (2, -2):
            with self.subTest(bias=bias):
                self.option("contains_bias", bias)
                for value in (present, absent):
                    self.assertIs(value in managed, True)
                    self.assertIs(managed.contains(value), True)


class ChangeTests(BalancedCase):
    def test_append_remove_clear(self):
        for kind in KINDS:
            managed, handle = self.managed(kind, 3)
            self.assertIsNone(managed.append(self.element(kind, 7)))
            self.assertIsNone(managed.append(None))
            self.assertIsNone(managed.remove(managed[1]))
            self.assertEqual(M.items(handle), [0, 2, 7, None])
            self.assertIsNone(managed.remove(None))
            with self.assertRaisesRegex(ValueError, r"^list.remove\(x\): x not in list$"):
                managed.remove(self.element(kind, 0))
            self.assertEqual([call for call in M.calls(kind.col) if call != "SqLength()"],
                             ["Add(7)", "Add(None)", "Remove(1)", "Remove(None)", "Remove(0)"])
            self.assertIsNone(managed.clear())
            self.assertEqual(M.items(handle), [])

    def test_wrong_values_and_arguments_touch_nothing(self):
        for kind in KINDS:
            managed, handle = self.managed(kind, 2)
            for operation in (managed.append, managed.remove):
                with self.assertRaisesRegex(TypeError, self.cannot_build(kind, "int")):
                    operation(5)
            x = self.element(kind, 7)
            for call in (lambda: managed.append(), lambda: managed.append(x, x), lambda: managed.append(value=x),
                         lambda: managed.clear(1), lambda: managed.contains()):
                with self.assertRaises(TypeError):
                    call()
            self.assertEqual(M.calls(kind.col), [])
            self.assertEqual(M.items(handle), [0, 1])

    def test_elements_of_a_derived_class_are_accepted(self):
        managed, handle = self.managed(REVISION, 1)
        change = M.generic_wrap(M.generic_new_element(b"Vornal.Daror.Revisions.RevisionCellChange", 9))
        self.assertIs(type(change), revisions.RevisionCellChange)
        managed.append(change)
        self.assertIn(change, managed)
        self.assertIs(type(managed[1]), revisions.Revision)
        managed.remove(change)
        self.assertEqual(M.items(handle), [0])

    def test_an_object_without_a_managed_list_reaches_the_managed_side_as_null(self):
        bare = zaviz.CellWatchCollection.__new__(zaviz.CellWatchCollection)
        for operation in (lambda: len(bare), lambda: None in bare, lambda: bare.append(None), bare.clear):
            with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.NullReferenceException\): "):
                operation()

    def test_a_managed_exception_reaches_the_caller(self):
        kind = CELL_WATCH
        managed, handle = self.managed(kind, 2)
        x = self.element(kind, 7)
        for member, operation in (("SqLength", lambda: len(managed)), ("Add", lambda: managed.append(x)),
                                  ("Remove", lambda: managed.remove(managed[0])), ("Clear", managed.clear),
                                  ("SqContains", lambda: x in managed), ("SqContains", lambda: managed.contains(x))):
            with self.subTest(member=member):
                M.raise_next(kind.col, member, "System.InvalidOperationException", member)
                with self.assertRaisesRegex(RuntimeError,
                                            r"^Proxy error\(System.InvalidOperationException\): %s$" % member):
                    operation()
        self.assertEqual(M.items(handle), [0, 1])


class SharingTests(unittest.TestCase):
    def test_the_document_property_collections_share_one_instance(self):
        result = run_scenario("""
made = []
for name in (b"Custom", b"BuiltIn", b""):
    handle = lib.standin_generic_new_list(b"Vornal.Daror.Properties." + name + b"DocumentPropertyCollection", 2)
    managed = lib.standin_generic_wrap(handle)
    made.append([type(managed).__name__, len(managed), type(managed[0]).__name__])
    del managed
result["made"] = made
""", [])
        self.assertEqual(result["made"], [["CustomDocumentPropertyCollection", 2, "DocumentProperty"],
                                          ["BuiltInDocumentPropertyCollection", 2, "DocumentProperty"],
                                          ["DocumentPropertyCollection", 2, "DocumentProperty"]])
        self.assertEqual(binds_of(result, "SiApiCntList_FCE75CE4"), LIST_MEMBERS)
        self.assertEqual(binds_of(result, "SiApiCntCollection_FCE75CE4"), COLLECTION_MEMBERS)
        adapters = [line.split("::")[0] for line in result["binds"] if line.startswith(GENERIC + "SiApiCnt")]
        self.assertEqual(adapters, [GENERIC + "SiApiCntList_FCE75CE4"] * 15 +
                         [GENERIC + "SiApiCntCollection_FCE75CE4"] * 8)
        self.assertTrue(result["balanced"])

    def test_a_failing_collection_adapter_disables_all_three_classes(self):
        result = run_scenario("""
result["made"] = [outcome(lambda: lib.standin_generic_wrap(lib.standin_generic_new_list(
    b"Vornal.Daror.Properties." + name + b"DocumentPropertyCollection", 0))) for name in (b"BuiltIn", b"", b"Custom")]
""", [GENERIC + "SiApiCntCollection_FCE75CE4::Add"])
        message = ("While initializing the host for the 'Vornal.Quelda.Generic.SiApiCntCollection_FCE75CE4 "
                   "(Assembly=WrpInterop.Vornal.Daror)' type, an error occurred - Method 'Add' not found "
                   "(error=-2146233069)")
        self.assertEqual(result["made"], [["one or more refereced type is not initialized", message, True]] * 3)
        self.assertEqual(binds_of(result, "SiApiCntCollection_FCE75CE4"), ["SqLength", "Add"])
        self.assertTrue(result["balanced"])


if __name__ == "__main__":
    unittest.main()
