"""The type-dictionary marks (runtime/marks.cpp): the host marks (read
only on a type that a copy of the runtime marked, as marked), the castable
mark and the interface marks."""
import gc
import types
import unittest

import _zaviz_probe as probe
from support import control

probe.start()
CONTROL = control()


class MarkTests(unittest.TestCase):
    def test_host_marks_count_only_on_the_wrapper_types(self):
        # The mark counts on a type that the runtime's setter marked and
        # that has the wrapper's layout: the wrapper types, and a type of
        # that layout with a deallocation of its own (the probe's
        # Imitation, as another copy of the runtime makes them). On any
        # other type it is not read: a Python class carrying it (through
        # the setter or in its body, with slots), a class derived from one,
        # the type object itself, a built-in type given it through the
        # dictionary behind its mapping proxy; nor on a wrapper type whose
        # mark was changed to the other kind's that way.
        T = types.SimpleNamespace(**probe.core_wrapper_types())

        class Reference(object):
            pass

        class Value(object):
            pass

        class Derived(Reference):
            pass

        class InBody(object):
            _vornal_clr_host = None

        class Slotted(object):
            __slots__ = ("held",)
            _vornal_clr_host = None

        probe.core_set_host_mark(Reference, False)
        probe.core_set_host_mark(Value, True)
        slotted = Slotted()
        slotted.held = object()
        plain = probe.core_convert_result("clsobj", 0, CONTROL.sample_object(b"Standin.Mark", 0, 0, 0), 0, T.Plain)
        value = probe.core_convert_result("clsobj", 0, CONTROL.sample_object(b"Standin.Mark", 1, 0, 0), 0, T.Struct)
        cases = [
            (plain, (True, True, 0)),
            (value, (True, False, 1)),
            (Reference(), (False, False, -7)),
            (Value(), (False, False, -7)),
            (Derived(), (False, False, -7)),
            (InBody(), (False, False, -7)),
            (slotted, (False, False, -7)),
            (T.Imitation(), (True, True, 0)),
            (object(), (False, False, -7)),
            (T.Plain, (False, False, -7)),
        ]
        for subject, expected in cases:
            with self.subTest(subject=type(subject).__name__):
                self.assertEqual(probe.core_host_mark_of(subject), expected)
        changed = [(range(3), range, None), (1j, complex, Ellipsis), (plain, T.Plain, Ellipsis),
                   (value, T.Struct, None)]
        for subject, cls, mark in changed:
            own = gc.get_referents(cls.__dict__)[0]
            before = own.get("_vornal_clr_host", "absent")
            own["_vornal_clr_host"] = mark
            try:
                with self.subTest(changed=cls.__name__, mark=mark):
                    self.assertEqual(probe.core_host_mark_of(subject), (False, False, -7))
            finally:
                if before == "absent":
                    del own["_vornal_clr_host"]
                else:
                    own["_vornal_clr_host"] = before
        self.assertEqual([probe.core_host_mark_of(plain), probe.core_host_mark_of(value)],
                         [(True, True, 0), (True, False, 1)])

    def test_a_mark_is_visible_to_attribute_lookup_at_once(self):
        class Marked(object):
            pass

        with self.assertRaises(AttributeError):
            Marked._vornal_clr_castable_obj
        probe.core_set_castable_mark(Marked, Ellipsis)
        self.assertIs(Marked._vornal_clr_castable_obj, Ellipsis)
        probe.core_set_host_mark(Marked, True)
        self.assertIs(Marked.__dict__["_vornal_clr_host"], Ellipsis)

    def test_interface_marks(self):
        class IOne(object):
            pass

        class ITwo(object):
            pass

        class IThree(object):
            pass

        class Host(object):
            pass

        probe.core_set_interface_mark(True, Host, IOne, ITwo)
        probe.core_set_interface_mark(False, Host, ITwo)
        self.assertEqual(Host.__dict__["_implicit_interfaces"], {IOne, ITwo})
        cases = [
            ((True, Host, IOne), True), ((True, Host, ITwo), True), ((True, Host, IThree), False),
            ((False, Host(), ITwo), True), ((False, Host(), IOne), False), ((False, Host, ITwo), False),
            ((True, object, IOne), False),
        ]
        for arguments, expected in cases:
            with self.subTest(arguments=arguments):
                self.assertIs(probe.core_has_interface_mark(*arguments), expected)

    def test_only_a_set_counts(self):
        class IOne(object):
            pass

        class Host(object):
            pass

        class MySet(set):
            pass

        probe.core_set_interface_mark(True, Host)
        self.assertEqual(Host.__dict__["_implicit_interfaces"], set())
        self.assertFalse(probe.core_has_interface_mark(True, Host, IOne))
        for value, expected in ((frozenset([IOne]), False), ([IOne], False), (MySet([IOne]), True)):
            with self.subTest(value=type(value).__name__):
                Host._implicit_interfaces = value
                self.assertIs(probe.core_has_interface_mark(True, Host, IOne), expected)


if __name__ == "__main__":
    unittest.main()
