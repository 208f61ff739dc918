"""The stand-in's table of the entry points of the class-like types with
members (standin/assembly/classes/classes.h): per type its binding type,
names and entry points, each with the native shape it is bound with, and
the properties whose getters answer a child object, in the same source
groups as the module's member tables."""
from .kinds import REF_TAGS, chunks, entry_members, typed
from .names import BANNER, c_string

STANDIN = "standin_classes_%d.cpp"
ROLES = {"ctor": "Role::Constructor", "method": "Role::Method", "get": "Role::Getter", "set": "Role::Setter"}
# The stand-in's natives of a by-reference parameter (its input, then the
# address of its output) and of a result's out-parameter.
REF_OUTS = set(REF_TAGS.values()) - {"RefEnum"}  # an enumeration's holder is an Int32 one there
# The results the stand-in answers in kind (standin/assembly/classes/classes.h,
# Result) besides objects and arrays.
RESULTS = {"enumerator": "Enumerator", "arraylist": "ArrayList", "stream": "Stream", "datetime": "DateTime",
           "guid": "Guid", "color": "Color", "size": "Size"}
RESULT_OUTS = {"RColor": "ColorOut", "RGuid": "GuidOut", "RSize": "SizeOut", "RIface": "IfaceOut", "RColl": "CollOut",
               "RDate": "DateOut"}
# The results that are objects of their own: a getter's is a child object of
# the object that holds it, kept in its bag once asked for.
CHILDREN = {"Object", "Interface", "Array", "Enumerator", "ArrayList", "Stream"}


def secret(member):
    """Whether the member takes a secret: the log then hides its arguments."""
    if member.role == "set":
        return member.prop.secret
    return member.overload is not None and any(param.secret for param in member.overload.params)


def result_of(ref):
    """(Result, its managed type or array id) of a result the stand-in answers
    in kind when no behaviour of its own does."""
    if ref is None:
        return "Plain", None
    if ref.kind in ("class", "struct", "interface"):
        return ("Interface" if ref.kind == "interface" else "Object"), ref.entry.registry_key
    if ref.kind == "array":
        return "Array", ref.array
    return RESULTS.get(ref.kind, "Plain"), None


# How the stand-in reads the items of a parameter (standin/assembly/classes/classes.h, Items).
ITEMS = {"arraylist": "ArrayList", "icollection": "Collection", "enumerator": "Enumerator"}


def item_params(member):
    """How the items of each native argument are read ("{}": it has none),
    or None for a member without such parameters."""
    if member.role == "set":
        types = [member.prop.type]
    elif member.overload is not None:
        types = [param.type for param in member.overload.params]
    else:
        types = []
    if not any(ref.kind == "array" or ref.kind in ITEMS for ref in types):
        return None
    return ["{Items::Array, %s}" % c_string(ref.array) if ref.kind == "array" else
            "{Items::%s}" % ITEMS[ref.kind] if ref.kind in ITEMS else "{}" for ref in types]


def member_fields(member, items):
    """The MemberInfo initialiser, the trailing defaults left out."""
    prop = c_string(member.prop.managed) if member.prop is not None else "nullptr"
    result, managed = result_of(member.result_ref)
    fields = ["&cls", c_string(member.name), ROLES[member.role], prop,
              "Result::" + result, c_string(managed) if managed else "nullptr",
              "true" if secret(member) else "false", "a%d" % member.index if items is not None else "nullptr"]
    defaults = [None, None, None, None, "Result::Plain", "nullptr", "false", "nullptr"]
    while fields[-1] == defaults[len(fields) - 1]:
        fields.pop()
    return fields


def emit(package):
    files = {}
    for number, chunk in enumerate(chunks(typed(package))):
        if not all(entry.members.services_only for entry in chunk):
            files[STANDIN % number] = standin(chunk)
    return files


def standin(entries):
    out = [BANNER, "// The entry points of the class-like types with members, by binding type,\n"
           "// with the native shape each is bound with (standin/assembly/classes/classes.h).\n"
           "#include \"assembly/classes/classes.h\"\n\nnamespace standin {\nnamespace {\n"]
    for entry in entries:
        if entry.members.services_only:
            continue  # the stand-in's catalogue answers the type and cast services
        listed = entry_members(entry)
        space = "c%s" % entry.id
        out.append("\n// %s\nnamespace %s {\nconst ClassInfo cls = {%s, %s, %s};\n" % (
            entry.tp_name, space, c_string(entry.binding), c_string(entry.name), c_string(entry.registry_key)))
        rows, children = [], []
        for member in listed:
            if member.role == "get" and member.shape.instance and result_of(member.result_ref)[0] in CHILDREN:
                children.append(c_string(member.prop.managed))
            items = item_params(member)
            if items is not None:
                out.append("const ItemParam a%d[] = {%s};\n" % (member.index, ", ".join(items)))
            out.append("const MemberInfo m%d = {%s};\n" % (member.index, ", ".join(member_fields(member, items))))
            tags = ["Self"] if member.shape.instance else []
            for tag in member.standin_params:
                tags += [tag.replace("Ref", "RefIn"), tag.replace("Ref", "RefOut")] if tag in REF_OUTS else [tag]
            if member.shape.result in RESULT_OUTS:
                tags.append(RESULT_OUTS[member.shape.result])
            rows.append("entry<m%d, shape::%s%s>()" % (
                member.index, member.shape.result, "".join(", shape::%s" % tag for tag in tags)))
        indexer = entry.members.indexer
        if indexer is not None:
            number = len(rows)
            out.append("const MemberInfo m%d = {&cls, %s, Role::Method, nullptr};\n" % (
                number, c_string(indexer.entry)))
            rows.append("entry<m%d, shape::RStatus, shape::Self, shape::Int32, shape::%s>()" % (
                number, "ObjectOut" if indexer.result.kind == "object" else "ItemOut"))
        if children:
            out.append("const ChildProperties children(cls.managed, {%s});\n" % ", ".join(children))
        out.append("const EntryRegistrar registered(cls.binding, {\n    %s});\n}  // namespace %s\n" %
                   (",\n    ".join(rows), space))
    out.append("\n}  // namespace\n}  // namespace standin\n")
    return "".join(out)
