"""Enumeration results against the enumeration classes themselves, over
every enumeration: a managed value that is a member gives that member (the
first listed of its value), one that is none raises what calling the class
raises, and a flag combination is the one the class makes, with its 32 bits.
Two roads give results: an enumeration-typed getter of a class (read from a
value planted under the property, past its setter) and the enumeration's
own built-in _reinterpret_obj (a boxed Int32); each is held against calling
the class with the same value. The API description only picks, for each
enumeration, the getters to read through."""
import enum
import os
import sys
import unittest

import _zaviz_probe as probe
import vornal.zaviz as zaviz

from support import BalancedCase, control, new_wrapper, reflection_object
from support_tree import enumerations
from test_module import find

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTROL = control()
INT32 = (-2 ** 31, 2 ** 31 - 1)


def boxed(value):
    """A reflection Object over a new boxed System.Int32."""
    return reflection_object(CONTROL.new_boxed_value(b"System.Int32", value))


def getters():
    """Per enumeration (full name), the (class full name, managed type name,
    Python property, managed property) of its instance getters in classes."""
    sys.path.insert(0, ROOT)
    try:
        from codegen import checks, loader
        from codegen.errors import Faults
    finally:
        sys.path.remove(ROOT)
    faults = Faults()
    package = loader.load(os.path.join(ROOT, "bindings"), faults)
    checks.check(package, os.path.join(ROOT, "bindings"), faults)
    faults.raise_if_any()
    found = {}
    for entry in package.types():
        if entry.keyword != "class" or entry.members is None or entry.registry_key is None:
            continue
        for prop in entry.members.properties:
            if prop.type.kind == "enum" and not prop.static:
                found.setdefault(prop.type.enum.full_name, []).append(
                    (entry.tp_name, entry.registry_key, prop.name, prop.managed))
    return found


def no_member_values(cls):
    """Values within 32 bits that no member of an IntEnum class has."""
    values = sorted(set(int(member) for member in cls.__members__.values()))
    candidates = [values[-1] + 1, values[0] - 1] + [v + 1 for v in values if v + 1 not in values][:2]
    return sorted(set(v for v in candidates if INT32[0] <= v <= INT32[1] and v not in values))


def combinations(cls):
    """Flag values the class has as no member: two members together, every
    bit, the sign bit alone, -1, and one bit no member holds where there is
    one."""
    values = [int(member) for member in cls.__members__.values()]
    singles = [v for v in values if v > 0 and v & (v - 1) == 0]
    mask = 0
    for v in values:
        mask |= v & 0xFFFFFFFF
    candidates = [-1, -2 ** 31, sum(singles) if singles else 0]
    if len(singles) >= 2:
        candidates.append(singles[0] | singles[-1])
    spare = [1 << bit for bit in range(31) if not mask & (1 << bit)]
    if spare:
        candidates.append(spare[0])
    return sorted(set(v for v in candidates if v not in values))


class EnumResultsCase(BalancedCase):
    CLASSES = enumerations(zaviz)

    def outcome(self, call):
        """("ok", result) or ("error", exception type, text)."""
        try:
            return ("ok", call())
        except Exception as error:  # the outcome is compared, whatever it is
            return ("error", type(error), str(error))

    def assert_results(self, cls, read):
        """read(value) gives the result of the road for a managed value."""
        for name, member in cls.__members__.items():
            self.assertIs(read(int(member)), cls(int(member)), name)
        flag = issubclass(cls, enum.Flag)
        for value in (combinations(cls) if flag else no_member_values(cls)):
            # Flag combinations: one the class has not made yet, first
            # through the road, then against the class; the second time the
            # class has made it.
            got = self.outcome(lambda: read(value))
            expected = self.outcome(lambda: cls(value))
            if expected[0] == "error" or got[0] == "error":
                self.assertEqual(got, expected, value)
                continue
            made = expected[1]
            for result in (got[1], read(value)):  # before and after the class made its own
                self.assertIsInstance(result, cls)
                self.assertEqual(int(result), value)
                if int(made) == value:  # the class keeps what it made: the same object
                    self.assertIs(result, made, value)

    def test_enumeration_getters_give_the_classes_own_members(self):
        found = getters()
        unread = []
        for full_name, cls in sorted(self.CLASSES.items()):
            for owner, managed_type, prop, managed_prop in found.get(full_name, []):
                wrapper = new_wrapper(find(owner), managed_type)
                handle = probe.convert("refobj_handle", wrapper)

                def read(value):
                    CONTROL.bag_store_int(handle, managed_prop.encode(), value)
                    return getattr(wrapper, prop)

                first = next(iter(cls.__members__.values()))
                try:  # a getter with a behaviour of its own ignores the planted value
                    if read(int(first)) is not first:
                        continue
                except Exception:
                    continue
                with self.subTest(enumeration=full_name, getter="%s.%s" % (owner, prop)):
                    self.assert_results(cls, read)
                break
            else:
                if full_name in found:
                    unread.append(full_name)
        self.assertEqual(unread, [])

    def test_reinterpreted_values_give_the_classes_own_members(self):
        for full_name, cls in sorted(self.CLASSES.items()):
            with self.subTest(enumeration=full_name):
                self.assert_results(cls, lambda value: cls._reinterpret_obj(boxed(value)))

    def test_a_replaced_value_map_is_the_one_read(self):
        cls = zaviz.CalcModeType
        saved = cls._value2member_map_
        self.assertIs(cls._reinterpret_obj(boxed(2)), cls.MANUAL)  # the map read before it is replaced
        try:
            cls._value2member_map_ = {2: cls.AUTOMATIC}
            self.assertIs(cls._reinterpret_obj(boxed(2)), cls.AUTOMATIC)
            # No key: what the class call makes of it.
            self.assertEqual(self.outcome(lambda: cls._reinterpret_obj(boxed(1))), self.outcome(lambda: cls(1)))
        finally:
            cls._value2member_map_ = saved
        self.assertIs(cls._reinterpret_obj(boxed(2)), cls.MANUAL)

    def test_a_value_map_changed_in_place_is_read_again(self):
        cls = zaviz.CalcModeType
        values = cls._value2member_map_
        self.assertIs(cls._reinterpret_obj(boxed(2)), cls.MANUAL)  # the map read before it changes
        stand_in = int.__new__(cls, 2)  # held by the map alone
        stand_in._value_, stand_in._name_ = 2, "STAND_IN"
        try:
            values[2] = stand_in
            self.assertIs(cls._reinterpret_obj(boxed(2)), stand_in)
            values[2] = cls.MANUAL  # the stand-in's last reference goes
            del stand_in
            self.assertIs(cls._reinterpret_obj(boxed(2)), cls.MANUAL)
        finally:
            values[2] = cls.MANUAL


if __name__ == "__main__":
    unittest.main()
