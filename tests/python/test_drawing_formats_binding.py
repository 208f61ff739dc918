"""The host proxies of the drawing formats: what a failed bind does to the type
and to the types that build on it (a typed fill on Fill, LineFormat on
FillFormat, the chart classes on Line and Area, Format3D's top bevel).
(test_bind_order holds which entry points each binds, in which order.) Binds
happen once per process, so every scenario runs in a fresh interpreter."""
import unittest

import expect_drawing_formats as expect
import support
from support import chained, plain


# Bindings by type name; skevane as sk, the drawing module as D and new(cls)
# at hand.
message, fail, fresh = support.binding_suite(expect.BINDINGS.__getitem__, new="Vornal.Daror.Drawing", setup="""
import vornal.skevane as sk
D = z.drawing
""")


class FailedBindTests(unittest.TestCase):
    def test_fill_fails(self):
        outcomes = fresh("""
fill_format = new(D.FillFormat)
report({"solid_fill": balanced(lambda: fill_format.solid_fill),
        "pattern_fill": balanced(lambda: fill_format.pattern_fill),
        "fill": outcome(D.Fill._type_of),
        "none_fill": outcome(D.NoneFill._type_of),
        "fill_format": outcome(lambda: fill_format.transparency),
        "logged": [line for line in CONTROL.lines("call_log") if "get_SolidFill" in line]})
""", fail(("Fill", "btp_CastAs")))
        text = message("Fill", "btp_CastAs")
        self.assertEqual(outcomes["solid_fill"], [chained(text), True])
        self.assertEqual(outcomes["pattern_fill"], [chained(text), True])
        self.assertEqual(outcomes["fill"], plain(text))
        self.assertEqual(outcomes["none_fill"], chained(text))
        self.assertIsNone(outcomes["fill_format"])
        # The managed side was asked; its result was released unwrapped.
        self.assertEqual(outcomes["logged"], ["FillFormat.get_SolidFill()"])

    def test_fill_format_fails(self):
        outcomes = fresh("""
report({"line_format": outcome(D.LineFormat._type_of),
        "cast": outcome(lambda: D.LineFormat._cast_to(None)),
        "made": outcome(lambda: new(D.LineFormat)),
        "fill_format": outcome(D.FillFormat._type_of),
        "line": outcome(D.Line._type_of)})
""", fail(("FillFormat", "get_ImageData")))
        text = message("FillFormat", "get_ImageData")
        for key in ("line_format", "cast", "made"):
            self.assertEqual(outcomes[key], chained(text), key)
        self.assertEqual(outcomes["fill_format"], plain(text))
        self.assertIsNone(outcomes["line"])

    def test_line_format_and_fill_format_fail(self):
        outcomes = fresh("""
report({"line_format": outcome(D.LineFormat._type_of), "fill_format": outcome(D.FillFormat._type_of)})
""", fail(("LineFormat", "set_Weight"), ("FillFormat", "get_Scale")))
        self.assertEqual(outcomes["line_format"], plain(message("LineFormat", "set_Weight")))
        self.assertEqual(outcomes["fill_format"], plain(message("FillFormat", "get_Scale")))

    def test_line_fails_the_chart_classes_built_on_it(self):
        # ErrorBar, Trendline and Floor of vornal.zaviz.charts: their creation
        # asks the exported query of their base in this module.
        outcomes = fresh("""
C = z.charts
made = {}
for name in ("ErrorBar", "Trendline", "Floor"):
    made[name] = outcome(lambda: new_wrapper(getattr(C, name), "Vornal.Daror.Charts." + name))
floor = new_wrapper(C.Floor, "Vornal.Daror.Charts.Floor")
floor.transparency = 0.25
report({"made": made, "line": outcome(D.Line._type_of), "transparency": floor.transparency,
        "bases": [issubclass(C.ErrorBar, D.Line), issubclass(C.Trendline, D.Line), issubclass(C.Floor, D.Area)]})
""", fail(("Line", "get_Weight")))
        text = message("Line", "get_Weight")
        self.assertEqual(outcomes["made"], {"ErrorBar": chained(text), "Trendline": chained(text), "Floor": None})
        self.assertEqual(outcomes["line"], plain(text))
        self.assertEqual(outcomes["transparency"], 0.25)
        self.assertEqual(outcomes["bases"], [True, True, True])

    def test_bevel_fails(self):
        outcomes = fresh("""
f3d = new(D.Format3D)
f3d.lighting_angle = 2.5
report({"top_bevel": balanced(lambda: f3d.top_bevel),
        "has": f3d.has_top_bevel_data(),
        "angle": f3d.lighting_angle,
        "material": outcome(lambda: setattr(f3d, "surface_material_type", D.PresetMaterialType.CLEAR)),
        "format3d": outcome(D.Format3D._type_of),
        "bevel": outcome(D.Bevel._type_of)})
""", fail(("Bevel", "set_Type")))
        text = message("Bevel", "set_Type")
        self.assertEqual(outcomes["top_bevel"], [plain(text), True])
        self.assertEqual(outcomes["bevel"], plain(text))
        self.assertIs(outcomes["has"], False)
        self.assertEqual(outcomes["angle"], 2.5)
        self.assertIsNone(outcomes["material"])
        self.assertIsNone(outcomes["format3d"])

    def test_color_helper_fails_before_its_arguments_are_read(self):
        outcomes = fresh("""
report([outcome(lambda: D.ColorHelper.from_ole_color(5)),
        outcome(lambda: D.ColorHelper.from_ole_color("red")),
        outcome(lambda: D.ColorHelper.from_ole_color()),
        outcome(lambda: D.ColorHelper.to_ole_color(1, 2, 3)),
        outcome(lambda: D.ColorHelper.to_ole_color(sk.Color(1), None)),
        outcome(lambda: D.ColorHelper()),
        outcome(D.ColorHelper._type_of),
        [line for line in CONTROL.lines("call_log") if line.startswith("ColorHelper.")]])
""", fail(("ColorHelper", "call_000_ToOleColor")))
        text = message("ColorHelper", "call_000_ToOleColor")
        for index, result in enumerate(outcomes[:-1]):
            self.assertEqual(result, plain(text), index)
        self.assertEqual(outcomes[-1], [])

    def test_an_effect_that_fails_fails_only_its_property(self):
        outcomes = fresh("""
props = new(D.ShapePropertyCollection)
report({"glow": balanced(lambda: props.glow_effect),
        "shadow": balanced(lambda: props.shadow_effect),
        "format_3d": balanced(lambda: props.format_3d),
        "has": props.has_glow_effect()})
""", fail(("GlowEffect", "get_Radius")))
        self.assertEqual(outcomes["glow"], [plain(message("GlowEffect", "get_Radius")), True])
        self.assertEqual(outcomes["shadow"], [None, True])
        self.assertEqual(outcomes["format_3d"], [None, True])
        self.assertIs(outcomes["has"], False)


if __name__ == "__main__":
    unittest.main()
