"""The commands of tools/ answer --help and refuse what they do not take,
without building anything.

Each command runs from a copy of tools/ (and of the script that tells an
interpreter's site-packages, which tools/install runs) in a folder of its
own (its root, as the commands find it), with stand-ins first on the PATH for the
programs a build or an install would run, which note every call: --help
prints the usage on standard output and exits 0; an unknown option, a
missing value, a value given after '=' (or to an option that takes none),
a value that a build would read only at its end, a path it could not
write or make, a ZAVIZ_JOBS that is no number above 0 without a leading
zero or an argument the command does not take prints one line saying
which, then the same usage, on standard error and exits 2; an interpreter
the build is not for (or a version tools/bench does not take), or a
command that is no program, one line alone; and none of them calls one of
those programs, writes a file or makes a folder. A command that builds in
a folder whose lock another holds says in one line that it waits, and
builds once the holder dies.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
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
    # Values that would be read only after a build are checked first.
    ("bench", ["--rounds", "abc"], "--rounds takes a number above 0 without a leading zero, not 'abc'"),
    ("bench", ["--python", "3.11", "--rounds", "0"], "--rounds takes a number above 0 without a leading zero, not '0'"),
    ("bench", ["--rounds", "-5"], "--rounds takes a number above 0 without a leading zero, not '-5'"),
    ("bench", ["--rounds", "04"], "--rounds takes a number above 0 without a leading zero, not '04'"),
    ("bench", ["--out", "."], "--out names a folder, not a file: ."),
    ("build", ["--what", "the module"], "--what needs --log (it is what the --log line says is built)"),
    # Paths that cannot be written (run from the folder that holds root/).
    ("bench", ["--out", "root/tools/bench/figures.md"],
     "--out names a file that cannot be written: root/tools/bench/figures.md"),
    ("bench", ["--rounds", "3", "--out", "root/tools/bench/more/figures.md"],
     "--out names a file that cannot be written: root/tools/bench/more/figures.md"),
    ("build", ["--log", "logs/build.log"], "--log names a file whose folder does not exist: logs/build.log"),
    ("build", ["--build", "out", "--log", "out/more/build.log"],
     "--log names a file whose folder does not exist: out/more/build.log"),
    ("build", ["--log", "root/tools/bench/build.log"],
     "--log names a file whose folder is a file: root/tools/bench/build.log"),
    # A log that is a folder: one that exists, a name ending in "/", the build folder.
    ("build", ["--log", "."], "--log names a folder, not a file: ."),
    ("build", ["--log", "logs/"], "--log names a folder, not a file: logs/"),
    ("build", ["--build", "out", "--log", "out"], "--log names a folder, not a file: out"),
    # Folders that are files or cannot be made (below a file).
    ("build", ["--build", "root/tools/bench"], "--build names a file, not a folder: root/tools/bench"),
    ("build", ["--build", "root/tools/bench/build", "--log", "root/tools/bench/build/build.log"],
     "--build names a folder that cannot be made: root/tools/bench/build"),
    ("bench", ["--build", "root/tools/bench"], "--build names a file, not a folder: root/tools/bench"),
    ("bench", ["--build", "root/tools/bench/more/build"],
     "--build names a folder that cannot be made: root/tools/bench/more/build"),
    ("install", ["--python", sys.executable, "--build", "root/tools/bench"],
     "--build names a file, not a folder: root/tools/bench"),
    ("install", ["--python", sys.executable, "--build", "root/tools/bench/build"],
     "--build names a folder that cannot be made: root/tools/bench/build"),
    ("install", ["--python", sys.executable, "--prefix", "root/tools/bench"],
     "--prefix names a file, not a folder: root/tools/bench"),
    ("install", ["--python", sys.executable, "--prefix", "root/tools/bench/prefix"],
     "--prefix names a folder that cannot be made: root/tools/bench/prefix"),
    ("zaviz-env", ["--build", "root/tools/bench", "python"],
     "--build names a file, not a build folder: root/tools/bench (tools/demo builds one into build/, the folder "
     "taken by default)"),
    # After '=': an option the command does not take, a flag.
    ("test", ["--jobs=2"], "unknown option --jobs"),
    ("prereqs", ["--module-only=yes"], "--module-only takes no value"),
    ("build", ["--sanitize=1"], "--sanitize takes no value"),
    ("install", ["--python", "3.11", "--strip="], "--strip takes no value"),
] + [(name, ["--bogus"], "unknown option --bogus") for name in TOOLS] + [
    (name, ["--help=yes"], "--help takes no value") for name in TOOLS] + [
    # One convention: an option's value is the next argument.
    (name, ["--python=3.11"], "--python=3.11: an option's value is the next argument (--python 3.11), never after '='")
    for name in TOOLS if name not in ("prereqs", "test")] + [
    (name, ["--python=3.11"], "unknown option --python") for name in ("prereqs", "test")]


# The site-packages script, beside tools/ in the copy.
COPIED = ["tools", os.path.join("cmake", "interpreter_site.py")]


def copy_root(root):
    for path in COPIED:
        source, copy = os.path.join(ROOT, path), os.path.join(root, path)
        if os.path.isdir(source):
            shutil.copytree(source, copy)
        else:
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            shutil.copy2(source, copy)


def stopped(process):
    """Kills a process that may still run, waits for it and closes its pipes."""
    process.kill()
    process.wait()
    for stream in (process.stdin, process.stdout, process.stderr):
        if stream:
            stream.close()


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
        copy_root(cls.root)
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
        made_before = set(os.listdir(self.folder))
        result = subprocess.run([os.path.join(self.root, "tools", name)] + arguments, cwd=self.folder,
                                env=env or self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                universal_newlines=True, timeout=60)
        made = sorted(set(os.listdir(self.folder)) - made_before - {os.path.basename(self.calls)})
        found = files_under(self.root)
        changed = sorted(path for path in set(found) | set(self.tree) if found.get(path) != self.tree.get(path))
        called = ""
        if os.path.exists(self.calls):
            with open(self.calls) as f:
                called = f.read()
            os.remove(self.calls)
        if changed:  # the next run starts from the copy as it was
            shutil.rmtree(self.root)
            copy_root(self.root)
        command = " ".join(["tools/" + name] + arguments)
        self.assertEqual(made, [], "%s made files or folders beside its root" % command)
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

    def pyenv(self, *minors):
        """A pyenv root of its own whose versions folder has an interpreter
        of each minor version given (a script that tells its version)."""
        root = tempfile.mkdtemp(prefix="pyenv-", dir=self.folder)
        for minor in minors:
            folder = os.path.join(root, "versions", "3.%d.99" % minor, "bin")
            os.makedirs(folder)
            with open(os.path.join(folder, "python3"), "w") as f:
                f.write('#!/bin/sh\necho "3 %d 99"\n' % minor)
            os.chmod(os.path.join(folder, "python3"), 0o755)
        return root

    def test_an_interpreter_the_build_is_not_for_is_refused_before_building(self):
        minor = sys.version_info[1]
        other = 6 if minor != 6 else 7
        empty, fake = self.pyenv(), self.pyenv(minor)
        fake_python = os.path.join(fake, "versions", "3.%d.99" % minor, "bin", "python3")
        cases = [
            ("bench", ["--python", "3.9"], empty, "no CPython 3.9 to build for in %s/versions (it has: none)" % empty),
            ("bench", ["--python", "3.%d" % minor, "--python", "3.%d" % other], fake,
             "no CPython 3.%d to build for in %s/versions (it has: py3%d: %s)" % (other, fake, minor, fake_python)),
            ("demo", ["--python", "3.%d" % other], fake,
             "no CPython 3.%d to build for in %s/versions (it has: py3%d: %s)" % (other, fake, minor, fake_python)),
            # Another interpreter of the version the build has: not the one it is for.
            ("demo", ["--python", sys.executable], fake,
             "the build is for %s as py3%d, not for %s (it has: py3%d: %s)"
             % (fake_python, minor, sys.executable, minor, fake_python)),
            # No CPython 3.6 to 3.11: a version, a path that does not exist.
            ("build", ["--python", "2.7"], fake, "'2.7' is no CPython 3.6 to 3.11"),
            ("build", ["--python", sys.executable, "--python", "/nonexistent/python"], fake,
             "'/nonexistent/python' is no CPython 3.6 to 3.11"),
            # tools/bench takes versions alone, and only those.
            ("bench", ["--python", "3.12"], fake, "--python takes a version 3.6 to 3.11, not '3.12'"),
            ("bench", ["--python", "py311"], fake, "--python takes a version 3.6 to 3.11, not 'py311'"),
        ]
        for name, arguments, root, line in cases:
            with self.subTest(" ".join([name] + arguments)):
                env = dict(self.env, PYENV_ROOT=root)
                result = self.run_tool(name, arguments, env)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (2, "", "tools/%s: %s\n" % (name, line)))

    def configured(self, targets):
        """A build folder that looks configured with Ninja (its build.ninja
        made from its CMakeCache.txt and from CMakeLists.txt, its lock file
        left by the build that configured it), and a ninja
        that knows the targets given, answers what build.ninja is made from
        and notes any other call as the programs do."""
        build = tempfile.mkdtemp(prefix="build-", dir=self.folder)
        for name, text in (("CMakeLists.txt", "# the source\n"), ("CMakeCache.txt", "ZAVIZ_PYTHONS:STRING=kept\n"),
                           ("build.ninja", "# kept\n"), ("build.lock", "")):
            with open(os.path.join(build, name), "w") as f:
                f.write(text)
        os.utime(os.path.join(build, "build.ninja"), (2000000000, 2000000000))
        programs = tempfile.mkdtemp(prefix="ninja-", dir=self.folder)
        with open(os.path.join(programs, "ninja"), "w") as f:
            f.write('#!/bin/sh\ncase "$*" in\n'
                    '  *"-t targets all") for t in %s; do echo "$t: phony"; done ;;\n'
                    '  *"-t query build.ninja") printf "build.ninja:\\n  input: RERUN_CMAKE\\n    %s\\n'
                    '    | CMakeCache.txt\\n    | %s\\n  outputs:\\n    x\\n" ;;\n'
                    '  *) echo "ninja $*" >>"%s"; exit 1 ;;\nesac\n'
                    % (" ".join(targets), os.path.join(build, "CMakeFiles", "cmake.verify_globs"),
                       os.path.join(build, "CMakeLists.txt"), self.calls))
        os.chmod(os.path.join(programs, "ninja"), 0o755)
        return build, programs

    def test_a_configured_folder_is_left_as_it_was_by_a_refusal(self):
        minor = sys.version_info[1]
        root = self.pyenv(minor)
        build, programs = self.configured(["all", "demo", "stage_py3%d" % minor])
        env = dict(self.env, PYENV_ROOT=root, PATH=programs + os.pathsep + self.env["PATH"])
        usage = self.usage_of("build")
        cases = [(["--python", "2.7"], "'2.7' is no CPython 3.6 to 3.11\n"),
                 (["--python", "/nonexistent/python"], "'/nonexistent/python' is no CPython 3.6 to 3.11\n"),
                 (["--target", "demo", "--target", "nosuch"],
                  "no target nosuch in %s (ninja -C %s -t targets lists them)\n%s" % (build, build, usage)),
                 (["--log", os.path.join(build, "logs", "build.log")],
                  "--log names a file whose folder does not exist: %s\n%s"
                  % (os.path.join(build, "logs", "build.log"), usage))]
        kept = files_under(build)
        for arguments, line in cases:
            with self.subTest(" ".join(arguments)):
                result = self.run_tool("build", ["--build", build] + arguments, env)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (2, "", "tools/build: " + line))
                self.assertEqual(files_under(build), kept)

    def test_a_target_a_configure_could_add_is_left_to_the_build(self):
        # The folder has no stage target for the interpreter the build is
        # for, cmake arguments are given or a file build.ninja is made from
        # is newer: the configure runs (the stand-in cmake fails).
        minor = sys.version_info[1]
        build, programs = self.configured(["all", "stage_py3%d" % minor])
        other = 6 if minor != 6 else 7
        env = dict(self.env, PYENV_ROOT=self.pyenv(minor, other), PATH=programs + os.pathsep + self.env["PATH"])
        cases = [(["--target", "stage_py3%d" % other], None), (["--python", sys.executable, "--target", "nosuch",
                                                                "--", "-DZAVIZ_BENCH=ON"], None),
                 (["--python", sys.executable, "--target", "nosuch"], "CMakeLists.txt")]
        for arguments, newer in cases:
            with self.subTest(" ".join(arguments)):
                if newer:
                    os.utime(os.path.join(build, newer), (2100000000, 2100000000))
                result = subprocess.run([os.path.join(self.root, "tools", "build"), "--build", build] + arguments,
                                        cwd=self.folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        universal_newlines=True, timeout=60)
                with open(self.calls) as f:
                    called = f.read()
                os.remove(self.calls)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertTrue(called.startswith("cmake -S %s -B %s" % (self.root, build)), called)

    def test_a_number_of_jobs_below_one_or_no_number_is_refused_before_building(self):
        usages = {name: self.usage_of(name) for name in BUILDING}
        for name in BUILDING:
            arguments = ["--python", sys.executable] if name == "install" else []
            for jobs in ("abc", "0", "-1", "2x", "04"):
                with self.subTest(name=name, jobs=jobs):
                    result = self.run_tool(name, arguments, dict(self.env, ZAVIZ_JOBS=jobs))
                    self.assertEqual((result.returncode, result.stdout, result.stderr),
                                     (2, "", "tools/%s: ZAVIZ_JOBS takes a number above 0 without a leading zero, "
                                             "not '%s'\n%s" % (name, jobs, usages[name])))

    def test_a_build_folder_from_the_environment_that_is_a_file_is_refused(self):
        result = self.run_tool("zaviz-env", ["python"], dict(self.env, ZAVIZ_BUILD="root/tools/bench"))
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (2, "", "tools/zaviz-env: ZAVIZ_BUILD names a file, not a build folder: root/tools/bench "
                                 "(tools/demo builds one into build/, the folder taken by default)\n%s"
                                 % self.usage_of("zaviz-env")))

    def test_a_build_waits_while_another_holds_the_folder_and_goes_on_when_it_dies(self):
        # Each command that builds, in a root of its own (its folders are
        # made), with the lock of the folder it builds in held by another
        # process; the stand-in cmake it calls once the holder is killed
        # fails.
        cases = [("build", ["--build", "out"], "out"), ("bench", ["--build", "out"], "out"),
                 ("install", ["--python", sys.executable, "--build", "out"], "out"),
                 ("demo", [], os.path.join("root", "build")), ("test", [], os.path.join("root", "build"))]
        hold = "import fcntl, sys; f = open(sys.argv[1], 'a'); fcntl.flock(f, fcntl.LOCK_EX); print('held', flush=True); " \
               "sys.stdin.read()"
        for name, arguments, folder in cases:
            with self.subTest(name):
                top = tempfile.mkdtemp(prefix="lock-", dir=self.folder)
                self.addCleanup(shutil.rmtree, top)
                copy_root(os.path.join(top, "root"))
                os.makedirs(os.path.join(top, folder))
                holder = subprocess.Popen([sys.executable, "-c", hold, os.path.join(top, folder, "build.lock")],
                                          stdin=subprocess.PIPE, stdout=subprocess.PIPE, universal_newlines=True)
                self.addCleanup(stopped, holder)
                self.assertEqual(holder.stdout.readline(), "held\n")
                tool = subprocess.Popen([os.path.join(top, "root", "tools", name)] + arguments, cwd=top, env=self.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)
                self.addCleanup(stopped, tool)
                watchdog = threading.Timer(60, tool.kill)  # a tool that never says it waits is stopped
                watchdog.start()
                self.addCleanup(watchdog.cancel)
                line = tool.stderr.readline()
                self.assertEqual(line, "tools/%s: waiting for another build in %s/ to end (it holds %s)\n"
                                 % (name, folder, os.path.join(folder, "build.lock")))
                self.assertFalse(os.path.exists(self.calls), "it ran programs while it waited")
                holder.kill()
                _, errors = tool.communicate(timeout=60)
                watchdog.cancel()
                with open(self.calls) as f:
                    called = f.read()
                os.remove(self.calls)
                self.assertEqual(tool.returncode, 1, errors)
                configure = called.split("\n")[0].split(" ")
                self.assertEqual(configure[:4], ["cmake", "-S", os.path.join(top, "root"), "-B"], called)
                self.assertEqual(os.path.join(top, configure[4]), os.path.join(top, folder), called)

    def test_a_build_without_flock_says_so_before_building(self):
        # A PATH of the stand-ins and of every other program but flock.
        programs = tempfile.mkdtemp(prefix="no-flock-", dir=self.folder)
        self.addCleanup(shutil.rmtree, programs)
        for folder in self.env["PATH"].split(os.pathsep):
            for program in os.listdir(folder) if os.path.isdir(folder) else []:
                link = os.path.join(programs, program)
                if program != "flock" and not os.path.lexists(link):
                    os.symlink(os.path.join(folder, program), link)
        env = dict(self.env, PATH=programs)
        for name, arguments in (("build", ["--build", "out"]), ("install", ["--python", sys.executable, "--build", "out"])):
            with self.subTest(name):
                result = self.run_tool(name, arguments, env)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (1, "", "tools/%s: flock is missing (Debian's util-linux has it; tools/prereqs "
                                         "installs it)\n" % name))

    def test_a_path_that_cannot_be_written_is_refused_before_building(self):
        # A log that is a link to a place below a file; a prefix whose lib
        # is a file, where the interpreter's site-packages would go; one
        # whose module folder, vornal, is a file.
        fixture = tempfile.mkdtemp(prefix="paths-", dir=self.folder)
        link = os.path.join(fixture, "build.log")
        os.symlink(os.path.join(self.root, "tools", "bench", "build.log"), link)
        prefix = os.path.join(fixture, "prefix")
        os.mkdir(prefix)
        open(os.path.join(prefix, "lib"), "w").close()
        site = subprocess.check_output([sys.executable, os.path.join(ROOT, "cmake", "interpreter_site.py")],
                                       universal_newlines=True).strip().split(";")[1]
        taken = os.path.join(fixture, "taken")
        os.makedirs(os.path.join(taken, site))
        open(os.path.join(taken, site, "vornal"), "w").close()
        cases = [("build", ["--log", link], "--log names a file that cannot be written: %s" % link),
                 ("install", ["--python", sys.executable, "--prefix", prefix],
                  "--prefix names a folder that cannot be written: %s (in %s)"
                  % (prefix, os.path.join(prefix, site, "vornal"))),
                 ("install", ["--python", sys.executable, "--prefix", taken],
                  "--prefix names a folder whose %s is a file, not a folder: %s"
                  % (os.path.join(site, "vornal"), taken))]
        for name, arguments, line in cases:
            with self.subTest(" ".join([name] + arguments)):
                result = self.run_tool(name, arguments)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (2, "", "tools/%s: %s\n%s" % (name, line, self.usage_of(name))))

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

    def test_a_command_that_is_no_program_is_refused_by_the_tool(self):
        for command in ("no-such-command", "cd", os.path.join(self.build, "stage")):
            with self.subTest(command):
                result = self.zaviz_env(command, "x")
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (2, "", "tools/zaviz-env: no command '%s' (neither on the PATH nor an executable "
                                         "file)\n" % command))

    def test_an_interpreter_not_in_the_build_is_refused_with_the_interpreter_of_each_tag(self):
        result = self.zaviz_env("--python", "/no/python3", "python", "-c", "print('ran')")
        tags = sorted((int(t[3:]), t) for t in ("py3%d" % sys.version_info[1], "py3%d" % self.other))
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (2, "", "tools/zaviz-env: no interpreter '/no/python3' in this build (it has: %s)\n"
                                 % ", ".join("%s: %s" % (tag, sys.executable) for _, tag in tags)))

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
