"""The document parts: signatures, smart tags, document properties,
revisions and VBA projects. Overload choice seen in the call log, Guid and
DateTime values, the iterable-only signature collection, the smart-tag
setting on the interop collection base, revisions of several kinds behind
the one Revision type, designer storage buffers, and passwords that never
show."""
import datetime
import decimal
import traceback
import unittest
import uuid

import _zaviz_probe as probe
import vornal.zaviz as z
from support import BalancedCase, calls, control, run_traced
from support_connections import collection
from vornal.zaviz import digitalsignatures as ds
from vornal.zaviz import markup as mk
from vornal.zaviz import properties as pr
from vornal.zaviz import revisions as rv
from vornal.zaviz import vba
from vornal.zaviz import webextensions as we

CONTROL = control()

UTC = datetime.timezone.utc
DAY_TICKS = 864000000000
KIND_UTC, KIND_LOCAL = 1 << 62, 2 << 62
STRING, INT32, DATETIME, BOOL, DOUBLE = ("can't build String from '%s'", "can't build 'Int32' from '%s'",
                                         "can't build DateTime from '%s'", "can't build bool from '%s'",
                                         "can't build 'Double' from '%s'")
SIGNATURE = "WrpNs_Vornal.WrpNs_Zaviz.WrpNs_DigitalSignatures.WrpCs_DigitalS_E6BABB90"
MODULES = "WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Vba.WrpCs_VbaModul_21AE929B"
PROJECT = "WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Vba.WrpCs_VbaProje_00BC655D"
WORD = "s3cr3t"
PASSWORD = "pw-%s-\U0001F511-end" % WORD


def entries(prefix):
    """The entry points called on the named class, in call order."""
    return [line.split("(")[0].split(".")[1] for line in calls() if line.startswith(prefix + ".")]


def day_ticks(day):
    return (day.toordinal() - 1) * DAY_TICKS


def messages(action):
    """The list a failed overload trial raises."""
    try:
        action()
    except TypeError as error:
        return error.args[0]
    raise AssertionError("no TypeError")


class CallLogTests(BalancedCase):
    def test_custom_document_property_add_takes_the_overload_of_the_value(self):
        properties = z.Workbook().custom_document_properties
        member = vba.VbaModuleType.CLASS
        cases = [  # (value, overload called or None, what the log shows)
            (True, "call_003_Add", "True"),
            (1, "call_001_Add", "1"),
            (1.0, "call_004_Add", "1.0"),
            ("x", "call_000_Add", "'x'"),
            (None, "call_000_Add", "None"),
            (datetime.date(2020, 1, 2), "call_002_Add", "DateTime(%d)" % day_ticks(datetime.date(2020, 1, 2))),
            (member, None, "VbaModuleType"),
            (decimal.Decimal(1), None, "decimal.Decimal"),
        ]
        for value, entry, shown in cases:
            with self.subTest(value=repr(value)):
                CONTROL.clear_logs()
                if entry is None:
                    # An enumeration member is no int here; nothing fits.
                    self.assertEqual(messages(lambda: properties.add("n", value)),
                                     [text % shown for text in (STRING, INT32, DATETIME, BOOL, DOUBLE)])
                    self.assertEqual(entries("CustomDocumentPropertyCollection"), [])
                else:
                    added = properties.add("n", value)
                    self.assertEqual(calls(), ["CustomDocumentPropertyCollection.%s('n', %s)" % (entry, shown)])
                    self.assertIs(type(added), pr.DocumentProperty)
                    del added
        self.assertEqual(len(properties), 6)
        self.assertEqual(properties[4].value, None)
        del properties

    def test_document_property_index_of_by_name_or_by_item(self):
        properties = z.Workbook().custom_document_properties
        item = properties.add("n", "v")
        CONTROL.clear_logs()
        properties.index_of("n")
        properties.index_of(item, 0)
        self.assertEqual(entries("DocumentPropertyCollection"), ["call_000_IndexOf", "call_001_IndexOf"])
        CONTROL.clear_logs()
        found = messages(lambda: properties.index_of(item))
        self.assertEqual(len(found), 3)
        self.assertEqual(found[0], STRING % "vornal.zaviz.properties.DocumentProperty")
        self.assertEqual(entries("DocumentPropertyCollection"), [])
        # The generic list finds the item itself.
        self.assertEqual(properties.index(item), 0)
        del properties, item

    def test_digital_signature_constructors(self):
        moment = datetime.datetime(2024, 1, 2, 3, 4, 5)
        found = messages(ds.DigitalSignature)
        self.assertEqual(len(found), 2)
        self.assertIn("certificate", found[0])
        self.assertIn("raw_data", found[1])
        for number, (args, kwargs, entry) in enumerate([
                ((b"raw", PASSWORD, "c", moment), {}, "ctor_001_DigitalSignature"),
                ((), {"certificate": b"cert", "comments": "c", "sign_time": moment}, "ctor_000_DigitalSignature"),
                ((None, "c", moment), {}, "ctor_000_DigitalSignature")]):
            with self.subTest(case=number):
                CONTROL.clear_logs()
                signature = ds.DigitalSignature(*args, **kwargs)
                self.assertEqual(entries("DigitalSignature"), [entry])
                self.assertEqual(signature.comments, "c")
                self.assertEqual(signature.sign_time, moment)
                del signature
        CONTROL.clear_logs()
        self.assertEqual(len(messages(lambda: ds.DigitalSignature(b"c", "c", "not a date"))), 2)
        self.assertEqual(entries("DigitalSignature"), [])

    def test_smart_tag_setting_add(self):
        setting = z.Workbook().worksheets[0].smart_tag_setting
        CONTROL.clear_logs()
        self.assertEqual(setting.add(1, 2), 0)
        self.assertEqual(setting.add("A1"), 1)
        self.assertEqual(calls()[-2:], ["SmartTagSetting.call_000_Add(1, 2)", "SmartTagSetting.call_001_Add('A1')"])
        for args in [(True, 2), (1,)]:
            with self.subTest(args=args):
                CONTROL.clear_logs()
                found = messages(lambda: setting.add(*args))
                self.assertEqual(len(found), 2)
                self.assertEqual(entries("SmartTagSetting"), [])
        self.assertEqual(messages(lambda: setting.add(True, 2))[0], INT32 % "bool")
        del setting

    def test_vba_module_collection_add(self):
        book = z.Workbook()
        modules = book.vba_project.modules
        CONTROL.clear_logs()
        found = messages(lambda: modules.add(2, "x"))
        self.assertEqual(len(found), 2)
        self.assertEqual(found[1], "can't build VbaModuleType value from 'int'")
        self.assertEqual(entries("VbaModuleCollection"), [])
        self.assertEqual(modules.add(vba.VbaModuleType.CLASS, "x"), 0)
        self.assertEqual(modules.add(book.worksheets[0]), 1)
        self.assertEqual(entries("VbaModuleCollection"), ["call_001_Add", "call_000_Add"])
        self.assertEqual([(module.name, module.type) for module in modules],
                         [("x", vba.VbaModuleType.CLASS), ("Sheet1", vba.VbaModuleType.DOCUMENT)])
        del book, modules


class ValueTests(BalancedCase):
    def setUp(self):
        super().setUp()
        self.signature = ds.DigitalSignature(b"cert", "c", datetime.datetime(2024, 1, 1))

    def tearDown(self):
        del self.signature

    def test_guids_round_trip_by_their_little_endian_bytes(self):
        value = uuid.UUID("00112233-4455-6677-8899-aabbccddeeff")
        for name, entry in [("id", "set_Id"), ("provider_id", "set_ProviderId")]:
            with self.subTest(name=name):
                CONTROL.clear_logs()
                setattr(self.signature, name, value)
                self.assertEqual(calls(), ["DigitalSignature.%s(Guid(%s))" % (entry, value.bytes_le.hex())])
                read = getattr(self.signature, name)
                self.assertIs(type(read), uuid.UUID)
                self.assertEqual(read, value)
                for refused, shown in [(None, "NoneType"), (str(value), "str"), (value.bytes_le, "bytes")]:
                    with self.assertRaises(TypeError) as caught:
                        setattr(self.signature, name, refused)
                    self.assertEqual(str(caught.exception), "can't build Guid from '%s'" % shown)
                self.assertEqual(getattr(self.signature, name), value)

    def test_sign_time_reads_back_naive_utc_or_with_its_offset(self):
        moment = datetime.datetime(2024, 5, 6, 7, 8, 9, 123456)
        self.signature.sign_time = moment
        self.assertEqual(self.signature.sign_time, moment)
        self.assertIsNone(self.signature.sign_time.tzinfo)
        self.signature.sign_time = moment.replace(tzinfo=datetime.timezone(datetime.timedelta(hours=2)))
        self.assertEqual(self.signature.sign_time, moment.replace(tzinfo=UTC) - datetime.timedelta(hours=2))
        self.assertEqual(self.signature.sign_time.utcoffset(), datetime.timedelta(0))
        offset = datetime.timedelta(hours=5, minutes=30)
        ticks = day_ticks(moment.date()) + (moment - datetime.datetime.combine(moment.date(), datetime.time())) \
            // datetime.timedelta(microseconds=1) * 10
        CONTROL.bag_store_datetime(probe.convert("refobj_handle", self.signature), b"SignTime", ticks | KIND_LOCAL,
                                   int(offset.total_seconds()) * 10 ** 7)
        read = self.signature.sign_time
        self.assertEqual(read, moment.replace(tzinfo=datetime.timezone(offset)))
        self.assertEqual(read.utcoffset(), offset)
        with self.assertRaises(TypeError):
            self.signature.sign_time = None

    def test_xades_type_takes_members_only(self):
        with self.assertRaises(TypeError) as caught:
            self.signature.x_ad_es_type = 1
        self.assertEqual(str(caught.exception), "can't build XAdESType value from 'int'")
        self.signature.x_ad_es_type = ds.XAdESType.X_AD_ES
        self.assertIs(self.signature.x_ad_es_type, ds.XAdESType.X_AD_ES)

    def test_custom_view_guid_is_the_managed_bytes(self):
        revisions = z.Workbook().worksheets.revision_logs[0].revisions
        view = rv.RevisionCustomView._cast_as(revisions[3]).value
        self.assertEqual(view.guid.bytes_le, bytes(range(0x10, 0x20)))
        self.assertIs(view.type, rv.RevisionType.CUSTOM_VIEW)
        del revisions, view


class SignatureCollectionTests(BalancedCase):
    def test_iterates_but_has_no_length_or_items(self):
        signatures = ds.DigitalSignatureCollection()
        first = ds.DigitalSignature(b"a", "one", datetime.datetime(2024, 1, 1))
        signatures.add(first)
        signatures.add(None)
        self.assertEqual(calls()[-1], "DigitalSignatureCollection.call_000_Add(None)")
        items = list(signatures)
        self.assertEqual(len(items), 2)
        self.assertIs(type(items[0]), ds.DigitalSignature)
        self.assertEqual(items[0].comments, "one")
        self.assertIsNone(items[1])
        for action in (lambda: len(signatures), lambda: signatures[0], lambda: signatures.length):
            with self.assertRaises((TypeError, AttributeError)):
                action()
        with self.assertRaises(TypeError) as caught:
            signatures.add(1)
        self.assertEqual(str(caught.exception), "can't build DigitalSignature value from 'int'")
        with self.assertRaises(TypeError) as caught:
            ds.DigitalSignatureCollection(1)
        self.assertNotIsInstance(caught.exception.args[0], list)
        del signatures, first, items, caught

    def test_a_workbook_keeps_and_extends_its_signatures(self):
        book = z.Workbook()
        given = ds.DigitalSignatureCollection()
        given.add(ds.DigitalSignature(b"a", "one", datetime.datetime(2024, 1, 1)))
        more = ds.DigitalSignatureCollection()
        more.add(ds.DigitalSignature(b"b", "two", datetime.datetime(2024, 1, 1)))
        book.set_digital_signature(given)
        book.add_digital_signature(more)
        self.assertEqual([item.comments for item in book.get_digital_signature()], ["one", "two"])
        self.assertEqual([item.comments for item in given], ["one", "two"])
        self.assertIs(type(book.get_digital_signature()), ds.DigitalSignatureCollection)
        del book, given, more


class SmartTagSettingTests(BalancedCase):
    def test_its_own_tables_repeat_the_base_in_the_base_order(self):
        own = [name for name in vars(mk.SmartTagSetting) if not name.startswith("__")]
        self.assertEqual(own[:21], ["append", "insert", "extend", "remove", "pop", "clear", "index", "count",
                                    "contains", "sort", "reverse", "copy", "add", "get_type", "_type_of",
                                    "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as", "_is_assignable",
                                    "length"])
        base = mk.SmartTagSetting.__mro__[1]
        self.assertEqual(base.__name__, "_ColBaseWrapper")
        for slot in ("__len__", "__getitem__", "__setitem__", "__delitem__", "__contains__", "__iter__",
                     "__add__", "__mul__", "__iadd__", "__imul__"):
            with self.subTest(slot=slot):
                self.assertIn(slot, vars(mk.SmartTagSetting))

    def test_the_list_protocol_over_items_the_managed_side_builds(self):
        setting = z.Workbook().worksheets[0].smart_tag_setting
        setting.add(1, 2)
        setting.add("B3")
        self.assertEqual((len(setting), setting.length), (2, 2))
        items = list(setting)
        self.assertEqual([type(item) for item in items], [mk.SmartTagCollection] * 2)
        self.assertIn(items[0], setting)
        self.assertEqual(len(setting[0:2]), 2)
        self.assertEqual(len(setting + []), 2)
        del setting[0]
        self.assertEqual(len(setting), 1)
        with self.assertRaises(IndexError):
            setting[5]
        with self.assertRaises(TypeError):
            setting["x"]
        self.assertEqual(repr(setting), "Vornal.Daror.Markup.SmartTagSetting")
        del setting, items


class TableOrderTests(unittest.TestCase):
    GENERIC = ["extend", "insert", "pop", "index", "count", "sort", "reverse", "copy", "append", "remove", "clear",
               "contains"]
    BUILTINS = ["get_type", "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as", "_is_assignable"]

    def test_list_collections_list_the_generic_methods_then_their_own(self):
        cases = [
            (vba.VbaModuleCollection, ["add", "copy_to", "index_of", "last_index_of", "add_designer_storage",
                                       "get_designer_storage", "binary_search"], ["length", "capacity"]),
            (vba.VbaProjectReferenceCollection, ["copy_to", "index_of", "last_index_of", "add_registered_reference",
                                                 "add_control_refrernce", "add_project_refrernce", "binary_search"],
             ["length", "capacity"]),
            (we.WebExtensionCollection, ["copy_to", "index_of", "last_index_of", "add", "add_web_video_player",
                                         "binary_search"], ["length", "capacity"]),
            (pr.BuiltInDocumentPropertyCollection, [], ["length", "language", "author", "bytes"]),
        ]
        for cls, own, properties in cases:
            with self.subTest(cls=cls.__name__):
                names = [name for name in vars(cls) if not name.startswith("__")]
                methods = self.GENERIC + own + self.BUILTINS
                self.assertEqual(names[:len(methods)], methods)
                self.assertEqual(names[len(methods):len(methods) + len(properties)], properties)


class RevisionTests(BalancedCase):
    def setUp(self):
        super().setUp()
        self.book = z.Workbook()
        self.revisions = self.book.worksheets.revision_logs[0].revisions

    def tearDown(self):
        del self.book, self.revisions

    def test_items_are_exactly_revision_and_cast_to_their_own_kind_only(self):
        items = list(self.revisions)
        self.assertEqual([type(item) for item in items], [rv.Revision] * 12)
        change = rv.RevisionCellChange._cast_as(items[0])
        self.assertEqual(change.code, 1)
        kind = change.value
        self.assertIs(type(kind), rv.RevisionCellChange)
        self.assertIs(kind.type, rv.RevisionType.CHANGE_ZAVIZ)
        self.assertIn("type", vars(rv.RevisionCellChange))
        self.assertNotIn("worksheet", vars(rv.RevisionCellChange))
        self.assertEqual(kind.id, 1)
        self.assertEqual(kind.worksheet.name, "Sheet1")
        self.assertEqual((kind.cell_name, kind.row, kind.column, kind.old_value, kind.new_value),
                         ("B1", 0, 1, 1, "two"))
        CONTROL.clear_logs()
        kind.id
        kind.type
        self.assertEqual(calls(), ["Revision.get_Id()", "RevisionCellChange.get_Type()"])
        for other in (rv.RevisionCellComment, rv.RevisionInsertDelete, rv.RevisionMergeConflict):
            with self.subTest(other=other.__name__):
                self.assertEqual(other._cast_as(items[0]).code, 0)
        # A kind is a Revision where one is expected.
        self.assertEqual(self.revisions.index(kind), 0)
        self.assertEqual(rv.RevisionMergeConflict._cast_as(items[4]).value.type, rv.RevisionType.MERGE_CONFLICT)
        del items, change, kind

    def test_comment_cell_name(self):
        comment = rv.RevisionCellComment._cast_as(self.revisions[2]).value
        comment.cell_name = None
        self.assertEqual(calls()[-1], "RevisionCellComment.set_CellName(None)")
        with self.assertRaises(TypeError) as caught:
            comment.cell_name = 5
        self.assertEqual(str(caught.exception), STRING % "int")
        with self.assertRaises(ValueError):
            rv.RevisionType(14)
        del comment, caught


class DesignerStorageTests(BalancedCase):
    def setUp(self):
        super().setUp()
        self.modules = z.Workbook().vba_project.modules

    def tearDown(self):
        del self.modules

    def test_buffers_pass_and_read_back(self):
        data = bytes(range(256))
        for number, given in enumerate([data, bytearray(data), memoryview(data)]):
            with self.subTest(kind=type(given).__name__):
                name = "storage%d" % number
                self.modules.add_designer_storage(name, given)
                read = self.modules.get_designer_storage(name)
                self.assertIs(type(read), bytearray)
                self.assertEqual(read, data)
        self.modules.add_designer_storage("none", None)
        self.assertEqual(calls()[-1], "VbaModuleCollection.call_000_AddDesignerStorage('none', None)")
        self.assertIsNone(self.modules.get_designer_storage("missing"))

    def test_the_buffer_is_released_after_a_raise_and_must_be_contiguous(self):
        given = bytearray(b"abc")
        CONTROL.raise_on_next_call(MODULES.encode(), b"call_000_AddDesignerStorage", b"System.IO.IOException",
                                   b"refused")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.IO\.IOException\): refused$"):
            self.modules.add_designer_storage("d", given)
        given.extend(b"def")  # refused while a buffer export is held
        self.assertEqual(given, b"abcdef")
        CONTROL.clear_logs()
        view = memoryview(b"abcdef")[::2]
        with self.assertRaises(BufferError) as caught:
            self.modules.add_designer_storage("d", view)
        self.assertEqual(str(caught.exception), "buffer is not contiguous")
        self.assertEqual(calls(), [])
        view.release()
        del caught


class StrictValueTests(BalancedCase):
    def test_typed_properties_take_their_own_kind_only(self):
        book = z.Workbook()
        built_in = book.built_in_document_properties
        pane = collection("Vornal.Daror.WebExtensions.WebExtensionTaskPaneCollection", 1)[0]
        self.assertIs(type(pane), we.WebExtensionTaskPane)
        cases = [  # (object, its name in the log, property, value, what the log shows or the error)
            (built_in, "BuiltInDocumentPropertyCollection", "total_editing_time", 5, (TypeError, DOUBLE % "int")),
            (built_in, "BuiltInDocumentPropertyCollection", "total_editing_time", 5.0, "set_TotalEditingTime(5.0)"),
            (built_in, "BuiltInDocumentPropertyCollection", "pages", True, (TypeError, INT32 % "bool")),
            (built_in, "BuiltInDocumentPropertyCollection", "pages", 2 ** 31,
             (OverflowError, "value too big to convert to 'Int32'")),
            (built_in, "BuiltInDocumentPropertyCollection", "scale_crop", 1, (TypeError, BOOL % "int")),
            (built_in, "BuiltInDocumentPropertyCollection", "title", None, "set_Title(None)"),
            (built_in, "BuiltInDocumentPropertyCollection", "bytes", 7, "set_Bytes(7)"),
            (built_in, "BuiltInDocumentPropertyCollection", "created_time", datetime.date(2020, 1, 2),
             "set_CreatedTime(DateTime(%d))" % day_ticks(datetime.date(2020, 1, 2))),
            (pane, "WebExtensionTaskPane", "width", 250, (TypeError, DOUBLE % "int")),
            (pane, "WebExtensionTaskPane", "width", 250.0, "set_Width(250.0)"),
            (pane, "WebExtensionTaskPane", "row", 2 ** 31, (OverflowError, "value too big to convert to 'Int32'")),
            (pane, "WebExtensionTaskPane", "row", -2 ** 31, "set_Row(-2147483648)"),
        ]
        for target, logged, name, value, expected in cases:
            with self.subTest(name=name, value=repr(value)):
                CONTROL.clear_logs()
                if isinstance(expected, tuple):
                    with self.assertRaises(expected[0]) as caught:
                        setattr(target, name, value)
                    self.assertEqual(str(caught.exception), expected[1])
                    self.assertEqual(calls(), [])
                else:
                    setattr(target, name, value)
                    self.assertEqual(calls(), ["%s.%s" % (logged, expected)])
        self.assertEqual(built_in.bytes, 7)
        del book, built_in, pane, caught

    def test_keywords_and_constructors(self):
        parts = z.Workbook().custom_xml_parts
        self.assertEqual(parts.add(data=b"<a/>", shema_data=None), 0)
        self.assertEqual(calls()[-1], "CustomXmlPartCollection.call_000_Add(bytes(4), None)")
        CONTROL.clear_logs()
        with self.assertRaises(TypeError):
            parts.add(data=b"<a/>", schema_data=None)
        with self.assertRaises(TypeError) as caught:
            rv.HighlightChangesOptions(1, 0)
        self.assertEqual(str(caught.exception), BOOL % "int")
        self.assertEqual(calls(), [])
        options = rv.HighlightChangesOptions(True, False)
        self.assertEqual(calls(), ["HighlightChangesOptions.ctor_000_HighlightChangesOptions(True, False)"])
        # A failed second initialisation keeps the object it had.
        kept = pr.CustomProperty()
        kept.name = "keep"
        with self.assertRaises(TypeError):
            kept.__init__(1)
        self.assertEqual(kept.name, "keep")
        with self.assertRaises(TypeError) as caught:
            z.Workbook().vba_project.copy(z.Workbook())
        self.assertEqual(str(caught.exception), "can't build VbaProject value from 'vornal.zaviz.Workbook'")
        del parts, caught, options, kept


class SecretTests(BalancedCase):
    def test_passwords_pass_and_never_show(self):
        project = z.Workbook().vba_project
        signature = ds.DigitalSignature(b"raw", PASSWORD, "c", datetime.datetime(2024, 1, 1))
        project.protect(True, PASSWORD)
        self.assertTrue(project.validate_password(PASSWORD))
        self.assertFalse(project.validate_password(PASSWORD[:-1]))
        self.assertTrue(project.is_protected)
        self.assertTrue(project.islocked_for_viewing)
        self.assertIn("VbaProject.call_000_Protect(<hidden>, <hidden>)", calls())
        self.assertIn("DigitalSignature.ctor_001_DigitalSignature(<hidden>, <hidden>, <hidden>, <hidden>)", calls())
        project.sign(signature)
        self.assertNotIn(WORD, repr(project) + str(project) + repr(signature) + str(signature))
        # A managed failure while a password passes, and a refused password.
        CONTROL.raise_on_next_call(PROJECT.encode(), b"call_000_ValidatePassword", b"System.ArgumentException",
                                   b"refused")
        failures = [lambda: project.validate_password(PASSWORD), lambda: project.protect(PASSWORD, PASSWORD),
                    lambda: ds.DigitalSignature(b"raw", PASSWORD, PASSWORD, PASSWORD)]
        CONTROL.raise_on_next_call(SIGNATURE.encode(), b"ctor_001_DigitalSignature", b"System.ArgumentException",
                                   b"refused")
        failures.append(lambda: ds.DigitalSignature(b"raw", PASSWORD, "c", datetime.datetime(2024, 1, 1)))
        for number, action in enumerate(failures):
            with self.subTest(action=number):
                with self.assertRaises((RuntimeError, TypeError)) as caught:
                    action()
                text = "".join(traceback.format_exception(type(caught.exception), caught.exception,
                                                          caught.exception.__traceback__))
                self.assertNotIn(WORD, text)
        self.assertNotIn(WORD, CONTROL.call_log().decode("utf-8", "replace"))
        del project, signature, caught


    def test_the_host_trace_shows_no_password(self):
        status, output, events = run_traced("""
import datetime
import vornal.zaviz as z
from vornal.zaviz import digitalsignatures as ds
project = z.Workbook().vba_project
project.protect(False, %r)
assert project.validate_password(%r)
project.sign(ds.DigitalSignature(b"raw", %r, "c", datetime.datetime(2024, 1, 1)))
print("done")
""" % (PASSWORD, PASSWORD, PASSWORD))
        self.assertEqual(status, 0, output)
        self.assertIn("done", output.splitlines())
        self.assertNotIn(WORD, output + events)


if __name__ == "__main__":
    unittest.main()
