"""The frames of the class-like types (classes/class_convert.h): per type a
descriptor, its host state and validity query, its creation slot and its
two converters, each a one-line call of ClassFrame<descriptor>. The proxy of
a shell, or of a type with the services alone, binds only the type and cast
services; the class tables add their members ahead of them."""
import os

from . import model
from .names import (BANNER, CLASSES_HEADER as HEADER, GENERATED_HEADER, GENERIC_HEADER, KINDS, LISTS_HEADER, Names,
                    class_like, member_names)
from .reader import parse

TYPES_PER_FILE = 64
# Interop queries, in the order they are asked, by the interface that makes
# a type use the interop functions of that kind.
INTEROP_QUERIES = (("_IListWrapper", "wrpPye_bltp_ilist_is_not_valid"),
                   ("_IColWrapper", "wrpPye_bltp_icollection_is_not_valid"),
                   ("_IterableWrapper", "wrpPye_bltp_iterable_is_not_valid"))
BASE_QUERIES = {"_ColBaseWrapper": "wrpPye_bltp_colbase_is_not_valid",
                "_RoColBaseWrapper": "wrpPye_bltp_rocolbase_is_not_valid"}


def collection_elements(bindings):
    """{full Python name of a collection class: element id}, from the
    collection adapters' catalogue."""
    path = os.path.join(bindings, "generic", "collections.txt")
    found = {}
    if not os.path.exists(path):
        return found
    with open(path, encoding="utf-8") as stream:
        for line in parse(stream.read(), path, None):
            for name in line.attrs.get("collection", "").split(","):
                found["%s.%s" % (model.ROOT_NAME, name)] = line.attrs["id"]
    return found


def dependencies(entry, elements):
    """The validity queries a type's state asks after its own proxy."""
    queries = []
    base = entry.base
    if base is not None:
        if base.class_like:
            queries.append(Names(base).query)
        elif base.name in BASE_QUERIES:
            queries.append(BASE_QUERIES[base.name])
    ifaces = [iface.name for iface in entry.ifaces]
    element = elements.get(entry.tp_name)
    if element is not None:
        # The list, collection and enumerable adapters of the element type.
        queries += ["wrpPygn_bltp_%s_%s_is_not_valid" % (element, family) for family in ("ilist", "icol", "iterable")]
    elif base is not None and base.name in BASE_QUERIES:
        queries += [query for iface, query in INTEROP_QUERIES if iface in ifaces]
    elif entry.members is not None and base is None and "_IterableWrapper" in ifaces:
        # An enumerable without a base that is no list collection iterates
        # through the interop enumerable service.
        queries.append("wrpPye_bltp_iterable_is_not_valid")
    if "_IDisposableWrapper" in ifaces:
        queries.append("wrpPye_bltp_idisposable_is_not_valid")
    return queries


def emit(package, bindings):
    entries = class_like(package)
    elements = collection_elements(bindings)
    out = {HEADER: header(entries)}
    for index in range(0, len(entries), TYPES_PER_FILE):
        chunk = entries[index:index + TYPES_PER_FILE]
        out["classes_%d.cpp" % (index // TYPES_PER_FILE)] = source(chunk, elements)
    return out


def header(entries):
    out = [BANNER, "#pragma once\n\n#include <string>\n\n#include \"runtime/wrapper.h\"\n\n"
           "// Per class-like type: its host state, validity query, creation slot and\n"
           "// converters (classes take handles, structs and interfaces VariantArg records;\n"
           "// interfaces return from PyObjectOutArg records).\n"]
    for entry in entries:
        out.append("\n// %s\n%s" % (entry.tp_name, Names(entry).declarations()))
    return "".join(out)


def source(entries, elements):
    out = [BANNER, "#include \"%s\"\n#include \"%s\"\n#include \"classes/class_convert.h\"\n"
           % (HEADER, GENERATED_HEADER), "#include \"%s\"\n#include \"%s\"\n#include \"interop/interop.h\"\n"
           % (GENERIC_HEADER, LISTS_HEADER)]
    for entry in entries:
        names = Names(entry)
        queries = dependencies(entry, elements)
        deps = "nullptr, 0"
        if queries:
            out.append("\nstatic const PyValidityQuery %s_deps[] = {%s};" % (names.descriptor, ", ".join(queries)))
            deps = "%s_deps, %d" % (names.descriptor, len(queries))
        members = "kInterfaceServiceMembers, 4" if entry.keyword == "interface" else "kClassServiceMembers, 5"
        if entry.members is not None and not entry.members.services_only:  # their entry points ahead of the services
            listed, members = member_names(entry, names.descriptor)
            out.append(listed)
        frame = "ClassFrame<%s>" % names.descriptor
        target = "VariantArg*" if names.record else "ClrHandle*"
        result = "const PyObjectOutArg*" if entry.keyword == "interface" else "ClrHandle"
        out.append(
            "\nextern const ClassDescriptor %(d)s;\n"
            "const ClassDescriptor %(d)s = {&%(type)s, \"%(name)s\", \"%(binding)s\", %(kind)s,\n"
            "    %(members)s, %(deps)s};\n"
            "const PyHostState& %(state)s() { return %(f)s::state(); }\n"
            "bool %(query)s(std::string& m) { return %(f)s::is_not_valid(m); }\n"
            "PyObject* %(new)s(PyTypeObject* t, PyObject* a, PyObject* k) { return %(f)s::tp_new(t, a, k); }\n"
            "int %(to_clr)s(PyObject* v, %(target)s r) { return %(f)s::to_clr(v, r); }\n"
            "PyObject* %(to_py)s(%(result)s r) { return %(f)s::to_py(r); }\n" %
            {"d": names.descriptor, "type": entry.symbol, "name": entry.name, "binding": entry.binding,
             "kind": KINDS[entry.keyword], "members": members, "deps": deps, "state": names.state,
             "f": frame, "query": names.query, "new": names.tp_new, "to_clr": names.to_clr, "target": target,
             "to_py": names.to_py, "result": result})
    return "".join(out)


