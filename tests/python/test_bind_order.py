"""The host proxies of every class-like type the expectation modules
(expect_*.py) state: nothing binds before first use; then each proxy binds
its stated entry points, each once, in its stated order, the type and cast
services last. One fresh interpreter binds them all, since a bind holds for
the rest of its process.

An expectation module states BINDINGS (type name: binding type) and COUNTS
(the entry points of each proxy), where its types live (WHERE, and MODULES
below it) and B, the services that end a class's proxy (I an interface's,
for the INTERFACES). Where it gives them, these are held too: ORDERS (a
proxy in full, with or without the services), PREFIXES, SUFFIXES and RUNS
(parts of a proxy), SERVICES_ONLY, ENTRY_POINTS and TYPES (the sums),
TOTALS (per module: types and entry points), NAMESPACES (markers of the
binding types that are the module's types' alone) and STEMS (binding types
told apart by their id only)."""
import glob
import importlib
import os
import unittest

from support import fresh, members_bound

HERE = os.path.dirname(os.path.abspath(__file__))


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
