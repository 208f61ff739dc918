"""Readying a type (runtime/type_ready.cpp): a type readied by ready_type
ends as its twin readied by PyType_Ready, with the same slots and tables."""
import gc
import unittest

import _zaviz_probe as probe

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

if __name__ == "__main__":
    unittest.main()
