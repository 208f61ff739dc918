"""Calls into the workbook classes: which overload a call selects (read off
the stand-in's call log: the entry point that ran, with its decoded
arguments), the strict converters, property values of every kind, by-
reference parameters, construction and the built-ins."""
import ctypes
import datetime
import gc
import io
import sys
import unittest

import vornal.skevane as skevane
import _zaviz_probe as probe
import vornal.zaviz as z
from support import BalancedCase, control, fresh, new_wrapper, reflection_object

CONTROL = control()


def reflected_array(element_id, items):
    """A reflection Object over a new managed array of the element type."""
    return reflection_object(CONTROL.generic_array(element_id.encode(), items))


def managed(type_name):
    """A wrapper of the named class holding a new managed object of its type."""
    return new_wrapper(getattr(z, type_name), "Vornal.Daror." + type_name)


class ClassTestCase(BalancedCase):
    """A workbook, its settings and its first sheet, made before the handles
    are counted."""

    def setUp(self):
        self.workbook = z.Workbook()
        self.settings = self.workbook.settings
        self.sheet = self.workbook.worksheets.get(0)
        gc.collect()
        super(ClassTestCase, self).setUp()


class OverloadTests(ClassTestCase):
    def test_constructors(self):
        saved = io.BytesIO()
        self.workbook.save(saved, z.SaveFormat.XLSX)
        cases = [
            ((), {}, "ctor_000_Workbook()"),
            ((z.FileFormatType.XLSX,), {}, "ctor_001_Workbook(6)"),
            ((io.BytesIO(saved.getvalue()),), {}, "ctor_003_Workbook(<py 2>)"),
            ((io.BytesIO(saved.getvalue()), None), {}, "ctor_005_Workbook(<py 2>, None)"),
            ((), {"stream": io.BytesIO(saved.getvalue()), "load_options": None}, "ctor_005_Workbook(<py 2>, None)"),
        ]
        for args, kwargs, expected in cases:
            with self.subTest(expected=expected):
                made = self.assertCalls(lambda: z.Workbook(*args, **kwargs), ["Workbook." + expected])
                self.assertIsInstance(made, z.Workbook)
                del made
        # A str, or None (the str converter takes it), is a file name.
        for args, expected in ((("no such file",), "ctor_002_Workbook('no such file')"),
                               ((None,), "ctor_002_Workbook(None)"),
                               (("no such file", None), "ctor_004_Workbook('no such file', None)")):
            with self.subTest(expected=expected):
                with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.(IO\.FileNotFound|ArgumentNull)"):
                    self.assertCalls(lambda: z.Workbook(*args), ["Workbook." + expected])
                self.assertEqual(self.calls(), ["Workbook." + expected])
        listed = self.assertRefused(lambda: z.Workbook(1), [None, "can't build FileFormatType value from 'int'",
                                                             "can't build String from 'int'",
                                                             "can't build Stream from 'int'", None, None])
        self.assertIn("0 arguments", listed[0])

    def test_save(self):
        stream = io.BytesIO()
        path = "/nonexistent/folder/book.txt"
        cases = [
            ((path, z.SaveFormat.XLSX), {}, "call_000_Save('%s', 6)" % path),
            ((path,), {}, "call_001_Save('%s')" % path),
            ((), {"file_name": path}, "call_001_Save('%s')" % path),
            ((path, None), {}, "call_002_Save('%s', None)" % path),
            ((stream, z.SaveFormat.CSV), {}, "call_003_Save(<py 2>, 1)"),
            ((stream, None), {}, "call_004_Save(<py 2>, None)"),
            ((), {"stream": stream, "save_options": None}, "call_004_Save(<py 2>, None)"),
        ]
        for args, kwargs, expected in cases:
            with self.subTest(expected=expected):
                try:
                    self.assertCalls(lambda: self.workbook.save(*args, **kwargs), ["Workbook." + expected])
                except RuntimeError as error:  # the folder does not exist
                    self.assertIn("System.IO.IOException", str(error))
                    self.assertEqual(self.calls(), ["Workbook." + expected])
        self.assertRefused(lambda: self.workbook.save("book.txt", 6),
                           ["can't build SaveFormat value from 'int'", None,
                            "can't build SaveOptions value from 'int'", "can't build Stream from 'str'",
                            "can't build Stream from 'str'"])

    def test_replace(self):
        cases = [
            (("a", "b"), "call_000_Replace('a', 'b')"),
            (("a", 1), "call_001_Replace('a', 1)"),
            (("a", 1.5), "call_002_Replace('a', 1.5)"),
            (("a", ["1", "x"], True), "call_003_Replace('a', <py 2>, True)"),
            (("a", ("1", "2"), False), "call_003_Replace('a', <py 3>, False)"),
            ((True, None), "call_006_Replace(True, None)"),
            ((7, "x"), "call_007_Replace(7, 'x')"),
            (("a", "b", None), "call_008_Replace('a', 'b', None)"),
        ]
        # Once more in the other order: the calls of types a choice was kept
        # for go straight to it.
        for args, expected in cases + cases[::-1]:
            with self.subTest(expected=expected):
                self.assertEqual(self.assertCalls(lambda: self.workbook.replace(*args), ["Workbook." + expected]), 0)
        self.assertRefused(lambda: self.workbook.replace("a", True), [None] * 9)
        # The managed side reads the list it is given item by item: an item
        # the String element refuses fails the call.
        for items in ([1, "x"], ("x", None, 2.5)):
            with self.subTest(refused=items):
                CONTROL.clear_logs()
                with self.assertRaisesRegex(TypeError, "^can't build String from '(int|float)'$"):
                    self.workbook.replace("a", items, True)
                self.assertEqual(self.calls(), ["Workbook.call_003_Replace('a', <py %d>, True)" %
                                                (2 if isinstance(items, list) else 3)])

    def test_enumeration_members_never_select_an_int_overload(self):
        """An int parameter refuses a member of any enumeration (and any other
        int subclass) even where its overload comes first; an object
        parameter reads a member as an int, and refuses other int
        subclasses."""
        class Counted(int):
            pass

        for value in (z.SaveFormat.XLSX, z.BorderType.LEFT_BORDER | z.BorderType.TOP_BORDER, Counted(6)):
            name = type(value).__name__
            with self.subTest(value=name):
                listed = self.assertRefused(lambda: self.workbook.replace("a", value), [None] * 9)
                self.assertEqual(listed[1], "can't build 'Int32' from '%s'" % name)
                self.assertEqual(listed[2], "can't build 'Double' from '%s'" % name)
                listed = self.assertRefused(lambda: self.workbook.replace(value, "x"), [None] * 9)
                self.assertEqual(listed[6], "can't build bool from '%s'" % name)
                self.assertEqual(listed[7], "can't build 'Int32' from '%s'" % name)
        for value in (z.SaveFormat.XLSX, z.BorderType.LEFT_BORDER | z.BorderType.TOP_BORDER):
            with self.subTest(object_parameter=type(value).__name__):
                self.assertEqual(self.assertCalls(lambda: self.workbook.replace(7, value),
                                                  ["Workbook.call_007_Replace(7, %d)" % int(value)]), 0)
        listed = self.assertRefused(lambda: self.workbook.replace(7, Counted(6)), [None] * 9)
        self.assertEqual(listed[7], "unknown variant type")

    def test_replace_with_managed_arrays(self):
        generic, interop = z._quelda._generic, z._quelda._interop
        # Wrapped by the cast built-ins: an Int32 array in its own array type,
        # an Int32 and a Double array (which has no Python type) as System.Array.
        ints = generic._ArrayWrapper_A4A29720._reinterpret_obj(reflected_array("A4A29720", [1, 2]))
        plain_ints = interop._ArrayWrapper._reinterpret_obj(reflected_array("A4A29720", [3]))
        doubles = interop._ArrayWrapper._reinterpret_obj(reflected_array("1BA766B5", [0.5]))
        asked = "SiApiArray_%s.btp_IsAssignable(<Vornal.Quelda.Generic.Array_%s>)"
        int_array, double_array = "<Vornal.Quelda.Generic.Array_A4A29720>", "<Vornal.Quelda.Generic.Array_1BA766B5>"
        replaced = "Workbook.call_00%d_Replace('a', %s, %s)"
        cases = [(ints, True, [asked % ("CBE911FC", "A4A29720"), replaced % (4, int_array, True)]),
                 (plain_ints, False, [asked % ("CBE911FC", "A4A29720"), asked % ("A4A29720", "A4A29720"),
                                      replaced % (4, int_array, False)]),
                 (doubles, True, [asked % ("CBE911FC", "1BA766B5"), asked % ("A4A29720", "1BA766B5"),
                                  asked % ("1BA766B5", "1BA766B5"), replaced % (5, double_array, True)])]
        for array, vertical, expected in cases:
            with self.subTest(expected=expected[-1]):
                self.assertEqual(self.assertCalls(lambda: self.workbook.replace("a", array, vertical), expected), 0)
        del ints, plain_ints, doubles

    def test_methods_of_the_worksheet_and_its_collection(self):
        sheets = self.workbook.worksheets
        cases = [
            (lambda: self.workbook.calculate_formula(), "Workbook.call_000_CalculateFormula()"),
            (lambda: self.workbook.calculate_formula(True), "Workbook.call_001_CalculateFormula(True)"),
            (lambda: self.workbook.calculate_formula(True, None), "Workbook.call_002_CalculateFormula(True, None)"),
            (lambda: self.workbook.calculate_formula(None), "Workbook.call_003_CalculateFormula(None)"),
            (lambda: self.workbook.calculate_formula(options=None), "Workbook.call_003_CalculateFormula(None)"),
            (lambda: self.sheet.auto_fit_columns(), "Worksheet.call_000_AutoFitColumns()"),
            (lambda: self.sheet.auto_fit_columns(1, 2), "Worksheet.call_002_AutoFitColumns(1, 2)"),
            (lambda: self.sheet.auto_fit_columns(1, 2, None), "Worksheet.call_003_AutoFitColumns(1, 2, None)"),
            (lambda: self.sheet.auto_fit_columns(first_row=1, first_column=2, last_row=3, last_column=4),
             "Worksheet.call_004_AutoFitColumns(1, 2, 3, 4)"),
            (lambda: self.sheet.auto_fit_row(3), "Worksheet.call_003_AutoFitRow(3)"),
            (lambda: self.sheet.protect(z.ProtectionType.ALL), "Worksheet.call_000_Protect(0)"),
            (lambda: self.sheet.unprotect(None), "Worksheet.call_001_Unprotect(None)"),
            (lambda: self.sheet.calculate_formula(True, False, None),
             "Worksheet.call_002_CalculateFormula(True, False, None)"),
            (lambda: self.sheet.start_access_cache(z.AccessCacheOptions.GET_FORMULA),
             "Worksheet.call_000_StartAccessCache(2097152)"),
            (lambda: sheets.register_add_in_function(3, "f"), "WorksheetCollection.call_001_RegisterAddInFunction(3, 'f')"),
            (lambda: sheets.last_index_of(self.sheet, 0),
             "WorksheetCollection.call_001_LastIndexOf(<Vornal.Daror.Worksheet>, 0)"),
        ]
        for action, expected in cases:
            with self.subTest(expected=expected):
                self.assertCalls(action, [expected])
        self.assertRefused(lambda: self.sheet.auto_fit_rows(1), [None] * 5)
        self.assertRefused(lambda: self.sheet.protect(0), ["can't build ProtectionType value from 'int'", None])
        self.assertRefused(lambda: sheets.get(True), ["can't build 'Int32' from 'bool'", "can't build String from 'bool'"])
        self.assertRefused(lambda: sheets.add(2), ["can't build SheetType value from 'int'", None,
                                                   "can't build String from 'int'"])
        self.assertRefused(lambda: sheets.index_of(self.sheet), [None, None])

    def test_the_designer_takes_its_data_in_two_forms(self):
        designer = self.assertCalls(lambda: z.WorkbookDesigner(None),
                                    ["WorkbookDesigner.ctor_001_WorkbookDesigner(None)"])
        cases = [
            (lambda: designer.set_data_source("v", [1, 2]), "call_001_SetDataSource('v', <variant 15>)"),
            (lambda: designer.set_data_source("v", None), "call_000_SetDataSource('v', None)"),
            (lambda: designer.process(), "call_000_Process()"),
            (lambda: designer.process(True), "call_001_Process(True)"),
            (lambda: designer.process(0, False), "call_002_Process(0, False)"),
        ]
        for action, expected in cases:
            with self.subTest(expected=expected):
                self.assertCalls(action, ["WorkbookDesigner." + expected])
        self.assertRefused(lambda: designer.set_data_source("v", {}),
                           ["can't build IZavizDataTable value from 'dict'", "unknown variant type"])
        self.assertRefused(lambda: designer.process(1), [None, "can't build bool from 'int'", None])
        del designer

    def test_an_overload_that_fails_late_passes_the_call_on(self):
        # Earlier overloads take the leading arguments and refuse a later one
        # (by its kind, by a keyword they do not have, or by their converter
        # after the managed side's test); a later overload takes the call.
        designer = z.WorkbookDesigner(None)
        cases = [
            (lambda: self.workbook.replace("a", "b", None), ["Workbook.call_008_Replace('a', 'b', None)"]),
            (lambda: self.workbook.replace("a", new_value=1.5), ["Workbook.call_002_Replace('a', 1.5)"]),
            (lambda: self.workbook.replace(place_holder="a", new_value="b", options=None),
             ["Workbook.call_008_Replace('a', 'b', None)"]),
            (lambda: self.workbook.replace(new_value=2, place_holder="a"), ["Workbook.call_001_Replace('a', 2)"]),
            (lambda: self.sheet.auto_fit_row(1, 2, 3, 4), ["Worksheet.call_002_AutoFitRow(1, 2, 3, 4)"]),
            (lambda: self.workbook.export_xml("map", io.BytesIO()), ["Workbook.call_001_ExportXml('map', <py 2>)"]),
            (lambda: designer.set_data_source("v", self.workbook),
             ["WrpCs_IZavizDa_39BC00DB.btp_IsAssignable(0, <Vornal.Daror.Workbook>)",
              "WorkbookDesigner.call_001_SetDataSource('v', <Vornal.Daror.Workbook>)"]),
        ]
        for action, expected in cases:
            with self.subTest(expected=expected[-1]):
                self.assertCalls(action, expected)
                self.assertNothingPending()
        del designer

    def test_int_arguments_at_their_bounds(self):
        # One overload (move_to) and a group passed over by count (auto_fit_row).
        for value, logged in ((0, "0"), (7, "7"), (-7, "-7"), (2 ** 30, "1073741824"), (-2 ** 30 - 5, "-1073741829"),
                              (2 ** 31 - 1, "2147483647"), (-2 ** 31, "-2147483648")):
            with self.subTest(value=value):
                self.assertCalls(lambda: self.sheet.move_to(value), ["Worksheet.call_000_MoveTo(%s)" % logged])
                self.assertCalls(lambda: self.sheet.auto_fit_row(value), ["Worksheet.call_003_AutoFitRow(%s)" % logged])
        for value, message in ((2 ** 31, "value too big to convert to 'Int32'"),
                               (-2 ** 31 - 1, "value too small to convert to 'Int32'"),
                               (2 ** 64, "value too big to convert to 'Int32'"),
                               (True, "can't build 'Int32' from 'bool'"), (1.0, "can't build 'Int32' from 'float'"),
                               (z.SheetType.CHART, "can't build 'Int32' from 'SheetType'")):
            with self.subTest(value=value):
                CONTROL.clear_logs()
                with self.assertRaises((OverflowError, TypeError)) as caught:
                    self.sheet.move_to(value)
                self.assertEqual(caught.exception.args, (message,))
                self.assertEqual(self.assertRefused(lambda: self.sheet.auto_fit_row(value), [None] * 4)[3], message)

    def test_str_arguments_of_every_width(self):
        for text in ("", "plain", "caf\u00e9", "\u0100\u4e2d", "\U0001F600 and more"):
            with self.subTest(text=text):
                self.assertCalls(lambda: self.workbook.replace(text, "x"), ["Workbook.call_000_Replace(%r, 'x')" % text])
        self.assertCalls(lambda: self.workbook.replace(None, None), ["Workbook.call_000_Replace(None, None)"])

    def assertNothingPending(self):
        ctypes.pythonapi.PyErr_Occurred.restype = ctypes.c_void_p
        self.assertIsNone(ctypes.pythonapi.PyErr_Occurred())

    def test_a_call_that_parses_is_final(self):
        CONTROL.raise_on_next_call(b"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workbook_8390C5AB", b"call_001_CalculateFormula",
                                   b"System.InvalidOperationException", b"no formulas")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.InvalidOperationException\): no formulas$"):
            self.workbook.calculate_formula(True)
        self.assertEqual(self.calls(), ["Workbook.call_001_CalculateFormula(True)"])

    def test_single_methods_raise_their_own_error(self):
        protection = self.settings.write_protection
        for action, error in ((lambda: protection.validate_password(5), "can't build String from 'int'"),
                              (lambda: self.workbook.combine(5), "can't build Workbook value from 'int'"),
                              (lambda: self.workbook.combine(self.sheet), "can't build Workbook value from "
                                                                           "'vornal.zaviz.Worksheet'")):
            with self.subTest(error=error):
                CONTROL.clear_logs()
                with self.assertRaises(TypeError) as caught:
                    action()
                self.assertEqual(caught.exception.args, (error,))
                # Another class's wrapper is put to the managed side's test only.
                self.assertEqual([line for line in self.calls() if "btp_IsAssignable" not in line], [])
        with self.assertRaisesRegex(TypeError, "takes no arguments"):
            self.sheet.split(1)
        del protection

    def test_keywords_of_a_single_method(self):
        self.assertCalls(lambda: self.settings.get_theme_font(type=z.FontSchemeType(0)),
                         ["WorkbookSettings.call_000_GetThemeFont(0)"])
        with self.assertRaisesRegex(TypeError, "^can't build FontSchemeType value from 'int'$"):
            self.settings.get_theme_font(1)
        # The interpreter's own messages for arguments that cannot be the method's.
        CONTROL.clear_logs()
        for call, text in ((lambda: self.settings.get_theme_font(kind=z.FontSchemeType(0)), "'type' (pos 1)"),
                           (lambda: self.settings.get_theme_font(), "'type' (pos 1)"),
                           (lambda: self.settings.get_theme_font(z.FontSchemeType(0), 1), "at most 1 argument (2 given)"),
                           (lambda: self.settings.get_theme_font(z.FontSchemeType(0), type=1),
                            "at most 1 argument (2 given)")):
            with self.subTest(text=text):
                with self.assertRaises(TypeError) as caught:
                    call()
                self.assertIn(text, str(caught.exception))
        self.assertEqual(self.calls(), [])


class KeptChoiceTests(ClassTestCase):
    """A group keeps the choice that the exact types of a call's positional
    arguments made, and a later call of those types goes straight to it: it
    still reaches every overload the whole resolution reaches where a value,
    not its type, decides that an earlier one refuses the call, and raises
    the same errors."""

    def test_a_value_that_the_kept_overload_refuses_goes_on_to_the_next(self):
        # Overloads (str, Int16), (str, Int32), (str, list of ints), (str,
        # any value), each answering its index; every call follows one that
        # kept a choice for the same types, but for the first of each run.
        by_value = probe.decided_by_value(self.workbook)
        cases = [(("a", 7), 0), (("a", 7), 0), (("a", 2 ** 15), 1), (("a", -2 ** 15 - 1), 1), (("a", 2 ** 40), 3),
                 (("a", -7), 0), (("a", [1, 2]), 2), (("a", [1, "x"]), 3), (("a", []), 2), (("a", [None]), 3),
                 ((None, 40000), 1), ((None, 7), 0), (("a", "b"), 3), (("a", "b"), 3), (("a", 2 ** 20), 1)]
        for args, chosen in cases:
            with self.subTest(args=args):
                self.assertEqual(by_value(*args), chosen)
        self.assertEqual(by_value("a", value=2 ** 20), 1)

    def test_refusals_after_a_kept_choice_are_those_of_the_whole_resolution(self):
        # The Int32 overload is the choice kept for (str, int) and refuses a
        # value beyond 32 bits; the message lists are the same with a choice
        # kept for other types.
        calls = [lambda: self.workbook.replace("a", 2 ** 40), lambda: self.workbook.replace("a", -2 ** 31 - 1)]
        for call in calls:
            self.workbook.replace("a", "b")
            first = self.assertRefused(call, [None] * 9)
            self.workbook.replace("a", 1)
            self.assertEqual(self.assertRefused(call, [None] * 9), first)
            self.assertEqual(self.assertRefused(call, [None] * 9), first)
            self.assertRegex(first[1], "Int32|int")

    def test_a_wrapper_argument_keeps_its_test_on_every_call(self):
        # A class wrapper of the parameter's class is taken by its type; an
        # interface parameter asks the managed side about a wrapper of
        # another class on every call, before the later overload takes it.
        options = z.ReplaceOptions()
        designer = z.WorkbookDesigner(None)
        for _ in range(3):
            self.assertEqual(self.assertCalls(lambda: self.workbook.replace("a", "b", options),
                                              ["Workbook.call_008_Replace('a', 'b', <Vornal.Daror.ReplaceOptions>)"]), 0)
            self.assertCalls(lambda: designer.set_data_source("v", self.workbook),
                             ["WrpCs_IZavizDa_39BC00DB.btp_IsAssignable(0, <Vornal.Daror.Workbook>)",
                              "WorkbookDesigner.call_001_SetDataSource('v', <Vornal.Daror.Workbook>)"])
        del options, designer


class Name(str):
    """A keyword's name of its own type: a call naming its keywords so is
    never one a group keeps a choice for, and goes through the whole
    resolution each time."""


class KeywordChoiceTests(ClassTestCase):
    """A group keeps the choice that a call's keyword names and the exact
    types of its arguments made, and a later call of the same names and
    types goes straight to it, with the outcome of the whole resolution:
    the same overload, the same refusals after it (a value it refuses goes
    on to the later overloads) and the same messages when none takes the
    call (a misspelt keyword, one given twice or also positionally, too
    many arguments)."""

    def outcome(self, call):
        """The result (or the TypeError's text) and the calls made."""
        CONTROL.clear_logs()
        try:
            result = call()
        except Exception as error:
            return [type(error).__name__, error.args[0] if len(error.args) == 1 else str(error), self.calls()]
        return ["ok", result if isinstance(result, int) else type(result).__name__, self.calls()]

    def by_keywords(self, method, args, keywords, names_of=str):
        """method(*args, **keywords) in the vector form, the names made by
        names_of; `keywords` a list of (name, value) pairs, a name given twice
        kept twice."""
        names = tuple(names_of(name) for name, _ in keywords)
        return probe.vector_call(method, tuple(args) + tuple(value for _, value in keywords), names)

    def check_table(self, method, overloads, cases):
        """Each case, run forward then backward (so that every call follows
        others that kept their choices), three times in a row: the outcome of
        a call of str names (kept where it may be) equals the whole
        resolution's (names of their own type) and the case's expected
        entry, or its refusal: the list of every overload's message, one of
        them holding the text given (None: the whole resolution's outcome,
        for a name given twice, which only the vector form passes on)."""
        outcomes = {}
        for index in list(range(len(cases))) + list(range(len(cases)))[::-1]:
            args, keywords, expected = cases[index]
            with self.subTest(call="%r %r" % (args, keywords)):  # no object kept by the subtest
                full = self.outcome(lambda: self.by_keywords(method, args, keywords, Name))
                for _ in range(3):
                    self.assertEqual(self.outcome(lambda: self.by_keywords(method, args, keywords)), full)
                self.assertEqual(outcomes.setdefault(index, full), full)
                if expected is None:
                    continue
                if expected.startswith("TypeError"):
                    self.assertEqual(full[0], "TypeError")
                    self.assertIsInstance(full[1], list)
                    self.assertEqual(len(full[1]), overloads)
                    self.assertTrue(any(expected[len("TypeError "):] in text for text in full[1]), full[1])
                    self.assertEqual(full[2], [])
                else:
                    self.assertEqual((full[0], full[2]), ("ok", [expected]))

    def test_each_overload_of_replace_by_its_keywords(self):
        options = z.ReplaceOptions()
        cases = [
            (("a",), [("new_value", "b")], "Workbook.call_000_Replace('a', 'b')"),
            ((), [("place_holder", "a"), ("new_value", "b")], "Workbook.call_000_Replace('a', 'b')"),
            ((), [("new_value", "b"), ("place_holder", "a")], "Workbook.call_000_Replace('a', 'b')"),
            ((), [("place_holder", "a"), ("new_value", 1)], "Workbook.call_001_Replace('a', 1)"),
            (("a",), [("new_value", 2 ** 40)], "TypeError Int32"),
            (("a",), [("new_value", 1.5)], "Workbook.call_002_Replace('a', 1.5)"),
            (("a",), [("new_values", ["1", "x"]), ("is_vertical", True)],
             "Workbook.call_003_Replace('a', <py 2>, True)"),
            (("a", ("1", "2")), [("is_vertical", False)], "Workbook.call_003_Replace('a', <py 3>, False)"),
            ((), [("bool_value", True), ("new_value", None)], "Workbook.call_006_Replace(True, None)"),
            ((), [("new_value", "x"), ("int_value", 7)], "Workbook.call_007_Replace(7, 'x')"),
            (("a", "b"), [("options", None)], "Workbook.call_008_Replace('a', 'b', None)"),
            (("a", "b"), [("options", options)],
             "Workbook.call_008_Replace('a', 'b', <Vornal.Daror.ReplaceOptions>)"),
            ((), [("place_holder", "a"), ("new_value", "b"), ("options", options)],
             "Workbook.call_008_Replace('a', 'b', <Vornal.Daror.ReplaceOptions>)"),
            (("a",), [("new_valu", "b")], "TypeError 'new_value'"),
            (("a",), [("new_value", "b"), ("new_value", "c")], None),
            (("a",), [("place_holder", "b")], "TypeError "),
            (("a", "b", options), [("options", options)], "TypeError "),
            (("a", "b"), [("new_value", "c")], "TypeError "),
            ((), [("new_value", True), ("place_holder", "a")], "TypeError "),
        ]
        self.check_table(self.workbook.replace, 9, cases)
        del options

    def test_each_overload_of_get_by_its_keywords(self):
        cells = self.sheet.zaviz
        cases = [
            ((), [("row", 5), ("column", 0)], "Daror.call_000_Get(5, 0)"),
            ((), [("column", 0), ("row", 5)], "Daror.call_000_Get(5, 0)"),
            ((5,), [("column", 1)], "Daror.call_000_Get(5, 1)"),
            ((), [("cell_name", "B2")], "Daror.call_001_Get('B2')"),
            ((), [("row", 2 ** 40), ("column", 0)], "TypeError Int32"),
            ((), [("row", True), ("column", 0)], "TypeError "),
            ((), [("row", 5), ("colum", 0)], "TypeError 'column'"),
            ((), [("row", 5), ("row", 0)], None),
            ((5,), [("row", 0)], "TypeError "),
            ((), [("row", 5), ("column", 0), ("cell_name", "A1")], "TypeError "),
            ((), [("cell_name", 5)], "TypeError "),
        ]
        self.check_table(cells.get, 2, cases)
        # The interpreter's own call of the method names keywords as str.
        self.assertEqual(self.outcome(lambda: cells.get(row=3, column=2))[:2], ["ok", "Cell"])
        self.assertEqual(self.outcome(lambda: cells.get(row=3, column=2)),
                         self.outcome(lambda: cells.get(**{Name("row"): 3, Name("column"): 2})))


    def test_calls_alternating_between_forms_keep_a_choice_for_each(self):
        # In a fresh interpreter, whose groups have kept nothing yet: each
        # form's names in a tuple of its own, which a group holds while it
        # keeps that form's choice. Two forms called in turn are both kept
        # (each call after their first goes to its kept choice) and a third
        # lets the older of them go. Every call's outcome is the whole
        # resolution's (names of their own type), a value that the kept
        # overload refuses (of a kept form's names and types) included.
        seen = fresh("""
import sys
import _zaviz_probe as probe
class Name(str):
    pass
book = z.Workbook()
cells = book.worksheets.get(0).zaviz
def outcome_of(method, values, names):
    CONTROL.clear_logs()
    try:
        result = probe.vector_call(method, values, names)
    except TypeError as error:
        return ["TypeError", error.args[0], calls()]
    return ["ok", result if isinstance(result, int) else type(result).__name__, calls()]
cases = [
    (cells.get, [((), [("row", 5), ("column", 0)]), ((), [("cell_name", "A6")]), ((5,), [("column", 1)])],
     ((), [("row", 2 ** 40), ("column", 0)]), 0),
    (book.replace, [((), [("place_holder", "a"), ("new_value", "b")]), ((), [("place_holder", "a"), ("new_value", 1)]),
                    (("a", "b"), [("options", None)])],
     ((), [("place_holder", "a"), ("new_value", 2 ** 40)]), 1),
]
seen = []
for method, forms, refused, like in cases:
    # The refused value's call passes the names of the form it is like.
    names = [tuple(list(name for name, _ in keywords)) for _, keywords in forms]
    names.append(names[like])
    forms.append(refused)
    held = [sys.getrefcount(names[i]) for i in range(3)]
    def call(index, names_of=None):
        args, keywords = forms[index]
        given = names[index] if names_of is None else tuple(names_of(name) for name in names[index])
        return outcome_of(method, tuple(args) + tuple(value for _, value in keywords), given)
    def kept():
        return [sys.getrefcount(names[i]) - held[i] for i in range(3)]
    full = [call(index, Name) for index in range(4)]
    road = [call(index) == full[index] for index in (0, 1) * 3 + (3, 1, 0, 3)]
    counts = [kept()]
    road.append(call(2) == full[2])
    counts.append(kept())
    road += [call(index) == full[index] for index in (0, 2, 0, 2)]
    counts.append(kept())
    seen.append([road, counts, [each[0] for each in full]])
report(seen)
""")
        # On 3.6 the interpreter passes a method of the vector form the names
        # in a tuple it makes for each call (from a dict of the keywords): a
        # group holds that one, never the tuple given.
        held = [[1, 1, 0], [0, 1, 1], [1, 0, 1]] if sys.version_info >= (3, 7) else [[0, 0, 0]] * 3
        self.assertEqual(seen, [[[True] * 15, held, ["ok", "ok", "ok", "TypeError"]]] * 2)

    def test_a_single_method_binds_a_keyword_of_any_str_alike(self):
        # The interned name the interpreter passes, an equal str made at
        # run time and a str of its own type name the same parameter.
        made = "".join(["in", "dex"])
        self.assertIsNot(made, "index")
        for name in ("index", made, Name("index")):
            with self.subTest(name=type(name).__name__):
                self.assertCalls(lambda: probe.vector_call(self.sheet.move_to, (0,), (name,)),
                                 ["Worksheet.call_000_MoveTo(0)"])
        # A name that no parameter has: the interpreter's parse's message.
        for name in ("".join(["ind", "ex", "x"]), Name("other")):
            with self.subTest(name=name):
                CONTROL.clear_logs()
                with self.assertRaisesRegex(TypeError, "'index'"):
                    probe.vector_call(self.sheet.move_to, (0,), (name,))
                self.assertEqual(self.calls(), [])


class ValueTests(ClassTestCase):
    def test_property_round_trips(self):
        sheet, settings = self.sheet, self.settings
        colour = skevane.Color(0xff102030)
        cases = [
            (settings, "show_tabs", True, "set_ShowTabs(True)"),
            (settings, "max_iteration", 7, "set_MaxIteration(7)"),
            (settings, "max_change", 0.25, "set_MaxChange(0.25)"),
            (settings, "author", "Jane", "set_Author('Jane')"),
            (settings, "author", None, "set_Author(None)"),
            (settings, "number_decimal_separator", ",", "set_NumberDecimalSeparator(u+002C)"),
            (settings, "calc_mode", z.CalcModeType.MANUAL, "set_CalcMode(2)"),
            (settings, "language_code", z.CountryCode.CANADA, "set_LanguageCode(2)"),
            (settings, "globalization_settings", None, "set_GlobalizationSettings(None)"),
            (settings, "warning_callback", None, "set_WarningCallback(None)"),
            (sheet, "tab_color", colour, "set_TabColor(Color(0xff102030))"),
            (sheet, "type", z.SheetType.CHART, "set_Type(2)"),
            (sheet, "background_image", None, "set_BackgroundImage(None)"),
        ]
        for owner, name, value, logged in cases:
            with self.subTest(name=name, value=value):
                CONTROL.clear_logs()
                setattr(owner, name, value)
                self.assertEqual(getattr(owner, name), value)
                self.assertEqual(self.calls()[0].split(".", 1)[1], logged)
        self.assertIsInstance(settings.calc_mode, z.CalcModeType)
        sheet.background_image = b"\x00ab"
        self.assertEqual(sheet.background_image, bytearray(b"\x00ab"))
        self.assertEqual(self.calls()[-2:], ["Worksheet.set_BackgroundImage(bytes(3))", "Worksheet.get_BackgroundImage()"])

    def test_class_and_any_value_properties(self):
        designer = z.WorkbookDesigner(self.workbook)
        self.assertEqual(self.calls()[0], "WorkbookDesigner.ctor_001_WorkbookDesigner(<Vornal.Daror.Workbook>)")
        designer.workbook = self.workbook
        self.assertEqual(designer.workbook, self.workbook)
        designer.workbook = None
        self.assertIsNone(designer.workbook)
        validation = managed("Validation")
        for value, logged in ((None, "None"), ("text", "'text'"), (5, "5"), (1.5, "1.5"), ([1], "<variant 15>"),
                              (self.workbook, "<Vornal.Daror.Workbook>")):
            with self.subTest(value=value):
                CONTROL.clear_logs()
                validation.value1 = value
                self.assertEqual(validation.value1, value)
                self.assertEqual(self.calls()[0], "Validation.set_Value1(%s)" % logged)
        with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
            validation.value1 = {}
        # A list or tuple is kept as its items, read when it is stored: each
        # read is a new list, and neither the given one nor a read one is kept.
        for given in ([1, "a"], (1, "a")):
            with self.subTest(given=given):
                validation.value1 = given
                read = validation.value1
                self.assertEqual((read, type(read)), ([1, "a"], list))
                self.assertIsNot(read, validation.value1)
                read.append(2)
                if type(given) is list:
                    given.append(3)
                self.assertEqual(validation.value1, [1, "a"])
        comment = managed("ThreadedComment")
        moment = datetime.datetime(2023, 5, 17, 9, 30)
        comment.created_time = moment
        self.assertEqual(comment.created_time, moment)
        del designer, validation, comment

    def test_conversions_are_strict_and_change_nothing(self):
        settings = self.settings
        cases = [
            (settings, "window_left", 10, TypeError, "can't build 'Double' from 'int'"),
            (settings, "max_iteration", True, TypeError, "can't build 'Int32' from 'bool'"),
            (settings, "enable_macros", 1, TypeError, "can't build bool from 'int'"),
            (settings, "author", 5, TypeError, "can't build String from 'int'"),
            (settings, "calc_mode", 1, TypeError, "can't build CalcModeType value from 'int'"),
            (settings, "calc_mode", z.CountryCode.USA, TypeError, "can't build CalcModeType value from 'CountryCode'"),
            (settings, "number_decimal_separator", "", TypeError, "string must contain one UTF-16 code unit"),
            (settings, "number_decimal_separator", "ab", TypeError, "string must contain one UTF-16 code unit"),
            (settings, "number_decimal_separator", "\U0001F600", TypeError, "string must contain one UTF-16 code unit"),
            (settings, "number_decimal_separator", None, TypeError, "can't build Char from 'NoneType'"),
            (settings, "warning_callback", 1, TypeError, "can't build IWarningCallback value from 'int'"),
            (settings, "max_row", 3, AttributeError, None),
            (self.sheet, "zoom", True, TypeError, "can't build 'Int32' from 'bool'"),
            (self.sheet, "pane_state", z.PaneStateType(0), AttributeError, None),
            (self.sheet, "first_visible_row", 2 ** 31, OverflowError, "value too big to convert to 'Int32'"),
        ]
        for owner, name, value, error, text in cases:
            with self.subTest(name=name, value=value):
                CONTROL.clear_logs()
                with self.assertRaises(error) as caught:
                    setattr(owner, name, value)
                if text is not None:
                    self.assertEqual(str(caught.exception), text)
                self.assertEqual(self.calls(), [])
        sheets = self.workbook.worksheets
        self.assertRefused(lambda: sheets.get(2 ** 32), ["value too big to convert to 'Int32'", None])
        del sheets

    def test_by_reference_lists(self):
        lists = [[], [None], [5, "kept"], [0]]
        self.assertIs(self.assertCalls(lambda: self.sheet.get_freezed_panes(*lists),
                                       ["Worksheet.call_000_GetFreezedPanes(0, 0, 5, 0)"]), False)
        self.assertEqual(lists, [[0], [0], [0, "kept"], [0]])
        CONTROL.clear_logs()
        with self.assertRaisesRegex(TypeError, r"^argument should be empty list or list contains default value, "
                                               r"not 'tuple'$"):
            self.sheet.get_freezed_panes([], (), [], [])
        with self.assertRaisesRegex(TypeError, r"^can't build 'Int32' from 'str'$"):
            self.sheet.get_freezed_panes(["1"], [], [], [])
        self.assertEqual(self.calls(), [])


class TypeTests(ClassTestCase):
    def test_construction_and_the_handle_it_keeps(self):
        for cls in (z.Top10, z.XmlColumnProperty, z.WriteProtection):
            with self.subTest(cls=cls.__name__):
                with self.assertRaises(TypeError):
                    cls(1)
                self.assertIsInstance(cls(), cls)
        # An object made by either road (the type's own call from 3.9, the
        # type call) takes __init__ again: a new managed object, the first
        # released; one that fails, or refuses its arguments, keeps the
        # object it held.
        for road in (z.WriteProtection, lambda: type.__call__(z.WriteProtection)):
            protection = road()
            protection.author = "first"
            before = CONTROL.live_handles()
            protection.__init__()
            self.assertEqual(CONTROL.live_handles(), before)
            self.assertIsNone(protection.author)
            protection.author = "second"
            CONTROL.raise_on_next_call(b"WrpNs_Vornal.WrpNs_Zaviz.WrpCs_WritePro_B5279791",
                                       b"ctor_000_WriteProtection", b"System.Exception", b"refused")
            with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.Exception\)"):
                protection.__init__()
            with self.assertRaises(TypeError):
                protection.__init__(1)
            self.assertEqual(protection.author, "second")
            del protection

    def test_the_own_call_and_the_type_call_construct_alike(self):
        # From 3.9 T(...) is the type's own call (its tp_vectorcall, which
        # the interpreter makes in place of the type call); type.__call__
        # runs the type call, the creation slot and then the initialiser,
        # on every interpreter. Each case, on each road: what it makes (its
        # type, its managed object and how it casts to its base) or raises,
        # the calls it makes and, with a managed exception raised on that
        # constructor, how that ends.
        roads = (("own call", lambda cls, args, kwargs: cls(*args, **kwargs)),
                 ("type call", lambda cls, args, kwargs: type.__call__(cls, *args, **kwargs)))
        workbook = "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workbook_8390C5AB"
        cases = [
            (z.Workbook, (), {}, None),  # the plainest: the first constructor, without parameters
            (z.Workbook, (z.FileFormatType.XLSX,), {}, None),  # an overload by its argument's type
            (z.Workbook, (), {"file_format_type": z.FileFormatType.XLSX}, None),  # by keyword
            (z.Workbook, ("no such file",), {}, None),  # the managed call's error
            (z.Workbook, (), {}, (workbook, "ctor_000_Workbook")),
            (z.Workbook, (z.FileFormatType.XLSX,), {}, (workbook, "ctor_001_Workbook")),
            (z.Workbook, (1,), {}, None),  # no overload: every overload's message
            (z.Workbook, (), {"nothing": 1}, None),  # an unknown keyword
            (z.Workbook, ("book", None, None), {}, None),  # too many
            (z.Workbook, ("book",), {"file": "book"}, None),  # given by position and by name
            (z.Top10, (), {}, None),
            (z.Top10, (1,), {}, None),  # one constructor: the parser's own message
            (z.Top10, (), {"x": 1}, None),
            (z.TwoColorGradient, (), {}, None),  # no arguments, a first constructor with parameters
            (z.CellArea, (), {}, None),  # a struct
            (z.LoadOptions, (), {"load_format": z.LoadFormat.CSV}, None),
            (z.OdsLoadOptions, (z.LoadFormat.ODS,), {}, None),  # a subclass with constructors of its own
            (z.SvgSaveOptions, (), {}, None),
            (z.SvgSaveOptions, (z.SaveFormat.SVG,), {}, ("WrpNs_Vornal.WrpNs_Zaviz.WrpCs_SvgSaveO_D8252E96",
                                                         "ctor_001_SvgSaveOptions")),
            (z.AbstractTextLoadOptions, (), {}, None),  # none of its own, its base's not inherited
            (z.Worksheet, (), {}, None),  # no constructor
            (z.Worksheet, (1,), {"a": 1}, None),
        ]

        def made(cls, args, kwargs, road, raising):
            if raising is not None:
                CONTROL.raise_on_next_call(raising[0].encode(), raising[1].encode(), b"System.Exception", b"refused")
            CONTROL.clear_logs()
            try:
                result = road(cls, args, kwargs)
            except Exception as error:
                return [type(error), error.args, self.calls()]
            base = cls.__base__ if cls.__base__ is not object else cls
            cast = base._cast_to(result)
            return [type(result), repr(result), cast.code, type(cast.value), self.calls()]

        for cls, args, kwargs, raising in cases:
            with self.subTest(cls=cls.__name__, args=args, kwargs=kwargs, raising=raising):
                outcomes = dict((name, made(cls, args, kwargs, road, raising)) for name, road in roads)
                self.assertEqual(outcomes["own call"], outcomes["type call"])
        for cls in (z.Workbook, z.Top10, z.CellArea, z.SvgSaveOptions):
            self.assertIs(probe.has_own_call(cls), sys.version_info >= (3, 9), cls.__name__)
        for cls in (z.AbstractTextLoadOptions, z.Worksheet, z.WorkbookSettings):
            self.assertIs(probe.has_own_call(cls), False, cls.__name__)

    def test_keywords_that_are_no_str_are_refused_on_either_road(self):
        # The interpreter refuses them before a type's own call (from 3.9),
        # with its own message; the type call's initialiser refuses them in
        # its resolution.
        for call in (lambda: z.Workbook(**{1: 2}), lambda: type.__call__(z.Workbook, **{1: 2})):
            with self.assertRaises(TypeError):
                call()
        self.assertEqual(self.calls(), [])

    def test_an_object_without_a_constructor_run_has_a_null_handle(self):
        empty = z.Workbook.__new__(z.Workbook)
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.NullReferenceException\)"):
            empty.save("book.txt")
        self.assertEqual(self.calls(), ["Workbook.call_001_Save('book.txt')"])

    def test_types_are_final_and_have_the_template_tables(self):
        for cls in (z.Workbook, z.Worksheet, z.WorksheetCollection, z.ThemeColor):
            with self.subTest(cls=cls.__name__):
                with self.assertRaises(TypeError):
                    type("Derived", (cls,), {})
        methods = [name for name in z.Workbook.__dict__ if not name.startswith("__") or name in ("__enter__",
                                                                                                 "__exit__")]
        self.assertEqual(methods[:4], ["__enter__", "__exit__", "save", "replace"])
        self.assertEqual([name for name in vars(z.ThemeColor) if not name.startswith(("__", "_vornal"))],
                         ["get_type", "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as",
                          "_is_assignable", "color_type", "tint"])
        collection = [name for name in vars(z.ValidationCollection) if not name.startswith(("__", "_vornal", "_add",
                                                                                             "_impl"))]
        self.assertEqual(collection[:13], ["extend", "insert", "pop", "index", "count", "sort", "reverse", "copy",
                                           "append", "remove", "clear", "contains", "add"])
        self.assertEqual(collection[-3:], ["_is_assignable", "length", "capacity"])

    def test_equality_and_hash_go_through_the_managed_object(self):
        first, second = self.workbook.settings, self.workbook.settings
        self.assertIsNot(first, second)
        self.assertEqual(first, second)
        self.assertEqual(hash(first), hash(second))
        self.assertNotEqual(first, self.workbook)
        self.assertEqual(repr(first), "Vornal.Daror.WorkbookSettings")
        del first, second

    def test_built_ins(self):
        self.assertEqual(str(z.Workbook._type_of()), str(self.workbook.get_type()))
        self.assertEqual(str(self.workbook._type_of()), "<vornal.tolmerin.Type Vornal.Daror.Workbook>")
        result = z.Workbook._cast_to(self.workbook)
        self.assertEqual(result.code, 1)
        self.assertEqual(result.value, self.workbook)
        self.assertIsInstance(result.value, z.Workbook)
        for action, code in ((lambda: z.Workbook._cast_as(None), 0), (lambda: z.Workbook._cast_as("x"), 0),
                             (lambda: self.workbook._cast_from(self.sheet), 0), (lambda: z.Workbook._cast_to(1), 0)):
            self.assertEqual(action().code, code)
        self.assertIs(z.Workbook._is_assignable("text"), False)
        self.assertIs(z.Workbook._is_assignable(self.workbook), True)
        self.assertIs(self.workbook._is_assignable(self.sheet), False)
        with self.assertRaisesRegex(TypeError, r"^_reinterpret_obj\(\) expects a .Net Object argument, got a int object$"):
            z.Workbook._reinterpret_obj(1)
        del result

    def test_disposal(self):
        with z.Workbook() as book:
            self.assertIsInstance(book, z.Workbook)
        self.assertEqual(self.calls(), ["Workbook.ctor_000_Workbook()", "Vornal.Daror.Workbook.Dispose()"])
        book.file_name = "the handle is kept"
        del book


if __name__ == "__main__":
    unittest.main()
