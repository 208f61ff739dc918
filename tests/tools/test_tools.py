"""The commands of tools/ answer --help and refuse what they do not take,
without building anything.

Each command runs from a copy of tools/ in a folder of its own (its root,
as the commands find it), with stand-ins first on the PATH for the
programs a build or an install would run, which note every call: --help
prints the usage on standard output and exits 0; an unknown option, a
missing value or an argument the command does not take prints one line
saying which, then the same usage, on standard error and exits 2; and
neither calls one of those programs or writes a file.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOLS = ["bench", "build", "demo", "install", "prereqs", "test", "zaviz-env"]
# What a build, a test run or an install would call.
PROGRAMS = ["cmake", "ctest", "ninja", "make", "g++", "apt-get", "sudo", "valgrind"]
# The tools that build, and so take ZAVIZ_JOBS, whether they read it or
# hand it to tools/build.
BUILDING = ["bench", "build", "demo", "install", "test"]

# A wrong argument of each kind, and the line that names it.
REFUSED = [
    ("bench", ["--rounds"], "--rounds needs a value"),
    ("bench", ["--python", "3.11", "--verbose"], "unknown option --verbose"),
    ("build", ["--build"], "--build needs a value"),
    ("build", ["--target", "--sanitize"], "--target needs a value"),
    ("demo", ["--python"], "--python needs a value"),
    ("demo", ["3.11"], "unexpected argument 3.11"),
    ("install", ["--python", "3.11", "--prefix"], "--prefix needs a value"),
    ("install", ["--strip"], "--python is required"),
    ("prereqs", ["--module-only", "all"], "unexpected argument all"),
    ("test", ["--jobs", "4"], "unknown option --jobs"),
    ("zaviz-env", ["--python"], "--python needs a value"),
    ("zaviz-env", ["--build", "build", "--help"], "--help is taken only as the first argument"),
] + [(name, ["--bogus"], "unknown option --bogus") for name in TOOLS]


def files_under(folder):
    """Every file under a folder with its bytes and mode."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = (f.read(), os.stat(path).st_mode)
    return found


class ToolsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="zaviz-tools-")
        cls.root = os.path.join(cls.folder, "root")
        shutil.copytree(os.path.join(ROOT, "tools"), os.path.join(cls.root, "tools"))
        cls.tree = files_under(cls.root)
        cls.calls = os.path.join(cls.folder, "calls.log")
        programs = os.path.join(cls.folder, "programs")
        os.mkdir(programs)
        for program in PROGRAMS:
            path = os.path.join(programs, program)
            with open(path, "w") as f:
                f.write('#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' % (program, cls.calls))
            os.chmod(path, 0o755)
        cls.env = {key: value for key, value in os.environ.items() if not key.startswith("ZAVIZ_")}
        cls.env["PATH"] = programs + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def run_tool(self, name, arguments, env=None):
        result = subprocess.run([os.path.join(self.root, "tools", name)] + arguments, cwd=self.folder,
                                env=env or self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                universal_newlines=True, timeout=60)
        found = files_under(self.root)
        changed = sorted(path for path in set(found) | set(self.tree) if found.get(path) != self.tree.get(path))
        called = ""
        if os.path.exists(self.calls):
            with open(self.calls) as f:
                called = f.read()
            os.remove(self.calls)
        if changed:  # the next run starts from the copy as it was
            shutil.rmtree(self.root)
            shutil.copytree(os.path.join(ROOT, "tools"), os.path.join(self.root, "tools"))
        command = " ".join(["tools/" + name] + arguments)
        self.assertEqual(changed, [], "%s wrote under its root" % command)
        self.assertEqual(called, "", "%s ran programs" % command)
        return result

    def usage_of(self, name):
        result = self.run_tool(name, ["--help"])
        self.assertEqual((result.returncode, result.stderr), (0, ""), name)
        return result.stdout

    def test_help_prints_the_usage(self):
        for name in TOOLS:
            with self.subTest(name):
                usage = self.usage_of(name)
                self.assertTrue(usage.startswith("Usage: tools/%s" % name), usage)
                with open(os.path.join(ROOT, "tools", name)) as f:
                    script = f.read()
                # Every option the command takes and every variable it reads.
                options = set(re.findall(r"^\s+((?:--[a-z-]+(?: \| )?)+)\)", script, re.M))
                options = {option for group in options for option in group.split(" | ")}
                variables = set(re.findall(r"\$\{(ZAVIZ_[A-Z_]+)", script))
                variables |= {"ZAVIZ_JOBS"} if name in BUILDING else set()
                self.assertIn("--help", options)
                for word in sorted(options | variables):
                    self.assertRegex(usage, r"(^|\s|\[)%s\b" % re.escape(word), name)

    def test_wrong_arguments_print_one_line_and_the_usage(self):
        usages = {name: self.usage_of(name) for name in TOOLS}
        for name, arguments, line in REFUSED:
            with self.subTest(" ".join([name] + arguments)):
                result = self.run_tool(name, arguments)
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertEqual(result.stderr, "tools/%s: %s\n%s" % (name, line, usages[name]))


class ZavizEnvTest(unittest.TestCase):
    """tools/zaviz-env over a stage of its own: the module of the running
    interpreter staged (a file of the module's name), another interpreter
    staged without its module."""

    def setUp(self):
        self.build = tempfile.mkdtemp(prefix="zaviz-env-")
        self.addCleanup(shutil.rmtree, self.build)
        minor = sys.version_info[1]
        self.other = 6 if minor != 6 else 7
        for tag_minor, built in ((minor, True), (self.other, False)):
            folder = os.path.join(self.build, "stage", "py", "py3%d" % tag_minor)
            os.makedirs(os.path.join(folder, "site", "vornal"))
            with open(os.path.join(folder, "python"), "w") as f:
                f.write(sys.executable + "\n")
            if built:
                open(os.path.join(folder, "site", "vornal", "zaviz.so"), "w").close()
        self.built = "3.%d" % minor

    def zaviz_env(self, *arguments):
        env = {key: value for key, value in os.environ.items() if not key.startswith("ZAVIZ_")}
        return subprocess.run([os.path.join(ROOT, "tools", "zaviz-env"), "--build", self.build] + list(arguments),
                              env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True,
                              timeout=60)

    def test_help_after_the_options_belongs_to_the_command(self):
        result = self.zaviz_env("python", "-c", "import sys; print(sys.argv[1:])", "--help")
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "['--help']\n", ""))

    def test_an_interpreter_whose_module_is_not_built_is_refused(self):
        for wanted in ("3.%d" % self.other, "py3%d" % self.other):
            with self.subTest(wanted):
                result = self.zaviz_env("--python", wanted, "python", "-c", "print('ran')")
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertEqual(result.stderr,
                                 "tools/zaviz-env: no module for '%s' in %s (it has the module for: %s); "
                                 "cmake --build %s --target stage_py3%d builds it\n"
                                 % (wanted, self.build, self.built, self.build, self.other))
        result = self.zaviz_env("--python", self.built, "python", "-c", "print('ran')")
        self.assertEqual((result.returncode, result.stdout), (0, "ran\n"), result.stderr)


if __name__ == "__main__":
    unittest.main()
