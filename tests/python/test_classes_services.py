"""The class-like types whose host proxy binds the type and cast services
alone: the class template less the members (type dictionary, construction,
repr, get_type and the built-ins on the stand-in's call log), the entry
points each proxy binds, and what a failed bind does to such a type, its
base and its subclasses."""
import unittest

import vornal.zaviz as z
import expect_classes_services as expect
from support import REFERENCED, BalancedCase, control, fresh, message, new_wrapper as managed, reflection_object


def find(full_name):
    """A type by its full name, through the attributes of vornal.zaviz (the
    child modules are attributes, not importable modules)."""
    found = z
    for part in full_name.split(".")[2:]:
        found = getattr(found, part)
    return found


def short(binding):
    """A binding type as the stand-in's call log names it."""
    return binding.rsplit(".", 1)[1]


class TemplateTests(BalancedCase):
    def test_each_type_has_the_template_without_members(self):
        for name, (_, _, base) in sorted(expect.TYPES.items()):
            with self.subTest(type=name):
                cls = find(name)
                own = [key for key in vars(cls) if not key.startswith(("__", "_vornal"))]
                self.assertEqual(own, expect.BUILT_INS)
                self.assertIs(cls.__base__, find(base) if base else object)

    def test_type_of_and_is_assignable_call_the_own_services(self):
        for name, (binding, managed_type, _) in sorted(expect.TYPES.items()):
            with self.subTest(type=name):
                cls = find(name)
                control().clear_logs()
                self.assertEqual(str(cls._type_of()), "<vornal.tolmerin.Type %s>" % managed_type)
                self.assertEqual(self.calls(), ["%s.btp_TypeOf()" % short(binding)])
                control().clear_logs()
                self.assertIs(cls._is_assignable(None), False)
                self.assertIs(cls._is_assignable("text"), False)
                self.assertEqual(self.calls(), [])

    def test_objects_have_the_managed_repr_type_and_assignability(self):
        for name, (binding, managed_type, base) in sorted(expect.TYPES.items()):
            with self.subTest(type=name):
                cls = find(name)
                item = managed(cls, managed_type)
                self.assertEqual(repr(item), managed_type)
                self.assertEqual(str(item), managed_type)
                self.assertEqual(str(item.get_type()), "<vornal.tolmerin.Type %s>" % managed_type)
                if base:
                    self.assertIsInstance(item, find(base))
                control().clear_logs()
                self.assertIs(cls._is_assignable(item), True)
                self.assertEqual(self.calls(), ["%s.btp_IsAssignable(<%s>)" % (short(binding), managed_type)])
                self.assertEqual(item._cast_from(item).code, 0)
                del item

    def test_casts_view_an_object_held_as_its_base_as_its_kind(self):
        shape = find("vornal.zaviz.drawing.Shape")
        oval = managed(shape, "Vornal.Daror.Drawing.Oval")
        Oval, Rectangle = find("vornal.zaviz.drawing.Oval"), find("vornal.zaviz.drawing.RectangleShape")
        viewed = Oval._cast_as(oval)
        self.assertEqual(viewed.code, 1)
        self.assertIs(type(viewed.value), Oval)
        self.assertEqual(viewed.value, oval)
        self.assertEqual(Rectangle._cast_as(oval).code, 0)
        self.assertIs(Rectangle._is_assignable(oval), False)
        node = find("vornal.zaviz.drawing.equations.BoxEquationNode")
        managed_node = "Vornal.Daror.Drawing.Equations.BoxEquationNode"
        through = node._reinterpret_obj(reflection_object(control().new_object(managed_node.encode())))
        self.assertIs(type(through), node)
        self.assertEqual(repr(through), managed_node)
        connection = find("vornal.zaviz.externalconnections.DataModelConnection")
        held = managed(find("vornal.zaviz.externalconnections.ExternalConnection"),
                       "Vornal.Daror.ExternalConnections.DataModelConnection")
        cast = connection._cast_to(held)
        self.assertEqual(cast.code, 1)
        self.assertIs(type(cast.value), connection)
        del oval, viewed, through, held, cast


class BindingTests(unittest.TestCase):
    def test_a_failed_bind_stays_with_the_type_and_its_subclasses(self):
        none_fill = expect.TYPES["vornal.zaviz.drawing.NoneFill"][0]
        guide = expect.TYPES["vornal.zaviz.drawing.BaseShapeGuide"][0]
        status = -2146233069
        outcomes = fresh("""
d = z.drawing
report({
    "none_fill": [outcome(d.NoneFill._type_of), outcome(lambda: d.NoneFill._is_assignable(None)),
                  outcome(lambda: d.NoneFill._cast_to(None)), outcome(d.NoneFill)],
    "fill": [outcome(d.Fill._type_of), outcome(d.AutomaticFill._type_of)],
    "vml": [outcome(d.VmlShapeGuide._type_of), outcome(lambda: d.VmlShapeGuide._cast_as(None)),
            outcome(d.VmlShapeGuide)],
    "guide": outcome(d.BaseShapeGuide._type_of),
    "bound": [line.split("::")[1] for line in CONTROL.lines("bind_log") if line.startswith(%r)],
})
""" % none_fill, fail="%s::btp_CastAs=5;%s::btp_TypeOf=%d" % (none_fill, guide, status), context=True)
        own = message(none_fill, "btp_CastAs", 5)
        for index, result in enumerate(outcomes["none_fill"]):
            self.assertEqual(result, ["TypeError", own, None, None, True], index)
        self.assertEqual(outcomes["bound"], ["btp_TypeOf 0", "btp_CastTo 0", "btp_ReInterpretObj 0", "btp_CastAs 5"])
        self.assertEqual(outcomes["fill"], [None, None])
        base = message(guide, "btp_TypeOf", status)
        for index, result in enumerate(outcomes["vml"]):
            self.assertEqual(result, ["TypeError", REFERENCED, "TypeError", base, True], index)
        self.assertEqual(outcomes["guide"], ["TypeError", base, None, None, True])


if __name__ == "__main__":
    unittest.main()
