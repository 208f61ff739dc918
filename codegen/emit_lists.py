"""The collection and list adapters of the collection classes (generic/
lists.h) from the catalogues bindings/generic/collections.txt and lists.txt:
per instantiation id the two host proxies and the 25 named functions, each
a one-line call of GenericAdapter; per collection class the sequence,
mapping, method and property tables its type object points at; and the
stand-in's list of the adapters by name.

load() reads and checks the catalogues against the description (every
name is copied there; here it is only held against the element and
collection classes it must agree with) and records on each collection
class which instance serves it."""
import os

from . import model
from .errors import Faults
from .names import CLASSES_HEADER, GENERIC_BANNER as BANNER, LISTS_HEADER as HEADER, LIST_METHODS, Names, TableNames
from .reader import parse

STANDIN = "standin_generic_lists_%d.cpp"
IDS_PER_FILE = 10
PREFIX = "Vornal.Quelda.Generic."
ATTRIBUTES = {"collection": ("id", "element", "collection", "to_managed", "adapter"),
              "list": ("id", "element", "collection", "to_managed", "to_python", "adapter")}

# The collection adapter's functions, then the list adapter's: name, result,
# parameters, the call of GenericAdapter.
FUNCTIONS = (
    ("icol_length", "PyObject*", "PyObject* s, void* c", "length(s, c)"),
    ("icol_sq_length", "Py_ssize_t", "PyObject* s", "sq_length(s)"),
    ("icol_append", "PyObject*", "PyObject* s, PyObject* v", "append(s, v)"),
    ("icol_remove", "PyObject*", "PyObject* s, PyObject* v", "remove(s, v)"),
    ("icol_clear", "PyObject*", "PyObject* s, PyObject* u", "clear(s, u)"),
    ("icol_contains", "PyObject*", "PyObject* s, PyObject* v", "contains(s, v)"),
    ("icol_sq_contains", "int", "PyObject* s, PyObject* v", "sq_contains(s, v)"),
    ("icol_is_not_valid", "bool", "std::string& m", "col_is_not_valid(m)"),
    ("ilist_sq_ssitem", "int", "PyObject* s, Py_ssize_t i, PyObject* v", "sq_ssitem(s, i, v)"),
    ("ilist_sq_item", "PyObject*", "PyObject* s, Py_ssize_t i", "sq_item(s, i)"),
    ("ilist_insert", "PyObject*", "PyObject* s, PyObject* a", "insert(s, a)"),
    ("ilist_pop", "PyObject*", "PyObject* s, PyObject* a", "pop(s, a)"),
    ("ilist_mp_subscript", "PyObject*", "PyObject* s, PyObject* k", "mp_subscript(s, k)"),
    ("ilist_mp_ssubscript", "int", "PyObject* s, PyObject* k, PyObject* v", "mp_ssubscript(s, k, v)"),
    ("ilist_sq_concat", "PyObject*", "PyObject* s, PyObject* o", "sq_concat(s, o)"),
    ("ilist_sq_repeat", "PyObject*", "PyObject* s, Py_ssize_t n", "sq_repeat(s, n)"),
    ("ilist_sort", "PyObject*", "PyObject* s, PyObject* a, PyObject* k", "sort(s, a, k)"),
    ("ilist_reverse", "PyObject*", "PyObject* s, PyObject* u", "reverse(s, u)"),
    ("ilist_index", "PyObject*", "PyObject* s, PyObject* a", "index(s, a)"),
    ("ilist_copy", "PyObject*", "PyObject* s, PyObject* u", "copy(s, u)"),
    ("ilist_extend", "PyObject*", "PyObject* s, PyObject* o", "extend(s, o)"),
    ("ilist_sq_inplace_repeat", "PyObject*", "PyObject* s, Py_ssize_t n", "sq_inplace_repeat(s, n)"),
    ("ilist_sq_inplace_concat", "PyObject*", "PyObject* s, PyObject* o", "sq_inplace_concat(s, o)"),
    ("ilist_count", "PyObject*", "PyObject* s, PyObject* v", "count(s, v)"),
    ("ilist_is_not_valid", "bool", "std::string& m", "list_is_not_valid(m)"),
)
SEQUENCE = ("icol_sq_length", "ilist_sq_concat", "ilist_sq_repeat", "ilist_sq_item", None, "ilist_sq_ssitem", None,
            "icol_sq_contains", "ilist_sq_inplace_concat", "ilist_sq_inplace_repeat")
MAPPING = ("icol_sq_length", "ilist_mp_subscript", "ilist_mp_ssubscript")


class Instance(object):
    """One instantiation id: the two adapters of one element class."""

    def __init__(self, ordinal, id, element, collections, line):
        self.ordinal = ordinal
        self.id = id
        self.element = element          # TypeEntry
        self.collections = collections  # TypeEntry, in catalogue order
        self.line = line
        self.collection_adapter = None
        self.list_adapter = None

    def function(self, name):
        return "wrpPygn_bltp_%s_%s" % (self.id, name)

    @property
    def adapter(self):
        return "A_%s" % self.id


# ------------------------------------------------------------------ reading
def read(bindings, name, faults):
    path = os.path.join(bindings, "generic", name)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as stream:
        return parse(stream.read(), "bindings/generic/%s" % name, faults)


def class_entry(by_name, line, key, faults):
    name = line.attrs[key]
    entry = by_name.get("%s.%s" % (model.ROOT_NAME, name))
    if entry is None or entry.keyword != "class":
        faults.add(line.where, "%s=%s names no class of the description" % (key, name))
    return entry


def read_lines(bindings, keyword, faults):
    """{ordinal: line} of one catalogue, or None without it."""
    lines = read(bindings, keyword + "s.txt", faults)
    if lines is None:
        return None
    found = {}
    for line in lines:
        if line.keyword != keyword:
            faults.add(line.where, "unknown keyword '%s' (only '%s')" % (line.keyword, keyword))
            continue
        missing = [key for key in ATTRIBUTES[keyword] if key not in line.attrs]
        unknown = [key for key in line.attrs if key not in ATTRIBUTES[keyword]]
        if missing or unknown or len(line.words) != 1 or not line.words[0].isdigit():
            faults.add(line.where, "a '%s' line is its number and %s" % (keyword, ", ".join(ATTRIBUTES[keyword])))
            continue
        found[int(line.words[0])] = line
    if sorted(found) != list(range(1, len(found) + 1)):
        faults.add("bindings/generic/%ss.txt:1" % keyword, "the '%s' lines are not numbered 1 to %d" %
                   (keyword, len(found)))
    return found


def load(package, bindings, faults):
    """The instances, in catalogue order; each collection class of the
    description gets its instance in `list_instance`."""
    collections = read_lines(bindings, "collection", faults)
    lists = read_lines(bindings, "list", faults)
    if collections is None and lists is None:
        return []
    if collections is None or lists is None:
        faults.add("bindings/generic/%s:1" % ("lists.txt" if lists is None else "collections.txt"),
                   "the collection and list catalogues come together")
        return []
    by_name = dict((entry.tp_name, entry) for entry in package.types())
    # iterators.txt is checked on its own (checks.py); only its ids are wanted here.
    iterables = set(line.attrs.get("id") for line in read(bindings, "iterators.txt", Faults()) or [])
    instances = []
    for ordinal in sorted(set(collections) | set(lists)):
        instance = load_instance(ordinal, collections.get(ordinal), lists.get(ordinal), by_name, iterables, faults)
        if instance is not None:
            instances.append(instance)
    seen = {}
    for instance in instances:
        if instance.id in seen:
            faults.add(instance.line.where, "id %s is already instance %d" % (instance.id, seen[instance.id]))
        seen[instance.id] = instance.ordinal
        for entry in instance.collections:
            if entry.list_instance is not None:
                faults.add(instance.line.where, "%s is already served by instance %d" %
                           (entry.tp_name, entry.list_instance.ordinal))
            entry.list_instance = instance
    return instances


def load_instance(ordinal, collection, listed, by_name, iterables, faults):
    if collection is None or listed is None:
        line = collection or listed
        faults.add(line.where, "instance %d is in one catalogue only" % ordinal)
        return None
    for key in ("id", "element", "collection", "to_managed"):
        if collection.attrs[key] != listed.attrs[key]:
            faults.add(listed.where, "%s=%s, but collection %d says %s" %
                       (key, listed.attrs[key], ordinal, collection.attrs[key]))
    id = listed.attrs["id"]
    element = class_entry(by_name, listed, "element", faults)
    classes = []
    for name in listed.attrs["collection"].split(","):
        entry = by_name.get("%s.%s" % (model.ROOT_NAME, name))
        if entry is None or entry.keyword != "class":
            faults.add(listed.where, "collection=%s names no class of the description" % name)
        elif "_IColWrapper" not in [iface.name for iface in entry.ifaces]:
            faults.add(listed.where, "%s does not list _IColWrapper among its interfaces" % entry.tp_name)
        else:
            classes.append(entry)
    if element is None:
        return None
    instance = Instance(ordinal, id, element, classes, listed)
    # The id is the element's managed binding id; the converters are the
    # element class's own.
    if not element.binding.endswith("_" + id):
        faults.add(listed.where, "id=%s, but %s binds in %s" % (id, element.tp_name, element.binding))
    names = Names(element)
    for line, key, expected in ((listed, "to_managed", names.to_clr), (listed, "to_python", names.to_py)):
        if line.attrs[key] != expected:
            faults.add(line.where, "%s=%s, but %s converts with %s" % (key, line.attrs[key], element.name, expected))
    for line, family in ((collection, "SiApiCntCollection_"), (listed, "SiApiCntList_")):
        if line.attrs["adapter"] != PREFIX + family + id:
            faults.add(line.where, "adapter=%s is not %s%s%s" % (line.attrs["adapter"], PREFIX, family, id))
    if id not in iterables:
        faults.add(listed.where, "id %s has no enumerable adapter in bindings/generic/iterators.txt" % id)
    instance.collection_adapter = collection.attrs["adapter"]
    instance.list_adapter = listed.attrs["adapter"]
    return instance


# ----------------------------------------------------------------- hooks
# ----------------------------------------------------------------- emitting
def emit(instances):
    files = {HEADER: header(instances)}
    for index in range(0, len(instances), IDS_PER_FILE):
        chunk = instances[index:index + IDS_PER_FILE]
        files["generic_lists_%d.cpp" % (index // IDS_PER_FILE)] = source(chunk)
        files[STANDIN % (index // IDS_PER_FILE)] = standin(chunk)
    return files


def header(instances):
    out = [BANNER, "#pragma once\n\n#include <string>\n\n"
           "#include \"runtime/py.h\"\n#include \"zaviz_generic.h\"\n\n"
           "// Per instance the functions of its collection and list adapters (the\n"
           "// validity queries are what the collection classes' host states ask), then\n"
           "// the tables of its collection classes' type objects: sequence and mapping\n"
           "// methods, and for a class without members of its own its method and\n"
           "// property tables (the generic entries alone).\n"]
    for instance in instances:
        out.append("\n// %d: %s\n" % (instance.ordinal, instance.element.tp_name))
        out += ["%s %s(%s);\n" % (result, instance.function(name), params) for name, result, params, _ in FUNCTIONS]
        for entry in instance.collections:
            tables = TableNames(entry)
            out.append("extern PySequenceMethods %s;\nextern PyMappingMethods %s;\n" % (tables.sequence,
                                                                                      tables.mapping))
            if entry.members is None:
                out.append("extern PyMethodDef %s[];\nextern PyGetSetDef %s[];\n" % (tables.methods, tables.getset))
    return "".join(out)


def source(chunk):
    out = [BANNER, "#include \"%s\"\n#include \"%s\"\n#include \"generic/lists.h\"\n" %
           (HEADER, CLASSES_HEADER)]
    for instance in chunk:
        element = Names(instance.element)
        h, a = instance.id, instance.adapter
        out.append("\n// %d: %s\nZAVIZ_HOST_PROXY(PyHost_gn_ICol_%s, \"%s\", ZAVIZ_GN_ICOL)\n"
                   "ZAVIZ_HOST_PROXY(PyHost_gn_IList_%s, \"%s\", ZAVIZ_GN_ILIST)\n" %
                   (instance.ordinal, instance.element.tp_name, h, instance.collection_adapter, h,
                    instance.list_adapter))
        out.append("namespace {\nusing %s = GenericAdapter<PyHost_gn_ICol_%s, PyHost_gn_IList_%s, %s, %s,\n"
                   "                         %s>;\n}  // namespace\n" % (a, h, h, element.to_clr, element.to_py,
                                                                        element.state))
        for name, result, params, call in FUNCTIONS:
            out.append("%s %s(%s) { return %s::%s; }\n" % (result, instance.function(name), params, a, call))
        for entry in instance.collections:
            out.append(tables(instance, entry))
    return "".join(out)


def tables(instance, entry):
    names = TableNames(entry)
    slot = lambda name: instance.function(name) if name else "nullptr"
    out = ["\n// %s\nPySequenceMethods %s = {\n    %s};\n" % (
        entry.tp_name, names.sequence, ",\n    ".join(slot(name) for name in SEQUENCE)),
        "PyMappingMethods %s = {%s};\n" % (names.mapping, ", ".join(slot(name) for name in MAPPING))]
    if entry.members is not None:
        return "".join(out)  # its method and property tables come with its members (emit_members)
    out.append("PyMethodDef %s[] = {\n" % names.methods)
    for name, function, flags in LIST_METHODS:
        target = instance.function(function)
        if "KEYWORDS" in flags:
            target = "reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(%s))" % target
        out.append("    {\"%s\", %s, %s, nullptr},\n" % (name, target, flags))
    out.append("    {nullptr, nullptr, 0, nullptr}};\n")
    out.append("PyGetSetDef %s[] = {\n    {const_cast<char*>(\"length\"), %s, nullptr, nullptr, nullptr},\n"
               "    {nullptr, nullptr, nullptr, nullptr, nullptr}};\n" % (names.getset,
                                                                          instance.function("icol_length")))
    return "".join(out)


def standin(instances):
    out = [BANNER, "// The collection and list adapters the stand-in assembly offers, by name.\n"
           "#include \"assembly/generic/lists.h\"\n\nnamespace standin {\nnamespace {\n"]
    for instance in instances:
        names = ", ".join("\"%s\"" % entry.registry_key for entry in instance.collections)
        out.append("\nconstexpr GenericInstance i%s = {\"%s\", \"%s\", \"%s\",\n    \"%s\", {%s, nullptr}};\n"
                   "const bool r%s = register_generic_instance<i%s>();\n" %
                   (instance.id, instance.id, instance.collection_adapter, instance.list_adapter,
                    instance.element.registry_key, names, instance.id, instance.id))
    out.append("\n}  // namespace\n}  // namespace standin\n")
    return "".join(out)
