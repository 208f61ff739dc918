"""Only the handles a call converted are kept: a call pins each handle it
converted until it is done, and a handle that a wrapper gives up is kept
only while a call pins it; any other is released at once, whatever other
calls are under way on other threads, and in the child of a fork whose
parent had calls under way. Giving up a pinned handle allocates nothing;
a pin that cannot be recorded fails its conversion with MemoryError
before the managed call. Each case runs in a child interpreter (the
stand-in aborted on a released handle that a call then used)."""
import gc
import io
import json
import os
import threading
import unittest

import vornal.zaviz as z

import support
from support import asking_class

from test_list_changing_keys import fixture
from test_interop_basic import M as INTEROP_M

try:
    import _testcapi
except ImportError:
    _testcapi = None
NOMEMORY = _testcapi is not None and hasattr(_testcapi, "set_nomemory")

# A call that waits (its stream's first read) on another thread, with
# what it converted: its load options.
WAITING = ("another wrapper re-initialised 1,000 times", "the waiting call's own options re-initialised",
           "a fork: another wrapper re-initialised 1,000 times in the child",
           "a fork: the waiting call's own options re-initialised in the child",
           "a fork: a call of the child that re-initialises what it converted")
# The pins of one slice store, 8 or 16 (the room a call has in place, and
# its first growth), and one allocation failing (its number counted from
# the moment the trigger arms it) as the store gives up or pins one more.
ROOMS = ("given up with the room full", "pinned with the room full")
FAILING = range(12)
ROOM_CASES = [(road, room, failing) for road in ROOMS for room in (8, 16) for failing in FAILING]
TABLES = {"waiting": WAITING, "room": ROOM_CASES}


def live():
    gc.collect()
    return support.control().live_handles()


def saved_book():
    stream = io.BytesIO()
    z.Workbook().save(stream, z.SaveFormat.XLSX)
    return stream.getvalue()


class WaitingStream(io.BytesIO):
    """A book's bytes whose first read waits until the test lets it go on."""

    def __init__(self, data):
        io.BytesIO.__init__(self, data)
        self.started, self.go = threading.Event(), threading.Event()

    def readinto(self, block):
        if not self.started.is_set():
            self.started.set()
            self.go.wait(60)
        return io.BytesIO.readinto(self, block)


def marked_options():
    options = z.FormulaParseOptions()
    options.parse = True
    return options


def while_waiting(action):
    """action(options) run while another thread's z.Workbook(stream,
    options) waits in its stream's first read: its result, whether the
    call then made its workbook, and whether it still hangs."""
    options = z.LoadOptions()
    stream = WaitingStream(saved_book())
    made = []
    thread = threading.Thread(target=lambda: made.append(z.Workbook(stream, options) is not None))
    thread.start()
    stream.started.wait(60)
    try:
        result = action(options)
    finally:
        stream.go.set()
        thread.join(60)
    return [result, made == [True], thread.is_alive()]


def reinitialised(wrapper, times=1):
    """The live handles that re-initialising `wrapper` adds."""
    before = live()
    for _ in range(times):
        wrapper.__init__()
    return live() - before


def stored_after_reinitialised():
    """A slice store whose later item's conversion re-initialises the
    wrapper converted ahead of it: whether the store got the object the
    conversion found, and the wrapper a working new one."""
    target, items, new, plain, shared = fixture("list", 2)
    wrapper = marked_options()
    fired = []

    def reinitialise():
        if not fired:
            fired.append(True)
            wrapper.__init__()
    target[0:2] = [wrapper, asking_class(str, reinitialise, "x")]
    stored = target[0]
    result = [fired == [True], stored.parse, wrapper.parse]
    del target, stored
    INTEROP_M.free_handle(shared)
    return result


def in_a_fork(action):
    """action() run in a child forked from this process: its JSON result."""
    reading, writing = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(reading)
        try:
            text = json.dumps(["ok", action()])
        except BaseException as error:
            text = json.dumps([type(error).__name__, str(error)])
        os.write(writing, text.encode())
        os._exit(0)
    os.close(writing)
    with os.fdopen(reading, "rb") as pipe:
        text = pipe.read().decode()
    _, status = os.waitpid(pid, 0)
    return [json.loads(text) if text else None, status]


def run_waiting(road):
    other = marked_options()
    if road == "another wrapper re-initialised 1,000 times":
        return while_waiting(lambda options: reinitialised(other, 1000))
    if road == "the waiting call's own options re-initialised":
        return while_waiting(reinitialised)
    if road == "a fork: another wrapper re-initialised 1,000 times in the child":
        return while_waiting(lambda options: in_a_fork(lambda: reinitialised(other, 1000)))
    if road == "a fork: the waiting call's own options re-initialised in the child":
        return while_waiting(lambda options: in_a_fork(lambda: [reinitialised(options), reinitialised(options)]))
    return while_waiting(lambda options: in_a_fork(stored_after_reinitialised))


def run_room(road, room, failing):
    """A slice store of room + 1 wrappers and a trigger whose conversion
    re-initialises the wrappers ahead of it, the last one with one
    allocation failing (given up); or of room wrappers, a trigger that arms
    that failure for the pin of the wrapper after it, and a trigger that
    then re-initialises every wrapper (pinned). The call's outcome, how
    many positions hold a wrapper's object, and how many of them the object
    their wrapper had."""
    wrappers = [marked_options() for _ in range(room + 1)]
    last = wrappers[-1].__init__
    fired = []

    def once(action):
        def run():
            if action not in fired:
                fired.append(action)
                action()
        return asking_class(str, run, "x")

    def give_up():
        for wrapper in wrappers[:-1]:
            wrapper.__init__()
        _testcapi.set_nomemory(failing, failing + 1)
        try:
            last()
        finally:
            _testcapi.remove_mem_hooks()

    def arm():
        _testcapi.set_nomemory(failing, failing + 1)

    def reinitialise():
        for wrapper in wrappers:
            wrapper.__init__()
    if road == "given up with the room full":
        values = wrappers + [once(give_up)]
    else:
        values = wrappers[:-1] + [once(arm), wrappers[-1], once(reinitialise)]
    target, items, new, plain, shared = fixture("list", len(values))
    try:
        target[0:len(values)] = values
        result = "ok"
    except Exception as error:
        result = type(error).__name__
    finally:
        _testcapi.remove_mem_hooks()
    held = [target[position] for position in range(len(values))]
    stored = [item for item in held if isinstance(item, z.FormulaParseOptions)]
    marked = [item for item in stored if item.parse]
    result = [result, len(stored), len(marked)]
    del held, stored, marked, target
    INTEROP_M.free_handle(shared)
    return result


def run_case(table, case):
    return run_waiting(case) if table == "waiting" else run_room(*case)


def child(table, numbers):
    """Runs cases of a table in this interpreter: the outcome, the live
    handles it added once all it made is gone (the handles kept for a
    call released once it is done), and the stand-in's faults."""
    for index in numbers:
        before, faults = live(), support.control().fault_count()
        result = run_case(table, TABLES[table][index])
        support.report_case(index, [result, live() - before, support.control().fault_count() - faults])


def expected_waiting(road):
    """While the call waits, the handles given up and not pinned are
    released at once, in a fork's child too; the waiting call's options
    (pinned) are kept until it is done, but in a fork's child, which lacks
    its thread; a call of that child keeps what it pinned. The call then
    makes its workbook."""
    waited = {"another wrapper re-initialised 1,000 times": 0,
              "the waiting call's own options re-initialised": 1,
              "a fork: another wrapper re-initialised 1,000 times in the child": [["ok", 0], 0],
              "a fork: the waiting call's own options re-initialised in the child": [["ok", [0, 0]], 0],
              "a fork: a call of the child that re-initialises what it converted": [["ok", [True, True, False]], 0]}
    return [[waited[road], True, False], 0, 0]


class WaitingCallTests(unittest.TestCase):
    def test_only_what_a_waiting_call_converted_is_kept(self):
        outcomes = support.cases_in_children("test_handle_pins", ("waiting",), len(WAITING))
        for index, road in enumerate(WAITING):
            with self.subTest(road=road):
                self.assertEqual(outcomes[index], expected_waiting(road))


@unittest.skipUnless(NOMEMORY, "the interpreter cannot fail an allocation on demand")
class FullRoomTests(unittest.TestCase):
    def test_one_allocation_failing_with_the_room_full(self):
        outcomes = support.cases_in_children("test_handle_pins", ("room",), len(ROOM_CASES))
        failed = dict(((road, room), []) for road in ROOMS for room in (8, 16))
        for index, (road, room, failing) in enumerate(ROOM_CASES):
            with self.subTest(road=road, room=room, failing=failing):
                self.assertNotEqual(outcomes[index][0], "died")
                (result, stored, marked), added, faults = outcomes[index]
                self.assertEqual((added, faults), (0, 0))
                # the pin's MemoryError, or a conversion's own failure as
                # its allocation fails (the any-value converter's imports)
                self.assertIn(result, ("ok", "MemoryError") if road == "given up with the room full" else
                              ("ok", "MemoryError", "ImportError"))
                if result == "MemoryError":
                    failed[road, room].append(failing)
                # every wrapper stored holds the object its conversion
                # found; a failure ends the conversions, the items ahead of
                # it stored (ahead of the wrapper after the room, when its
                # conversion or pin failed)
                self.assertEqual(marked, stored)
                self.assertIn(stored, (room + 1,) if result == "ok" else (room, room + 1))
        for room in (8, 16):
            with self.subTest(road="pinned with the room full", room=room):
                self.assertTrue(failed["pinned with the room full", room])  # the growth of the pins among them


if __name__ == "__main__":
    unittest.main()
