"""The vornal.zaviz module tree, walked one way wherever every module,
type or enumeration of it is needed: by the suites and by the benchmarks
(bench/calls.py puts this folder on its path for this module alone). It
imports nothing but the standard library and is given the root module, so
that it runs in either place and before or after the import it walks."""
import enum
import types


def modules(root):
    """Every module of the tree: `root` and the modules its modules hold
    whose names start with its own, each once, depth first."""
    found, todo, seen = [], [root], {root.__name__}
    while todo:
        module = todo.pop()
        found.append(module)
        for value in vars(module).values():
            if (isinstance(value, types.ModuleType) and value.__name__.startswith(root.__name__)
                    and value.__name__ not in seen):
                seen.add(value.__name__)
                todo.append(value)
    return found


def attributes(root):
    """(module, name, value) of every attribute of the tree's modules that
    is not a module."""
    for module in modules(root):
        for name, value in vars(module).items():
            if not isinstance(value, types.ModuleType):
                yield module, name, value


def enumerations(root):
    """Every enumeration class of the tree (made by the module, not only
    named by it), by full name."""
    return dict(("%s.%s" % (value.__module__, value.__name__), value) for _, _, value in attributes(root)
                if isinstance(value, type) and issubclass(value, enum.Enum)
                and value.__module__.startswith(root.__name__.split(".")[0]))
