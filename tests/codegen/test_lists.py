"""What the generator refuses in the catalogues of the collection and list
adapters, held against the classes of a small description: one fault at a
time, with its file and line."""
import unittest

import test_checks

COLLECTION = ("collection 1  id=CCCCCCCC  element=Gamma  collection=Alpha"
              "  to_managed=wrpPy_conv_py_to_clr_33333333_Gamma"
              "  adapter=Vornal.Quelda.Generic.SiApiCntCollection_CCCCCCCC\n")
LIST = ("list 1  id=CCCCCCCC  element=Gamma  collection=Alpha  to_managed=wrpPy_conv_py_to_clr_33333333_Gamma"
        "  to_python=wrpPy_conv_clr_to_py_33333333_Gamma  adapter=Vornal.Quelda.Generic.SiApiCntList_CCCCCCCC\n")
ITERATORS = "iterator  id=CCCCCCCC  element=Gamma  kind=class\n"


def catalogues(collection=COLLECTION, listed=LIST, iterators=ITERATORS):
    return {"generic/collections.txt": collection, "generic/lists.txt": listed, "generic/iterators.txt": iterators}


class CatalogueFaultTests(unittest.TestCase):
    faults = test_checks.FaultTests.faults

    def test_each_fault_is_reported_with_its_place(self):
        cases = [
            (catalogues(listed=LIST.replace("py_to_clr_33333333", "py_to_clr_CCCCCCCC")),
             "bindings/generic/lists.txt:1: to_managed=wrpPy_conv_py_to_clr_CCCCCCCC_Gamma, but collection 1 says "
             "wrpPy_conv_py_to_clr_33333333_Gamma"),
            (catalogues(listed=LIST.replace("clr_to_py_33333333", "clr_to_py_CCCCCCCC")),
             "bindings/generic/lists.txt:1: to_python=wrpPy_conv_clr_to_py_CCCCCCCC_Gamma, but Gamma converts with "
             "wrpPy_conv_clr_to_py_33333333_Gamma"),
            (catalogues(collection=COLLECTION.replace("CCCCCCCC", "DDDDDDDD"),
                        listed=LIST.replace("CCCCCCCC", "DDDDDDDD")),
             "bindings/generic/lists.txt:1: id=DDDDDDDD, but vornal.zaviz.Gamma binds in "
             "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Gamma_CCCCCCCC"),
            (catalogues(listed=LIST.replace("SiApiCntList_", "SiApiCntCollection_")),
             "bindings/generic/lists.txt:1: adapter=Vornal.Quelda.Generic.SiApiCntCollection_CCCCCCCC is not "
             "Vornal.Quelda.Generic.SiApiCntList_CCCCCCCC"),
            (catalogues(collection=COLLECTION.replace("collection=Alpha", "collection=Gamma"),
                        listed=LIST.replace("collection=Alpha", "collection=Gamma")),
             "bindings/generic/lists.txt:1: vornal.zaviz.Gamma does not list _IColWrapper among its interfaces"),
            (catalogues(listed=LIST.replace("element=Gamma", "element=Beta")),
             "bindings/generic/lists.txt:1: element=Beta names no class of the description"),
            (catalogues(listed=LIST.replace("list 1", "list 2")),
             "bindings/generic/lists.txt:1: the 'list' lines are not numbered 1 to 1"),
            (catalogues(listed=LIST + LIST.replace("list 1", "list 2")),
             "bindings/generic/lists.txt:2: instance 2 is in one catalogue only"),
            (catalogues(listed=LIST.replace("  to_python=", "  python=")),
             "bindings/generic/lists.txt:1: a 'list' line is its number and id, element, collection"),
            (catalogues(iterators=""),
             "bindings/generic/lists.txt:1: id CCCCCCCC has no enumerable adapter in bindings/generic/iterators.txt"),
            ({"generic/lists.txt": LIST}, "bindings/generic/collections.txt:1: the collection and list catalogues "
                                          "come together"),
        ]
        for changes, expected in cases:
            with self.subTest(expected=expected):
                faults = self.faults(changes)
                self.assertTrue(any(expected in fault for fault in faults), faults)


if __name__ == "__main__":
    unittest.main()
