"""Shapes: which overload a call of their method groups selects (read off the
stand-in's call log), the roads a user takes (a sheet's shapes made, grouped
and rendered, pictures from streams), the Guid and byte values, the group
indexer and the rules every member keeps (strict integers, a failed second
__init__, objects made by __new__ alone).

The ImageOrPrintOptions, Font, StyleFlag and Hyperlink objects the calls
take are made through the control API."""
import gc
import io
import os
import shutil
import tempfile
import unittest
import uuid

import vornal.zaviz as z
from support import MembersCase, control, new_wrapper

D = z.drawing
CONTROL = control()
OPTIONS = "<Vornal.Daror.Rendering.ImageOrPrintOptions>"
NULL = r"^Proxy error\(System\.ArgumentNullException\)"
NULL_REFERENCE = r"^Proxy error\(System\.NullReferenceException\)"
INT32 = "can't build 'Int32' from '%s'"
# A Guid whose bytes_le differ from its bytes in every field that swaps.
GUID = uuid.UUID("00112233-4455-6677-8899-aabbccddeeff")
GUID_LE = "33221100554477668899aabbccddeeff"


class OtherInt(int):
    pass


class OtherUuid(uuid.UUID):
    pass


class ShapesCase(MembersCase):
    """A workbook's first sheet and its shape collection, released again at
    the end of the case."""

    def setUp(self):
        super(ShapesCase, self).setUp()
        self.book = z.Workbook()
        self.sheet = self.book.worksheets.get(0)
        self.shapes = self.sheet.shapes
        CONTROL.clear_logs()

    def tearDown(self):
        del self.book, self.sheet, self.shapes

    def rectangle(self):
        return self.shapes.add_rectangle(1, 0, 1, 0, 50, 80)


class OverloadTests(ShapesCase):
    def test_to_image(self):
        shape = self.rectangle()
        options = new_wrapper(z.rendering.ImageOrPrintOptions, "Vornal.Daror.Rendering.ImageOrPrintOptions")
        stream = io.BytesIO()
        cases = [
            ((stream, D.ImageType.PNG), {}, "call_000_ToImage(<py 2>, %d)" % D.ImageType.PNG),
            ((), {"stream": stream, "options": options}, "call_002_ToImage(<py 2>, %s)" % OPTIONS),
            ((), {"options": options, "image_file": None}, "call_001_ToImage(None, %s)" % OPTIONS),
        ]
        for args, kwargs, call in cases:
            with self.subTest(call=call):
                CONTROL.clear_logs()
                try:
                    shape.to_image(*args, **kwargs)
                except RuntimeError:
                    pass  # the stand-in refuses a null file name
                self.assertEqual(self.calls(), ["Shape." + call])
        # None is no ImageType member, so (None, None) is a null file name
        # with null options: the managed side refuses it.
        CONTROL.clear_logs()
        with self.assertRaisesRegex(RuntimeError, NULL):
            shape.to_image(None, None)
        self.assertEqual(self.calls(), ["Shape.call_001_ToImage(None, None)"])
        self.assertRefused(lambda: shape.to_image("a.png", D.ImageType.PNG),
                           ["can't build Stream from 'str'",
                            "can't build ImageOrPrintOptions value from 'ImageType'",
                            "can't build Stream from 'str'"])

    def test_add_shape_in_chart(self):
        oval, move = D.MsoDrawingType.OVAL, D.PlacementType.MOVE
        prefix = "ShapeCollection.call_%s_AddShapeInChart(%d, %d, 1, 2, 3, 4"
        made = self.assertCalls(lambda: self.shapes.add_shape_in_chart(oval, move, 1, 2, 3, 4, b"png"),
                                [prefix % ("000", oval, move) + ", bytes(3))"])
        self.assertIs(type(made), D.Shape)
        self.assertCalls(lambda: self.shapes.add_shape_in_chart(oval, move, 1, 2, 3, 4),
                         [prefix % ("001", oval, move) + ")"])
        # The seven-parameter overload is tried first, and both messages name
        # the float.
        self.assertRefused(lambda: self.shapes.add_shape_in_chart(oval, move, 1.0, 2, 3, 4),
                           [INT32 % "float", INT32 % "float"])
        # By scale, the six-parameter overload comes first.
        self.assertCalls(lambda: self.shapes.add_shape_in_chart_by_scale(oval, move, 0.1, 0.2, 0.3, 0.4),
                         ["ShapeCollection.call_000_AddShapeInChartByScale(%d, %d, 0.1, 0.2, 0.3, 0.4)" % (oval, move)])
        self.assertEqual(len(self.shapes), 3)

    def test_picture_collection_add(self):
        pictures = self.sheet.pictures
        prefix = "PictureCollection.call_%s_Add(1, 2, "
        cases = [
            ((1, 2, 3, 4, io.BytesIO(b"png")), "000", "3, 4, <py 2>)", 0),
            ((1, 2, "f.png"), "003", "'f.png')", 1),
            ((1, 2, io.BytesIO(b"png"), 50, 60), "004", "<py 2>, 50, 60)", 2),
            ((1, 2, 3, 4, "f.png"), "001", "3, 4, 'f.png')", 3),
        ]
        for args, number, rest, index in cases:
            with self.subTest(number=number):
                self.assertEqual(self.assertCalls(lambda: pictures.add(*args), [prefix % number + rest]), index)
        # None converts as a null stream, which the stand-in refuses.
        CONTROL.clear_logs()
        with self.assertRaisesRegex(RuntimeError, NULL):
            pictures.add(1, 2, None)
        self.assertEqual(self.calls(), [prefix % "002" + "None)"])
        self.assertRefused(lambda: pictures.add(1, 2), [None] * 6)
        self.assertEqual([type(picture) for picture in pictures], [D.Picture] * 4)

    def test_get_equation_paragraph(self):
        box = self.shapes.add_text_box(1, 0, 1, 0, 10, 10)
        self.assertIs(type(box), D.TextBox)
        self.assertCalls(box.get_equation_paragraph, ["TextBox.call_001_GetEquationParagraph()"])
        self.assertCalls(lambda: box.get_equation_paragraph(index=2), ["TextBox.call_000_GetEquationParagraph(2)"])
        self.assertRefused(lambda: box.get_equation_paragraph(True), [INT32 % "bool", None])

    def test_format_characters_and_locked_property(self):
        shape = self.rectangle()
        font = new_wrapper(z.Font, "Vornal.Daror.Font")
        self.assertCalls(lambda: shape.format_characters(0, 3, font),
                         ["Shape.call_001_FormatCharacters(0, 3, <Vornal.Daror.Font>)"])
        self.assertCalls(lambda: shape.format_characters(0, 3, font, None),
                         ["Shape.call_000_FormatCharacters(0, 3, <Vornal.Daror.Font>, None)"])
        self.assertOwnError(lambda: shape.get_locked_property(1), TypeError, "can't build ShapeLockType value from 'int'")


class UserTests(ShapesCase):
    """What a new user does first."""

    def test_a_rectangle_rendered_to_a_file(self):
        rectangle = self.rectangle()
        self.assertIs(type(rectangle), D.RectangleShape)
        self.assertIsInstance(rectangle, D.Shape)
        rectangle.name = "Box"
        folder = tempfile.mkdtemp()
        try:
            path = os.path.join(folder, "box.png")
            options = new_wrapper(z.rendering.ImageOrPrintOptions, "Vornal.Daror.Rendering.ImageOrPrintOptions")
            rectangle.to_image(path, options)
            with open(path, "rb") as stream:
                image = stream.read()
            self.assertEqual(image, b"STANDIN-IMAGE 1\nVornal.Daror.Drawing.RectangleShape\nBox\noptions\n")
            # The same image through a stream's callbacks.
            stream = io.BytesIO()
            rectangle.to_image(stream, options)
            self.assertEqual(stream.getvalue(), image)
        finally:
            shutil.rmtree(folder)
        self.assertEqual((rectangle.upper_left_row, rectangle.height, rectangle.width), (1, 50, 80))

    def test_results_are_the_declared_type(self):
        made = self.shapes.add_shape(D.MsoDrawingType.OVAL, 1, 0, 1, 0, 5, 5)
        # add_shape declares Shape: the managed oval comes back as a Shape.
        self.assertIs(type(made), D.Shape)
        self.assertEqual(str(made), "Vornal.Daror.Drawing.Oval")
        self.assertIn("Vornal.Daror.Drawing.Oval", repr(made.get_type()))
        line = self.shapes.add_line(1, 0, 1, 0, 5, 5)
        self.assertIs(type(line), D.LineShape)
        self.assertEqual(len(self.shapes), 2)
        self.assertEqual([type(item) for item in self.shapes], [D.Shape, D.Shape])
        self.assertEqual([type(item) for item in (self.shapes[0], self.shapes[-1])], [D.Shape, D.Shape])
        self.assertEqual([str(item) for item in self.shapes],
                         ["Vornal.Daror.Drawing.Oval", "Vornal.Daror.Drawing.LineShape"])

    def test_group_and_its_indexer(self):
        first = self.rectangle()
        second = self.shapes.add_oval(2, 0, 2, 0, 5, 5)
        third = self.shapes.add_arc(3, 0, 3, 0, 5, 5)
        group = self.shapes.group([first, second, third])
        self.assertIs(type(group), D.GroupShape)
        self.assertEqual(len(self.shapes), 4)
        items = [group[0], group[1], group[2]]
        self.assertEqual([type(item) for item in items], [D.Shape] * 3)
        self.assertEqual([str(item) for item in items], ["Vornal.Daror.Drawing.RectangleShape",
                                                         "Vornal.Daror.Drawing.Oval", "Vornal.Daror.Drawing.ArcShape"])
        self.assertTrue(first.is_in_group)
        self.assertIs(type(first.group), D.GroupShape)
        self.assertTrue(group.is_group)
        cases = [(3, ["GroupShape.btp_SqGetItem(3)"]), (-1, ["GroupShape.btp_SqGetItem(-1)"]),
                 (2 ** 32, []), (-2 ** 31 - 1, []), (2 ** 31, [])]
        for index, expected in cases:
            with self.subTest(index=index):
                CONTROL.clear_logs()
                with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                    group[index]
                self.assertEqual(self.calls(), expected)
        # Iteration runs over the item slot until the first IndexError.
        CONTROL.clear_logs()
        self.assertEqual([str(item) for item in group], [str(item) for item in items])
        self.assertEqual(self.calls(), ["GroupShape.btp_SqGetItem(%d)" % i for i in range(4)])
        # A managed exception in the indexer is the error that stands.
        CONTROL.raise_on_next_call(b"WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_GroupSha_5D889B77", b"btp_SqGetItem",
                                   b"System.InvalidOperationException", b"busy")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.InvalidOperationException\)"):
            group[0]
        for key in ("a", slice(0, 1)):
            with self.subTest(key=key), self.assertRaises(TypeError):
                group[key]
        with self.assertRaises(TypeError):
            len(group)
        grouped = group.get_grouped_shapes()
        self.assertEqual(type(grouped).__name__, "_ArrayWrapper_225A181B")
        self.assertEqual([str(item) for item in grouped], [str(item) for item in items])
        # A group the stand-in did not make has no items: its array is empty.
        other = new_wrapper(D.GroupShape, "Vornal.Daror.Drawing.GroupShape")
        self.assertEqual(list(other.get_grouped_shapes()), [])
        with self.assertRaises(IndexError):
            other[0]

    def test_group_converter(self):
        group = self.shapes.group([self.rectangle()])
        as_shape = self.shapes[1]
        self.assertIs(type(as_shape), D.Shape)
        for value, shown in [(group, "<Vornal.Daror.Drawing.GroupShape>"), (None, "None"),
                             (as_shape, "<Vornal.Daror.Drawing.GroupShape>")]:
            with self.subTest(value=shown):
                self.assertCalls(lambda: self.shapes.ungroup(value), ["ShapeCollection.call_000_Ungroup(%s)" % shown])
        self.assertOwnError(lambda: self.shapes.ungroup(1), TypeError, "can't build GroupShape value from 'int'")

    def test_list_collections_add_elements_of_their_kind(self):
        cases = [
            (lambda: self.sheet.check_boxes, lambda c: c.add(1, 2, 3, 4), D.CheckBox),
            (lambda: self.sheet.text_boxes, lambda c: c.add(1, 2, 3, 4), D.TextBox),
            (lambda: self.sheet.ole_objects, lambda c: c.add(1, 2, 3, 4, b"ole"), D.OleObject),
            (D.ShapeGuideCollection, lambda c: c.add("adj", 1.5), D.ShapeGuide),
            (D.ShapePathPointCollection, lambda c: c.add(y=2, x=1), D.ShapePathPoint),
            (D.ShapeSegmentPathCollection, lambda c: c.add(D.ShapePathType.LINE_TO), D.ShapeSegmentPath),
        ]
        for make, add, element in cases:
            with self.subTest(element=element.__name__):
                collection = make()
                self.assertEqual((add(collection), add(collection)), (0, 1))
                self.assertEqual([type(item) for item in collection], [element, element])
        points = D.ShapePathPointCollection()
        points.add(y=2, x=1)
        self.assertEqual((points[0].x, points[0].y), (1, 2))
        guides = D.ShapeGuideCollection()
        guides.add(None, 2.5)
        self.assertEqual(guides[0].value, 2.5)
        segments = D.ShapeSegmentPathCollection()
        segments.add(D.ShapePathType.LINE_TO)
        self.assertIs(segments[0].type, D.ShapePathType.LINE_TO)
        self.assertIs(type(segments[0].points), D.ShapePathPointCollection)


class ValueTests(ShapesCase):
    def test_add_svg_releases_its_views(self):
        svg, image = bytearray(b"<svg/>"), bytearray(b"png")
        self.assertOwnError(lambda: self.shapes.add_svg(1, 0, 1, 0, 5, 5, svg, 5), TypeError,
                            "can't build byte[] from 'int'")
        # Neither buffer is still exported: both can change size.
        svg.extend(b" more")
        picture = self.shapes.add_svg(1, 0, 1, 0, 5, 5, svg, image)
        svg.extend(b"!")
        image.extend(b"!")
        self.assertIs(type(picture), D.Picture)
        self.assertEqual(picture.data, bytearray(b"png"))

    def test_picture_data_reads_a_bytearray(self):
        picture = self.shapes.add_picture(1, 2, 3, 4, io.BytesIO(b"\x89PNG"))
        self.assertIs(type(picture), D.Picture)
        self.assertEqual((type(picture.data), picture.data), (bytearray, bytearray(b"\x89PNG")))
        for value in (b"abc", bytearray(b"abc"), memoryview(b"abc")):
            with self.subTest(value=type(value).__name__):
                picture.data = value
                self.assertEqual((type(picture.data), picture.data), (bytearray, bytearray(b"abc")))
        picture.data = None
        self.assertIsNone(picture.data)

    def test_guid_round_trips_in_bytes_le_order(self):
        shape = self.rectangle()
        self.assertCalls(lambda: setattr(shape, "create_id", GUID), ["Shape.set_CreateId(Guid(%s))" % GUID_LE])
        self.assertEqual(shape.create_id, GUID)
        self.assertIs(type(shape.create_id), uuid.UUID)
        shape.create_id = OtherUuid(int=5)
        self.assertEqual(shape.create_id, uuid.UUID(int=5))
        line = D.SignatureLine()
        filled = uuid.UUID(bytes_le=bytes(0x11 * (i % 15 + 1) for i in range(16)))
        self.assertEqual(line.id, filled)  # nothing set: the Guid the stand-in fills in kind
        line.provider_id = GUID
        self.assertEqual((line.provider_id, line.id), (GUID, filled))
        for value in ("00112233-4455-6677-8899-aabbccddeeff", None, GUID.bytes_le, 5):
            with self.subTest(value=value):
                self.assertOwnError(lambda: setattr(shape, "create_id", value), TypeError,
                                    "can't build Guid from '%s'" % type(value).__name__)
                self.assertOwnError(lambda: setattr(line, "id", value), TypeError,
                                    "can't build Guid from '%s'" % type(value).__name__)
        self.assertEqual(shape.create_id, uuid.UUID(int=5))

    def test_sources_pass_unchanged(self):
        source = "https://example.invalid/a%20b.png?x=1&y=\u00e9"
        picture = self.shapes.add_linked_picture(1, 2, 3, 4, source)
        self.assertEqual(picture.source_full_name, source)
        ole = self.shapes.add_ole_object(1, 0, 1, 0, 5, 5, b"\x00OLE\xff")
        self.assertEqual(ole.image_data, bytearray(b"\x00OLE\xff"))
        shape = self.rectangle()
        for name, value in [("macro_name", "Book1!Macro\u0000x"), ("html_text", "<b>&amp;</b>"),
                            ("linked_cell", "Sheet1!$A$1")]:
            with self.subTest(name=name):
                setattr(shape, name, value)
                self.assertEqual(getattr(shape, name), value)


class ConverterTests(ShapesCase):
    """What the argument converters and setters take and refuse, a table of
    cases per kind; each refusal makes no managed call."""

    def setUp(self):
        super(ConverterTests, self).setUp()
        self.arc = self.shapes.add_arc(1, 0, 1, 0, 5, 5)
        self.picture = self.shapes.add_picture(1, 2, 3, 4, io.BytesIO(b"png"))
        self.boxes = self.sheet.check_boxes
        self.boxes.add(1, 2, 3, 4)
        self.list_box = self.shapes.add_list_box(1, 0, 1, 0, 5, 5)
        self.line = D.SignatureLine()
        self.web = new_wrapper(D.WebExtensionShape, "Vornal.Daror.Drawing.WebExtensionShape")
        self.text_boxes = self.sheet.text_boxes
        CONTROL.clear_logs()

    def tearDown(self):
        del self.arc, self.picture, self.boxes, self.list_box, self.line, self.web, self.text_boxes
        super(ConverterTests, self).tearDown()

    def test_refusals(self):
        arc, picture, boxes, line = self.arc, self.picture, self.boxes, self.line
        width = D.MsoArrowheadWidth.WIDE
        cases = [
            (lambda: self.shapes.delete_shape(1), "can't build Shape value from 'int'"),
            (lambda: self.shapes.add_shape(1, 1, 0, 1, 0, 5, 5), "can't build MsoDrawingType value from 'int'"),
            (lambda: self.shapes.delete_in_range(None), "can't build CellArea value from 'NoneType'"),
            (lambda: setattr(arc, "begin_arrowhead_style", width), "can't build MsoArrowheadStyle value from "
                                                                   "'MsoArrowheadWidth'"),
            (lambda: setattr(arc, "begin_arrowhead_style", 1), "can't build MsoArrowheadStyle value from 'int'"),
            (lambda: setattr(arc, "text_shape_type", D.MsoDrawingType.OVAL),
             "can't build AutoShapeType value from 'MsoDrawingType'"),
            (lambda: setattr(arc, "width_inch", 1), "can't build 'Double' from 'int'"),
            (lambda: setattr(arc, "is_hidden", 1), "can't build bool from 'int'"),
            (lambda: setattr(arc, "name", 1), "can't build String from 'int'"),
            (lambda: setattr(arc, "font", "Arial"), "can't build Font value from 'str'"),
            (lambda: arc.get_locked_property(1), "can't build ShapeLockType value from 'int'"),
            (lambda: arc.is_same_setting(object()), "unknown variant type"),
            (lambda: setattr(picture, "border_weight", 1), "can't build 'Double' from 'int'"),
            (lambda: setattr(picture, "is_link", 1), "can't build bool from 'int'"),
            (lambda: picture.copy(5, None), "can't build Picture value from 'int'"),
            (lambda: 5 in boxes, "can't build CheckBox value from 'int'"),
            (lambda: boxes.add(1.0, 2, 3, 4), INT32 % "float"),
            (lambda: setattr(self.shapes, "capacity", 2.0), INT32 % "float"),
            (lambda: setattr(self.shapes, "capacity", True), INT32 % "bool"),
            (lambda: self.list_box.is_selected(True), INT32 % "bool"),
            (lambda: setattr(self.list_box, "selection_type", 1), "can't build SelectionType value from 'int'"),
            (lambda: D.ShapeSegmentPathCollection.add(D.ShapeSegmentPathCollection.__new__(
                D.ShapeSegmentPathCollection), 1), "can't build ShapePathType value from 'int'"),
            (lambda: setattr(line, "signer", 1), "can't build String from 'int'"),
            (lambda: setattr(line, "is_line", 1), "can't build bool from 'int'"),
            (lambda: setattr(self.web, "web_extension", 1), "can't build WebExtension value from 'int'"),
            (lambda: self.text_boxes["a"], "list indices must be integers or slices, not str"),
        ]
        for action, text in cases:
            with self.subTest(text=text):
                self.assertOwnError(action, TypeError, text)
        # A foreign wrapper is asked about before it is refused.
        CONTROL.clear_logs()
        with self.assertRaises(TypeError) as caught:
            self.shapes.copy_comments_in_range(self.sheet, None, 1, 2)
        self.assertEqual(caught.exception.args, ("can't build ShapeCollection value from 'vornal.zaviz.Worksheet'",))
        with self.assertRaisesRegex(ValueError, "^custom sorting key is not supported$"):
            boxes.sort(key=len)

    def test_passes(self):
        arc, picture, boxes, line = self.arc, self.picture, self.boxes, self.line
        style = D.MsoArrowheadStyle.ARROW
        cases = [
            (lambda: self.shapes.delete_shape(None), "ShapeCollection.call_000_DeleteShape(None)"),
            (lambda: self.shapes.delete_shape(arc), "ShapeCollection.call_000_DeleteShape(<Vornal.Daror.Drawing.ArcShape>)"),
            (lambda: setattr(arc, "begin_arrowhead_style", style), "ArcShape.set_BeginArrowheadStyle(%d)" % style),
            (lambda: setattr(arc, "name", None), "Shape.set_Name(None)"),
            (lambda: setattr(picture, "border_weight", 1.0), "Picture.set_BorderWeight(1.0)"),
            (lambda: picture.move(upper_left_column=2, upper_left_row=1), "Picture.call_000_Move(1, 2)"),
            (lambda: arc.is_same_setting(5), "Shape.call_000_IsSameSetting(5)"),
            (lambda: picture.is_same_setting(5), "Picture.call_000_IsSameSetting(5)"),
            (lambda: boxes.last_index_of(boxes[0]), "CheckBoxCollection.call_000_LastIndexOf(<Vornal.Daror.Drawing.CheckBox>)"),
            (lambda: boxes.index_of(None, 0), "CheckBoxCollection.call_000_IndexOf(None, 0)"),
            (lambda: setattr(self.list_box, "selection_type", D.SelectionType.MULTI), "ListBox.set_SelectionType(%d)"
             % D.SelectionType.MULTI),
            (lambda: setattr(line, "signer", None), "SignatureLine.set_Signer(None)"),
            (lambda: setattr(self.web, "web_extension", None), "WebExtensionShape.set_WebExtension(None)"),
        ]
        for action, call in cases:
            with self.subTest(call=call):
                self.assertCalls(action, [call])
        self.assertIs(arc.begin_arrowhead_style, style)

    def test_groups_that_fit_no_overload(self):
        ole = self.shapes.add_ole_object(1, 0, 1, 0, 5, 5, b"ole")
        CONTROL.clear_logs()
        self.assertCalls(lambda: ole.set_embedded_object(True, b"d", "f", False, "l"),
                         ["OleObject.call_000_SetEmbeddedObject(True, bytes(1), 'f', False, 'l')"])
        self.assertCalls(lambda: ole.set_embedded_object(True, b"d", "f", False, "l", update_icon=True),
                         ["OleObject.call_001_SetEmbeddedObject(True, bytes(1), 'f', False, 'l', True)"])
        self.assertRefused(lambda: ole.set_embedded_object(True, b"d", "f", False), [None, None])
        self.assertRefused(lambda: ole.set_embedded_object(1, b"d", "f", False, "l"),
                           ["can't build bool from 'int'"] * 2)
        self.assertRefused(lambda: self.boxes.index_of(self.boxes[0]), [None, None])
        self.assertRefused(lambda: self.text_boxes.copy_to(5), ["can't build Array value from 'int'", None])
        self.assertOwnError(lambda: setattr(ole, "file_format_type", 3), TypeError,
                            "can't build FileFormatType value from 'int'")
        ole.file_format_type = z.FileFormatType.XLSX
        self.assertIs(ole.file_format_type, z.FileFormatType.XLSX)

    def test_an_empty_collection_and_slices(self):
        empty = self.book.worksheets.add()
        shapes = self.book.worksheets.get(empty).shapes
        with self.assertRaises(IndexError):
            shapes[0]
        self.shapes.add_oval(1, 0, 1, 0, 5, 5)
        made = [self.shapes[-1], self.shapes[1:3], self.shapes + [], self.shapes * 1, self.shapes.copy()]
        self.assertEqual(str(made[0]), "Vornal.Daror.Drawing.Oval")
        self.assertEqual([str(item) for item in made[1]], ["Vornal.Daror.Drawing.Picture", "Vornal.Daror.Drawing.ListBox"])
        for listed in made[1:]:
            self.assertIsInstance(listed, list)
            self.assertEqual([type(item) for item in listed], [D.Shape] * len(listed))
        # The arc, picture and list box of setUp, and the oval.
        self.assertEqual([len(listed) for listed in made[2:]], [4, 4, 4])
        del made, shapes


class RuleTests(ShapesCase):
    def test_strict_integers(self):
        shape = self.rectangle()
        cases = [(True, TypeError, INT32 % "bool"), (OtherInt(3), TypeError, INT32 % "OtherInt"),
                 (D.MsoDrawingType.OVAL, TypeError, INT32 % "MsoDrawingType"), (1.0, TypeError, INT32 % "float"),
                 (2 ** 31, OverflowError, None), (-2 ** 31 - 1, OverflowError, None)]
        for value, error, text in cases:
            with self.subTest(value=value):
                CONTROL.clear_logs()
                with self.assertRaises(error) as caught:
                    shape.width = value
                if text is not None:
                    self.assertEqual(caught.exception.args, (text,))
                self.assertEqual(self.calls(), [])
        self.assertCalls(lambda: setattr(shape, "width", -2 ** 31), ["Shape.set_Width(-2147483648)"])
        self.assertOwnError(lambda: setattr(shape, "anchor_type", 0), TypeError,
                            "can't build ShapeAnchorType value from 'int'")

    def test_assigning_a_read_only_property(self):
        shape = self.rectangle()
        with self.assertRaises(AttributeError):
            shape.is_group = True

    def test_failed_second_init_keeps_the_object(self):
        P = "WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_"
        line_to = D.ShapePathType.LINE_TO
        # (type, binding, how to give the object a trace, how to read it)
        cases = [(D.ShapeSegmentPathCollection, "ShapeSeg_C257DB44", lambda c: c.add(line_to), len),
                 (D.ShapeGuideCollection, "ShapeGui_EE827B2F", lambda c: c.add("a", 1.0), len),
                 (D.ShapePathPointCollection, "ShapePat_C598E089", lambda c: c.add(1, 2), len),
                 (D.ShapePath, "ShapePat_C79EA650", lambda c: c.path_segement_list.add(line_to),
                  lambda c: len(c.path_segement_list)),
                 (D.SignatureLine, "Signatur_67A4F57C", lambda c: setattr(c, "signer", "Ann"),
                  lambda c: 1 if c.signer == "Ann" else 0)]
        for cls, binding, mark, count in cases:
            with self.subTest(cls=cls.__name__):
                made = cls()
                mark(made)
                # A parse failure makes no managed object.
                CONTROL.clear_logs()
                with self.assertRaises(TypeError):
                    made.__init__(1)
                self.assertEqual(self.calls(), [])
                self.assertEqual(count(made), 1)
                # A constructor that fails on the managed side leaves the old
                # object in place.
                CONTROL.raise_on_next_call((P + binding).encode(), ("ctor_000_" + cls.__name__).encode(),
                                           b"System.Exception", b"refused")
                with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.Exception\)"):
                    made.__init__()
                self.assertEqual(count(made), 1)
                # A second __init__ that succeeds holds a new object, and the
                # first one is released.
                live = CONTROL.live_handles()
                made.__init__()
                self.assertEqual(CONTROL.live_handles(), live)
                self.assertEqual(count(made), 0)

    def test_objects_made_by_new_hold_a_null_handle(self):
        for cls, use in [(D.Shape, lambda o: o.name), (D.ShapePath, lambda o: o.path_segement_list),
                         (D.GroupShape, lambda o: o[0]), (D.SignatureLine, lambda o: o.id)]:
            with self.subTest(cls=cls.__name__):
                made = cls.__new__(cls)
                with self.assertRaisesRegex(RuntimeError, NULL_REFERENCE):
                    use(made)
                del made
                gc.collect()


if __name__ == "__main__":
    unittest.main()
