"""The line format: words, attributes, comments, nesting and integers."""
import unittest

from codegen.errors import Faults
from codegen.reader import parse, parse_integer


def read(text):
    faults = Faults()
    lines = parse(text, "x.txt", faults)
    return lines, faults.items


class LineTests(unittest.TestCase):
    def test_words_attributes_comments_and_nesting(self):
        lines, faults = read("# header\n"
                             "\n"
                             "enum Kind  kind=IntEnum  placed   # trailing comment\n"
                             "  A 0\n"
                             "  B -1  # 0xffffffff\n"
                             "class Other  id=1\n")
        self.assertEqual(faults, [])
        self.assertEqual([(line.keyword, line.words, line.attrs, line.number) for line in lines],
                         [("enum", ["Kind", "placed"], {"kind": "IntEnum"}, 3), ("class", ["Other"], {"id": "1"}, 6)])
        self.assertEqual([(line.keyword, line.words) for line in lines[0].children], [("A", ["0"]), ("B", ["-1"])])
        self.assertEqual(lines[0].children[1].where, "x.txt:5")

    def test_faults_of_form(self):
        cases = [
            ("a\n\tb\n", "x.txt:2: tab character"),
            ("a\n   b\n", "x.txt:2: indentation of 3 blanks"),
            ("a\n    b\n", "x.txt:2: indented more than one level"),
            ("a k=1 k=2\n", "x.txt:1: attribute 'k' given twice"),
            ("a k=\n", "x.txt:1: attribute 'k=' without a name or a value"),
        ]
        for text, fault in cases:
            with self.subTest(text=text):
                lines, faults = read(text)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(fault), faults)

    def test_integers(self):
        cases = [("0", 0), ("42", 42), ("-7", -7), ("0x1F", 31), ("-0x80000000", -2 ** 31), ("0X10", 16),
                 ("1e3", None), ("0x", None), ("0xG", None), ("", None), ("-", None), ("+1", None)]
        for text, value in cases:
            with self.subTest(text=text):
                self.assertEqual(parse_integer(text), value)


if __name__ == "__main__":
    unittest.main()
