"""The type registry and result wrapping (runtime/registry.cpp): names to
types, the wrapper of a managed object's most specific registered type,
interface results, boxed structs and the handles of results no wrapper
can be made for."""
import unittest

import _zaviz_probe as probe
from support import BalancedCase
from test_runtime_wrapper import CONTROL, T, sample


def type_key(handle):
    return CONTROL.type_key(handle)


def name_requests():
    return CONTROL.type_name_requests()


class RegistryTests(BalancedCase):
    """Each test registers names of its own: the caches live as long as the
    process."""

    def register(self, prefix, **entries):
        for name, declared in entries.items():
            probe.core_register_type(prefix + name, declared)

    def test_names_map_to_types(self):
        probe.core_register_type("Standin.Names.A", T.Plain)
        self.assertIs(probe.core_registered_type("Standin.Names.A"), T.Plain)
        probe.core_register_type("Standin.Names.A", T.Other)
        self.assertIs(probe.core_registered_type("Standin.Names.A"), T.Other)
        self.assertIs(probe.core_registered_type("Standin.Names.Unknown"), Ellipsis)
        probe.core_register_type("Standin.Names.\u00c9t\u00e9", T.Plain)
        self.assertIs(probe.core_registered_type("Standin.Names.\u00c9t\u00e9"), T.Plain)

    def test_write_tpo_wraps_in_the_registered_type(self):
        probe.core_register_type("Standin.Write.Other", T.Other)
        requests = name_requests()
        for _ in range(3):
            handle = sample("Standin.Write.Other")
            wrapper = probe.core_write_tpo(handle, type_key(handle))
            self.assertIs(type(wrapper), T.Other)
            self.assertEqual(probe.core_wrapper_handle(wrapper), handle)
        self.assertEqual(name_requests(), requests + 1)  # hits are cached by key

    def test_write_tpo_of_an_unregistered_type_fails_every_time(self):
        requests = name_requests()
        with self.assertBalanced():
            for _ in range(3):
                handle = sample("Standin.Write.Unregistered")
                with self.assertRaises(TypeError) as caught:
                    probe.core_write_tpo(handle, type_key(handle))
                self.assertEqual(str(caught.exception), "unknown wrapper type")
        self.assertEqual(name_requests(), requests + 3)  # misses are not cached there

    def test_try_write_tpo(self):
        self.register("Standin.Try.", Other=T.Other, Broken=T.Broken)
        with self.assertBalanced(T.Other, T.Broken):
            handle = sample("Standin.Try.Other")
            status, wrapper, pending = probe.core_try_write_tpo(handle, type_key(handle))
            self.assertEqual((status, type(wrapper), pending), (1, T.Other, None))
            handle = sample("Standin.Try.Unregistered")
            self.assertEqual(probe.core_try_write_tpo(handle, type_key(handle)), (0, Ellipsis, None))
            handle = sample("Standin.Try.Broken")
            status, wrapper, pending = probe.core_try_write_tpo(handle, type_key(handle))
            self.assertEqual((status, wrapper, type(pending)), (-1, None, TypeError))
            del wrapper

    def test_interface_results_take_the_specific_type_that_lists_the_interface(self):
        self.register("Standin.Ifc.", Lists=T.Other, Plain=T.Plain)
        probe.core_set_interface_mark(True, T.Other, T.IFace)

        def convert(type_name, declared, converter="ifcimpl", kind=0):
            handle = sample(type_name)
            return probe.core_convert_result(converter, kind, handle, type_key(handle), declared)

        with self.assertBalanced(T.Other, T.Plain, T.IFace):
            for converter in ("ifcimpl", "wps"):
                with self.subTest(converter=converter):
                    self.assertIs(type(convert("Standin.Ifc.Lists", T.IFace, converter)), T.Other)
                    self.assertIs(type(convert("Standin.Ifc.Lists", T.Silent, converter)), T.Silent)
                    self.assertIs(type(convert("Standin.Ifc.Plain", T.IFace, converter)), T.IFace)
                    self.assertIs(type(convert("Standin.Ifc.Unregistered", T.IFace, converter)), T.IFace)
            self.assertIs(type(convert("Standin.Ifc.Lists", T.IFace, "absobj")), T.Other)
            self.assertIs(type(convert("Standin.Ifc.Plain", T.IFace, "absobj")), T.Plain)
            self.assertIs(type(convert("Standin.Ifc.Lists", T.IFace, "btpobj", 1)), T.Other)
            self.assertIs(type(convert("Standin.Ifc.Lists", T.IFace, "btpobj", 0)), T.IFace)

    def test_most_specific_lookups_remember_misses(self):
        handle = sample("Standin.Specific.Unregistered")
        key = type_key(handle)
        requests = name_requests()
        for _ in range(3):
            self.assertIsNone(probe.core_runtime_type(True, handle, key))
        self.assertEqual(name_requests(), requests + 1)
        for _ in range(2):
            self.assertIsNone(probe.core_runtime_type(False, handle, key))
        self.assertEqual(name_requests(), requests + 3)
        requests = name_requests()
        handle_kind0 = sample("Standin.Specific.NotAsked")
        probe.core_convert_result("btpobj", 0, handle_kind0, type_key(handle_kind0), T.Plain)
        self.assertEqual(name_requests(), requests)  # no lookup for kind 0
        CONTROL.free_handle(handle)

    def test_struct_result_is_boxed_for_the_declared_interface(self):
        with self.assertBalanced(T.IFace):
            live = CONTROL.live_handles()
            handle = sample("Standin.Boxed.Value", 9, struct=True)
            wrapper = probe.core_convert_result("wps", 1, handle, type_key(handle), T.IFace)
            self.assertIs(type(wrapper), T.IFace)
            boxed = probe.core_wrapper_handle(wrapper)
            self.assertNotEqual(boxed, handle)
            self.assertEqual(CONTROL.live_handles(), live + 1)  # the struct handle was released
            self.assertEqual(CONTROL.type_name(boxed), b"Standin.Boxed.Value")
            self.assertEqual(hash(wrapper), 9)
            del wrapper
        probe.core_register_type("Standin.Boxed.Listed", T.Other)
        probe.core_set_interface_mark(True, T.Other, T.IFace)
        handle = sample("Standin.Boxed.Listed", struct=True)
        wrapper = probe.core_convert_result("wps", 1, handle, type_key(handle), T.IFace)
        self.assertEqual((type(wrapper), probe.core_wrapper_handle(wrapper)), (T.Other, handle))

    def test_python_objects_come_back_as_themselves(self):
        iterator = iter([1, 2])
        for converter in ("wps", "absobj"):
            with self.subTest(converter=converter), self.assertBalanced(iterator):
                self.assertIs(probe.core_convert_result(converter, 2, iterator, 0, T.IFace), iterator)

    def test_null_handles_give_none(self):
        for converter in ("clsobj", "ifcimpl", "wps", "btpobj", "absobj", "vlarr"):
            for kind in (0, 1):
                with self.subTest(converter=converter, kind=kind):
                    self.assertIsNone(probe.core_convert_result(converter, kind, None, 0, T.Plain, T.Other))
        self.assertIsNone(probe.core_return_none())

    def test_variant_results_choose_by_kind(self):
        for kind, expected in ((0, T.Plain), (1, T.Other), (5, T.Other)):
            with self.subTest(kind=kind):
                handle = sample("Standin.Variant")
                self.assertIs(type(probe.core_convert_result("vlarr", kind, handle, 0, T.Plain, T.Other)), expected)

    def test_handle_released_when_no_wrapper_can_be_made(self):
        probe.core_register_type("Standin.Fail.Broken", T.Broken)
        with self.assertBalanced(T.Broken):
            for converter in ("clsobj", "generic_new", "ifcimpl", "wps", "btpobj", "absobj", "vlarr"):
                with self.subTest(converter=converter):
                    handle = sample("Standin.Fail.Unregistered")
                    with self.assertRaises(TypeError) as caught:
                        probe.core_convert_result(converter, 0, handle, type_key(handle), T.Broken, T.Broken)
                    self.assertEqual(str(caught.exception), "one or more refereced type is not initialized")
            handle = sample("Standin.Fail.Broken")
            with self.assertRaises(TypeError):
                probe.core_write_tpo(handle, type_key(handle))
            handle = sample("Standin.Fail.Struct", struct=True)
            with self.assertRaises(TypeError):
                probe.core_convert_result("wps", 1, handle, type_key(handle), T.Broken)

    def test_conversions_leave_references_and_handles_balanced(self):
        probe.core_register_type("Standin.Loop.Other", T.Other)
        probe.core_register_type("Standin.Loop.Other.Value", T.Other)
        probe.core_set_interface_mark(True, T.Other, T.IFace)
        with self.assertBalanced(T.Plain, T.Other, T.IFace, T.Struct):
            for _ in range(100):
                for converter, kind, struct in (("clsobj", 0, False), ("ifcimpl", 0, False), ("wps", 0, False),
                                                ("wps", 1, True), ("btpobj", 1, False), ("absobj", 0, False),
                                                ("vlarr", 1, False)):
                    for name in ("Standin.Loop.Other", "Standin.Loop.Unregistered"):
                        handle = sample(name + ".Value" * struct, struct=struct)
                        probe.core_convert_result(converter, kind, handle, type_key(handle), T.IFace, T.Plain)
                handle = sample("Standin.Loop.Other")
                probe.core_write_tpo(handle, type_key(handle))
                handle = sample("Standin.Loop.Unregistered")
                probe.core_try_write_tpo(handle, type_key(handle))


if __name__ == "__main__":
    unittest.main()
