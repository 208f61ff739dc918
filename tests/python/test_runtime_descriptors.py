"""The descriptor and method object types (runtime/descriptors.cpp):
fields, instance, static and mixed methods, method objects and the
argument count check."""
import gc
import unittest
import weakref

import _zaviz_probe as probe
from support import BalancedCase

probe.start()


def make_owner():
    class Owner(object):
        pass

    Owner.counter = probe.core_descriptor("field", Owner, "")
    for name in ("noargs", "onearg", "varargs"):
        setattr(Owner, name, probe.core_descriptor("instance", Owner, name))
    Owner.static = probe.core_descriptor("static", Owner, "static_noargs")
    Owner.static_varargs = probe.core_descriptor("static", Owner, "static_varargs")
    Owner.mixed = probe.core_descriptor("mixed", Owner, "static_onearg", "other")
    return Owner


class DescriptorTests(BalancedCase):
    def setUp(self):
        BalancedCase.setUp(self)
        self.Owner = make_owner()
        self.owner = self.Owner()

    def test_types(self):
        descriptors = self.Owner.__dict__
        for subject, name in ((descriptors["counter"], "_FieldDescrType"),
                              (descriptors["noargs"], "_InstanceMethodDescrType"),
                              (descriptors["static"], "_StaticMethodDescrType"),
                              (descriptors["mixed"], "_MixMethodDescrType"), (self.Owner.noargs, "_MethodObjectType")):
            kind = type(subject)
            with self.subTest(type=name):
                self.assertEqual((kind.__module__, kind.__name__), ("vornal.zaviz", name))
                self.assertTrue(gc.is_tracked(subject))
                with self.assertRaises(TypeError):
                    kind()
                with self.assertRaises(TypeError):
                    type("Sub", (kind,), {})

    def test_static_field_calls_its_getter_on_every_read(self):
        first = self.Owner.counter
        second = self.owner.counter
        self.assertEqual(first[:2], (True, "closure"))
        self.assertEqual(second[:2], (True, "closure"))
        self.assertEqual(second[2], first[2] + 1)
        descriptor = self.Owner.__dict__["counter"]
        self.assertEqual(repr(descriptor), "<attribute 'counter' of 'Owner' objects>")
        self.assertEqual(descriptor.__doc__, "a counter")
        with self.assertRaises(TypeError) as caught:
            descriptor.__get__(None, 5)
        self.assertEqual(str(caught.exception), "descriptor 'counter' needs a type, not 'int', as arg 2")
        self.assertEqual(descriptor.__get__(self.owner)[:2], (True, "closure"))

    def test_bound_methods(self):
        owner = self.owner
        self.assertEqual(owner.noargs(), ("noargs", owner, True))
        self.assertEqual(owner.onearg(5), ("onearg", owner, 5))
        self.assertEqual(owner.varargs(1, k=2), ("varargs", owner, (1,), {"k": 2}))
        self.assertEqual(owner.varargs(), ("varargs", owner, (), None))
        self.assertEqual(repr(owner.noargs), "<extension method noargs of Owner object at %#x>" % id(owner))
        errors = [
            (lambda: owner.noargs(1), "noargs() takes no arguments (1 given)"),
            (lambda: owner.noargs(k=1), "noargs() takes no keyword arguments"),
            (lambda: owner.onearg(), "onearg() takes exactly one argument (0 given)"),
            (lambda: owner.onearg(1, 2), "onearg() takes exactly one argument (2 given)"),
            (lambda: owner.onearg(1, k=1), "onearg() takes no keyword arguments"),
        ]
        self.assertRaisesCases(errors)

    def test_unbound_methods(self):
        Owner, owner = self.Owner, self.owner

        class Sub(Owner):
            pass

        sub = Sub()
        self.assertEqual(repr(Owner.noargs), "<extension method noargs of Owner objects>")
        self.assertEqual(Owner.noargs(owner), ("noargs", owner, True))
        self.assertEqual(Owner.noargs(sub), ("noargs", sub, True))
        self.assertEqual(sub.noargs(), ("noargs", sub, True))
        self.assertEqual(Owner.onearg(owner, 3), ("onearg", owner, 3))
        self.assertEqual(Owner.varargs(owner, 1, 2), ("varargs", owner, (1, 2), None))
        self.assertEqual(Owner.varargs(owner, k=3), ("varargs", owner, (), {"k": 3}))
        applies = "descriptor '%s' for 'Owner' objects doesn't apply to a 'int' object"
        errors = [
            (lambda: Owner.noargs(), "unbound method noargs() needs a 'self' argument"),
            (lambda: Owner.noargs(5), applies % "noargs"),
            (lambda: Owner.noargs(owner, 1), "noargs() takes no arguments (1 given)"),
            (lambda: Owner.noargs(owner, k=1), "noargs() takes no keyword arguments"),
            (lambda: Owner.onearg(), "unbound method onearg() needs a 'self' argument"),
            (lambda: Owner.onearg(owner), "onearg() takes exactly one argument (0 given)"),
            (lambda: Owner.onearg(owner, 1, 2), "onearg() takes exactly one argument (2 given)"),
            (lambda: Owner.varargs(), "unbound method varargs() needs a 'self' argument"),
            (lambda: Owner.varargs(7, 1), applies % "varargs"),
            (lambda: Owner.__dict__["noargs"].__get__(5, int), applies % "noargs"),
            (lambda: Owner.__dict__["noargs"].__get__(None, 5), "descriptor 'noargs' needs a type, not 'int', as arg 2"),
        ]
        self.assertRaisesCases(errors)

    def test_static_and_mixed_methods(self):
        Owner, owner = self.Owner, self.owner
        self.assertIs(Owner.static, owner.static)
        self.assertEqual(Owner.static(), ("noargs", None, True))
        self.assertEqual(owner.static_varargs(1, k=2), ("varargs", None, (1,), {"k": 2}))
        self.assertEqual(repr(Owner.__dict__["static"]), "<method 'static_noargs' of 'Owner' objects>")
        self.assertEqual(repr(Owner.static), "<extension method static_noargs of Owner objects>")
        self.assertIs(Owner.mixed, Owner.mixed)
        self.assertEqual(Owner.mixed(4), ("onearg", None, 4))
        self.assertEqual(owner.mixed(), ("other", owner))
        self.assertEqual(repr(Owner.__dict__["mixed"]), "<method 'other' of 'Owner' objects>")
        self.assertRaisesCases([(lambda: Owner.static(1), "static_noargs() takes no arguments (1 given)"),
                                (lambda: Owner.__dict__["static"].__get__(None, 5),
                                 "descriptor 'static_noargs' needs a type, not 'int', as arg 2")])

    def test_method_objects_compare_by_self_and_function(self):
        owner, other = self.owner, self.Owner()
        first, second = owner.noargs, owner.noargs
        self.assertIsNot(first, second)
        self.assertTrue(first == second and not first != second)
        self.assertEqual(hash(first), hash(second))
        self.assertEqual(self.Owner.noargs, self.Owner.noargs)
        self.assertNotEqual(first, other.noargs)
        self.assertNotEqual(first, owner.onearg)
        self.assertNotEqual(first, self.Owner.noargs)
        self.assertFalse(first == "noargs")
        with self.assertRaises(TypeError):
            first < second

    def test_documentation(self):
        self.assertEqual(self.Owner.noargs.__doc__, "takes nothing")
        self.assertEqual(self.Owner.__dict__["noargs"].__doc__, "takes nothing")
        self.assertIsNone(self.owner.onearg.__doc__)
        self.assertIsNone(self.Owner.__dict__["varargs"].__doc__)

    def test_weak_references_and_collection(self):
        method = self.owner.noargs
        reference = weakref.ref(method)
        del method
        self.assertIsNone(reference())
        owner_class = weakref.ref(make_owner())
        gc.collect()
        self.assertIsNone(owner_class())

    def test_references_are_balanced(self):
        owner = self.owner
        with self.assertBalanced(owner, self.Owner):
            for _ in range(100):
                owner.noargs()
                self.Owner.onearg(owner, owner)
                self.Owner.varargs(owner, owner, k=owner)
                owner.static()
                owner.mixed()
                self.Owner.counter

    def test_argument_count_check(self):
        cases = [
            ((3, "pop", 0, 1), "pop() takes at most 1 argument (3 given)"),
            ((1, None, 2, 2), "function takes exactly 2 arguments (1 given)"),
            ((0, "read", 1, 2), "read() takes at least 1 argument (0 given)"),
            ((4, "seek", 1, 2), "seek() takes at most 2 arguments (4 given)"),
        ]
        for arguments, text in cases:
            with self.subTest(arguments=arguments):
                with self.assertRaises(TypeError) as caught:
                    probe.core_check_args_count(*arguments)
                self.assertEqual(str(caught.exception), text)
        for n in (0, 1):
            self.assertFalse(probe.core_check_args_count(n, "pop", 0, 1))

    def assertRaisesCases(self, cases):
        for call, text in cases:
            with self.subTest(expected=text):
                with self.assertRaises(TypeError) as caught:
                    call()
                self.assertEqual(str(caught.exception), text)


if __name__ == "__main__":
    unittest.main()
