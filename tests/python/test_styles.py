"""Styles, conditional formats and data operations: which overload a call of
their method groups selects (read off the stand-in's call log), the
by-reference holders of a style's gradient, the strict converters, the
integer indexer of a condition collection, and the roads a user takes: a
sheet's conditional formats with their conditions, icons and data bars, a
sorter with its keys, the option classes.

Font and FontSetting are bases of drawing classes (TextOptions,
EquationNode, TextParagraph): their inherited members are tested on objects
of those classes made through the control API."""
import gc
import unittest

import vornal.zaviz as z
from vornal.skevane import Color
from support import MembersCase, control, handle, new_wrapper, store

CONTROL = control()
GRADIENT = z.drawing.GradientStyleType
INT32 = "can't build 'Int32' from '%s'"
AREA = "<Vornal.Daror.CellArea kind 1>"
UNKNOWN = "unknown variant type"


class OtherList(list):
    pass


class StylesCase(MembersCase):
    """A workbook's first sheet with one conditional format holding a cell
    value rule and an icon set rule, released again at the end."""

    def setUp(self):
        super(StylesCase, self).setUp()
        self.book = z.Workbook()
        self.sheet = self.book.worksheets.get(0)
        self.formats = self.sheet.conditional_formattings
        self.formats.add()
        self.conditions = self.formats[0]
        self.conditions.add_condition(z.FormatConditionType.CELL_VALUE)
        self.conditions.add_condition(z.FormatConditionType.ICON_SET)
        self.condition = self.conditions[0]
        self.icons = self.conditions[1].icon_set.cf_icons
        self.sorter = self.book.data_sorter
        CONTROL.clear_logs()

    def tearDown(self):
        del self.book, self.sheet, self.formats, self.conditions, self.condition, self.icons, self.sorter


class OverloadTests(StylesCase):
    def test_set_border(self):
        style = z.Style()
        zc = new_wrapper(z.ZavizColor, "Vornal.Daror.ZavizColor")
        thin = z.CellBorderType.THIN
        sides = z.BorderType.LEFT_BORDER | z.BorderType.RIGHT_BORDER
        cases = [
            ((z.BorderType.TOP_BORDER, thin, Color(0xff00ff00)), {},
             "call_000_SetBorder(%d, 1, Color(0xff00ff00))" % int(z.BorderType.TOP_BORDER)),
            ((sides, thin, zc), {}, "call_001_SetBorder(%d, 1, <Vornal.Daror.ZavizColor>)" % int(sides)),
            ((), {"border_type": sides, "border_style": thin, "border_color": None},
             "call_001_SetBorder(%d, 1, None)" % int(sides)),
        ]
        for args, kwargs, expected in cases:
            with self.subTest(expected=expected):
                result = self.assertCalls(lambda: style.set_border(*args, **kwargs), ["Style." + expected])
                self.assertIs(result, False)
        self.assertRefused(lambda: style.set_border(1, thin, Color(0)), ["can't build BorderType value from 'int'"] * 2)

    def test_get_formula1(self):
        fc = self.condition
        cases = [
            ((True, False), {}, "call_000_GetFormula1(True, False)"),
            ((True, False, 2, 3), {}, "call_001_GetFormula1(True, False, 2, 3)"),
            ((), {"is_r1c1": False, "is_local": True, "row": 2, "column": 3}, "call_001_GetFormula1(False, True, 2, 3)"),
            ((2, 3), {}, "call_002_GetFormula1(2, 3)"),
            ((), {"row": 4, "column": 5}, "call_002_GetFormula1(4, 5)"),
        ]
        for args, kwargs, expected in cases:
            with self.subTest(expected=expected):
                self.assertCalls(lambda: fc.get_formula1(*args, **kwargs), ["FormatCondition." + expected])
        self.assertRefused(lambda: fc.get_formula1(1, False),
                           ["can't build bool from 'int'", "can't build bool from 'int'", INT32 % "bool"])
        self.assertRefused(lambda: fc.get_formula1(), [None] * 3)

    def test_add_condition_and_remove_area(self):
        fcs = self.conditions
        between = z.OperatorType.BETWEEN
        cases = [
            (lambda: fcs.add_condition(z.FormatConditionType.EXPRESSION), "call_001_AddCondition(1)", 2),
            (lambda: fcs.add_condition(z.FormatConditionType.CELL_VALUE, between, "1", "9"),
             "call_000_AddCondition(0, %d, '1', '9')" % int(between), 3),
            (lambda: fcs.add_condition(type=z.FormatConditionType.CELL_VALUE, operator_type=between, formula1="=A1",
                                       formula2=None),
             "call_000_AddCondition(0, %d, '=A1', None)" % int(between), 4),
            (lambda: fcs.remove_area(0), "call_000_RemoveArea(0)", None),
            (lambda: fcs.remove_area(1, 2, 3, 4), "call_001_RemoveArea(1, 2, 3, 4)", False),
        ]
        for action, expected, result in cases:
            with self.subTest(expected=expected):
                self.assertEqual(self.assertCalls(action, ["FormatConditionCollection." + expected]), result)
        self.assertEqual(fcs.count, 5)
        self.assertRefused(lambda: fcs.add_condition(0), ["can't build FormatConditionType value from 'int'"] * 2)
        self.assertRefused(lambda: fcs.remove_area(True), [INT32 % "bool", None])

    def test_icon_add_and_copy_to(self):
        icons = self.icons
        icon = new_wrapper(z.ConditionalFormattingIcon, "Vornal.Daror.ConditionalFormattingIcon")
        arrows = z.IconSetType.ARROWS3
        cases = [
            ((arrows, 2), {}, "call_000_Add(%d, 2)" % int(arrows)),
            ((), {"type": arrows, "index": 1}, "call_000_Add(%d, 1)" % int(arrows)),
            ((icon,), {}, "call_001_Add(<Vornal.Daror.ConditionalFormattingIcon>)"),
            ((None,), {}, "call_001_Add(None)"),
        ]
        for index, (args, kwargs, expected) in enumerate(cases):
            with self.subTest(expected=expected):
                added = self.assertCalls(lambda: icons.add(*args, **kwargs),
                                         ["ConditionalFormattingIconCollection." + expected])
                self.assertEqual(added, index)
        self.assertEqual(len(icons), 4)
        self.assertEqual((icons[0].type, icons[0].index), (arrows, 2))
        self.assertIsNone(icons[3])
        self.assertRefused(lambda: icons.add(icon, 1), [None, None])
        copies = [
            ((None,), "call_000_CopyTo(None)"),
            (([],), "call_000_CopyTo(<py 2>)"),
            (((icon, None),), "call_000_CopyTo(<py 3>)"),
            ((0, [icon], 0, 1), "call_001_CopyTo(0, <py 2>, 0, 1)"),
        ]
        for args, expected in copies:
            with self.subTest(expected=expected):
                target = args[0] if len(args) == 1 else args[1]
                before = list(target) if target is not None else None
                self.assertCalls(lambda: icons.copy_to(*args), ["ConditionalFormattingIconCollection." + expected])
                # Nothing is written back.
                self.assertEqual(list(target) if target is not None else None, before)
        listed = self.assertRefused(lambda: icons.copy_to(1), [None, None])
        self.assertEqual(listed[0], "can't build Array value from 'int'")
        # The managed side reads the list: the element converter refuses the item.
        with self.assertRaisesRegex(TypeError, "^can't build ConditionalFormattingIcon value from 'int'$"):
            icons.copy_to([1])
        with self.assertRaisesRegex(TypeError, "^can't build FormatConditionCollection value from 'int'$"):
            self.formats.copy_to([1])

    def test_index_of_needs_a_start(self):
        first = self.formats[0]
        # Both overloads miss their start (the parser's own wording).
        listed = self.assertRefused(lambda: self.formats.index_of(first), [None, None])
        self.assertEqual(["'index'" in text for text in listed], [True, True])
        self.assertCalls(lambda: self.formats.last_index_of(first),
                         ["ConditionalFormattingCollection.call_000_LastIndexOf(<Vornal.Daror.FormatConditionCollection>)"])
        self.assertCalls(lambda: self.formats.index_of(first, 0),
                         ["ConditionalFormattingCollection.call_000_IndexOf(<Vornal.Daror.FormatConditionCollection>, 0)"])

    def test_add_key(self):
        sorter, asc, desc = self.sorter, z.SortOrder.ASCENDING, z.SortOrder.DESCENDING
        cases = [
            ((1, asc), {}, "call_000_AddKey(1, 0)"),
            ((2, desc, "a,b"), {}, "call_001_AddKey(2, 1, 'a,b')"),
            ((3, asc, None), {}, "call_001_AddKey(3, 0, None)"),
            ((4, asc, ["a", "b"]), {}, "call_003_AddKey(4, 0, <py 2>)"),
            ((), {"key": 5, "order": desc, "custom_list": ("a",)}, "call_003_AddKey(5, 1, <py 3>)"),
            ((6, z.SortOnType.CELL_COLOR, asc, 7), {}, "call_002_AddKey(6, 1, 0, 7)"),
        ]
        for args, kwargs, expected in cases:
            with self.subTest(expected=expected):
                self.assertIsNone(self.assertCalls(lambda: sorter.add_key(*args, **kwargs), ["DataSorter." + expected]))
        keys = sorter.keys
        self.assertEqual(len(keys), len(cases))
        self.assertEqual([(key.index, key.order) for key in keys],
                         list(zip(range(1, 7), [asc, desc, asc, asc, desc, asc])))
        self.assertEqual(keys[5].type, z.SortOnType.CELL_COLOR)
        self.assertRefused(lambda: sorter.add_key(1, 1), [None] * 4)
        sorter.clear()
        self.assertEqual(len(sorter.keys), 0)

    def test_sort(self):
        sorter, cells = self.sorter, self.sheet.zaviz
        area = z.CellArea.create_cell_area(0, 0, 2, 2)
        CONTROL.clear_logs()
        # An int array result, in kind: two items.
        self.assertEqual(list(self.assertCalls(sorter.sort, ["DataSorter.call_002_Sort()"])), [1, 2])
        self.assertCalls(lambda: sorter.sort(cells, area), ["DataSorter.call_001_Sort(<Vornal.Daror.Daror>, %s)" % AREA])
        self.assertCalls(lambda: sorter.sort(zaviz=cells, area=area),
                         ["DataSorter.call_001_Sort(<Vornal.Daror.Daror>, %s)" % AREA])
        self.assertCalls(lambda: sorter.sort(None, 0, 0, 5, 5), ["DataSorter.call_000_Sort(None, 0, 0, 5, 5)"])
        self.assertRefused(lambda: sorter.sort(cells, None),
                           [None, "can't build CellArea value from 'NoneType'", None])


class HolderTests(StylesCase):
    """get_two_color_gradient fills four lists: two colours, a gradient
    style and a variant."""

    def setUp(self):
        super(HolderTests, self).setUp()
        self.style = z.Style()
        self.style.set_two_color_gradient(Color(0xff102030), Color(0x80405060), GRADIENT.FROM_CORNER, 4)
        CONTROL.clear_logs()

    def tearDown(self):
        del self.style
        super(HolderTests, self).tearDown()

    def read(self, *holders):
        return self.assertCalls(lambda: self.style.get_two_color_gradient(*holders), [])

    def test_the_holders_receive_what_was_set(self):
        cases = [
            ([[], [], [], []], "Color(0x00000000), Color(0x00000000), 0, 0"),
            ([[None], [None], [None], [None]], "Color(0x00000000), Color(0x00000000), 0, 0"),
            ([[Color(1), "x", "y"], [Color(2)], [GRADIENT.DIAGONAL_UP, 9], [7, 8, 9]],
             "Color(0x00000001), Color(0x00000002), 1, 7"),
        ]
        for holders, passed in cases:
            with self.subTest(passed=passed):
                tails = [list(holder[1:]) for holder in holders]
                CONTROL.clear_logs()
                self.assertIsNone(self.style.get_two_color_gradient(*holders))
                self.assertEqual(self.calls(), ["Style.call_000_GetTwoColorGradient(%s)" % passed])
                self.assertEqual([holder[0] for holder in holders],
                                 [Color(0xff102030), Color(0x80405060), GRADIENT.FROM_CORNER, 4])
                self.assertIs(type(holders[2][0]), GRADIENT)
                self.assertEqual([list(holder[1:]) for holder in holders], tails)

    def test_one_list_for_all_four(self):
        shared = []
        self.style.get_two_color_gradient(shared, shared, shared, shared)
        # Each output replaces the first item in turn: the variant's stays.
        self.assertEqual(shared, [4])

    def test_refused_holders_change_nothing(self):
        first = [Color(5)]
        cases = [
            ((first, (), [], []), TypeError,
             "argument should be empty list or list contains default value, not 'tuple'"),
            ((first, OtherList(), [], []), TypeError,
             "argument should be empty list or list contains default value, not 'OtherList'"),
            ((first, [], [1], []), TypeError, "can't build GradientStyleType value from 'int'"),
            ((first, [], [], [True]), TypeError, INT32 % "bool"),
            ((first, [], [], [2 ** 31]), OverflowError, None),
            ((first, [], [None]), TypeError, None),
            ((first, [1], [], []), TypeError, "can't build Color from 'int'"),
        ]
        for holders, error, text in cases:
            with self.subTest(holders=holders):
                self.assertOwnError(lambda: self.style.get_two_color_gradient(*holders), error, text)
                self.assertEqual(first, [Color(5)])

    def test_a_managed_exception_leaves_the_holders_alone(self):
        holders = [[], [Color(3)], [None], [1]]
        CONTROL.raise_on_next_call(b"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Style_1CFC247A", b"call_000_GetTwoColorGradient",
                                   b"System.InvalidOperationException", b"no gradient")
        with self.assertRaisesRegex(RuntimeError, "no gradient"):
            self.style.get_two_color_gradient(*holders)
        self.assertEqual(holders, [[], [Color(3)], [None], [1]])


class StrictnessTests(StylesCase):
    def test_parameters_refuse_what_is_not_theirs(self):
        bar = self.conditions[1].data_bar
        font = new_wrapper(z.Font, "Vornal.Daror.Font")
        options = z.ImportTableOptions()
        settings = new_wrapper(z.DefaultStyleSettings, "Vornal.Daror.DefaultStyleSettings")
        find = z.FindOptions()
        cases = [
            (lambda: setattr(self.condition, "priority", True), TypeError, INT32 % "bool"),
            (lambda: setattr(self.sorter, "key1", z.SortOrder.DESCENDING), TypeError, INT32 % "SortOrder"),
            (lambda: setattr(options, "total_rows", 2 ** 31), OverflowError, None),
            (lambda: setattr(bar, "min_length", 1.0), TypeError, INT32 % "float"),
            (lambda: setattr(self.icons, "capacity", 1.5), TypeError, INT32 % "float"),
            (lambda: setattr(settings, "font_size", 11), TypeError, "can't build 'Double' from 'int'"),
            (lambda: setattr(font, "script_offset", 1), TypeError, "can't build 'Double' from 'int'"),
            (lambda: setattr(bar, "direction", z.DataBarAxisPosition.MIDPOINT), TypeError,
             "can't build TextDirectionType value from 'DataBarAxisPosition'"),
            (lambda: setattr(font, "argb_color", 0xFF000000), OverflowError, None),
            (lambda: find.set_range(None), TypeError, "can't build CellArea value from 'NoneType'"),
        ]
        for action, error, text in cases:
            with self.subTest(text=text):
                self.assertOwnError(action, error, text)
        del bar, font, options, settings, find

    def test_argb_values_read_negative_and_write_back(self):
        style = z.Style()
        store(style, "BackgroundArgbColor", -0x7f000000)
        read = style.background_argb_color
        self.assertEqual(read, -0x7f000000)
        style.background_argb_color = read
        self.assertEqual(style.background_argb_color, read)
        del style

    def test_none_for_a_string_passes_a_null_string(self):
        font = new_wrapper(z.Font, "Vornal.Daror.Font")
        self.assertCalls(lambda: setattr(font, "name", None), ["Font.set_Name(None)"])
        self.assertIsNone(font.name)
        del font

    def test_any_value_kinds(self):
        value = new_wrapper(z.ConditionalFormattingValue, "Vornal.Daror.ConditionalFormattingValue")
        # Kinds 0, 5, 6 (an enumeration member too), 7 and 3, as the stand-in decodes them.
        cases = [(None, "None"), (True, "True"), (10, "10"), (z.SortOrder.DESCENDING, "1"), (0.5, "0.5"),
                 ("text", "'text'")]
        for item, passed in cases:
            with self.subTest(item=item):
                CONTROL.clear_logs()
                value.value = item
                self.assertEqual(self.calls(), ["ConditionalFormattingValue.set_Value(%s)" % passed])
        self.assertOwnError(lambda: setattr(value, "value", {1}), TypeError, UNKNOWN)
        del value

    def test_options_of_another_class_are_refused(self):
        cases = [(lambda: self.sheet.copy(self.sheet, z.PasteOptions()), "CopyOptions", "PasteOptions"),
                 (lambda: self.sheet.zaviz.find("x", None, z.ReplaceOptions()), "FindOptions", "ReplaceOptions")]
        for action, wanted, given in cases:
            with self.subTest(wanted=wanted):
                with self.assertRaises(TypeError) as caught:
                    action()
                self.assertIn("can't build %s value from 'vornal.zaviz.%s'" % (wanted, given),
                              caught.exception.args[0])

    def test_read_only_properties_cannot_be_set(self):
        options = z.FindOptions()
        item = z.DateTimeGroupItem(z.DateTimeGroupingType.YEAR, 2024, 1, 2, 3, 4, 5)
        for target, name in ((options, "is_range_set"), (item, "min_value"), (self.sorter, "keys")):
            with self.subTest(name=name):
                with self.assertRaises(AttributeError):
                    setattr(target, name, None)
        del options, item

    def test_constructors_take_exactly_their_parameters(self):
        for action in (lambda: z.Style(1), lambda: z.StyleFlag(x=1),
                       lambda: z.DateTimeGroupItem(z.DateTimeGroupingType.YEAR, 2024, 1, 2, 3, 4),
                       lambda: z.DateTimeGroupItem(2, 2024, 1, 2, 3, 4, 5)):
            self.assertOwnError(action, TypeError, None)


class IndexerTests(StylesCase):
    def test_items_by_index(self):
        fcs = self.conditions
        first = self.assertCalls(lambda: fcs[0], ["FormatConditionCollection.btp_SqGetItem(0)"])
        self.assertIs(type(first), z.FormatCondition)
        self.assertIsNot(fcs[1], fcs[1])
        with self.assertRaisesRegex(IndexError, "^list index out of range$"):
            self.assertCalls(lambda: fcs[-1], ["FormatConditionCollection.btp_SqGetItem(-1)"])
        self.assertEqual(self.calls(), ["FormatConditionCollection.btp_SqGetItem(-1)"])
        for index in (2 ** 31, -2 ** 31 - 1):
            with self.subTest(index=index):
                CONTROL.clear_logs()
                with self.assertRaises(IndexError):
                    fcs[index]
                self.assertEqual(self.calls(), [])

    def test_no_length_and_iteration_until_status_2(self):
        fcs = self.conditions
        with self.assertRaisesRegex(TypeError, "has no len"):
            len(fcs)
        items = self.assertCalls(lambda: list(fcs), ["FormatConditionCollection.btp_SqGetItem(%d)" % n for n in range(3)])
        self.assertEqual([type(item) for item in items], [z.FormatCondition] * 2)

    def test_an_unknown_status_without_an_error(self):
        CONTROL.generic_option(b"format_condition_status", 1)
        self.addCleanup(CONTROL.generic_option, b"format_condition_status", 0)
        with self.assertRaises(SystemError):
            self.conditions[0]


class RoadTests(StylesCase):
    def test_a_data_bar_with_its_parts(self):
        bar = self.conditions[1].data_bar
        bar.color = Color(0xff00ff00)
        bar.min_length = 10
        self.assertEqual((bar.color, bar.min_length), (Color(0xff00ff00), 10))
        border, negative = bar.bar_border, bar.negative_bar_format
        border.color = Color(0xff0000ff)
        self.assertEqual(bar.bar_border.color, Color(0xff0000ff))
        image = bar.to_image(None, None)
        self.assertIs(type(image), bytearray)
        self.assertEqual(bytes(image), b"\x89PNG\r\n\x1a\n")
        self.assertIsNot(bar.to_image(None, None), image)
        del bar, border, negative

    def test_icon_images(self):
        self.icons.add(z.IconSetType.ARROWS3, 0)
        icon = self.icons[0]
        for read in (lambda: icon.image_data, lambda: icon.get_image_data(None),
                     lambda: z.ConditionalFormattingIcon.get_icon_image_data(z.IconSetType.ARROWS3, 0),
                     lambda: icon.get_icon_image_data(z.IconSetType.ARROWS3, 0)):
            self.assertEqual(read(), bytearray(b"\x89PNG\r\n\x1a\n"))
        del icon

    def test_option_classes_keep_their_settings(self):
        copy, paste = z.CopyOptions(), z.PasteOptions()
        paste.only_visible_zaviz = True
        find = z.FindOptions()
        find.seach_order_by_rows = True
        find.set_range(z.CellArea.create_cell_area(1, 1, 3, 3))
        export, load = z.ExportTableOptions(), z.ImportTableOptions()
        # A list is handed over for the managed side to read.
        self.assertCalls(lambda: setattr(export, "indexes", [1, 2]), ["ExportTableOptions.set_Indexes(<py 2>)"])
        load.number_formats = None
        self.assertEqual((paste.only_visible_zaviz, find.seach_order_by_rows), (True, True))
        self.assertIsNone(load.number_formats)
        cast = copy._cast_from(copy)
        self.assertEqual((cast.code, cast.has_value), (0, False))
        del copy, paste, find, export, load

    def test_inherited_members_run_on_the_drawing_classes_below_font_and_font_setting(self):
        options = new_wrapper(z.drawing.texts.TextOptions, "Vornal.Daror.Drawing.Texts.TextOptions")
        self.assertIsInstance(options, z.Font)
        self.assertCalls(lambda: setattr(options, "size", 12), ["Font.set_Size(12)"])
        self.assertEqual(options.size, 12)
        paragraph = new_wrapper(z.drawing.texts.TextParagraph, "Vornal.Daror.Drawing.Texts.TextParagraph")
        self.assertIsInstance(paragraph, z.FontSetting)
        self.assertCalls(lambda: paragraph.start_index, ["FontSetting.get_StartIndex()"])
        # The text options of a font setting wrap into their declared class.
        self.assertIs(type(paragraph.text_options), z.drawing.texts.TextOptions)
        with self.assertRaises(AttributeError):
            paragraph.length = 3
        del options, paragraph

    def test_a_font_setting_made_from_python(self):
        setting = self.assertCalls(lambda: z.FontSetting(1, 2, None), ["FontSetting.ctor_000_FontSetting(1, 2, None)"])
        self.assertOwnError(lambda: z.FontSetting(1, 2), TypeError, None)
        del setting


if __name__ == "__main__":
    unittest.main()
