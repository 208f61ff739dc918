"""The members of a class-like type: the lines under its type line
(constructors, methods with their overloads, properties, the indexer), read
into plain objects. member_checks.py resolves and checks them against the
other types once the whole package is read. Entry point names are kept as
written."""
import re

PY_NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")  # Python names and entry point names
# "<entry> (<parameters>) [-> <result>]", the entry already taken off.
SIGNATURE = re.compile(r"^\((?P<params>[^()]*)\)\s*(?:->\s*(?P<result>\S+))?$")
MAX_PARAMETERS = 16
MAX_OVERLOADS = 32
# The flag of a parameter or property that carries a secret (a password, a
# connection string): the stand-in's log never shows its value.
SECRET = "secret"

# The type and cast services that end every proxy.
CLASS_SERVICES = ("btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_CastAs", "btp_IsAssignable")
INTERFACE_SERVICES = ("btp_TypeOf", "btp_CastTo", "btp_CastAs", "btp_IsAssignable")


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
    def __init__(self, name, type_ref, secret=False):
        self.name = name
        self.type = type_ref
        self.secret = secret     # it carries a secret: no log shows its value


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
    def __init__(self, name, managed, type_ref, writable, static, line, secret=False):
        self.name = name
        self.managed = managed
        self.type = type_ref
        self.writable = writable
        self.static = static
        self.line = line
        self.secret = secret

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
        secret = len(words) > 1 and words[-1] == SECRET
        if secret:
            words = words[:-1]
        if not colon or not PY_NAME.match(name) or not words or len(words) > 2 or \
                (len(words) == 2 and words[0] != "ref"):
            faults.add(line.where, "%s: parameter '%s' is not '<keyword>: [ref] <type> [secret]'" % (what, item.strip()))
            return None
        if name in seen:
            faults.add(line.where, "%s: keyword '%s' given twice" % (what, name))
            return None
        seen.add(name)
        type_ref = TypeRef(words[-1])
        if len(words) == 2:
            inner, type_ref = type_ref, TypeRef("ref " + words[-1])
            type_ref.inner = inner
        params.append(Param(name, type_ref, secret))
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
    secret = bool(words) and words[-1] == SECRET
    if secret:
        words = words[:-1]
    writable = bool(words) and words[-1] == "rw"
    if writable:
        words = words[:-1]
    if len(words) != 3 or not PY_NAME.match(words[0]) or not words[1].endswith(":") or \
            not PY_NAME.match(words[1][:-1]):
        faults.add(line.where, "a property line is 'property <python name>  <Managed name>: <type>  [rw] [secret]'")
        return
    if secret and not writable:
        faults.add(line.where, "a secret property is 'rw': only its setter takes the secret")
    members.properties.append(Property(words[0], words[1][:-1], TypeRef(words[2]), writable, static, line, secret))


def load_indexer(line, words, members, faults):
    for child in line.children:
        faults.add(child.where, "nothing stands under an 'indexer' line")
    if members.indexer is not None:
        faults.add(line.where, "a type has one indexer")
        return
    overload = overload_line(line, words, faults, "'indexer'")
    if overload is not None:
        members.indexer = overload
