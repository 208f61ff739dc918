"""The host proxies of the shape types: what a failed bind does to the type and
to the types that build on it. (test_bind_order holds which entry points
each binds, in which order.) Binds happen once per process, so every
scenario runs in a fresh interpreter."""
import unittest

import expect_shapes as expect
import support
from support import REFERENCED, message

# The drawing module at hand as D.
fresh = support.binding_suite(setup="D = z.drawing\n").fresh


class FailedBindTests(unittest.TestCase):
    def test_shape_fails_to_bind(self):
        binding = expect.TYPES["Shape"][0]
        outcomes = fresh("""
book = z.Workbook()
shapes = book.worksheets.get(0).shapes
live = CONTROL.live_handles()
made = outcome(lambda: shapes.add_rectangle(1, 0, 1, 0, 5, 5))
gc.collect()
report({"made": made, "released": CONTROL.live_handles() == live, "count": len(shapes),
        "item": outcome(lambda: shapes[0]),
        "shape": outcome(D.Shape), "type": outcome(D.Shape._type_of), "oval": outcome(D.Oval._type_of),
        "guide": outcome(D.ShapeGuideCollection), "bound": bound(%r)})
""" % binding, fail="%s::get_CreateId=-2146233069" % binding)
        text = message(binding, "get_CreateId", -2146233069)
        own = ["TypeError", text, None, None]
        chained = ["TypeError", REFERENCED, "TypeError", text]
        # The rectangle was made on the managed side; its wrapper could not be.
        self.assertEqual(outcomes["made"], chained)
        self.assertTrue(outcomes["released"])
        self.assertEqual(outcomes["count"], 1)
        self.assertEqual(outcomes["item"], own)
        self.assertEqual(outcomes["shape"], own)
        self.assertEqual(outcomes["type"], own)
        self.assertEqual(outcomes["oval"], chained)
        self.assertIsNone(outcomes["guide"])
        # Binding stops at the failed member, the sixth from the end.
        self.assertEqual(len(outcomes["bound"]), expect.TYPES["Shape"][1] - 6)
        self.assertEqual(outcomes["bound"][-2:], ["get_Geometry 0", "get_CreateId -2146233069"])

    def test_geometry_fails_to_bind(self):
        binding = expect.TYPES["Geometry"][0]
        outcomes = fresh("""
report({"custom": outcome(D.CustomGeometry._type_of), "geometry": outcome(D.Geometry._type_of),
        "paths": outcome(D.ShapePathCollection._type_of),
        "bound": bound(%r), "custom_bound": bound(%r)})
""" % (binding, expect.TYPES["CustomGeometry"][0]), fail="%s::get_ShapeAdjustValues=-2146233069" % binding)
        text = message(binding, "get_ShapeAdjustValues", -2146233069)
        self.assertEqual(outcomes["custom"], ["TypeError", REFERENCED, "TypeError", text])
        self.assertEqual(outcomes["geometry"], ["TypeError", text, None, None])
        self.assertIsNone(outcomes["paths"])
        self.assertEqual(outcomes["bound"], ["get_ShapeAdjustValues -2146233069"])
        # CustomGeometry's own proxy bound in full.
        self.assertEqual(outcomes["custom_bound"], ["%s 0" % m for m in ["get_Paths"] + expect.B])

    def test_the_segment_list_adapter_fails_to_bind(self):
        binding = expect.TYPES["ShapeSegmentPathCollection"][0]
        outcomes = fresh("""
live = CONTROL.live_handles()
made = outcome(D.ShapeSegmentPathCollection)
gc.collect()
report({"made": made, "released": CONTROL.live_handles() == live,
        "type": outcome(D.ShapeSegmentPathCollection._type_of),
        "segment": outcome(D.ShapeSegmentPath._type_of),
        "points": outcome(lambda: len(D.ShapePathPointCollection())),
        "bound": bound(%r), "adapter": bound(%r)})
""" % (binding, expect.SEGMENT_LIST), fail="%s::SqGetItem=7" % expect.SEGMENT_LIST)
        text = message(expect.SEGMENT_LIST, "SqGetItem", 7)
        chained = ["TypeError", REFERENCED, "TypeError", text]
        self.assertEqual(outcomes["made"], chained)
        self.assertEqual(outcomes["type"], chained)
        self.assertTrue(outcomes["released"])
        self.assertIsNone(outcomes["segment"])
        self.assertIsNone(outcomes["points"])
        # The collection's own members bound although the type is unusable.
        self.assertEqual(len(outcomes["bound"]), expect.TYPES["ShapeSegmentPathCollection"][1])
        self.assertTrue(all(line.endswith(" 0") for line in outcomes["bound"]))
        self.assertEqual(outcomes["adapter"][-1], "SqGetItem 7")


if __name__ == "__main__":
    unittest.main()
