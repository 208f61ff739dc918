"""Installing the module for one interpreter, and importing it from there.

Run by ctest with the interpreter whose module it installs, and with
ZAVIZ_BUILD (the build folder), ZAVIZ_INSTALL_TAG (py36 ... py311),
ZAVIZ_CMAKE, ZAVIZ_READELF and ZAVIZ_CONFIGURED_PREFIX set.
"""
import filecmp
import json
import os
import shutil
import site
import subprocess
import sys
import sysconfig
import tempfile
import unittest

BUILD = os.environ["ZAVIZ_BUILD"]
TAG = os.environ["ZAVIZ_INSTALL_TAG"]
CMAKE = os.environ.get("ZAVIZ_CMAKE") or "cmake"
READELF = os.environ.get("ZAVIZ_READELF") or "readelf"
STAGE = os.path.join(BUILD, "stage")
MODULE_NAME = "zaviz" + sysconfig.get_config_var("EXT_SUFFIX")
BUILT_MODULE = os.path.join(STAGE, "py", TAG, "site", "vornal", MODULE_NAME)
SIBLINGS = os.path.join(STAGE, "py", TAG, "siblings")

# What a fresh interpreter reports once vornal.zaviz is imported.
REPORT = r"""
import json, sys
import vornal.zaviz
import vornal.mirrat
book = vornal.zaviz.Workbook()
print(json.dumps({
    "zaviz": vornal.zaviz.__file__,
    "mirrat": vornal.mirrat.__file__,
    "version": str(vornal.zaviz.VERSION),
    "book": type(book).__name__,
    "path": sys.path,
}))
"""


def files_under(folder):
    found = []
    for top, _, names in os.walk(folder):
        found.extend(os.path.relpath(os.path.join(top, name), folder) for name in names)
    return sorted(found)


def install(*arguments, destdir=None):
    env = dict(os.environ)
    env.pop("DESTDIR", None)
    if destdir is not None:
        env["DESTDIR"] = destdir
    result = subprocess.run([CMAKE, "--install", BUILD, "--component", TAG] + list(arguments), env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    if result.returncode != 0:
        raise AssertionError("cmake --install failed:\n" + result.stdout)
    return result.stdout


def sections(path):
    out = subprocess.run([READELF, "-S", "-W", path], stdout=subprocess.PIPE, universal_newlines=True, check=True)
    return {line.split("]", 1)[1].split()[0] for line in out.stdout.splitlines() if "]" in line and "[Nr]" not in line}


def fresh_interpreter(site_folder, platform=True, siblings=True):
    """Runs REPORT in an interpreter whose path holds only the standard
    library, the installed site folder and the stand-in siblings, without
    the interpreter's own site-packages (and an empty folder as the current
    one, which -c puts first)."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "PYTHONNOUSERSITE": "1", "PYTHONDONTWRITEBYTECODE": "1",
           "PYTHONPATH": os.pathsep.join([site_folder] + ([SIBLINGS] if siblings else []))}
    preload = os.path.join(BUILD, "sanitizer-preload")
    if os.path.exists(preload):  # a sanitizer build, as tools/zaviz-env runs it
        with open(preload) as f:
            env["LD_PRELOAD"] = f.read().strip()
        env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1:strict_init_order=1"
        env["UBSAN_OPTIONS"] = "halt_on_error=1:print_stacktrace=1"
    if platform:
        env["NETCORE_WRAPPER_NETCORE_DIR_vornal"] = os.path.join(STAGE, "platform", "dotnet")
        env["NETCORE_WRAPPER_ASSEMBLY_DIR_vornal"] = os.path.join(STAGE, "platform", "assemblies")
    with tempfile.TemporaryDirectory() as empty:
        return subprocess.run([sys.executable, "-S", "-s", "-c", REPORT], env=env, cwd=empty,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="zaviz-install-")
        self.addCleanup(shutil.rmtree, self.root)

    def site_under(self, prefix):
        # The interpreter's own idea of its site-packages under a prefix.
        candidates = [folder for folder in site.getsitepackages([prefix])
                      if os.path.isdir(os.path.join(folder, "vornal"))]
        self.assertEqual(len(candidates), 1, files_under(prefix))
        return candidates[0]

    def test_prefix_holds_the_module_alone_and_imports_from_there(self):
        prefix = os.path.join(self.root, "prefix")
        install("--prefix", prefix)
        first = files_under(prefix)
        site_folder = self.site_under(prefix)
        installed = os.path.join(site_folder, "vornal", MODULE_NAME)
        self.assertEqual(first, [os.path.relpath(installed, prefix)])

        # An older module in its place is replaced, and nothing is added.
        with open(installed, "wb") as f:
            f.write(b"an older build")
        install("--prefix", prefix)
        self.assertEqual(files_under(prefix), first)
        self.assertTrue(filecmp.cmp(installed, BUILT_MODULE, shallow=False), "installed as built")

        result = fresh_interpreter(site_folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        report = json.loads(result.stdout.strip().splitlines()[-1])
        self.assertEqual(report["zaviz"], installed)
        self.assertEqual(os.path.dirname(report["mirrat"]), os.path.join(SIBLINGS, "vornal"))
        self.assertEqual((report["version"], report["book"]), ("23.6.0.0", "Workbook"))
        self.assertEqual(report["path"][:3], ["", site_folder, SIBLINGS])
        others = [entry for entry in report["path"][3:]
                  if not entry.startswith(sys.base_prefix) or "site-packages" in entry]
        self.assertEqual(others, [], "only the standard library besides the two folders")

    def test_installed_module_reports_what_is_missing(self):
        prefix = os.path.join(self.root, "prefix")
        install("--prefix", prefix)
        site_folder = self.site_under(prefix)
        cases = [
            ("no platform folders", dict(platform=False), "(-1007)", "RuntimeError"),
            ("no sibling modules", dict(siblings=False), "(-1009)", "Cannot import the vornal.skevane module"),
        ]
        for name, options, code, cause in cases:
            with self.subTest(name):
                result = fresh_interpreter(site_folder, **options)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("ImportError: One or more errors occurred while loading the module 'vornal.zaviz' "
                              + code, result.stderr)
                self.assertIn(cause, result.stderr)

    def test_without_prefix_the_module_goes_to_the_interpreters_site_packages(self):
        if os.environ.get("ZAVIZ_CONFIGURED_PREFIX"):
            self.skipTest("this build was configured with an install prefix")
        install(destdir=self.root)
        own = sysconfig.get_path("platlib")
        self.assertEqual(files_under(self.root),
                         [os.path.relpath(os.path.join(own, "vornal", MODULE_NAME), os.sep)])

    def test_strip_keeps_the_symbols_and_moves_the_debug_information(self):
        prefix = os.path.join(self.root, "prefix")
        output = install("--prefix", prefix, "--strip")
        installed = os.path.join(self.site_under(prefix), "vornal", MODULE_NAME)
        self.assertEqual(files_under(prefix), [os.path.relpath(installed, prefix)])
        debug_file = [line.split(": ", 1)[1] for line in output.splitlines() if "Debug information: " in line]
        self.assertEqual(len(debug_file), 1, output)
        self.assertTrue(debug_file[0].startswith(os.path.join(BUILD, "debug", ".build-id")), debug_file)

        kept = sections(installed)
        self.assertIn(".symtab", kept)
        self.assertNotIn(".debug_info", kept)
        self.assertIn(".debug_info", sections(debug_file[0]))
        self.assertIn(".debug_info", sections(BUILT_MODULE), "the built module keeps everything")


if __name__ == "__main__":
    unittest.main()
