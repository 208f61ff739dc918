"""The eight built-ins of the enumeration classes against the stand-in's
binding types: what each passes to the managed side (its call log), what it
makes of the answer, its argument checks, managed exceptions, and, in fresh
processes, when the binding happens and what a failed binding does."""
import json
import pickle
import unittest

import _zaviz_probe as probe
import vornal.zaviz as zaviz

from support import BalancedCase, Control, new_wrapper, reflection_object, run_python

AutoFillType = zaviz.AutoFillType
BINDING = "WrpNs_Vornal.WrpNs_Zaviz.WrpCs_AutoFill_2B8AD70F"


class Managed(Control):
    """The control API with makers and readers of the stand-in's enumerations."""

    def boxed(self, type_name, value):
        return self.new_boxed_value(type_name.encode(), value)

    def calls(self, managed_type="Vornal.Daror.AutoFillType"):
        """The call log lines of one managed enumeration type, without its name."""
        prefix = managed_type + "."
        return [line[len(prefix):] for line in self.lines("call_log") if line.startswith(prefix)]

    def raise_next(self, member, exception="System.ArgumentException", message="boom"):
        self.raise_on_next_call(BINDING.encode(), member.encode(), exception.encode(), message.encode())


M = Managed()
WRAPPERS = probe.core_wrapper_types()


class BuiltinCase(BalancedCase):

    def wrapper(self, kind, type_name, value=None):
        """A probe wrapper, "class" (host mark None) or "struct" (Ellipsis),
        of a new managed object: a boxed value of the type, or without a
        value a plain object of it. The test frees the handle, after taking
        it back from the wrapper."""
        handle = M.boxed(type_name, value) if value is not None else M.new_object(type_name.encode())
        cls = WRAPPERS["Plain" if kind == "class" else "Struct"]
        made = new_wrapper(cls, None, handle)
        self.addCleanup(M.free_handle, handle)
        self.addCleanup(probe.attach_handle, made, 0)
        return made

    def assertCast(self, result, code, member):
        self.assertEqual(result.code, code)
        self.assertIs(result.value, member)


class QueryTests(BuiltinCase):
    def test_type_of_on_the_class_and_on_a_member(self):
        cases = [(zaviz.MemorySetting, "Vornal.Daror.MemorySetting"),
                 (zaviz.charts.ChartType, "Vornal.Daror.Charts.ChartType"),
                 (zaviz.drawing.activexcontrols.ControlScrollOrientation,
                  "Vornal.Daror.Drawing.ActiveXControls.ControlScrollOrientation")]
        for cls, managed_type in cases:
            with self.subTest(enumeration=managed_type):
                M.clear_logs()
                for owner in (cls, list(cls)[0]):
                    self.assertEqual(owner._type_of().full_name, managed_type)
                self.assertEqual(M.calls(managed_type), ["btp_TypeOf()", "btp_TypeOf()"])

    def test_get_type_and_as_uni_enum_pass_the_member_value(self):
        memory, access, border = zaviz.MemorySetting, zaviz.AccessCacheOptions, zaviz.BorderType
        cases = [
            (memory.NORMAL.get_type, "Vornal.Daror.MemorySetting", "btp_GetType(0)", "Vornal.Daror.MemorySetting"),
            (lambda: memory.get_type(memory.NORMAL), "Vornal.Daror.MemorySetting", "btp_GetType(0)",
             "Vornal.Daror.MemorySetting"),
            (memory.MEMORY_PREFERENCE._as_uni_enum, "Vornal.Daror.MemorySetting", "btp_AsUniEnum(1)",
             "Vornal.Daror.MemorySetting(1)"),
            # -1 is a value, not a failed read.
            (access.ALL._as_uni_enum, "Vornal.Daror.AccessCacheOptions", "btp_AsUniEnum(-1)",
             "Vornal.Daror.AccessCacheOptions(-1)"),
            ((border.LEFT_BORDER | border.RIGHT_BORDER).get_type, "Vornal.Daror.BorderType", "btp_GetType(3)",
             "Vornal.Daror.BorderType"),
            (zaviz.drawing.WeightType.HAIR_LINE._as_uni_enum, "Vornal.Daror.Drawing.WeightType", "btp_AsUniEnum(-1)",
             "Vornal.Daror.Drawing.WeightType(-1)"),
        ]
        for call, managed_type, logged, described in cases:
            with self.subTest(call=logged, managed_type=managed_type):
                M.clear_logs()
                self.assertEqual(call().full_name, described)
                self.assertEqual(M.calls(managed_type), [logged])

    def test_values_beyond_32_bits_are_refused(self):
        combined = zaviz.BorderType.LEFT_BORDER | (1 << 40)
        for call in (combined.get_type, combined._as_uni_enum):
            with self.subTest(call=call):
                with self.assertRaises(OverflowError) as caught:
                    call()
                self.assertEqual(str(caught.exception), "value too big to convert to 'BorderType'")
        self.assertEqual(M.calls("Vornal.Daror.BorderType"), [])

    def test_is_assignable(self):
        cases = [
            (self.wrapper("class", "Vornal.Daror.AutoFillType", 4), True,
             ["btp_IsAssignable(Vornal.Daror.AutoFillType(4))"]),
            (self.wrapper("class", "System.Int32", 4), False, ["btp_IsAssignable(System.Int32(4))"]),
            (self.wrapper("class", "Vornal.Daror.AutoFitWrappedTextType", 1), False,
             ["btp_IsAssignable(Vornal.Daror.AutoFitWrappedTextType(1))"]),
            # Only a class wrapper reaches the managed side.
            (self.wrapper("struct", "Vornal.Daror.AutoFillType", 4), False, []),
            (None, False, []), (0, False, []), (AutoFillType.COPY, False, []), ("text", False, []),
        ]
        for argument, expected, calls in cases:
            with self.subTest(argument=argument):
                M.clear_logs()
                self.assertIs(AutoFillType._is_assignable(argument), expected)
                self.assertIs(AutoFillType.COPY._is_assignable(argument), expected)
                self.assertEqual(M.calls(), calls * 2)


class CastTests(BuiltinCase):
    def test_cast_to_and_cast_as(self):
        cases = [
            ("_cast_to", None, 0, None, "btp_CastTo(0, null)"),
            ("_cast_to", ("struct", "System.Int32", 3), 2, AutoFillType.FORMATS, "btp_CastTo(1, System.Int32(3))"),
            ("_cast_to", ("class", "Vornal.Daror.AutoFillType", 4), 1, AutoFillType.VALUES,
             "btp_CastTo(0, Vornal.Daror.AutoFillType(4))"),
            # -1 without a pending error is a code like any other.
            ("_cast_to", ("class", "Vornal.Daror.AutoFitWrappedTextType", 1), -1, AutoFillType.COPY,
             "btp_CastTo(0, Vornal.Daror.AutoFitWrappedTextType(1))"),
            ("_cast_to", ("class", "Test.Thing"), 0, None, "btp_CastTo(0, Test.Thing)"),
            ("_cast_as", ("class", "System.Int32", 2), 2, AutoFillType.SERIES, "btp_CastAs(System.Int32(2))"),
            ("_cast_as", ("class", "Vornal.Daror.AutoFitWrappedTextType", 0), -1, AutoFillType.DEFAULT,
             "btp_CastAs(Vornal.Daror.AutoFitWrappedTextType(0))"),
            ("_cast_as", ("class", "Test.Thing"), 0, None, "btp_CastAs(Test.Thing)"),
        ]
        for method, source, code, member, logged in cases:
            with self.subTest(method=method, logged=logged):
                argument = None if source is None else self.wrapper(*source)
                M.clear_logs()
                for owner in (AutoFillType, AutoFillType.COPY):
                    self.assertCast(getattr(owner, method)(argument), code, member)
                self.assertEqual(M.calls(), [logged] * 2)

    def test_arguments_that_are_no_managed_object_cast_to_nothing(self):
        arguments = [5, "text", [1], AutoFillType.COPY, zaviz.AutoFitWrappedTextType.DEFAULT]
        for method in ("_cast_to", "_cast_as"):
            for argument in arguments:
                with self.subTest(method=method, argument=argument):
                    self.assertCast(getattr(AutoFillType, method)(argument), 0, None)
        self.assertCast(AutoFillType._cast_as(None), 0, None)
        self.assertCast(AutoFillType._cast_as(self.wrapper("struct", "System.Int32", 1)), 0, None)
        self.assertEqual(M.calls(), [])

    def test_a_value_no_member_has_raises_the_class_error(self):
        with self.assertRaises(ValueError) as expected:
            AutoFillType(9)
        cases = [lambda: AutoFillType._cast_to(self.wrapper("struct", "System.Int32", 9)),
                 lambda: AutoFillType._cast_as(self.wrapper("class", "System.Int32", 9)),
                 lambda: AutoFillType._reinterpret_obj(reflection_object(M.boxed("System.Int32", 9)))]
        for call in cases:
            with self.subTest(call=call):
                with self.assertRaises(ValueError) as caught:
                    call()
                self.assertEqual(str(caught.exception), str(expected.exception))

    def test_flag_values_keep_their_32_bits(self):
        border = zaviz.BorderType._cast_to(self.wrapper("struct", "System.Int32", -1))
        self.assertEqual((border.code, int(border.value)), (2, -1))
        self.assertIsInstance(border.value, zaviz.BorderType)
        self.assertIs(zaviz.AccessCacheOptions._cast_as(self.wrapper("class", "System.Int32", -1)).value,
                      zaviz.AccessCacheOptions.ALL)
        lowest = zaviz.LoadDataFilterOptions._reinterpret_obj(reflection_object(M.boxed("System.Int32", -2 ** 31)))
        self.assertIsInstance(lowest, zaviz.LoadDataFilterOptions)
        self.assertEqual(int(lowest), -2 ** 31)

    def test_reinterpret_obj(self):
        self.assertIs(AutoFillType._reinterpret_obj(reflection_object(M.boxed("System.Int32", 3))), AutoFillType.FORMATS)
        self.assertIs(AutoFillType.COPY._reinterpret_obj(reflection_object(M.boxed("Vornal.Daror.AutoFitWrappedTextType", 1))),
                      AutoFillType.COPY)
        self.assertEqual(M.calls(), ["btp_ReInterpretObj(System.Int32(3))",
                                     "btp_ReInterpretObj(Vornal.Daror.AutoFitWrappedTextType(1))"])
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.InvalidCastException\): Unable to "
                                                  r"reinterpret an object of type 'Test.Thing'"):
            AutoFillType._reinterpret_obj(reflection_object(M.new_object(b"Test.Thing")))

    def test_reinterpret_obj_takes_only_reflection_objects(self):
        cases = [(3, "int"), (None, "NoneType"), (self.wrapper("class", "System.Int32", 3), "_zaviz_probe.Plain")]
        M.clear_logs()
        for argument, type_name in cases:
            with self.subTest(argument=argument):
                with self.assertRaises(TypeError) as caught:
                    AutoFillType._reinterpret_obj(argument)
                self.assertEqual(str(caught.exception),
                                 "_reinterpret_obj() expects a .Net Object argument, got a %s object" % type_name)
        self.assertEqual(M.calls(), [])

    def test_cast_from_casts_nothing(self):
        for argument in (None, 5, AutoFillType.COPY, self.wrapper("class", "System.Int32", 1)):
            with self.subTest(argument=argument):
                self.assertCast(AutoFillType.COPY._cast_from(argument), 0, None)
                self.assertCast(AutoFillType._cast_from(AutoFillType.SERIES, argument), 0, None)
        self.assertEqual(M.calls(), [])


class ManagedExceptionTests(BuiltinCase):
    def test_a_managed_exception_fails_each_built_in(self):
        cases = [
            ("btp_TypeOf", lambda: AutoFillType._type_of()),
            ("btp_CastTo", lambda: AutoFillType._cast_to(self.wrapper("struct", "System.Int32", 1))),
            ("btp_ReInterpretObj", lambda: AutoFillType._reinterpret_obj(reflection_object(M.boxed("System.Int32", 1)))),
            ("btp_AsUniEnum", AutoFillType.COPY._as_uni_enum),
            ("btp_CastAs", lambda: AutoFillType._cast_as(self.wrapper("class", "System.Int32", 1))),
            # A 0 with an error pending is a failure, not a False.
            ("btp_IsAssignable", lambda: AutoFillType._is_assignable(self.wrapper("class", "Vornal.Daror.AutoFillType", 1))),
            ("btp_GetType", AutoFillType.COPY.get_type),
        ]
        for member, call in cases:
            with self.subTest(member=member):
                M.raise_next(member)
                with self.assertRaises(RuntimeError) as caught:
                    call()
                self.assertEqual(str(caught.exception), "Proxy error(System.ArgumentException): boom")
                call()


class ArgumentTests(unittest.TestCase):
    def test_the_method_objects_check_the_arguments(self):
        member, other = AutoFillType.COPY, zaviz.AutoFitWrappedTextType.DEFAULT
        doesnt_apply = "descriptor 'get_type' for 'AutoFillType' objects doesn't apply to a '%s' object"
        cases = [
            (lambda: AutoFillType._type_of(1), "_type_of() takes no arguments (1 given)"),
            (lambda: member._type_of(1), "_type_of() takes no arguments (1 given)"),
            (lambda: AutoFillType._cast_to(), "_cast_to() takes exactly one argument (0 given)"),
            (lambda: AutoFillType._cast_to(1, 2), "_cast_to() takes exactly one argument (2 given)"),
            (lambda: AutoFillType._is_assignable(obj=1), "_is_assignable() takes exactly one argument (0 given)"),
            (lambda: AutoFillType._is_assignable(1, obj=1), "_is_assignable() takes no keyword arguments"),
            (lambda: AutoFillType._reinterpret_obj(), "_reinterpret_obj() takes exactly one argument (0 given)"),
            (lambda: AutoFillType.get_type(), "unbound method get_type() needs a 'self' argument"),
            (lambda: AutoFillType.get_type(1), doesnt_apply % "int"),
            (lambda: AutoFillType.get_type(other), doesnt_apply % "AutoFitWrappedTextType"),
            (lambda: member.get_type(1), "get_type() takes no arguments (1 given)"),
            (lambda: member._as_uni_enum(k=1), "_as_uni_enum() takes no keyword arguments"),
            (lambda: AutoFillType._cast_from(member), "_cast_from() takes exactly one argument (0 given)"),
            (lambda: member._cast_from(), "_cast_from() takes exactly one argument (0 given)"),
        ]
        M.clear_logs()
        for call, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(TypeError) as caught:
                    call()
                self.assertEqual(str(caught.exception), message)
        self.assertEqual(M.calls(), [])


# Run in a fresh process: the bind log lines of some binding types, and
# what each built-in of AutoFillType gives, after an optional failure made
# to the binding of one member. Names and values are the expectations'.
SCENARIO = """
import json, pickle
import support
import vornal.zaviz as zaviz
control = support.control()
failure = %r
if failure:
    control.fail_binding(failure[0].encode(), failure[1].encode(), -2146233069)
T = zaviz.AutoFillType
def outcome(call):
    try:
        result = call()
        return ["ok", getattr(result, "full_name", repr(result))]
    except TypeError as error:
        return ["TypeError", str(error), error.__cause__ is None and error.__context__ is None]
gated = [lambda: T._type_of(), lambda: T._cast_to(None), lambda: T._reinterpret_obj(3),
         lambda: T.COPY._as_uni_enum(), lambda: T._cast_as(None), lambda: T._is_assignable(None),
         lambda: T.COPY.get_type()]
before = control.lines("bind_log")
# Creation, members, pickling and _cast_from bind nothing.
assert pickle.loads(pickle.dumps(T.COPY)) is T.COPY
for cls in (T, zaviz.AutoFitWrappedTextType, zaviz.drawing.AutoShapeType):
    assert list(cls)[0]._cast_from(None).code == 0
unbound = control.lines("bind_log") == before
first = [outcome(call) for call in gated]
second = [outcome(call) for call in gated]
others = [outcome(lambda: cls._type_of()) for cls in %s]
binds = [line for line in control.lines("bind_log") if line not in before]
print(json.dumps({"unbound": unbound, "first": first, "second": second, "others": others, "binds": binds,
                  "cast_from": repr(T.COPY._cast_from(1)), "member": T(1) is T.COPY}))
"""
OTHERS = "(zaviz.AutoFitWrappedTextType, zaviz.drawing.BevelPresetType, zaviz.drawing.WeightType)"
MEMBERS = ["btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_AsUniEnum", "btp_CastAs", "btp_IsAssignable",
           "btp_GetType"]
MESSAGE = ("While initializing the host for the '%s (Assembly=WrpInterop.Vornal.Daror)' type, an error occurred - "
           "Method '%s' not found (error=-2146233069)")


def run_scenario(failure=None, others=OTHERS):
    status, out, err = run_python(SCENARIO % (failure, others))
    if status != 0:
        raise AssertionError("the scenario failed (%d):\n%s" % (status, err))
    return json.loads(out)


class BindingTests(unittest.TestCase):
    def test_the_first_gated_call_binds_the_seven_members_once(self):
        found = run_scenario()
        self.assertTrue(found["unbound"])
        self.assertEqual(found["first"][0], ["ok", "Vornal.Daror.AutoFillType"])
        # Past the gate, _reinterpret_obj refuses its argument.
        refused = ["TypeError", "_reinterpret_obj() expects a .Net Object argument, got a int object", True]
        self.assertEqual(found["first"][2], refused)
        self.assertEqual([outcome[0] for outcome in found["first"] + found["second"]], ["ok", "ok", "TypeError"] +
                         ["ok"] * 6 + ["TypeError"] + ["ok"] * 4)
        bound = [line for line in found["binds"] if line.startswith(BINDING + "::")]
        self.assertEqual(bound, ["%s::%s 0" % (BINDING, member) for member in MEMBERS])

    def test_a_failed_member_makes_every_gated_built_in_raise(self):
        for failed in ("btp_TypeOf", "btp_ReInterpretObj", "btp_GetType"):
            with self.subTest(member=failed):
                found = run_scenario((BINDING, failed))
                self.assertTrue(found["unbound"])
                error = ["TypeError", MESSAGE % (BINDING, failed), True]
                self.assertEqual(found["first"], [error] * 7)
                self.assertEqual(found["second"], [error] * 7)
                tried = MEMBERS[:MEMBERS.index(failed) + 1]
                expected = ["%s::%s 0" % (BINDING, member) for member in tried[:-1]]
                expected.append("%s::%s -2146233069" % (BINDING, failed))
                self.assertEqual([line for line in found["binds"] if line.startswith(BINDING + "::")], expected)
                self.assertEqual(found["cast_from"], "CastResult(0, None)")
                self.assertTrue(found["member"])
                self.assertEqual(found["others"], [["ok", "Vornal.Daror.AutoFitWrappedTextType"],
                                                   ["ok", "Vornal.Daror.Drawing.BevelPresetType"],
                                                   ["ok", "Vornal.Daror.Drawing.WeightType"]])

    def test_a_failed_drawing_enumeration_leaves_the_others_usable(self):
        shapes = "WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_AutoShap_CD0C7975"
        found = run_scenario((shapes, "btp_CastAs"), "(zaviz.drawing.AutoShapeType,) + " + OTHERS)
        self.assertEqual(found["others"], [["TypeError", MESSAGE % (shapes, "btp_CastAs"), True],
                                           ["ok", "Vornal.Daror.AutoFitWrappedTextType"],
                                           ["ok", "Vornal.Daror.Drawing.BevelPresetType"],
                                           ["ok", "Vornal.Daror.Drawing.WeightType"]])
        self.assertEqual([outcome[0] for outcome in found["first"]], ["ok", "ok", "TypeError", "ok", "ok", "ok", "ok"])


if __name__ == "__main__":
    unittest.main()
