"""The host proxies of the chart classes: what a failed bind does to the types
that build on it (the frames on ChartFrame, the error bars on drawing's
Line, the floor and walls on drawing's Area, a sheet's charts on their list
adapter). (test_bind_order holds which entry points each binds, in which
order.) Binds happen once per process, so every scenario runs in a fresh
interpreter."""
import unittest

import expect_charts as expect
import expect_drawing_formats as drawing
import support
from support import chained, plain

CHART_LIST = "Vornal.Quelda.Generic.SiApiCntList_5EC83F3F"


# The charts module as C and a workbook's first sheet as sheet at hand.
message, fail, fresh = support.binding_suite(
    setup="C = z.charts\nbook = z.Workbook()\nsheet = book.worksheets.get(0)\n")


CHART = """
sheet.charts.add(C.ChartType.PIE, 0, 0, 5, 5)
chart = sheet.charts[0]
chart.n_series.add("A1:A4", True)
series = chart.n_series[0]
CONTROL.clear_logs()
"""


class FailedBindTests(unittest.TestCase):
    def test_chart_frame_fails(self):
        binding = expect.BINDINGS["ChartFrame"]
        outcomes = fresh(CHART + """
report({"chart_area": balanced(lambda: chart.chart_area),
        "plot_area": balanced(lambda: chart.plot_area),
        "title": balanced(lambda: chart.title),
        "frame": outcome(C.ChartFrame._type_of),
        "name": outcome(lambda: setattr(chart, "name", "kept")),
        "logged": [line for line in CONTROL.lines("call_log") if "get_ChartArea" in line]})
""", fail((binding, "get_Shadow")))
        text = message(binding, "get_Shadow")
        for key in ("chart_area", "plot_area", "title"):
            self.assertEqual(outcomes[key], [chained(text), True], key)
        self.assertEqual(outcomes["frame"], plain(text))
        self.assertIsNone(outcomes["name"])
        # The managed side was asked; the handle it gave was freed unwrapped.
        self.assertEqual(outcomes["logged"], ["Chart.get_ChartArea()"])

    def test_drawing_line_fails(self):
        binding = drawing.BINDINGS["Line"]
        outcomes = fresh(CHART + """
series.trend_lines.add(C.TrendlineType.LINEAR)
report({"x_error_bar": balanced(lambda: series.x_error_bar),
        "trend_line": balanced(lambda: series.trend_lines[0]),
        "points": outcome(lambda: series.points[0]),
        "error_bar": outcome(C.ErrorBar._type_of)})
""", fail((binding, "get_Weight")))
        text = message(binding, "get_Weight")
        self.assertEqual(outcomes["x_error_bar"], [chained(text), True])
        self.assertEqual(outcomes["trend_line"], [chained(text), True])
        self.assertIsNone(outcomes["points"])
        self.assertEqual(outcomes["error_bar"], chained(text))

    def test_drawing_area_fails(self):
        binding = drawing.BINDINGS["Area"]
        outcomes = fresh(CHART + """
bars = []
report({"floor": balanced(lambda: chart.floor), "walls": balanced(lambda: chart.walls),
        "up_bars": outcome(lambda: bars.append(series.up_bars)),
        "wrapped": type(bars[-1]).__name__ if bars else None,
        "bars_area": balanced(lambda: bars[-1].area) if bars else None,
        "bars_type": outcome(C.DropBars._type_of)})
""", fail((binding, "get_FillFormat")))
        text = message(binding, "get_FillFormat")
        self.assertEqual(outcomes["floor"], [chained(text), True])
        self.assertEqual(outcomes["walls"], [chained(text), True])
        self.assertIsNone(outcomes["up_bars"])
        self.assertEqual(outcomes["wrapped"], "DropBars")
        self.assertEqual(outcomes["bars_area"], [plain(text), True])
        self.assertIsNone(outcomes["bars_type"])

    def test_the_chart_list_adapter_fails(self):
        outcomes = fresh("""
report({"charts": balanced(lambda: sheet.charts),
        "type_of": outcome(C.ChartCollection._type_of),
        "chart": outcome(C.Chart._type_of),
        "series": outcome(C.SeriesCollection._type_of)})
""", fail((CHART_LIST, "SqGetItem")))
        text = message(CHART_LIST, "SqGetItem")
        self.assertEqual(outcomes["charts"], [chained(text), True])
        self.assertEqual(outcomes["type_of"], chained(text))
        self.assertIsNone(outcomes["chart"])
        self.assertIsNone(outcomes["series"])


if __name__ == "__main__":
    unittest.main()
