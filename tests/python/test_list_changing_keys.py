"""Subscriptions and list methods whose key runs Python code that changes
the list before it returns (an __index__ that clears it, appends to it or
pops from it), on a list of each wrapper kind against a Python list given
the same key; and sources of slice assignment and concatenation that do the
same from their __len__ or __getitem__, or from the conversion of one of
their items. The stand-in aborts on a managed
call that names a position outside the list, so the cases run in child
interpreters, many to a child: an abort fails its case and the rest go on
in a new child."""
import collections
import operator
import unittest

import support

from test_generic_lists import CUSTOM_FILTER, WORKSHEET, M as GENERIC, number
from test_interop_basic import INTEROP, KINDS as INTEROP_KINDS, M as INTEROP_M, wrap

KINDS = ("list", "arraylist", "colbase", "worksheets")
SIZE = 4
EFFECTS = ("clear", "append", "pop")


class Changing(object):
    """A key part: its __index__ changes `target` (the effect), then
    answers `value`."""

    def __init__(self, value, target, effect, new):
        self.value, self.target, self.effect, self.new = value, target, effect, new

    def __index__(self):
        change(self.target, self.effect, self.new)
        return self.value


def change(target, effect, new):
    if effect == "clear":
        target.clear()
    elif effect == "append":
        target.append(new(9))
    elif target:
        target.pop()


class K(object):
    """Where a changing key part goes in a case ("K(v)")."""

    def __init__(self, value):
        self.value = value

    def __repr__(self):
        return "K(%d)" % self.value


def slices(*parts):
    return ("slice", parts)


# Keys: an index, or a slice with a changing start, stop or step.
KEYS = [K(0), K(2), K(-1), K(-4), K(3), slices(K(0), 3), slices(K(-2), None), slices(K(1), None, -1),
        slices(0, K(3)), slices(-2, K(4)), slices(None, K(-1)), slices(None, None, K(-1)), slices(None, None, K(2)),
        slices(3, 0, K(-2)), slices(K(-3), K(3), K(1))]
# Operations on a key; "assign" stores as many new items as the model's
# slice selects, "assign+1" one more.
KEY_OPERATIONS = ("read", "assign", "assign+1", "delete")
# Methods whose arguments are changing indexes.
METHODS = [("insert", K(1)), ("insert", K(-1)), ("insert", K(10)), ("pop", K(-1)), ("pop", K(0)), ("pop", K(3)),
           ("index", K(0), K(3)), ("index", K(-3)), ("index", K(1), K(-1))]

KEY_CASES = [(operation, key, effect) for key in KEYS for operation in KEY_OPERATIONS for effect in EFFECTS
             if not (operation == "assign+1" and not isinstance(key, tuple))]
METHOD_CASES = [(method[0], method[1:], effect) for method in METHODS for effect in EFFECTS]
CASES = KEY_CASES + METHOD_CASES


def describe(case):
    name, key, effect = case
    if isinstance(key, tuple) and key and key[0] == "slice":
        key = "[%s]" % ":".join("" if part is None else repr(part) for part in key[1])
    return "%s %s / %s" % (name, key, effect)


def build_key(key, target, effect, new):
    def part(value):
        return Changing(value.value, target, effect, new) if isinstance(value, K) else value
    if isinstance(key, tuple):
        return slice(*[part(value) for value in key[1]])
    return part(key)


class Model(list):
    """A Python list whose slice assignment needs exactly as many values as
    the slice selects, as the wrappers' does; the key is converted once."""

    def __setitem__(self, key, value):
        if isinstance(key, slice):
            parts = [None if part is None else operator.index(part) for part in (key.step, key.start, key.stop)]
            key = slice(parts[1], parts[2], parts[0])
            count = len(range(*key.indices(len(self))))
            if len(value) != count:
                raise ValueError("attempt to assign sequence of size %d to extended slice of size %d"
                                 % (len(value), count))
        list.__setitem__(self, key, value)


def selected(case):
    """How many items the model's slice of the case selects."""
    _, key, effect = case
    model = Model(range(SIZE))
    return len(model[build_key(key, model, effect, int)])


def run_case(case, target, new, existing, plain):
    """Runs a case on a list of 0 to SIZE - 1: ["ok", result] or ["error",
    the exception's type name]; the caller adds the items left."""
    name, key, effect = case
    try:
        if name in KEY_OPERATIONS:
            built = build_key(key, target, effect, new)
            if name == "read":
                return ["ok", plain(target[built])]
            if name == "delete":
                del target[built]
            elif isinstance(key, tuple):
                count = selected(case) + (1 if name == "assign+1" else 0)
                target[built] = [new(10 + k) for k in range(count)]
            else:
                target[built] = new(7)
            return ["ok", None]
        arguments = [build_key(part, target, effect, new) for part in key]
        if name == "insert":
            return ["ok", target.insert(arguments[0], new(7))]
        if name == "pop":
            return ["ok", plain(target.pop(*arguments))]
        return ["ok", target.index(existing(2), *arguments)]
    except Exception as error:
        return ["error", type(error).__name__]


def model_outcome(case):
    model = Model(range(SIZE))
    outcome = run_case(case, model, int, lambda position: model[position], lambda value: value)
    return outcome + [list(model)]


# ---------------------------------------------------------------- sources
class Source(object):
    """A sequence of two new items (a class written in Python) whose
    __len__ or first __getitem__ changes `target`."""

    def __init__(self, target, effect, new, where):
        self.target, self.effect, self.new, self.where = target, effect, new, where
        self.items = [new(20), new(21)]

    def __len__(self):
        if self.where == "len":
            change(self.target, self.effect, self.new)
        return 2

    def __getitem__(self, index):
        if self.where == "item" and index == 0:
            change(self.target, self.effect, self.new)
        return self.items[index]


# (operation, where, effect): the outcome, and the items left of 0, 1, 2, 3.
SOURCE_CASES = [
    (("assign", "len", "clear"), ["error", "ValueError", []]),
    (("assign", "item", "clear"), ["error", "ValueError", []]),
    (("assign", "item", "append"), ["error", "ValueError", [0, 1, 2, 3, 9]]),
    (("assign", "len", "pop"), ["error", "ValueError", [0, 1, 2]]),
    (("concat", "len", "clear"), ["ok", [20, 21], []]),
    (("concat", "len", "append"), ["ok", [0, 1, 2, 3, 9, 20, 21], [0, 1, 2, 3, 9]]),
    (("concat", "item", "clear"), ["ok", [0, 1, 2, 3, 20, 21], []]),
]


def run_source_case(case, target, new, plain):
    operation, where, effect = case
    source = Source(target, effect, new, where)
    try:
        if operation == "assign":
            target[1:3] = source
            return ["ok", None]
        return ["ok", plain(target + source)]
    except Exception as error:
        return ["error", type(error).__name__]


# ------------------------------------------------------------ conversions
def changing_text(target, effect, new, text="q"):
    """A str whose first conversion changes `target`."""
    done = []

    def change_once():
        if not done:
            done.append(effect)
            change(target, effect, new)
    return support.asking_class(str, change_once, text)


class Pair(object):
    """A sequence of a class written in Python that changes nothing itself."""

    def __init__(self, items):
        self.items = items

    def __len__(self):
        return len(self.items)

    def __getitem__(self, index):
        return self.items[index]


CONVERSION_SOURCES = {"list": list, "tuple": tuple, "deque": collections.deque, "sequence": Pair}
CONVERSION_KEYS = {"[0:2]": slice(0, 2), "[::2]": slice(None, None, 2)}
# (source, key, effect): the second item's conversion changes the list
# after its positions were worked out; nothing is stored.
CONVERSION_CASES = [(source, key, effect) for source in sorted(CONVERSION_SOURCES) for key in sorted(CONVERSION_KEYS)
                    for effect in EFFECTS]
MODIFIED = "the collection was modified during the operation"


def conversion_expected(case):
    model = list(range(SIZE))
    change(model, case[2], int)
    return ["error", "ValueError", MODIFIED, model]


def run_conversion_case(case, target, new, plain):
    source, key, effect = case
    items = [new(10), changing_text(target, effect, new)]
    try:
        target[CONVERSION_KEYS[key]] = CONVERSION_SOURCES[source](items)
        return ["ok", None]
    except Exception as error:
        return ["error", type(error).__name__, str(error)]


# ------------------------------------------------------------ child side
# The generic lists of the fixtures by kind.
GENERIC_KINDS = {"worksheets": WORKSHEET, "filters": CUSTOM_FILTER}


def fixture(kind, size=SIZE):
    """(list of 0 to size - 1, items(), new(n), plain(value), a handle of
    the list) of a kind."""
    if kind in GENERIC_KINDS:
        generic = GENERIC_KINDS[kind]
        handle = GENERIC.generic_new_list(generic.collection.encode(), size)
        shared = GENERIC.share_handle(handle)
        target = GENERIC.generic_wrap(handle)

        def new(value):
            return GENERIC.generic_wrap(GENERIC.generic_new_element(generic.element.encode(), value))

        def plain(value):
            return [plain(item) for item in value] if isinstance(value, list) else number(value)
        return target, lambda: GENERIC.items(shared), new, plain, shared
    managed_kind, class_type, wrapper_type = INTEROP_KINDS[kind]
    handle = INTEROP_M.new_list(managed_kind.encode(), size)
    shared = INTEROP_M.share_handle(handle)
    target = wrap(handle, wrapper_type, None if class_type is wrapper_type else class_type)
    return target, lambda: INTEROP_M.items(shared), int, lambda value: value, shared


def child(kind, table, numbers):
    """Runs cases of a table in this interpreter, one JSON line each."""
    for index in numbers:
        target, items, new, plain, shared = fixture(kind)
        if table == "keys":
            outcome = run_case(CASES[index], target, new, lambda position: target[position], plain)
        elif table == "conversions":
            outcome = run_conversion_case(CONVERSION_CASES[index], target, new, plain)
        else:
            outcome = run_source_case(SOURCE_CASES[index][0], target, new, plain)
        del target
        outcome.append(items())
        INTEROP_M.free_handle(shared)
        support.report_case(index, outcome)


def run_in_children(kind, table, count):
    """{case number: outcome} of every case of a table (cases_in_children)."""
    return support.cases_in_children("test_list_changing_keys", (kind, table), count)


class ChangingKeyTests(unittest.TestCase):
    def test_keys_that_change_the_list_act_as_on_a_python_list(self):
        expected = [model_outcome(case) for case in CASES]
        for kind in KINDS:
            outcomes = run_in_children(kind, "keys", len(CASES))
            for index, case in enumerate(CASES):
                with self.subTest(kind=kind, case=describe(case)):
                    self.assertEqual(outcomes[index], expected[index])

    def test_sources_that_change_the_list(self):
        for kind in KINDS:
            outcomes = run_in_children(kind, "sources", len(SOURCE_CASES))
            for index, (case, expected) in enumerate(SOURCE_CASES):
                with self.subTest(kind=kind, case=case):
                    self.assertEqual(outcomes[index], expected)

    def test_items_whose_conversion_changes_the_list_store_nothing(self):
        for kind in KINDS[:3]:  # a worksheet's conversion runs no Python code
            outcomes = run_in_children(kind, "conversions", len(CONVERSION_CASES))
            for index, case in enumerate(CONVERSION_CASES):
                with self.subTest(kind=kind, case=case):
                    self.assertEqual(outcomes[index], conversion_expected(case))


class OrdinaryKeyTests(support.BalancedCase):
    """Exact ints and None ask the length first and make the same managed
    calls as any key whose __index__ changes nothing."""

    class Index(object):
        def __init__(self, value):
            self.value = value

        def __index__(self):
            return self.value

    def worksheets(self):
        handle = GENERIC.generic_new_list(WORKSHEET.collection.encode(), 5)
        shared = GENERIC.share_handle(handle)
        self.addCleanup(GENERIC.free_handle, shared)
        return GENERIC.generic_wrap(handle), shared

    def test_the_managed_calls_of_ordinary_keys(self):
        col, lst = WORKSHEET.col + ".", WORKSHEET.list + "."
        index = self.Index
        cases = [
            (lambda ws, key, item: ws[key], (slice(1, 3), slice(index(1), index(3))),
             [col + "SqLength()", lst + "SqGetItem(1)", lst + "SqGetItem(2)"]),
            (lambda ws, key, item: ws[key], (2, index(2)), [col + "SqLength()", lst + "SqGetItem(2)"]),
            (lambda ws, key, item: ws[key], (-1, index(-1)), [col + "SqLength()", lst + "SqGetItem(4)"]),
            (lambda ws, key, item: ws[key], (slice(None, None, -2), slice(None, None, index(-2))),
             [col + "SqLength()"] + [lst + "SqGetItem(%d)" % n for n in (4, 2, 0)]),
            (lambda ws, key, item: ws.__delitem__(key), (slice(1, 3), slice(1, index(3))),
             [col + "SqLength()", lst + "MpRemoveItems(2, 2, -1)"]),
            (lambda ws, key, item: ws.__setitem__(key, [item, item]), (slice(0, 2), slice(index(0), 2)),
             [col + "SqLength()", col + "SqLength()", lst + "SqSetItem(0, 3)", lst + "SqSetItem(1, 3)",
              col + "SqLength()"]),
        ]
        for operation, keys, calls in cases:
            for key in keys:
                with self.subTest(key=key, calls=calls):
                    ws, _ = self.worksheets()
                    item = ws[3]
                    GENERIC.clear_logs()
                    operation(ws, key, item)
                    self.assertEqual(GENERIC.lines("call_log"), calls)

    def test_only_a_key_that_may_run_python_code_is_converted_before_the_length(self):
        ws, _ = self.worksheets()
        for key, error in ((slice(None, None, 0), RuntimeError), (slice(None, None, self.Index(0)), ValueError),
                           (2 ** 64, RuntimeError), (self.Index(2 ** 64), IndexError)):
            with self.subTest(key=key):
                GENERIC.raise_next(WORKSHEET.col, "SqLength")
                with self.assertRaises(error):
                    ws[key]
                if error is not RuntimeError:  # the length was not asked: its failure is still to come
                    with self.assertRaises(RuntimeError):
                        len(ws)
                self.assertEqual(len(ws), 5)

    def test_interop_list_calls(self):
        handle = INTEROP_M.new_list(b"arraylist", 5)
        shared = INTEROP_M.share_handle(handle)
        self.addCleanup(INTEROP_M.free_handle, shared)
        managed = wrap(handle, INTEROP._IListWrapper, INTEROP._ArrListWrapper)
        for key in (slice(1, 3), slice(self.Index(1), 3)):
            INTEROP_M.clear_logs()
            self.assertEqual(managed[key], [1, 2])
            self.assertEqual(INTEROP_M.calls(), ["SiApiCntCollection.SqLength()", "SiApiCntList.SqGetItem(1)",
                                                 "SiApiCntList.SqGetItem(2)"])


if __name__ == "__main__":
    unittest.main()
