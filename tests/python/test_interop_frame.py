"""The frame of the interop wrapper types that Python code cannot reach
through the module: argument converters, validity queries, the list writers
and enumerators of registered types. Reached through the probe (this suite
never imports vornal.zaviz: the probe carries its own copy of the runtime
and the types)."""
import gc
import io
import unittest

from support import BalancedCase, control, new_wrapper, run_python

import _zaviz_probe as probe

probe.start()
TYPES = probe.interop_ready()
CONTROL = control()

KINDS = ["idisposable", "iter", "iterable", "icollection", "ilist", "array", "arrlist", "colbase", "rocolbase",
         "stream"]
FORMATS = {"idisposable": "IDisposable value", "iter": "IEnumerator value", "iterable": "IEnumerable value",
           "icollection": "List value", "ilist": "List value", "array": "Array value", "arrlist": "ArrayList value",
           "colbase": "CollectionBase value", "rocolbase": "ReadOnlyCollectionBase value", "stream": "Stream"}


class ListSubclass(list):
    pass


def generator():
    yield 1


def managed(kind="list", writer=0):
    return CONTROL.py_wrap_list(writer, CONTROL.new_list(kind.encode(), 2))


def type_checks():
    return [line for line in CONTROL.lines("call_log") if "btp_IsAssignable" in line]


class ConverterTests(BalancedCase):
    def refused(self, kind, value, name):
        with self.assertRaisesRegex(TypeError, "^can't build %s from '%s'$" % (FORMATS[kind], name)):
            probe.interop_convert(kind, value)

    def test_none_is_a_null_handle_for_every_kind(self):
        for kind in KINDS:
            self.assertEqual(probe.interop_convert(kind, None), (0, 0), kind)

    def test_python_objects_passed_through(self):
        sequences = ["ilist", "array", "arrlist", "colbase", "rocolbase"]
        passed = {
            "iter": [generator(), iter([1])],
            "iterable": ["text", {1: 2}, generator(), [1]],
            "icollection": [{1}, {1: 2}, [1], "ab"],
        }
        for kind in sequences:
            passed[kind] = [ListSubclass([1]), [2]]
        for kind, values in passed.items():
            for value in values:
                with self.subTest(kind=kind, value=type(value).__name__):
                    self.assertEqual(probe.interop_convert(kind, value), (2, value))
        for kind in sequences:
            for value in ((1, 2), "ab", range(3)):
                self.assertEqual(probe.interop_convert(kind, value), (3, value))
        refusals = [("idisposable", 5, "int"), ("idisposable", [1], "list"), ("iter", [1], "list"),
                    ("iterable", 5, "int"), ("icollection", generator(), "generator")]
        refusals += [(kind, value, name) for kind in sequences for value, name in (({1: 2}, "dict"),
                                                                                   (generator(), "generator"))]
        for kind, value, name in refusals:
            with self.subTest(kind=kind, name=name):
                self.refused(kind, value, name)

    def test_wrappers_of_the_type_or_of_a_marked_type_need_no_managed_call(self):
        items = managed()
        enumerator = iter(items)
        array = managed("array", 2)
        cases = [("iter", enumerator), ("ilist", items), ("icollection", items), ("iterable", items),
                 ("array", array), ("icollection", array)]
        for kind, value in cases:
            with self.subTest(kind=kind, value=type(value).__name__):
                record_kind, handle = probe.interop_convert(kind, value)
                self.assertEqual(record_kind, 0)
                self.assertNotEqual(handle, 0)
        self.assertEqual(type_checks(), [])

    def test_other_wrappers_are_asked_about(self):
        items = managed()
        name = TYPES["_IListWrapper"].__name__
        for kind in ("iter", "idisposable", "array", "stream"):
            with self.subTest(kind=kind):
                self.refused(kind, items, "vornal.zaviz._quelda._interop." + name)
        array_as_list = managed("array", 0)
        self.assertEqual(probe.interop_convert("array", array_as_list)[0], 0)
        self.assertEqual(len(type_checks()), 5)

    def test_value_type_wrappers(self):
        struct_type = probe.core_wrapper_types()["Struct"]
        value = new_wrapper(struct_type, "StandIn.Point")
        for kind in ("array", "colbase", "stream"):
            self.refused(kind, value, "_zaviz_probe.Struct")
        probe.core_set_interface_mark(False, struct_type, TYPES["_IColWrapper"])
        self.assertEqual(probe.interop_convert("icollection", value)[0], 1)
        self.assertEqual(type_checks(), [])

    def test_streams(self):
        import vornal.dranvel
        for value in (io.BytesIO(b"x"), io.BufferedReader(io.BytesIO(b"x")), vornal.dranvel.BytesAsStream(b"x")):
            with self.subTest(value=type(value).__name__):
                self.assertEqual(probe.interop_convert("stream", value), (2, value))
        self.refused("stream", 5, "int")
        self.refused("stream", io.StringIO(), "_io.StringIO")

    def test_the_managed_side_decides_for_marked_wrappers(self):
        stream_list = CONTROL.py_wrap_list(0, CONTROL.new_stream(b"", 0, 0))
        self.assertEqual(probe.interop_convert("stream", stream_list)[0], 0)
        self.assertEqual(probe.interop_convert("idisposable", stream_list)[0], 0)
        self.assertEqual(len(type_checks()), 2)


class WriterTests(unittest.TestCase):
    def test_the_list_writers_make_the_three_list_types(self):
        before = CONTROL.live_handles()
        for which, name in enumerate(("_IListWrapper", "_ArrListWrapper", "_ArrayWrapper")):
            with self.subTest(name=name):
                wrapper = managed("array" if which == 2 else "arraylist" if which == 1 else "list", which)
                self.assertIs(type(wrapper), TYPES[name])
                self.assertEqual(list(wrapper), [0, 1])
        del wrapper
        gc.collect()
        self.assertEqual(CONTROL.live_handles(), before)

    def test_an_enumerable_over_a_python_iterable(self):
        vehicle = CONTROL.py_wrap_list(0, CONTROL.new_enumerable_over(n * n for n in range(4)))
        enumerable = TYPES["_IterableWrapper"]._cast_to(vehicle).value
        self.assertIs(type(enumerable), TYPES["_IterableWrapper"])
        self.assertEqual((list(enumerable), list(enumerable)), ([0, 1, 4, 9], []))


class EnumeratorTypeTests(unittest.TestCase):
    def test_a_registered_enumerator_type_with_the_implicit_mark(self):
        # A fresh process: the most specific type of each managed type is
        # looked up once, misses included. (__iter__: the probe's type is no
        # iterator, which iter() would refuse.)
        code = """
import support, _zaviz_probe as probe
probe.start()
types = probe.interop_ready()
control = support.control()
items = control.py_wrap_list(0, control.new_list(b"list", 2))
plain = probe.core_wrapper_types()["Plain"]
probe.core_register_type("StandIn.ItemEnumerator", plain)
first = type(items.__iter__())
probe.core_set_interface_mark(True, plain, types["_IterWrapper"])
print(first.__name__, type(items.__iter__()).__name__)
"""
        status, out, err = run_python(code)
        self.assertEqual(status, 0, err)
        self.assertEqual(out.split(), ["_IterWrapper", "Plain"])


class ValidityTests(unittest.TestCase):
    def test_every_type_is_valid_here(self):
        for kind in KINDS:
            self.assertEqual(probe.interop_state(kind), (None, (False, False, "")), kind)

    def test_interface_kinds_answer_for_their_own_proxy_only(self):
        code = """
import _zaviz_probe as probe
probe.start()
probe.interop_ready()
print(repr([probe.interop_state(kind) for kind in %r]))
""" % (KINDS,)
        for adapter, member in (("SiApiCntList", "Clear"), ("SiApiEnumerable", "GetEnumerator")):
            with self.subTest(adapter=adapter):
                status, out, err = run_python(code, extra_env={
                    "ZAVIZ_STANDIN_FAIL_BIND": "Vornal.Quelda.Interop.%s::%s=0x80131513" % (adapter, member)})
                self.assertEqual(status, 0, err)
                states = dict(zip(KINDS, eval(out)))
                text = ("While initializing the host for the 'Vornal.Quelda.Interop.%s (Assembly=WrpInterop.Vornal."
                        "Daror)' type, an error occurred - Method '%s' not found (error=-2146233069)" % (adapter, member))
                own = "ilist" if adapter == "SiApiCntList" else "iterable"
                dependants = (["colbase"] if own == "ilist" else
                              ["icollection", "ilist", "array", "arrlist", "colbase", "rocolbase"])
                for kind, (query, state) in states.items():
                    if kind == own:
                        self.assertEqual((query, state), (text, (True, False, text)), kind)
                    elif kind in dependants:
                        class_kind = kind in ("array", "arrlist", "colbase", "rocolbase")
                        self.assertEqual((query, state), (text if class_kind else None, (True, True, text)), kind)
                    else:
                        self.assertEqual((query, state), (None, (False, False, "")), kind)


if __name__ == "__main__":
    unittest.main()
