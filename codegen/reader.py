"""The line format of the description files: a keyword, then words;
`key=value` words are attributes; `#` starts a comment; two blanks of
indentation per level place a line under the last less-indented line."""


class Line(object):
    __slots__ = ("keyword", "words", "attrs", "children", "path", "number")

    def __init__(self, keyword, words, attrs, path, number):
        self.keyword = keyword
        self.words = words      # the plain words after the keyword, in order
        self.attrs = attrs      # attribute name -> value, in the order given
        self.children = []
        self.path = path
        self.number = number

    @property
    def where(self):
        return "%s:%d" % (self.path, self.number)


def parse(text, path, faults):
    """The top-level lines of one file, each with its nested lines. Faults of
    form (tabs, odd or jumping indentation, repeated attributes, empty
    values) are added to `faults`; the faulty line is left out."""
    roots = []
    stack = []  # stack[level] = the last line read at that level
    for number, raw in enumerate(text.splitlines(), 1):
        where = "%s:%d" % (path, number)
        content = raw.split("#", 1)[0].rstrip()
        if not content.strip():
            continue
        if "\t" in content:
            faults.add(where, "tab character (indent with two blanks per level)")
            continue
        indent = len(content) - len(content.lstrip(" "))
        if indent % 2:
            faults.add(where, "indentation of %d blanks is not a multiple of two" % indent)
            continue
        level = indent // 2
        if level > len(stack):
            faults.add(where, "indented more than one level below the line above")
            continue
        words = content.split()
        plain = []
        attrs = {}
        order_ok = True
        for word in words[1:]:
            if "=" in word:
                key, value = word.split("=", 1)
                if not key or not value:
                    faults.add(where, "attribute '%s' without a name or a value" % word)
                    order_ok = False
                elif key in attrs:
                    faults.add(where, "attribute '%s' given twice" % key)
                    order_ok = False
                else:
                    attrs[key] = value
            else:
                plain.append(word)
        if not order_ok:
            continue
        line = Line(words[0], plain, attrs, path, number)
        del stack[level:]
        if level == 0:
            roots.append(line)
        else:
            stack[level - 1].children.append(line)
        stack.append(line)
    return roots


def parse_integer(text):
    """A decimal integer (possibly negative) or a hexadecimal one with 0x;
    None when the text is neither."""
    body = text[1:] if text.startswith("-") else text
    try:
        if body.lower().startswith("0x"):
            value = int(body[2:], 16) if body[2:] else None
        elif body.isdigit():
            value = int(body, 10)
        else:
            value = None
    except ValueError:
        value = None
    if value is None:
        return None
    return -value if text.startswith("-") else value
