"""What the generator checks on its own once everything is read: counts,
duplicate names and symbols, references to types, and orders."""
import os

from . import member_checks, model
from .reader import parse

# Attributes the module entry point and the root initialiser add to the root
# besides its children, enumerations and types.
ROOT_RESERVED = ("_FieldDescrType", "_MixMethodDescrType", "_ModuleVersionType", "VERSION",
                 "_BACKWARD_COMPATIBILITY_THRESHOLD")


def check(package, bindings, faults):
    if package.root is None:
        return
    check_counts(package, faults)
    check_names(package, faults)
    resolve_references(package, faults)
    check_ready_lists(package, faults)
    check_orders(package, faults)
    check_generic_lists(package, bindings, faults)
    member_checks.check(package, bindings, faults)


def check_counts(package, faults):
    for module in package.modules:
        found = {"types": len(module.types), "enums": len(module.enums), "children": len(module.children)}
        for key, stated in sorted(module.stated.items()):
            if stated is not None and stated != found[key]:
                faults.add(module.line.where, "%s=%d, but %d %s are described" % (key, stated, found[key], key))
        if not module.internal and (module.types or module.enums) and module.namespace is None:
            faults.add(module.line.where, "a module with types or enumerations needs 'namespace='")
        for enum in module.enums:
            # The binding type of an enumeration: the module's binding
            # namespace, then the first eight characters of its name.
            expected = "%s.WrpCs_%s_" % (module.binding_ns, enum.name[:8])
            if not enum.binding.startswith(expected):
                faults.add(enum.line.where, "binding=%s does not begin with %s" % (enum.binding, expected))


def check_names(package, faults):
    # Attribute names within each module.
    for module in package.modules:
        seen = {}
        if module.is_root:
            for name in ROOT_RESERVED:
                seen[name] = "the module itself"
            for attached in package.attached:
                seen[attached.attribute] = attached.line.where
        items = [(child.attribute, child.line) for child in module.children]
        items += [(entry.name, entry.line) for entry in module.types]
        items += [(enum.name, enum.line) for enum in module.enums]
        for name, line in items:
            if name in seen:
                faults.add(line.where, "'%s' is already an attribute of %s (%s)" % (name, module.name, seen[name]))
            else:
                seen[name] = line.where
    # Ids: one per class-like type and enumeration; one per generic kind.
    ids = {}
    for entry in package.types():
        key = (entry.keyword if not entry.class_like else "type", entry.id)
        if entry.id is not None:
            note_unique(ids, key, entry.line, "id %s" % entry.id, faults)
    for enum in package.enums():
        note_unique(ids, ("type", enum.id), enum.line, "id %s" % enum.id, faults)
    # Every generated or referenced C++ name stands for one thing.
    symbols = {}
    for module in package.modules:
        for symbol in (module.init_symbol, module.def_symbol):
            note_unique(symbols, symbol, module.line, symbol, faults)
        for entry in module.types:
            note_unique(symbols, entry.symbol, entry.line, entry.symbol, faults)
            if entry.static_symbol:
                note_unique(symbols, entry.static_symbol, entry.line, entry.static_symbol, faults)
        for enum in module.enums:
            for symbol in (enum.creator, enum.class_pointer):
                note_unique(symbols, symbol, enum.line, symbol, faults)


def note_unique(seen, key, line, what, faults):
    if key in seen:
        faults.add(line.where, "%s is already used at %s" % (what, seen[key]))
    else:
        seen[key] = line.where


def resolve_references(package, faults):
    by_tp_name = dict((entry.tp_name, entry) for entry in package.types())
    interop = package.interop()
    wrappers = dict((entry.name, entry) for entry in interop.types) if interop else {}
    for module in package.modules:
        own = dict((entry.name, entry) for entry in module.types)
        for entry in module.types:
            if entry.base_ref is not None:
                if entry.base_ref.startswith(model.ROOT_NAME + "."):
                    entry.base = by_tp_name.get(entry.base_ref)
                elif entry.base_ref.startswith("_"):
                    entry.base = wrappers.get(entry.base_ref)
                else:
                    entry.base = own.get(entry.base_ref)
                if entry.base is None or entry.base is entry:
                    faults.add(entry.line.where, "base=%s names no type known here" % entry.base_ref)
                    entry.base = None
            entry.ifaces = resolve_set(entry, entry.iface_refs, wrappers, "ifaces", faults)
            if entry.implicit_refs is None:
                entry.implicit = list(entry.ifaces)
            else:
                entry.implicit = resolve_set(entry, entry.implicit_refs, wrappers, "implicit", faults)
                if set(entry.implicit_refs) != set(entry.iface_refs):
                    faults.add(entry.line.where, "implicit= must list the members of ifaces=, in its own order")
    for entry in package.types():
        seen = set()
        base = entry.base
        while base is not None:
            if base is entry or base in seen:
                faults.add(entry.line.where, "the bases of %s form a cycle" % entry.tp_name)
                entry.base = None
                break
            seen.add(base)
            base = base.base


def resolve_set(entry, names, wrappers, key, faults):
    resolved = []
    if len(set(names)) != len(names):
        faults.add(entry.line.where, "%s= names a type twice" % key)
    for name in names:
        found = wrappers.get(name)
        if found is None or found is entry:
            faults.add(entry.line.where, "%s= names '%s', which is no interop wrapper type" % (key, name))
        else:
            resolved.append(found)
    return resolved


def check_ready_lists(package, faults):
    for module in package.modules:
        if module.ready is None:
            continue
        derived = [entry.name for entry in module.interop_ready()]
        if module.ready != derived:
            faults.add(module.line.where, "ready=%s, but the interface sets give %s" %
                       (",".join(module.ready), ",".join(derived) or "nothing"))


def check_orders(package, faults):
    """Types and enumerations stand in code-point order of their names,
    except in modules whose orders are those of the managed library's API
    and on lines that the API places out of that order ('placed')."""
    for module in package.modules:
        if module.listed_order:
            continue
        for items in (module.types, module.enums):
            previous = None
            for item in items:
                if item.placed:
                    continue
                if previous is not None and not previous.name < item.name:
                    faults.add(item.line.where, "'%s' stands after '%s', against code-point order "
                               "(say 'placed' where the managed library's API places it so)" % (item.name, previous.name))
                previous = item


def check_generic_lists(package, bindings, faults):
    """The generic types of the internal module against the adapter lists of
    bindings/generic: the iterator types in the order of iterators.txt, the
    array types in the order of the ready= places of arrays.txt."""
    folder = os.path.join(bindings, "generic")
    generic = [module for module in package.modules if module.internal and module.attribute == "_generic"]
    if not generic or not os.path.isdir(folder):
        return
    module = generic[0]
    for keyword, file_name in (("iterator", "iterators.txt"), ("array", "arrays.txt")):
        path = os.path.join(folder, file_name)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as stream:
            lines = [line for line in parse(stream.read(), "bindings/generic/" + file_name, faults)
                     if line.keyword == keyword]
        if keyword == "array":
            lines = [line for line in lines if "ready" in line.attrs]
            lines.sort(key=lambda line: int(line.attrs["ready"]) if line.attrs["ready"].isdigit() else 0)
        listed = [line.attrs.get("id") for line in lines]
        own = [entry for entry in module.types if entry.keyword == keyword]
        if listed != [entry.id for entry in own]:
            place = first_difference(listed, [entry.id for entry in own])
            where = own[place].line.where if place < len(own) else module.line.where
            faults.add(where, "the %s types differ from bindings/generic/%s from place %d on (%d there, %d here)" %
                       (keyword, file_name, place + 1, len(listed), len(own)))


def first_difference(first, second):
    for index, (a, b) in enumerate(zip(first, second)):
        if a != b:
            return index
    return min(len(first), len(second))
