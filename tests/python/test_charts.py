"""The chart classes of vornal.zaviz.charts: which overload a call of a method
group selects (read off the stand-in's call log) and what refuses the others,
the strict converters of their values (Int16, Int64, Single, enumerations),
the names a derived frame re-declares against those it inherits, Title's
overload served by ChartTextFrame, the chart points' own indexer, the list
collections, construction, and the road a user takes: a chart on a sheet,
rendered to a file and to a stream."""
import gc
import io
import operator
import os
import shutil
import tempfile
import unittest

import vornal.skevane as sk
import vornal.zaviz as z
from support import MembersCase, control, handle, new_wrapper

C, D = z.charts, z.drawing
CONTROL = control()
PNG = D.ImageType.PNG
LEFT, RIGHT = z.PageLayoutAlignmentType.LEFT, z.PageLayoutAlignmentType.RIGHT
NULL_REF = r"^Proxy error\(System\.NullReferenceException\)"
FAILED = r"^Proxy error\(System\.Exception\): refused$"
BINDING = "WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_"


def refuse_next(binding, member):
    CONTROL.raise_on_next_call((BINDING + binding).encode(), member.encode(), b"System.Exception", b"refused")


class ChartsCase(MembersCase):
    """A workbook's first sheet with one pie chart on it, and that chart's
    first series; all released again at the end of the case."""

    def setUp(self):
        super(ChartsCase, self).setUp()
        self.book = z.Workbook()
        self.sheet = self.book.worksheets.get(0)
        self.charts = self.sheet.charts
        self.charts.add(C.ChartType.PIE, 1, 1, 10, 6)
        self.chart = self.charts[0]
        self.chart.n_series.add("A1:A4", True)
        self.series = self.chart.n_series[0]
        self.folder = tempfile.mkdtemp()  # every file a case renders
        self.addCleanup(shutil.rmtree, self.folder)
        CONTROL.clear_logs()

    def path(self, name):
        return os.path.join(self.folder, name)

    def tearDown(self):
        del self.book, self.sheet, self.charts, self.chart, self.series


def setting(obj, name, value):
    return lambda: setattr(obj, name, value)


class OverloadTests(ChartsCase):
    def test_to_image_takes_the_first_overload_that_fits(self):
        stream, png = io.BytesIO(), self.path("a.png")
        options = new_wrapper(z.rendering.ImageOrPrintOptions, "Vornal.Daror.Rendering.ImageOrPrintOptions")
        cases = [
            ((png,), {}, "call_000_ToImage('%s')" % png),
            ((png, PNG), {}, "call_001_ToImage('%s', 6)" % png),
            # A plain int is no ImageType member; Int64 takes it.
            ((png, 80), {}, "call_002_ToImage('%s', 80)" % png),
            ((stream, 80), {}, "call_003_ToImage(<py 2>, 80)"),
            # Int64 refuses an enumeration member, so the stream and the
            # member reach the image-type overload, not the quality one.
            ((stream, PNG), {}, "call_004_ToImage(<py 2>, 6)"),
            ((), {"stream": stream, "image_type": PNG}, "call_004_ToImage(<py 2>, 6)"),
            ((png, options), {}, "call_005_ToImage('%s', <Vornal.Daror.Rendering.ImageOrPrintOptions>)" % png),
            ((stream, options), {}, "call_006_ToImage(<py 2>, <Vornal.Daror.Rendering.ImageOrPrintOptions>)"),
        ]
        for args, kwargs, expected in cases:
            with self.subTest(expected=expected):
                self.assertCalls(lambda: self.chart.to_image(*args, **kwargs), ["Chart." + expected])
        not_str = "can't build String from '_io.BytesIO'"
        # The parser's own wording of a missing argument differs between
        # interpreters: those three are matched by the keyword they name.
        listed = self.assertRefused(lambda: self.chart.to_image(stream),
                                    [not_str, not_str, not_str, None, None, not_str, None])
        for place, keyword in ((3, "'jpeg_quality'"), (4, "'image_type'"), (6, "'options'")):
            self.assertIn(keyword, listed[place])
        # An Int64 out of range is one overload's message among the others.
        listed = self.assertRefused(lambda: self.chart.to_image(stream, 2 ** 63), [None] * 7)
        self.assertEqual(sum("too big to convert" in text for text in listed), 1)
        self.assertCalls(lambda: self.chart.to_image(stream, 2 ** 63 - 1),
                         ["Chart.call_003_ToImage(<py 2>, 9223372036854775807)"])
        del options

    def test_to_pdf_sizes_are_singles(self):
        pdf = self.path("a.pdf")
        self.assertRefused(lambda: self.chart.to_pdf(pdf, 500, 400, LEFT, RIGHT), [
            None, "can't build 'Single' from 'int'", None, None])
        self.assertCalls(lambda: self.chart.to_pdf(pdf, 500.0, 400.1, LEFT, RIGHT),
                         ["Chart.call_001_ToPdf('%s', 500.0, 400.100006103516, 2, 3)" % pdf])
        with open(pdf, "rb") as written:
            self.assertEqual(written.read(), b"%PDF call_001_ToPdf(500.0, 400.100006103516, 2, 3)\n")
        stream = io.BytesIO()
        self.assertCalls(lambda: self.chart.to_pdf(stream), ["Chart.call_002_ToPdf(<py 2>)"])
        self.assertCalls(lambda: self.chart.to_pdf(stream, 1.5, 2.5, LEFT, LEFT),
                         ["Chart.call_003_ToPdf(<py 2>, 1.5, 2.5, 2, 2)"])

    def test_chart_collection_add_and_get(self):
        cases = [
            ((C.ChartType.BAR, 1, 2, 3, 4), "call_000_Add(%d, 1, 2, 3, 4)" % C.ChartType.BAR),
            ((C.ChartType.BAR, "A1:B2", 1, 2, 3, 4), "call_001_Add(%d, 'A1:B2', 1, 2, 3, 4)" % C.ChartType.BAR),
            ((b"tpl", "A1:B2", True, 1, 2, 3, 4), "call_002_Add(bytes(3), 'A1:B2', True, 1, 2, 3, 4)"),
            # The bytes overload refuses the member; the fourth takes it.
            ((C.ChartType.BAR, "A1:B2", False, 1, 2, 3, 4),
             "call_003_Add(%d, 'A1:B2', False, 1, 2, 3, 4)" % C.ChartType.BAR),
        ]
        for number, (args, expected) in enumerate(cases, 1):
            with self.subTest(expected=expected):
                index = self.assertCalls(lambda: self.charts.add(*args), ["ChartCollection." + expected])
                self.assertEqual(index, number)
        self.assertEqual(self.charts.add(upper_left_row=0, upper_left_column=0, lower_right_row=1,
                                         lower_right_column=1, type=C.ChartType.LINE), 5)
        self.assertRefused(lambda: self.charts.add(type=C.ChartType.LINE, data_range="A1", upper_left_row=0,
                                                   upper_left_column=0, lower_right_row=1, lower_right_column=1),
                           [None] * 4)
        self.assertEqual(self.charts.add_floating_chart(C.ChartType.LINE, 0, 0, 100, 50), 6)
        # What the collection appended, its list protocol sees.
        self.assertEqual(len(self.charts), 7)
        self.assertEqual(self.charts.length, 7)
        self.assertEqual(self.charts[6].type, C.ChartType.LINE)
        self.assertEqual(self.charts[3].type, 0)  # the template overload names no type
        self.charts[1].name = "first"
        self.charts[2].name = "second"
        got = self.assertCalls(lambda: self.charts.get(1), ["ChartCollection.call_000_Get(1)"])
        self.assertEqual(got.name, "first")
        got = self.assertCalls(lambda: self.charts.get("second"), ["ChartCollection.call_001_Get('second')"])
        self.assertEqual(got.name, "second")
        self.assertRefused(lambda: self.charts.get(True),
                           ["can't build 'Int32' from 'bool'", "can't build String from 'bool'"])
        with self.assertRaises(TypeError):
            self.charts["second"]
        del got

    def test_title_characters_runs_chart_text_frame_for_its_second_overload(self):
        title = self.chart.title
        own = self.assertCalls(title.characters, ["Title.call_000_Characters()"])
        self.assertEqual([type(item) for item in own], [z.FontSetting] * 2)  # an array in kind
        del own
        for args, kwargs in (((0, 5), {}), ((), {"start_index": 0, "length": 5})):
            self.assertCalls(lambda: title.characters(*args, **kwargs), ["ChartTextFrame.call_000_Characters(0, 5)"])
        # Title's own overload first, then ChartTextFrame's.
        listed = self.assertRefused(lambda: title.characters(0), ["function takes at most 0 arguments (1 given)", None])
        self.assertIn("'length'", listed[1])
        # A managed raise in the own overload: the other is not tried.
        refuse_next("Title_7AC57DE1", "call_000_Characters")
        CONTROL.clear_logs()
        with self.assertRaisesRegex(RuntimeError, FAILED):
            title.characters()
        self.assertEqual(self.calls(), ["Title.call_000_Characters()"])
        # Legend has ChartTextFrame's single method: its own parse error.
        legend = self.chart.legend
        CONTROL.clear_logs()
        with self.assertRaisesRegex(TypeError, "'start_index'") as caught:
            legend.characters()
        self.assertIsInstance(caught.exception.args[0], str)  # no list: a single method
        self.assertEqual(self.calls(), [])
        self.assertCalls(lambda: legend.characters(1, 2), ["ChartTextFrame.call_000_Characters(1, 2)"])
        del title, legend

    def test_series_collection_and_trend_lines(self):
        series = self.chart.n_series
        self.assertCalls(lambda: series.add("B1:B4", False), ["SeriesCollection.call_000_Add('B1:B4', False)"])
        self.assertCalls(lambda: series.add("C1:C4", True, check_labels=False),
                         ["SeriesCollection.call_001_Add('C1:C4', True, False)"])
        self.assertRefused(lambda: series.add("D1", 1), ["can't build bool from 'int'"] * 2)
        self.assertEqual(len(series), 3)
        lines = self.series.trend_lines
        self.assertEqual(self.assertCalls(lambda: lines.add(C.TrendlineType.LINEAR),
                                          ["TrendlineCollection.call_000_Add(%d)" % C.TrendlineType.LINEAR]), 0)
        self.assertCalls(lambda: lines.add(C.TrendlineType.LINEAR, name=None),
                         ["TrendlineCollection.call_001_Add(%d, None)" % C.TrendlineType.LINEAR])
        self.assertRefused(lambda: lines.add(1), ["can't build TrendlineType value from 'int'"] * 2)
        self.assertEqual([type(line) for line in lines], [C.Trendline, C.Trendline])
        del series, lines


class ValueTests(ChartsCase):
    def test_int16_properties_are_range_checked(self):
        for obj, name in ((self.chart, "perspective"), (self.series, "gap_width"), (self.series, "overlap")):
            with self.subTest(name=name):
                for value in (-32768, 32767, 150):
                    setattr(obj, name, value)
                    self.assertEqual(getattr(obj, name), value)
                self.assertOwnError(setting(obj, name, 40000), OverflowError, "value too big to convert to 'Int16'")
                self.assertOwnError(setting(obj, name, -32769), OverflowError, "value too small to convert to 'Int16'")
                self.assertOwnError(setting(obj, name, True), TypeError, "can't build 'Int16' from 'bool'")
                self.assertEqual(getattr(obj, name), 150)  # the refused values left it

    def test_enumerations_take_their_own_members_only(self):
        labels = self.series.data_labels
        refused = [
            (self.chart, "type", 5, "can't build ChartType value from 'int'"),
            (labels, "separator", C.DataLabelsSeparatorType.COMMA,
             "can't build DataLablesSeparatorType value from 'DataLabelsSeparatorType'"),
            (labels, "separator_type", C.DataLablesSeparatorType.COMMA,
             "can't build DataLabelsSeparatorType value from 'DataLablesSeparatorType'"),
            (labels, "position", C.LegendPositionType.LEFT,
             "can't build LabelPositionType value from 'LegendPositionType'"),
            (labels, "position", 2, "can't build LabelPositionType value from 'int'"),
            (self.chart.legend, "position", 4, "can't build LegendPositionType value from 'int'"),
        ]
        for obj, name, value, text in refused:
            with self.subTest(name=name, value=value):
                self.assertOwnError(setting(obj, name, value), TypeError, text)
        accepted = [
            (self.chart, "type", C.ChartType.PIE, "Chart.set_Type(%d)" % C.ChartType.PIE),
            (labels, "separator", C.DataLablesSeparatorType.COMMA,
             "DataLabels.set_Separator(%d)" % C.DataLablesSeparatorType.COMMA),
            (labels, "separator_type", C.DataLabelsSeparatorType.COMMA,
             "DataLabels.set_SeparatorType(%d)" % C.DataLabelsSeparatorType.COMMA),
            (self.chart.legend, "position", C.LegendPositionType.LEFT, "Legend.set_Position(4)"),
        ]
        for obj, name, value, logged in accepted:
            with self.subTest(name=name, value=value):
                self.assertCalls(setting(obj, name, value), [logged])
                self.assertIs(getattr(obj, name), value)
        del labels

    def test_other_kinds(self):
        self.assertOwnError(setting(self.series, "smooth", 1), TypeError, "can't build bool from 'int'")
        self.assertOwnError(setting(self.chart.category_axis, "major_unit", 5), TypeError,
                            "can't build 'Double' from 'int'")
        self.assertOwnError(setting(self.chart, "plot_by", 1), AttributeError,
                            "attribute 'plot_by' of 'vornal.zaviz.charts.Chart' objects is not writable")
        size = self.assertCalls(lambda: self.chart.actual_chart_size, ["Chart.get_ActualChartSize()"])
        self.assertIsInstance(size, sk.Size)
        self.assertEqual((size.width, size.height), (600, 400))
        self.chart.has_axis(aixs_type=C.AxisType.VALUE, is_primary=True)
        with self.assertRaises(TypeError):
            self.chart.has_axis(axis_type=C.AxisType.VALUE, is_primary=True)
        point = self.series.points[0]
        self.assertIsInstance(point.start_angle, float)
        self.assertOwnError(lambda: point.get_top_point_x_px(1.0), TypeError, "can't build 'Int32' from 'float'")
        self.assertIsInstance(point.get_top_point_x_px(index=1), float)
        del size, point

    def test_records_handles_and_any_values(self):
        marker = self.series.marker
        colour = sk.Color(0x11223344)
        self.assertCalls(setting(marker, "foreground_color", colour), ["Marker.set_ForegroundColor(Color(0x11223344))"])
        self.assertEqual(marker.foreground_color, colour)
        series = self.chart.n_series
        self.assertOwnError(lambda: series.binary_search(marker), TypeError,
                            "can't build Series value from 'vornal.zaviz.charts.Marker'")
        point = self.series.points[1]
        for value, logged in ((None, "None"), (3, "3"), (2.5, "2.5"), ("x", "'x'")):
            with self.subTest(value=value):
                self.assertCalls(setting(point, "x_value", value), ["ChartPoint.set_XValue(%s)" % logged])
                self.assertEqual(point.x_value, value)
        self.assertOwnError(setting(point, "x_value", object()), TypeError, "unknown variant type")
        del marker, series, point

    def test_change_template_releases_its_buffer(self):
        data = bytearray(b"template")
        self.assertCalls(lambda: self.chart.change_template(data), ["Chart.call_000_ChangeTemplate(bytes(8))"])
        data.extend(b"-more")  # no buffer export is left behind
        refuse_next("Chart_5EC83F3F", "call_000_ChangeTemplate")
        with self.assertRaisesRegex(RuntimeError, FAILED):
            self.chart.change_template(data)
        data.extend(b"!")
        self.assertEqual(data, bytearray(b"template-more!"))
        for value, logged in ((b"x", "bytes(1)"), (memoryview(b"yz"), "bytes(2)"), (None, "None")):
            self.assertCalls(lambda: self.chart.change_template(value), ["Chart.call_000_ChangeTemplate(%s)" % logged])
        self.assertOwnError(lambda: self.chart.change_template("text"), TypeError, "can't build byte[] from 'str'")


class NameTests(ChartsCase):
    def test_derived_frames_call_their_own_or_the_base_entry_point(self):
        area, plot, labels = self.chart.chart_area, self.chart.plot_area, self.series.data_labels
        cases = [
            (lambda: area.x, "ChartArea.get_X()"),
            (lambda: C.ChartFrame.x.__get__(area), "ChartFrame.get_X()"),
            (lambda: area.shadow, "ChartFrame.get_Shadow()"),
            (lambda: area.set_position_auto(), "ChartFrame.call_000_SetPositionAuto()"),
            (lambda: plot.set_position_auto(), "PlotArea.call_000_SetPositionAuto()"),
            (lambda: labels.font, "DataLabels.get_Font()"),
            (lambda: labels.text_font, "ChartFrame.get_TextFont()"),
            (lambda: labels.text, "DataLabels.get_Text()"),
            (lambda: labels.rotation_angle, "ChartTextFrame.get_RotationAngle()"),
        ]
        for action, expected in cases:
            with self.subTest(expected=expected):
                self.assertCalls(action, [expected])
        with self.assertRaisesRegex(TypeError, r"^(ChartFrame\.)?set_position_auto\(\) takes no arguments \(1 given\)$"):
            area.set_position_auto(1)
        self.assertTrue(hasattr(self.chart.title, "over_lay") and not hasattr(self.chart.title, "is_over_lay"))
        self.assertTrue(hasattr(self.chart.legend, "is_over_lay") and not hasattr(self.chart.legend, "over_lay"))
        del area, plot, labels

    def test_drawing_bases_lend_their_members(self):
        error_bar, floor = self.series.x_error_bar, self.chart.floor
        self.series.trend_lines.add(C.TrendlineType.LINEAR)
        trend = self.series.trend_lines[0]
        cases = [
            (lambda: setattr(error_bar, "transparency", 0.5), "Line.set_Transparency(0.5)"),
            (lambda: setattr(error_bar, "type", C.ErrorBarType.FIXED_VALUE), "ErrorBar.set_Type(1)"),
            (lambda: trend.dash_type, "Line.get_DashType()"),
            (lambda: trend.name, "Trendline.get_Name()"),
            (lambda: setattr(floor, "transparency", 0.25), "Area.set_Transparency(0.25)"),
            (lambda: self.chart.walls.fill_format, "Chart.get_Walls()"),
        ]
        for action, expected in cases:
            with self.subTest(expected=expected):
                CONTROL.clear_logs()
                action()
                self.assertIn(expected, self.calls())
        self.assertOwnError(setting(floor, "border", 5), TypeError, "can't build Line value from 'int'")
        floor.border = error_bar
        floor.border = None
        self.assertOwnError(setting(error_bar, "amount", 5), TypeError, "can't build 'Double' from 'int'")
        self.assertOwnError(setting(error_bar, "type", 1), TypeError, "can't build ErrorBarType value from 'int'")
        self.assertOwnError(setting(error_bar, "display_type", C.ErrorBarType.FIXED_VALUE), TypeError,
                            "can't build ErrorBarDisplayType value from 'ErrorBarType'")
        del error_bar, floor, trend


class PointTests(ChartsCase):
    def test_the_indexer_is_the_only_sequence_entry(self):
        points = self.series.points
        count = points.count
        self.assertEqual(count, 4)
        CONTROL.clear_logs()
        with self.assertRaisesRegex(IndexError, "^list index out of range$"):
            points[count]
        self.assertEqual(self.calls(), ["ChartPointCollection.btp_SqGetItem(4)"])
        # No length: a negative index reaches the managed side as it is.
        self.assertCalls(lambda: self.assertRaises(IndexError, points.__getitem__, -1),
                         ["ChartPointCollection.btp_SqGetItem(-1)"])
        for index in (2 ** 32, -2 ** 31 - 1, 2 ** 31):
            with self.subTest(index=index):
                CONTROL.clear_logs()
                with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                    points[index]
                self.assertEqual(self.calls(), [])
        with self.assertRaises(TypeError):
            len(points)
        for action in (lambda: points["a"], lambda: points[0:1], lambda: operator.setitem(points, 0, None),
                       lambda: operator.delitem(points, 0)):
            with self.assertRaises(TypeError):
                action()
        first = points[0]
        self.assertIsInstance(first, C.ChartPoint)
        first.explosion = 7
        self.assertEqual(points[0].explosion, 7)  # each index keeps its point
        listed = self.assertCalls(lambda: list(points), ["ChartPointCollection.btp_SqGetItem(%d)" % i
                                                         for i in range(5)])
        self.assertEqual(len(listed), 4)
        points.remove_at(0)
        self.assertEqual(len(list(points)), 3)
        self.assertOwnError(lambda: points.remove_at(True), TypeError, "can't build 'Int32' from 'bool'")
        del points, first, listed

    def test_a_failed_item_raises_the_pending_error(self):
        points = self.series.points
        refuse_next("ChartPoi_1490A443", "btp_SqGetItem")
        with self.assertRaisesRegex(RuntimeError, FAILED):
            points[0]
        del points


class ConstructionTests(ChartsCase):
    def test_a_failed_second_init_keeps_the_old_object(self):
        for cls, binding in ((C.AxisBins, "AxisBins_3FCBAB6D"),
                             (C.SeriesLayoutProperties, "SeriesLa_AAF5CC3B"),
                             (C.ChartGlobalizationSettings, "ChartGlo_6E61A016")):
            with self.subTest(cls=cls.__name__):
                before = CONTROL.live_handles()
                with self.assertRaises(TypeError):
                    cls(1)
                self.assertEqual(CONTROL.live_handles(), before)
                obj = cls()
                held = handle(obj)
                obj.__init__()
                self.assertNotEqual(handle(obj), held)
                self.assertEqual(CONTROL.live_handles(), before + 1)  # the replaced object was released
                held = handle(obj)
                refuse_next(binding, "ctor_000_" + cls.__name__)
                with self.assertRaisesRegex(RuntimeError, FAILED):
                    obj.__init__()
                self.assertEqual(handle(obj), held)
                self.assertEqual(CONTROL.live_handles(), before + 1)
                del obj

    def test_objects_made_with_new_have_no_managed_object(self):
        for cls, use in ((C.Chart, lambda o: o.name), (C.AxisBins, lambda o: o.width),
                         (C.Title, lambda o: o.characters(0, 1)), (C.ChartPointCollection, lambda o: o[0])):
            with self.subTest(cls=cls.__name__):
                empty = cls.__new__(cls)
                with self.assertRaisesRegex(RuntimeError, NULL_REF):
                    use(empty)
                del empty


class SparklineAndAxisTests(ChartsCase):
    def test_sparkline_groups_and_their_sparklines(self):
        groups = self.sheet.sparkline_groups
        area = z.CellArea.create_cell_area(0, 5, 0, 5)
        index = self.assertCalls(lambda: groups.add(C.SparklineType.LINE, "A1:E1", False, area),
                                 ["SparklineGroupCollection.call_000_Add(%d, 'A1:E1', False, "
                                  "<Vornal.Daror.CellArea kind 1>)" % C.SparklineType.LINE])
        self.assertEqual((index, len(groups)), (0, 1))
        self.assertOwnError(lambda: groups.add(0, "A1", False, area), TypeError,
                            "can't build SparklineType value from 'int'")
        self.assertOwnError(lambda: groups.add(C.SparklineType.LINE, "A1", False, None), TypeError,
                            "can't build CellArea value from 'NoneType'")
        group = groups[0]
        self.assertOwnError(setting(group, "preset_style", 36), TypeError,
                            "can't build SparklinePresetStyleType value from 'int'")
        group.preset_style = C.SparklinePresetStyleType.CUSTOM
        self.assertIs(group.preset_style, C.SparklinePresetStyleType.CUSTOM)
        self.assertCalls(setting(group, "high_point_color", None), ["SparklineGroup.set_HighPointColor(None)"])
        sparklines = group.sparklines
        self.assertEqual(sparklines.add("A1:E1", 0, 5), 0)
        self.assertOwnError(lambda: sparklines.add("A1:E1", 1.0, 5), TypeError, "can't build 'Int32' from 'float'")
        sparkline = sparklines[0]
        self.assertEqual((sparkline.data_range, sparkline.row, sparkline.column), ("A1:E1", 0, 5))
        stream = io.BytesIO()
        self.assertCalls(lambda: sparkline.to_image(stream, options=None), ["Sparkline.call_001_ToImage(<py 2>, None)"])
        self.assertEqual(stream.getvalue(), b"SPARKLINE call_001_ToImage(None)\n")
        del groups, area, group, sparklines, sparkline

    def test_axis_values(self):
        axis = self.chart.category_axis
        # Any value: an int, a float, None, an enumeration member as its int.
        for value, logged in ((5, "5"), (2.5, "2.5"), (None, "None"), (C.ChartType.PIE, "44")):
            with self.subTest(value=value):
                self.assertCalls(setting(axis, "min_value", value), ["Axis.set_MinValue(%s)" % logged])
                self.assertEqual(axis.min_value, value)
        axis.cust_unit = 3
        self.assertEqual((axis.cust_unit, axis.custom_unit), (3, 0))
        self.assertOwnError(setting(axis, "cust_unit", True), TypeError, "can't build 'Int32' from 'bool'")
        self.assertOwnError(setting(axis, "major_tick_mark", 3), TypeError, "can't build TickMarkType value from 'int'")
        self.assertCalls(setting(axis, "major_tick_mark", C.TickMarkType.OUTSIDE),
                         ["Axis.set_MajorTickMark(%d)" % C.TickMarkType.OUTSIDE])
        self.assertOwnError(setting(axis, "title", None), AttributeError,
                            "attribute 'title' of 'vornal.zaviz.charts.Axis' objects is not writable")
        # Array lists in kind, kept for the next read.
        labels = self.assertCalls(lambda: axis.axis_labels, ["Axis.get_AxisLabels()"])
        self.assertEqual(list(labels), [1, 2])
        labels.append(3)
        self.assertEqual(list(axis.axis_labels), [1, 2, 3])
        self.assertEqual(len(self.chart.legend.legend_entries_labels), 2)
        del labels
        del axis


class UserTests(ChartsCase):
    def test_a_chart_on_a_sheet_renders_to_a_file_and_a_stream(self):
        folder = self.folder
        charts = self.book.worksheets.get(0).charts
        index = charts.add(C.ChartType.COLUMN, "A1:B4", 0, 0, 12, 8)
        chart = charts[index]
        chart.title.text = "Sales"
        chart.n_series.add("A1:B4", True)
        path = os.path.join(folder, "chart \u00e9.png")
        chart.to_image(path, PNG)
        with open(path, "rb") as stream:
            self.assertEqual(stream.read(), b"IMAGE call_001_ToImage(6)\n")
        buffer = io.BytesIO()
        chart.to_image(buffer, PNG)
        self.assertEqual(buffer.getvalue(), b"IMAGE call_004_ToImage(6)\n")
        pdf = io.BytesIO()
        chart.to_pdf(pdf)
        self.assertEqual(pdf.getvalue(), b"%PDF call_002_ToPdf()\n")
        self.assertEqual(os.listdir(folder), ["chart \u00e9.png"])  # the one file it was given
        self.assertEqual(chart.title.text, "Sales")
        self.assertEqual(len(charts), 2)
        del charts, chart


if __name__ == "__main__":
    unittest.main()
