"""Reads bindings/ into a Package: one module per folder that holds a
module.txt, the keywords and attributes each line may carry, and the tree
of modules the child lines build."""
import os
import re

from . import members, model
from .reader import parse, parse_integer

HEX_ID = re.compile(r"^[0-9A-F]{8}$")
PY_NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
MEMBER_NAME = re.compile(r"^[A-Z][A-Z0-9_]*$")
SYMBOL = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
BINDING = re.compile(r"^(WrpNs_[A-Za-z0-9]+\.)*WrpCs_[A-Za-z0-9]+_[0-9A-F]{8}$")
INT32 = (-2 ** 31, 2 ** 31 - 1)
CONVERTERS = ("to_managed", "to_python")
CLASS_LIKE = ("class", "struct", "interface")
GENERIC = ("iterator", "array")


class Schema(object):
    def __init__(self, required=(), optional=(), flags=()):
        self.required = required
        self.optional = optional
        self.flags = flags


SCHEMAS = {
    "module": Schema(required=("types", "enums"),
                     optional=("id", "namespace", "binding_ns", "children", "ready", "init", "def", "attach"),
                     flags=("internal", "each", "listed")),
    "child": Schema(optional=("id",)),
    "enum": Schema(required=("kind", "id", "binding", "conv", "members"), flags=("placed",)),
    "class": Schema(required=("id", "binding"),
                    optional=("base", "ifaces", "implicit", "static_fields", "cname", "entries"),
                    flags=("placed",)),
    "wrapper": Schema(required=("symbol", "header"), optional=("ifaces", "implicit"), flags=("unmarked",)),
    "iterator": Schema(),
}
SCHEMAS["struct"] = SCHEMAS["interface"] = SCHEMAS["class"]
SCHEMAS["array"] = SCHEMAS["iterator"]

# What a generic type of each kind is: its name pattern, symbol pattern, base
# and interface set are those of its template.
GENERIC_KINDS = {
    "iterator": ("_IterWrapper_%s", "wrpPygn_tyds_%s_IterWrapper", None, ["_IterWrapper", "_IDisposableWrapper"]),
    "array": ("_ArrayWrapper_%s", "wrpPygn_tyds_%s_ArrayWrapper", "_ArrayWrapper",
              ["_IterableWrapper", "_IColWrapper", "_IListWrapper"]),
}


def check_line(line, faults):
    """True when the line has its name, only known attributes and flags and
    every required attribute."""
    schema = SCHEMAS[line.keyword]
    ok = True
    if not line.words:
        faults.add(line.where, "'%s' needs a name" % line.keyword)
        ok = False
    for flag in line.words[1:]:
        if flag not in schema.flags:
            faults.add(line.where, "unknown word '%s' on a '%s' line" % (flag, line.keyword))
            ok = False
    for key in line.attrs:
        if key not in schema.required and key not in schema.optional:
            faults.add(line.where, "unknown attribute '%s' on a '%s' line" % (key, line.keyword))
            ok = False
    for key in schema.required:
        if key not in line.attrs:
            faults.add(line.where, "'%s' line without '%s='" % (line.keyword, key))
            ok = False
    return ok


def has_flag(line, flag):
    return flag in line.words[1:]


def name_list(text):
    return text.split(",") if text else []


def count_attr(line, key, faults):
    value = parse_integer(line.attrs[key])
    if value is None or value < 0:
        faults.add(line.where, "%s=%s is not a count" % (key, line.attrs[key]))
        return None
    return value


def hex_id(line, value, faults, what="id"):
    if not HEX_ID.match(value):
        faults.add(line.where, "%s '%s' is not eight upper-case hexadecimal digits" % (what, value))
        return False
    return True


def refuse_children(line, faults, what):
    for child in line.children:
        faults.add(child.where, "'%s' cannot stand under %s" % (child.keyword, what))


def load_module_line(line, folder, faults):
    if not check_line(line, faults):
        return None
    name = line.words[0]
    module = model.Module(name, line, folder)
    if not all(PY_NAME.match(part) for part in name.split(".")):
        faults.add(line.where, "'%s' is not a dotted Python name" % name)
    module.internal = has_flag(line, "internal")
    module.each = has_flag(line, "each")
    module.listed_order = has_flag(line, "listed") or module.internal
    for key in ("types", "enums", "children"):
        if key in line.attrs:
            module.stated[key] = count_attr(line, key, faults)
    attrs = line.attrs
    module.id = attrs.get("id")
    if module.id is not None:
        hex_id(line, module.id, faults)
    module.namespace = attrs.get("namespace")
    module.binding_ns = attrs.get("binding_ns")
    module.attach = attrs.get("attach")
    module.init_symbol = attrs.get("init")
    module.def_symbol = attrs.get("def")
    for key in ("init", "def"):
        if key in attrs and not SYMBOL.match(attrs[key]):
            faults.add(line.where, "%s=%s is not a C++ name" % (key, attrs[key]))
    if "ready" in attrs:
        module.ready = name_list(attrs["ready"])
    if module.internal:
        for key in ("namespace", "binding_ns", "ready"):
            if key in attrs:
                faults.add(line.where, "an internal module has no '%s='" % key)
        if module.id is None and (module.init_symbol is None or module.def_symbol is None):
            faults.add(line.where, "an internal module needs 'id=' or both 'init=' and 'def='")
    else:
        for key in ("id", "binding_ns"):
            if key not in attrs:
                faults.add(line.where, "'module' line without '%s='" % key)
        if module.each:
            faults.add(line.where, "only an internal module takes 'each'")
        if "attach" in attrs:
            faults.add(line.where, "only an internal module attaches itself")
    if module.id is not None:
        module.finish_names()
    for child in line.children:
        if child.keyword != "child":
            faults.add(child.where, "'%s' cannot stand under 'module' (only 'child')" % child.keyword)
            continue
        if not check_line(child, faults):
            continue
        refuse_children(child, faults, "'child'")
        attribute = child.words[0]
        if not PY_NAME.match(attribute):
            faults.add(child.where, "'%s' is not a Python name" % attribute)
        child_id = child.attrs.get("id")
        if child_id is not None:
            hex_id(child, child_id, faults)
        module.children.append(model.ChildRef(attribute, child_id, child))
    return module


def load_enum(line, module, faults):
    if not check_line(line, faults):
        return
    enum = model.Enum(line.words[0], line, module)
    if not PY_NAME.match(enum.name):
        faults.add(line.where, "'%s' is not a Python name" % enum.name)
    enum.placed = has_flag(line, "placed")
    enum.kind = line.attrs["kind"]
    if enum.kind not in ("IntEnum", "IntFlag"):
        faults.add(line.where, "kind=%s is neither IntEnum nor IntFlag" % enum.kind)
    enum.id = line.attrs["id"]
    hex_id(line, enum.id, faults)
    enum.binding = load_binding(line, module, faults)
    conv = [] if line.attrs["conv"] == "none" else name_list(line.attrs["conv"])
    if len(set(conv)) != len(conv) or any(item not in CONVERTERS for item in conv):
        faults.add(line.where, "conv=%s is not to_managed, to_python, both or none" % line.attrs["conv"])
    enum.conv = tuple(conv)
    stated = count_attr(line, "members", faults)
    seen = {}
    for member in line.children:
        if not MEMBER_NAME.match(member.keyword):
            faults.add(member.where, "'%s' is not a member name (upper case, digits, underscores)" % member.keyword)
            continue
        if len(member.words) != 1 or member.attrs or member.children:
            faults.add(member.where, "a member line is the name and its value, nothing else")
            continue
        value = parse_integer(member.words[0])
        if value is None:
            faults.add(member.where, "'%s' is not an integer" % member.words[0])
            continue
        if not INT32[0] <= value <= INT32[1]:
            faults.add(member.where, "%s is outside the 32-bit signed range" % member.words[0])
            continue
        if member.keyword in seen:
            faults.add(member.where, "member '%s' already given at line %d" % (member.keyword, seen[member.keyword]))
            continue
        seen[member.keyword] = member.number
        enum.members.append((member.keyword, value, member))
    if stated is not None and stated != len(line.children):
        faults.add(line.where, "members=%d, but %d member lines follow" % (stated, len(line.children)))
    module.enums.append(enum)


def load_binding(line, module, faults):
    binding = line.attrs["binding"]
    if not BINDING.match(binding):
        faults.add(line.where, "binding=%s is not a binding type name" % binding)
        return binding
    if "." not in binding:
        if module.binding_ns is None:
            faults.add(line.where, "short binding=%s in a module without binding_ns=" % binding)
            return binding
        return "%s.%s" % (module.binding_ns, binding)
    return binding


def load_class(line, module, faults):
    if not check_line(line, faults):
        return
    entry = model.TypeEntry(line.keyword, line.words[0], line, module)
    members.load_members(line, entry, faults)
    entry.shell = entry.members is None
    if not PY_NAME.match(entry.name):
        faults.add(line.where, "'%s' is not a Python name" % entry.name)
    entry.placed = has_flag(line, "placed")
    entry.id = line.attrs["id"]
    hex_id(line, entry.id, faults)
    entry.binding = load_binding(line, module, faults)
    cname = line.attrs.get("cname", entry.name)
    if not SYMBOL.match(cname):
        faults.add(line.where, "cname=%s is not a C++ name" % cname)
    entry.symbol = "wrpPy_tyds_%s_%s" % (entry.id, cname)
    entry.mark = model.VALUE if line.keyword == "struct" else model.REFERENCE
    entry.base_ref = line.attrs.get("base")
    load_interfaces(line, entry)
    entry.static_fields = name_list(line.attrs.get("static_fields", ""))
    for field in entry.static_fields:
        if not PY_NAME.match(field):
            faults.add(line.where, "static field '%s' is not a Python name" % field)
    if len(set(entry.static_fields)) != len(entry.static_fields):
        faults.add(line.where, "a static field is listed twice")
    if entry.static_fields:
        entry.static_symbol = "wrpPy_eypi_%s_%s" % (entry.id, cname)
    module.types.append(entry)


def load_interfaces(line, entry):
    entry.iface_refs = name_list(line.attrs.get("ifaces", ""))
    if "implicit" in line.attrs:
        entry.implicit_refs = name_list(line.attrs["implicit"])


def load_wrapper(line, module, faults):
    """A built-in interop wrapper type: written by hand, named here by its
    type object and the header that declares it."""
    if not check_line(line, faults):
        return
    refuse_children(line, faults, "a wrapper line")
    entry = model.TypeEntry("wrapper", line.words[0], line, module)
    entry.shell = False
    entry.symbol, entry.header = line.attrs["symbol"], line.attrs["header"]
    if not SYMBOL.match(entry.symbol):
        faults.add(line.where, "symbol=%s is not a C++ name" % entry.symbol)
    if has_flag(line, "unmarked"):
        entry.mark = model.UNMARKED
    load_interfaces(line, entry)
    if entry.mark == model.UNMARKED and entry.iface_refs:
        faults.add(line.where, "an unmarked type has no interface marks")
    module.types.append(entry)


def load_generic(line, module, faults):
    if not check_line(line, faults):
        return
    refuse_children(line, faults, "a generic type line")
    hid = line.words[0]
    if not hex_id(line, hid, faults, "instantiation id"):
        return
    name, symbol, base, ifaces = GENERIC_KINDS[line.keyword]
    entry = model.TypeEntry(line.keyword, name % hid, line, module)
    entry.id = hid
    # Generated from bindings/generic/ (codegen/emit_generic.py).
    entry.shell = False
    entry.header = "zaviz_generic.h"
    entry.symbol = symbol % hid
    entry.base_ref = base
    entry.iface_refs = list(ifaces)
    module.types.append(entry)


TYPE_LOADERS = {"enum": load_enum, "wrapper": load_wrapper}
TYPE_LOADERS.update((keyword, load_class) for keyword in CLASS_LIKE)
TYPE_LOADERS.update((keyword, load_generic) for keyword in GENERIC)


def read(path, display, faults):
    with open(path, encoding="utf-8") as stream:
        return parse(stream.read(), display, faults)


def load_folder(bindings, folder, faults):
    """The module of one folder (None when its module.txt is faulty)."""
    directory = os.path.join(bindings, *folder.split("/"))
    display = "bindings/%s" % folder
    lines = read(os.path.join(directory, "module.txt"), display + "/module.txt", faults)
    modules = [line for line in lines if line.keyword == "module"]
    for line in lines:
        if line.keyword != "module":
            faults.add(line.where, "module.txt holds the 'module' line only, not '%s'" % line.keyword)
    if len(modules) != 1:
        faults.add(display + "/module.txt:1", "module.txt must hold exactly one 'module' line")
        return None
    module = load_module_line(modules[0], folder, faults)
    if module is None:
        return None
    for file_name in sorted(os.listdir(directory)):
        if not file_name.endswith(".txt") or file_name == "module.txt":
            continue
        for line in read(os.path.join(directory, file_name), "%s/%s" % (display, file_name), faults):
            loader = TYPE_LOADERS.get(line.keyword)
            if loader is None:
                faults.add(line.where, "unknown keyword '%s'" % line.keyword)
            elif (line.keyword in CLASS_LIKE or line.keyword == "enum") == module.internal:
                faults.add(line.where, "'%s' lines belong to %s modules" %
                           (line.keyword, "namespace" if module.internal else "internal"))
            else:
                loader(line, module, faults)
    return module


def module_folders(bindings):
    """Every folder (relative, with "/") that holds a module.txt."""
    found = []
    for directory, subdirs, files in os.walk(bindings):
        subdirs.sort()
        if "module.txt" in files:
            found.append(os.path.relpath(directory, bindings).replace(os.sep, "/"))
    return found


def load(bindings, faults):
    """The package: the root and its tree, then the internal trees that
    attach themselves to the root, parents before children."""
    package = model.Package()
    by_folder = {}
    for folder in module_folders(bindings):
        module = load_folder(bindings, folder, faults)
        if module is not None:
            by_folder[folder] = module
    root = by_folder.get("zaviz")
    if root is None or root.name != model.ROOT_NAME:
        faults.add("bindings/zaviz/module.txt:1", "the root module %s is not described here" % model.ROOT_NAME)
        return package
    package.root = root
    reached = set()

    def visit(module, folder, base):
        reached.add(folder)
        package.modules.append(module)
        for child in module.children:
            child_folder = "%s/%s" % (base, child.attribute) if base else child.attribute
            found = by_folder.get(child_folder)
            expected = "%s.%s" % (module.name, child.attribute)
            if found is None:
                faults.add(child.line.where, "no module.txt in bindings/%s for the child '%s'" %
                           (child_folder, child.attribute))
                continue
            if found.name != expected:
                faults.add(found.line.where, "the folder of child '%s' describes %s, not %s" %
                           (child.attribute, found.name, expected))
                continue
            if child.id is not None and found.id is not None and child.id != found.id:
                faults.add(child.line.where, "child id=%s, but its module.txt says id=%s" % (child.id, found.id))
            if found.internal != module.internal:
                faults.add(found.line.where, "an internal module and a namespace module cannot nest")
            if child_folder in reached:
                faults.add(child.line.where, "the child '%s' is listed twice" % child.attribute)
                continue
            child.module = found
            found.parent = module
            visit(found, child_folder, child_folder)

    # The root's own files live in bindings/zaviz; its children are the
    # top-level folders.
    visit(root, "zaviz", "")
    for folder, module in sorted(by_folder.items()):
        if folder in reached or module.attach is None:
            continue
        expected = "%s.%s" % (model.ROOT_NAME, module.attach)
        if not module.internal or folder != module.attach or module.name != expected:
            faults.add(module.line.where, "an attached module is internal, named %s and kept in bindings/%s" %
                       (expected, module.attach))
            continue
        package.attached.append(module)
        visit(module, folder, folder)
    for folder, module in sorted(by_folder.items()):
        if folder not in reached:
            faults.add(module.line.where, "%s is not reached from the root by child lines" % module.name)
    return package
