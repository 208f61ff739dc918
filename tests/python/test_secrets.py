"""Connection strings, commands, URLs, formulas, SQL names and passwords:
each reaches the managed side unchanged (it reads back as it was set) and
never shows, neither in a repr, the call log, an error and its traceback,
a file the stand-in writes, nor the host's trace."""
import io
import os
import shutil
import tempfile
import traceback
import unittest

import vornal.zaviz as z
from support import BalancedCase, calls, run_traced
from support_connections import CONTROL, secret_holders
from vornal.zaviz import externalconnections as ec
from vornal.zaviz import metadata as md
from vornal.zaviz import ods
from vornal.zaviz import saving as sv
from vornal.zaviz import utility as ut

WORD = "s3cr3t"
# Astral, combining and NUL characters: any change on the way shows.
SECRET = "Server=db;Password=%s-\U0001F511-e\u0301-\x00-end" % WORD



def accessor(name):
    return "".join(part.title() for part in name.split("_")).replace("SsoId", "SSOId")


class SecretTests(BalancedCase):
    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def test_secrets_pass_unchanged_and_the_log_hides_them(self):
        for item, logged, names in secret_holders():
            for name in names:
                with self.subTest(property=name, on=logged):
                    CONTROL.clear_logs()
                    setattr(item, name, SECRET)
                    self.assertEqual(getattr(item, name), SECRET)
                    entry = "set_" + accessor(name)
                    self.assertIn("%s.%s(<hidden>)" % (logged, entry), calls())
                    self.assertNotIn(WORD, repr(item) + str(item))
            del item
        self.assertNotIn(WORD, CONTROL.call_log().decode("utf-8", "replace"))

    def test_the_members_that_take_a_password_log_it_hidden(self):
        book = z.Workbook()
        sheet = book.worksheets.get(0)
        cases = [
            (lambda: book.protect(z.ProtectionType.ALL, SECRET), "Workbook.call_000_Protect(<hidden>, <hidden>)"),
            (lambda: book.protect_shared_workbook(SECRET), "Workbook.call_000_ProtectSharedWorkbook(<hidden>)"),
            (lambda: book.unprotect(SECRET), "Workbook.call_000_Unprotect(<hidden>)"),
            (lambda: book.unprotect_shared_workbook(SECRET), "Workbook.call_000_UnprotectSharedWorkbook(<hidden>)"),
            (lambda: sheet.protect(z.ProtectionType.ALL, SECRET, None), "Worksheet.call_001_Protect(<hidden>, <hidden>, None)"),
            (lambda: sheet.unprotect(SECRET), "Worksheet.call_001_Unprotect(<hidden>)"),
            (lambda: setattr(book.settings, "password", SECRET), "WorkbookSettings.set_Password(<hidden>)"),
            (lambda: book.settings.write_protection.validate_password(SECRET),
             "WriteProtection.call_000_ValidatePassword(<hidden>)"),
        ]
        for action, logged in cases:
            with self.subTest(logged=logged):
                CONTROL.clear_logs()
                action()
                self.assertIn(logged, calls())
        self.assertNotIn(WORD, CONTROL.call_log().decode("utf-8", "replace"))
        del book, sheet

    def test_errors_and_their_tracebacks_name_types_only(self):
        options = sv.SqlScriptSaveOptions()
        metadata = md.MetadataOptions(md.MetadataType.ENCRYPTION)
        background = ods.OdsPageBackground()
        actions = [
            lambda: setattr(options, "primary_key", SECRET),
            lambda: setattr(options, "separator", SECRET),
            lambda: setattr(options, "operator_type", SECRET),
            lambda: setattr(background, "graphic_data", SECRET),
            lambda: md.MetadataOptions(SECRET),
            lambda: md.WorkbookMetadata(SECRET, SECRET),
            lambda: ut.JsonUtility.export_range_to_json(SECRET, SECRET),
            lambda: ut.JsonUtility.import_data(SECRET, SECRET, 0, 0, None),
            lambda: z.Workbook().data_connections.index_of(SECRET, 0),
            lambda: setattr(z.rendering.pdfsecurity.PdfSecurityOptions(), "print_permission", SECRET),
            lambda: z.rendering.pdfsecurity.PdfSecurityOptions(SECRET),
        ]
        for number, action in enumerate(actions):
            with self.subTest(action=number):
                with self.assertRaises(TypeError) as caught:
                    action()
                text = "".join(traceback.format_exception(type(caught.exception), caught.exception,
                                                          caught.exception.__traceback__))
                self.assertNotIn(WORD, text)
        # A managed failure while a secret passes.
        CONTROL.raise_on_next_call(b"WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Metadata.WrpCs_Metadata_756B79D8",
                                   b"set_Password", b"System.ArgumentException", b"refused")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentException\): refused$"):
            metadata.password = SECRET
        self.assertNotIn(WORD, CONTROL.call_log().decode("utf-8", "replace"))
        del options, metadata, background, caught

    def test_files_the_stand_in_writes_hold_no_secret(self):
        source, target = os.path.join(self.folder, "in.meta"), os.path.join(self.folder, "out.meta")
        with open(source, "w") as file:
            file.write("zaviz stand-in metadata 1\nproperty Title s:Plans\n")
        options = md.MetadataOptions(md.MetadataType.ENCRYPTION)
        options.password = SECRET
        metadata = md.WorkbookMetadata(source, options)
        metadata.save(target)
        stream = io.BytesIO()
        metadata.save(stream)
        book = z.Workbook()
        connection = ec.DBConnection._cast_to(book.data_connections[0]).value
        connection.connection_info = SECRET
        book.save(os.path.join(self.folder, "book.txt"))
        for name in sorted(os.listdir(self.folder)):
            with open(os.path.join(self.folder, name), "rb") as file:
                self.assertNotIn(WORD.encode(), file.read(), name)
        self.assertNotIn(WORD.encode(), stream.getvalue())
        del options, metadata, book, connection

    def test_the_host_trace_shows_no_secret(self):
        status, output, events = run_traced("""
from support_connections import secret_holders
for item, _, names in secret_holders():
    for name in names:
        setattr(item, name, %r)
        assert getattr(item, name) == %r
print("done")
""" % (SECRET, SECRET))
        self.assertEqual(status, 0, output)
        self.assertIn("CLR host tracing enabled", output)
        self.assertIn("done", output.splitlines())
        self.assertNotIn(WORD, output + events)


if __name__ == "__main__":
    unittest.main()
