"""Readying a type (runtime/type_ready.cpp): a type readied by ready_type
ends as its twin readied by PyType_Ready, with the same slots and tables
and a dictionary of the same size; a readying that fails at any of its
allocations leaves the type to be readied again as if for the first
time."""
import gc
import json
import sys
import unittest

import _zaviz_probe as probe
from support import run_python

probe.start()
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
        _testcapi.set_nomemory(point, point + 1)
        try:
            probe.core_ready_type(types[-1])
            failing = False
        except MemoryError:
            failing = True
        finally:
            _testcapi.remove_mem_hooks()
        failed += failing
        probe.core_ready_type(types[-1])
        if state(types) != clean:
            differ.append([point, failing])
    results[case] = [points, failed, differ]
print(json.dumps(results))
"""

if __name__ == "__main__":
    unittest.main()
