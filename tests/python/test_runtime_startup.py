"""The runtime's start-up entry (runtime/startup.cpp), in fresh processes:
the registrations that reach the managed side and their order, and the
start when a member of the exchange host or of the object host is
missing."""
import json
import unittest

from support import run_python

EXCHANGE = "Vornal.Quelda.Interop.ExchangeHost"
OBJECT_HOST = "Vornal.Quelda.Interop.ObjectHost"
MISSING = 0x80131513 - (1 << 32)


def missing_method(type_name, member):
    return ("While initializing the host for the '%s (Assembly=WrpInterop.Vornal.Daror)' type, an error "
            "occurred - Method '%s' not found (error=%d)" % (type_name, member, MISSING))


START_SCENARIO = """
    import json, _zaviz_probe as probe
    from support import control
    control = control()
    outcomes = []
    for attempt in range(2):
        try:
            outcomes.append(probe.start())
        except Exception as error:
            outcomes.append([type(error).__name__, str(error), error.__cause__ is None])
        outcomes.append(control.lines("registration_log"))
        outcomes.append(control.lines("bind_log"))
        control.clear_logs()
    print(json.dumps(outcomes))
"""

REGISTRATIONS = [
    "SetExceptionCallback", "SetCatchAndClearErrorCallback", "SetU16StrBuilderCallback",
    "SetPyStrBuilderCallback", "SetPyUnraisableStrBuilderCallback", "SetPyObjApiCallbacks",
    "SetPyStaticCallbacks", "SetPyGenericCallbacks", "SetPyBytesBuilderCallback", "InitServices",
]


def start_in_fresh_process(fail_bind):
    status, out, err = run_python(START_SCENARIO, extra_env={"ZAVIZ_STANDIN_FAIL_BIND": fail_bind})
    if status != 0:
        raise AssertionError("scenario failed (%d): %s" % (status, err))
    return json.loads(out)


class StartupTests(unittest.TestCase):
    def test_registrations_reach_the_managed_side_in_order(self):
        outcomes = start_in_fresh_process("")
        self.assertEqual(outcomes[0], 0)
        self.assertEqual(outcomes[1], REGISTRATIONS)
        binds = outcomes[2]
        exchange = [line for line in binds if line.startswith(EXCHANGE)]
        self.assertEqual(len(exchange), 15)
        self.assertTrue(all(line.endswith(" 0") for line in binds))
        # The object host is bound once per process, after the exchange host.
        self.assertEqual(binds[15:], [line for line in binds if line.startswith(OBJECT_HOST)])
        self.assertEqual(len(binds[15:]), 11)
        self.assertEqual(outcomes[3], 0)
        self.assertEqual(outcomes[4], REGISTRATIONS)
        self.assertEqual(len(outcomes[5]), 15)

    def test_missing_exchange_member_registers_nothing_and_is_tried_again(self):
        outcomes = start_in_fresh_process(EXCHANGE + "::BoxStcTarget=0x80131513")
        for failure, registrations, binds in (outcomes[0:3], outcomes[3:6]):
            self.assertEqual(failure, ["TypeError", missing_method(EXCHANGE, "BoxStcTarget"), True])
            self.assertEqual(registrations, [])
            self.assertEqual(len(binds), 15)
            self.assertTrue(all(line.endswith(" 0") for line in binds[:14]))
            self.assertEqual(binds[14], "%s::BoxStcTarget %d" % (EXCHANGE, MISSING))

    def test_missing_object_host_member_fails_after_the_services_started(self):
        outcomes = start_in_fresh_process(OBJECT_HOST + "::Dispose=0x80131513")
        self.assertEqual(outcomes[0], ["TypeError", missing_method(OBJECT_HOST, "Dispose"), True])
        self.assertEqual(outcomes[1], REGISTRATIONS)
        self.assertEqual(outcomes[2][-1], "%s::Dispose %d" % (OBJECT_HOST, MISSING))
        # A failed object host stays failed: the retry binds and registers
        # the exchange host again but not the object host.
        self.assertEqual(outcomes[3], outcomes[0])
        self.assertEqual(outcomes[4], REGISTRATIONS)
        self.assertEqual([line.split("::")[0] for line in outcomes[5]], [EXCHANGE] * 15)


if __name__ == "__main__":
    unittest.main()
