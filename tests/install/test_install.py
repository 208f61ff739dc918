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
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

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


class ToolsInstallTest(unittest.TestCase):
    """tools/install for the venvs of one interpreter, one after the other,
    through one module-only build folder of its own."""

    def setUp(self):
        if os.path.exists(os.path.join(BUILD, "sanitizer-preload")):
            self.skipTest("tools/install builds without the sanitizers; the plain build tests it")
        self.root = tempfile.mkdtemp(prefix="zaviz-tools-install-")
        self.addCleanup(shutil.rmtree, self.root)

    def venv(self, name):
        folder = os.path.join(self.root, name)
        subprocess.run([sys.executable, "-m", "venv", "--without-pip", folder], check=True)
        python = os.path.join(folder, "bin", "python")
        site_folder = subprocess.run([python, "-c", "import sysconfig; print(sysconfig.get_path('platlib'))"],
                                     stdout=subprocess.PIPE, universal_newlines=True, check=True).stdout.strip()
        return python, site_folder

    def tools_install(self, python, build, *cmake_arguments):
        command = [os.path.join(ROOT, "tools", "install"), "--python", python, "--build", build]
        if cmake_arguments:
            command += ["--"] + list(cmake_arguments)
        return subprocess.run(command, cwd=self.root, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True)

    def imported_from(self, python):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "PYTHONNOUSERSITE": "1",
               "PYTHONDONTWRITEBYTECODE": "1", "PYTHONPATH": SIBLINGS,
               "NETCORE_WRAPPER_NETCORE_DIR_vornal": os.path.join(STAGE, "platform", "dotnet"),
               "NETCORE_WRAPPER_ASSEMBLY_DIR_vornal": os.path.join(STAGE, "platform", "assemblies")}
        with tempfile.TemporaryDirectory() as empty:
            result = subprocess.run([python, "-c", REPORT], env=env, cwd=empty, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, universal_newlines=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout.strip().splitlines()[-1])

    def test_each_venv_gets_its_own_module_and_nothing_else_is_written(self):
        first, first_site = self.venv("first")
        second, second_site = self.venv("second")
        own_site = sysconfig.get_path("platlib")
        own_before = files_under(own_site)
        build = os.path.join(self.root, "build")

        # A build folder made for another interpreter is left alone.
        with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
            cache = f.read()
        refused = self.tools_install(first, BUILD)
        self.assertEqual(refused.returncode, 2, refused.stdout + refused.stderr)
        self.assertIn("builds the module for %s, not for %s" % (sys.executable, first), refused.stderr)
        with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
            self.assertEqual(f.read(), cache)
        self.assertFalse(os.path.exists(os.path.join(first_site, "vornal")))

        # Without optimisation the module compiles in a third of the time;
        # where it goes does not depend on it.
        built = os.path.join(build, "stage", "py", TAG, "site", "vornal", MODULE_NAME)
        installed = {}
        for python, site_folder, arguments in [(first, first_site, ["-DCMAKE_BUILD_TYPE=None"]),
                                               (second, second_site, [])]:
            result = self.tools_install(python, build, *arguments)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            target = os.path.join(site_folder, "vornal", MODULE_NAME)
            self.assertEqual(files_under(site_folder), [os.path.join("vornal", MODULE_NAME)], python)
            self.assertTrue(filecmp.cmp(target, built, shallow=False), "installed as built")
            lines = result.stdout.splitlines()
            self.assertEqual(len(lines), 2, result.stdout)
            self.assertRegex(lines[0], r"^tools/install: building vornal\.zaviz for CPython .* done in \d+ s$")
            self.assertEqual(lines[1], "tools/install: installing ... " + target)
            installed[python] = (target, os.stat(target).st_mtime_ns, os.stat(built).st_mtime_ns)

        # The second install configured the folder again for its venv and
        # kept the module compiled for the first.
        self.assertEqual(installed[first][2], installed[second][2], "the module was not compiled again")
        self.assertEqual(os.stat(installed[first][0]).st_mtime_ns, installed[first][1], "the first venv untouched")
        self.assertEqual(files_under(first_site), [os.path.join("vornal", MODULE_NAME)])
        self.assertEqual(files_under(own_site), own_before, "nothing in the interpreter's own site-packages")

        for python in (first, second):
            with self.subTest(python):
                report = self.imported_from(python)
                self.assertEqual(report["zaviz"], installed[python][0])
                self.assertEqual((report["version"], report["book"]), ("23.6.0.0", "Workbook"))


if __name__ == "__main__":
    unittest.main()
