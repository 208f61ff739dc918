"""The exception bridge (runtime/bridge.cpp): a managed exception becoming
a RuntimeError, and the text of a pending Python error handed to the
managed side, with its fallbacks."""
import contextlib
import traceback
import unittest

import _zaviz_probe as probe
from support import BalancedCase, captured_stderr

probe.start()


@contextlib.contextmanager
def replaced(owner, name, value):
    saved = getattr(owner, name)
    setattr(owner, name, value)
    try:
        yield
    finally:
        setattr(owner, name, saved)


def fresh(text):
    """A str object of its own (not interned, not shared)."""
    return "".join(list(text))


class ExceptionBridgeTests(BalancedCase):
    def test_managed_exception_becomes_runtime_error(self):
        cases = [
            (("System.IO.IOException", "disk full"), "Proxy error(System.IO.IOException): disk full"),
            ((None, "disk full"), "Proxy error(<unknown>): disk full"),
            (("System.Exception", None), "Proxy error(System.Exception): <unknown>"),
            ((None, None), "Proxy error(<unknown>): <unknown>"),
        ]
        for parts, text in cases:
            with self.subTest(parts=parts):
                with self.assertRaises(RuntimeError) as caught:
                    probe.core_clr_exception(*parts)
                self.assertEqual(str(caught.exception), text)

    def test_managed_exception_replaces_a_pending_error_and_takes_its_arguments(self):
        name, message = fresh("System.Exception"), fresh("boom")
        with self.assertBalanced(name, message):
            for _ in range(50):
                with self.assertRaises(RuntimeError) as caught:
                    probe.core_clr_exception(name, message, KeyError("earlier"))
                self.assertIsNone(caught.exception.__cause__)
                self.assertIsNone(caught.exception.__context__)
                # The callback took over the references the probe handed it.
                del caught

    def test_text_of_an_error_with_traceback(self):
        raised = []

        def failing_read():
            try:
                raise ValueError("bad value")
            except ValueError as error:
                raised.append(error)
                raise

        status, text, owner = probe.core_catch_and_clear(failing_read)
        error = raised[0]
        self.assertEqual(status, 0)
        self.assertEqual(text, "".join(traceback.format_exception(ValueError, error, error.__traceback__)))
        self.assertTrue(text.startswith("Traceback (most recent call last):\n"))
        self.assertTrue(text.endswith("ValueError: bad value\n"))
        self.assertIs(type(owner), str)
        self.assertEqual(owner, text)

    def test_text_of_an_error_without_traceback(self):
        self.assertEqual(probe.core_catch_and_clear(ValueError("plain"))[:2], (0, "ValueError: plain\n"))

    def test_wide_text_is_viewed_in_its_own_storage(self):
        message = "caf\u00e9 \u20ac \U0001F600"
        self.assertEqual(probe.core_catch_and_clear(ValueError(message))[1], "ValueError: %s\n" % message)

    def test_fallback_when_the_formatter_is_not_callable(self):
        def failing():
            raise ValueError("bad value")

        with replaced(traceback, "format_exception", 42), captured_stderr() as stderr:
            status, text, _ = probe.core_catch_and_clear(failing)
        self.assertEqual(status, 0)
        self.assertRegex(text, r"\AValueError: bad value\n<traceback object at 0x[0-9a-fA-F]+>\Z")
        self.assertEqual(stderr.getvalue(), "")
        with replaced(traceback, "format_exception_only", None):
            self.assertEqual(probe.core_catch_and_clear(ValueError("plain"))[:2], (0, "ValueError: plain"))

    def test_fallback_uses_the_qualified_name_and_reports_the_formatter_error(self):
        class LocalError(Exception):
            pass

        def broken_formatter(*args):
            raise RuntimeError("formatter broke")

        with replaced(traceback, "format_exception_only", broken_formatter), captured_stderr() as stderr:
            result = probe.core_catch_and_clear(LocalError("odd"))
        self.assertEqual(result[:2], (0, LocalError.__qualname__ + ": odd"))
        self.assertIn("FormatCallbackException", stderr.getvalue())
        self.assertIn("formatter broke", stderr.getvalue())

    def test_no_text_when_the_error_cannot_be_formatted(self):
        class Unprintable(Exception):
            def __str__(self):
                raise KeyError("no str")

        with replaced(traceback, "format_exception_only", None), captured_stderr() as stderr:
            self.assertEqual(probe.core_catch_and_clear(Unprintable()), (-1, True))
        self.assertIn("FormatCallbackException", stderr.getvalue())
        self.assertIn("KeyError", stderr.getvalue())

    def test_nothing_pending_leaves_the_outputs_untouched(self):
        self.assertEqual(probe.core_catch_and_clear(None), (-1, True))

    def test_caught_errors_are_released(self):
        error = ValueError("kept by the test")
        with self.assertBalanced(error, ValueError):
            for _ in range(100):
                self.assertEqual(probe.core_catch_and_clear(error)[0], 0)


if __name__ == "__main__":
    unittest.main()
