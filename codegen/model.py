"""What the description says, as plain objects: the modules of the package,
their child modules, types and enumerations. Names, ids and orders are kept
as written; the generated symbol names are made here and nowhere else."""

ROOT_NAME = "vornal.zaviz"

# Host-mark kinds of a type: a reference-type wrapper (mark None), a
# value-type wrapper (mark Ellipsis), or a type that carries no marks at all.
REFERENCE, VALUE, UNMARKED = "reference", "value", "unmarked"


class Module(object):
    def __init__(self, name, line, folder):
        self.name = name              # full Python name
        self.line = line              # the module line (for messages)
        self.folder = folder          # folder below bindings/, with "/"
        self.id = None
        self.namespace = None         # managed namespace of its registered types
        self.binding_ns = None
        self.stated = {}              # "types"/"enums"/"children" -> stated count
        self.ready = None             # stated list of interop types readied first
        self.internal = False         # an internal module: nothing registered
        self.each = False             # each type finished before the next is readied
        self.attach = None            # attribute under which it attaches itself to the root
        self.init_symbol = None
        self.def_symbol = None
        self.listed_order = False     # orders are those of the managed library's API, not code-point order
        self.children = []            # ChildRef, in the order of building
        self.types = []               # TypeEntry, in registration order
        self.enums = []               # Enum, in creation order
        self.parent = None

    @property
    def attribute(self):
        return self.name.rsplit(".", 1)[-1]

    @property
    def is_root(self):
        return self.name == ROOT_NAME

    @property
    def stem(self):
        """File-name stem of its generated sources."""
        return self.name.split(".", 1)[-1].replace(".", "_")

    def interop_ready(self):
        """The interop types readied ahead of the module's own: in the order in
        which they first appear in the interface sets of its types, listed in
        registration order."""
        order = []
        for entry in self.types:
            for iface in entry.ifaces:
                if iface not in order:
                    order.append(iface)
        return order

    def finish_names(self):
        if self.init_symbol is None:
            self.init_symbol = "wrpPy_mlit_%s_%s" % (self.id, self.attribute)
        if self.def_symbol is None:
            self.def_symbol = "wrpPy_mlds_%s_%s" % (self.id, self.attribute)


class ChildRef(object):
    def __init__(self, attribute, id, line):
        self.attribute = attribute
        self.id = id
        self.line = line
        self.module = None            # the Module, once resolved


class TypeEntry(object):
    """A static type object that a module readies, marks and adds: a
    class-like type (class, struct, interface) or an internal type."""

    def __init__(self, keyword, name, line, module):
        self.keyword = keyword        # class, struct, interface, wrapper, iterator, array
        self.name = name              # attribute name in its module
        self.line = line
        self.module = module
        self.id = None
        self.binding = None
        self.symbol = None            # the type object's C++ name
        self.header = None            # header declaring it when it is not generated
        self.shell = True             # generated without members
        self.base_ref = None          # what the description names as base
        self.base = None              # resolved TypeEntry
        self.iface_refs = []          # interface set as named, additional-mark order
        self.implicit_refs = None     # implicit-mark order when stated apart
        self.ifaces = []              # resolved TypeEntry lists
        self.implicit = []
        self.mark = REFERENCE
        self.static_fields = []
        self.static_symbol = None     # static-member initialiser
        self.placed = False           # kept where the managed library's API places it
        self.list_instance = None     # a collection class: its generic list adapters (emit_lists)
        self.members = None           # members.Members of a class-like type; None for a shell

    @property
    def tp_name(self):
        return "%s.%s" % (self.module.name, self.name)

    @property
    def registry_key(self):
        """Managed full name, or None for the types that are not registered."""
        if self.module.internal:
            return None
        return "%s.%s" % (self.module.namespace, self.name)

    @property
    def class_like(self):
        return self.keyword in ("class", "struct", "interface")


class Enum(object):
    def __init__(self, name, line, module):
        self.name = name
        self.line = line
        self.module = module
        self.kind = None              # IntEnum or IntFlag
        self.id = None
        self.binding = None
        self.conv = ()
        self.members = []             # (name, value, line) in creation order
        self.placed = False

    @property
    def full_name(self):
        return "%s.%s" % (self.module.name, self.name)

    @property
    def creator(self):
        return "wrpPy_eypi_%s_%s" % (self.id, self.name)

    @property
    def class_pointer(self):
        return "wrpPy_tyds_%s_%s_%s" % (self.id, self.name, self.id)

    @property
    def table(self):
        """The const table the template reads (internal to its source)."""
        return "enum_%s" % self.id

    @property
    def member_index(self):
        """The index of its members by value that its results read."""
        return "enum_%s_by_value" % self.id

    @property
    def host_proxy(self):
        return "PyHost_cs_%s_%s" % (self.id, self.name)

    @property
    def to_managed(self):
        return "wrpPy_conv_py_to_clr_%s_%s" % (self.id, self.name) if "to_managed" in self.conv else None

    @property
    def to_python(self):
        return "wrpPy_conv_clr_to_py_%s_%s" % (self.id, self.name) if "to_python" in self.conv else None

    @property
    def host_state(self):
        return "wrpPy_uafn_%s_%s_get_aggregate_host_state_%s" % (self.id, self.name, self.id)

    @property
    def invalidate(self):
        return "wrpPy_uafn_%s_%s_invalidate_%s" % (self.id, self.name, self.id)

    def builtin(self, name):
        """The function of a built-in, by its name part (type_of, ...)."""
        return "wrpPy_blts_%s_%s_000_%s_%s" % (self.id, self.name, name, self.id)

    def builtin_row(self, name):
        return "wrpPy_amml_%s_%s_000_%s_%s" % (self.id, self.name, name, self.id)

    @property
    def managed_name(self):
        """Full name of the managed enumeration type."""
        return "%s.%s" % (self.module.namespace, self.name)


class Package(object):
    def __init__(self):
        self.modules = []             # every module, parents before children
        self.root = None
        self.attached = []            # internal modules attached to the root

    def interop(self):
        """The internal module of the interop wrapper types, or None."""
        for module in self.modules:
            if module.internal and module.attribute == "_interop":
                return module
        return None

    def types(self):
        for module in self.modules:
            for entry in module.types:
                yield entry

    def enums(self):
        for module in self.modules:
            for enum in module.enums:
                yield enum
