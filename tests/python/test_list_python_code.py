"""List operations during which Python code runs that changes the list
without the operation's own key, source or items saying so: a collection
that falls inside it (its gc.callbacks, the finaliser of cyclic garbage), a
module replaced in sys.modules whose type the any-value converter reads, a
weak proxy whose type test asks its referent's __class__, and the finaliser
of an item that a store or a removal lets go. On the three interop list
wrappers and a generic list: no position goes past a list's end, a list
that changed during the operation gives ValueError (the result made so far
released), and an item that the operation lets go is released once the
whole operation is done, as a Python list releases its old items and in
its order (one object at several positions too, on the arrays' stores
too, with an allocation failing, or on another thread; once memory is
gone, the items past the room go at once), where Python code run inside
the operation (a conversion, a generator's step, an __index__) releases
as it would outside it. And a slice store whose item fails to convert
stores the items ahead of it, an interrupt going on over any other
error. The stand-in
aborts on a managed call that names a position outside the list, so the
cases that aborted run in child interpreters, many to a child: an abort
fails its case and the rest go on in a new child."""
import collections
import decimal
import gc
import threading
import tracemalloc
import unittest
import weakref

import support
from support import BalancedCase, ModuleReads, TestedStr, asking_class, control, decimal_proxy

from test_interop_basic import M as INTEROP_M
from test_list_changing_keys import Pair, fixture

SIZE = 4
INTEROP_KINDS = ("list", "arraylist", "colbase")
KINDS = INTEROP_KINDS + ("filters",)
MODIFIED = "the collection was modified during the operation"


def outcome(action, plain):
    """["ok", the plain result] or ["error", the exception's type name, its text]."""
    try:
        return ["ok", plain(action())]
    except Exception as error:
        return ["error", type(error).__name__, str(error)]


class Finalised(decimal.Decimal):
    """A value the any-value converter keeps as the object (a Decimal) whose
    finaliser runs `effect` once it is set."""

    effect = None

    def __del__(self):
        effect, Finalised.effect = Finalised.effect, None
        if effect is not None:
            effect()


def hold_finalised(target, kind, position, new, finalised=Finalised):
    """Puts a Finalised value (or one of another class) at `position` of the
    list, kept by the managed side alone: the item itself of an interop
    list, the criteria of a generic list's element (a new one there)."""
    if kind in INTEROP_KINDS:
        target[position] = finalised(position)
    else:
        element = new(position)
        element.criteria = [finalised(position)]
        target[position] = element


# ------------------------------------------------ Python code in an operation
class Cyclic(object):
    """Garbage in a cycle whose finaliser runs `effect` once it is set."""

    effect = None

    def __init__(self):
        self.me = self

    def __del__(self):
        effect, Cyclic.effect = Cyclic.effect, None
        if effect is not None:
            effect()


def with_collection(flavour, effect, action, threshold):
    """Runs action with the collector's threshold at `threshold`, so that a
    collection falls in it at an allocation that depends on the threshold,
    whose gc.callbacks (flavour "callbacks") or a finaliser of the cyclic
    garbage made before it ("finaliser") runs `effect` once."""
    done = []

    def callback(phase, info):
        if phase == "start" and not done:
            done.append(phase)
            effect()
    gc.collect()  # the count of allocations starts from 0
    if flavour == "callbacks":
        gc.callbacks.append(callback)
    else:
        Cyclic.effect = effect
        Cyclic()
    previous = gc.get_threshold()
    gc.set_threshold(threshold)
    try:
        return action()
    finally:
        gc.set_threshold(*previous)
        Cyclic.effect = None
        if flavour == "callbacks":
            gc.callbacks.remove(callback)


STORES = {"[0:2] = ...": slice(0, 2), "[::2] = ...": slice(None, None, 2)}
# Reads, given the list and an operand made before (the list of 9 of its
# kind's items).
READS = {"[0:2]": lambda target, other: target[0:2], "[::-1]": lambda target, other: target[::-1],
         "copy()": lambda target, other: target.copy(), "* 2": lambda target, other: target * 2,
         "+ [x]": lambda target, other: target + other, "+ deque([x])": lambda target, other: target + other}
# Python code that empties the list during a slice store of two new items,
# and the kinds whose stores run it: the any-value converter's read of a type
# of decimal (from a module replaced in sys.modules) and a
# proxy's type test (whose conversion the generic element converters never
# run), the finaliser of the item the first store replaces (which runs once
# the store is done, as with a Python list).
STORE_TRIGGERS = {"a replaced module": INTEROP_KINDS, "a weak proxy item": INTEROP_KINDS,
                  "a replaced item's finaliser": KINDS}
COLLECTIONS = ("callbacks", "finaliser")
THRESHOLDS = range(1, 13)

STORE_CASES = [(kind, trigger, key) for trigger in sorted(STORE_TRIGGERS) for kind in STORE_TRIGGERS[trigger]
               for key in sorted(STORES)]
COLLECTION_CASES = [(kind, flavour, operation) for kind in KINDS for flavour in COLLECTIONS
                    for operation in sorted(STORES) + sorted(READS)]


def run_store_case(case, target, new, plain):
    kind, trigger, key = case
    items = [new(10), new(11)]
    if trigger == "a replaced module":  # str items: the any-value converter reads decimal's types for each
        return ModuleReads("decimal", target.clear).armed(
            lambda: outcome(lambda: target.__setitem__(STORES[key], [TestedStr("p"), TestedStr("q")]), plain))
    if trigger == "a weak proxy item":
        items[0] = decimal_proxy(target.clear)
    else:
        hold_finalised(target, kind, 0, new)
        Finalised.effect = target.clear
    return outcome(lambda: target.__setitem__(STORES[key], items), plain)


def run_collection_case(case, threshold, target, new, plain):
    kind, flavour, operation = case
    if operation in STORES:
        items = [new(10), new(11)]
        action = lambda: target.__setitem__(STORES[operation], items)  # noqa: E731
    else:
        other = collections.deque([new(9)]) if operation == "+ deque([x])" else [new(9)]
        action = lambda: READS[operation](target, other)  # noqa: E731
    return with_collection(flavour, target.clear, lambda: outcome(action, plain), threshold)


def run_on_fixture(kind, run):
    """run(target, new, plain) on a new list of 0 to SIZE - 1 of a kind (an
    array of one: "a generic array" holds the texts "0" to "3"), and the
    items it left."""
    if kind == "a generic array":
        options = __import__("vornal.zaviz").zaviz.ImportTableOptions()
        options.number_formats = [str(n) for n in range(SIZE)]
        target = options.number_formats
        result = run(target, str, lambda value: value)
        return result + [list(target)]
    target, items, new, plain, shared = fixture(kind)
    result = run(target, new, plain)
    del target
    left = items()
    INTEROP_M.free_handle(shared)
    return result + [left]


def child(table, numbers):
    """Runs cases of a table in this interpreter (report_case): the outcome
    and the items left, for each threshold of a collection's case."""
    if hasattr(gc, "freeze"):  # what the process holds now is never collected: collections are quick
        gc.freeze()
    for index in numbers:
        if table == "stores":
            case = STORE_CASES[index]
            result = run_on_fixture(case[0], lambda *fixed: run_store_case(case, *fixed))
        elif table == "drops":
            case = DROP_CASES[index]
            result = run_on_fixture(case[0], lambda *fixed: run_drop_case(case, *fixed))
        elif table == "releases":
            case = RELEASE_CASES[index]
            result = run_on_fixture(case[0], lambda *fixed: run_release_case(case, *fixed))
        elif table == "nested":
            case = NESTED_CASES[index]
            result = run_on_fixture(case[0], lambda *fixed: run_nested_case(case, *fixed))
        elif table == "memory":
            result = run_memory_case(MEMORY_CASES[index])
        elif table == "room":
            result = run_room_case(ROOM_CASES[index])
        elif table == "concatenations":
            kind = CONCAT_KINDS[index]
            result = [run_on_fixture(kind, lambda *fixed: run_concat_case(threshold, *fixed))
                      for threshold in THRESHOLDS]
        elif table == "operands":
            kind, operation = OPERAND_CASES[index]
            result = [run_on_fixture(kind, lambda *fixed: run_operand_case(OPERATIONS[operation], threshold,
                                                                           *fixed))
                      for threshold in THRESHOLDS]
        else:
            case = COLLECTION_CASES[index]
            result = [run_on_fixture(case[0], lambda *fixed: run_collection_case(case, threshold, *fixed))
                      for threshold in THRESHOLDS]
        support.report_case(index, result)


def collection_outcomes(case):
    """What a case may give by where the collection falls, before the
    operation (ahead of its length), inside it, after it, or not at all:
    {name: [outcome..., items left]}."""
    _, _, operation = case
    plain = list(range(SIZE))
    if operation in STORES:
        stored = list(plain)
        stored[STORES[operation]] = [10, 11]
        resized = "attempt to assign sequence of size 2 to extended slice of size 0"
        return {"before": ["error", "ValueError", resized, []],
                "inside": ["error", "ValueError", MODIFIED, []], "after": ["ok", None, []],
                "never": ["ok", None, stored]}
    read = {"[0:2]": plain[0:2], "[::-1]": plain[::-1], "copy()": plain, "* 2": plain * 2, "+ [x]": plain + [9],
            "+ deque([x])": plain + [9]}[operation]
    empty = [9] if operation.startswith("+") else []
    return {"before": ["ok", empty, []], "inside": ["error", "ValueError", MODIFIED, []], "after": ["ok", read, []],
            "never": ["ok", read, plain]}


class PythonCodeInOperationTests(unittest.TestCase):
    def test_stores_whose_conversions_or_replaced_items_empty_the_list(self):
        outcomes = support.cases_in_children("test_list_python_code", ("stores",), len(STORE_CASES))
        for index, case in enumerate(STORE_CASES):
            with self.subTest(case=case):
                if case[1] == "a replaced item's finaliser":
                    self.assertEqual(outcomes[index], ["ok", None, []])
                else:
                    self.assertEqual(outcomes[index], ["error", "ValueError", MODIFIED, []])

    def test_a_collection_that_empties_the_list_anywhere_in_an_operation(self):
        outcomes = support.cases_in_children("test_list_python_code", ("collections",), len(COLLECTION_CASES))
        for index, case in enumerate(COLLECTION_CASES):
            with self.subTest(case=case):
                allowed = collection_outcomes(case)
                self.assertNotEqual(outcomes[index][:1], ["died"], outcomes[index])
                met = set()
                for threshold, result in zip(THRESHOLDS, outcomes[index]):
                    names = [name for name, expected in allowed.items() if result == expected]
                    self.assertTrue(names, "threshold %d: %r" % (threshold, result))
                    met.update(names)
                self.assertIn("inside", met)


# ------------------------------------------------ + an operand emptied
# The kinds whose + takes an exact list: those above, the array and the
# collection wrappers, and an array of a generic element type.
CONCAT_KINDS = KINDS + ("array", "collection", "a generic array")


def run_concat_case(threshold, target, new, plain):
    """x + [8, 9] with a collection that empties the operand: where the
    collection fell (before, inside or after the +, or never) and the
    outcome."""
    return run_operand_case(lambda target, other: target + other, threshold, target, new, plain)


def run_operand_case(operation, threshold, target, new, plain):
    """operation(x, [8, 9]) with a collection that empties the operand:
    where the collection fell (before, inside or after the operation, or
    never) and the outcome."""
    other = [new(8), new(9)]
    phase, met = ["before"], []

    def concatenate():
        phase[0] = "inside"
        result = operation(target, other)
        phase[0] = "after"
        return result

    def empty():
        met.append(phase[0])
        other.clear()
    result = with_collection("callbacks", empty, lambda: outcome(concatenate, plain), threshold)
    return [met[0] if met else "never", result]


class OperandEmptiedTests(unittest.TestCase):
    def test_a_collection_inside_a_concatenation_that_empties_the_operand(self):
        # The operand's items are taken as + begins: emptied before, the
        # result has the list's items alone; later, the operand's too.
        outcomes = support.cases_in_children("test_list_python_code", ("concatenations",), len(CONCAT_KINDS))
        for index, kind in enumerate(CONCAT_KINDS):
            with self.subTest(kind=kind):
                self.assertNotEqual(outcomes[index][:1], ["died"], outcomes[index])
                plain = [str(n) for n in range(SIZE)] if kind == "a generic array" else list(range(SIZE))
                whole = plain + (["8", "9"] if kind == "a generic array" else [8, 9])
                for threshold, (where, result, left) in zip(THRESHOLDS, outcomes[index]):
                    self.assertEqual(result, ["ok", plain if where == "before" else whole], threshold)
                    self.assertEqual(left, plain, threshold)
                self.assertIn("inside", [where for where, _, _ in outcomes[index]])


# The operations that change a list by an exact list's items, the list
# returned (or None).
def in_place_add(target, other):
    target += other
    return None


OPERATIONS = {"extend": lambda target, other: target.extend(other), "+=": in_place_add,
              "[0:2] = ...": lambda target, other: target.__setitem__(slice(0, 2), other)}
OPERAND_CASES = [(kind, operation) for kind in KINDS for operation in sorted(OPERATIONS)]


class OperandOfAChangeEmptiedTests(unittest.TestCase):
    def test_a_collection_inside_a_change_that_empties_the_operand(self):
        # The operand's items are held before anything that allocates:
        # emptied before the change, the list takes none of them (a slice
        # store refuses the empty operand); inside it, none or both; after
        # it, both.
        outcomes = support.cases_in_children("test_list_python_code", ("operands",), len(OPERAND_CASES))
        plain = list(range(SIZE))
        for index, (kind, operation) in enumerate(OPERAND_CASES):
            with self.subTest(kind=kind, operation=operation):
                self.assertNotEqual(outcomes[index][:1], ["died"], outcomes[index])
                if operation.startswith("["):
                    none = [["error", "ValueError", "attempt to assign sequence of size 0 to extended slice of size 2"],
                            plain]
                    both = [["ok", None], [8, 9] + plain[2:]]
                else:
                    none, both = [["ok", None], plain], [["ok", None], plain + [8, 9]]
                allowed = {"before": [none], "inside": [none, both], "after": [both], "never": [both]}
                for threshold, (where, result, left) in zip(THRESHOLDS, outcomes[index]):
                    self.assertIn([result, left], allowed[where], threshold)
                self.assertIn("inside", [where for where, _, _ in outcomes[index]])


# ------------------------------------------- items let go during a change
class Effects(object):
    """What a finaliser does to the list: empties it, fills it anew with
    20 to 23, adds 9, or removes its first item."""

    def __init__(self, target, new):
        self.target, self.new = target, new

    def clear(self):
        self.target.clear()

    def refill(self):
        self.target.clear()
        self.target.extend([self.new(20 + k) for k in range(SIZE)])

    def grow(self):
        self.target.append(self.new(9))

    def shift(self):
        if len(self.target):
            self.target.pop(0)


EFFECTS = ("clear", "refill", "grow", "shift")
# Operations on a list of 0 to 3 whose item 1 goes with the finaliser;
# for remove() and pop() the caller holds the item, and lets it go after.
DROPS = {"x[1] = 7": lambda x, new: x.__setitem__(1, new(7)),
         "x[1:3] = [7, 8]": lambda x, new: x.__setitem__(slice(1, 3), [new(7), new(8)]),
         "del x[1]": lambda x, new: x.__delitem__(1), "del x[1:3]": lambda x, new: x.__delitem__(slice(1, 3)),
         "x.clear()": lambda x, new: x.clear(), "x.remove(x[1])": lambda x, new: x.remove(x[1]),
         "x.pop(1)": lambda x, new: x.pop(1)}
DROP_CASES = [(kind, operation, effect) for kind in KINDS for operation in sorted(DROPS) for effect in EFFECTS]


def dropped_expected(case):
    """The outcome and the items left: the operation's whole change done
    first, then the finaliser's."""
    _, operation, effect = case
    model = list(range(SIZE))

    def finalise():
        if effect == "clear":
            del model[:]
        elif effect == "refill":
            model[:] = [20 + k for k in range(SIZE)]
        elif effect == "grow":
            model.append(9)
        elif model:
            model.pop(0)
    {"x[1] = 7": lambda: model.__setitem__(1, 7), "x[1:3] = [7, 8]": lambda: model.__setitem__(slice(1, 3), [7, 8]),
     "del x[1]": lambda: model.__delitem__(1),
     "del x[1:3]": lambda: model.__delitem__(slice(1, 3)), "x.clear()": lambda: model.clear(),
     "x.remove(x[1])": lambda: model.remove(1), "x.pop(1)": lambda: model.pop(1)}[operation]()
    finalise()
    return ["ok", None, model]


def run_drop_case(case, target, new, plain):
    kind, operation, effect = case
    hold_finalised(target, kind, 1, new)
    Finalised.effect = getattr(Effects(target, new), effect)
    result = outcome(lambda: DROPS[operation](target, new) and None, plain)
    Finalised.effect = None
    return result


class ItemsLetGoTests(unittest.TestCase):
    def test_a_finaliser_of_an_item_let_go_sees_the_change_done(self):
        outcomes = support.cases_in_children("test_list_python_code", ("drops",), len(DROP_CASES))
        for index, case in enumerate(DROP_CASES):
            with self.subTest(case=case):
                self.assertEqual(outcomes[index], dropped_expected(case))

    def test_no_item_let_go_is_lost_when_memory_runs_out(self):
        # Room for the releases is reserved before the first managed call
        # (a slice's count; none for clear()) and grows as they come; one
        # that finds no place is released at once. Whatever allocation
        # fails, the operation ends whole or with MemoryError, and no item
        # outlives the list.
        outcomes = support.cases_in_children("test_list_python_code", ("memory",), len(MEMORY_CASES))
        for index, case in enumerate(MEMORY_CASES):
            with self.subTest(case=case):
                self.assertNotEqual(outcomes[index][:1], ["died"], outcomes[index])
                for point, result in enumerate(outcomes[index]):
                    ended, alive = result[:2]
                    self.assertIn(ended, (["ok", None], ["error", "MemoryError"]), point)
                    self.assertEqual(alive, 0, point)
                    if case[1] == NESTED_STORE and ended == ["ok", None]:  # stored where a Python list stores
                        self.assertEqual(result[2], [7, "proxy", 3, 9], point)
                self.assertGreater(len(outcomes[index]), 1)  # some allocation failed
                self.assertEqual(outcomes[index][-1][0], ["ok", None])

    def test_a_clear_whose_room_runs_out_finalises_as_a_python_list(self):
        # One allocation failing leaves the order as a list's: the room
        # grows while one place is free, and the next release asks again.
        # Memory gone, the items past the room go at once, in the order let
        # go, each with no scope collecting: the finaliser's clear() of the
        # other list is a scope of its own and lets its items go in its
        # own order (it used to nest in the outer one, reversed twice:
        # 100, 101, 102, and the first item past the room went first
        # even with one allocation failing).
        expected = room_list_order()
        self.assertEqual(expected, [19, 18, 17, 16, 102, 101, 100] + list(range(15, -1, -1)))
        room_gone = [16, 102, 101, 100, 17, 18, 19] + list(range(15, -1, -1))
        outcomes = support.cases_in_children("test_list_python_code", ("room",), len(ROOM_CASES))
        for index, (kind, failing) in enumerate(ROOM_CASES):
            with self.subTest(kind=kind, failing=failing):
                self.assertNotEqual(outcomes[index][:1], ["died"], outcomes[index])
                self.assertGreater(len(outcomes[index]), 1)  # the room grew
                if failing == ROOM_FAILURES[0]:
                    self.assertEqual(outcomes[index], [[False, expected]] * len(outcomes[index]))
                else:
                    self.assertEqual(outcomes[index][0], [False, room_gone])
                    self.assertEqual(outcomes[index][-1], [False, expected])

    def two_lists(self, kind):
        """Two lists of 0 to 3 of a kind, the first item of the second one
        finalised (hold_finalised): the first, its maker of items, the
        second and the items it holds."""
        target, _, new, _, shared = fixture(kind)
        other, other_items, _, _, other_shared = fixture(kind)
        self.addCleanup(INTEROP_M.free_handle, shared)
        self.addCleanup(INTEROP_M.free_handle, other_shared)
        hold_finalised(other, kind, 0, new)
        return target, new, other, other_items

    def test_an_operation_in_a_conversion_releases_at_its_own_end(self):
        # The second item's conversion (a weak proxy's type test) stores
        # into another list, whose replaced item's finaliser changes this
        # one: it runs at the end of that store, before this one's stores,
        # as the same code does with a Python list (whose store converts
        # nothing). It used to wait for the outer store ("proxy", 2, 3, 9).
        for kind in INTEROP_KINDS:
            with self.subTest(kind=kind):
                target, new, other, other_items = self.two_lists(kind)
                Finalised.effect = lambda: keep_length(target, new)
                proxy = decimal_proxy(lambda: other.__setitem__(0, 6))
                try:
                    target[0:2] = [7, proxy]
                finally:
                    Finalised.effect = None
                self.assertEqual(["proxy" if item is proxy else item for item in target], [7, "proxy", 3, 9])
                self.assertEqual(other_items(), [6, 1, 2, 3])

    def test_an_operation_on_another_thread_releases_at_its_own_end(self):
        # The second item's conversion waits for a thread that stores into
        # another list: that store's replaced item goes at the end of the
        # thread's own store, on the thread, not with this one.
        for kind in INTEROP_KINDS:
            with self.subTest(kind=kind):
                target, new, other, other_items = self.two_lists(kind)
                seen = []

                def store():
                    other[0] = 6
                    seen.append("stored")

                def in_thread():
                    worker = threading.Thread(target=store, name="worker")
                    worker.start()
                    worker.join()
                Finalised.effect = lambda: seen.append(threading.current_thread().name)
                proxy = decimal_proxy(in_thread)
                try:
                    target[0:2] = [7, proxy]
                finally:
                    Finalised.effect = None
                self.assertEqual(seen, ["worker", "stored"])
                self.assertEqual(["proxy" if item is proxy else item for item in target], [7, "proxy", 2, 3])
                self.assertEqual(other_items(), [6, 1, 2, 3])

    def test_slice_stores_whose_replaced_item_changes_the_list_as_a_python_list(self):
        # A finaliser that keeps the length used to let the later stores
        # overwrite other items; one that appends after the last store gave
        # a false "modified".
        outcomes = support.cases_in_children("test_list_python_code", ("releases",), len(RELEASE_CASES))
        for index, case in enumerate(RELEASE_CASES):
            with self.subTest(case=case):
                self.assertEqual(outcomes[index], python_list_outcome(case[1]))


def keep_length(target, new):
    target.pop(0)
    target.append(new(9))


def append_one(target, new):
    target.append(new(9))


# Slice stores of [7, 8] on a list of 0 to 3: the position of the item whose
# finaliser runs, the key and the finaliser's change.
RELEASES = {"x[1:3], item 1 keeps the length": (1, slice(1, 3), keep_length),
            "x[::2], item 0 keeps the length": (0, slice(None, None, 2), keep_length),
            "x[::-2], item 3 keeps the length": (3, slice(None, None, -2), keep_length),
            "x[0:2], item 1 appends after the last store": (1, slice(0, 2), append_one),
            "x[::-2], item 1 appends after the last store": (1, slice(None, None, -2), append_one)}
RELEASE_CASES = [(kind, name) for kind in KINDS for name in sorted(RELEASES)]


def run_release_case(case, target, new, plain):
    kind, name = case
    position, key, effect = RELEASES[name]
    hold_finalised(target, kind, position, new)
    Finalised.effect = lambda: effect(target, new)
    result = outcome(lambda: target.__setitem__(key, [new(7), new(8)]), plain)
    Finalised.effect = None
    return result


class Releasing(object):
    """An index whose __index__ first stores 7 at position 1 of the list
    (an operation of its own, letting the finalised item there go), then
    answers `value`."""

    def __init__(self, value, target, new):
        self.value, self.target, self.new = value, target, new

    def __index__(self):
        self.target[1] = self.new(7)
        return self.value


# Operations on a list of 0 to 3 whose index lets item 1 go (Releasing):
# its finaliser's change (Effects) is done before the operation goes on.
NESTED = {"x.pop(I(0))": lambda x, key, new: x.pop(key), "x.pop(I(2))": lambda x, key, new: x.pop(key),
          "x.insert(I(0), 5)": lambda x, key, new: x.insert(key, new(5)),
          "x.insert(I(3), 5)": lambda x, key, new: x.insert(key, new(5)),
          "x[I(0)] = 5": lambda x, key, new: x.__setitem__(key, new(5)),
          "del x[I(2)]": lambda x, key, new: x.__delitem__(key)}
NESTED_CASES = [(kind, operation, effect) for kind in KINDS for operation in sorted(NESTED) for effect in EFFECTS]


def nested_index(operation):
    return int(operation.split("I(")[1].split(")")[0])


def run_nested_case(case, target, new, plain):
    kind, operation, effect = case
    hold_finalised(target, kind, 1, new)
    Finalised.effect = getattr(Effects(target, new), effect)
    key = Releasing(nested_index(operation), target, new)
    result = outcome(lambda: NESTED[operation](target, key, new), plain)
    Finalised.effect = None
    return result


def nested_expected(case):
    """The same code on a Python list: the outcome and the items left."""
    _, operation, effect = case
    model = list(range(SIZE))
    model[1] = Finalised(1)
    Finalised.effect = getattr(Effects(model, int), effect)
    key = Releasing(nested_index(operation), model, int)
    result = outcome(lambda: NESTED[operation](model, key, int), lambda value: value)
    Finalised.effect = None
    if result[1:] == ["IndexError", "list assignment index out of range"]:
        result[2] = "list index out of range"  # the wrappers' text for a store's or deletion's position
    return result + [model]


class Ordered(decimal.Decimal):
    """A value whose finaliser adds it to `gone`."""

    gone = []

    def __del__(self):
        Ordered.gone.append(int(self))


ORDER_SIZE = 6
# Operations on a list of 0 to 5, by the operations that let items go of
# protocol::Change (frame/protocols.h), in its order, then those that let
# nothing go.
ORDERS = {"x[1] = v": lambda x, new: x.__setitem__(1, new(9)),
          "del x[1]": lambda x, new: x.__delitem__(1),
          "x.remove(x[2])": lambda x, new: x.remove(x[2]),
          "x.pop(2)": lambda x, new: x.pop(2) and None,
          "x[1:4] = [...]": lambda x, new: x.__setitem__(slice(1, 4), [new(9)] * 3),
          "x[1:5] = [...]": lambda x, new: x.__setitem__(slice(1, 5), [new(7), new(8), new(9), new(10)]),
          "x[:] = [...]": lambda x, new: x.__setitem__(slice(None), [new(9)] * ORDER_SIZE),
          "x[::2] = [...]": lambda x, new: x.__setitem__(slice(None, None, 2), [new(9)] * 3),
          "x[::-2] = [...]": lambda x, new: x.__setitem__(slice(None, None, -2), [new(9)] * 3),
          "x[4:1:-1] = [...]": lambda x, new: x.__setitem__(slice(4, 1, -1), [new(9)] * 3),
          "del x[1:4]": lambda x, new: x.__delitem__(slice(1, 4)),
          "del x[::2]": lambda x, new: x.__delitem__(slice(None, None, 2)),
          "del x[::-2]": lambda x, new: x.__delitem__(slice(None, None, -2)),
          "del x[::-1]": lambda x, new: x.__delitem__(slice(None, None, -1)),
          "del x[4:1:-1]": lambda x, new: x.__delitem__(slice(4, 1, -1)),
          "x.clear()": lambda x, new: x.clear(),
          "x *= 0": lambda x, new: x.__imul__(0) and None,
          "x *= -2": lambda x, new: x.__imul__(-2) and None,
          "x *= 2": lambda x, new: x.__imul__(2) and None,
          "x.extend([...])": lambda x, new: x.extend([new(9)] * 2),
          "x.insert(1, v)": lambda x, new: x.insert(1, new(9))}
# One object (A) at two of the positions an operation lets go, another (B)
# between them: the layout of a list of 6 ("-" an item of its own).
REPEATED = {"x[1:5] = [...]": "-A-BA-", "x[:] = [...]": "-A-BA-", "x.clear()": "-A-BA-", "del x[::2]": "A-B-A-",
            "del x[::-2]": "-A-B-A", "x *= 0": "-A-BA-"}
# The arrays whose stores take the same rows: the interop array, and an
# Object array as a user reaches it.
ARRAY_KINDS = ("array", "an Object array")
ARRAY_ROWS = ("x[1] = v", "x[1:4] = [...]", "x[1:5] = [...]", "x[:] = [...]", "x[::2] = [...]", "x[::-2] = [...]",
              "x[4:1:-1] = [...]")


def layout_objects(layout):
    """The objects of a layout by position: Ordered(100 + its letter's
    place) for a letter, each letter one object, Ordered(position) for "-"."""
    letters = {}
    return [Ordered(position) if mark == "-" else letters.setdefault(mark, Ordered(100 + "AB".index(mark)))
            for position, mark in enumerate(layout)]


def finalised_in_order(kind, layout, operation):
    """The values the finalisers logged as `operation` ran on a list of
    the kind holding the objects of `layout` (each kept by the managed
    side alone), then those of the same on a Python list."""
    objects = layout_objects(layout)
    if kind == "an Object array":
        options = __import__("vornal.zaviz").zaviz.ImportTableOptions()
        options.default_values = [0] * len(layout)
        target, new, shared = options.default_values, int, None
    else:
        target, _, new, _, shared = fixture(kind, len(layout))
    for position, item in enumerate(objects):
        if kind in INTEROP_KINDS or kind in ARRAY_KINDS:
            target[position] = item
        else:
            hold_finalised(target, kind, position, new, lambda value, item=item: item)
    del objects[:], item
    del Ordered.gone[:]
    operation(target, new)
    seen = list(Ordered.gone)
    del target
    if shared is not None:
        INTEROP_M.free_handle(shared)
    model = layout_objects(layout)
    del Ordered.gone[:]
    operation(model, int)
    return seen, list(Ordered.gone)


class PythonCodeReleasesTests(unittest.TestCase):
    def test_a_generator_step_releases_what_it_lets_go_at_once(self):
        # Each step replaces a cell's Decimal: the old one goes at the step,
        # not with the operation's end (11 MB held at 100,000 steps).
        import vornal.zaviz as z
        cell = z.Workbook().worksheets.get(0).zaviz.get(0, 0)

        def steps(count):
            for k in range(count):
                cell.value = decimal.Decimal(k)
                yield 7
        for name, run in (("extend", lambda target: target.extend(steps(100000))),
                          ("+=", lambda target: target.__iadd__(steps(100000)))):
            with self.subTest(operation=name):
                target, _, _, _, shared = fixture("list", 0)
                self.addCleanup(INTEROP_M.free_handle, shared)
                tracemalloc.start()
                try:
                    run(target)
                    peak = tracemalloc.get_traced_memory()[1]
                finally:
                    tracemalloc.stop()
                self.assertLess(peak, 128 * 1024)
                self.assertEqual(len(target), 100000)

    def test_an_operation_in_an_index_lets_go_before_the_operation_goes_on(self):
        # The index's store is an operation of its own: its finaliser runs
        # at its end, as with a Python list, not with the outer operation's.
        outcomes = support.cases_in_children("test_list_python_code", ("nested",), len(NESTED_CASES))
        for index, case in enumerate(NESTED_CASES):
            with self.subTest(case=case):
                self.assertEqual(outcomes[index], nested_expected(case))

    def test_items_let_go_in_a_python_lists_order(self):
        rows = [(kind, name) for kind in KINDS for name in ORDERS] + [(kind, name) for kind in ARRAY_KINDS
                                                                       for name in ARRAY_ROWS]
        for kind, name in rows:
            with self.subTest(kind=kind, operation=name):
                seen, expected = finalised_in_order(kind, "-" * ORDER_SIZE, ORDERS[name])
                self.assertEqual(seen, expected)

    def test_one_object_at_several_positions_goes_where_a_python_list_lets_it_go(self):
        # Each reference let go is kept, not only the object's last: A
        # used to go when its last reference was let go (A before B where a
        # list lets B go first).
        rows = [(kind, name) for kind in KINDS for name in REPEATED] + [(kind, name) for kind in ARRAY_KINDS
                                                                         for name in REPEATED if name in ARRAY_ROWS]
        for kind, name in rows:
            with self.subTest(kind=kind, operation=name):
                seen, expected = finalised_in_order(kind, REPEATED[name], ORDERS[name])
                self.assertEqual(seen, expected)
                self.assertEqual(sorted(seen), sorted(set(seen)))  # each object once


class Kept(decimal.Decimal):
    """A value the any-value converter keeps as the object."""


# Operations that let go of more items than a scope holds without memory
# of its own: each allocation of the operation in turn fails.
MEMORY_SIZE = 20
MEMORY_OPERATIONS = {"x[:] = [...]": lambda target, values: target.__setitem__(slice(None), values),
                     "del x[:]": lambda target, values: target.__delitem__(slice(None)),
                     "x.clear()": lambda target, values: target.clear()}
# A store whose second item's conversion (a weak proxy's type test) stores
# 16 items into another list; the first item it replaces keeps the length
# (keep_length) as it goes: a Python list leaves [7, proxy, 3, 9].
NESTED_STORE = "x[1:3] = [7, p], p storing 16 items"
MEMORY_CASES = ([(kind, operation) for kind in KINDS for operation in sorted(MEMORY_OPERATIONS)] +
                [(kind, NESTED_STORE) for kind in INTEROP_KINDS])


def run_memory_case(case):
    """For each allocation point of the operation (and one past them): how
    it ended, and how many items are still alive once the list is gone."""
    import _testcapi
    import _zaviz_probe as probe
    kind, operation = case

    def attempt(point):
        nested = operation == NESTED_STORE
        target, items, new, plain, shared = fixture(kind, SIZE if nested else MEMORY_SIZE)
        other, _, _, _, other_shared = fixture(kind, MEMORY_SIZE)
        made = []
        for position in range(MEMORY_SIZE):
            hold_finalised(other if nested else target, kind, position, new,
                           lambda value: made.append(Kept(value)) or made[-1])
        alive = [weakref.ref(value) for value in made]
        del made[:]
        values = [new(100 + k) for k in range(MEMORY_SIZE)]
        if nested:
            hold_finalised(target, kind, 1, new)
            Finalised.effect = lambda: keep_length(target, new)
            proxy = decimal_proxy(lambda: other.__setitem__(slice(None), values))
            act = lambda: target.__setitem__(slice(1, 3), [new(7), proxy])  # noqa: E731
        else:
            act = lambda: MEMORY_OPERATIONS[operation](target, values)  # noqa: E731
        if point is None:
            return probe.core_allocations(act)[1]
        failure = None
        _testcapi.set_nomemory(point, point + 1)
        try:
            act()
        except Exception as error:
            failure = error
        finally:
            _testcapi.remove_mem_hooks()
        Finalised.effect = None
        ended = ["ok", None] if failure is None else ["error", type(failure).__name__]
        left = None
        if nested and failure is None:
            left = ["proxy" if item is proxy else item for item in target]
        del target, other, values, failure
        INTEROP_M.free_handle(shared)
        INTEROP_M.free_handle(other_shared)
        gc.collect()
        result = [ended, sum(ref() is not None for ref in alive)]
        return result + [left] if nested else result
    return [attempt(point) for point in range(attempt(None) + 1)]


class Logged(decimal.Decimal):
    """A value whose finaliser writes its number into a log made before
    (no allocation), then runs its own effect once."""

    log = [None] * 32
    at = [0]

    def __del__(self):
        Logged.log[Logged.at[0]] = self.number
        Logged.at[0] += 1
        effect, self.effect = self.effect, None
        if effect is not None:
            effect()


def logged(number, effect=None):
    value = Logged(number)
    value.number, value.effect = number, effect
    return value


# x.clear() of 20 items whose 17th item's finaliser clears another list of
# 3 (100 to 102), with one allocation of the clear failing, or every one
# from a point on.
ROOM_SIZE = 20
ROOM_FAILURES = ("one allocation failing", "every allocation failing from a point on")
ROOM_CASES = [(kind, failing) for kind in KINDS for failing in ROOM_FAILURES]


def nested_clear(target, other, put):
    """Fills the two lists (put(list, position, value)); the bound clear()
    of the first, to be called."""
    for position in range(3):
        put(other, position, logged(100 + position))
    clear_other = other.clear
    for position in range(ROOM_SIZE):
        put(target, position, logged(position, clear_other if position == 16 else None))
    Logged.at[0] = 0
    return target.clear


def run_room_case(case):
    """For each allocation point of the clear (and one past them): whether
    it raised, and the numbers the finalisers logged."""
    import _testcapi
    import _zaviz_probe as probe
    kind, failing = case

    def attempt(point):
        target, _, new, _, shared = fixture(kind, ROOM_SIZE)
        other, _, _, _, other_shared = fixture(kind, 3)
        clear = nested_clear(target, other,
                             lambda into, position, value: hold_finalised(into, kind, position, new, lambda _: value))
        if point is None:
            return probe.core_allocations(clear)[1]
        raised = False
        _testcapi.set_nomemory(point, point + 1 if failing == ROOM_FAILURES[0] else 0)
        try:
            clear()
        except MemoryError:
            raised = True
        finally:
            _testcapi.remove_mem_hooks()
        result = [raised, Logged.log[:Logged.at[0]]]
        del target, other, clear
        INTEROP_M.free_handle(shared)
        INTEROP_M.free_handle(other_shared)
        return result
    return [attempt(point) for point in range(attempt(None) + 1)]


def room_list_order():
    """What the finalisers log for the same clear() of a Python list."""
    clear = nested_clear(list(range(ROOM_SIZE)), list(range(3)), lambda into, position, value: into.__setitem__(
        position, value))
    clear()
    return Logged.log[:Logged.at[0]]


def python_list_outcome(name):
    """What a Python list gives for the same code, and the items it left."""
    position, key, effect = RELEASES[name]
    target = list(range(SIZE))
    target[position] = Finalised(position)
    Finalised.effect = lambda: effect(target, int)
    result = outcome(lambda: target.__setitem__(key, [7, 8]), lambda value: value)
    Finalised.effect = None
    return result + [target]


# --------------------------------------------- a store with a failing item
class Own(Exception):
    """The error of an item's own conversion."""


class FailingItemTests(BalancedCase):
    """A slice store converts its items ahead of the first store; when one
    fails, or a source's fetch of one, the items ahead of it are stored, as
    long as the list has the length the positions were worked out against,
    then its error is raised as it was; a store that fails comes first."""

    SOURCES = {"list": list, "tuple": tuple, "deque": collections.deque, "sequence": Pair}
    # The entry of each subject's stores: (adapter, member).
    STORES = {"list": ("Vornal.Quelda.Interop.SiApiCntList", "SqSetItem"),
              "arraylist": ("Vornal.Quelda.Interop.SiApiArrayList", "SqSetItem"),
              "colbase": ("Vornal.Quelda.Interop.SiApiCntList", "SqSetItem"),
              "array": ("Vornal.Quelda.Interop.SiApiArray", "SqSetItemNoChek"),
              "filters": ("Vornal.Quelda.Generic.SiApiCntList_70B57623", "SqSetItem"),
              "a generic array": ("Vornal.Quelda.Generic.SiApiArray_CBE911FC", "SqSetItemNoChek")}

    def subjects(self):
        """(kind, list of 0 to 3, items(), new(n), a bad item and its error, or
        None for the error's type and text)."""
        made = []
        for kind in KINDS + ("array",):
            target, items, new, plain, shared = fixture(kind)
            self.addCleanup(INTEROP_M.free_handle, shared)
            if kind in INTEROP_KINDS + ("array",):
                error = Own("mine")

                def raising(error=error):
                    raise error
                made.append((kind, target, items, new, asking_class(object, raising), error))
            else:
                made.append((kind, target, items, new, 5, (TypeError, "can't build CustomFilter value from 'int'")))
        options = __import__("vornal.zaviz").zaviz.ImportTableOptions()
        options.number_formats = ["a", "b", "c", "d"]
        array = options.number_formats
        made.append(("a generic array", array, lambda: list(array), str, 5,
                     (TypeError, "can't build String from 'int'")))
        return made

    def assertFailsAs(self, action, error):
        if isinstance(error, BaseException):
            with self.assertRaises(type(error)) as caught:
                action()
            self.assertIs(caught.exception, error)
        else:
            with self.assertRaises(error[0]) as caught:
                action()
            self.assertEqual(str(caught.exception), error[1])

    def test_the_items_ahead_of_the_failing_one_are_stored(self):
        # (key, its items: the second fails, the list left)
        keys = [(slice(0, 3), (10, None, 12), [10, 1, 2, 3]), (slice(None, None, -2), (10, None), [0, 1, 2, 10]),
                (slice(1, 3), (None, 11), [0, 1, 2, 3])]
        for kind, target, items, new, bad, error in self.subjects():
            for source, make in sorted(self.SOURCES.items()):
                for key, values, left in keys:
                    with self.subTest(kind=kind, source=source, key=key):
                        target[:] = [new(n) for n in range(SIZE)]
                        given = make([bad if value is None else new(value) for value in values])
                        self.assertFailsAs(lambda: target.__setitem__(key, given), error)
                        self.assertEqual(items(), [new(n) if kind == "a generic array" else n for n in left])

    def test_a_list_changed_by_the_failing_conversion_gets_nothing(self):
        for kind in INTEROP_KINDS:
            target, items, new, plain, shared = fixture(kind)
            self.addCleanup(INTEROP_M.free_handle, shared)
            error = Own("emptied")

            def empty_then_fail(target=target, error=error):
                target.clear()
                raise error
            for source, make in sorted(self.SOURCES.items()):
                with self.subTest(kind=kind, source=source):
                    del target[:]
                    target.extend(range(SIZE))
                    given = make([10, asking_class(object, empty_then_fail), 12])
                    self.assertFailsAs(lambda: target.__setitem__(slice(0, 3), given), error)
                    self.assertEqual(items(), [])

    class Fetched(object):
        """A source of a class written in Python whose fetch of item
        `failing` runs `effect`, then raises `error`."""

        def __init__(self, items, failing, error, effect=None):
            self.items, self.failing, self.error, self.effect = items, failing, error, effect

        def __len__(self):
            return len(self.items)

        def __getitem__(self, index):
            if index == self.failing:
                if self.effect is not None:
                    self.effect()
                raise self.error
            return self.items[index]

    def test_a_failing_fetch_stores_the_items_fetched_before_it(self):
        # (key, its items: None fails to convert, the fetch of "fetch"
        # fails; the error raised, the list left)
        keys = [(slice(0, 3), (10, "fetch", 12), "fetch", [10, 1, 2, 3]),
                (slice(0, 3), ("fetch", 11, 12), "fetch", [0, 1, 2, 3]),
                (slice(None, None, -2), (10, "fetch"), "fetch", [0, 1, 2, 10]),
                (slice(1, 4), (10, 11, "fetch"), "fetch", [0, 10, 11, 3]),
                (slice(0, 3), (10, None, "fetch"), "bad", [10, 1, 2, 3])]
        fetch = Own("fetch")
        for kind, target, items, new, bad, error in self.subjects():
            for key, values, raised, left in keys:
                with self.subTest(kind=kind, key=key, values=values):
                    target[:] = [new(n) for n in range(SIZE)]
                    given = self.Fetched([bad if value is None else new(value) if value != "fetch" else None
                                          for value in values], values.index("fetch"), fetch)
                    self.assertFailsAs(lambda: target.__setitem__(key, given), fetch if raised == "fetch" else error)
                    self.assertEqual(items(), [new(n) if kind == "a generic array" else n for n in left])

    def test_an_interrupt_ahead_of_a_failing_fetch_carries_its_error(self):
        # The fetch's error taken out first, then both made instances: an
        # error that the interpreter's C code raised (not yet an instance)
        # used to meet the pending interrupt in the call that made it one,
        # and the store ended in SystemError.
        def c_code():
            int("x")

        def python_code():
            raise Own("fetch")
        fetches = {"C code": (c_code, ValueError, "invalid literal for int() with base 10: 'x'"),
                   "Python code": (python_code, Own, "fetch")}
        # (the items: "stop" interrupts its conversion, "fetch" fails; the
        # list left)
        layouts = [(("stop", 11, "fetch"), [0, 1, 2, 3]), ((10, "stop", "fetch"), [10, 1, 2, 3]),
                   ((10, 11, "stop", "fetch"), [10, 11, 2, 3])]
        for kind, target, items, new, bad, error in self.subjects():
            if kind not in INTEROP_KINDS + ("array",):
                continue  # a generic element's conversion asks no __class__
            for where, (raising, fetch_type, fetch_text) in sorted(fetches.items()):
                for values, left in layouts:
                    with self.subTest(kind=kind, fetch=where, values=values):
                        target[:] = [new(n) for n in range(SIZE)]
                        interrupt = KeyboardInterrupt("item")

                        def interrupting(interrupt=interrupt):
                            raise interrupt
                        given = [asking_class(object, interrupting) if value == "stop" else new(value)
                                 for value in values[:-1]]

                        class Source(self.Fetched):
                            def __getitem__(self, index, raising=raising):
                                if index == len(given):
                                    raising()
                                return given[index]
                        source = Source(given + [None], len(given), None)
                        with self.assertRaises(KeyboardInterrupt) as caught:
                            target[0:len(values)] = source
                        self.assertIs(caught.exception, interrupt)
                        chain, link = [], interrupt.__context__
                        while link is not None:
                            chain.append((type(link), str(link)))
                            link = link.__context__
                        self.assertIn((fetch_type, fetch_text), chain)
                        self.assertEqual(items(), left)

    def test_a_list_changed_by_the_failing_fetch_gets_nothing(self):
        fetch = Own("emptied")
        for kind, target, items, new, bad, error in self.subjects():
            if kind in ("array", "a generic array"):
                continue
            with self.subTest(kind=kind):
                target[:] = [new(n) for n in range(SIZE)]
                given = self.Fetched([new(10), None, new(12)], 1, fetch, target.clear)
                self.assertFailsAs(lambda: target.__setitem__(slice(0, 3), given), fetch)
                self.assertEqual(items(), [])

    def test_a_failing_store_comes_before_a_later_item_that_does_not_convert(self):
        # The first store throws: its error is raised, not the third item's,
        # whose conversion comes after it in the store's order; an interrupt
        # of the item's own goes on.
        interrupt = KeyboardInterrupt("item")

        def interrupting():
            raise interrupt
        for kind, target, items, new, bad, error in self.subjects():
            later = [(bad, (RuntimeError, "Proxy error(System.Exception): boom"))]
            if kind in INTEROP_KINDS + ("array",):
                later.append((asking_class(object, interrupting), interrupt))
            for source, make in sorted(self.SOURCES.items()):
                for item, raised in later:
                    with self.subTest(kind=kind, source=source, raised=raised):
                        target[:] = [new(n) for n in range(SIZE)]
                        given = make([new(10), new(11), item])
                        adapter, member = self.STORES[kind]
                        control().raise_on_next_call(adapter.encode(), member.encode(), b"System.Exception", b"boom")
                        self.assertFailsAs(lambda: target.__setitem__(slice(0, 3), given), raised)
                        self.assertEqual(items(), [new(n) if kind == "a generic array" else n for n in range(SIZE)])


if __name__ == "__main__":
    unittest.main()
