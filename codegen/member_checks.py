"""The members of the class-like types resolved and checked once the whole
package is read: every written type against the catalogue of class-like
types, enumerations, array instantiations and list adapters, then the
counts, names, orders, static properties and indexers of each type."""
import os

from . import model
from .kinds import REF_TAGS, SCALAR_PARAMS, SCALAR_RESULTS
from .reader import parse

# The scalar kinds are those the member tables have tags for (kinds.py):
# parameter and result alike, or one of the two. A 'None' result is
# written apart from them.
SCALARS = tuple(kind for kind in SCALAR_PARAMS if kind in SCALAR_RESULTS)
RESULT_ONLY = tuple(kind for kind in SCALAR_RESULTS if kind not in SCALAR_PARAMS and kind != "none")
PARAM_ONLY = tuple(kind for kind in SCALAR_PARAMS if kind not in SCALAR_RESULTS)
# What an indexer's element may be: a wrapped object, or the object the
# managed side builds.
INDEXER_RESULTS = ("class", "struct", "object")
# By reference: the kinds with a by-reference tag, an enumeration among
# them (one with both converters: members in, a member out).
BY_REF_KINDS = tuple(REF_TAGS)
# Names every class type has already.
BUILTIN_NAMES = ("get_type", "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as", "_is_assignable")
DISPOSABLE_NAMES = ("__enter__", "__exit__")
COLLECTION_NAMES = ("extend", "insert", "pop", "index", "count", "sort", "reverse", "copy", "append", "remove",
                    "clear", "contains", "length")


# ----------------------------------------------------------- resolving
class Catalogue(object):
    """What the type references resolve against: every class-like type by
    full Python name, every enumeration, the array instantiations and the
    list adapters of bindings/generic."""

    def __init__(self, package, arrays, lists):
        self.types = dict((entry.tp_name, entry) for entry in package.types() if entry.class_like)
        self.enums = dict((enum.full_name, enum) for enum in package.enums())
        self.arrays = arrays      # id -> attrs of its line
        self.lists = lists        # id -> attrs of its line


def resolve_type(ref, module, catalogue, line, faults, role):
    """Resolves ref in place; role is "param", "result" or "property"."""
    text = ref.text
    if ref.inner is not None:  # only parameters are written by reference
        inner = ref.inner
        resolve_type(inner, module, catalogue, line, faults, role)
        if inner.kind is None:
            return  # already reported
        if inner.kind not in BY_REF_KINDS:
            faults.add(line.where, "'%s': by reference only %s or an enumeration" % (
                text, ", ".join(kind for kind in BY_REF_KINDS if kind != "enum")))
        elif inner.kind == "enum" and (inner.enum.to_managed is None or inner.enum.to_python is None):
            faults.add(line.where, "'%s': an enumeration by reference needs both converters" % text)
        else:
            ref.kind = "ref"
        return
    if text in SCALARS:
        ref.kind = text
    elif text == "None":
        ref.kind = "none"
        if role != "result":
            faults.add(line.where, "'None' is a result only")
    elif text in RESULT_ONLY:
        ref.kind = text
        if role == "param":
            faults.add(line.where, "'%s' is a result only" % text)
    elif text in PARAM_ONLY:
        ref.kind = text
        if role != "param":
            faults.add(line.where, "'%s' is a parameter only" % text)
    elif text.startswith("array:"):
        ref.kind = "array"
        ref.array = text[len("array:"):]
        found = catalogue.arrays.get(ref.array)
        if found is None:
            faults.add(line.where, "'%s': no array instantiation %s in bindings/generic/arrays.txt" %
                       (text, ref.array))
        elif role != "param" and found.get("form") != "full":
            faults.add(line.where, "'%s': the array %s has no Python array type for a result" % (text, ref.array))
    else:
        full = text if "." in text else "%s.%s" % (module.name, text)
        if full in catalogue.types:
            ref.entry = catalogue.types[full]
            ref.kind = ref.entry.keyword
        elif full in catalogue.enums:
            ref.enum = catalogue.enums[full]
            ref.kind = "enum"
        else:
            faults.add(line.where, "'%s' names no type, enumeration or kind known here" % text)


def check_type(entry, catalogue, faults):
    members = entry.members
    module = entry.module
    interface = entry.keyword == "interface"
    for overload in members.ctors:
        if interface:
            faults.add(overload.line.where, "an interface has no constructors")
        for param in overload.params:
            resolve_type(param.type, module, catalogue, overload.line, faults, "param")
    for method in members.methods:
        for overload in method.overloads:
            for param in overload.params:
                resolve_type(param.type, module, catalogue, overload.line, faults, "param")
            resolve_type(overload.result, module, catalogue, overload.line, faults, "result")
    for prop in members.properties:
        resolve_type(prop.type, module, catalogue, prop.line, faults, "property")
    if members.indexer is not None:
        for param in members.indexer.params:
            resolve_type(param.type, module, catalogue, members.indexer.line, faults, "param")
        resolve_type(members.indexer.result, module, catalogue, members.indexer.line, faults, "result")
    for method in members.methods:
        for overload in method.overloads:
            if overload.base is not None:
                check_base_overload(entry, method, overload, catalogue, faults)
    check_static(entry, faults)
    check_indexer(entry, faults)
    check_names(entry, faults)
    check_order(entry, faults)
    names = members.entry_names(interface)
    if members.entries is not None and members.entries != len(names):
        faults.add(entry.line.where, "entries=%d, but the member lines give %d entry points" %
                   (members.entries, len(names)))
    for prop in members.properties:
        if prop.writable:
            needs_to_managed(prop.type, prop.line, faults)
            if prop.type.kind in RESULT_ONLY:
                faults.add(prop.line.where, "'%s' is a result only: the property cannot be 'rw'" % prop.type.text)
    for overload in list(members.ctors) + [o for method in members.methods for o in method.overloads]:
        for param in overload.params:
            needs_to_managed(param.type, overload.line, faults)


def check_base_overload(entry, method, overload, catalogue, faults):
    """A 'base' overload names an ancestor with members whose entry point of
    that name is an overload of its own method of the same Python name."""
    where = overload.line.where
    full = overload.base if "." in overload.base else "%s.%s" % (entry.module.name, overload.base)
    owner = catalogue.types.get(full)
    ancestors = []
    base = entry.base
    while base is not None and getattr(base, "class_like", False):
        ancestors.append(base)
        base = base.base
    if owner is None or owner not in ancestors:
        faults.add(where, "'base %s': no base class of %s" % (overload.base, entry.name))
        return
    found = [o for m in (owner.members.methods if owner.members is not None else []) if m.name == method.name
             for o in m.overloads if o.entry == overload.entry and o.base is None]
    if not found:
        faults.add(where, "'base %s': %s has no overload %s of '%s'" % (
            overload.base, owner.name, overload.entry, method.name))
        return
    signature = lambda o: ([(p.name, p.type.text) for p in o.params], o.result.text)  # noqa: E731
    if signature(found[0]) != signature(overload):
        faults.add(where, "'base %s': the signature differs from %s's %s" % (overload.base, owner.name, overload.entry))
        return
    overload.owner = owner


def check_static(entry, faults):
    """The static properties are the type line's static fields, in order."""
    static = [prop.name for prop in entry.members.properties if prop.static]
    if static != list(entry.static_fields):
        faults.add(entry.line.where, "static_fields=%s, but the static properties are %s" %
                   (",".join(entry.static_fields) or "(none)", ",".join(static) or "(none)"))


def check_indexer(entry, faults):
    indexer = entry.members.indexer
    if indexer is None:
        return
    where = indexer.line.where
    if [param.type.text for param in indexer.params] != ["int"]:
        faults.add(where, "an indexer takes one 'int' index")
    if indexer.result.kind not in INDEXER_RESULTS:
        faults.add(where, "an indexer gives a class, struct or 'object' element")
    if entry.members.collection:
        faults.add(where, "a collection class has the list adapters' items; it has no indexer of its own")


def needs_to_managed(ref, line, faults):
    if ref.kind == "enum" and ref.enum.to_managed is None:
        faults.add(line.where, "'%s' takes an enumeration whose conv= has no to_managed" % ref.text)


def check_names(entry, faults):
    members = entry.members
    taken = dict((name, "a built-in") for name in BUILTIN_NAMES)
    if any(iface.name == "_IDisposableWrapper" for iface in entry.ifaces):
        taken.update((name, "a built-in") for name in DISPOSABLE_NAMES)
    if members.collection:
        taken.update((name, "a list method") for name in COLLECTION_NAMES)
    named = [(item.name, item) for item in list(members.methods) + list(members.properties)]
    # A writable static property brings its setter method.
    named += [("set_" + prop.name, prop) for prop in members.properties if prop.static and prop.writable]
    for name, item in named:
        if name in taken:
            faults.add(item.line.where, "'%s' is already %s of %s" % (name, taken[name], entry.name))
        else:
            taken[name] = item.line.where
    seen = {}
    overloads = list(members.ctors) + [o for method in members.methods for o in method.overloads if o.base is None]
    for overload in overloads:
        if overload.entry in seen:
            faults.add(overload.line.where, "entry point '%s' already bound at %s" % (overload.entry, seen[overload.entry]))
        else:
            seen[overload.entry] = overload.line.where


def check_order(entry, faults):
    """Method groups come before the single methods."""
    single = None
    for method in entry.members.methods:
        if not method.group:
            single = single or method
        elif single is not None:
            faults.add(method.line.where, "method group '%s' after the single method '%s'" %
                       (method.name, single.name))


def read_catalogue(bindings, file_name, keyword, faults):
    """id -> attributes of the catalogue lines of bindings/generic."""
    path = os.path.join(bindings, "generic", file_name)
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as stream:
        lines = parse(stream.read(), "bindings/generic/" + file_name, faults)
    return dict((line.attrs.get("id"), line.attrs) for line in lines if line.keyword == keyword)


def check(package, bindings, faults):
    typed = [entry for entry in package.types() if entry.class_like and entry.members is not None]
    if not typed:
        return
    catalogue = Catalogue(package, read_catalogue(bindings, "arrays.txt", "array", faults),
                          read_catalogue(bindings, "lists.txt", "list", faults))
    collections = set()
    for attrs in catalogue.lists.values():
        collections.update("%s.%s" % (model.ROOT_NAME, name) for name in attrs.get("collection", "").split(","))
    for entry in typed:
        entry.members.collection = entry.tp_name in collections
        check_type(entry, catalogue, faults)
