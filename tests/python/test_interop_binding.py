"""Binding failures of the interop host proxies: a member that the managed
adapter lacks makes exactly its own type and the types that depend on it
unusable, for the rest of the process. Each scenario runs in a fresh
process, since binding failures are permanent."""
import unittest

import support

ADAPTER = "Vornal.Quelda.Interop."
NAMES = ["_IDisposableWrapper", "_IterWrapper", "_IterableWrapper", "_IColWrapper", "_IListWrapper",
         "_ArrayWrapper", "_ArrListWrapper", "_ColBaseWrapper", "_RoColBaseWrapper", "_StreamWrapper"]

# The member made to fail in each adapter, and what that does to the ten
# types: "own" (its binding message), "dep" (the referenced-type error
# chained onto that message); every type not named stays usable.
SCENARIOS = [
    ("SiApiDisposable", "btp_IsAssignable", {"_IDisposableWrapper": "own"}),
    ("SiApiEnumerator", "MoveNext", {"_IterWrapper": "own"}),
    ("SiApiEnumerable", "CreateInstanceFromPyIterable",
     {"_IterableWrapper": "own", "_IColWrapper": "dep", "_IListWrapper": "dep", "_ArrayWrapper": "dep",
      "_ArrListWrapper": "dep", "_ColBaseWrapper": "dep", "_RoColBaseWrapper": "dep"}),
    ("SiApiCntCollection", "CreateInstanceFromPyList",
     {"_IColWrapper": "own", "_IListWrapper": "dep", "_ColBaseWrapper": "dep", "_RoColBaseWrapper": "dep"}),
    ("SiApiCntList", "Pop", {"_IListWrapper": "own", "_ColBaseWrapper": "dep"}),
    ("SiApiArray", "SqSetItemNoChek", {"_ArrayWrapper": "own"}),
    ("SiApiArrayList", "EnsureCapacity", {"_ArrListWrapper": "own"}),
    ("SiApiCollectionBase", "btp_ReInterpretObj", {"_ColBaseWrapper": "own"}),
    ("SiApiReadOnlyCollectionBase", "CreateInstanceFromPySequence", {"_RoColBaseWrapper": "own"}),
    ("SiApiStream", "Length", {"_StreamWrapper": "own"}),
]

PROBE = """
from support import reflection_object
INTEROP = z._quelda._interop
outcomes = {}
for name in %r:
    results = []
    for use in (lambda: getattr(INTEROP, name)._type_of(), lambda: getattr(INTEROP, name)._is_assignable(None)):
        try:
            use()
            results.append(["ok"])
        except TypeError as error:
            if str(error) == "one or more refereced type is not initialized":
                assert error.__cause__ is error.__context__
                results.append(["dep", str(error.__cause__)])
            else:
                assert error.__cause__ is None
                results.append(["own", str(error)])
    outcomes[name] = results
before = CONTROL.live_handles()
created = []
for name, kind in (("_ArrListWrapper", b"arraylist"), ("_ArrayWrapper", b"array")):
    try:
        getattr(INTEROP, name)._reinterpret_obj(reflection_object(CONTROL.new_list(kind, 2)))
        created.append("ok")
    except TypeError:
        created.append("refused")
try:
    INTEROP._IterWrapper()
except TypeError as error:
    constructor = str(error)
report({"outcomes": outcomes, "created": created, "constructor": constructor,
        "balanced": CONTROL.live_handles() == before, "binds": CONTROL.lines("bind_log")})
"""


# Bindings by adapter name.
message, fail, fresh = support.binding_suite(lambda adapter: ADAPTER + adapter)


def run_scenario(failures):
    return fresh(PROBE % (NAMES,), fail(*failures))


class BindingFailureTests(unittest.TestCase):
    def test_each_failure_disables_exactly_its_dependants(self):
        for adapter, member, affected in SCENARIOS:
            with self.subTest(adapter=adapter):
                result = run_scenario([(adapter, member)])
                text = message(adapter, member)
                for name in NAMES:
                    expected = [affected[name], text] if name in affected else ["ok"]
                    self.assertEqual(result["outcomes"][name], [expected, expected], name)
                self.assertEqual(result["created"], ["refused" if name in affected else "ok"
                                                     for name in ("_ArrListWrapper", "_ArrayWrapper")])
                self.assertTrue(result["balanced"])
                self.assertEqual(result["constructor"], text if adapter == "SiApiEnumerator"
                                 else "type has no available constructor")
                attempted = [line.split("::")[1].split()[0] for line in result["binds"]
                             if line.startswith(ADAPTER + adapter + "::")]
                self.assertEqual(attempted[-1], member)
                self.assertEqual(len(attempted), len(set(attempted)))

    def test_the_first_failing_member_in_binding_order_names_the_message(self):
        result = run_scenario([("SiApiArray", "btp_IsAssignable"), ("SiApiArray", "CreateInstanceFromPySequence")])
        self.assertEqual(result["outcomes"]["_ArrayWrapper"][0], ["own", message("SiApiArray",
                                                                                  "CreateInstanceFromPySequence")])
        binds = [line for line in result["binds"] if line.startswith(ADAPTER + "SiApiArray::")]
        self.assertEqual([line.split("::")[1].split()[0] for line in binds],
                         ["SqLength", "SqContains", "SqGetItem", "SqGetItemNoCheck", "SqSetItem", "SqSetItemNoChek",
                          "MpSetItems", "Reverse", "Sort", "IndexBy", "CountOf", "CreateInstanceFromPyList",
                          "CreateInstanceFromPySequence"])


if __name__ == "__main__":
    unittest.main()
