"""The wrapper base (runtime/wrapper.cpp): releasing the handle, hash,
equality, repr and get_type through the object host, and knowing the
module's own wrappers. The fixtures at the top (the probe's wrapper types
and the stand-in's sample objects) are shared with test_runtime_registry."""
import types
import unittest

import _zaviz_probe as probe
from support import BalancedCase, captured_stderr, control

probe.start()
CONTROL = control()

T = types.SimpleNamespace(**probe.core_wrapper_types())
probe.core_load_type_converter()

# What a stand-in sample object does instead of answering.
HASH_RAISES, EQUALS_RAISES, NO_TEXT = 1, 2, 4

OBJECT_HOST = "Vornal.Quelda.Interop.ObjectHost"


def sample(type_name, value=0, behaviour=0, struct=False):
    """A handle of a new managed sample object."""
    return CONTROL.sample_object(type_name.encode(), int(struct), value, behaviour)


def fail_next_to_string(member="ToStringOfObj"):
    CONTROL.raise_on_next_call(OBJECT_HOST.encode(), member.encode(), b"System.FormatException", b"no text today")


def wrap(handle, declared):
    return probe.core_convert_result("clsobj", 0, handle, 0, declared)


class WrapperBaseTests(BalancedCase):
    def test_dealloc_releases_the_handle_once(self):
        for declared, struct in ((T.Plain, False), (T.Struct, True)):
            with self.subTest(type=declared.__name__), self.assertBalanced(declared):
                live = CONTROL.live_handles()
                wrapper = wrap(sample("Standin.Dealloc." + declared.__name__, struct=struct), declared)
                self.assertEqual(CONTROL.live_handles(), live + 1)
                del wrapper
                self.assertEqual(CONTROL.live_handles(), live)

    def test_a_wrapper_without_handle_is_never_released(self):
        faults = CONTROL.fault_count()
        for declared in (T.Plain, T.Struct):
            with self.subTest(type=declared.__name__):
                with self.assertRaises(TypeError) as caught:
                    declared()
                self.assertEqual(str(caught.exception), "type has no available constructor")
        self.assertEqual(CONTROL.fault_count(), faults)

    def test_hash_through_the_object_host(self):
        for declared, struct in ((T.Plain, False), (T.Struct, True)):
            for value, expected in ((17, 17), (-1, -2), (-5, -5), (0, 0)):
                with self.subTest(type=declared.__name__, value=value):
                    handle = sample("Standin.Hash." + declared.__name__, value, struct=struct)
                    self.assertEqual(hash(wrap(handle, declared)), expected)
        wrapper = wrap(sample("Standin.Hash.Plain", 3, HASH_RAISES), T.Plain)
        with self.assertRaises(RuntimeError) as caught:
            hash(wrapper)
        self.assertEqual(str(caught.exception), "Proxy error(System.InvalidOperationException): hash refused")

    def test_equality_through_the_object_host(self):
        for declared, struct in ((T.Plain, False), (T.Struct, True)):
            with self.subTest(type=declared.__name__):
                name = "Standin.Equal." + declared.__name__
                first = wrap(sample(name, 1, struct=struct), declared)
                same = wrap(sample(name, 1, struct=struct), declared)
                other = wrap(sample(name, 2, struct=struct), declared)
                self.assertTrue(first == same and not first != same)
                self.assertTrue(first != other and not first == other)
                self.assertFalse(first == None)  # noqa: E711 (asks the managed side with a null handle)
                self.assertTrue(first != None)  # noqa: E711
                self.assertFalse(first == 1)
                with self.assertRaises(TypeError):
                    first < same

    def test_a_wrapper_equals_itself_without_asking(self):
        wrapper = wrap(sample("Standin.Equal.Plain", 1, EQUALS_RAISES), T.Plain)
        self.assertTrue(wrapper == wrapper)
        self.assertFalse(wrapper != wrapper)
        with self.assertRaises(RuntimeError) as caught:
            wrapper == wrap(sample("Standin.Equal.Plain", 1), T.Plain)
        self.assertEqual(str(caught.exception), "Proxy error(System.InvalidOperationException): equality refused")

    def test_repr_through_the_object_host(self):
        self.assertEqual(repr(wrap(sample("Standin.Text", 5), T.Plain)), "Standin.Text(5)")
        self.assertEqual(str(wrap(sample("Standin.Text.Value", 6, struct=True), T.Struct)), "Standin.Text.Value(6)")
        silent = wrap(sample("Standin.Text", 7), T.Silent)
        self.assertEqual(repr(silent), "<_zaviz_probe.Silent object at %#x>" % id(silent))
        for declared, struct in ((T.Plain, False), (T.Struct, True)):
            with self.subTest(type=declared.__name__):
                wrapper = wrap(sample("Standin.NoText." + declared.__name__, 1, NO_TEXT, struct), declared)
                self.assertEqual(repr(wrapper), "<%s object at %#x>" % (
                    "_zaviz_probe." + declared.__name__, id(wrapper)))
        wrapper = wrap(sample("Standin.Text", 1), T.Plain)
        fail_next_to_string()
        with self.assertRaises(RuntimeError) as caught:
            repr(wrapper)
        self.assertEqual(str(caught.exception), "Proxy error(System.FormatException): no text today")

    def test_repr_keeps_a_pending_error(self):
        pending = KeyError("pending")
        wrapper = wrap(sample("Standin.Text", 5), T.Plain)
        self.assertEqual(probe.core_repr_with_pending(wrapper, pending), ("Standin.Text(5)", pending))
        fail_next_to_string()
        with captured_stderr() as stderr:
            self.assertEqual(probe.core_repr_with_pending(wrapper, pending), (None, pending))
        self.assertIn("FormatCallbackException", stderr.getvalue())
        self.assertIn("no text today", stderr.getvalue())

    def test_get_type(self):
        for declared, struct in ((T.Plain, False), (T.Struct, True)):
            with self.subTest(type=declared.__name__), self.assertBalanced(declared):
                name = "Standin.Typed." + declared.__name__
                wrapper = wrap(sample(name, struct=struct), declared)
                managed_type = wrapper.get_type()
                self.assertEqual(type(managed_type).__name__, "Type")
                self.assertEqual(managed_type.full_name, name)
                del wrapper, managed_type

    def test_own_wrappers_are_known_by_their_deallocation(self):
        imitation = T.Imitation()
        cases = [
            (wrap(sample("Standin.Own"), T.Plain), (True, True, 0)),
            (wrap(sample("Standin.Own.Value", struct=True), T.Struct), (True, False, 1)),
            (imitation, (False, False, -7)),
            (object(), (False, False, -7)),
        ]
        for subject, expected in cases:
            with self.subTest(subject=type(subject).__name__):
                self.assertEqual(probe.core_clr_instance_of(subject), expected)
        self.assertEqual(probe.core_host_mark_of(imitation), (True, True, 0))

    def test_host_state_refusal_chains_the_dependency(self):
        with self.assertRaises(TypeError) as caught:
            T.Broken()
        error = caught.exception
        self.assertEqual(str(error), "one or more refereced type is not initialized")
        self.assertIsInstance(error.__cause__, TypeError)
        self.assertTrue(str(error.__cause__).startswith("While initializing the host for the 'Probe.Broken"))
        self.assertIs(error.__context__, error.__cause__)

    def test_slots_leave_references_and_handles_balanced(self):
        keep = [wrap(sample("Standin.Loop", 4), T.Plain), wrap(sample("Standin.Loop.Value", 4, struct=True), T.Struct)]
        def use(wrapper):
            hash(wrapper)
            wrapper == keep[0]
            wrapper != None  # noqa: E711
            repr(wrapper)
            wrapper.get_type()

        with self.assertBalanced(T.Plain, T.Struct, *keep):
            for _ in range(100):
                use(keep[0])
                use(keep[1])
                wrap(sample("Standin.Loop"), T.Plain)


if __name__ == "__main__":
    unittest.main()
