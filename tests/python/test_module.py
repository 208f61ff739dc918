"""The module tree that importing vornal.zaviz builds: modules and their
attributes in order, the types with their names, bases and marks, the
enumerations, the static fields, the internal modules, the registry (through
the probe's copy of the same tables) and importing again."""
import enum
import gc
import importlib
import pickle
import sys
import types
import unittest

import _zaviz_probe
import support
from support_tree import attributes
import vornal.zaviz as zaviz

import expect_enums_namespaces as ns_enums
import expect_enums_root as root_enums
import expect_types_namespaces as ns_types
import expect_types_root as root_types

ROOT = "vornal.zaviz"
VERSION_ATTRIBUTES = ["_quelda", "_ModuleVersionType", "VERSION", "_BACKWARD_COMPATIBILITY_THRESHOLD"]

# The interop wrapper types in the order _interop adds them, with their
# interface sets (None: no marks at all).
INTEROP = [
    ("_IDisposableWrapper", []),
    ("_IterWrapper", []),
    ("_IterableWrapper", []),
    ("_IColWrapper", ["_IterableWrapper"]),
    ("_IListWrapper", ["_IterableWrapper", "_IColWrapper"]),
    ("_RoColBaseWrapper", ["_IterableWrapper", "_IColWrapper"]),
    ("_ColBaseWrapper", ["_IterableWrapper", "_IColWrapper", "_IListWrapper"]),
    ("_ArrayWrapper", ["_IterableWrapper", "_IColWrapper", "_IListWrapper"]),
    ("_ArrListWrapper", ["_IterableWrapper", "_IColWrapper", "_IListWrapper"]),
    ("_ShlBufferView", None),
    ("_StreamWrapper", ["_IDisposableWrapper"]),
]
# The first and last of the 120 generic types in the order _generic adds them.
GENERIC_FIRST = ["_ArrayWrapper_CBE911FC", "_ArrayWrapper_1344F7D2", "_IterWrapper_1344F7D2",
                 "_ArrayWrapper_AC41565C"]
GENERIC_LAST = ["_IterWrapper_2A1D6ECF", "_IterWrapper_942897B5", "_IterWrapper_16E76545"]


def find(name):
    """The module or type of the tree under its full Python name."""
    found = zaviz
    for part in name.split(".")[2:]:
        found = getattr(found, part)
    return found


def own_attributes(module):
    return [name for name in vars(module) if not (name.startswith("__") and name.endswith("__"))]


def module_types():
    """(module name, [type names in registration order]) of every module."""
    yield ROOT, root_types.ROOT_TYPE_NAMES
    for name, names in ns_types.MODULE_TYPES.items():
        yield name, names


def module_enums():
    yield ROOT, root_enums.ROOT_ENUM_NAMES
    for name, names in ns_enums.NAMESPACE_ENUMS.items():
        yield name, names


def interface_sets():
    sets = dict(("%s.%s" % (ROOT, name), members) for name, members in root_types.INTERFACE_SETS.items())
    sets.update(ns_types.INTERFACE_SETS)
    return sets


def wrapper(name):
    return getattr(zaviz._quelda._interop, name)


class TreeTests(unittest.TestCase):
    def test_each_module_holds_its_children_then_enumerations_then_types(self):
        children = dict(ns_types.MODULE_TREE)
        children[ROOT] = root_types.ROOT_CHILDREN
        enums = dict(module_enums())
        for name, type_names in module_types():
            with self.subTest(module=name):
                module = find(name)
                self.assertIsInstance(module, types.ModuleType)
                self.assertEqual(module.__name__, name)
                expected = list(children[name]) + list(enums[name]) + list(type_names)
                if name == ROOT:
                    expected = ["_FieldDescrType", "_MixMethodDescrType"] + expected + VERSION_ATTRIBUTES
                self.assertEqual(own_attributes(module), expected)
                for child in children[name]:
                    self.assertIs(getattr(module, child), find(name + "." + child))

    def test_no_submodule_is_a_loaded_module(self):
        self.assertEqual([name for name in sys.modules if name.startswith(ROOT + ".")], [])
        for name in ("vornal.zaviz.charts", "vornal.zaviz.drawing.texts", "vornal.zaviz._quelda"):
            with self.subTest(module=name), self.assertRaises(ImportError):
                importlib.import_module(name)

    def test_version_attributes(self):
        version_type = zaviz._ModuleVersionType
        self.assertEqual(version_type.__name__, "_ModuleVersionType")
        for name, text, parts in (("VERSION", "23.6.0.0", (23, 6, 0, 0)),
                                  ("_BACKWARD_COMPATIBILITY_THRESHOLD", "22.6.0.0", (22, 6, 0, 0))):
            with self.subTest(attribute=name):
                version = getattr(zaviz, name)
                self.assertIs(type(version), version_type)
                self.assertEqual(str(version), text)
                self.assertEqual((version.major, version.minor, version.patch, version.sub), parts)

    def test_internal_modules(self):
        quelda = zaviz._quelda
        self.assertEqual(quelda.__name__, "vornal.zaviz._quelda")
        self.assertEqual(own_attributes(quelda), ["_interop", "_generic"])
        self.assertEqual(own_attributes(quelda._interop), [name for name, _ in INTEROP])
        generic = own_attributes(quelda._generic)
        self.assertEqual(len(generic), 120)
        self.assertEqual(generic[:4], GENERIC_FIRST)
        self.assertEqual(generic[-3:], GENERIC_LAST)
        self.assertEqual(sum(1 for name in generic if name.startswith("_ArrayWrapper_")), 25)


class TypeTests(unittest.TestCase):
    def all_types(self):
        for module, names in module_types():
            for name in names:
                yield "%s.%s" % (module, name), find(module + "." + name)

    def test_names_and_layout(self):
        for full_name, cls in self.all_types():
            with self.subTest(type=full_name):
                self.assertEqual("%s.%s" % (cls.__module__, cls.__qualname__), full_name)
                self.assertEqual(cls.__basicsize__, object.__basicsize__ + 8)

    def test_marks_in_each_type_dictionary(self):
        sets = interface_sets()
        structs = ["%s.%s" % (ROOT, name) for name in root_types.STRUCTS]
        for full_name, cls in self.all_types():
            with self.subTest(type=full_name):
                own = vars(cls)
                self.assertIs(own["_vornal_clr_host"], Ellipsis if full_name in structs else None)
                self.assertIs(own["_vornal_clr_castable_obj"], None)
                if full_name in sets:
                    members = set(wrapper(name) for name in sets[full_name])
                    self.assertEqual(own["_additional_interfaces"], members)
                    self.assertEqual(own["_implicit_interfaces"], members)
                else:
                    self.assertNotIn("_additional_interfaces", own)
                    self.assertNotIn("_implicit_interfaces", own)

    def test_bases(self):
        bases = dict(("%s.%s" % (ROOT, name), base) for name, base in root_types.BASES.items())
        bases.update(ns_types.BASES)
        for full_name, base in bases.items():
            with self.subTest(type=full_name):
                if base.startswith("_"):
                    expected = wrapper(base)
                elif "." in base:
                    expected = find(base)
                else:
                    expected = getattr(zaviz, base)
                self.assertIs(find(full_name).__base__, expected)

    def test_every_class_refuses_what_no_class_allows(self):
        """No class can be subclassed or lose a property; one whose proxy
        binds no constructor cannot be called. A fresh interpreter walks every
        class, bases before subclasses, so that each first use binds the
        class's own proxy first."""
        paths = ["%s.%s" % (module, name) for module, names in module_types() for name in names]
        walked = support.fresh("""
import functools, types
walked = {}
classes = [(path, functools.reduce(getattr, path.split(".")[2:], z)) for path in %r]
for path, cls in sorted(classes, key=lambda item: len(item[1].__mro__)):
    CONTROL.clear_logs()
    cls._type_of()
    first = owners()[:1]
    constructors = [member for member in bound(first[0]) if member.startswith("ctor_")] if first else None
    subclassed = outcome(lambda: type("Derived", (cls,), {}))
    deleted = {}
    for name, descriptor in vars(cls).items():
        if type(descriptor) is types.GetSetDescriptorType:
            CONTROL.clear_logs()
            deleted[name] = [outcome(lambda: delattr(cls.__new__(cls), name)), calls()]
    CONTROL.clear_logs()
    made = outcome(cls)
    walked[path] = [constructors, subclassed, deleted, made, calls()]
report(walked)
""" % paths)
        self.assertEqual(sorted(walked), sorted(paths))
        for path, (constructors, subclassed, deleted, made, called) in sorted(walked.items()):
            with self.subTest(type=path):
                self.assertIsNotNone(constructors, "the first use bound nothing")
                self.assertEqual(subclassed[:2], ["TypeError", "type '%s' is not an acceptable base type" % path])
                for name, (refused, calls) in sorted(deleted.items()):
                    self.assertEqual(refused[0], "AttributeError", name)
                    self.assertIn(refused[1], ("can't delete attribute", "attribute '%s' of '%s' objects is not writable"
                                               % (name, path)), name)
                    self.assertEqual(calls, [], name)
                if constructors:
                    self.assertNotEqual(made, ["TypeError", "type has no available constructor", None, None])
                else:
                    self.assertEqual(made, ["TypeError", "type has no available constructor", None, None])
                    self.assertEqual(called, [])

    def test_static_fields_follow_the_marks_in_their_order(self):
        fields = dict(("%s.%s" % (ROOT, name), names) for name, names in root_types.STATIC_FIELDS.items())
        fields.update(ns_types.STATIC_FIELDS)
        self.assertEqual(len(fields), 3)
        for full_name, names in fields.items():
            with self.subTest(type=full_name):
                cls = find(full_name)
                own = list(vars(cls))
                self.assertEqual(own[-len(names):], names)
                for name in names:
                    self.assertIs(type(vars(cls)[name]), zaviz._FieldDescrType)
                # The getters run (DazuzOdadar, FontConfigs, SheetSet).
                for name in names:
                    getattr(cls, name)

    def test_interop_and_generic_marks(self):
        for name, members in INTEROP:
            with self.subTest(type=name):
                own = vars(wrapper(name))
                if members is None:
                    for mark in ("_vornal_clr_host", "_vornal_clr_castable_obj", "_additional_interfaces"):
                        self.assertNotIn(mark, own)
                    continue
                self.assertIs(own["_vornal_clr_host"], None)
                self.assertIs(own["_vornal_clr_castable_obj"], None)
                expected = set(wrapper(member) for member in members)
                self.assertEqual(own.get("_additional_interfaces", set()), expected)
                self.assertEqual(own.get("_implicit_interfaces", set()), expected)
        generic = zaviz._quelda._generic
        cases = (("_IterWrapper_85366E53", object, ["_IterWrapper", "_IDisposableWrapper"]),
                 ("_ArrayWrapper_FAC80651", wrapper("_ArrayWrapper"),
                  ["_IterableWrapper", "_IColWrapper", "_IListWrapper"]))
        for name, base, members in cases:
            with self.subTest(type=name):
                cls = getattr(generic, name)
                self.assertEqual(cls.__module__ + "." + cls.__name__, "vornal.zaviz._quelda._generic." + name)
                self.assertIs(cls.__base__, base)
                self.assertEqual(vars(cls)["_implicit_interfaces"], set(wrapper(member) for member in members))
                self.assertIs(vars(cls)["_vornal_clr_castable_obj"], None)


class DictionarySizeTests(unittest.TestCase):
    def test_every_type_dictionary_at_most_the_size_its_entries_give_one(self):
        # PyType_Ready and the marks store a type's entries one after
        # another into a new dictionary: no type's is larger than one into
        # which its entries were stored so (on 3.11 with str-only keys too).
        larger, count = [], 0
        for module, name, value in attributes(zaviz):
            if type(value) is type:
                count += 1
                own = next(held for held in gc.get_referents(vars(value)) if type(held) is dict)
                grown = {}
                for key in own:
                    grown[key] = None
                if sys.getsizeof(own) > sys.getsizeof(grown):
                    larger.append((module.__name__ + "." + name, sys.getsizeof(own), sys.getsizeof(grown)))
        self.assertGreater(count, 580)
        self.assertEqual(larger, [])


class EnumerationTests(unittest.TestCase):
    def all_enums(self):
        for module, names in module_enums():
            for name in names:
                yield "%s.%s" % (module, name), find(module + "." + name)

    def test_kind_count_module_and_castable_mark(self):
        counts = dict(("%s.%s" % (ROOT, name), count) for name, count in root_enums.ROOT_ENUM_COUNTS.items())
        counts.update(ns_enums.COUNTS)
        flags = ["%s.%s" % (ROOT, name) for name in root_enums.FLAGS] + ns_enums.FLAGS
        for full_name, cls in self.all_enums():
            with self.subTest(enumeration=full_name):
                self.assertIs(cls.__mro__[1], enum.IntFlag if full_name in flags else enum.IntEnum)
                self.assertEqual(len(cls.__members__), counts[full_name])
                self.assertEqual("%s.%s" % (cls.__module__, cls.__qualname__), full_name)
                self.assertIs(vars(cls)["_vornal_clr_castable_obj"], Ellipsis)

    def test_members_in_creation_order(self):
        samples = dict(("%s.%s" % (ROOT, name), members) for name, members in root_enums.SAMPLES.items())
        samples.update(ns_enums.SAMPLES)
        for full_name, members in samples.items():
            with self.subTest(enumeration=full_name):
                cls = find(full_name)
                self.assertEqual([(name, member.value) for name, member in cls.__members__.items()], members)

    def test_flags_combine_and_root_members_pickle(self):
        combined = zaviz.BorderType.TOP_BORDER | zaviz.BorderType.DIAGONAL_DOWN
        self.assertIsInstance(combined, zaviz.BorderType)
        self.assertEqual(int(combined), 4 | 16)
        self.assertEqual(int(zaviz.AccessCacheOptions.ALL), -1)
        for member in (zaviz.AutoFillType.COPY, zaviz.BorderType.TOP_BORDER, zaviz.WarningType.IO):
            with self.subTest(member=member):
                self.assertIs(pickle.loads(pickle.dumps(member)), member)


class ImportAgainTests(unittest.TestCase):
    def test_importing_again_gives_the_same_objects(self):
        import vornal.zaviz as again
        self.assertIs(again, zaviz)
        saved = sys.modules.pop(ROOT)
        try:
            fresh = importlib.import_module(ROOT)
            for name in ("Workbook", "charts", "_quelda", "VERSION", "AutoFillType"):
                with self.subTest(attribute=name):
                    self.assertIs(getattr(fresh, name), getattr(zaviz, name))
        finally:
            sys.modules[ROOT] = saved
            import vornal
            vornal.zaviz = saved


class RegistryTests(unittest.TestCase):
    """The probe holds the same generated tables as the module: the tree it
    builds registers its own copies of the types, which it can look up."""

    @classmethod
    def setUpClass(cls):
        cls.root = _zaviz_probe.build_root()

    def probe_type(self, full_name):
        found = self.root
        for part in full_name.split(".")[2:]:
            found = getattr(found, part)
        return found

    def test_every_class_like_type_under_its_managed_full_name(self):
        namespaces = dict(ns_types.MANAGED_NAMESPACES)
        namespaces[ROOT] = "Vornal.Daror"
        for module, names in module_types():
            for name in names:
                key = "%s.%s" % (namespaces[module], name)
                with self.subTest(key=key):
                    self.assertIs(_zaviz_probe.registry_find(key), self.probe_type(module + "." + name))

    def test_keys_are_exact(self):
        self.assertIsNot(_zaviz_probe.registry_find("Vornal.Daror.HtmlTableLoadOption"),
                         _zaviz_probe.registry_find("Vornal.Daror.HtmlTableLoadOptions"))
        for key in ("Vornal.Daror.workbook", "Vornal.Daror.Charts.Workbook", "vornal.zaviz.Workbook",
                    "Vornal.Daror.Json.JsonExportHyperlinkType", "Vornal.Daror._ColBaseWrapper"):
            with self.subTest(key=key):
                self.assertIsNone(_zaviz_probe.registry_find(key))

    def test_building_again_replaces_nothing_but_the_modules(self):
        again = _zaviz_probe.build_root()
        self.assertIsNot(again, self.root)
        self.assertIs(again.Workbook, self.root.Workbook)
        self.assertIsNot(again.AutoFillType, self.root.AutoFillType)
        self.assertIs(_zaviz_probe.registry_find("Vornal.Daror.Timelines.Timeline"), again.timelines.Timeline)


if __name__ == "__main__":
    unittest.main()
