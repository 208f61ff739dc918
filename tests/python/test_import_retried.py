"""An import of vornal.zaviz that failed, tried again in the same process:
one allocation of the first attempt fails (the interpreter's own test
hooks), at points spread over the whole import, each in a fresh
interpreter; the second attempt gives the module a first import gives,
every type's own dictionary with the same keys, in the same order, of the
same kinds of value, and a workbook made, saved and opened again works.
Over the allocations of the start-up up to the siblings' capsules (where a
failure can leave a sibling imported but not bound to its package) the
points are dense, each in a child forked from one fresh interpreter."""
import concurrent.futures
import json
import shutil
import tempfile
import unittest

from support import run_python

# The points: this many, spread evenly over the allocations of an import.
POINTS = 48

# In a fresh interpreter: the allocation numbered POINT (counted from the
# hooks' start) fails in the first attempt, none in the second (POINT -1: a
# first import alone); then the types of every module of the tree and a
# workbook, or how the second attempt failed.
ATTEMPTS = """
import json, os, sys
point = %d
first = None
if point >= 0:
    import _testcapi
    _testcapi.set_nomemory(point, point + 1)
    try:
        import vornal.zaviz
    except BaseException as error:
        first = type(error).__name__
    finally:
        _testcapi.remove_mem_hooks()
try:
    import vornal.zaviz as z
except BaseException as error:
    print(json.dumps({"first": first, "again": "%%s: %%s" %% (type(error).__name__, error)}))
    sys.exit(0)

from support_tree import attributes

def dictionaries(root):
    return dict((module.__name__ + "." + name, [[key, type(entry).__name__] for key, entry in vars(value).items()])
                for module, name, value in attributes(root) if isinstance(value, type))

workbook = z.Workbook()
workbook.worksheets[0].zaviz.get("B2").put_value(42)
path = os.path.join(%r, "retried-%%d.bin" %% point)
workbook.save(path)
opened = z.Workbook(path).worksheets[0].zaviz.get("B2").value
print(json.dumps({"first": first, "types": dictionaries(z), "opened": opened}))
"""


# The dense points: every STRIDE-th allocation from the start of the import
# to the end of the last sibling's import (vornal.mirrat).
STRIDE = 3

# In a fresh interpreter: the allocations of an import up to the return of
# the import of vornal.mirrat counted (in a forked child), then each dense
# point in a child forked from here, four at a time: the allocation
# numbered point fails in the first attempt, none in the second, which
# must give the module. One line of JSON: the points, how many first
# attempts failed, and the points whose second attempt failed (or that
# died), with what happened.
SIBLINGS = """
import builtins, json, os, sys, _testcapi
import _zaviz_probe as probe
stride = %d

def in_child(run):
    read, write = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(read)
        try:
            answer = run()
        except BaseException as error:
            answer = ["raised", "%%s: %%s" %% (type(error).__name__, error)]
        os.write(write, json.dumps(answer).encode())
        os._exit(0)
    os.close(write)
    return pid, read

def answer_of(pid, read):
    data = b""
    while True:
        chunk = os.read(read, 65536)
        if not chunk:
            break
        data += chunk
    os.close(read)
    _, status = os.waitpid(pid, 0)
    return json.loads(data.decode()) if data else ["died", status]

def count():
    # The import ends there: the start-up fails (-1008).
    original = builtins.__import__
    def hooked(name, *args, **kwargs):
        module = original(name, *args, **kwargs)
        if name == "vornal.mirrat":
            raise RuntimeError("counted")
        return module
    def attempt():
        builtins.__import__ = hooked
        try:
            import vornal.zaviz
        except ImportError:
            pass
        finally:
            builtins.__import__ = original
    return probe.core_allocations(attempt)[1]

def retried(point):
    def run():
        _testcapi.set_nomemory(point, point + 1)
        try:
            import vornal.zaviz
            first = None
        except BaseException as error:
            first = type(error).__name__
        finally:
            _testcapi.remove_mem_hooks()
        try:
            import vornal.zaviz as z
            z.Workbook()
            again = str(z.VERSION)
        except BaseException as error:
            again = "%%s: %%s <- %%r" %% (type(error).__name__, error, error.__cause__)
        return [first, again]
    return run

bound = answer_of(*in_child(count))
points = list(range(0, bound, stride))
pending, running, failed, wrong = list(points), {}, 0, []
while pending or running:
    while pending and len(running) < 4:
        point = pending.pop(0)
        pid, read = in_child(retried(point))
        running[pid] = (point, read)
    pid = next(iter(running))
    point, read = running.pop(pid)
    answer = answer_of(pid, read)
    if answer[:1] == ["died"] or answer[:1] == ["raised"] or answer[1] != "23.6.0.0":
        wrong.append([point, answer])
    else:
        failed += answer[0] is not None
print(json.dumps([bound, len(points), failed, wrong]))
"""


def attempts(point, folder):
    status, out, err = run_python(ATTEMPTS % (point, folder))
    if status != 0:
        return {"crashed": "status %d: %s" % (status, err[-2000:])}
    return json.loads(out.splitlines()[-1])


class RetriedImportTests(unittest.TestCase):
    def test_a_failed_import_then_again_gives_the_module_of_a_first_import(self):
        status, out, err = run_python("import _zaviz_probe as probe\n"
                                      "print(probe.core_allocations(lambda: __import__('vornal.zaviz'))[1])\n")
        self.assertEqual(status, 0, err)
        allocations = int(out.split()[-1])
        points = [allocations * (2 * i + 1) // (2 * POINTS) for i in range(POINTS)]
        folder = tempfile.mkdtemp(prefix="zaviz-retried-")
        self.addCleanup(shutil.rmtree, folder, True)
        clean = attempts(-1, folder)
        self.assertEqual(clean.get("opened"), 42, clean)
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            found = list(pool.map(lambda point: attempts(point, folder), points))
        failed = 0
        for point, result in zip(points, found):
            with self.subTest(point=point):
                self.assertNotIn("crashed", result)
                self.assertNotIn("again", result)
                failed += result["first"] is not None
                differ = sorted(name for name in set(clean["types"]) | set(result["types"])
                                if clean["types"].get(name) != result["types"].get(name))
                self.assertEqual(differ, [])
                self.assertEqual(result["opened"], 42)
        # Most points fall inside the import, and fail it.
        self.assertGreater(failed, POINTS // 2)

    def test_a_failed_import_among_the_siblings_then_again(self):
        # Among these points are those where the interpreter fails to bind
        # a sibling it imported to vornal: the sibling stays in sys.modules
        # but is no attribute of the package.
        status, out, err = run_python(SIBLINGS % STRIDE)
        self.assertEqual(status, 0, err)
        bound, points, failed, wrong = json.loads(out.splitlines()[-1])
        self.assertGreater(bound, 500)
        self.assertEqual(wrong, [])
        self.assertGreater(failed, points // 2)


if __name__ == "__main__":
    unittest.main()
