"""The pointer table that the pin index and the wrapper registry are made
of (runtime/pointer_table.h), against a dict: entries made, changed and
erased among keys that share their first places, across a resize, each
key found with its value after every step and the rest absent."""
import random
import unittest

import _zaviz_probe as probe

# Small addresses: a table of 16 or 32 places sends many of them to the
# same first places, so that probes run long and wrap past the last place.
KEYS = [16 * k for k in range(1, 41)]
PROBES = KEYS + [8, 24, 16 * 41]  # and never made


def steps_and_model(seed, count):
    """Random steps (as core_pointer_table takes them) over 16 places, then
    32 from the middle on, never more entries than half the places; and
    what a dict holds after each."""
    rng = random.Random(seed)
    steps, states, model, places = [], [], {}, 16
    steps.append((0, 4))
    states.append(dict(model))
    for n in range(count):
        if n == count // 2:
            places = 32
            steps.append((0, 5))
            states.append(dict(model))
        key = rng.choice(KEYS)
        if key in model and rng.random() < 0.5 or len(model) >= places // 2 and key not in model:
            steps.append((key, -1))
            model.pop(key, None)
        else:
            value = rng.randrange(1000)
            steps.append((key, value))
            model[key] = value
        states.append(dict(model))
    return steps, states


class PointerTableTests(unittest.TestCase):
    def test_finds_every_key_as_a_dict_does_after_each_step(self):
        for seed in range(20):
            steps, states = steps_and_model(seed, 400)
            told = probe.core_pointer_table(steps, PROBES)
            self.assertEqual(len(told), len(steps))
            for number, (step, state, model) in enumerate(zip(steps, told, states)):
                expected = [model.get(key) for key in PROBES] + [len(model)]
                if state != expected:
                    self.fail("seed %d, step %d %r: %r, where a dict gives %r" % (seed, number, step, state, expected))

    def test_erasing_a_key_absent_changes_nothing(self):
        told = probe.core_pointer_table([(0, 4), (16, 1), (32, -1), (16, -1), (16, -1)], [16, 32])
        self.assertEqual(told, [[None, None, 0], [1, None, 1], [1, None, 1], [None, None, 0], [None, None, 0]])


if __name__ == "__main__":
    unittest.main()
