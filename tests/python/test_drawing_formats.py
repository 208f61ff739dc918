"""The drawing formats of vornal.zaviz.drawing: what each value becomes on the
managed side (read off the stand-in's call log) or which error refuses it,
which overload a call of a method group selects, the colour helper's static
methods, the typed fills under Fill and LineFormat under FillFormat, the
gradient's stops as a list, and the shape properties that are no
collection.

The tests make these objects through the control API rather than reaching
them through a shape or a chart."""
import struct
import unittest

import vornal.skevane as sk
import vornal.zaviz as z
from support import MembersCase, control, new_wrapper, store

D = z.drawing
CONTROL = control()

NULL_REF = r"^Proxy error\(System\.NullReferenceException\)"
STOP = "<Vornal.Daror.Drawing.GradientStop>"


def new(cls):
    return new_wrapper(cls, "Vornal.Daror.Drawing." + cls.__name__)


def single(value):
    """The single nearest value, widened back."""
    return struct.unpack("f", struct.pack("f", value))[0]


def logged(value):
    """A float as the stand-in logs it."""
    return "%.15g" % value


class MyFloat(float):
    pass


class MyStr(str):
    pass


def setting(obj, name, value):
    return lambda: setattr(obj, name, value)


class ValueTests(MembersCase):
    def test_enumeration_setters_take_their_own_members_only(self):
        fill_format, bevel, three_d, line = new(D.FillFormat), new(D.Bevel), new(D.ThreeDFormat), new(D.Line)
        refused = [
            (fill_format, "fill_type", 2, "can't build FillType value from 'int'"),
            (fill_format, "type", D.FillPattern.SOLID, "can't build FillType value from 'FillPattern'"),
            (bevel, "type", D.BevelType.ANGLE, "can't build BevelPresetType value from 'BevelType'"),
            (three_d, "top_bevel_type", D.BevelPresetType.ANGLE, "can't build BevelType value from 'BevelPresetType'"),
            (line, "weight", 2.0, "can't build WeightType value from 'float'"),
            (line, "style", 1, "can't build LineType value from 'int'"),
            (line, "style", D.LineCapType.ROUND, "can't build LineType value from 'LineCapType'"),
            (new(D.ShadowEffect), "preset_type", D.ReflectionEffectType.NONE,
             "can't build PresetShadowType value from 'ReflectionEffectType'"),
            (new(D.Area), "formatting", D.FillType.SOLID, "can't build FormattingType value from 'FillType'"),
            (new(D.Area), "formatting", 1, "can't build FormattingType value from 'int'"),
            (new(D.MsoLineFormat), "dash_style", D.MsoLineStyle.THICK_THIN,
             "can't build MsoLineDashStyle value from 'MsoLineStyle'"),
        ]
        for obj, name, value, text in refused:
            with self.subTest(type=type(obj).__name__, name=name, value=value):
                self.assertOwnError(setting(obj, name, value), TypeError, text)
        accepted = [
            (fill_format, "fill_type", D.FillType.SOLID, "FillFormat.set_FillType(2)"),
            (bevel, "type", D.BevelPresetType.ANGLE, "Bevel.set_Type(1)"),
            (three_d, "top_bevel_type", D.BevelType.ANGLE, "ThreeDFormat.set_TopBevelType(1)"),
            (line, "weight", D.WeightType.HAIR_LINE, "Line.set_Weight(-1)"),
            (new(D.Format3D), "surface_lighting_type", D.LightRigType.NONE, "Format3D.set_SurfaceLightingType(27)"),
            (new(D.ShadowEffect), "preset_type", D.PresetShadowType.NO_SHADOW, "ShadowEffect.set_PresetType(0)"),
            (new(D.MsoLineFormat), "style", D.MsoLineStyle.THICK_THIN, "MsoLineFormat.set_Style(3)"),
            (new(D.Area), "formatting", z.charts.FormattingType(0), "Area.set_Formatting(0)"),
            (new(D.TextEffectFormat), "preset_shape", D.MsoPresetTextEffectShape.CAN_UP,
             "TextEffectFormat.set_PresetShape(174)"),
        ]
        for obj, name, value, expected in accepted:
            with self.subTest(type=type(obj).__name__, name=name, value=value):
                self.assertCalls(setting(obj, name, value), [expected])
                read = self.assertCalls(lambda: getattr(obj, name), [expected.split(".")[0] + ".get_" +
                                                                      expected.split(".set_")[1].split("(")[0] + "()"])
                self.assertIs(read, value)
        del fill_format, bevel, three_d, line, obj

    def test_a_managed_value_no_member_has(self):
        effect, fill_format = new(D.TextEffectFormat), new(D.FillFormat)
        with self.assertRaisesRegex(ValueError, "MsoPresetTextEffectShape"):
            effect.preset_shape  # the managed default 0 is no MsoPresetTextEffectShape
        store(effect, "PresetShape", 255)
        self.assertIs(effect.preset_shape, D.MsoPresetTextEffectShape.MIXED)
        store(fill_format, "Type", 99)
        with self.assertRaisesRegex(ValueError, "FillType"):
            fill_format.type
        del effect, fill_format

    def test_number_setters_are_strict(self):
        refused = [
            (new(D.LineFormat), "weight", 1, "can't build 'Double' from 'int'"),
            (new(D.FillFormat), "transparency", 0, "can't build 'Double' from 'int'"),
            (new(D.FillFormat), "scale", D.FillType.SOLID, "can't build 'Double' from 'FillType'"),
            (new(D.Line), "weight_pt", 2, "can't build 'Double' from 'int'"),
            (new(D.GradientFill), "angle", 1, "can't build 'Single' from 'int'"),
            (new(D.GradientFill), "angle", True, "can't build 'Single' from 'bool'"),
            (new(D.TextEffectFormat), "font_size", True, "can't build 'Int32' from 'bool'"),
            (new(D.TextEffectFormat), "font_size", D.FillType.SOLID, "can't build 'Int32' from 'FillType'"),
            (new(D.TextEffectFormat), "font_size", 1.0, "can't build 'Int32' from 'float'"),
            (new(D.GradientStopCollection), "capacity", True, "can't build 'Int32' from 'bool'"),
            (new(D.TextureFill), "is_tiling", 1, "can't build bool from 'int'"),
            (new(D.MsoLineFormat), "is_visible", 1, "can't build bool from 'int'"),
            (new(D.TextEffectFormat), "text", b"", "can't build String from 'bytes'"),
        ]
        for obj, name, value, text in refused:
            with self.subTest(type=type(obj).__name__, name=name, value=value):
                self.assertOwnError(setting(obj, name, value), TypeError, text)
        line_format = new(D.LineFormat)
        self.assertCalls(setting(line_format, "weight", MyFloat(1.5)), ["LineFormat.set_Weight(1.5)"])
        self.assertEqual(line_format.weight, 1.5)
        stops = new(D.GradientStopCollection)
        for value in (2 ** 31, -2 ** 31 - 1):
            with self.subTest(capacity=value):
                CONTROL.clear_logs()
                with self.assertRaises(OverflowError):
                    stops.capacity = value
                self.assertEqual(self.calls(), [])
        self.assertCalls(setting(stops, "capacity", -2 ** 31), ["GradientStopCollection.set_Capacity(-2147483648)"])
        del obj, line_format, stops

    def test_angle_is_a_single(self):
        fill = new(D.GradientFill)
        for value in (0.1, MyFloat(1.0 / 3), 1e39, -1e39):
            with self.subTest(value=value):
                nearest = single(value) if abs(value) < 1e38 else float("inf") * (1 if value > 0 else -1)
                self.assertCalls(setting(fill, "angle", value), ["GradientFill.set_Angle(%s)" % logged(nearest)])
                self.assertEqual(fill.angle, nearest)
        self.assertNotEqual(single(0.1), 0.1)
        # set_gradient's angle is a Double: an int is refused, the float kept whole.
        self.assertOwnError(lambda: fill.set_gradient(D.GradientFillType.LINEAR, 90, D.GradientDirectionType(0)),
                            TypeError, "can't build 'Double' from 'int'")
        self.assertCalls(lambda: fill.set_gradient(D.GradientFillType.RADIAL, 0.1, D.GradientDirectionType(2)),
                         ["GradientFill.call_000_SetGradient(1, 0.1, 2)"])
        del fill

    def test_strings(self):
        effect = new(D.TextEffectFormat)
        self.assertCalls(setting(effect, "text", None), ["TextEffectFormat.set_Text(None)"])
        self.assertIsNone(effect.text)
        self.assertCalls(setting(effect, "font_name", MyStr("Arial")), ["TextEffectFormat.set_FontName('Arial')"])
        self.assertEqual(effect.font_name, "Arial")
        self.assertCalls(lambda: effect.set_text_effect(D.MsoPresetTextEffect.TEXT_EFFECT1),
                         ["TextEffectFormat.call_000_SetTextEffect(0)"])
        self.assertOwnError(lambda: effect.set_text_effect(0), TypeError,
                            "can't build MsoPresetTextEffect value from 'int'")
        del effect

    def test_image_data(self):
        strided = memoryview(bytearray(b"abcdef"))[::2]
        for cls in (D.FillFormat, D.TextureFill, D.MsoFillFormat, D.MsoFillFormatHelper):
            obj = new(cls)
            name = cls.__name__
            with self.subTest(type=name):
                self.assertCalls(setting(obj, "image_data", None), ["%s.set_ImageData(None)" % name])
                self.assertIsNone(obj.image_data)
                for value in (b"\x00\x01", bytearray(b"abc"), memoryview(b"wxyz")):
                    self.assertCalls(setting(obj, "image_data", value),
                                     ["%s.set_ImageData(bytes(%d))" % (name, len(value))])
                    read = obj.image_data
                    self.assertIs(type(read), bytearray)
                    self.assertEqual(read, bytes(value))
                self.assertOwnError(setting(obj, "image_data", strided), BufferError, "buffer is not contiguous")
                self.assertOwnError(setting(obj, "image_data", "text"), TypeError, "can't build byte[] from 'str'")
            del obj
        del strided

    def test_colours_and_colour_handles(self):
        fill, pattern = new(D.SolidFill), new(D.PatternFill)
        colour = sk.Color(0x80112233)
        self.assertCalls(setting(fill, "color", colour), ["SolidFill.set_Color(Color(0x80112233))"])
        self.assertEqual(fill.color, colour)
        self.assertIsNot(fill.color, colour)
        zaviz_color = new_wrapper(z.ZavizColor, "Vornal.Daror.ZavizColor")
        for obj, name, setter in ((fill, "zaviz_color", "SolidFill.set_ZavizColor"),
                                  (pattern, "foreground_zaviz_color", "PatternFill.set_ForegroundZavizColor"),
                                  (new(D.GlowEffect), "color", "GlowEffect.set_Color"),
                                  (new(D.MsoFormatPicture), "transparent_color",
                                   "MsoFormatPicture.set_TransparentColor")):
            with self.subTest(name=setter):
                self.assertCalls(setting(obj, name, None), [setter + "(None)"])
                self.assertIsNone(getattr(obj, name))
                self.assertCalls(setting(obj, name, zaviz_color), [setter + "(<Vornal.Daror.ZavizColor>)"])
                self.assertIsInstance(getattr(obj, name), z.ZavizColor)
                self.assertOwnError(setting(obj, name, "red"), TypeError, "can't build ZavizColor value from 'str'")
                self.assertOwnError(setting(obj, name, 5), TypeError, "can't build ZavizColor value from 'int'")
        self.assertCalls(setting(new(D.Line), "theme_color", None), ["Line.set_ThemeColor(None)"])
        del fill, pattern, colour, zaviz_color, obj

    def test_read_only_properties(self):
        fill_format, area = new(D.FillFormat), new(D.Area)
        for obj, name in ((fill_format, "gradient_style"), (fill_format, "solid_fill"), (fill_format, "gradient_color1"),
                          (area, "fill_format"), (new(D.GradientStop), "zaviz_color"), (new(D.Format3D), "top_bevel")):
            with self.subTest(name=name):
                CONTROL.clear_logs()
                with self.assertRaises(AttributeError):
                    setattr(obj, name, None)
                self.assertEqual(self.calls(), [])
        del fill_format, area, obj

    def test_class_results(self):
        fill_format, area, three_d = new(D.FillFormat), new(D.Area), new(D.Format3D)
        first = self.assertCalls(lambda: fill_format.solid_fill, ["FillFormat.get_SolidFill()"])
        self.assertIs(type(first), D.SolidFill)
        self.assertIsNot(fill_format.solid_fill, first)
        self.assertEqual(fill_format.solid_fill, first)
        for name, cls in (("pattern_fill", D.PatternFill), ("gradient_fill", D.GradientFill),
                          ("texture_fill", D.TextureFill)):
            self.assertIs(type(getattr(fill_format, name)), cls)
        self.assertIs(type(area.fill_format), D.FillFormat)
        store(area, "FillFormat", 0)
        self.assertIsNone(area.fill_format)
        self.assertIs(type(three_d.top_bevel), D.Bevel)
        self.assertIsNot(three_d.top_bevel, three_d.top_bevel)
        self.assertEqual(three_d.top_bevel, three_d.top_bevel)
        texture = new(D.TextureFill)
        self.assertOwnError(setting(texture, "tile_pic_option", D.PicFormatOption()), TypeError,
                            "can't build TilePicOption value from 'vornal.zaviz.drawing.PicFormatOption'")
        self.assertCalls(setting(texture, "tile_pic_option", None), ["TextureFill.set_TilePicOption(None)"])
        self.assertIsNone(texture.tile_pic_option)
        option = D.TilePicOption()
        self.assertCalls(setting(texture, "tile_pic_option", option),
                         ["TextureFill.set_TilePicOption(<Vornal.Daror.Drawing.TilePicOption>)"])
        self.assertIs(type(texture.tile_pic_option), D.TilePicOption)
        del fill_format, area, three_d, first, texture, option

    def test_objects_made_with_new_hold_no_handle(self):
        for cls, name in ((D.FillFormat, "transparency"), (D.LineFormat, "fill_type"), (D.TilePicOption, "scale_x")):
            with self.subTest(cls=cls.__name__):
                empty = cls.__new__(cls)
                with self.assertRaisesRegex(RuntimeError, NULL_REF):
                    getattr(empty, name)
        del empty


class OverloadTests(MembersCase):
    def test_set_two_color_gradient(self):
        c1, c2 = sk.Color(1), sk.Color(2)
        style = D.GradientStyleType.FROM_CENTER
        for cls in (D.FillFormat, D.GradientFill, D.LineFormat):
            obj = new(cls)
            owner = "GradientFill" if cls is D.GradientFill else "FillFormat"
            with self.subTest(cls=cls.__name__):
                cases = [
                    ((c1, c2, style, 1), {},
                     "call_000_SetTwoColorGradient(Color(0x00000001), Color(0x00000002), 2, 1)"),
                    ((c1, 0.5, c2, 0.25, style, 1), {},
                     "call_001_SetTwoColorGradient(Color(0x00000001), 0.5, Color(0x00000002), 0.25, 2, 1)"),
                    ((), {"color1": c1, "color2": c2, "style": style, "variant": 3},
                     "call_000_SetTwoColorGradient(Color(0x00000001), Color(0x00000002), 2, 3)"),
                    ((c1,), {"transparency1": 0.5, "color2": c2, "transparency2": 0.0, "style": style, "variant": 1},
                     "call_001_SetTwoColorGradient(Color(0x00000001), 0.5, Color(0x00000002), 0.0, 2, 1)"),
                ]
                for args, kwargs, expected in cases:
                    self.assertIsNone(self.assertCalls(lambda: obj.set_two_color_gradient(*args, **kwargs),
                                                       ["%s.%s" % (owner, expected)]))
                listed = self.assertRefused(lambda: obj.set_two_color_gradient(c1, c2), [None, None])
                self.assertTrue(all(isinstance(text, str) for text in listed))
                # A plain int for the style fails both forms.
                self.assertRefused(lambda: obj.set_two_color_gradient(c1, c2, 2, 1),
                                   ["can't build GradientStyleType value from 'int'", None])
                # The single methods raise their own error.
                self.assertOwnError(lambda: obj.set_one_color_gradient(c1, 1, style, 1), TypeError,
                                    "can't build 'Double' from 'int'")
            del obj

    def test_gradient_stops(self):
        stops = new(D.GradientFill).gradient_stops
        zaviz_color = new_wrapper(z.ZavizColor, "Vornal.Daror.ZavizColor")
        self.assertCalls(lambda: stops.add(0.5, None, 1), ["GradientStopCollection.call_000_Add(0.5, None, 1)"])
        self.assertCalls(lambda: stops.add(0.25, sk.Color(0xff00ff00), 255),
                         ["GradientStopCollection.call_001_Add(0.25, Color(0xff00ff00), 255)"])
        self.assertCalls(lambda: stops.add(position=1.0, color=zaviz_color, alpha=0),
                         ["GradientStopCollection.call_000_Add(1.0, <Vornal.Daror.ZavizColor>, 0)"])
        self.assertRefused(lambda: stops.add(0.5, "red", 1),
                           ["can't build ZavizColor value from 'str'", None])
        self.assertRefused(lambda: stops.add(1, None, 1), ["can't build 'Double' from 'int'"] * 2)
        # The stops appended, in order, as GradientStop objects.
        self.assertEqual(len(stops), 3)
        self.assertEqual([type(stop) for stop in stops], [D.GradientStop] * 3)
        self.assertEqual([stop.position for stop in stops], [0.5, 0.25, 1.0])
        self.assertEqual(stops[2].transparency, 1.0)
        self.assertIsNone(stops[0].zaviz_color)
        self.assertIsInstance(stops[2].zaviz_color, z.ZavizColor)
        copied = stops.copy()
        self.assertIs(type(copied), list)
        self.assertEqual([stop.position for stop in stops[1:]], [0.25, 1.0])
        stop = stops[0]
        for args, expected in (((stop,), "call_000_LastIndexOf(%s)" % STOP),
                               ((stop, 1), "call_001_LastIndexOf(%s, 1)" % STOP),
                               ((stop, 1, 2), "call_002_LastIndexOf(%s, 1, 2)" % STOP),
                               ((None, -1), "call_001_LastIndexOf(None, -1)")):
            # No object in a subtest's parameters: 3.6 keeps them until after the cleanups.
            with self.subTest(expected=expected):
                self.assertEqual(self.assertCalls(lambda: stops.last_index_of(*args),
                                                  ["GradientStopCollection." + expected]), 0)
        self.assertRefused(lambda: stops.last_index_of(5), ["can't build GradientStop value from 'int'"] * 3)
        self.assertRefused(lambda: stops.index_of(stop), [None, None])
        self.assertCalls(lambda: stops.index_of(stop, 0), ["GradientStopCollection.call_000_IndexOf(%s, 0)" % STOP])
        self.assertOwnError(lambda: stops.binary_search(1.0), TypeError, "can't build GradientStop value from 'float'")
        self.assertCalls(lambda: stops.copy_to(None), ["GradientStopCollection.call_000_CopyTo(None)"])
        self.assertCalls(lambda: stops.copy_to(0, None, 0, 1),
                         ["GradientStopCollection.call_001_CopyTo(0, None, 0, 1)"])
        self.assertIsNot(new(D.GradientFill).gradient_stops, new(D.GradientFill).gradient_stops)
        del stops, zaviz_color, copied, stop

    def test_set_preset_theme_gradient_takes_the_root_enumeration(self):
        fill = new(D.GradientFill)
        self.assertCalls(lambda: fill.set_preset_theme_gradient(D.PresetThemeGradientType.MEDIUM_GRADIENT,
                                                                z.ThemeColorType(1)),
                         ["GradientFill.call_000_SetPresetThemeGradient(2, 1)"])
        self.assertOwnError(lambda: fill.set_preset_theme_gradient(D.PresetThemeGradientType.MEDIUM_GRADIENT, 1),
                            TypeError, "can't build ThemeColorType value from 'int'")
        del fill


class ColorHelperTests(MembersCase):
    def test_ole_colours_both_ways(self):
        helper = D.ColorHelper
        for number in (0, 0x123456, 0x7FFFFFFF, -1, -2 ** 31, -0x7FABCDEF):
            with self.subTest(number=number):
                colour = self.assertCalls(lambda: helper.from_ole_color(number),
                                          ["ColorHelper.call_000_FromOleColor(%d)" % number])
                self.assertIs(type(colour), sk.Color)
                back = self.assertCalls(lambda: helper.to_ole_color(colour, None),
                                        ["ColorHelper.call_000_ToOleColor(%r, None)" % colour])
                self.assertEqual(back, number)
        self.assertEqual(helper.from_ole_color(ole_color=0x0000FF), sk.Color(0x00FF0000))
        # A number with its top bit set comes back negative.
        self.assertEqual(helper.to_ole_color(sk.Color(0x80000000), None), -2 ** 31)
        book = z.Workbook()
        self.assertCalls(lambda: helper.to_ole_color(color=sk.Color(0xFF), workbook=book),
                         ["ColorHelper.call_000_ToOleColor(Color(0x000000ff), <Vornal.Daror.Workbook>)"])
        del book

    def test_refused_arguments(self):
        helper = D.ColorHelper
        for value, text in ((True, "can't build 'Int32' from 'bool'"), (1.0, "can't build 'Int32' from 'float'"),
                            (D.FillType.SOLID, "can't build 'Int32' from 'FillType'")):
            with self.subTest(value=value):
                self.assertOwnError(lambda: helper.from_ole_color(value), TypeError, text)
        CONTROL.clear_logs()
        with self.assertRaises(OverflowError):
            helper.from_ole_color(2 ** 31)
        for call in (lambda: helper.to_ole_color(sk.Color(1)), lambda: helper.from_ole_color(),
                     lambda: helper.from_ole_color(1, 2), lambda: helper.from_ole_color(number=1)):
            with self.assertRaises(TypeError):
                call()
        self.assertOwnError(lambda: helper.to_ole_color(sk.Color(1), 5), TypeError,
                            "can't build Workbook value from 'int'")
        self.assertEqual(self.calls(), [])


class TypeTests(MembersCase):
    TYPED_FILLS = (D.SolidFill, D.NoneFill, D.AutomaticFill, D.GroupFill, D.PatternFill, D.GradientFill, D.TextureFill)

    def test_the_typed_fills_are_fills(self):
        for cls in self.TYPED_FILLS:
            with self.subTest(cls=cls.__name__):
                self.assertIs(cls.__base__, D.Fill)
                self.assertIsInstance(new(cls), D.Fill)
                self.assertEqual(str(cls._type_of()), "<vornal.tolmerin.Type Vornal.Daror.Drawing.%s>" % cls.__name__)
                for name in ("get_type", "_type_of", "_cast_to", "_reinterpret_obj", "_cast_as", "_is_assignable"):
                    self.assertIn(name, cls.__dict__)
        self.assertEqual(str(D.Fill._type_of()), "<vornal.tolmerin.Type Vornal.Daror.Drawing.Fill>")
        # Fill has no properties and no methods but the built-ins.
        self.assertEqual([name for name, value in vars(D.Fill).items() if type(value).__name__ == "getset_descriptor"
                          and not name.startswith("__")], [])
        self.assertEqual(sorted(name for name in vars(D.Fill) if "method" in type(vars(D.Fill)[name]).__name__
                                and not name.startswith("__")),
                         sorted(["get_type", "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as",
                                 "_is_assignable"]))

    def test_marks(self):
        interop = z._quelda._interop
        marked = {interop._IterableWrapper, interop._IColWrapper}
        for cls in (D.GradientStopCollection, D.GradientStop, D.ShapePropertyCollection, D.LineFormat, D.Fill):
            with self.subTest(cls=cls.__name__):
                listed = cls is D.GradientStopCollection
                self.assertEqual(cls.__dict__.get("_additional_interfaces"), marked if listed else None)
                self.assertEqual(cls.__dict__.get("_implicit_interfaces"), marked if listed else None)
                self.assertIsNone(cls.__dict__["_vornal_clr_host"])
                self.assertIsNone(cls.__dict__["_vornal_clr_castable_obj"])

    def test_line_format_answers_fill_format_members_with_its_own_handle(self):
        line_format = new(D.LineFormat)
        self.assertIsInstance(line_format, D.FillFormat)
        self.assertNotIsInstance(line_format, D.Line)
        self.assertNotIn("transparency", D.LineFormat.__dict__)
        store(line_format, "Type", 3)
        self.assertIs(self.assertCalls(lambda: line_format.type, ["FillFormat.get_Type()"]), D.FillType(3))
        self.assertCalls(setting(line_format, "transparency", 0.5), ["FillFormat.set_Transparency(0.5)"])
        self.assertEqual(line_format.transparency, 0.5)
        self.assertEqual(new(D.FillFormat).transparency, 0.0)
        self.assertCalls(lambda: line_format.set_preset_color_gradient(D.GradientPresetType.CHROME,
                                                                      D.GradientStyleType.DIAGONAL_UP, 0),
                         ["FillFormat.call_000_SetPresetColorGradient(2, 1, 0)"])
        self.assertIs(type(line_format.solid_fill), D.SolidFill)
        self.assertCalls(setting(line_format, "weight", 2.0), ["LineFormat.set_Weight(2.0)"])
        self.assertEqual(str(D.LineFormat._type_of()), "<vornal.tolmerin.Type Vornal.Daror.Drawing.LineFormat>")
        # Its built-ins are its own: they ask its binding, not FillFormat's.
        fill_format = new(D.FillFormat)
        CONTROL.clear_logs()
        D.LineFormat._is_assignable(fill_format)
        line_format._cast_as(fill_format)
        self.assertEqual([line for line in CONTROL.lines("call_log") if ".btp_" in line],
                         ["WrpCs_LineForm_90A5D29F.btp_IsAssignable(<Vornal.Daror.Drawing.FillFormat>)",
                          "WrpCs_LineForm_90A5D29F.btp_CastAs(<Vornal.Daror.Drawing.FillFormat>)"])
        del line_format, fill_format

    def test_construction(self):
        for cls, prop, value in ((D.TilePicOption, "scale_x", 2.0), (D.PicFormatOption, "scale", 2.0)):
            name = cls.__name__
            with self.subTest(cls=name):
                obj = self.assertCalls(cls, ["%s.ctor_000_%s()" % (name, name)])
                for args, kwargs in (((1.0,), {}), ((), {prop: value})):
                    before = CONTROL.live_handles()
                    CONTROL.clear_logs()
                    with self.assertRaises(TypeError):
                        cls(*args, **kwargs)
                    self.assertEqual(self.calls(), [])
                    self.assertEqual(CONTROL.live_handles(), before)
                setattr(obj, prop, value)
                before = CONTROL.live_handles()
                obj.__init__()
                self.assertEqual(CONTROL.live_handles(), before)  # the replaced object was released
                self.assertEqual(getattr(obj, prop), 0.0)
                setattr(obj, prop, value)
                CONTROL.raise_on_next_call(("WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_%s" %
                                            {"TilePicOption": "TilePicO_F8B9AF9C",
                                             "PicFormatOption": "PicForma_FF4BDBF9"}[name]).encode(),
                                           ("ctor_000_" + name).encode(), b"System.Exception", b"refused")
                with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.Exception\): refused$"):
                    obj.__init__()
                self.assertEqual(getattr(obj, prop), value)  # the object it had is kept
                self.assertEqual(CONTROL.live_handles(), before)
            del obj


class ShapePropertyTests(MembersCase):
    def test_it_is_no_collection(self):
        props = new(D.ShapePropertyCollection)
        for action in (lambda: len(props), lambda: props[0], lambda: iter(props)):
            with self.assertRaises(TypeError):
                action()
        for name in ("length", "append", "count"):
            self.assertFalse(hasattr(props, name), name)
        del props

    def test_members(self):
        props = new(D.ShapePropertyCollection)
        for name, entry in (("has_glow_effect", "HasGlowEffect"), ("has_format_3d", "HasFormat3D"),
                            ("has_shadow_effect", "HasShadowEffect")):
            with self.subTest(name=name):
                self.assertIs(self.assertCalls(getattr(props, name),
                                               ["ShapePropertyCollection.call_000_%s()" % entry]), False)
        for name, entry in (("clear_glow_effect", "ClearGlowEffect"), ("clear_format_3d", "ClearFormat3D"),
                            ("clear_shadow_effect", "ClearShadowEffect")):
            with self.subTest(name=name):
                self.assertIsNone(self.assertCalls(getattr(props, name),
                                                   ["ShapePropertyCollection.call_000_%s()" % entry]))
        for call in (lambda: props.has_glow_effect(1), lambda: props.clear_format_3d(x=1)):
            CONTROL.clear_logs()
            with self.assertRaises(TypeError):
                call()
            self.assertEqual(self.calls(), [])
        for name, prop, cls in (("glow_effect", "GlowEffect", D.GlowEffect), ("format_3d", "Format3D", D.Format3D),
                                ("shadow_effect", "ShadowEffect", D.ShadowEffect)):
            with self.subTest(name=name):
                self.assertIs(type(getattr(props, name)), cls)
                store(props, prop, 0)
                self.assertIsNone(getattr(props, name))
        self.assertOwnError(setting(props, "soft_edge_radius", 1), TypeError, "can't build 'Double' from 'int'")
        del props


class EntryPointCountTests(unittest.TestCase):
    def test_member_tables_against_the_stated_counts(self):
        # Each type's own Python members (methods and properties), as the
        # member tables list them; the stated entry points are checked by
        # the binding suite.
        counts = {"FillFormat": (3, 20), "Line": (0, 22), "ThreeDFormat": (0, 20), "Bevel": (0, 3),
                  "GlowEffect": (0, 4), "ReflectionEffect": (0, 8), "ShadowEffect": (0, 7), "ColorHelper": (2, 0),
                  "ShapePropertyCollection": (6, 4), "GradientStopCollection": (5 + 12, 1 + 1)}
        builtins = {"get_type", "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as", "_is_assignable"}
        for name, (methods, properties) in counts.items():
            cls = getattr(D, name)
            with self.subTest(name=name):
                own = [key for key in cls.__dict__ if not key.startswith("__") and key not in builtins]
                found_methods = [key for key in own if "method" in type(cls.__dict__[key]).__name__]
                found_properties = [key for key in own if type(cls.__dict__[key]).__name__ == "getset_descriptor"]
                self.assertEqual((len(found_methods), len(found_properties)), (methods, properties))


if __name__ == "__main__":
    unittest.main()
