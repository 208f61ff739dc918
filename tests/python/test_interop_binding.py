"""Binding failures of the interop host proxies: a member that the managed
adapter lacks makes exactly its own type and the types that depend on it
unusable, for the rest of the process. Each scenario runs in a fresh
process, since binding failures are permanent."""
import json
import unittest

from support import run_python

ADAPTER = "Vornal.Quelda.Interop."
NAMES = ["_IDisposableWrapper", "_IterWrapper", "_IterableWrapper", "_IColWrapper", "_IListWrapper",
         "_ArrayWrapper", "_ArrListWrapper", "_ColBaseWrapper", "_RoColBaseWrapper", "_StreamWrapper"]
FAILED = "0x80131513"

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
import json
import support
import vornal.zaviz
INTEROP = vornal.zaviz._quelda._interop
control = support.Control()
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
import ctypes
new_list = control._lib.standin_new_list
new_list.restype, new_list.argtypes = ctypes.c_void_p, [ctypes.c_char_p, ctypes.c_int]
get = ctypes.pythonapi.PyCapsule_GetPointer
get.restype, get.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
import vornal.tolmerin
reflect = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_void_p)(ctypes.cast(get(
    vornal.tolmerin._C_APIT_Object, b"vornal.tolmerin._C_APIT_Object"), ctypes.POINTER(ctypes.c_void_p))[1])
before = control.live_handles()
created = []
for name, kind in (("_ArrListWrapper", b"arraylist"), ("_ArrayWrapper", b"array")):
    try:
        getattr(INTEROP, name)._reinterpret_obj(reflect(new_list(kind, 2)))
        created.append("ok")
    except TypeError:
        created.append("refused")
try:
    INTEROP._IterWrapper()
except TypeError as error:
    constructor = str(error)
print(json.dumps({"outcomes": outcomes, "created": created, "constructor": constructor,
                  "balanced": control.live_handles() == before, "binds": control.lines("bind_log")}))
"""


def run_scenario(failures):
    code = PROBE % (NAMES,)
    status, out, err = run_python(code, extra_env={"ZAVIZ_STANDIN_FAIL_BIND": ";".join(
        "%s%s::%s=%s" % (ADAPTER, adapter, member, FAILED) for adapter, member in failures)})
    if status != 0:
        raise AssertionError("scenario %s failed:\n%s%s" % (failures, out, err))
    return json.loads(out.strip().splitlines()[-1])


def message(adapter, member):
    return ("While initializing the host for the '%s%s (Assembly=WrpInterop.Vornal.Daror)' type, an error occurred "
            "- Method '%s' not found (error=-2146233069)" % (ADAPTER, adapter, member))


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
