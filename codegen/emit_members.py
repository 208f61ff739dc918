"""The members of the class-like types that have them (classes/class_members.h):
per type its member tables (overloads, parameters, keyword lists), one
short named function per member and built-in, each a one-line call of the
shared template, its method and property tables and its type object; one
source of every native shape the entry points have. The stand-in's table
of the same entry points is emit_standin_members.py's."""
from . import model
from .kinds import chunks, entry_members, param_kind, result_kind, typed
from .names import (BANNER, CLASSES_HEADER, GENERATED_HEADER, GENERIC_HEADER, KINDS, LIST_METHODS, LISTS_HEADER,
                    MEMBERS_HEADER as HEADER, Names, TableNames, c_string)

SHAPES = "class_shapes_%d.cpp"
# Shapes per source file, so that the sources compile in parallel.
SHAPES_PER_FILE = 128

# The built-ins after get_type, in table order: name, flags, whether the
# function takes the value, and the template call.
BUILTINS = (("type_of", "METH_NOARGS | METH_CLASS", False, "class_type_of(%s::cls)"),
            ("cast_to", "METH_O | METH_CLASS", True, "class_cast_to(%s::cls, v)"),
            ("cast_from", "METH_O", True, "class_cast_from()"),
            ("reinterpret_obj", "METH_O | METH_CLASS", True, "class_reinterpret_obj(%s::cls, v)"),
            ("cast_as", "METH_O | METH_CLASS", True, "class_cast_as(%s::cls, v)"),
            ("is_assignable", "METH_O | METH_CLASS", True, "class_is_assignable(%s::cls, v)"))
# The slots of _ColBaseWrapper (interop/interop.h), which its generated
# subclasses name again.
COLBASE_SEQUENCE = ("icol_sq_length", "ilist_sq_concat", "ilist_sq_repeat", "ilist_sq_item", None,
                    "ilist_sq_ssitem", None, "ilist_sq_contains", "ilist_sq_inplace_concat",
                    "ilist_sq_inplace_repeat")
COLBASE_MAPPING = ("icol_sq_length", "ilist_mp_subscript", "ilist_mp_ssubscript")


# ------------------------------------------------------------------ names
class Symbols(object):
    """The generated names of one type's members."""

    def __init__(self, entry):
        self.entry = entry
        self.names = Names(entry)
        self.stem = "%s_%s" % (entry.id, self.names.cname)
        self.space = "members_%s" % entry.id

    def method(self, method):
        kind = "mgfn" if method.group else "mtfn"
        return "wrpPy_%s_%s_000_%s_%s" % (kind, self.stem, method.name, self.entry.id)

    def accessor(self, prop, role):
        return "wrpPy_pafn_%s_000_%s_%s_%s" % (self.stem, role, prop.name, self.entry.id)

    def builtin(self, name):
        return "wrpPy_blts_%s_000_%s_%s" % (self.stem, name, self.entry.id)

    def static_accessor(self, prop, role):
        return "wrpPy_spvg_%s_000_%s_%s_%s" % (self.stem, role, prop.name, self.entry.id)

    def static_record(self, prop):
        return "wrpPy_sgsf_%s_000_%s_%s" % (self.stem, prop.name, self.entry.id)

    @property
    def sq_item(self):
        return "wrpPy_bltp_%s_sq_item_%s" % (self.stem, self.entry.id)

    @property
    def init(self):
        return "wrpPy_tpsb_%s_tp_init_%s" % (self.stem, self.entry.id)

    @property
    def call(self):
        return "wrpPy_tpsb_%s_tp_vectorcall_%s" % (self.stem, self.entry.id)


# ------------------------------------------------------------------ rows
def param_row(ref):
    """The ParamInfo of a parameter."""
    kind = param_kind(ref)
    return "{%s, %s, %s, Fit::%s, %s}" % (kind.converter, kind.element, kind.output, kind.fit, kind.data)


def result_info(ref):
    kind = result_kind(ref)
    wrap = Names(ref.entry).to_py if ref.kind in ("class", "struct") else None  # the class's own converter
    return "{ResultKind::%s, %s, %s, %s}" % (kind.kind, "&" + kind.declared if kind.declared else "nullptr",
                                             "&" + kind.enum if kind.enum else "nullptr", wrap or "nullptr")


# ------------------------------------------------------------------- emit
def emit(package):
    entries = typed(package)
    shapes = {}
    for entry in entries:
        for member in entry_members(entry):
            shapes.setdefault(member.shape.key, member.shape)
    ordered = [shapes[key] for key in sorted(shapes)]
    files = {HEADER: header(ordered)}
    for start in range(0, len(ordered), SHAPES_PER_FILE):
        files[SHAPES % (start // SHAPES_PER_FILE)] = shape_source(ordered[start:start + SHAPES_PER_FILE])
    for number, chunk in enumerate(chunks(entries)):
        files["members_%d.cpp" % number] = source(chunk)
    return files


def header(shapes):
    out = [BANNER, "#pragma once\n\n#include \"classes/class_members.h\"\n\n"
           "// The native shapes of the entry points of the class-like types.\n"]
    out += ["extern const ShapeOps %s;\n" % shape.name for shape in shapes]
    return "".join(out)


def shape_source(shapes):
    out = [BANNER, "#include \"%s\"\n#include \"classes/class_shapes.h\"\n\n" % HEADER]
    out += ["const ShapeOps %s = %s::ops;\n" % (shape.name, shape.template) for shape in shapes]
    return "".join(out)


def source(entries):
    out = [BANNER, "#include \"%s\"\n#include \"%s\"\n#include \"%s\"\n#include \"%s\"\n#include \"%s\"\n"
           % (HEADER, CLASSES_HEADER, GENERIC_HEADER, LISTS_HEADER, GENERATED_HEADER)]
    for entry in entries:
        out.append(type_source(entry))
    return "".join(out)


class Tables(object):
    """Keyword lists and parameter rows of one type, each written once."""

    def __init__(self, out):
        self.out = out
        self.keywords = {}
        self.params = {}
        self.owners = set()

    def keyword_list(self, overload):
        key = tuple(param.name for param in overload.params)
        if key not in self.keywords:
            name = "kw_%d" % len(self.keywords)
            self.keywords[key] = name
            self.out.append("const char* const %s[] = {%s};\n" % (
                name, ", ".join([c_string(word) for word in key] + ["nullptr"])))
        return self.keywords[key]

    def param_rows(self, params):
        key = tuple(param_row(param.type) for param in params)
        if not key:
            return "nullptr"
        if key not in self.params:
            name = "p_%d" % len(self.params)
            self.params[key] = name
            self.out.append("const ParamInfo %s[] = {%s};\n" % (name, ", ".join(key)))
        return self.params[key]

    def overload(self, index, overload, shape, result, owner=None):
        return "{%d, %s, %s, %s, %d, &%s, %s%s}" % (
            index, c_string("O&" * len(overload.params)), self.keyword_list(overload),
            self.param_rows(overload.params), len(overload.params), shape.name, result,
            ", &" + owner if owner else "")

    def owner(self, entry):
        """The runtime of a base class whose entry point an overload calls."""
        name = "owner_%s" % entry.id
        if name not in self.owners:
            self.owners.add(name)
            descriptor = Names(entry).descriptor  # declared ahead of the namespace (type_source)
            self.out.append("const ClassRuntime %s = {&ClassFrame<%s>::proxy, "
                            "&ClassFrame<%s>::raise_step, &%s, %s};\n" % (
                                name, descriptor, descriptor, entry.symbol, KINDS[entry.keyword]))
        return name


def type_source(entry):
    symbols = Symbols(entry)
    names = symbols.names
    interface = entry.keyword == "interface"
    owners = sorted(set(Names(o.owner).descriptor for method in entry.members.methods for o in method.overloads
                        if o.owner is not None))
    out = ["\n// %s\n%s\nnamespace %s {\n\n"
           "using Frame = ClassFrame<%s>;\nconst ClassRuntime cls = {&Frame::proxy, &Frame::raise_step, &%s, %s};\n"
           % (entry.tp_name, "".join("extern const ClassDescriptor %s;\n" % d for d in [names.descriptor] + owners),
              symbols.space, names.descriptor, entry.symbol,
              KINDS[entry.keyword])]
    tables = Tables(out)
    index = {}
    for member in entry_members(entry):
        index[(member.role, member.name)] = member
    functions, method_rows, property_rows = [], [], []
    ctors = entry.members.ctors
    if ctors:
        rows = [tables.overload(index[("ctor", o.entry)].index, o, index[("ctor", o.entry)].shape,
                                "{ResultKind::Class, nullptr, nullptr}") for o in ctors]
        out.append("const Overload ctors[] = {\n    %s};\nconst MemberInfo constructors = {&cls, ctors, %d, false};\n"
                   % (",\n    ".join(rows), len(rows)))
        functions.append("int %s(PyObject* s, PyObject* a, PyObject* k) { return class_init(s, a, k, %s::constructors); }\n"
                         % (symbols.init, symbols.space))
        functions.append("PyObject* %s(PyObject*, ZAVIZ_TYPE_CALL_PARAMS) { return class_type_call<%s::Frame>("
                         "ZAVIZ_TYPE_CALL_ARGS, %s::constructors); }\n" % (symbols.call, symbols.space, symbols.space))
    for number, method in enumerate(entry.members.methods):
        rows = []
        for o in method.overloads:
            if o.base is not None:  # the base class's entry point, through its own proxy
                member = dict((m.name, m) for m in entry_members(o.owner) if m.role == "method")[o.entry]
                rows.append(tables.overload(member.index, o, member.shape, result_info(o.result),
                                            tables.owner(o.owner)))
                continue
            member = index[("method", o.entry)]
            rows.append(tables.overload(member.index, o, member.shape, result_info(o.result)))
        out.append("const Overload m%d_overloads[] = {\n    %s};\nconst MemberInfo m%d = {&cls, m%d_overloads, %d, %s};\n"
                   % (number, ",\n    ".join(rows), number, number, len(rows), "true" if method.static else "false"))
        function = symbols.method(method)
        noargs = not method.group and not method.overloads[0].params
        if noargs:
            functions.append("PyObject* %s(PyObject* s, PyObject*) { return class_call_noargs(s, %s::m%d); }\n" %
                             (function, symbols.space, number))
            flags = "METH_NOARGS"
        else:
            functions.append("PyObject* %s(PyObject* s, ZAVIZ_CALL_PARAMS) { return class_call(s, ZAVIZ_CALL_ARGS, %s::m%d); }\n"
                             % (function, symbols.space, number))
            flags = "ZAVIZ_CALL_FLAGS"
        if method.static:
            flags += " | METH_STATIC"
        method_rows.append("{%s, as_method(%s), %s, nullptr}" % (c_string(method.name), function, flags))
    setter_rows, records = [], []
    for number, prop in enumerate(entry.members.properties):
        getter = index[("get", prop.getter)]
        get = "{%d, nullptr, nullptr, nullptr, 0, &%s, %s}" % (getter.index, getter.shape.name, result_info(prop.type))
        if prop.writable:
            setter = index[("set", prop.setter)]
            out.append("const ParamInfo v%d[] = {%s};\n" % (number, param_row(prop.type)))
            put = "{%d, nullptr, nullptr, v%d, 1, &%s, {ResultKind::None, nullptr, nullptr}}" % (
                setter.index, number, setter.shape.name)
        else:
            put = "{-1, nullptr, nullptr, nullptr, 0, nullptr, {ResultKind::None, nullptr, nullptr}}"
        out.append("const PropertyInfo a%d = {&cls, %s,\n    %s};\n" % (number, get, put))
        if prop.static:
            static_property(symbols, number, prop, functions, setter_rows, records)
            continue
        get_fn, set_fn = symbols.accessor(prop, "get"), symbols.accessor(prop, "set")
        functions.append("PyObject* %s(PyObject* s, void*) { return class_get(s, %s::a%d); }\n" %
                         (get_fn, symbols.space, number))
        if prop.writable:
            functions.append("int %s(PyObject* s, PyObject* v, void*) { return class_set(s, v, %s::a%d); }\n" %
                             (set_fn, symbols.space, number))
        property_rows.append("{const_cast<char*>(%s), %s, %s, nullptr, nullptr}" % (
            c_string(prop.name), get_fn, set_fn if prop.writable else "nullptr"))
    indexer = entry.members.indexer
    if indexer is not None:
        out.append("const IndexerInfo indexer = {&cls, %d, %s};\n" % (len(index), result_info(indexer.result)))
        functions.append("PyObject* %s(PyObject* s, Py_ssize_t i) { return class_sq_item(s, i, %s::indexer); }\n" %
                         (symbols.sq_item, symbols.space))
    out.append("\n}  // namespace %s\n\n" % symbols.space)
    out += functions
    for name, _, value, call in BUILTINS:
        out.append("PyObject* %s(PyObject*, PyObject*%s) { return %s; }\n" % (
            symbols.builtin(name), " v" if value else "", call.replace("%s", symbols.space)))
    if records:
        out.append("\nnamespace %s {\nPyGetSetDef* const static_records[] = {%s};\n}  // namespace %s\n"
                   "int %s() { return install_static_records(&%s, %s::static_records, %d); }\n" % (
                       symbols.space, ", ".join("&" + record for record in records), symbols.space,
                       entry.static_symbol, entry.symbol, symbols.space, len(records)))
    out.append(type_tables(entry, symbols, method_rows, property_rows, setter_rows))
    return "".join(out)


def static_property(symbols, number, prop, functions, setter_rows, records):
    """A static property: its getter behind a static-field record, and its
    setter method set_<name> (one positional argument)."""
    get_fn = symbols.static_accessor(prop, "get")
    record = symbols.static_record(prop)
    functions.append("PyObject* %s(PyObject*, void*) { return class_static_get(%s::a%d); }\n" %
                     (get_fn, symbols.space, number))
    functions.append("PyGetSetDef %s = {const_cast<char*>(%s), %s, nullptr, nullptr, nullptr};\n" %
                     (record, c_string(prop.name), get_fn))
    records.append(record)
    if prop.writable:
        set_fn = symbols.static_accessor(prop, "set")
        functions.append("PyObject* %s(PyObject*, PyObject* v) { return class_static_set(v, %s::a%d); }\n" %
                         (set_fn, symbols.space, number))
        setter_rows.append("{%s, %s, METH_STATIC | METH_O, nullptr}" % (c_string("set_" + prop.name), set_fn))


def type_tables(entry, symbols, method_rows, property_rows, setter_rows=()):
    rows, props = [], []
    instance = entry.list_instance
    colbase = entry.base is not None and entry.base.name == "_ColBaseWrapper"
    if colbase:
        # A class on the interop collection base lists the base's list
        # methods, `length` and slots again in its own tables, in the base's
        # order.
        rows.append("WRPPYE_ILIST_METHOD_ROWS")
        props.append("{const_cast<char*>(\"length\"), wrpPye_bltp_icol_length, nullptr, nullptr, nullptr}")
    if instance is not None:
        for name, function, flags in LIST_METHODS:
            rows.append("{%s, as_method(%s), %s, nullptr}" % (c_string(name), instance.function(function), flags))
        props.append("{const_cast<char*>(\"length\"), %s, nullptr, nullptr, nullptr}" %
                     instance.function("icol_length"))
    if any(iface.name == "_IDisposableWrapper" for iface in entry.ifaces):
        rows.append("ZAVIZ_DISPOSABLE_ROWS")
    rows += method_rows
    get_type = "wrapClrStruct_get_type" if entry.mark == model.VALUE else "wrapClrObject_get_type"
    rows.append("{\"get_type\", %s, METH_NOARGS, nullptr}" % get_type)
    rows += setter_rows  # the static setters follow get_type
    for name, flags, _, _ in BUILTINS:
        rows.append("{\"_%s\", %s, %s, nullptr}" % (name, symbols.builtin(name), flags))
    props += property_rows
    out = ["\nnamespace %s {\nPyMethodDef methods[] = {\n    %s,\n    {nullptr, nullptr, 0, nullptr}};\n" %
           (symbols.space, ",\n    ".join(rows))]
    out.append("PyGetSetDef properties[] = {\n    %s{nullptr, nullptr, nullptr, nullptr, nullptr}};\n}  // namespace %s\n"
               % ("".join(row + ",\n    " for row in props), symbols.space))
    slots = ""
    if colbase:
        slot = lambda name: "wrpPye_bltp_" + name if name else "nullptr"
        out.append("namespace %s {\nPySequenceMethods sequence = {%s};\nPyMappingMethods mapping = {%s};\n}\n" % (
            symbols.space, ", ".join(slot(name) for name in COLBASE_SEQUENCE),
            ", ".join(slot(name) for name in COLBASE_MAPPING)))
        slots = ",\n    &%s::sequence, &%s::mapping, wrpPye_bltp_iterable_iter" % (symbols.space, symbols.space)
    elif instance is not None:
        tables = TableNames(entry)
        slots = ",\n    &%s, &%s, %s" % (tables.sequence, tables.mapping, instance.function("iterable_iter"))
    else:
        # The own indexer is the only sequence entry; an enumerable without a
        # base that is no list collection iterates through the interop
        # enumerable service (codegen/emit_classes.py asks it in the state).
        sequence = "&%s::sequence" % symbols.space if entry.members.indexer is not None else "nullptr"
        if entry.members.indexer is not None:
            out.append("namespace %s {\nPySequenceMethods sequence = {nullptr, nullptr, nullptr, %s};\n}\n" %
                       (symbols.space, symbols.sq_item))
        iterable = entry.base is None and any(iface.name == "_IterableWrapper" for iface in entry.ifaces)
        if sequence != "nullptr" or iterable:
            slots = ",\n    %s, nullptr, %s" % (sequence, "wrpPye_bltp_iterable_iter" if iterable else "nullptr")
    out.append("\nPyTypeObject %s = class_type(%s, %s, %s, %s, %s, %s,\n    %s::methods, %s::properties%s);\n" % (
        entry.symbol, c_string(entry.tp_name), "&" + entry.base.symbol if entry.base is not None else "nullptr",
        "true" if entry.mark == model.VALUE else "false", symbols.names.tp_new,
        symbols.init if entry.members.ctors else "nullptr", symbols.call if entry.members.ctors else "nullptr",
        symbols.space, symbols.space, slots))
    return "".join(out)
