"""The members of a class-like type: the lines under its type line
(constructors, methods with their overloads, properties, the indexer), read
into plain objects, then resolved and checked against the other types once
the whole package is read. Entry point names are kept as written."""
import os
import re

from . import model
from .reader import parse

PY_NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")  # Python names and entry point names
# "<entry> (<parameters>) [-> <result>]", the entry already taken off.
SIGNATURE = re.compile(r"^\((?P<params>[^()]*)\)\s*(?:->\s*(?P<result>\S+))?$")
MAX_PARAMETERS = 16
MAX_OVERLOADS = 32

# Scalar kinds: parameter and result alike.
SCALARS = ("str", "bool", "int", "float", "char", "datetime", "object", "bytes", "stream", "color", "guid", "int16",
           "uint8", "int64", "float32", "enumerator", "arraylist")
RESULT_ONLY = ("size",)
PARAM_ONLY = ("icollection",)
# What an indexer's element may be: a wrapped object, or the object the
# managed side builds.
INDEXER_RESULTS = ("class", "struct", "object")
BY_REF = ("int", "bool", "float")
# By reference besides those: a colour and an enumeration (one with both
# converters: members in, a member out).
BY_REF_KINDS = BY_REF + ("color", "enum")
# The type and cast services that end every proxy.
CLASS_SERVICES = ("btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_CastAs", "btp_IsAssignable")
INTERFACE_SERVICES = ("btp_TypeOf", "btp_CastTo", "btp_CastAs", "btp_IsAssignable")
# Names every class type has already.
BUILTIN_NAMES = ("get_type", "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as", "_is_assignable")
DISPOSABLE_NAMES = ("__enter__", "__exit__")
COLLECTION_NAMES = ("extend", "insert", "pop", "index", "count", "sort", "reverse", "copy", "append", "remove",
                    "clear", "contains", "length")


class TypeRef(object):
    """A written type and, once resolved, what it names: kind is one of the
    scalar words, a result-only word, "none", "array", "ref", "class",
    "struct", "interface" or "enum"."""

    def __init__(self, text):
        self.text = text
        self.kind = None
        self.entry = None      # TypeEntry of a class-like type
        self.enum = None       # Enum
        self.array = None      # instantiation id of an array
        self.inner = None      # TypeRef under "ref"


class Param(object):
    def __init__(self, name, type_ref):
        self.name = name
        self.type = type_ref


class Overload(object):
    def __init__(self, entry, params, result, line, base=None):
        self.entry = entry
        self.params = params
        self.result = result
        self.line = line
        self.base = base         # written name of the base class whose entry point it calls
        self.owner = None        # TypeEntry of that base, once resolved


class Method(object):
    def __init__(self, name, static, line):
        self.name = name
        self.static = static
        self.line = line
        self.overloads = []

    @property
    def group(self):
        return len(self.overloads) > 1


class Property(object):
    def __init__(self, name, managed, type_ref, writable, static, line):
        self.name = name
        self.managed = managed
        self.type = type_ref
        self.writable = writable
        self.static = static
        self.line = line

    @property
    def getter(self):
        return ("getsa_" if self.static else "get_") + self.managed

    @property
    def setter(self):
        return ("setsa_" if self.static else "set_") + self.managed if self.writable else None


class Members(object):
    def __init__(self):
        self.ctors = []          # Overload
        self.methods = []        # Method
        self.properties = []     # Property
        self.indexer = None      # Overload
        self.entries = None      # the stated count
        self.collection = False  # a collection class (bindings/generic/lists.txt serves it)

    @property
    def services_only(self):
        """No entry points of its own: the type and cast services alone."""
        return not (self.ctors or self.methods or self.properties or self.indexer is not None)

    def entry_names(self, interface):
        """The host proxy's members in binding order."""
        names = [ctor.entry for ctor in self.ctors]
        for method in self.methods:
            names += [overload.entry for overload in method.overloads if overload.base is None]
        for prop in self.properties:
            names.append(prop.getter)
            if prop.writable:
                names.append(prop.setter)
        if self.indexer is not None:
            names.append(self.indexer.entry)
        return names + list(INTERFACE_SERVICES if interface else CLASS_SERVICES)


# ------------------------------------------------------------------ reading
def parse_signature(text, line, faults, what):
    """(params, result) of "(<parameters>) [-> <result>]"; None on a fault."""
    match = SIGNATURE.match(text)
    if match is None:
        faults.add(line.where, "%s: '%s' is not '(<parameters>) [-> <result>]'" % (what, text))
        return None
    params = []
    body = match.group("params").strip()
    seen = set()
    for item in (body.split(",") if body else []):
        name, colon, written = item.partition(":")
        name, written = name.strip(), written.strip()
        words = written.split()
        if not colon or not PY_NAME.match(name) or not words or len(words) > 2 or \
                (len(words) == 2 and words[0] != "ref"):
            faults.add(line.where, "%s: parameter '%s' is not '<keyword>: [ref] <type>'" % (what, item.strip()))
            return None
        if name in seen:
            faults.add(line.where, "%s: keyword '%s' given twice" % (what, name))
            return None
        seen.add(name)
        type_ref = TypeRef(words[-1])
        if len(words) == 2:
            inner, type_ref = type_ref, TypeRef("ref " + words[-1])
            type_ref.inner = inner
        params.append(Param(name, type_ref))
    if len(params) > MAX_PARAMETERS:
        faults.add(line.where, "%s: more than %d parameters" % (what, MAX_PARAMETERS))
    result = TypeRef(match.group("result") or "None")
    return params, result


def no_attrs(line, faults):
    if line.attrs:
        faults.add(line.where, "a member line carries no attributes ('%s=')" % sorted(line.attrs)[0])
        return False
    return True


def load_members(line, entry, faults):
    """The member lines under a type line into entry.members. A line without
    member lines is a shell (members left None), unless it states entries=:
    then the type has the type and cast services and nothing else, and the
    count is checked as any other."""
    stated = line.attrs.get("entries")
    if not line.children and stated is None:
        return
    members = Members()
    entry.members = members
    if stated is None:
        faults.add(line.where, "a type line with members needs 'entries='")
    elif not stated.isdigit():
        faults.add(line.where, "entries=%s is not a count" % stated)
    else:
        members.entries = int(stated)
    for child in line.children:
        if not no_attrs(child, faults):
            continue
        keyword, words = child.keyword, list(child.words)
        static = keyword == "static"
        if static:
            if not words or words[0] not in ("method", "property"):
                faults.add(child.where, "'static' goes with 'method' or 'property'")
                continue
            keyword = words.pop(0)
        if keyword == "ctor":
            load_ctor(child, words, members, faults)
        elif keyword == "method":
            load_method(child, words, static, members, faults)
        elif keyword == "property":
            load_property(child, words, static, members, faults)
        elif keyword == "indexer":
            load_indexer(child, words, members, faults)
        else:
            faults.add(child.where, "unknown member keyword '%s'" % keyword)


def overload_line(line, words, faults, what):
    if not words or not PY_NAME.match(words[0]):
        faults.add(line.where, "%s needs its entry point name" % what)
        return None
    signature = parse_signature(" ".join(words[1:]), line, faults, words[0])
    if signature is None:
        return None
    return Overload(words[0], signature[0], signature[1], line)


def load_ctor(line, words, members, faults):
    for child in line.children:
        faults.add(child.where, "nothing stands under a 'ctor' line")
    overload = overload_line(line, words, faults, "'ctor'")
    if overload is None:
        return
    if overload.result.text != "None":
        faults.add(line.where, "a constructor has no result")
    members.ctors.append(overload)


def load_method(line, words, static, members, faults):
    if len(words) != 1 or not PY_NAME.match(words[0]):
        faults.add(line.where, "'method' needs one Python name")
        return
    method = Method(words[0], static, line)
    for child in line.children:
        if not no_attrs(child, faults):
            continue
        for grandchild in child.children:
            faults.add(grandchild.where, "nothing stands under an overload line")
        if child.keyword == "base":  # an overload served by a base class's entry point
            if not child.words:
                faults.add(child.where, "'base' needs the base class and its entry point")
                continue
            overload = overload_line(child, list(child.words[1:]), faults, "a 'base' overload line")
            if overload is not None:
                overload.base = child.words[0]
        else:
            overload = overload_line(child, [child.keyword] + list(child.words), faults, "an overload line")
        if overload is not None:
            method.overloads.append(overload)
    if not line.children:
        faults.add(line.where, "method '%s' without overload lines" % method.name)
    if len(method.overloads) > MAX_OVERLOADS:
        faults.add(line.where, "method '%s' has more than %d overloads" % (method.name, MAX_OVERLOADS))
    members.methods.append(method)


def load_property(line, words, static, members, faults):
    for child in line.children:
        faults.add(child.where, "nothing stands under a 'property' line")
    writable = bool(words) and words[-1] == "rw"
    if writable:
        words = words[:-1]
    if len(words) != 3 or not PY_NAME.match(words[0]) or not words[1].endswith(":") or \
            not PY_NAME.match(words[1][:-1]):
        faults.add(line.where, "a property line is 'property <python name>  <Managed name>: <type>  [rw]'")
        return
    members.properties.append(Property(words[0], words[1][:-1], TypeRef(words[2]), writable, static, line))


def load_indexer(line, words, members, faults):
    for child in line.children:
        faults.add(child.where, "nothing stands under an 'indexer' line")
    if members.indexer is not None:
        faults.add(line.where, "a type has one indexer")
        return
    overload = overload_line(line, words, faults, "'indexer'")
    if overload is not None:
        members.indexer = overload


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
            faults.add(line.where, "'%s': by reference only %s, color or an enumeration" % (text, ", ".join(BY_REF)))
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
