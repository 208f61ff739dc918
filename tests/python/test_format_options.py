"""Format options and utilities: the JSON utility's static methods and its
options, workbook metadata opened from and saved to a file or a stream,
the SQL-script save and Numbers load options as the root options the
workbook takes, and the ODS cell fields and page background."""
import io
import json
import os
import pathlib
import shutil
import tempfile
import unittest

import vornal.skevane as skevane
import vornal.zaviz as z
from support import References
from support_connections import CONTROL, CallCase, managed
from vornal.zaviz import metadata as md
from vornal.zaviz import numbers as nb
from vornal.zaviz import ods
from vornal.zaviz import saving as sv
from vornal.zaviz import utility as ut

INT32 = "can't build 'Int32' from '%s'"
OPTIONS = "<Vornal.Daror.Utility.ExportRangeToJsonOptions>"
RANGE = "<Vornal.Daror.Range>"


def shown(value):
    """A value as a subtest names it: a wrapper by its type, so that no
    subtest keeps a managed object alive past its case."""
    return value if isinstance(value, (type(None), bool, int, float, str, bytes)) else type(value).__name__


class FolderCase(CallCase):
    """A CallCase with a scratch folder for the files it writes."""

    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)


    def assertValues(self, item, accepted, refused):
        """accepted: (property, value, entry point called, read back);
        refused: (property, value, error, text)."""
        prefix = type(item).__name__ + "."
        for name, value, entry, back in accepted:
            with self.subTest(property=name, value=shown(value)):
                self.assertCalls(lambda: setattr(item, name, value), [prefix + entry])
                self.assertEqual(getattr(item, name), back)
                self.assertIs(type(getattr(item, name)), type(back))
        for name, value, error, text in refused:
            with self.subTest(property=name, refused=shown(value)):
                before = getattr(item, name)
                self.assertRefused(lambda: setattr(item, name, value), error, text)
                self.assertEqual(getattr(item, name), before)

    def path(self, name):
        return os.path.join(self.folder, name)


class JsonUtilityTests(FolderCase):
    def setUp(self):
        super().setUp()
        self.range = managed(z.Range, "Vornal.Daror.Range")
        self.export = ut.ExportRangeToJsonOptions()
        self.save = managed(z.JsonSaveOptions, "Vornal.Daror.JsonSaveOptions")

    def tearDown(self):
        del self.range, self.export, self.save

    def test_export_chooses_its_overload_on_the_class_and_on_an_instance(self):
        export, save = self.export, self.save
        first = "JsonUtility.call_000_ExportRangeToJson(%s, %%s)" % RANGE
        second = "JsonUtility.call_001_ExportRangeToJson(%s, <Vornal.Daror.JsonSaveOptions>)" % RANGE
        asked = "WrpCs_ExportRa_65DCD8D2.btp_IsAssignable(<Vornal.Daror.JsonSaveOptions>)"
        utility = ut.JsonUtility()
        for owner in (ut.JsonUtility, utility):
            cases = [
                ((self.range, export), {}, [first % OPTIONS], OPTIONS[1:-1]),
                ((self.range, save), {}, [asked, second], "Vornal.Daror.JsonSaveOptions"),
                ((self.range, None), {}, [first % "None"], None),
                ((), {"options": None, "range": self.range}, [first % "None"], None),
            ]
            for args, kwargs, expected, options in cases:
                with self.subTest(on=type(owner).__name__, expected=expected[-1]):
                    text = self.assertCalls(lambda: owner.export_range_to_json(*args, **kwargs), expected)
                    self.assertIs(type(text), str)
                    self.assertEqual(json.loads(text), [{"range": "Vornal.Daror.Range", "options": options}])
            with self.subTest(on=type(owner).__name__, refused=5):
                self.assertRefused(lambda: owner.export_range_to_json(self.range, 5), TypeError,
                                   ["can't build ExportRangeToJsonOptions value from 'int'",
                                    "can't build JsonSaveOptions value from 'int'"])
                self.assertRefused(lambda: owner.export_range_to_json(5, None), TypeError,
                                   ["can't build Range value from 'int'"] * 2)
        del utility

    def test_import_gives_an_int_array(self):
        layout = ut.JsonLayoutOptions()
        cells = managed(z.Daror, "Vornal.Daror.Daror")
        entry = "JsonUtility.call_000_ImportData('[1]', <Vornal.Daror.Daror>, 2, 3, <Vornal.Daror.Utility.JsonLayoutOptions>)"
        for owner in (ut.JsonUtility, ut.JsonUtility()):
            with self.subTest(on=type(owner).__name__):
                area = self.assertCalls(lambda: owner.import_data(option=layout, column=3, zaviz=cells, json="[1]",
                                                                  row=2), [entry])
                self.assertIs(type(area), z._quelda._generic._ArrayWrapper_A4A29720)
                self.assertEqual(list(area), [2, 3, 1, 1])
                self.assertEqual(list(owner.import_data(None, None, 0, 0, None)), [0, 0, 0, 0])
        for arguments, text in ((("[]", None, True, 0, None), INT32 % "bool"),
                                (("[]", None, 0, 1.0, None), INT32 % "float"),
                                ((5, None, 0, 0, None), "can't build String from 'int'"),
                                (("[]", 5, 0, 0, None), "can't build Daror value from 'int'"),
                                (("[]", None, 0, 0, 5), "can't build JsonLayoutOptions value from 'int'")):
            with self.subTest(refused=arguments):
                self.assertRefused(lambda: ut.JsonUtility.import_data(*arguments), TypeError, text)
        del layout, cells, area, owner

    def test_options_take_no_arguments_and_convert_strictly(self):
        for kind in (ut.JsonUtility, ut.JsonLayoutOptions, ut.ExportRangeToJsonOptions):
            with self.subTest(refused=kind.__name__):
                self.assertRefused(lambda: kind(1), TypeError, None)
                self.assertRefused(lambda: kind(value=1), TypeError, None)
        style = managed(z.Style, "Vornal.Daror.Style")
        self.assertValues(ut.JsonLayoutOptions(), [
            ("array_as_table", True, "set_ArrayAsTable(True)", True),
            ("number_format", None, "set_NumberFormat(None)", None),
            ("date_format", "yyyy", "set_DateFormat('yyyy')", "yyyy"),
            ("title_style", None, "set_TitleStyle(None)", None),
            ("title_style", style, "set_TitleStyle(<Vornal.Daror.Style>)", style),
        ], [
            ("array_as_table", 1, TypeError, "can't build bool from 'int'"),
            ("title_style", 1, TypeError, "can't build Style value from 'int'"),
        ])
        self.assertValues(self.export, [
            ("export_empty_zaviz", True, "set_ExportEmptyZaviz(True)", True),
            ("indent", None, "set_Indent(None)", None),
            ("indent", "  ", "set_Indent('  ')", "  "),
        ], [
            ("has_header_row", 0, TypeError, "can't build bool from 'int'"),
        ])
        del style


class MetadataTests(FolderCase):
    CONTENT = b"zaviz stand-in metadata 1\nproperty Title s:Plans\nproperty Pages i:3\n"

    def test_options_take_flag_combinations_of_their_type_only(self):
        T = md.MetadataType
        options = self.assertCalls(lambda: md.MetadataOptions(T.ENCRYPTION | T.DOCUMENT_PROPERTIES),
                                   ["MetadataOptions.ctor_000_MetadataOptions(5)"])
        self.assertIs(type(options.metadata_type), T)
        self.assertEqual(options.metadata_type, T.ENCRYPTION | T.DOCUMENT_PROPERTIES)
        unnamed = managed(md.MetadataOptions, "Vornal.Daror.Metadata.MetadataOptions", MetadataType=8).metadata_type
        self.assertIs(type(unnamed), T)
        self.assertEqual(int(unnamed), 8)
        self.assertNotIn(unnamed, list(T))
        for value in (4, True, sv.SqlScriptOperatorType.UPDATE):
            with self.subTest(refused=value):
                self.assertRefused(lambda: md.MetadataOptions(value), TypeError,
                                   "can't build MetadataType value from '%s'" % type(value).__name__)
        self.assertRefused(md.MetadataOptions, TypeError, None)
        self.assertValues(options, [("key_length", 128, "set_KeyLength(128)", 128),
                                    ("password", None, "set_Password(None)", None)],
                          [("key_length", True, TypeError, INT32 % "bool"),
                           ("password", 1, TypeError, "can't build String from 'int'")])
        self.assertRefused(lambda: setattr(options, "metadata_type", T.DECRYPTION), AttributeError, None)
        del options

    def test_metadata_is_opened_by_name_or_stream_and_saved_again(self):
        source = self.path("book.meta")
        with open(source, "wb") as file:
            file.write(self.CONTENT)
        options = md.MetadataOptions(md.MetadataType.DOCUMENT_PROPERTIES)
        held = "<Vornal.Daror.Metadata.MetadataOptions>"
        stream = io.BytesIO(self.CONTENT)
        cases = [
            ((source, options), {}, "ctor_000_WorkbookMetadata('%s', %s)" % (source, held)),
            ((), {"options": None, "file_name": source}, "ctor_000_WorkbookMetadata('%s', None)" % source),
            ((stream, options), {}, "ctor_001_WorkbookMetadata(<py 2>, %s)" % held),
            ((io.BufferedReader(io.BytesIO(self.CONTENT)),), {"options": options},
             "ctor_001_WorkbookMetadata(<py 2>, %s)" % held),
        ]
        with References(stream) as counted:
            for args, kwargs, entry in cases:
                with self.subTest(entry=entry):
                    metadata = self.assertCalls(lambda: md.WorkbookMetadata(*args, **kwargs),
                                                ["WorkbookMetadata." + entry])
                    saved = io.BytesIO()
                    self.assertCalls(lambda: metadata.save(stream=saved), ["WorkbookMetadata.call_001_Save(<py 2>)"])
                    self.assertEqual(saved.getvalue(), self.CONTENT)
                    if kwargs.get("options", args[-1] if len(args) == 2 else None) is None:
                        self.assertIsNone(metadata.options)
                    else:
                        self.assertIs(type(metadata.options), md.MetadataOptions)
                        self.assertEqual(metadata.options, options)
                    del metadata
            # The stream was read whole and is not kept.
            self.assertEqual(stream.tell(), len(self.CONTENT))
            self.assertEqual(counted.added(), [0])
        metadata = md.WorkbookMetadata(source, options)
        target = self.path("again.meta")
        self.assertCalls(lambda: metadata.save(target), ["WorkbookMetadata.call_000_Save('%s')" % target])
        with open(target, "rb") as file:
            self.assertEqual(file.read(), self.CONTENT)
        self.assertEqual(sorted(os.listdir(self.folder)), ["again.meta", "book.meta"])
        self.assertRefused(lambda: metadata.__init__(5, None), TypeError, None)
        self.assertIs(type(metadata.options), md.MetadataOptions)  # the object it had
        self.assertRefused(lambda: metadata.save(None), RuntimeError, None, ["WorkbookMetadata.call_000_Save(None)"])
        self.assertRefused(lambda: metadata.save(5), TypeError,
                           ["can't build String from 'int'", "can't build Stream from 'int'"])
        del metadata

    def test_what_is_no_metadata_of_its_own_is_refused(self):
        path = pathlib.Path(self.path("book.meta"))
        self.assertRefused(lambda: md.WorkbookMetadata(path, None), TypeError,
                           ["can't build String from '%s'" % type(path).__name__,
                            "can't build Stream from '%s'" % type(path).__name__])
        with open(str(path), "wb") as file:
            file.write(b"something else\n")
        for source in (str(path), io.BytesIO(b"zaviz stand-in metadata 1\nno property\n")):
            with self.subTest(source=type(source).__name__):
                with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(Vornal\.Daror\.ZavizException\)"):
                    md.WorkbookMetadata(source, None)
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.IO\.FileNotFoundException\)"):
            md.WorkbookMetadata(self.path("missing.meta"), None)
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentNullException\)"):
            md.WorkbookMetadata(None, None)


class SavingTests(FolderCase):
    def test_sql_script_options_are_save_options_the_workbook_takes(self):
        options = self.assertCalls(sv.SqlScriptSaveOptions, ["SqlScriptSaveOptions.ctor_000_SqlScriptSaveOptions()"])
        self.assertIsInstance(options, z.SaveOptions)
        for refused in ((1,), (z.SaveFormat.XLSX,)):
            self.assertRefused(lambda: sv.SqlScriptSaveOptions(*refused), TypeError, None)
        self.assertRefused(lambda: sv.SqlScriptSaveOptions(save_format=None), TypeError, None)
        book = z.Workbook()
        path, held = self.path("book.sql"), "<Vornal.Daror.Saving.SqlScriptSaveOptions>"
        self.assertCalls(lambda: book.save(path, options), ["Workbook.call_002_Save('%s', %s)" % (path, held)])
        self.assertCalls(lambda: book.save(io.BytesIO(), options), ["Workbook.call_004_Save(<py 2>, %s)" % held])
        del options, book

    def test_sql_script_option_values(self):
        options = sv.SqlScriptSaveOptions()
        Operator = sv.SqlScriptOperatorType
        self.assertValues(options, [
            ("separator", ";", "set_Separator(u+003B)", ";"),
            ("separator", "\u00e9", "set_Separator(u+00E9)", "\u00e9"),
            ("operator_type", Operator.UPDATE, "set_OperatorType(1)", Operator.UPDATE),
            ("primary_key", -1, "set_PrimaryKey(-1)", -1),
            ("start_id", 2 ** 31 - 1, "set_StartId(2147483647)", 2 ** 31 - 1),
            ("create_table", True, "set_CreateTable(True)", True),
            ("table_name", None, "set_TableName(None)", None),
            ("id_name", None, "set_IdName(None)", None),
            ("column_type_map", None, "set_ColumnTypeMap(None)", None),
            ("sheet_indexes", None, "set_SheetIndexes(None)", None),
        ], [
            ("separator", "", TypeError, "string must contain one UTF-16 code unit"),
            ("separator", "ab", TypeError, "string must contain one UTF-16 code unit"),
            ("separator", "\U0001F600", TypeError, "string must contain one UTF-16 code unit"),
            ("separator", 5, TypeError, "can't build Char from 'int'"),
            ("operator_type", 1, TypeError, "can't build SqlScriptOperatorType value from 'int'"),
            ("primary_key", True, TypeError, INT32 % "bool"),
            ("primary_key", Operator.UPDATE, TypeError, INT32 % "SqlScriptOperatorType"),
            ("start_id", 2 ** 31, OverflowError, "value too big to convert to 'Int32'"),
            ("create_table", 1, TypeError, "can't build bool from 'int'"),
            ("table_name", 5, TypeError, "can't build String from 'int'"),
            ("column_type_map", 5, TypeError, "can't build SqlScriptColumnTypeMap value from 'int'"),
            ("sheet_indexes", 5, TypeError, "can't build Array value from 'int'"),
            ("export_area", None, TypeError, "can't build CellArea value from 'NoneType'"),
        ])
        del options

    def test_object_properties_give_a_new_object_each_read(self):
        options = sv.SqlScriptSaveOptions()
        area = z.CellArea.create_cell_area(1, 2, 3, 4)
        mapping = sv.SqlScriptColumnTypeMap()
        cases = [
            ("column_type_map", mapping, "set_ColumnTypeMap(<Vornal.Daror.Saving.SqlScriptColumnTypeMap>)",
             sv.SqlScriptColumnTypeMap),
            ("export_area", area, "set_ExportArea(<Vornal.Daror.CellArea kind 1>)", z.CellArea),
            ("sheet_indexes", [1, 2], "set_SheetIndexes(<py 2>)", z._quelda._generic._ArrayWrapper_A4A29720),
            ("sheet_indexes", (3,), "set_SheetIndexes(<py 3>)", z._quelda._generic._ArrayWrapper_A4A29720),
        ]
        for name, value, entry, kind in cases:
            with self.subTest(property=name, value=type(value).__name__):
                self.assertCalls(lambda: setattr(options, name, value), ["SqlScriptSaveOptions." + entry])
                first, second = getattr(options, name), getattr(options, name)
                self.assertIs(type(first), kind)
                self.assertIsNot(first, second)
                self.assertEqual(first, second)
                if name == "sheet_indexes":
                    self.assertEqual(list(first), list(value))
                else:
                    self.assertEqual(first, value)
                if name == "export_area":
                    self.assertEqual((first.start_row, first.start_column, first.end_row, first.end_column),
                                     (1, 2, 3, 4))
                del first, second
        del options, area, mapping

    def test_column_type_map_methods_take_no_arguments(self):
        mapping = sv.SqlScriptColumnTypeMap()
        for name, entry in (("get_string_type", "call_000_GetStringType()"),
                            ("get_numberic_type", "call_000_GetNumbericType()")):
            with self.subTest(method=name):
                method = getattr(mapping, name)
                self.assertIsNone(self.assertCalls(method, ["SqlScriptColumnTypeMap." + entry]))
                self.assertRefused(lambda: method(1), TypeError, None)
        del mapping, method


class NumbersTests(FolderCase):
    def test_numbers_options_are_load_options_with_their_own_constructor(self):
        options = self.assertCalls(nb.NumbersLoadOptions, ["NumbersLoadOptions.ctor_000_NumbersLoadOptions()"])
        self.assertIsInstance(options, z.LoadOptions)
        self.assertRefused(lambda: nb.NumbersLoadOptions(z.LoadFormat.XLSX), TypeError, None)
        self.assertRefused(lambda: nb.NumbersLoadOptions(load_format=z.LoadFormat.XLSX), TypeError, None)
        path = self.path("book.txt")
        z.Workbook().save(path)
        held = "<Vornal.Daror.Numbers.NumbersLoadOptions>"
        book = self.assertCalls(lambda: z.Workbook(path, options), ["Workbook.ctor_004_Workbook('%s', %s)" % (path, held)])
        with open(path, "rb") as file:
            stream = io.BytesIO(file.read())
        self.assertCalls(lambda: z.Workbook(stream, options), ["Workbook.ctor_005_Workbook(<py 2>, %s)" % held])
        Table = nb.LoadNumbersTableType
        self.assertValues(options, [("load_table_type", Table.TILE_TABLES, "set_LoadTableType(4)", Table.TILE_TABLES)],
                          [("load_table_type", 4, TypeError, "can't build LoadNumbersTableType value from 'int'"),
                           ("load_table_type", sv.SqlScriptOperatorType.UPDATE, TypeError,
                            "can't build LoadNumbersTableType value from 'SqlScriptOperatorType'")])
        del options, book

    def test_a_combination_is_no_table_type(self):
        with self.assertRaises(ValueError):
            nb.LoadNumbersTableType(3)
        stored = managed(nb.NumbersLoadOptions, "Vornal.Daror.Numbers.NumbersLoadOptions", LoadTableType=3)
        with self.assertRaises(ValueError):
            stored.load_table_type
        del stored


class OdsTests(FolderCase):
    def test_cell_fields_are_added_and_read_as_a_list(self):
        cells = managed(z.Daror, "Vornal.Daror.Daror")
        fields = cells.ods_cell_fields
        self.assertIs(type(fields), ods.OdsCellFieldCollection)
        self.assertEqual(len(fields), 0)
        T = ods.OdsCellFieldType
        self.assertEqual(self.assertCalls(lambda: fields.add(1, 2, T.DATE, "x"),
                                          ["OdsCellFieldCollection.call_000_Add(1, 2, 0, 'x')"]), 0)
        self.assertEqual(self.assertCalls(lambda: fields.add(row=3, format=None, column=4, field_type=T.TITLE),
                                          ["OdsCellFieldCollection.call_000_Add(3, 4, 2, None)"]), 1)
        self.assertRefused(lambda: fields.add(1, 2, 0, "x"), TypeError, "can't build OdsCellFieldType value from 'int'")
        self.assertEqual(len(cells.ods_cell_fields), 2)  # the cells' own list
        self.assertEqual([type(field) for field in fields], [ods.OdsCellField] * 2)
        self.assertEqual([(field.row, field.column, field.field_type, field.custom_format) for field in fields],
                         [(1, 2, T.DATE, "x"), (3, 4, T.TITLE, None)])
        self.assertCalls(fields.update_fields_value, ["OdsCellFieldCollection.call_000_UpdateFieldsValue()"])
        self.assertRefused(lambda: fields.update_fields_value(1), TypeError, None)
        first = fields[0]
        self.assertCalls(lambda: fields.copy_to([]), ["OdsCellFieldCollection.call_000_CopyTo(<py 2>)"])
        self.assertCalls(lambda: fields.copy_to(1, [], 2, 3), ["OdsCellFieldCollection.call_001_CopyTo(1, <py 2>, 2, 3)"])
        refused = self.assertRefused(lambda: fields.last_index_of(first, 0, 1, 2), TypeError, None)
        self.assertEqual(len(refused.args[0]), 3)
        self.assertValues(first, [("field_type", T.SHEET_NAME, "set_FieldType(1)", T.SHEET_NAME),
                                  ("custom_format", None, "set_CustomFormat(None)", None),
                                  ("row", 7, "set_Row(7)", 7)],
                          [("field_type", 1, TypeError, "can't build OdsCellFieldType value from 'int'"),
                           ("custom_format", 5, TypeError, "can't build String from 'int'"),
                           ("row", True, TypeError, INT32 % "bool")])
        del cells, fields, first

    def test_a_page_background_is_made_new_and_made_again(self):
        background = self.assertCalls(ods.OdsPageBackground, ["OdsPageBackground.ctor_000_OdsPageBackground()"])
        self.assertRefused(lambda: ods.OdsPageBackground(1), TypeError, None)
        self.assertRefused(lambda: ods.OdsPageBackground(type=None), TypeError, None)
        background.type = ods.OdsPageBackgroundType.COLOR
        live = CONTROL.live_handles()
        self.assertCalls(background.__init__, ["OdsPageBackground.ctor_000_OdsPageBackground()"])
        self.assertEqual(CONTROL.live_handles(), live)  # the earlier object was released
        self.assertEqual(background.type, ods.OdsPageBackgroundType.NONE)  # a new object's default
        # An initialiser that does not parse keeps the object it had.
        background.type = ods.OdsPageBackgroundType.GRAPHIC
        self.assertRefused(lambda: background.__init__(1), TypeError, None)
        self.assertEqual(background.type, ods.OdsPageBackgroundType.GRAPHIC)
        self.assertEqual(CONTROL.live_handles(), live)
        del background

    def test_page_background_values(self):
        background = ods.OdsPageBackground()
        colour = skevane.Color(0xff102030)
        self.assertValues(background, [
            ("type", ods.OdsPageBackgroundType.COLOR, "set_Type(1)", ods.OdsPageBackgroundType.COLOR),
            ("graphic_position_type", ods.OdsPageBackgroundGraphicPositionType.BOTTOM_RIGHT,
             "set_GraphicPositionType(8)", ods.OdsPageBackgroundGraphicPositionType.BOTTOM_RIGHT),
            ("color", colour, "set_Color(Color(0xff102030))", colour),
            ("linked_graphic", None, "set_LinkedGraphic(None)", None),
            ("graphic_data", b"abc", "set_GraphicData(bytes(3))", bytearray(b"abc")),
            ("graphic_data", bytearray(b"de"), "set_GraphicData(bytes(2))", bytearray(b"de")),
            ("graphic_data", memoryview(b"fgh")[1:], "set_GraphicData(bytes(2))", bytearray(b"gh")),
            ("graphic_data", b"", "set_GraphicData(bytes(0))", bytearray()),
            ("graphic_data", None, "set_GraphicData(None)", None),
        ], [
            ("type", 1, TypeError, "can't build OdsPageBackgroundType value from 'int'"),
            ("graphic_type", ods.OdsPageBackgroundType.NONE, TypeError,
             "can't build OdsPageBackgroundGraphicType value from 'OdsPageBackgroundType'"),
            ("color", 5, TypeError, "can't build Color from 'int'"),
            ("linked_graphic", 5, TypeError, "can't build String from 'int'"),
            ("graphic_data", "text", TypeError, "can't build byte[] from 'str'"),
        ])
        self.assertRefused(lambda: setattr(background, "is_link", True), AttributeError, None)
        with self.assertRaises(ValueError):
            ods.OdsPageBackgroundGraphicPositionType(9)
        del background

    def test_graphic_data_releases_its_buffer_on_every_path(self):
        background = ods.OdsPageBackground()
        data = bytearray(b"abcdef")
        self.assertRefused(lambda: setattr(background, "graphic_data", memoryview(data)[::2]), BufferError,
                           "buffer is not contiguous")
        data.append(0)  # resizing fails while a view is held
        CONTROL.raise_on_next_call(b"WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Ods.WrpCs_OdsPageB_C83B1961", b"set_GraphicData",
                                   b"System.IO.IOException", b"refused")
        self.assertRefused(lambda: setattr(background, "graphic_data", data), RuntimeError,
                           "Proxy error(System.IO.IOException): refused",
                           ["OdsPageBackground.set_GraphicData(bytes(7))"])
        data.append(0)
        del background


if __name__ == "__main__":
    unittest.main()
