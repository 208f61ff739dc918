"""The runtime's error helpers (runtime/errors.cpp): chains of errors, the
fixed-text import errors, and chains of contexts of any length, cyclic
ones included."""
import json
import subprocess
import time
import traceback
import unittest

import _zaviz_probe as probe
from support import start_python

probe.start()


class ErrorChainTests(unittest.TestCase):
    def test_a_chain_of_three_newest_first(self):
        def initialiser():
            raise KeyError("missing")

        with self.assertRaises(ImportError) as caught:
            probe.core_raise_chained(initialiser, [(TypeError, "type failed"), (ImportError, "start-up failed")])
        newest = caught.exception
        middle = newest.__cause__
        oldest = middle.__cause__
        self.assertEqual([str(newest), str(middle), type(oldest)], ["start-up failed", "type failed", KeyError])
        for error, cause in ((newest, middle), (middle, oldest)):
            self.assertIs(error.__context__, cause)
            self.assertTrue(error.__suppress_context__)
        self.assertIsNotNone(oldest.__traceback__)
        self.assertIn("initialiser", "".join(traceback.format_tb(oldest.__traceback__)))
        self.assertIn("The above exception was the direct cause of the following exception",
                      "".join(traceback.format_exception(ImportError, newest, newest.__traceback__)))

    def test_fixed_texts(self):
        with self.assertRaises(ImportError) as caught:
            probe.core_startup_error("vornal.zaviz", -1007)
        error = caught.exception
        self.assertEqual(str(error), "One or more errors occurred while loading the module 'vornal.zaviz' (-1007)")
        self.assertIsNone(error.__cause__)
        self.assertIsNone(error.__context__)
        pending = KeyError("slot")
        with self.assertRaises(ImportError) as caught:
            probe.core_capsule_error("vornal.mirrat._C_APIF", pending)
        error = caught.exception
        self.assertEqual(str(error), "can't import capsule 'vornal.mirrat._C_APIF'")
        self.assertIs(error.__cause__, pending)
        self.assertIs(error.__context__, pending)


# ------------------------------------------------------- chains of contexts
# Python code can make a chain of contexts as long as it likes, and cyclic
# (setting __context__). Each case in a fresh interpreter, with a time
# limit: a chain that the walk loses its way in ends in a cycle, and raising
# an exception while the head of a cyclic chain is handled hangs the
# interpreters through 3.8.
CHAINS = """
import json, sys
import _zaviz_probe as probe
probe.start()

def made(count, name):
    links = [KeyboardInterrupt("%%s%%d" %% (name, i)) for i in range(count)]
    for link, context in zip(links, links[1:]):
        link.__context__ = context
    return links

def walk(link):
    # The links of a chain, each once, and whether it is cyclic.
    links, seen = [], set()
    while link is not None and id(link) not in seen:
        seen.add(id(link))
        links.append(link)
        link = link.__context__
    return links, link is not None

def handled(error):
    # An exception raised while `error` is handled.
    try:
        raise ValueError("while handled")
    except ValueError as inner:
        return inner.__context__ is error

%s
"""

# (value's own links, where the last of them leads: None, "value", i or
# "earlier", i; earlier's own links, where its last leads: None or i; value
# taken as earlier's link i, earlier as value's link i, else None).
APPENDS = {
    "900 links each": (900, None, 900, None, None, None),
    "value's chain of 1100": (1100, None, 1, None, None, None),
    "value's chain of 3000, cyclic": (3000, ("value", 500), 900, None, None, None),
    "value's chain of 3000 round itself": (3000, ("value", 0), 1, None, None, None),
    "earlier's chain of 3000, cyclic": (900, None, 3000, 0, None, None),
    "value's chain joins earlier's at its link 1100": (900, ("earlier", 1100), 3000, None, None, None),
    "value's chain enters earlier's cycle": (900, ("earlier", 2000), 3000, 1100, None, None),
    "value's chain joins earlier's before its cycle": (900, ("earlier", 500), 3000, 1100, None, None),
    "value's chain of 1100 reaches earlier, on its cycle": (1100, ("earlier", 0), 900, 0, None, None),
    "value is earlier's link 1100": (1, None, 3000, None, 1100, None),
    "value is on earlier's cycle of 3000": (1, None, 3000, 900, 2000, None),
    "earlier is value's link 1100": (3000, None, 1, None, None, 1100),
    "earlier is on value's cycle of 3000": (3000, ("value", 0), 1, None, None, 2500),
    "earlier on a cycle that value's chain enters": (900, ("earlier", 1500), 3000, 0, None, None),
}

APPEND = """
value_count, value_into, earlier_count, earlier_into, value_at, earlier_at = %r
values, earliers = made(value_count, "v"), made(earlier_count, "e")
if value_into is not None:
    values[-1].__context__ = (values if value_into[0] == "value" else earliers)[value_into[1]]
if earlier_into is not None:
    earliers[-1].__context__ = earliers[earlier_into]
value = earliers[value_at] if value_at is not None else values[0]
earlier = values[earlier_at] if earlier_at is not None else earliers[0]
before, value_cyclic = walk(value)
of_earlier, earlier_cyclic = walk(earlier)
contexts = dict((id(link), link.__context__) for link in values + earliers)
in_earliers = set(id(link) for link in of_earlier)
# What the append must do: nothing when either is in the other's chain,
# else earlier goes in before the first of value's links in its chain, or
# after the last (the one that closes value's cycle).
refused = id(value) in in_earliers or any(link is earlier for link in before)
found = [probe.core_in_contexts(earlier, value), probe.core_in_contexts(value, earlier)]
appended = probe.core_append_context(value, earlier)
kept = next((i for i, link in enumerate(before) if id(link) in in_earliers), len(before))
if not refused:
    contexts[id(before[kept - 1])] = earlier
after, cyclic = walk(value)
print(json.dumps({
    "appended": [appended, not refused],
    "found": [found, [id(value) in in_earliers, any(link is earlier for link in before)]],
    "contexts": [link.__context__ is contexts[id(link)] for link in values + earliers].count(False),
    "chain": [[id(link) for link in after] == [id(link) for link in (before if refused else before[:kept] + of_earlier)],
              cyclic == (value_cyclic if refused else earlier_cyclic)],
    "now found": probe.core_in_contexts(value, earlier) == (not refused or any(link is earlier for link in before)),
}))
"""

# A held interrupt V and a new one E, held for the same call: (the chain's
# links, and how they are laid: "held" V's chain reaches E at its end,
# "new" E's own chain, "cyclic" E's own chain closing on its link 1000).
HOLDS = {
    "V's chain of 900 reaches E": (900, "held"),
    "V's chain of 1100 reaches E": (1100, "held"),
    "V's chain of 3000 reaches E": (3000, "held"),
    "E's own chain of 900": (900, "new"),
    "E's own chain of 1100": (1100, "new"),
    "E's own chain of 3000, cyclic": (3000, "cyclic"),
}

HOLD = """
count, laid = %r
if laid == "held":
    links = made(count, "v")
    held, new = links[0], KeyboardInterrupt("E")
    links[-1].__context__ = new
else:
    links = made(count, "e")
    held, new = KeyboardInterrupt("V"), links[0]
    if laid == "cyclic":
        links[-1].__context__ = links[1000]
probe.core_hold_interrupt(held)
probe.core_hold_interrupt(new)
try:
    probe.core_raise_held()
    got = raised_while_handled = None
except BaseException as error:
    got, raised_while_handled = error, handled(error)
chain, cyclic = walk(got)
print(json.dumps({
    "raised": [got is held, got is new],
    "cyclic": cyclic,
    "both in the chain": [any(link is held for link in chain), any(link is new for link in chain)],
    "links": len(chain),
    "handled": raised_while_handled,
}))
"""


def in_children(cases, body):
    """{case: what the child printed, or how it ended}, the children side by
    side, all given a minute."""
    running = dict((name, start_python(CHAINS % (body % (case,)))) for name, case in cases.items())
    outcomes, deadline = {}, time.time() + 60
    for name, process in running.items():
        try:
            out, err = process.communicate(timeout=max(0.1, deadline - time.time()))
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            outcomes[name] = "hung"
            continue
        lines = out.decode().splitlines()
        outcomes[name] = json.loads(lines[-1]) if process.returncode == 0 and lines else (
            "status %d: %s" % (process.returncode, err.decode()[-500:]))
    return outcomes


class ContextChainTests(unittest.TestCase):
    def test_append_and_find_on_chains_of_any_shape(self):
        outcomes = in_children(APPENDS, APPEND)
        for name in APPENDS:
            with self.subTest(case=name):
                outcome = outcomes[name]
                self.assertIsInstance(outcome, dict, outcome)
                appended, expected = outcome["appended"]
                self.assertEqual(appended, expected)
                found, expected = outcome["found"]
                self.assertEqual(found, expected)
                self.assertEqual(outcome["contexts"], 0)  # no context but the one changed
                self.assertEqual(outcome["chain"], [True, True])
                self.assertTrue(outcome["now found"])

    def test_a_second_interrupt_held_for_a_call(self):
        # The held one stays when the new one is in its chain, else the new
        # one is held with the held one in its chain; no cycle either way,
        # and an exception raised while it is handled is raised.
        outcomes = in_children(HOLDS, HOLD)
        for name, (count, laid) in HOLDS.items():
            with self.subTest(case=name):
                outcome = outcomes[name]
                self.assertIsInstance(outcome, dict, outcome)
                self.assertEqual(outcome["raised"], [laid == "held", laid != "held"])
                self.assertFalse(outcome["cyclic"])
                self.assertEqual(outcome["both in the chain"], [True, True])
                self.assertEqual(outcome["links"], count + 1)
                self.assertTrue(outcome["handled"])


if __name__ == "__main__":
    unittest.main()
