"""Bad input into live objects."""
import os
import shutil
import tempfile
import unittest

import vornal.zaviz as z
from support import BalancedCase
from vornal.zaviz import rendering


class NullCharacterInFileNameTests(BalancedCase):
    """A file name holding a null character names no file: the members that
    write or read a file by name refuse it, and no file named by the text
    before the null character is written or read in its place."""

    NAME = "a\x00b"
    REFUSAL = "Proxy error(System.ArgumentException): Null character in path."

    def setUp(self):
        super().setUp()
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        cwd = os.getcwd()
        os.chdir(folder)
        self.addCleanup(os.chdir, cwd)

    def refused(self, call):
        with self.assertRaises(RuntimeError) as caught:
            call()
        self.assertEqual(str(caught.exception), self.REFUSAL)

    def test_a_member_that_writes_a_file_refuses_the_name(self):
        book = z.Workbook()
        options = rendering.ImageOrPrintOptions()
        for what, call in (("Workbook.save", lambda: book.save(self.NAME)),
                           ("Workbook.save with a format", lambda: book.save(self.NAME, z.SaveFormat.XLSX)),
                           ("SheetRender.to_image", lambda: rendering.SheetRender(book.worksheets[0], options).to_image(
                               0, self.NAME)),
                           ("WorkbookRender.to_image", lambda: rendering.WorkbookRender(book, options).to_image(
                               self.NAME))):
            with self.subTest(what):
                self.refused(call)
                self.assertEqual(os.listdir("."), [])

    def test_a_member_that_reads_a_file_refuses_the_name(self):
        z.Workbook().save("a")  # what the text before the null character names
        self.refused(lambda: z.Workbook(self.NAME))
        self.refused(lambda: z.FileFormatUtil.detect_file_format(self.NAME))


if __name__ == "__main__":
    unittest.main()
