"""An import of vornal.zaviz that failed, tried again in the same process:
one allocation of the first attempt fails (the interpreter's own test
hooks), at points spread over the whole import, each in a fresh
interpreter; the second attempt gives the module a first import gives,
every type's own dictionary with the same keys, in the same order, of the
same kinds of value, and a workbook made, saved and opened again works."""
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


if __name__ == "__main__":
    unittest.main()
