"""python -m codegen --bindings DIR --out DIR

Reads the description, checks it and writes the generated C++ into the
output folder, rewriting only the files whose text changed (so that an
unchanged file is not compiled again) and removing generated files that are
no longer made. sources.txt in the output folder lists the sources of the
module's core, standin_sources.txt those of the stand-in assembly and
probe_sources.txt those of the test probe alone, one a line. Faults go to
standard error as "file:line: message", and the exit status is then 1."""
import argparse
import os
import sys

from . import checks, emit, emit_classes, emit_generic, emit_lists, emit_members, emit_standin_members, loader
from .errors import BindingError, Faults

GENERATED_SUFFIXES = (".cpp", ".h")


def generate(bindings):
    """{file name: text}; raises BindingError."""
    faults = Faults()
    package = loader.load(bindings, faults)
    faults.raise_if_any()
    checks.check(package, bindings, faults)
    lists = emit_lists.load(package, bindings, faults)
    faults.raise_if_any()
    files = emit.emit(package)
    files.update(emit_classes.emit(package, bindings))
    files.update(emit_generic.emit(package, bindings))
    files.update(emit_lists.emit(lists))
    files.update(emit_members.emit(package))
    files.update(emit_standin_members.emit(package))
    return package, files


def owner(name):
    """The prefix of the build part that compiles a generated source: the
    stand-in assembly's, the test probe's, or "" for the module's core."""
    return next((prefix for prefix in ("standin_", "probe_") if name.startswith(prefix)), "")


def write_if_changed(path, text):
    if not os.path.isdir(os.path.dirname(path)):
        os.makedirs(os.path.dirname(path))
    try:
        with open(path, encoding="utf-8") as stream:
            if stream.read() == text:
                return
    except IOError:
        pass
    with open(path, "w", encoding="utf-8") as stream:
        stream.write(text)


def summary(package):
    types = [entry for entry in package.types() if entry.class_like]
    internal = [entry for entry in package.types() if not entry.class_like]
    return ("codegen: %d modules, %d class-like types (%d shells), %d enumerations, "
            "%d internal types (%d shells)" %
            (len(package.modules), len(types), sum(1 for entry in types if entry.shell),
             sum(1 for _ in package.enums()), len(internal), sum(1 for entry in internal if entry.shell)))


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python -m codegen", description=__doc__.splitlines()[0])
    parser.add_argument("--bindings", required=True, help="the description folder (bindings/)")
    parser.add_argument("--out", required=True, help="the folder that receives the generated C++")
    args = parser.parse_args(argv)
    try:
        package, files = generate(args.bindings)
    except BindingError as error:
        sys.stderr.write("%s\ncodegen: %d fault(s) in the description\n" % (error, len(error.faults)))
        return 1
    if not os.path.isdir(args.out):
        os.makedirs(args.out)
    for name in os.listdir(args.out):
        if name.endswith(GENERATED_SUFFIXES) and name not in files:
            os.remove(os.path.join(args.out, name))
    for name, text in sorted(files.items()):
        write_if_changed(os.path.join(args.out, name), text)
    for list_name, prefix in (("sources.txt", ""), ("standin_sources.txt", "standin_"),
                              ("probe_sources.txt", "probe_")):
        sources = [os.path.join(os.path.abspath(args.out), name) for name in sorted(files)
                   if name.endswith(".cpp") and owner(name) == prefix]
        write_if_changed(os.path.join(args.out, list_name), "".join(path + "\n" for path in sources))
    print(summary(package))
    return 0


if __name__ == "__main__":
    sys.exit(main())
