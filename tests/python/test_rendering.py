"""Rendering: which overload a call of the renderers' method groups and the
watermark's constructors selects (read off the stand-in's call log), the
strict converters of the options (Int32, Single, enumerations, arrays,
array lists), the sheet set's static fields, the page-saving callback
interface and its arguments, construction, and the road a new user takes:
a sheet rendered to files and to a BytesIO.

The callback, the page-saving arguments, the draw object and its handler
are made through the control API: no member returns them and Python
objects cannot implement them."""
import io
import os
import shutil
import struct
import tempfile
import unittest

import _zaviz_probe as probe
import vornal.zaviz as z
from expect_rendering import CONSTRUCTIBLE, MODULES
from support import ADAPTERS, MembersCase, control, new_wrapper, store

R = z.rendering
PS = z.rendering.pdfsecurity
CONTROL = control()
NULL_ARG = r"^Proxy error\(System\.ArgumentNullException\)"
NULL_REF = r"^Proxy error\(System\.NullReferenceException\)"
OPTIONS = "<Vornal.Daror.Rendering.ImageOrPrintOptions>"
BINDING = "WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_"


def new(cls):
    return new_wrapper(cls, "Vornal.Daror.Rendering." + cls.__name__)


def setting(obj, name, value):
    return lambda: setattr(obj, name, value)


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


class RenderingCase(MembersCase):
    """A workbook of two sheets, options, a sheet render and a workbook
    render, and a scratch folder, all released again at the end. The calls
    counted leave out the Python collections' proxies too."""

    SKIPPED = ADAPTERS + ("PyList[", "PySequence[", "PyIterator[")

    def setUp(self):
        super(RenderingCase, self).setUp()
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        self.book = z.Workbook()
        self.book.worksheets.add()
        self.sheet = self.book.worksheets.get(0)
        self.options = R.ImageOrPrintOptions()
        self.sheet_render = R.SheetRender(self.sheet, self.options)
        self.book_render = R.WorkbookRender(self.book, self.options)
        CONTROL.clear_logs()

    def tearDown(self):
        del self.book, self.sheet, self.options, self.sheet_render, self.book_render

    def path(self, name):
        return os.path.join(self.folder, name)


class OverloadTests(RenderingCase):
    def test_workbook_render_to_image(self):
        render, stream, name = self.book_render, io.BytesIO(), self.path("a")
        cases = [
            ((stream,), {}, "call_000_ToImage(<py 2>)"),
            ((name,), {}, "call_001_ToImage(%r)" % name),
            ((), {"filename": name}, "call_001_ToImage(%r)" % name),
            ((0, name), {}, "call_002_ToImage(0, %r)" % name),
            ((), {"page_index": 1, "file_name": name}, "call_002_ToImage(1, %r)" % name),
            ((0, stream), {}, "call_003_ToImage(0, <py 2>)"),
        ]
        for args, kwargs, expected in cases:
            with self.subTest(expected=expected):
                self.assertIsNone(self.assertCalls(lambda: render.to_image(*args, **kwargs),
                                                   ["WorkbookRender." + expected]))
        # None is a null stream for the first overload.
        CONTROL.clear_logs()
        with self.assertRaisesRegex(RuntimeError, NULL_ARG):
            render.to_image(None)
        self.assertEqual(self.calls(), ["WorkbookRender.call_000_ToImage(None)"])
        many = "function takes at most 1 argument (2 given)"
        self.assertRefused(lambda: render.to_image(True, "a"),
                           [many, many, "can't build 'Int32' from 'bool'", "can't build 'Int32' from 'bool'"])
        self.assertRefused(lambda: render.to_image(), [None] * 4)
        self.assertFalse(os.path.exists("a"))

    def test_sheet_render_to_image_and_to_tiff(self):
        render, stream, name = self.sheet_render, io.BytesIO(), self.path("page.tiff")
        CONTROL.clear_logs()
        with self.assertRaisesRegex(RuntimeError, NULL_ARG):
            render.to_image(0, None)  # a null string: the first overload
        self.assertEqual(self.calls(), ["SheetRender.call_000_ToImage(0, None)"])
        cases = [
            (lambda: render.to_image(page_index=0, stream=stream), "call_001_ToImage(0, <py 2>)"),
            (lambda: render.to_image(0, stream), "call_001_ToImage(0, <py 2>)"),
            (lambda: render.to_image(page_index=0, file_name=name), "call_000_ToImage(0, %r)" % name),
            (lambda: render.to_tiff(name), "call_001_ToTiff(%r)" % name),
            (lambda: render.to_tiff(filename=name), "call_001_ToTiff(%r)" % name),
            (lambda: render.to_tiff(stream), "call_000_ToTiff(<py 2>)"),
            (lambda: render.to_tiff(stream=stream), "call_000_ToTiff(<py 2>)"),
        ]
        for action, expected in cases:
            with self.subTest(expected=expected):
                self.assertCalls(action, ["SheetRender." + expected])
        # The one-argument file overload's keyword is `filename`.
        listed = self.assertRefused(lambda: render.to_tiff(file_name=name), [None, None])
        self.assertEqual(["'stream'" in listed[0], "'filename'" in listed[1]], [True, True], listed)
        self.assertRefused(lambda: render.to_image(0, 1), ["can't build String from 'int'", None])
        # A page outside the sheet's pages is the managed side's to refuse.
        CONTROL.clear_logs()
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentOutOfRangeException\)"):
            render.to_image(1, stream)
        with self.assertRaisesRegex(RuntimeError, NULL_ARG):
            render.to_tiff(None)
        self.assertEqual(self.calls(), ["SheetRender.call_001_ToImage(1, <py 2>)", "SheetRender.call_000_ToTiff(None)"])

    def test_set_desired_size(self):
        options = self.options
        cases = [
            ((1, 2), {}, "call_000_SetDesiredSize(1, 2)"),
            ((1, 2, True), {}, "call_001_SetDesiredSize(1, 2, True)"),
            ((), {"desired_width": 1, "desired_height": 2, "keep_aspect_ratio": False},
             "call_001_SetDesiredSize(1, 2, False)"),
            ((), {"desired_width": 3, "desired_height": 4}, "call_000_SetDesiredSize(3, 4)"),
        ]
        for args, kwargs, expected in cases:
            with self.subTest(expected=expected):
                self.assertCalls(lambda: options.set_desired_size(*args, **kwargs), ["ImageOrPrintOptions." + expected])
        self.assertRefused(lambda: options.set_desired_size(1, 2, 1),
                           ["function takes at most 2 arguments (3 given)", "can't build bool from 'int'"])
        for width in (1.0, True, z.SaveFormat.PDF):
            with self.subTest(width=width):
                self.assertRefused(lambda: options.set_desired_size(width, 2), [None, None])

    def test_watermark_constructors(self):
        font = R.RenderingFont("Arial", 12.0)
        cases = [
            ((b"png",), {}, "ctor_001_RenderingWatermark(bytes(3))"),
            ((bytearray(b"ab"),), {}, "ctor_001_RenderingWatermark(bytes(2))"),
            ((memoryview(b"abcd"),), {}, "ctor_001_RenderingWatermark(bytes(4))"),
            ((), {"image_data": None}, "ctor_001_RenderingWatermark(None)"),
            (("t", font), {}, "ctor_000_RenderingWatermark('t', <Vornal.Daror.Rendering.RenderingFont>)"),
            (("t", None), {}, "ctor_000_RenderingWatermark('t', None)"),
            ((), {"text": "t", "rendering_font": font},
             "ctor_000_RenderingWatermark('t', <Vornal.Daror.Rendering.RenderingFont>)"),
        ]
        for args, kwargs, expected in cases:
            with self.subTest(expected=expected):
                mark = self.assertCalls(lambda: R.RenderingWatermark(*args, **kwargs), ["RenderingWatermark." + expected])
                self.assertIs(type(mark), R.RenderingWatermark)
        mark = R.RenderingWatermark("t", font)
        self.assertEqual(mark.text, "t")
        self.assertIs(type(mark.font), R.RenderingFont)
        self.assertEqual(mark.font.name, "Arial")
        image = R.RenderingWatermark(b"\x89PNG").image
        self.assertEqual(image, bytearray(b"\x89PNG"))
        self.assertIs(type(image), bytearray)
        listed = self.assertRefused(lambda: R.RenderingWatermark("t"), [None, "can't build byte[] from 'str'"])
        self.assertIn("2", listed[0])
        self.assertRefused(lambda: R.RenderingWatermark("t", 5),
                           ["can't build RenderingFont value from 'int'", None])
        del font, mark

    def test_the_image_buffer_is_released_after_the_call_and_on_a_raise(self):
        data = bytearray(b"image")
        R.RenderingWatermark(data)
        data.extend(b"+")  # a held buffer could not be resized
        CONTROL.raise_on_next_call((BINDING + "Renderin_EDAEACD9").encode(), b"ctor_001_RenderingWatermark",
                                   b"System.ArgumentException", b"no image")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentException\): no image$"):
            R.RenderingWatermark(data)
        data.extend(b"+")
        with self.assertRaises(TypeError):
            R.RenderingWatermark(data, 1)  # both parses fail
        data.extend(b"+")
        self.assertEqual(data, bytearray(b"image+++"))


class ValueTests(RenderingCase):
    def test_singles(self):
        self.assertOwnError(lambda: R.RenderingFont("f", 12), TypeError, None)
        font = self.assertCalls(lambda: R.RenderingFont("f", 12.0), ["RenderingFont.ctor_000_RenderingFont('f', 12.0)"])
        self.assertEqual(font.size, 12.0)
        self.assertIs(type(font.size), float)
        mark = R.RenderingWatermark(b"x")
        for name in ("rotation", "opacity", "offset_x", "offset_y"):
            with self.subTest(name=name):
                managed = "".join(part.title() for part in name.split("_"))
                self.assertCalls(setting(mark, name, 0.1), ["RenderingWatermark.set_%s(%.15g)" % (managed, single(0.1))])
                self.assertEqual(getattr(mark, name), single(0.1))
                self.assertNotEqual(getattr(mark, name), 0.1)
                self.assertOwnError(setting(mark, name, 45), TypeError, None)
        with self.assertRaises(TypeError) as caught:
            mark.rotation = 45
        self.assertIn("Single", str(caught.exception))
        self.assertIn("int", str(caught.exception))
        del font, mark

    def test_int32_properties(self):
        options = self.options
        self.assertCalls(setting(options, "horizontal_resolution", 2 ** 31 - 1),
                         ["ImageOrPrintOptions.set_HorizontalResolution(2147483647)"])
        self.assertCalls(setting(options, "vertical_resolution", -2 ** 31),
                         ["ImageOrPrintOptions.set_VerticalResolution(-2147483648)"])
        for value, error in ((2 ** 31, OverflowError), (-2 ** 31 - 1, OverflowError),
                             (R.TiffCompression.COMPRESSION_LZW, TypeError), (True, TypeError), (1.0, TypeError)):
            with self.subTest(value=value):
                self.assertOwnError(setting(options, "horizontal_resolution", value), error, None)
        self.assertEqual(options.horizontal_resolution, 2 ** 31 - 1)

    def test_enumerations(self):
        options = self.options
        self.assertOwnError(setting(options, "tiff_compression", R.PdfCompressionCore.LZW), TypeError,
                            "can't build TiffCompression value from 'PdfCompressionCore'")
        self.assertOwnError(setting(options, "save_format", 1), TypeError, None)
        self.assertCalls(setting(options, "tiff_compression", R.TiffCompression.COMPRESSION_LZW),
                         ["ImageOrPrintOptions.set_TiffCompression(2)"])
        self.assertIs(options.tiff_compression, R.TiffCompression.COMPRESSION_LZW)
        options.save_format = z.SaveFormat.PDF
        self.assertIs(options.save_format, z.SaveFormat.PDF)
        options.tiff_color_depth = R.ColorDepth.FORMAT_24BPP
        self.assertIs(options.tiff_color_depth, R.ColorDepth.FORMAT_24BPP)
        store(options, "TiffColorDepth", 16)  # no member has 16
        with self.assertRaises(ValueError):
            options.tiff_color_depth

    def test_sheet_sets(self):
        cases = [([0, 2], "<py 2>"), ((0, 2), "<py 3>"), (None, "None"), ([], "<py 2>")]
        for sheets, logged in cases:
            with self.subTest(sheets=sheets):
                made = self.assertCalls(lambda: R.SheetSet(sheets), ["SheetSet.ctor_000_SheetSet(%s)" % logged])
                self.assertIs(type(made), R.SheetSet)
        self.assertOwnError(lambda: R.SheetSet(5), TypeError, "can't build Array value from 'int'")
        self.assertOwnError(lambda: R.SheetSet(), TypeError, None)
        self.assertOwnError(lambda: R.SheetSet(indexes=[0]), TypeError, None)
        R.SheetSet(sheets=[1])
        # The items are the managed side's to read: a bad one fails in the read.
        for sheets, error in (([0, "x"], TypeError), ([2 ** 31], OverflowError), ((0, True), TypeError)):
            with self.subTest(sheets=sheets):
                CONTROL.clear_logs()
                with self.assertRaises(error):
                    R.SheetSet(sheets)
                self.assertEqual(self.calls(), ["SheetSet.ctor_000_SheetSet(<py %d>)" % (2 if type(sheets) is list else 3)])
        self.assertOwnError(setting(self.options, "sheet_set", [0, 1]), TypeError,
                            "can't build SheetSet value from 'list'")
        self.options.sheet_set = R.SheetSet([0])
        self.assertIs(type(self.options.sheet_set), R.SheetSet)

    def test_strings_and_nulls(self):
        options = self.options
        for name, managed in (("default_font", "DefaultFont"), ("embeded_image_name_in_svg", "EmbededImageNameInSvg")):
            with self.subTest(name=name):
                self.assertCalls(setting(options, name, None), ["ImageOrPrintOptions.set_%s(None)" % managed])
                self.assertIsNone(getattr(options, name))
                options_value = "Arial"
                setattr(options, name, options_value)
                self.assertEqual(getattr(options, name), options_value)
        self.assertCalls(setting(options, "svg_fit_to_view_port", True), ["ImageOrPrintOptions.set_SVGFitToViewPort(True)"])
        security = PS.PdfSecurityOptions()
        self.assertOwnError(setting(security, "print_permission", 1), TypeError, "can't build bool from 'int'")
        security.user_password = None
        self.assertIsNone(security.user_password)
        del security

    def test_bookmark_entries(self):
        entry = R.PdfBookmarkEntry()
        child = R.PdfBookmarkEntry()
        self.assertEqual(list(entry.sub_entry), [1, 2])  # nothing set: an array list in kind
        cases = [([child, child], "<py 2>", 2), ((child,), "<py 3>", 1)]
        for value, logged, count in cases:
            with self.subTest(logged=logged):
                self.assertCalls(setting(entry, "sub_entry", value), ["PdfBookmarkEntry.set_SubEntry(%s)" % logged])
                read = entry.sub_entry
                self.assertEqual(type(read).__name__, "_ArrListWrapper")
                self.assertNotIsInstance(read, list)
                self.assertEqual(len(read), count)
        again = entry.sub_entry
        self.assertCalls(setting(entry, "sub_entry", again), ["PdfBookmarkEntry.set_SubEntry(<System.Collections.ArrayList>)"])
        self.assertEqual(len(entry.sub_entry), 1)
        self.assertOwnError(setting(entry, "sub_entry", 5), TypeError, "can't build ArrayList value from 'int'")
        self.assertCalls(setting(entry, "sub_entry", None), ["PdfBookmarkEntry.set_SubEntry(None)"])
        self.assertIsNone(entry.sub_entry)
        self.assertOwnError(setting(entry, "destination", "A1"), TypeError, "can't build Cell value from 'str'")
        self.assertCalls(setting(entry, "destination", None), ["PdfBookmarkEntry.set_Destination(None)"])
        del entry, child, read, again

    def test_renderer_results(self):
        render = self.sheet_render
        size = self.assertCalls(lambda: render.get_page_size_inch(0), ["SheetRender.call_000_GetPageSizeInch(0)"])
        self.assertEqual(type(size).__name__, "_ArrayWrapper_FCB07591")
        self.assertEqual(list(size), [8.5, 11.0])
        self.assertOwnError(lambda: render.get_page_size_inch(True), TypeError, "can't build 'Int32' from 'bool'")
        self.assertEqual((render.page_count, self.book_render.page_count), (1, 2))
        self.assertEqual(render.page_scale, 1.0)
        self.assertEqual(R.SheetPrintingPreview(self.sheet, self.options).evaluated_page_count, 1)
        self.assertEqual(R.WorkbookPrintingPreview(self.book, None).evaluated_page_count, 2)
        for obj, name in ((render, "page_count"), (render, "page_scale"), (self.book_render, "page_count")):
            with self.subTest(name=name):
                self.assertOwnError(setting(obj, name, 1), AttributeError, None)
        del size


class SheetSetFieldTests(RenderingCase):
    def test_fields_from_class_and_instance(self):
        instance = R.SheetSet([0])
        for name, managed in (("active", "Active"), ("visible", "Visible"), ("all", "All")):
            with self.subTest(name=name):
                first = self.assertCalls(lambda: getattr(R.SheetSet, name), ["SheetSet.getsa_%s()" % managed])
                second = self.assertCalls(lambda: getattr(instance, name), ["SheetSet.getsa_%s()" % managed])
                self.assertIs(type(first), R.SheetSet)
                self.assertIs(type(second), R.SheetSet)
                self.assertIsNot(first, second)
                self.assertIsNot(getattr(R.SheetSet, name), getattr(R.SheetSet, name))
                self.assertEqual(type(R.SheetSet.__dict__[name]).__name__, "_FieldDescrType")
                self.assertFalse(hasattr(R.SheetSet, "set_" + name))
                self.assertOwnError(setting(R.SheetSet, name, None), TypeError, None)
                self.assertOwnError(setting(instance, name, None), AttributeError, None)
        self.options.sheet_set = R.SheetSet.visible
        self.assertEqual(self.calls()[-1], "ImageOrPrintOptions.set_SheetSet(<Vornal.Daror.Rendering.SheetSet>)")
        del instance, first, second


class CallbackTests(RenderingCase):
    def test_python_objects_cannot_be_callbacks(self):
        class Saving(object):
            def page_start_saving(self, args):
                pass

            def page_end_saving(self, args):
                pass

        self.assertOwnError(setting(self.options, "page_saving_callback", Saving()), TypeError,
                            "can't build IPageSavingCallback value from 'Saving'")

        class Handler(object):
            def draw(self, *args):
                pass

        self.assertOwnError(setting(self.options, "draw_object_event_handler", Handler()), TypeError,
                            "can't build DrawObjectEventHandler value from 'Handler'")

    def test_the_managed_callback(self):
        callback = new(R.IPageSavingCallback)
        # Nothing set: the stand-in's own implementation of the interface.
        self.assertIs(type(self.options.page_saving_callback), R.IPageSavingCallback)
        self.assertCalls(setting(self.options, "page_saving_callback", callback),
                         ["ImageOrPrintOptions.set_PageSavingCallback(<Vornal.Daror.Rendering.IPageSavingCallback>)"])
        read = self.options.page_saving_callback
        self.assertIs(type(read), R.IPageSavingCallback)
        other = R.ImageOrPrintOptions()
        other.page_saving_callback = read
        self.assertEqual(probe.convert("refobj_handle", other.page_saving_callback) is not None, True)
        start, end = new(R.PageStartSavingArgs), new(R.PageEndSavingArgs)
        cases = [
            (lambda: callback.page_start_saving(None), "call_000_PageStartSaving(None)"),
            (lambda: callback.page_start_saving(start), "call_000_PageStartSaving(<Vornal.Daror.Rendering.PageStartSavingArgs>)"),
            (lambda: callback.page_start_saving(args=start), "call_000_PageStartSaving(<Vornal.Daror.Rendering.PageStartSavingArgs>)"),
            (lambda: callback.page_end_saving(end), "call_000_PageEndSaving(<Vornal.Daror.Rendering.PageEndSavingArgs>)"),
        ]
        for action, expected in cases:
            with self.subTest(expected=expected):
                self.assertIsNone(self.assertCalls(action, ["IPageSavingCallback." + expected]))
        self.assertOwnError(lambda: callback.page_start_saving(end), TypeError,
                            "can't build PageStartSavingArgs value from 'vornal.zaviz.rendering.PageEndSavingArgs'")
        self.assertOwnError(lambda: callback.page_end_saving(5), TypeError,
                            "can't build PageEndSavingArgs value from 'int'")
        del callback, read, other, start, end

    def test_reinterpret_is_always_refused(self):
        callback = new(R.IPageSavingCallback)
        for value in (callback, 5, self.options, None):
            with self.subTest(value=type(value).__name__):
                with self.assertRaises(TypeError) as caught:
                    R.IPageSavingCallback._reinterpret_obj(value)
                self.assertEqual(caught.exception.args, (
                    "cannot convert from  '%s' to 'vornal.zaviz.rendering.IPageSavingCallback'" % type(value).__name__
                    if type(value).__module__ == "builtins" else
                    "cannot convert from  '%s.%s' to 'vornal.zaviz.rendering.IPageSavingCallback'" %
                    (type(value).__module__, type(value).__name__),))
        # The other casts take the record of any wrapped object and refuse None.
        self.assertEqual(R.IPageSavingCallback._cast_as(None).code, 0)
        self.assertIs(R.IPageSavingCallback._is_assignable(None), False)
        self.assertIs(type(R.IPageSavingCallback._cast_to(callback).value), R.IPageSavingCallback)
        del callback, caught

    def test_the_draw_handler(self):
        handler, drawn = new(R.DrawObjectEventHandler), new(R.DrawObject)
        self.assertCalls(lambda: handler.draw(None, 0.0, 0.0, 1.0, 1.0),
                         ["DrawObjectEventHandler.call_000_Draw(None, 0.0, 0.0, 1.0, 1.0)"])
        self.assertCalls(lambda: handler.draw(drawn, 0.5, 1.5, 0.1, 2.0),
                         ["DrawObjectEventHandler.call_000_Draw(<Vornal.Daror.Rendering.DrawObject>, 0.5, 1.5, %.15g, 2.0)"
                          % single(0.1)])
        self.assertOwnError(lambda: handler.draw(None, 0, 0.0, 1.0, 1.0), TypeError, None)
        self.options.draw_object_event_handler = handler
        self.assertIs(type(self.options.draw_object_event_handler), R.DrawObjectEventHandler)
        store(drawn, "Type", 1)
        self.assertIs(drawn.type, R.DrawObjectEnum.CELL)
        store(drawn, "Type", 7)
        with self.assertRaises(ValueError):
            drawn.type
        self.assertIsNone(drawn.image_bytes)
        for name in ("cell", "shape", "image_bytes", "type", "current_page", "total_pages", "sheet_index"):
            with self.subTest(name=name):
                self.assertOwnError(setting(drawn, name, None), AttributeError, None)
        del handler, drawn


class PageSavingArgsTests(RenderingCase):
    def test_subtypes_answer_the_base_members_through_the_base_proxy(self):
        start, end = new(R.PageStartSavingArgs), new(R.PageEndSavingArgs)
        self.assertIsInstance(start, R.PageSavingArgs)
        self.assertIsInstance(end, R.PageSavingArgs)
        store(start, "PageIndex", 3)
        self.assertEqual(self.assertCalls(lambda: start.page_index, ["PageSavingArgs.get_PageIndex()"]), 3)
        self.assertEqual(self.assertCalls(lambda: end.page_count, ["PageSavingArgs.get_PageCount()"]), 0)
        self.assertCalls(setting(start, "is_to_output", False), ["PageStartSavingArgs.set_IsToOutput(False)"])
        self.assertCalls(setting(end, "has_more_pages", True), ["PageEndSavingArgs.set_HasMorePages(True)"])
        self.assertIs(end.has_more_pages, True)
        self.assertOwnError(setting(start, "is_to_output", 1), TypeError, "can't build bool from 'int'")
        self.assertOwnError(setting(start, "page_index", 1), AttributeError, None)
        del start, end


class ConstructionTests(RenderingCase):
    def test_renderer_arguments(self):
        sheet, book, options = self.sheet, self.book, self.options
        self.assertOwnError(lambda: R.WorkbookRender(sheet, options), TypeError,
                            "can't build Workbook value from 'vornal.zaviz.Worksheet'")
        self.assertOwnError(lambda: R.SheetRender(sheet=sheet, options=options), TypeError, None)
        self.assertOwnError(lambda: R.SheetPrintingPreview(worksheet=sheet, options=options), TypeError, None)
        self.assertCalls(lambda: R.SheetRender(worksheet=sheet, options=None),
                         ["SheetRender.ctor_000_SheetRender(<Vornal.Daror.Worksheet>, None)"])
        self.assertCalls(lambda: R.SheetPrintingPreview(sheet=sheet, options=options),
                         ["SheetPrintingPreview.ctor_000_SheetPrintingPreview(<Vornal.Daror.Worksheet>, %s)" % OPTIONS])
        self.assertCalls(lambda: R.WorkbookPrintingPreview(book, options),
                         ["WorkbookPrintingPreview.ctor_000_WorkbookPrintingPreview(<Vornal.Daror.Workbook>, %s)"
                          % OPTIONS])

    def test_a_failed_second_init_keeps_the_object(self):
        sheet, book, options = self.sheet, self.book, self.options
        made = [
            (lambda: R.ImageOrPrintOptions(), (1,)),
            (lambda: R.PdfBookmarkEntry(), (1,)),
            (lambda: R.RenderingFont("f", 1.0), ("f", 1)),
            (lambda: R.RenderingWatermark(b"x"), (5,)),
            (lambda: R.SheetPrintingPreview(sheet, options), (book, options)),
            (lambda: R.SheetRender(sheet, options), (book, options)),
            (lambda: R.SheetSet([0]), (5,)),
            (lambda: R.WorkbookPrintingPreview(book, options), (sheet, options)),
            (lambda: R.WorkbookRender(book, options), (sheet, options)),
            (lambda: PS.PdfSecurityOptions(), (1,)),
        ]
        self.assertEqual(sorted(type(make()).__name__ for make, _ in made), sorted(CONSTRUCTIBLE))
        for make, bad in made:
            obj = make()
            with self.subTest(cls=type(obj).__name__):
                before = probe.convert("refobj_handle", obj)
                live = CONTROL.live_handles()
                CONTROL.clear_logs()
                with self.assertRaises(TypeError):
                    obj.__init__(*bad)
                self.assertEqual(self.calls(), [])
                self.assertEqual(probe.convert("refobj_handle", obj), before)
                self.assertEqual(CONTROL.live_handles(), live)
            del obj

    def test_objects_made_with_new_hold_no_handle(self):
        for cls, name in ((R.ImageOrPrintOptions, "quality"), (R.SheetRender, "page_count"),
                          (R.PageStartSavingArgs, "page_index"), (PS.PdfSecurityOptions, "user_password")):
            with self.subTest(cls=cls.__name__):
                empty = cls.__new__(cls)
                with self.assertRaisesRegex(RuntimeError, NULL_REF):
                    getattr(empty, name)
        del empty

    def test_the_modules_hold_their_types(self):
        for module, names in MODULES.items():
            holder = z
            for part in module.split("."):
                holder = getattr(holder, part)
            with self.subTest(module=module):
                found = sorted(name for name, value in vars(holder).items()
                               if isinstance(value, type) and not issubclass(value, int))
                self.assertEqual(found, sorted(names))


class NewUserTests(RenderingCase):
    def test_a_sheet_rendered_to_files_and_to_a_stream(self):
        book = z.Workbook()
        sheet = book.worksheets.get(0)
        options = R.ImageOrPrintOptions()
        options.one_page_per_sheet = True
        options.image_type = z.drawing.ImageType.PNG
        render = R.SheetRender(sheet, options)
        for page in range(render.page_count):
            render.to_image(page, self.path("sheet-%d.png" % page))
        render.to_tiff(self.path("sheet.tiff"))
        stream = io.BytesIO()
        render.to_image(0, stream)
        self.assertEqual(sorted(os.listdir(self.folder)), ["sheet-0.png", "sheet.tiff"])
        with open(self.path("sheet-0.png"), "rb") as file:
            png = file.read()
        self.assertTrue(png.startswith(b"\x89PNG\r\n\x1a\n"), png)
        self.assertIn(b"Sheet1", png)
        self.assertEqual(stream.getvalue(), png)
        with open(self.path("sheet.tiff"), "rb") as file:
            self.assertTrue(file.read().startswith(b"II*\x00"))
        whole = io.BytesIO()
        R.WorkbookRender(self.book, options).to_image(whole)
        self.assertIn(b"Sheet1", whole.getvalue())
        self.assertIn(b"Sheet2", whole.getvalue())
        del book, sheet, options, render


if __name__ == "__main__":
    unittest.main()
