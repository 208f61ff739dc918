"""Readying a type (runtime/type_ready.cpp): a type readied by ready_type
ends as its twin readied by PyType_Ready, with the same slots and tables
and a dictionary of the same size; every type the module readies has the
dictionary PyType_Ready alone gives it; a readying that fails at any of its
allocations leaves the type to be readied again as if for the first
time."""
import enum
import gc
import io
import json
import sys
import unittest

import _zaviz_probe as probe
import vornal.zaviz as zaviz
from support import run_python
from support_tree import attributes, enumerations

probe.start()
# Every type object the module readies as PyType_Ready alone readies it:
# copies of the probe's own (made from the same sources), taken before
# anything here readies those; {tp_name: type}.
PLAIN = probe.core_plain_types()
# Each pair can be readied once in a process.
TWINS = dict((case, probe.core_ready_twins(case)) for case in ("compares", "hashes", "eq", "derived"))


def entry(value, cls):
    """What an entry of a type's dictionary is, as far as its twin's must
    be the same."""
    if value is None or isinstance(value, str):
        return value
    if isinstance(value, staticmethod):  # the function holds its type
        return "staticmethod", ["type" if held is cls else repr(held) for held in gc.get_referents(value.__func__)]
    return type(value).__name__, getattr(value, "__doc__", None), getattr(value, "__text_signature__", None)


CALLED = ("instance", "of_class", "of_none", "value", "other")


def called(attribute, instance, cls):
    if not callable(attribute):
        return "not called", repr(attribute)
    result = attribute()
    return "instance" if result is instance else "class" if result is cls else repr(result)


def dictionary(cls):
    """The dictionary behind a type's mappingproxy."""
    return next(held for held in gc.get_referents(vars(cls)) if type(held) is dict)


def described(cls):
    instance = cls()
    try:
        hashed = type(hash(instance)).__name__
    except TypeError as error:
        hashed = str(error)
    return {
        "dictionary": [(name, entry(value, cls)) for name, value in vars(cls).items()],
        "flags": cls.__flags__,
        "mro": [base.__name__ for base in cls.__mro__],
        "hash": hashed,
        "repr": repr(instance),
        "str": (str(instance), instance.__str__() is instance),
        "calls": [(name, called(getattr(instance, name), instance, cls)) for name in CALLED if hasattr(cls, name)],
        "values": [getattr(instance, name, "absent") for name in ("held", "prop")],
        "compares": (instance == instance, instance != cls()),
    }


def full_name(cls):
    return "%s.%s" % (cls.__module__, cls.__name__)


class KeptBlock(io.RawIOBase):
    """A Python stream that keeps the type of the blocks it is handed."""
    block_type = None

    def writable(self):
        return True

    def write(self, view):
        KeptBlock.block_type = type(view.obj)
        return len(view)


def module_types():
    """Every type the module readies, by name: the classes of the module
    tree but its enumerations, the descriptor and method types of the
    enumerations' built-ins, and the type of the blocks a Python stream is
    handed to write."""
    found = dict((full_name(value), value) for _, _, value in attributes(zaviz)
                 if isinstance(value, type) and not issubclass(value, enum.Enum))
    members = next(iter(enumerations(zaviz).values()))
    for made in (vars(members)["_type_of"], vars(members)["get_type"], members._type_of):
        found[full_name(type(made))] = type(made)
    zaviz.Workbook().save(KeptBlock(), zaviz.SaveFormat.XLSX)
    found[full_name(KeptBlock.block_type)] = KeptBlock.block_type
    return found


class ModuleTypesTests(unittest.TestCase):
    def test_every_type_the_module_readies_as_the_interpreter_readies_it(self):
        # Each type's dictionary starts with what PyType_Ready alone makes of
        # the same type object: the same names in the same order, each entry
        # of the same kind (with its docstring and signature), __doc__ and
        # __hash__ among them; what follows is what the module adds once the
        # type is ready (marks, static fields), and with it the dictionary is
        # the size PyType_Ready's would be with the same entries added.
        ours = module_types()
        self.assertEqual(sorted(ours), sorted(PLAIN))
        differ, sizes = [], []
        for name, cls in sorted(ours.items()):
            plain = PLAIN[name]
            theirs = [(key, entry(value, plain)) for key, value in vars(plain).items()]
            mine = [(key, entry(value, cls)) for key, value in vars(cls).items()]
            if mine[:len(theirs)] != theirs:
                at = next((i for i, (a, b) in enumerate(zip(mine, theirs)) if a != b), len(mine))
                differ.append((name, at, mine[at:at + 1], theirs[at:at + 1]))
                continue
            grown = dictionary(plain)
            for key, value in list(vars(cls).items())[len(theirs):]:
                grown[key] = value
            if sys.getsizeof(grown) != sys.getsizeof(dictionary(cls)):
                sizes.append((name, sys.getsizeof(dictionary(cls)), sys.getsizeof(grown)))
        self.assertEqual(differ, [])
        self.assertEqual(sizes, [])


class ReadyTypeTests(unittest.TestCase):
    def test_the_same_type_as_the_interpreter_makes(self):
        cases = [
            ("compares", ["Compares"], [[("__hash__", None)]]),
            ("hashes", ["Hashes"], [[]]),
            ("eq", ["Eq"], None),
            ("derived", ["Base", "Derived"], [[("__hash__", None)], []]),
        ]
        for case, names, tails in cases:
            with self.subTest(case=case):
                theirs, ours = TWINS[case]
                self.assertEqual([cls.__name__ for cls in ours], names)
                for own, other in zip(theirs, ours):
                    self.assertIsNot(own, other)
                    self.assertEqual(described(other), described(own))
                if tails is None:
                    continue
                for cls, tail in zip(ours, tails):
                    # The tables' entries come before what PyType_Ready adds.
                    names = list(vars(cls))
                    self.assertEqual(names[names.index("__doc__"):], ["__doc__"] + [name for name, _ in tail])
                    if "instance" in names:
                        self.assertLess(names.index("__repr__"), names.index("instance"))

    def test_a_type_already_ready_is_left_alone(self):
        for cls in TWINS["derived"][1] + (type(probe.core_version(1, 0, 0, 0, "1")), int):
            with self.subTest(cls=cls.__name__):
                before = list(vars(cls).items())
                probe.core_ready_type(cls)
                after = list(vars(cls).items())
                self.assertEqual([name for name, _ in after], [name for name, _ in before])
                for (name, value), (_, kept) in zip(after, before):
                    self.assertIs(value, kept, name)

    def test_a_heap_type_is_refused(self):
        # ready_type restores a failed readying from a copy of a static
        # type object, which a heap type is larger than.
        class Heap(object):
            pass
        for cls in (Heap, type(KeptBlock)):
            with self.subTest(cls=cls.__name__):
                with self.assertRaisesRegex(SystemError, "^ready_type: '%s' is a heap type$" % cls.__name__):
                    probe.core_ready_type(cls)

    def test_a_dictionary_of_the_size_the_interpreter_gives_it(self):
        # Twins of each kind of slots with 0 to 69 properties, each
        # dictionary given 0, 2 or 4 entries more once ready (as the marks
        # are), ready_type told of them or not, and some with rows whose
        # names are met before: the same keys, at the same size.
        differ = []
        for kind in ("hashes", "compares", "sequence", "wrapper"):
            for rows in range(70):
                for later, known in ((0, True), (2, True), (4, True), (2, False)):
                    for repeats in (False, True) if rows % 9 == 0 else (False,):
                        theirs, ours = (dictionary(cls) for cls in probe.core_sized_twins(kind, rows, later, known,
                                                                                           repeats))
                        if list(ours) != list(theirs) or sys.getsizeof(ours) != sys.getsizeof(theirs):
                            differ.append((kind, rows, later, known, repeats, sys.getsizeof(theirs),
                                           sys.getsizeof(ours)))
        self.assertEqual(differ, [])

    def test_a_readying_that_fails_at_any_allocation_then_again(self):
        # Every allocation of the readying of a type (of its base first for
        # "derived") fails in turn, each time in new twins: readying them
        # again gives the types a first readying gives. (Tables that name
        # __eq__ go to PyType_Ready as they stand, which through 3.9 takes a
        # name it failed to make for one not there and goes on: a readying
        # of those that did not fail may differ.)
        status, out, err = run_python(RETRIED)
        self.assertEqual(status, 0, err)
        results = json.loads(out.splitlines()[-1])
        for case, (points, failed, differ) in sorted(results.items()):
            with self.subTest(case=case):
                self.assertGreater(failed, points // 2)
                self.assertEqual([point for point, failing in differ if failing], [])
                if case != "eq":
                    self.assertEqual(differ, [])


# In a fresh interpreter: for each case, the allocations of one readying
# counted, then each failed in turn before the readying is tried again.
RETRIED = """
import json, sys, _testcapi
import _zaviz_probe as probe
from test_runtime_type_ready import described, dictionary

def state(types):
    return [[described(cls), list(dictionary(cls)), sys.getsizeof(dictionary(cls))] for cls in types]

results = {}
for case in ("compares", "hashes", "eq", "derived"):
    types = probe.core_fresh_twins(case)
    _, points = probe.core_allocations(lambda: probe.core_ready_type(types[-1]))
    clean = state(types)
    failed, differ = 0, []
    for point in range(points + 2):
        types = probe.core_fresh_twins(case)
        held = sys.getrefcount(types[-1])
        _testcapi.set_nomemory(point, point + 1)
        try:
            probe.core_ready_type(types[-1])
            failing = False
        except MemoryError:
            failing = True
        finally:
            _testcapi.remove_mem_hooks()
        failed += failing
        # A failed readying leaves the object header as it was: the
        # references held, the type's type.
        header = not failing or [sys.getrefcount(types[-1]), type(types[-1])] == [held, type]
        probe.core_ready_type(types[-1])
        if state(types) != clean or not header:
            differ.append([point, failing])
    results[case] = [points, failed, differ]
print(json.dumps(results))
"""

if __name__ == "__main__":
    unittest.main()
