"""A converter that refuses an argument without a message of its own: the
call raises the error of the interpreter's own parse of the same
arguments, on each road of a call (the plainest, keywords, a group, which
lists it for each overload); a property's setter raises TypeError. A
converter whose error has no value ends a group's resolution with that
error as it is. No converter of the bound kinds refuses so; the probe's
members do."""
import unittest

import _zaviz_probe as probe


class SilentRefusalTests(unittest.TestCase):
    def setUp(self):
        self.one, self.group = probe.silently_refusing()

    def parse_error(self, args, kwargs=None):
        with self.assertRaises(Exception) as caught:
            probe.parse_refusing(args, kwargs)
        return caught.exception

    def test_a_single_method_raises_the_parse_error(self):
        for args, kwargs in (((5,), {}), ((), {"value": 5})):
            with self.subTest(kwargs=kwargs):
                expected = self.parse_error(args, kwargs or None)
                with self.assertRaises(type(expected)) as caught:
                    self.one(*args, **kwargs)
                self.assertEqual(str(caught.exception), str(expected))

    def test_a_group_lists_the_parse_message_of_each_overload(self):
        # Twice: the second positional call goes straight to the choice the
        # first kept for an int and resumes the overloads after it.
        for args, kwargs in (((5,), {}), ((5,), {}), ((), {"value": 5})):
            with self.subTest(args=args, kwargs=kwargs):
                with self.assertRaises(TypeError) as caught:
                    self.group(*args, **kwargs)
                message = str(self.parse_error(args, kwargs or None))
                self.assertEqual(caught.exception.args, ([message, message],))

    def test_an_error_without_a_value_ends_a_group_as_it_is(self):
        # The later overload is not tried. Twice positionally, as for the
        # kept choice above.
        ending, tried = probe.ending_refusal()
        for args, kwargs in (((5,), {}), ((5,), {}), ((), {"value": 5})):
            with self.subTest(args=args, kwargs=kwargs):
                with self.assertRaises(LookupError) as caught:
                    ending(*args, **kwargs)
                self.assertIs(type(caught.exception), LookupError)
                self.assertEqual(caught.exception.args, ())
                self.assertEqual(probe.ending_refusal()[1], tried)

    def test_a_setter_raises_type_error(self):
        for static in (False, True):
            with self.subTest(static=static):
                with self.assertRaises(TypeError) as caught:
                    probe.set_refusing(5, static)
                self.assertEqual(str(caught.exception), "can't build value from 'int'")

if __name__ == "__main__":
    unittest.main()
