"""The host proxies of every class-like type the expectation modules
(expect_*.py) state: nothing binds before first use; then each proxy binds
its stated entry points, each once, in its stated order, the type and cast
services last (one fresh interpreter binds them all, since a bind holds for
the rest of its process). And which other proxies a first use binds, in
which order.

An expectation module states BINDINGS (type name: binding type) and COUNTS
(the entry points of each proxy), where its types live (WHERE, and MODULES
below it) and B, the services that end a class's proxy (I an interface's,
for the INTERFACES). Where it gives them, these are held too: ORDERS (a
proxy in full, with or without the services), PREFIXES, SUFFIXES and RUNS
(parts of a proxy), SERVICES_ONLY, ENTRY_POINTS and TYPES (the sums),
TOTALS (per module: types and entry points), NAMESPACES (markers of the
binding types that are the module's types' alone) and STEMS (binding types
told apart by their id only)."""
import concurrent.futures
import glob
import importlib
import os
import unittest

import expect_charts as charts
import expect_classes_cells as cells
import expect_content as content
import expect_controls_texts as controls_texts
import expect_drawing_formats as drawing_formats
import expect_pivot as pivot
import expect_rendering as rendering
import expect_shapes as shapes
import expect_tables as tables
from support import fresh, members_bound

HERE = os.path.dirname(os.path.abspath(__file__))
ENUMERABLE = "Vornal.Quelda.Interop.SiApiEnumerable"
GENERIC = "Vornal.Quelda.Generic."

# What a first use binds, in a fresh interpreter: the types used in turn,
# then the binding types in the order their binds begin (with prefix, the
# first of them only).
FIRST_USES = [
    # A subclass: its own proxy, then its bases'.
    (["charts.Title"], [charts.BINDINGS[name] for name in ("Title", "ChartTextFrame", "ChartFrame")], False),
    (["drawing.NoneFill"], [drawing_formats.BINDINGS["NoneFill"], drawing_formats.BINDINGS["Fill"]], False),
    (["drawing.equations.FractionEquationNode"],
     [controls_texts.BINDINGS["FractionEquationNode"], controls_texts.BINDINGS["EquationNode"],
      cells.NS + "WrpCs_FontSett_2E562D66"], False),
    (["rendering.PageStartSavingArgs"],
     [rendering.BINDINGS["PageStartSavingArgs"], rendering.BINDINGS["PageSavingArgs"]], False),
    (["drawing.RectangleShape", "drawing.CustomGeometry"],
     [shapes.BINDINGS[name] for name in ("RectangleShape", "Shape", "CustomGeometry", "Geometry")], False),
    # An indexer type: its own proxy, then the enumerable service.
    (["Row"], [content.BINDINGS["Row"], ENUMERABLE], False),
    (["RowCollection"], [content.BINDINGS["RowCollection"], ENUMERABLE], False),
    (["ExternalLinkCollection"], [content.BINDINGS["ExternalLinkCollection"], ENUMERABLE], False),
    (["pivot.PivotItemCollection"], [pivot.BINDINGS["PivotItemCollection"], ENUMERABLE], False),
    # A list collection: its own proxy, then the adapters of the element, not
    # the element's own proxy.
    (["HyperlinkCollection"], [content.BINDINGS["HyperlinkCollection"], GENERIC + "SiApiCntList_35864FCA"], True),
    (["timelines.TimelineCollection"],
     [tables.BINDINGS["TimelineCollection"], GENERIC + "SiApiCntList_A6982769",
      GENERIC + "SiApiCntCollection_A6982769", GENERIC + "SiApiEnumerable_A6982769"], False),
    # A type that rests on nothing else.
    (["Range"], [content.BINDINGS["Range"]], False),
]


def expectation_modules():
    """Every expectation module that states host proxies, by name."""
    found = {}
    for path in sorted(glob.glob(os.path.join(HERE, "expect_*.py"))):
        module = importlib.import_module(os.path.basename(path)[:-3])
        if hasattr(module, "BINDINGS"):
            found[module.__name__] = module
    return found


def full_names(expect):
    """Each type's full Python name."""
    modules = getattr(expect, "MODULES", None) or {"": sorted(expect.BINDINGS)}
    return dict((name, ".".join(part for part in (expect.WHERE, module, name) if part))
                for module, names in modules.items() for name in names)


class BindOrderTests(unittest.TestCase):
    def test_every_proxy_binds_its_members_in_order_on_first_use(self):
        expectations = expectation_modules()
        self.assertGreaterEqual(len(expectations), 15)
        paths = sorted(set(path for expect in expectations.values() for path in full_names(expect).values()))
        logged = fresh("""
import functools
before = [line for line in CONTROL.lines("bind_log") if "WrpCs_" in line]
for path in %r:
    functools.reduce(getattr, path.split(".")[2:], z)._type_of()
report({"before": before, "bound": CONTROL.lines("bind_log")})
""" % paths)
        self.assertEqual(logged["before"], [])
        by_binding = members_bound(logged["bound"])
        for module, expect in sorted(expectations.items()):
            with self.subTest(module=module):
                self.check_module(expect, by_binding)

    def test_a_first_use_binds_the_proxies_the_type_rests_on_in_order(self):
        def first_use(uses):
            return fresh("""
import functools
CONTROL.clear_logs()
for use in %r:
    functools.reduce(getattr, use.split("."), z)._type_of()
report(owners())
""" % uses)
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            found = list(pool.map(first_use, [uses for uses, _, _ in FIRST_USES]))
        for (uses, expected, prefix), owners in zip(FIRST_USES, found):
            with self.subTest(uses=uses):
                self.assertEqual(owners[:len(expected)] if prefix else owners, expected)

    def test_the_indexer_and_the_static_members_bind_the_proxy_on_first_use(self):
        bound = fresh("""
cells = z.Workbook().worksheets.get(0).zaviz
before = [line for line in CONTROL.lines("bind_log") if %r in line]
z.DazuzOdadar.dpi
helper = [line for line in CONTROL.lines("bind_log") if %r in line]
report([before, len(helper)])
""" % (cells.BINDINGS["Daror"], cells.BINDINGS["DazuzOdadar"]))
        # Reaching a Daror made it through its tp_new, whose state check binds it.
        self.assertEqual(len(bound[0]), cells.COUNTS["Daror"])
        self.assertEqual(bound[1], cells.COUNTS["DazuzOdadar"])

    def check_module(self, expect, by_binding):
        names = full_names(expect)
        self.assertEqual(sorted(names), sorted(expect.BINDINGS))
        self.assertEqual(len(set(expect.BINDINGS.values())), len(expect.BINDINGS), "a binding type twice")
        bound = {}
        for name, binding in sorted(expect.BINDINGS.items()):
            with self.subTest(type=name):
                members = bound[name] = by_binding.get(binding, [])
                self.check_proxy(expect, name, members)
        if hasattr(expect, "ENTRY_POINTS"):
            self.assertEqual(sum(len(members) for members in bound.values()), expect.ENTRY_POINTS)
        if isinstance(getattr(expect, "TYPES", None), int):
            self.assertEqual(len(expect.BINDINGS), expect.TYPES)
        for module, (types, entry_points) in sorted(getattr(expect, "TOTALS", {}).items()):
            self.assertEqual((len(expect.MODULES[module]), sum(len(bound[name]) for name in expect.MODULES[module])),
                             (types, entry_points), module)
        if hasattr(expect, "NAMESPACES"):
            ours = [binding for binding in by_binding if any(marker in binding for marker in expect.NAMESPACES)]
            self.assertEqual(sorted(ours), sorted(expect.BINDINGS.values()))
        if hasattr(expect, "STEMS"):
            stems = {}
            for binding in expect.BINDINGS.values():
                stem = binding.rsplit("_", 1)[0].rsplit(".", 1)[1]
                stems[stem] = stems.get(stem, 0) + 1
            self.assertEqual(sorted(stems.items()), expect.STEMS)

    def check_proxy(self, expect, name, members):
        services = expect.I if name in getattr(expect, "INTERFACES", ()) else expect.B
        self.assertEqual(len(members), expect.COUNTS[name])
        self.assertEqual(len(set(members)), len(members), "a member bound twice")
        self.assertEqual(members[-len(services):], services)
        order = getattr(expect, "ORDERS", {}).get(name)
        if order is not None:
            self.assertEqual(members, order if order[-len(services):] == services else order + services)
        if name in getattr(expect, "SERVICES_ONLY", ()):
            self.assertEqual(members, services)
        prefix = getattr(expect, "PREFIXES", {}).get(name)
        if prefix:
            self.assertEqual(members[:len(prefix)], prefix)
        suffix = getattr(expect, "SUFFIXES", {}).get(name)
        if suffix:
            self.assertEqual(members[-len(suffix):], suffix)
        run = getattr(expect, "RUNS", {}).get(name)
        if run:
            start = members.index(run[0])
            self.assertEqual(members[start:start + len(run)], run)


if __name__ == "__main__":
    unittest.main()
