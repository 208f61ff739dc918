"""The iterator and array families of the generic adapters (generic/
iterators.h, generic/arrays.h) from the catalogues of bindings/generic/:
per instantiation id a traits type naming its adapters and element kind,
then one short named function per generated symbol over the templates, the
method, sequence, mapping and attribute tables and the type objects, and
the generic callback table of the list and sequence readers. Also the
catalogue that the stand-in assembly compiles (its adapters by name and
element kind)."""
import os

from . import model
from .names import (CLASSES_HEADER, GENERATED_HEADER, GENERIC_BANNER as BANNER, GENERIC_HEADER as HEADER, Names,
                    standin_rows)
from .reader import parse

# In a folder of its own, the stand-in's only include folder of the generated
# code: no path under it is one of the module's.
STANDIN = "standin/standin_catalogue.h"
IDS_PER_FILE = 24
GENERIC_MODULE = "vornal.zaviz._quelda._generic"

# Iterator kinds (iterators.txt) and array kinds (arrays.txt) as the stand-in
# names them.
ITERATOR_KINDS = {"class": "class", "struct": "struct", "interface": "interface", "string": "string",
                  "object": "object", "int": "int32", "bool": "boolean", "float": "single", "Color": "color",
                  "PointF": "pointf", "object[]": "objects", "float[]": "singles"}
ARRAY_KINDS = {"class": "class", "value-type": "struct", "interface": "interface", "enumeration": "enumeration",
               "String": "string", "Object": "object", "Int32": "int32", "Boolean": "boolean", "Single": "single",
               "Double": "double", "Color": "color", "PointF": "pointf"}
INNER = {"Object[]": ("F372CE9B", "objects"), "object[]": ("F372CE9B", "objects"),
         "Single[]": ("FCB07591", "singles"), "float[]": ("FCB07591", "singles")}
PLAIN = {"string": "StringKind", "object": "ObjectKind", "int32": "Int32Kind", "boolean": "BooleanKind",
         "single": "SingleKind", "color": "ColorKind", "pointf": "PointFKind", "double": "DoubleKind"}


class Instance(object):
    """One instantiation id of a family, with its element."""

    def __init__(self, line, kind, element):
        self.line = line
        self.id = line.attrs["id"]
        self.kind = kind              # the stand-in's kind word
        self.element = element        # TypeEntry, Enum, or None for system types
        self.attrs = line.attrs


def read_catalogue(bindings, name):
    path = os.path.join(bindings, "generic", name)
    with open(path, encoding="utf-8") as stream:
        return parse(stream.read(), "bindings/generic/%s" % name, None)


def element_of(package, name):
    full = "%s.%s" % (model.ROOT_NAME, name)
    for entry in package.types():
        if entry.tp_name == full:
            return entry
    for enum in package.enums():
        if enum.full_name == full:
            return enum
    return None


def load(package, bindings):
    iterators, arrays = [], []
    for line in read_catalogue(bindings, "iterators.txt"):
        word = line.attrs["kind"]
        kind = ITERATOR_KINDS[word]
        if word in INNER:
            kind = INNER[word][1]
        element = element_of(package, line.attrs["element"]) if kind in ("class", "struct", "interface") else None
        iterators.append(Instance(line, kind, element))
    for line in read_catalogue(bindings, "arrays.txt"):
        word = line.attrs["kind"]
        kind = INNER[line.attrs["element"]][1] if word == "nested-array" else ARRAY_KINDS[word]
        element = element_of(package, line.attrs["element"]) if kind in (
            "class", "struct", "interface", "enumeration") else None
        instance = Instance(line, kind, element)
        instance.index = None if line.words[0] == "-" else int(line.words[0])
        instance.full = line.attrs["form"] == "full"
        instance.readers = line.attrs["readers"] == "yes"
        arrays.append(instance)
    return iterators, arrays


def element_kind(instance):
    """The C++ element kind of generic/elements.h."""
    kind = instance.kind
    if kind in PLAIN:
        return "generic::%s" % PLAIN[kind]
    if kind in ("objects", "singles"):
        inner = "F372CE9B" if kind == "objects" else "FCB07591"
        return ("generic::NestedArrayKind<wrpPygn_conv_py_to_clr_array_%s, "
                "generic::wrap_inner_array<&wrpPygn_tyds_%s_ArrayWrapper>>" % (inner, inner))
    if kind == "enumeration":
        return "generic::EnumerationKind<%s>" % instance.element.to_managed
    names = Names(instance.element)
    template = {"class": "ClassKind", "struct": "StructKind", "interface": "InterfaceKind"}[kind]
    return "generic::%s<%s, %s>" % (template, names.to_clr, names.to_py)


def emit(package, bindings):
    if not os.path.isdir(os.path.join(bindings, "generic")):
        return {}
    iterators, arrays = load(package, bindings)
    files = {HEADER: header(iterators, arrays), STANDIN: standin(iterators, arrays, package)}
    for index in range(0, len(iterators), IDS_PER_FILE):
        files["generic_iterators_%d.cpp" % (index // IDS_PER_FILE)] = iterator_source(
            iterators[index:index + IDS_PER_FILE])
    for index in range(0, len(arrays), IDS_PER_FILE):
        files["generic_arrays_%d.cpp" % (index // IDS_PER_FILE)] = array_source(arrays[index:index + IDS_PER_FILE])
    files["generic_table.cpp"] = table_source(arrays)
    return files


def header(iterators, arrays):
    out = [BANNER, "#pragma once\n\n#include <string>\n\n#include \"runtime/py.h\"\n\n"
           "// Iterator types and the enumerable slot and query of every id.\n"]
    for it in iterators:
        h = it.id
        out.append("extern PyTypeObject wrpPygn_tyds_%s_IterWrapper;\n"
                   "bool wrpPygn_bltp_%s_iter_is_not_valid(std::string& message);\n"
                   "bool wrpPygn_bltp_%s_iterable_is_not_valid(std::string& message);\n"
                   "PyObject* wrpPygn_bltp_%s_iterable_iter(PyObject* self);\n" % (h, h, h, h))
    out.append("\n// Array instantiations: validity queries, argument converters, array types.\n")
    for array in arrays:
        h = array.id
        out.append("bool wrpPygn_bltp_%s_array_is_not_valid(std::string& message);\n" % h)
        if array.readers:
            out.append("int wrpPygn_conv_py_to_clr_array_%s(PyObject* value, VariantArg* target);\n" % h)
        if array.full:
            out.append("extern PyTypeObject wrpPygn_tyds_%s_ArrayWrapper;\n" % h)
    return "".join(out)


def includes(template):
    """The generated headers and the family's template (generic/arrays.h
    includes generic/iterators.h)."""
    return ("#include \"%s\"\n#include \"%s\"\n#include \"%s\"\n#include \"generic/%s\"\n" %
            (HEADER, CLASSES_HEADER, GENERATED_HEADER, template))


def method(name, function, flags):
    return "    {\"%s\", %s, %s, nullptr},\n" % (name, function, flags)


def iterator_source(chunk):
    out = [BANNER, includes("iterators.h")]
    for it in chunk:
        h = it.id
        g = "G_%s" % h
        it_ = "generic::Iterator<%s>" % g
        b = "generic::Builtins<%s>" % it_
        p = "wrpPygn_bltp_%s_iter_" % h
        out.append(
            "\nnamespace {\nstruct %(g)s {\n"
            "    static constexpr const char* kEnumerator = \"%(enumerator)s\";\n"
            "    static constexpr const char* kEnumerable = \"%(enumerable)s\";\n"
            "    using Element = %(kind)s;\n"
            "    static PyTypeObject* type() { return &wrpPygn_tyds_%(h)s_IterWrapper; }\n"
            "};\n"
            "PyObject* %(p)stype_of_%(h)s(PyObject*, PyObject*) { return %(b)s::type_of(); }\n"
            "PyObject* %(p)scast_to_%(h)s(PyObject*, PyObject* a) { return %(b)s::cast_to(a); }\n"
            "PyObject* %(p)scast_from_%(h)s(PyObject*, PyObject*) { return %(b)s::cast_from(); }\n"
            "PyObject* %(p)sreinterpret_obj_%(h)s(PyObject*, PyObject* a) { return %(b)s::reinterpret_obj(a); }\n"
            "PyObject* %(p)scast_as_%(h)s(PyObject*, PyObject* a) { return %(b)s::cast_as(a); }\n"
            "PyObject* %(p)sis_assignable_%(h)s(PyObject*, PyObject* a) { return %(b)s::is_assignable(a); }\n"
            "}  // namespace\n"
            "PyObject* wrpPygn_tpsb_%(h)s_iter_tp_new_%(h)s(PyTypeObject* t, PyObject* a, PyObject* k) {\n"
            "    return %(it)s::tp_new(t, a, k);\n}\n"
            "PyObject* %(p)siter_%(h)s(PyObject* s) { return %(it)s::iter(s); }\n"
            "PyObject* %(p)siternext_%(h)s(PyObject* s) { return %(it)s::iternext(s); }\n"
            "bool %(p)sis_not_valid(std::string& m) { return %(it)s::is_not_valid(m); }\n"
            "bool wrpPygn_bltp_%(h)s_iterable_is_not_valid(std::string& m) {\n"
            "    return generic::Iterable<%(g)s>::is_not_valid(m);\n}\n"
            "PyObject* wrpPygn_bltp_%(h)s_iterable_iter(PyObject* s) { return generic::Iterable<%(g)s>::iter(s); }\n"
            % {"g": g, "h": h, "p": p, "b": b, "it": it_, "kind": element_kind(it),
               "enumerator": it.attrs["enumerator"], "enumerable": it.attrs["enumerable"]})
        out.append("\nstatic PyMethodDef wrpPygn_tymd_%s_IterWrapper_%s[] = {\n" % (h, h))
        for name, function, flags in (("_type_of", "type_of", "METH_STATIC | METH_NOARGS"),
                                      ("_cast_to", "cast_to", "METH_STATIC | METH_O"),
                                      ("_cast_from", "cast_from", "METH_O"),
                                      ("_reinterpret_obj", "reinterpret_obj", "METH_STATIC | METH_O"),
                                      ("_cast_as", "cast_as", "METH_STATIC | METH_O"),
                                      ("_is_assignable", "is_assignable", "METH_STATIC | METH_O")):
            out.append(method(name, "%s%s_%s" % (p, function, h), flags))
        out.append(method("get_type", "wrapClrObject_get_type", "METH_NOARGS"))
        out.append(method("__enter__", "wrpPye_bltp_idisposable_enter", "METH_NOARGS"))
        out.append(method("__exit__", "wrpPye_bltp_idisposable_exit", "METH_VARARGS"))
        out.append("    {nullptr, nullptr, 0, nullptr}};\n")
        out.append("PyTypeObject wrpPygn_tyds_%(h)s_IterWrapper = generic::iterator_type(\n"
                   "    \"%(module)s._IterWrapper_%(h)s\", wrpPygn_tpsb_%(h)s_iter_tp_new_%(h)s, %(p)siter_%(h)s,\n"
                   "    %(p)siternext_%(h)s, wrpPygn_tymd_%(h)s_IterWrapper_%(h)s);\n" %
                   {"h": h, "p": p, "module": GENERIC_MODULE})
    return "".join(out)


ARRAY_FUNCTIONS = (
    # name, template member, signature, call
    ("sq_length", "Py_ssize_t", "PyObject* s", "sq_length(s)"),
    ("sq_concat", "PyObject*", "PyObject* s, PyObject* o", "sq_concat(s, o)"),
    ("sq_repeat", "PyObject*", "PyObject* s, Py_ssize_t n", "sq_repeat(s, n)"),
    ("sq_item", "PyObject*", "PyObject* s, Py_ssize_t i", "sq_item(s, i)"),
    ("sq_ssitem", "int", "PyObject* s, Py_ssize_t i, PyObject* v", "sq_ssitem(s, i, v)"),
    ("sq_contains", "int", "PyObject* s, PyObject* v", "sq_contains(s, v)"),
    ("mp_subscript", "PyObject*", "PyObject* s, PyObject* k", "mp_subscript(s, k)"),
    ("mp_ssubscript", "int", "PyObject* s, PyObject* k, PyObject* v", "mp_ssubscript(s, k, v)"),
    ("type_of", "PyObject*", "PyObject*, PyObject*", "type_of()"),
    ("cast_to", "PyObject*", "PyObject*, PyObject* a", "cast_to(a)"),
    ("cast_from", "PyObject*", "PyObject*, PyObject*", "cast_from()"),
    ("reinterpret_obj", "PyObject*", "PyObject*, PyObject* a", "reinterpret_obj(a)"),
    ("cast_as", "PyObject*", "PyObject*, PyObject* a", "cast_as(a)"),
    ("is_assignable", "PyObject*", "PyObject*, PyObject* a", "is_assignable(a)"),
    ("index", "PyObject*", "PyObject* s, PyObject* a", "index(s, a)"),
    ("count", "PyObject*", "PyObject* s, PyObject* v", "count(s, v)"),
    ("sort", "PyObject*", "PyObject* s, PyObject* a, PyObject* k", "sort(s, a, k)"),
    ("reverse", "PyObject*", "PyObject* s, PyObject* u", "reverse(s, u)"),
    ("copy", "PyObject*", "PyObject* s, PyObject* u", "copy(s, u)"),
    ("contains", "PyObject*", "PyObject* s, PyObject* v", "contains(s, v)"),
    ("length", "PyObject*", "PyObject* s, void* c", "length(s, c)"),
)
BUILTINS = ("type_of", "cast_to", "cast_from", "reinterpret_obj", "cast_as", "is_assignable")
ARRAY_METHODS = (("_type_of", "type_of", "METH_STATIC | METH_NOARGS"), ("_cast_to", "cast_to", "METH_STATIC | METH_O"),
                 ("_cast_from", "cast_from", "METH_O"),
                 ("_reinterpret_obj", "reinterpret_obj", "METH_STATIC | METH_O"),
                 ("_cast_as", "cast_as", "METH_STATIC | METH_O"),
                 ("_is_assignable", "is_assignable", "METH_STATIC | METH_O"), ("get_type", None, "METH_NOARGS"),
                 ("index", "index", "METH_VARARGS"), ("count", "count", "METH_O"),
                 ("sort", "sort", "METH_VARARGS | METH_KEYWORDS"), ("reverse", "reverse", "METH_NOARGS"),
                 ("copy", "copy", "METH_NOARGS"), ("contains", "contains", "METH_O"))


def array_source(chunk):
    out = [BANNER, includes("arrays.h")]
    for array in chunk:
        h = array.id
        a = "A_%s" % h
        frame = "generic::%s<%s>" % ("ArrayWrapper" if array.full else "Array", a)
        out.append("\nnamespace {\n")
        out.append("struct %s {\n    static constexpr const char* kAdapter = \"%s\";\n"
                   "    static constexpr bool kFull = %s;\n    using Element = %s;\n" %
                   (a, array.attrs["adapter"], "true" if array.full else "false", element_kind(array)))
        if array.full:
            out.append("    static PyTypeObject* type() { return &wrpPygn_tyds_%s_ArrayWrapper; }\n"
                       "    static bool iterable_is_not_valid(std::string& m) {\n"
                       "        return wrpPygn_bltp_%s_iterable_is_not_valid(m);\n    }\n" % (h, h))
        out.append("};\n")
        if array.full:
            b = "generic::Builtins<%s>" % frame
            for name, result, params, call in ARRAY_FUNCTIONS:
                owner = b if name in BUILTINS else frame
                out.append("%s wrpPygn_bltp_%s_array_%s_%s(%s) { return %s::%s; }\n" %
                           (result, h, name, h, params, owner, call))
        out.append("}  // namespace\n")
        out.append("bool wrpPygn_bltp_%s_array_is_not_valid(std::string& m) { return %s::is_not_valid(m); }\n" %
                   (h, frame))
        if array.readers:
            out.append(
                "int wrpPygn_conv_py_to_clr_array_%(h)s(PyObject* v, VariantArg* r) { return %(f)s::to_clr(v, r); }\n"
                "ZAVIZ_EXTERN_C int32_t fn_clbk_pylist_%(h)s_get_item(PyObject* l, int32_t i, %(f)s::Value* e) {\n"
                "    return %(f)s::list_get_item(l, i, e);\n}\n"
                "ZAVIZ_EXTERN_C int32_t fn_clbk_pyseq_%(h)s_get_item(PyObject* q, int32_t i, PyObject** o,\n"
                "                                                 %(f)s::Value* e) {\n"
                "    return %(f)s::sequence_get_item(q, i, o, e);\n}\n"
                "void* m_pygn_pylist_%(h)s_callbacks[] = {reinterpret_cast<void*>(fn_clbk_pylist_%(h)s_get_item)};\n"
                "void* m_pygn_pyseq_%(h)s_callbacks[] = {reinterpret_cast<void*>(fn_clbk_pyseq_%(h)s_get_item)};\n"
                % {"h": h, "f": frame})
        if array.full:
            f = "wrpPygn_bltp_%s_array_" % h
            out.append("PyObject* wrpPygn_tpsb_%(h)s_array_tp_new_%(h)s(PyTypeObject* t, PyObject* a, PyObject* k) {\n"
                       "    return %(f)s::tp_new(t, a, k);\n}\n" % {"h": h, "f": frame})
            out.append("static PySequenceMethods wrpPygn_tysd_%(h)s_ArrayWrapper_%(h)s = {\n"
                       "    %(f)ssq_length_%(h)s, %(f)ssq_concat_%(h)s, %(f)ssq_repeat_%(h)s, %(f)ssq_item_%(h)s,\n"
                       "    nullptr, %(f)ssq_ssitem_%(h)s, nullptr, %(f)ssq_contains_%(h)s, nullptr, nullptr};\n"
                       "static PyMappingMethods wrpPygn_tygd_%(h)s_ArrayWrapper_%(h)s = {\n"
                       "    %(f)ssq_length_%(h)s, %(f)smp_subscript_%(h)s, %(f)smp_ssubscript_%(h)s};\n"
                       "static PyGetSetDef wrpPygn_typd_%(h)s_ArrayWrapper_%(h)s[] = {\n"
                       "    {const_cast<char*>(\"length\"), %(f)slength_%(h)s, nullptr, nullptr, nullptr},\n"
                       "    {nullptr, nullptr, nullptr, nullptr, nullptr}};\n"
                       "static PyMethodDef wrpPygn_tymd_%(h)s_ArrayWrapper_%(h)s[] = {\n" % {"h": h, "f": f})
            for name, function, flags in ARRAY_METHODS:
                target = "wrapClrObject_get_type" if function is None else "%s%s_%s" % (f, function, h)
                if function == "sort":
                    target = "reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(%s))" % target
                out.append(method(name, target, flags))
            out.append("    {nullptr, nullptr, 0, nullptr}};\n")
            out.append("PyTypeObject wrpPygn_tyds_%(h)s_ArrayWrapper = generic::array_type(\n"
                       "    \"%(module)s._ArrayWrapper_%(h)s\", wrpPygn_tpsb_%(h)s_array_tp_new_%(h)s,\n"
                       "    wrpPygn_bltp_%(h)s_iterable_iter, &wrpPygn_tysd_%(h)s_ArrayWrapper_%(h)s,\n"
                       "    &wrpPygn_tygd_%(h)s_ArrayWrapper_%(h)s, wrpPygn_tymd_%(h)s_ArrayWrapper_%(h)s,\n"
                       "    wrpPygn_typd_%(h)s_ArrayWrapper_%(h)s);\n" % {"h": h, "module": GENERIC_MODULE})
    return "".join(out)


def table_source(arrays):
    readers = sorted((array for array in arrays if array.readers), key=lambda array: array.index)
    out = [BANNER, "// The generic callback table: the list reader of element type i at entry i,\n"
           "// its sequence reader at %d + i; each entry a one-entry record.\n" % len(readers),
           "#include \"runtime/callbacks.h\"\n\n"]
    for array in readers:
        out.append("extern void* m_pygn_pylist_%s_callbacks[];\nextern void* m_pygn_pyseq_%s_callbacks[];\n" %
                   (array.id, array.id))
    out.append("\nstatic_assert(cbtab::kGenericCount == %d, \"a list and a sequence reader per element type\");\n"
               % (2 * len(readers)))
    out.append("\nstatic void** m_all_py_generic_callbacks[] = {\n")
    out += ["    m_pygn_pylist_%s_callbacks,\n" % array.id for array in readers]
    out += ["    m_pygn_pyseq_%s_callbacks,\n" % array.id for array in readers]
    out.append("};\n\nZAVIZ_EXTERN_C void*** get_all_pygn_generic_callbacks() { return m_all_py_generic_callbacks; }\n")
    return "".join(out)


def standin(iterators, arrays, package):
    """The stand-in's catalogue: per enumerator and enumerable pair and per
    array adapter, the id, the stand-in's element kind, the element's managed
    full name (class-like elements) and, for arrays, the form and the place
    in the generic callback table (-1: no readers)."""
    def managed(instance):
        element = instance.element
        return '"%s"' % element.registry_key if isinstance(element, model.TypeEntry) else "nullptr"
    out = [BANNER, "#pragma once\n\n// Included once, by the stand-in's generic adapters.\n"
           "struct CatalogueIterator {\n    const char* id;\n    const char* kind;\n    const char* element;\n};\n"
           "struct CatalogueArray {\n    const char* id;\n    const char* kind;\n    const char* element;\n"
           "    bool full;\n    int reader;\n};\n\nconst CatalogueIterator kCatalogueIterators[] = {\n"]
    out += ["    {\"%s\", \"%s\", %s},\n" % (it.id, it.kind, managed(it)) for it in iterators]
    out.append("};\n\nconst CatalogueArray kCatalogueArrays[] = {\n")
    out += ["    {\"%s\", \"%s\", %s, %s, %d},\n" % (array.id, array.kind, managed(array),
                                                   "true" if array.full else "false",
                                                   -1 if array.index is None else array.index) for array in arrays]
    out.append("};\n\n// The class-like types: binding type, managed full name, managed base, kind,\n"
               "// the managed interfaces its host state checks (comma-separated).\n"
               "struct CatalogueClass {\n    const char* binding;\n    const char* name;\n    const char* base;\n"
               "    const char* kind;\n    const char* interfaces;\n};\n\nconst CatalogueClass kCatalogueClasses[] = {\n")
    quoted = lambda text: '"%s"' % text if text else "nullptr"  # noqa: E731
    for binding, name, base, kind, interfaces in standin_rows(package):
        out.append("    {\"%s\", \"%s\", %s, \"%s\"%s},\n" % (
            binding, name, quoted(base), kind, ", " + quoted(interfaces) if interfaces else ""))
    out.append("};\n")
    return "".join(out)
