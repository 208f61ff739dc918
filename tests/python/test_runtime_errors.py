"""The runtime's error helpers (runtime/errors.cpp): chains of errors and
the fixed-text import errors."""
import traceback
import unittest

import _zaviz_probe as probe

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


if __name__ == "__main__":
    unittest.main()
