"""The load and save options, settings, font sources, format detection and
callback interfaces of vornal.zaviz over the stand-in: constructor groups,
inherited accessors, the interface variant and IZavizDataTable's indexer,
FontConfigs' static members, detect_file_format's overloads and the value
kinds these types use (char, bytes, stream, DateTime, passwords)."""
import datetime
import io
import os
import tempfile
import unittest

import vornal.zaviz as z
from support import BalancedCase, control, new_wrapper, run_python

CONTROL = control()
SENTINEL = "pw-\u00e9-SENTINEL-7f3a"


class OptionsCase(BalancedCase):
    """The calls counted are the whole call log."""

    SKIPPED = ()


class ConstructorTests(OptionsCase):
    def test_load_options_pick_their_constructor(self):
        cases = [
            ((), {}, "ctor_000_LoadOptions()", z.LoadFormat.AUTO),
            ((z.LoadFormat.CSV,), {}, "ctor_001_LoadOptions(1)", z.LoadFormat.CSV),
            ((), {"load_format": z.LoadFormat.XLSX}, "ctor_001_LoadOptions(6)", z.LoadFormat.XLSX),
        ]
        for args, kwargs, call, load_format in cases:
            with self.subTest(args=args, kwargs=kwargs):
                options = self.assertCalls(lambda: z.LoadOptions(*args, **kwargs), ["LoadOptions." + call])
                self.assertIs(options.load_format, load_format)
        for value, name in ((5, "int"), (None, "NoneType")):
            with self.subTest(value=value):
                self.assertRefused(lambda: z.LoadOptions(value),
                                   [None, "can't build LoadFormat value from '%s'" % name])
        # A second __init__ releases the old handle (the balance holds it).
        options = z.LoadOptions()
        options.__init__(z.LoadFormat.CSV)
        self.assertIs(options.load_format, z.LoadFormat.CSV)

    def test_ods_load_options_take_the_keyword_type(self):
        self.assertIs(z.OdsLoadOptions(type=z.LoadFormat.ODS).load_format, z.LoadFormat.ODS)
        listed = self.assertRefused(lambda: z.OdsLoadOptions(load_format=z.LoadFormat.ODS), [None, None])
        # The second overload misses its own keyword.
        self.assertIn("'type'", listed[1])

    def test_stream_provider_options_try_the_two_argument_constructor_first(self):
        cls = "StreamProviderOptions."
        plain = self.assertCalls(z.StreamProviderOptions, [cls + "ctor_001_StreamProviderOptions()"])
        self.assertIsNone(plain.default_path)
        given = self.assertCalls(lambda: z.StreamProviderOptions(z.ResourceLoadingType.USER_PROVIDED, "p"),
                                 [cls + "ctor_000_StreamProviderOptions(2, 'p')"])
        self.assertEqual((given.resource_loading_type, given.default_path), (z.ResourceLoadingType.USER_PROVIDED, "p"))
        self.assertCalls(lambda: z.StreamProviderOptions(loading_type=z.ResourceLoadingType.USER_PROVIDED,
                                                         default_path=None),
                         [cls + "ctor_000_StreamProviderOptions(2, None)"])
        self.assertRefused(lambda: z.StreamProviderOptions(1, "p"),
                           ["can't build ResourceLoadingType value from 'int'", None])
        with self.assertRaises(AttributeError):
            given.default_path = "q"

    def test_save_options_keep_their_format(self):
        self.assertEqual(int(z.ImageSaveOptions(z.SaveFormat.PNG).save_format), 262)
        self.assertIs(z.TxtSaveOptions(z.SaveFormat.CSV).save_format, z.SaveFormat.CSV)
        for cls in (z.PptxSaveOptions, z.DocxSaveOptions):
            with self.subTest(cls=cls.__name__):
                self.assertRefused(lambda: cls(1), [None, "can't build bool from 'int'"])
                self.assertIsInstance(cls(save_as_image=True), z.PaginatedSaveOptions)
        with self.assertRaises(TypeError):
            z.DifSaveOptions(1)

    def test_inherited_accessors_call_the_base_entry_points_on_the_subclass_handle(self):
        options = z.XlsSaveOptions()
        self.assertCalls(lambda: options.clear_data, ["SaveOptions.get_ClearData()"])
        self.assertCalls(lambda: setattr(options, "clear_data", True), ["SaveOptions.set_ClearData(True)"])
        self.assertIs(options.clear_data, True)
        self.assertIsInstance(options, z.SaveOptions)


class LoadOptionListTests(OptionsCase):
    def test_html_table_load_options_are_a_list_with_an_add_group(self):
        options = z.HtmlLoadOptions()
        tables = options.table_load_optioins
        self.assertIs(type(tables), z.HtmlTableLoadOptions)
        self.assertIsNot(options.table_load_optioins, tables)
        option = z.HtmlTableLoadOption()
        option.table_index = 2
        tables.append(option)
        self.assertEqual(len(tables), 1)
        self.assertEqual([item.table_index for item in tables], [2])
        with self.assertRaisesRegex(TypeError, "^can't build HtmlTableLoadOption value from 'str'$"):
            tables.append("x")
        add = "HtmlTableLoadOptions.call_00%d_Add"
        self.assertCalls(lambda: tables.add(1), [add % 0 + "(1)"])
        self.assertCalls(lambda: tables.add(1, 2), [add % 1 + "(1, 2)"])
        self.assertCalls(lambda: tables.add(table_index=1, target_sheet_index=2, original_sheet_index=3),
                         [add % 2 + "(1, 2, 3)"])
        for call in (lambda: tables.add(1, 2, 3, 4), lambda: tables.add(table_index=1, original_sheet_index=3)):
            self.assertRefused(call, [None, None, None])
        del options, tables, option

    def test_load_filter_takes_flag_members_only(self):
        flags = z.LoadDataFilterOptions
        self.assertCalls(lambda: z.LoadFilter(flags.ALL), ["LoadFilter.ctor_001_LoadFilter(%d)" % int(flags.ALL)])
        self.assertRefused(lambda: z.LoadFilter(1), [None, "can't build LoadDataFilterOptions value from 'int'"])

    def test_flag_arguments_cross_with_their_32_bits(self):
        # Members and combinations of one digit and of more, each set twice:
        # the first call of the setter and the calls after it read alike.
        flags = z.LoadDataFilterOptions
        load_filter = z.LoadFilter()
        values = [flags.CELL_BLANK, flags.CELL_BLANK | flags.CELL_STRING, flags.NONE, flags.ALL, flags.SHAPE,
                  flags.SHAPE | flags.CELL_BLANK]
        for value in values + values[::-1]:
            with self.subTest(value=value):
                self.assertCalls(lambda: setattr(load_filter, "load_data_filter_options", value),
                                 ["LoadFilter.set_LoadDataFilterOptions(%d)" % int(value)])
        for value, error, text in (
                (flags.ALL | (1 << 31), OverflowError, "value too big to convert to 'LoadDataFilterOptions'"),
                (z.CalcModeType.MANUAL, TypeError, "can't build LoadDataFilterOptions value from 'CalcModeType'"),
                (1, TypeError, "can't build LoadDataFilterOptions value from 'int'")):
            with self.subTest(value=value):
                CONTROL.clear_logs()
                with self.assertRaises(error) as caught:
                    load_filter.load_data_filter_options = value
                self.assertEqual(caught.exception.args, (text,))
                self.assertEqual(self.calls(), [])
        del load_filter


class InterfaceTests(OptionsCase):
    def instances(self):
        """One managed implementation of each of the ten interfaces, from
        the getters typed with them, and a setter that takes it back."""
        calc, html, load = z.CalculationOptions(), z.HtmlSaveOptions(), z.LoadOptions()
        html_load, xls, designer = z.HtmlLoadOptions(), z.XlsSaveOptions(), z.WorkbookDesigner()
        table = z.Workbook().zaviz_data_table_factory.get_instance([7, 8, 9], True)
        return [
            (z.ICustomFunction, calc, "custom_function"),
            (z.IExportObjectListener, html, "export_object_listener"),
            (z.IFilePathProvider, html, "file_path_provider"),
            (z.IStreamProvider, html_load, "stream_provider"),
            (z.ISmartMarkerCallBack, designer, "call_back"),
            (z.IWarningCallback, load, "warning_callback"),
            (z.LightZavizDataHandler, load, "light_zaviz_data_handler"),
            (z.LightZavizDataProvider, xls, "light_zaviz_data_provider"),
            (z.IZavizDataTable, table, None),
            (z.ICustomParser, new_wrapper(z.ICustomParser, "Vornal.Daror.Standin.ICustomParserImplementation"),
             None),
        ]

    def test_the_ten_interfaces(self):
        class LookAlike(object):
            def calculate_custom_function(self, *args):
                return 1

        workbook = z.Workbook()
        cases = self.instances()
        self.assertEqual(len(cases), 10)
        for cls, owner, name in cases:
            with self.subTest(interface=cls.__name__):
                with self.assertRaises(TypeError) as caught:
                    cls._reinterpret_obj(workbook)
                self.assertEqual(str(caught.exception), "cannot convert from  'vornal.zaviz.Workbook' to "
                                 "'vornal.zaviz.%s'" % cls.__name__)
                self.assertIs(cls._is_assignable(None), False)
                self.assertIs(cls._is_assignable(workbook), False)
                if name is None:
                    continue
                held = getattr(owner, name)
                self.assertIs(type(held), cls)
                # Their own instance passes without a state check or a managed test.
                setter = "".join(part.title() for part in name.split("_"))
                self.assertCalls(lambda: setattr(owner, name, held), ["%s.set_%s(<Vornal.Daror.Standin.%sImplementation>)"
                                                                      % (type(owner).__name__, setter, cls.__name__)])
                with self.assertRaisesRegex(TypeError, "^can't build %s value from 'LookAlike'$" % cls.__name__):
                    setattr(owner, name, LookAlike())
                CONTROL.clear_logs()
                with self.assertRaisesRegex(TypeError, "^can't build %s value from 'vornal.zaviz.Workbook'$"
                                            % cls.__name__):
                    setattr(owner, name, workbook)
                self.assertEqual(len([line for line in CONTROL.lines("call_log") if "btp_IsAssignable" in line]), 1)
                setattr(owner, name, None)
                self.assertIsNone(getattr(owner, name))
        del cases, workbook

    def test_interface_members_reach_the_managed_implementation(self):
        function = z.CalculationOptions().custom_function
        self.assertIsNone(self.assertCalls(lambda: function.calculate_custom_function("F", [1, 2], []), [
            "ICustomFunction.call_000_CalculateCustomFunction('F', <py 2>, <py 2>)"]))
        provider = z.XlsSaveOptions().light_zaviz_data_provider
        with self.assertRaisesRegex(TypeError, "takes no arguments"):
            provider.next_row(1)
        for value in (True, 1.0):
            with self.subTest(value=value):
                with self.assertRaisesRegex(TypeError, "^can't build 'Int32' from '%s'$" % type(value).__name__):
                    provider.start_sheet(value)
        cast = z.ICustomFunction._cast_as(function)
        self.assertIs(type(cast.value), z.ICustomFunction)
        self.assertEqual(z.ICustomFunction._cast_as(None).code, 0)
        del function, provider, cast

    def test_the_data_table_indexer_is_its_only_sequence_entry(self):
        table = z.Workbook().zaviz_data_table_factory.get_instance([10, 20, 30], True)
        self.assertEqual(self.assertCalls(lambda: table[1], ["IZavizDataTable.btp_SqGetItem(1)"]), 20)
        with self.assertRaisesRegex(IndexError, "^list index out of range$"):
            self.assertCalls(lambda: table[-1], ["IZavizDataTable.btp_SqGetItem(-1)"])
        # The call log says the negative index reached the managed side unchanged.
        self.assertEqual(CONTROL.lines("call_log"), ["IZavizDataTable.btp_SqGetItem(-1)"])
        CONTROL.clear_logs()
        with self.assertRaisesRegex(IndexError, "^list index out of range$"):
            table[2 ** 31]
        self.assertEqual(CONTROL.lines("call_log"), [])
        with self.assertRaises(TypeError):
            len(table)
        self.assertEqual(table.count, 3)
        self.assertEqual([item for item in table], [10, 20, 30])
        table.before_first()
        self.assertEqual([table.next() for _ in range(4)], [True, True, True, False])
        del table


class FontConfigsTests(OptionsCase):
    def test_static_fields_and_their_setters(self):
        self.assertEqual([name for name in z.FontConfigs.__dict__ if not name.startswith("__")][-2:],
                         ["default_font_name", "prefer_system_font_substitutes"])
        self.assertIsInstance(z.FontConfigs.default_font_name, str)
        self.assertIsNone(self.assertCalls(lambda: z.FontConfigs.set_default_font_name("Arial"),
                                           ["FontConfigs.setsa_DefaultFontName('Arial')"]))
        self.assertEqual(z.FontConfigs.default_font_name, "Arial")
        self.assertEqual(z.FontConfigs().default_font_name, "Arial")
        for action in (lambda: z.FontConfigs.set_default_font_name(value="Arial"),
                       lambda: z.FontConfigs.set_default_font_name("a", "b"),
                       lambda: z.FontConfigs.set_prefer_system_font_substitutes(1)):
            with self.assertRaises(TypeError):
                action()
        z.FontConfigs.set_prefer_system_font_substitutes(True)
        self.assertIs(z.FontConfigs.prefer_system_font_substitutes, True)
        with self.assertRaises((AttributeError, TypeError)):
            z.FontConfigs.default_font_name = "Other"
        with self.assertRaises((AttributeError, TypeError)):
            z.FontConfigs().default_font_name = "Other"
        self.assertEqual(z.FontConfigs.default_font_name, "Arial")

    def test_method_table_order_and_static_calls_through_an_instance(self):
        methods = [name for name, value in vars(z.FontConfigs).items()
                   if not name.startswith("__") and name not in ("default_font_name", "prefer_system_font_substitutes",
                                                                 "_vornal_clr_host", "_vornal_clr_castable_obj")]
        from expect_options import FONT_CONFIGS_METHODS
        self.assertEqual(methods, FONT_CONFIGS_METHODS)
        configs = z.FontConfigs()
        self.assertCalls(lambda: configs.set_font_folder("fonts", False), ["FontConfigs.call_000_SetFontFolder('fonts', False)"])
        self.assertCalls(lambda: z.FontConfigs.set_font_folders(["a", "b"], True),
                         ["FontConfigs.call_000_SetFontFolders(<py 2>, True)"])
        with self.assertRaisesRegex(TypeError, "can't build bool from 'int'"):
            z.FontConfigs.set_font_folder("fonts", 1)
        del configs


class DetectionTests(OptionsCase):
    def test_detect_file_format_picks_its_overload(self):
        util = "FileFormatUtil."
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "book.xlsx")
            with open(path, "wb") as stream:
                stream.write(b"PK\x03\x04rest")
            info = self.assertCalls(lambda: z.FileFormatUtil.detect_file_format(path),
                                    [util + "call_002_DetectFileFormat(%r)" % path])
            self.assertEqual((info.file_format_type, info.load_format), (z.FileFormatType.XLSX, z.LoadFormat.XLSX))
            # A member with a password logs its arguments hidden.
            self.assertCalls(lambda: z.FileFormatUtil.detect_file_format(file_path=path, password="x"),
                             [util + "call_003_DetectFileFormat(<hidden>, <hidden>)"])
            with open(path, "rb") as stream:
                info = self.assertCalls(lambda: z.FileFormatUtil.detect_file_format(stream),
                                        [util + "call_000_DetectFileFormat(<py 2>)"])
            self.assertIs(info.file_format_type, z.FileFormatType.XLSX)
        ole = io.BytesIO(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\0" * 8)
        info = self.assertCalls(lambda: z.FileFormatUtil.detect_file_format(stream=ole),
                                [util + "call_000_DetectFileFormat(<py 2>)"])
        self.assertIs(info.file_format_type, z.FileFormatType.EXCEL_97_TO_2003)
        info = self.assertCalls(lambda: z.FileFormatUtil.detect_file_format(io.BytesIO(b"plain"), None),
                                [util + "call_001_DetectFileFormat(<hidden>, None)"])
        self.assertIs(info.file_format_type, z.FileFormatType.UNKNOWN)
        with self.assertRaisesRegex(RuntimeError, "ArgumentNullException"):
            self.assertCalls(lambda: z.FileFormatUtil.detect_file_format(None), [])
        self.assertEqual(CONTROL.lines("call_log"), [util + "call_000_DetectFileFormat(None)"])
        self.assertRefused(lambda: z.FileFormatUtil.detect_file_format(1), [
            "can't build Stream from 'int'", "can't build Stream from 'int'",
            "can't build String from 'int'", "can't build String from 'int'"])
        with self.assertRaises(AttributeError):
            info.is_encrypted = True
        del info

    def test_conversions_take_members_only(self):
        with self.assertRaisesRegex(TypeError, "^can't build FileFormatType value from 'int'$"):
            z.FileFormatUtil.file_format_to_save_format(6)
        self.assertIsInstance(z.FileFormatUtil.file_format_to_save_format(z.FileFormatType.XLSX), z.SaveFormat)
        self.assertIsInstance(z.FileFormatUtil.save_format_to_load_format(save_format=z.SaveFormat.CSV), z.LoadFormat)
        self.assertCalls(lambda: z.FileFormatUtil.save_format_to_extension(format=z.SaveFormat.CSV),
                         ["FileFormatUtil.call_000_SaveFormatToExtension(1)"])


class ValueKindTests(OptionsCase):
    def test_char_properties_take_one_utf16_unit(self):
        options = z.TxtLoadOptions()
        options.separator = ";"
        self.assertEqual(options.separator, ";")
        for value in ("", "ab", "\U0001F600"):
            with self.subTest(value=value):
                with self.assertRaisesRegex(TypeError, "^string must contain one UTF-16 code unit$"):
                    options.separator = value
        with self.assertRaisesRegex(TypeError, "^can't build Char from 'int'$"):
            options.separator = 44
        with self.assertRaisesRegex(TypeError, "^can't build Char from 'NoneType'$"):
            z.TxtSaveOptions().separator = None
        del options

    def test_memory_font_source_copies_a_contiguous_buffer(self):
        data = bytearray(b"font")
        source = self.assertCalls(lambda: z.MemoryFontSource(data),
                                  ["MemoryFontSource.ctor_000_MemoryFontSource(bytes(4))"])
        data[0:4] = b"XXXX"
        self.assertEqual(source.font_data, bytearray(b"font"))
        self.assertIs(type(source.font_data), bytearray)
        self.assertIs(source.type, z.FontSourceType.MEMORY_FONT)
        self.assertIsNone(z.MemoryFontSource(None).font_data)
        self.assertEqual(z.MemoryFontSource(memoryview(b"abc")).font_data, b"abc")
        with self.assertRaisesRegex(BufferError, "^buffer is not contiguous$"):
            z.MemoryFontSource(memoryview(b"abcdef")[::2])
        with self.assertRaisesRegex(TypeError, "^can't build byte\\[\\] from 'str'$"):
            z.MemoryFontSource("abc")
        with self.assertRaises(TypeError):
            z.FolderFontSource("f", scan_sub_folders=True)
        folder = z.FolderFontSource("f", scan_subfolders=True)
        self.assertEqual((folder.folder_path, folder.scan_sub_folders, folder.type),
                         ("f", True, z.FontSourceType.FONTS_FOLDER))
        del source, folder

    def test_a_stored_stream_returns_as_itself(self):
        options = z.StreamProviderOptions()
        stream = io.BytesIO(b"data")
        options.stream = stream
        self.assertIs(options.stream, stream)
        options.stream = None
        self.assertIsNone(options.stream)
        del options

    def test_created_time_is_a_datetime(self):
        options = z.PdfSaveOptions()
        moment = datetime.datetime(2021, 3, 4, 5, 6, 7)
        options.created_time = moment
        self.assertEqual(options.created_time, moment)
        with self.assertRaisesRegex(TypeError, "^can't build DateTime from 'int'$"):
            options.created_time = 5
        options.set_image_resample(220, 85)
        with self.assertRaises(TypeError):
            options.set_image_resample(220)
        del options

    def test_a_password_reaches_the_managed_side_and_nothing_else(self):
        options = z.LoadOptions()
        self.assertCalls(lambda: setattr(options, "password", SENTINEL), ["LoadOptions.set_Password(<hidden>)"])
        self.assertEqual(options.password, SENTINEL)
        self.assertNotIn(SENTINEL, repr(options))
        self.assertNotIn(SENTINEL, str(options))
        with self.assertRaises(RuntimeError) as caught:
            z.FileFormatUtil.detect_file_format(os.path.join("no", "such", SENTINEL), SENTINEL)
        self.assertNotIn(SENTINEL, str(caught.exception))
        self.assertNotIn(SENTINEL, CONTROL.call_log().decode("utf-8", "replace"))
        del options

    def test_the_trace_shows_no_password(self):
        status, out, err = run_python("""
import vornal.zaviz as z
options = z.LoadOptions()
options.password = %r
assert options.password == %r
try:
    z.FileFormatUtil.detect_file_format(%r, %r)
except RuntimeError:
    pass
print("done")
""" % (SENTINEL, SENTINEL, SENTINEL, SENTINEL), extra_env={"COREHOST_TRACE": "1"})
        self.assertEqual(status, 0, err)
        self.assertIn("done", out)
        self.assertIn("CLR host tracing enabled", out + err)
        self.assertNotIn(SENTINEL, out + err)


if __name__ == "__main__":
    unittest.main()
