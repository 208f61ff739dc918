"""A list wrapper's own handle across its own change: append, extend and
+= fetch and convert their items one by one, and Python code that runs
meanwhile (a generator's next item, a sequence class's __getitem__, the
gc callbacks of a collection that the copy of an exact list's items sets
off, a computed __class__ that a conversion asks) may run the list's own
initialiser, which gives the list a new managed object and gives up the
old one; so may the finaliser of an item that a slice store replaces,
which runs once the store is done, as a Python list's old items go after
the whole assignment. Each managed call reads the list's handle as the
list holds it then: the items after the initialiser go to the new object,
as a Python list's items go to it after its __init__ (which empties it),
and the old object is released at once. The stand-in aborted on the released handle
("stale handle ... (already freed)"), so every case runs in a child
interpreter."""
import decimal
import gc
import unittest

import vornal.zaviz as z

import support
from support import asking_class

from test_generic_lists import CELL_WATCH, CUSTOM_FILTER, M as GENERIC, number

# Two constructible lists of class elements and the collection of any
# values: how to make one and two distinct items for it, and how to name
# an item read back.
LISTS = {"CellWatchCollection": CELL_WATCH, "CustomFilterCollection": CUSTOM_FILTER,
         "MultipleFilterCollection": None}
ROADS = ("extend from a generator", "extend from a sequence class", "extend from an exact list, a collection meanwhile",
         "+= from a generator", "append, a computed __class__", "a slice store, a replaced item's finaliser")
# A computed __class__ is asked by the any-value converter alone (a class
# element's converter runs no Python code), and only the collection of any
# values holds a Python object that a store replaces.
ANY_VALUE_ROADS = ("append, a computed __class__", "a slice store, a replaced item's finaliser")
CASES = [(road, kind) for road in ROADS for kind in LISTS if road not in ANY_VALUE_ROADS or LISTS[kind] is None]


def items_of(kind):
    """The list, its first and second item, and how to name a read item."""
    generic = LISTS[kind]
    if generic is None:
        return z.MultipleFilterCollection(), "a", "b", str

    def new(value):
        return GENERIC.generic_wrap(GENERIC.generic_new_element(generic.element.encode(), value))
    return generic.collection_type(), new(1), new(2), number


def change(road, target, first, second, reinitialise):
    """The road's change of `target` with `reinitialise` run by its Python
    code between the first item and the second; what it returns."""
    def generator():
        yield first
        reinitialise()
        yield second

    class Sequence(object):
        def __len__(self):
            return 2

        def __getitem__(self, index):
            if index == 1:
                reinitialise()
            return (first, second)[index]
    if road == "extend from a generator":
        return target.extend(generator())
    if road == "extend from a sequence class":
        return target.extend(Sequence())
    if road == "+= from a generator":
        changed = target
        changed += generator()
        return changed is target
    if road == "append, a computed __class__":
        target.append(first)
        return target.append(asking_class(str, reinitialise, second))
    if road == "a slice store, a replaced item's finaliser":
        class Dropped(decimal.Decimal):  # kept as the object itself
            def __del__(self):
                reinitialise()
        target.extend([Dropped(1), first])
        target[0:2] = [second, second]  # the finaliser runs once both stores are done
        return None
    # nothing allocated between the armed collector and the copy of the items
    extend, items = target.extend, [first, second]
    armed = []

    def collecting(phase, info):
        if phase == "start" and armed:
            del armed[:]
            reinitialise()
    threshold = gc.get_threshold()
    gc.callbacks.append(collecting)
    try:
        armed.append(True)
        gc.set_threshold(1)
        return extend(items)
    finally:
        gc.set_threshold(*threshold)
        gc.callbacks.remove(collecting)


def outcome(action):
    try:
        return ["ok", action()]
    except Exception as error:
        return [type(error).__name__, str(error)]


def run_case(case):
    """The call's result, the items the list holds afterwards (named), how
    often it was initialised again, whether a Python list given the same
    road ends with the same items."""
    road, kind = case
    target, first, second, name = items_of(kind)
    fired = []

    def reinitialise():
        if not fired:
            fired.append(True)
            target.__init__()
    result = outcome(lambda: change(road, target, first, second, reinitialise))
    held = [name(item) for item in target]
    return [result, held, len(fired), python_list_agrees(road, first, second, name, held)]


def python_list_agrees(road, first, second, name, held):
    """Whether a Python list given the road's code ends with the items
    `held` names (None where a Python list runs none of it: a computed
    __class__ is never asked, and its extend of a list allocates nothing
    that starts a collection)."""
    if road in ANY_VALUE_ROADS + ("extend from an exact list, a collection meanwhile",):
        return None
    target = []
    fired = []

    def reinitialise():
        if not fired:
            fired.append(True)
            target.__init__()
    change(road, target, first, second, reinitialise)
    return [name(item) for item in target] == held


def child(numbers):
    """Runs cases in this interpreter: the outcome, the live handles it
    added once all it made is gone, and the stand-in's faults."""
    for index in numbers:
        gc.collect()
        live, faults = support.control().live_handles(), support.control().fault_count()
        result = run_case(CASES[index])
        gc.collect()
        support.report_case(index, [result, support.control().live_handles() - live,
                                    support.control().fault_count() - faults])


def expected(case):
    road, kind = case
    generic = LISTS[kind] is not None
    first, second = (1, 2) if generic else ("a", "b")
    result = ["ok", True if road.startswith("+=") else None]
    # The copy of an exact list's items is made before any item is added:
    # both go to the new object.
    held = [first, second] if road.startswith("extend from an exact list") else [second]
    agrees = None if road in ANY_VALUE_ROADS or road.startswith("extend from an exact list") else True
    if road == "a slice store, a replaced item's finaliser":
        held = []  # stored whole, then emptied by the finaliser, as a Python list
    return [[result, held, 1, agrees], 0, 0]


class OwnHandleTests(unittest.TestCase):
    def test_each_managed_call_of_a_change_reads_the_list_s_handle_as_it_is_then(self):
        outcomes = support.cases_in_children("test_list_own_handle", (), len(CASES))
        for index, case in enumerate(CASES):
            with self.subTest(case=case):
                self.assertEqual(outcomes[index], expected(case))


if __name__ == "__main__":
    unittest.main()
