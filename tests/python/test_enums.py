"""The enumeration classes beyond their names, counts and members (which
test_module checks for every module): aliases, the built-ins in each class
dictionary, and the converters between members and managed 32-bit values,
reached through the probe's copy of the generated code over the classes of
the probe's own tree."""
import enum
import types
import unittest

import _zaviz_probe as probe
import vornal.zaviz as zaviz

import expect_enums_namespaces as ns_enums
import expect_enums_root as root_enums

ROOT = "vornal.zaviz"
BUILTINS = ["_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_as_uni_enum", "_cast_as", "_is_assignable",
            "get_type"]
STATIC = ["_type_of", "_cast_to", "_reinterpret_obj", "_cast_as", "_is_assignable"]


def find(tree, name):
    """The class under its name below the root ("drawing.WeightType")."""
    found = tree
    for part in name.split("."):
        found = getattr(found, part)
    return found


def samples():
    """(name below the root, [(member, value)] in creation order)."""
    for name, members in root_enums.SAMPLES.items():
        yield name, members
    for full_name, members in ns_enums.SAMPLES.items():
        yield full_name[len(ROOT) + 1:], members


def every_enumeration():
    for name in root_enums.ROOT_ENUM_NAMES:
        yield name
    for module, names in ns_enums.NAMESPACE_ENUMS.items():
        for name in names:
            yield "%s.%s" % (module[len(ROOT) + 1:], name)


def first_names(members):
    """Member name -> the first name listed with its value."""
    first = {}
    for name, value in members:
        first.setdefault(value, name)
    return dict((name, first[value]) for name, value in members)


def describe(value, cls):
    """A value as Python sees it, comparable between two classes: members by
    name, the class itself as a word, containers item by item in their
    order, bound methods by function and (described) owner, plain values with
    their type; anything else (functions, descriptors, types) as the object
    itself, so that it compares by identity."""
    if value is cls:
        return "<the class>"
    if isinstance(value, cls):
        return ("member", value._name_)
    if isinstance(value, (list, tuple)):
        return (type(value), [describe(item, cls) for item in value])
    if isinstance(value, dict):
        return (type(value), [(describe(key, cls), describe(item, cls)) for key, item in value.items()])
    if isinstance(value, types.MethodType):
        return ("method", value.__func__, describe(value.__self__, cls))
    if value is None or isinstance(value, (bool, int, str)):
        return (type(value), value)
    return value


def snapshot(cls, leave_out=()):
    """What Python can see of an enumeration class: its kind, bases, names,
    every entry of its dictionary in order, and each member's own attributes
    in order."""
    return {
        "metaclass": type(cls), "mro": cls.__mro__[1:], "name": cls.__name__, "qualname": cls.__qualname__,
        "module": cls.__module__,
        "dictionary": [(key, describe(value, cls)) for key, value in vars(cls).items() if key not in leave_out],
        "members": [(name, describe(vars(member), cls), int(member)) for name, member in cls.__members__.items()],
    }


ADDED = ["_vornal_clr_castable_obj"] + BUILTINS  # what the creators add to a class they made


def setUpModule():
    global TREE, AS_CREATED
    # Taken before any test converts with the classes (a flag combination
    # adds itself to its class's value map).
    AS_CREATED = dict((name, (find(zaviz, name), snapshot(find(zaviz, name), ADDED))) for name in every_enumeration())
    TREE = probe.build_root()


class ClassTests(unittest.TestCase):
    def test_aliases_name_the_first_member_of_their_value(self):
        aliased = 0
        for name, members in samples():
            cls = find(zaviz, name)
            with self.subTest(enumeration=name):
                for member, first in first_names(members).items():
                    self.assertIs(cls.__members__[member], cls.__members__[first])
                    aliased += member != first
                if cls.__mro__[1].__name__ == "IntEnum":
                    self.assertEqual([member.name for member in cls],
                                     [member for member, first in first_names(members).items() if member == first])
        self.assertGreater(aliased, 0)

    def test_each_class_is_the_one_the_functional_form_makes(self):
        # The creators may make the class by a quicker way than calling
        # IntEnum or IntFlag; what comes out must be what the call makes,
        # down to the order of the class dictionary, apart from what the
        # creators add to it afterwards (the castable mark, the built-ins).
        for name, (cls, as_created) in AS_CREATED.items():
            with self.subTest(enumeration=name):
                base = cls.__mro__[1]
                self.assertIn(base, (enum.IntEnum, enum.IntFlag))
                pairs = tuple((member, value._value_) for member, value in cls.__members__.items())
                made = base(cls.__name__, pairs, module=cls.__module__)
                self.assertEqual(as_created, snapshot(made))
                self.assertEqual(list(vars(cls))[-len(ADDED):], ADDED)

    def test_the_built_ins_follow_the_members(self):
        for name in every_enumeration():
            cls = find(zaviz, name)
            with self.subTest(enumeration=name):
                attributes = list(vars(cls))
                self.assertEqual([key for key in attributes if key in BUILTINS], BUILTINS)
                self.assertGreater(attributes.index("_type_of"), max(attributes.index(key) for key in cls.__members__))
                for key in BUILTINS:
                    self.assertEqual(type(vars(cls)[key]).__name__,
                                     "_StaticMethodDescrType" if key in STATIC else "_InstanceMethodDescrType")
                    self.assertNotIn(key, cls.__members__)


class ToManagedTests(unittest.TestCase):
    def test_only_members_of_the_enumeration_itself_convert(self):
        cases = [
            ("AutoFillType", 1, "int"),
            ("AutoFillType", True, "bool"),
            ("AutoFillType", None, "NoneType"),
            ("AutoFillType", "COPY", "str"),
            # Same name and value, another enumeration.
            ("AutoFillType", TREE.AutoFitWrappedTextType.DEFAULT, "AutoFitWrappedTextType"),
            # | of IntEnum members is a plain int.
            ("AutoFillType", TREE.AutoFillType.COPY | TREE.AutoFillType.SERIES, "int"),
            ("AccessCacheOptions", TREE.BorderType.LEFT_BORDER, "BorderType"),
            ("BorderType", 3, "int"),
            ("metadata.MetadataType", 1, "int"),
        ]
        for name, value, type_name in cases:
            with self.subTest(enumeration=name, value=value):
                with self.assertRaises(TypeError) as caught:
                    probe.enum_to_managed(name, value)
                self.assertEqual(str(caught.exception), "can't build %s value from '%s'" % (name.split(".")[-1],
                                                                                          type_name))

    def test_members_and_flag_combinations_give_their_32_bit_value(self):
        access, border = TREE.AccessCacheOptions, TREE.BorderType
        cases = [
            ("AccessCacheOptions", access.ALL, -1),
            ("AccessCacheOptions", access.NONE, 0),
            ("AccessCacheOptions", access.ZAVIZ_DATA | access.CELL_DISPLAY, 0x10008F),
            ("AccessCacheOptions", access.CALCULATE_FORMULA | access.CONDITIONAL_FORMATTING, 0x1800009),
            ("BorderType", border.LEFT_BORDER | border.RIGHT_BORDER, 3),
            ("BorderType", border.HORIZONTAL | border.VERTICAL | border.BOTTOM_BORDER, 0xC8),
            ("LoadDataFilterOptions", TREE.LoadDataFilterOptions.ALL, 0x7FFFFFFF),
            ("AutoFillType", TREE.AutoFillType.COPY, 1),
            ("FileFormatType", TREE.FileFormatType.TSV, 11),
            ("metadata.MetadataType", TREE.metadata.MetadataType.ENCRYPTION | TREE.metadata.MetadataType.DOCUMENT_PROPERTIES,
             5),
            ("drawing.WeightType", TREE.drawing.WeightType.HAIR_LINE, -1),
            ("externalconnections.SqlDataType", TREE.externalconnections.SqlDataType.SQL_UNSIGNED_OFFSET, -22),
        ]
        for name, value, expected in cases:
            with self.subTest(enumeration=name, value=value):
                self.assertEqual(probe.enum_to_managed(name, value), expected)
        inverted = ~border.LEFT_BORDER
        self.assertEqual(probe.enum_to_managed("BorderType", inverted), int(inverted))

    def test_values_beyond_32_bits_are_refused(self):
        cases = [("BorderType", TREE.BorderType.LEFT_BORDER | (1 << 40)),
                 ("LoadDataFilterOptions", TREE.LoadDataFilterOptions.ALL | (1 << 31))]
        for name, value in cases:
            with self.subTest(enumeration=name):
                with self.assertRaises(OverflowError) as caught:
                    probe.enum_to_managed(name, value)
                self.assertEqual(str(caught.exception), "value too big to convert to '%s'" % name)


class ToPythonTests(unittest.TestCase):
    WITH_CONVERTER = ["CellBorderType", "CountryCode", "FileFormatType", "LoadDataFilterOptions", "drawing.WeightType",
                      "externalconnections.SqlDataType", "metadata.MetadataType"]

    def test_each_value_gives_its_first_member_every_time(self):
        found = dict(samples())
        for name in self.WITH_CONVERTER:
            cls = find(TREE, name)
            with self.subTest(enumeration=name):
                for member, first in first_names(found[name]).items():
                    value = cls.__members__[member].value
                    converted = probe.enum_to_python(name, value)
                    self.assertIs(converted, cls.__members__[first])
                    self.assertIs(probe.enum_to_python(name, value), converted)
                    self.assertEqual(probe.enum_to_managed(name, converted), value)
        self.assertIs(probe.enum_to_python("TextStrikeType", 0), TREE.TextStrikeType.SINGLE)
        self.assertIs(probe.enum_to_python("TextStrikeType", 2), TREE.TextStrikeType.NONE)

    def test_a_value_no_member_has_raises_the_class_error(self):
        cases = [("AutoFitWrappedTextType", 2), ("CellBorderType", 14), ("CellBorderType", -1), ("CountryCode", 4),
                 ("CountryCode", 8), ("CellValueType", 7), ("drawing.WeightType", -2),
                 ("externalconnections.SqlDataType", -21)]
        for name, value in cases:
            with self.subTest(enumeration=name, value=value):
                with self.assertRaises(ValueError) as expected:
                    find(TREE, name)(value)
                with self.assertRaises(ValueError) as caught:
                    probe.enum_to_python(name, value)
                self.assertEqual(str(caught.exception), str(expected.exception))

    def test_flag_values_keep_their_32_bits(self):
        for name in ("LoadDataFilterOptions", "metadata.MetadataType"):
            cls = find(TREE, name)
            for value in (-1, -2 ** 31, -6, 3, 64, 0, 2 ** 31 - 1):
                with self.subTest(enumeration=name, value=value):
                    converted = probe.enum_to_python(name, value)
                    self.assertIsInstance(converted, cls)
                    self.assertEqual(int(converted), value)
                    self.assertEqual(probe.enum_to_managed(name, converted), value)
        self.assertEqual(probe.enum_to_python("LoadDataFilterOptions", 3),
                         TREE.LoadDataFilterOptions.CELL_BLANK | TREE.LoadDataFilterOptions.CELL_STRING)
        self.assertIs(probe.enum_to_python("LoadDataFilterOptions", 0x7FFFFFFF), TREE.LoadDataFilterOptions.ALL)


if __name__ == "__main__":
    unittest.main()
