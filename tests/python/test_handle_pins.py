"""Only the handles a call converted are kept: a call pins each handle it
converted until it is done, and a handle that a wrapper gives up is kept
only while a call pins it; any other is released at once, whatever other
calls are under way on other threads, and in the child of a fork whose
parent had calls under way, which keeps the pins of its own calls only
and releases what the other threads' calls alone kept, each handle once,
in the order they were given up. Giving up a pinned handle allocates nothing;
a pin that cannot be recorded fails its conversion with MemoryError
before the managed call. Each case runs in a child interpreter (the
stand-in aborted on a released handle that a call then used)."""
import gc
import io
import json
import os
import random
import signal
import threading
import time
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
# A fork while another thread's call pins its options, and what the child
# then does with pins of its own on threads it starts.
AT_FORK = ("a call in flight on another thread", "a call in flight on another thread, its options given up",
           "only a pinned call made earlier")
IN_CHILD = ("a child thread's waiting call, its options re-initialised by the child's main thread",
            "child threads started and joined around pinned calls")
FORK_CASES = [(at, then) for at in AT_FORK for then in IN_CHILD]
# How long a fork's child may take before it counts as hung.
FORK_SECONDS = 20
# The orphans of a fork's child: two calls on other threads each pin as
# many wrappers, all of them re-initialised in one shuffled order, then the
# process forks; what in the child releases them.
ORPHANS_PER_CALL = 3000
ORPHAN_ROADS = ("the child's first handle given up", "the child's first pinned call done")
TABLES = {"waiting": WAITING, "room": ROOM_CASES, "fork": FORK_CASES, "orphans": ORPHAN_ROADS}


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


def tagged_options():
    """Parse options tagged with a value their new object lacks (parse)."""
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
    wrapper = tagged_options()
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
    """action() run in a child forked from this process: its JSON result
    and wait status, or [None, "hung"] for a child killed after
    FORK_SECONDS."""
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
    deadline = time.monotonic() + FORK_SECONDS
    ended, status = os.waitpid(pid, os.WNOHANG)
    while ended == 0:
        if time.monotonic() > deadline:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            os.close(reading)
            return [None, "hung"]
        time.sleep(0.02)
        ended, status = os.waitpid(pid, os.WNOHANG)
    with os.fdopen(reading, "rb") as pipe:
        text = pipe.read().decode()
    return [json.loads(text) if text else None, status]


def run_waiting(road):
    other = tagged_options()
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
    wrappers = [tagged_options() for _ in range(room + 1)]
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
    tagged = [item for item in stored if item.parse]
    result = [result, len(stored), len(tagged)]
    del held, stored, tagged, target
    INTEROP_M.free_handle(shared)
    return result


def load(book, options):
    z.Workbook(io.BytesIO(book), options)


def threads_around_pinned_calls():
    """Rounds of threads that wait and threads that make a pinned call,
    started and joined around pinned calls of this thread."""
    book = saved_book()
    for _ in range(3):
        done = threading.Event()
        waiters = [threading.Thread(target=done.wait, args=(5,)) for _ in range(2)]
        workers = [threading.Thread(target=load, args=(book, z.LoadOptions())) for _ in range(2)]
        for thread in waiters + workers:
            thread.start()
        for thread in workers:
            thread.join()
        for _ in range(5):
            load(book, z.LoadOptions())
        done.set()
        for thread in waiters:
            thread.join()
    return "ok"


def in_the_child(then):
    """What a fork's child does, with the live handles it adds and the
    stand-in's faults."""
    before, faults = live(), support.control().fault_count()
    result = while_waiting(reinitialised) if then == IN_CHILD[0] else threads_around_pinned_calls()
    return [result, live() - before, support.control().fault_count() - faults]


def run_fork(at, then):
    """A fork made as `at` says, the child doing `then`: the child's outcome,
    and for a call in flight at the fork, whether it made its workbook and
    still hangs."""
    def forked(options=None):
        if at == AT_FORK[1]:
            options.__init__()
        return in_a_fork(lambda: in_the_child(then))
    if at == AT_FORK[2]:
        load(saved_book(), z.LoadOptions())
        return [forked(), None]
    result, made, hangs = while_waiting(forked)
    return [result, [made, hangs]]


class Finalised(object):
    """Appends its number to `log` when it goes."""

    def __init__(self, number, log):
        self.number, self.log = number, log

    def __del__(self):
        self.log.append(self.number)


def keeping(number, log):
    """Load options whose managed object keeps a Finalised(number, log)
    (in a list held by a managed list planted in its properties) until the
    handle is released."""
    options = z.LoadOptions()
    keeper = support.control().new_list_from(b"arraylist", [[Finalised(number, log)]])
    support.control().bag_store_object(support.handle(options), b"Keeper", keeper)
    support.control().free_handle(keeper)
    return options


def released_in_the_child(road, log, order):
    """In a fork's child: what `road` released, as its finalisers logged it,
    against the order the handles were given up: how many went, whether
    each went once, the first position out of order (None), the live
    handles that went, and the stand-in's faults."""
    before, faults, logged = live(), support.control().fault_count(), len(log)
    if road == ORPHAN_ROADS[0]:
        z.LoadOptions().__init__()
    else:
        load(saved_book(), z.LoadOptions())
    went = log[logged:]
    astray = next((k for k, (number, given_up) in enumerate(zip(went, order)) if number != given_up), None)
    return [len(went), len(set(went)) == len(went), astray, before - live(),
            support.control().fault_count() - faults]


def run_orphans(road):
    """Two slice stores on other threads wait in their last item's
    conversion, each pinning ORPHANS_PER_CALL load options; every wrapper is
    re-initialised, in one shuffled order across both stores, and the
    process forks. The child's outcome (released_in_the_child); in the
    parent, whether the stores then ended well, and whether each managed
    object the wrappers held went once when the stores' lists went."""
    log, stores, wrappers = [], [], []
    for call in range(2):
        target, items, new, plain, shared = fixture("list", ORPHANS_PER_CALL + 1)
        own = [keeping(call * ORPHANS_PER_CALL + k, log) for k in range(ORPHANS_PER_CALL)]
        started, go = threading.Event(), threading.Event()

        def wait(started=started, go=go):
            started.set()
            go.wait(60)
        values = own + [asking_class(str, wait, "x")]
        done = []
        thread = threading.Thread(target=lambda target=target, values=values, done=done: done.append(
            target.__setitem__(slice(0, len(values)), values)))
        thread.start()
        started.wait(60)
        stores.append((thread, go, done, shared))
        wrappers += own
        del target, values
    order = list(range(len(wrappers)))
    random.Random(79).shuffle(order)
    try:
        for number in order:
            wrappers[number].__init__()
        child = in_a_fork(lambda: released_in_the_child(road, log, order))
    finally:
        for thread, go, done, shared in stores:
            go.set()
            thread.join(60)
    ended = [done == [None] for thread, go, done, shared in stores]
    for thread, go, done, shared in stores:
        INTEROP_M.free_handle(shared)
    del stores, wrappers
    gc.collect()
    return [child, ended, sorted(log) == sorted(order)]


def run_case(table, case):
    if table == "orphans":
        return run_orphans(case)
    if table == "fork":
        return run_fork(*case)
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


def expected_fork(at, then):
    """The child ends well, its handles balanced: its own calls keep what
    they pinned (the waiting call's options given up, 1), whatever the
    other threads' calls pinned at the fork; what those had given up and
    only they pinned is released in the child too (one handle fewer), at
    the first handle given up or pinned call done there, so inside a
    re-initialisation that adds one. The call in flight makes its
    workbook."""
    given_up = at == AT_FORK[1]
    own = [0 if given_up else 1, True, False] if then == IN_CHILD[0] else "ok"
    child = [["ok", [own, -1 if given_up else 0, 0]], 0]
    return [[child, None if at == AT_FORK[2] else [True, False]], 0, 0]


class ForkTests(unittest.TestCase):
    def test_a_forks_child_keeps_only_its_own_calls_pins(self):
        outcomes = support.cases_in_children("test_handle_pins", ("fork",), len(FORK_CASES))
        for index, (at, then) in enumerate(FORK_CASES):
            with self.subTest(at=at, then=then):
                self.assertEqual(outcomes[index], expected_fork(at, then))


class OrphanTests(unittest.TestCase):
    def test_a_forks_child_releases_each_orphan_once_in_the_order_given_up(self):
        outcomes = support.cases_in_children("test_handle_pins", ("orphans",), len(ORPHAN_ROADS))
        orphans = 2 * ORPHANS_PER_CALL
        for index, road in enumerate(ORPHAN_ROADS):
            with self.subTest(road=road):
                self.assertEqual(outcomes[index], [[[["ok", [orphans, True, None, orphans, 0]], 0], [True, True], True],
                                                   0, 0])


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
                (result, stored, tagged), added, faults = outcomes[index]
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
                self.assertEqual(tagged, stored)
                self.assertIn(stored, (room + 1,) if result == "ok" else (room, room + 1))
        for room in (8, 16):
            with self.subTest(road="pinned with the room full", room=room):
                self.assertTrue(failed["pinned with the room full", room])  # the growth of the pins among them


if __name__ == "__main__":
    unittest.main()
