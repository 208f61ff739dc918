"""The walk over the whole API as bindings/ describes it, which the suites
that reach every live type share: from a Workbook,
breadth first over every object met (one of each type, the items of the
arrays, enumerators, lists and indexers met, and the more specific kinds an
object casts to), every property is read and every method called whose
arguments the walk can supply from the parameter kinds (a factory whose
first enumeration parameter names a kind once per member); each result must
be exactly the declared Python type (or a more specific registered one),
and a member that is no look-up never gives None (a look-up is asked again
once the other members ran, and on the other objects of its type). Types no
walk reaches are made through a constructor the walk can call. Every
parameter with items (arrays, array lists, collections, enumerators) is
given an item no element converter takes, which must fail the call with the
element converter's TypeError. At the end every handle is released again,
and the members with an object, array, enumerator or record result that
were not reached, and the parameters no bad item reached, are named with
why."""
import collections
import datetime
import enum
import io
import itertools
import os
import sys
import uuid

import vornal.skevane as skevane
import vornal.zaviz as z
from support import control

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from codegen import checks, loader  # noqa: E402
from codegen.errors import Faults  # noqa: E402

BINDINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bindings")
GENERIC, INTEROP = z._quelda._generic, z._quelda._interop
# The results the walk counts: live objects, arrays, enumerators and records.
COUNTED = ("class", "struct", "interface", "array", "enumerator", "arraylist", "stream", "datetime", "guid", "color",
           "size")
# The members without parameters that are look-ups: None is their answer
# when there is nothing to find.
LOOKUPS = {
    ("Daror", "first_cell"): "an empty sheet has no first cell",
    ("Daror", "last_cell"): "an empty sheet has no last cell",
    ("EquationNode", "parent_node"): "a root node has no parent",
    ("DazuzOdadar", "custom_implementation_factory"): "no custom factory until one is set",
}
# How many items of a list, array or enumeration the walk meets.
FOLLOWED = 16
# The members that take elements out of an object: called after the others.
EMPTYING = ("clear", "remove", "delete")
# The parameter kinds whose items the managed side reads as objects.
OBJECT_ITEMS = ("arraylist", "icollection", "enumerator")
SCALAR_ARGUMENTS = {
    "str": "A1", "bool": False, "int": 0, "int16": 0, "int64": 0, "uint8": 0, "float": 0.0, "float32": 0.0,
    "char": "A", "object": 0, "bytes": b"",
}
SCALAR_RESULTS = {"bool": bool, "int": int, "int16": int, "int64": int, "uint8": int, "float": float,
                  "float32": float, "char": str, "datetime": datetime.datetime, "guid": uuid.UUID,
                  "color": skevane.Color, "size": skevane.Size, "enumerator": INTEROP._IterWrapper,
                  "arraylist": INTEROP._ArrListWrapper}


def description():
    faults = Faults()
    package = loader.load(BINDINGS, faults)
    checks.check(package, BINDINGS, faults)
    faults.raise_if_any()
    return [entry for entry in package.types() if entry.class_like and entry.members is not None]


def array_kinds():
    """The element kind of each array instantiation (bindings/generic/arrays.txt)."""
    kinds = {}
    with open(os.path.join(BINDINGS, "generic", "arrays.txt"), encoding="utf-8") as stream:
        for line in stream:
            words = dict(word.split("=", 1) for word in line.split() if "=" in word)
            if line.startswith("array") and "id" in words:
                kinds[words["id"]] = words.get("kind")
    return kinds


def python_class(tp_name):
    found = z
    for part in tp_name.split(".")[2:]:  # the sub-modules are attributes of the module
        found = getattr(found, part)
    return found


class Walk(object):
    def __init__(self, entries):
        self.entries = entries
        self.classes = dict((id(entry), python_class(entry.tp_name)) for entry in entries)
        self.entry_of = dict((self.classes[id(entry)], entry) for entry in entries)
        self.met = collections.OrderedDict()     # Python class -> the first live object of it
        # The same for the module's types that bindings/ does not describe
        # (arrays, array lists, enumerators, streams, records), and one item
        # met in an object of each type that holds items.
        self.others = collections.OrderedDict()
        self.items = {}
        self.enums = collections.OrderedDict()   # the enumeration classes met, in order
        self.queue = collections.deque()
        self.reached = set()                     # (type name, member name) with a checked result
        self.left = {}                           # (type name, member name) -> why not reached
        self.faults = []
        self.later = []                          # overloads whose arguments were not met yet
        self.retried = []                        # overloads that raised, for a try on another object
        self.unstored = []                       # read-write look-ups waiting for a value of their kind
        self.derived = collections.defaultdict(list)  # Python class -> the classes derived from it
        for cls in self.entry_of:
            for base in cls.__mro__[1:]:
                if base in self.entry_of:
                    self.derived[base].append(cls)
        self.visited = set()                     # the types whose members were visited
        self.refused = set()                     # (type, member, parameter) whose bad item failed the call
        self.refusals = {}                       # type name -> what its last constructor raised
        self.given = self.given_types()
        self.unrefused = {}                      # (type, member, parameter) -> why no bad item reached it
        self.array_kinds = array_kinds()

    # ------------------------------------------------------------ supplies
    def argument(self, ref):
        """A value of the parameter's kind, or raises LookupError with why not."""
        if ref.kind in SCALAR_ARGUMENTS:
            return SCALAR_ARGUMENTS[ref.kind]
        if ref.kind == "datetime":
            return datetime.datetime(2020, 1, 1)
        if ref.kind == "guid":
            return uuid.UUID(int=0)
        if ref.kind == "color":
            return skevane.Color(0)
        if ref.kind == "stream":
            return io.BytesIO(b"")
        if ref.kind in ("array", "icollection", "arraylist"):
            return []
        if ref.kind == "enumerator":
            return iter([])
        if ref.kind == "enum":
            return list(python_class(ref.enum.full_name))[0]
        if ref.kind == "ref":
            return [self.argument(ref.inner)]
        if ref.kind in ("class", "struct", "interface"):
            wanted = self.classes[id(ref.entry)]
            for cls, value in self.met.items():
                if issubclass(cls, wanted):
                    return value
            raise LookupError("no live %s met for a parameter" % ref.entry.name)
        raise LookupError("no value of kind %s" % ref.kind)

    def arguments(self, overload):
        return [self.argument(param.type) for param in overload.params]

    # -------------------------------------------------------------- checks
    def expected(self, ref):
        if ref.kind in ("class", "struct", "interface"):
            return self.classes[id(ref.entry)]
        if ref.kind == "array":
            return getattr(GENERIC, "_ArrayWrapper_%s" % ref.array)
        if ref.kind == "enum":
            return python_class(ref.enum.full_name)
        if ref.kind == "stream":
            return INTEROP._StreamWrapper
        if ref.kind == "str":
            return str
        return SCALAR_RESULTS.get(ref.kind)

    def check(self, owner, name, ref, result, lookup):
        key = (owner.name, name)
        lookup = lookup or key in LOOKUPS
        expected = self.expected(ref)
        if result is None:
            if ref.kind in COUNTED and not lookup:
                self.faults.append("%s.%s gave None, declared %s" % (owner.name, name, ref.text))
            elif ref.kind in COUNTED:
                self.left[key] = "a look-up that found nothing for the walk's arguments"
            return
        if expected is not None and not isinstance(result, expected):
            self.faults.append("%s.%s gave %s, declared %s" % (owner.name, name, type(result).__name__, ref.text))
            return
        if expected is not None and type(result) is not expected and not self.registered(type(result)):
            self.faults.append("%s.%s gave %s, which is no registered type" % (owner.name, name, type(result)))
            return
        if ref.kind in COUNTED:
            self.reached.add(key)
            self.left.pop(key, None)
        self.meet(result)

    def registered(self, cls):
        return cls in self.entry_of or cls.__module__.startswith("vornal.zaviz")

    def meet(self, value):
        """Keeps the first object of each type for a visit, and follows what
        it holds: the items of an array, enumerator, list or indexer, and the
        more specific kinds the object can be cast to."""
        cls = type(value)
        if cls in self.entry_of:
            first = cls not in self.met
            if first:
                self.met[cls] = value
                self.queue.append(value)
            for sub in self.derived.get(cls, ()):
                if sub in self.met:
                    continue
                cast = getattr(sub, "_cast_as", None)
                try:
                    made = cast(value) if cast is not None else None
                except Exception:  # noqa: B902 - no cast between these two
                    made = None
                if made is not None and made.code and made.value is not None:
                    self.meet(made.value)
            if not first:
                return
        elif isinstance(value, enum.Enum):
            self.enums.setdefault(cls, None)
        elif cls.__module__.startswith("vornal."):
            self.others.setdefault(cls, value)
        if isinstance(value, (str, bytes, bytearray)) or not (hasattr(value, "__iter__") or
                                                               hasattr(value, "__getitem__")):
            return
        try:
            items = list(itertools.islice(iter(value), FOLLOWED))
        except Exception:  # noqa: B902 - an enumeration the walk's arguments left unusable
            items = []
        if items:
            self.items.setdefault(cls, items[0])
        for item in items:
            self.meet(item)

    # --------------------------------------------------------------- calls
    def ran(self, method, entry):
        """The overload the last call ran, from the call log."""
        for line in reversed(control().lines("call_log")):
            if not line.startswith("ObjectHost") and not line.startswith("SiApi"):
                owner, _, ran = line.partition("(")[0].rpartition(".")
                for overload in method.overloads:
                    if overload.entry == ran and (overload.owner or entry).name == owner:
                        return overload
        return None

    def visit(self, value, entry, methods=None):
        owner = entry
        if methods is not None:  # a second try of the overloads whose arguments were missing
            for method, overload in methods:
                self.call(value, entry, method, overload)
            return
        for prop in entry.members.properties:
            target = self.classes[id(entry)] if prop.static else value
            self.run(owner, prop.name, prop.type, lambda: getattr(target, prop.name), False)
            self.refuse_bad_setting(target, entry, prop)
        # What the methods added is met before the members that take
        # elements out run.
        methods = [m for m in entry.members.methods if not m.name.startswith(EMPTYING)]
        for method in methods:
            for overload in method.overloads:
                self.call(value, entry, method, overload, first=True)
        self.follow_items(value)
        for prop in entry.members.properties:
            if (entry.name, prop.name) in self.left and prop.type.kind in COUNTED:  # found nothing before them
                target = self.classes[id(entry)] if prop.static else value
                self.run(owner, prop.name, prop.type, lambda: getattr(target, prop.name), False)
                if (entry.name, prop.name) not in self.reached and prop.writable:
                    self.store_and_read(target, entry, prop)
            if prop.type.kind in ("class", "interface") and not prop.static:
                try:
                    held = getattr(value, prop.name)
                except Exception:  # noqa: B902 - already named when it was first read
                    continue
                self.follow_items(held)
        for method in entry.members.methods:
            if method not in methods:
                for overload in method.overloads:
                    self.call(value, entry, method, overload, first=True)

    def store_and_read(self, target, entry, prop):
        """A read-write property that holds nothing yet gives what is stored."""
        try:
            stored = self.argument(prop.type)
        except LookupError:  # nothing of its kind met yet
            self.unstored.append((target, entry, prop))
            return
        try:
            if prop.static:  # through the class's set_<name>
                getattr(target, "set_" + prop.name)(stored)
            else:
                setattr(target, prop.name, stored)
        except Exception:  # noqa: B902 - the setter refuses it
            return
        self.run(entry, prop.name, prop.type, lambda: getattr(target, prop.name), False)

    def follow_items(self, value):
        """The items of an object already met, read again."""
        try:
            items = [] if isinstance(value, (str, bytes, bytearray)) else list(itertools.islice(iter(value), FOLLOWED))
        except Exception:  # noqa: B902 - an enumeration the walk's arguments left unusable
            items = []
        for item in items:
            self.meet(item)

    def call(self, value, entry, method, overload, first=False):
        """Calls one overload with the walk's arguments; first: on the first
        visit, which keeps an overload whose arguments were not met for a
        second try."""
        key = (entry.name, method.name)
        try:
            args = self.arguments(overload)
        except LookupError as why:
            self.not_refused(entry, overload, str(why))
            if overload.result.kind in COUNTED:
                self.left.setdefault(key, str(why))
            if first:
                self.later.append((value, entry, method, overload))
            return
        function = getattr(self.classes[id(entry)] if method.static else value, method.name)
        control().clear_logs()
        try:
            result = function(*args)
        except Exception as error:  # a behaviour refusing the walk's arguments
            text = str(error).splitlines()[0][:80] if str(error) else ""
            if first:
                self.retried.append((value, entry, method, overload))
            self.not_refused(entry, overload, "raised %s: %s" % (type(error).__name__, text))
            if overload.result.kind in COUNTED:
                self.left.setdefault(key, "raised %s: %s" % (type(error).__name__, text))
            return
        chosen = self.ran(method, entry) or overload
        self.check(entry, method.name, chosen.result, result, bool(chosen.params))
        if result is None and first and key in self.left:  # a look-up that found nothing yet
            self.retried.append((value, entry, method, overload))
        del result
        if chosen is overload:
            self.refuse_bad_items(function, entry, method, overload, args)
            if first:
                self.vary_kinds(function, entry, method, overload, args)
        else:
            self.not_refused(entry, overload, "the walk's arguments select %s, which the same list would select "
                             "first" % chosen.entry)

    def vary_kinds(self, function, entry, method, overload, args):
        """A factory whose first enumeration parameter names the kind it
        makes, called once with each other member, so that every kind it
        makes is met."""
        if overload.result.kind not in ("class", "interface"):
            return
        for number, param in enumerate(overload.params):
            if param.type.kind == "enum":
                for member in list(python_class(param.type.enum.full_name))[1:]:
                    given = list(args)
                    given[number] = member
                    try:
                        made = function(*given)
                    except Exception:  # noqa: B902 - a kind this factory does not make
                        continue
                    self.check(entry, method.name, overload.result, made, True)
                    self.look_into(made)
                return

    def look_into(self, value):
        """What the class-typed properties of an object of a type already
        met hold (a kind the first object of the type did not hold)."""
        entry = self.entry_of.get(type(value))
        while entry is not None and getattr(entry, "members", None) is not None:
            for prop in entry.members.properties:
                if prop.type.kind in ("class", "interface") and not prop.static:
                    try:
                        self.meet(getattr(value, prop.name))
                    except Exception:  # noqa: B902 - named when the first object was visited
                        pass
            entry = entry.base if getattr(entry.base, "class_like", False) else None

    def not_refused(self, entry, overload, why):
        for param in overload.params:
            if self.bad_items(param.type) is not None:
                self.unrefused.setdefault((entry.name, overload.entry, param.name), why)

    def bad_items(self, ref):
        """A value of the parameter's kind holding an item no element
        converter takes, and the text the refusal carries; None for a kind
        without items."""
        if ref.kind == "array":
            element = self.array_kinds.get(ref.array)
        elif ref.kind in OBJECT_ITEMS:
            element = "Object"
        else:
            return None
        # The any-value converter knows no plain object; the typed ones name its type.
        text = "unknown variant type" if element == "Object" else "'object'"
        return (iter([object()]) if ref.kind == "enumerator" else [object()]), text

    def refuse(self, action, what, text, key):
        """The call with a bad item fails with the element converter's TypeError."""
        try:
            action()
        except TypeError as error:
            if text not in str(error):
                self.faults.append("%s raised %s" % (what, error))
            else:
                self.refused.add(key)
        except Exception as error:  # noqa: B902 - named as a fault
            self.faults.append("%s raised %r" % (what, error))
        else:
            self.faults.append("%s took the bad item" % what)

    def refuse_bad_items(self, function, entry, method, overload, args):
        """A list with an item its element kind refuses, in each parameter
        with items in turn: the managed side's read of the item fails the
        call with the element converter's TypeError."""
        for number, param in enumerate(overload.params):
            bad = self.bad_items(param.type)
            if bad is not None:
                given = list(args)
                given[number] = bad[0]
                self.refuse(lambda: function(*given), "%s.%s(%s=<a bad item>)" % (entry.name, method.name, param.name),
                            bad[1], (entry.name, overload.entry, param.name))

    def refuse_bad_setting(self, target, entry, prop):
        """The same for a writable property with items."""
        bad = self.bad_items(prop.type)
        if bad is not None and prop.writable:
            self.refuse(lambda: setattr(target, prop.name, bad[0]), "%s.%s = <a bad item>" % (entry.name, prop.name),
                        bad[1], (entry.name, prop.setter, "value"))

    def run(self, owner, name, ref, action, lookup):
        try:
            result = action()
        except Exception as error:
            if ref.kind in COUNTED:
                self.left.setdefault((owner.name, name), "raised %s" % type(error).__name__)
            return
        self.check(owner, name, ref, result, lookup)

    def construct(self, entry):
        cls = self.classes[id(entry)]
        for ctor in entry.members.ctors:
            try:
                return cls(*self.arguments(ctor))
            except Exception as error:  # noqa: B902 - the next constructor may do
                self.refusals[entry.name] = "%s: %s" % (type(error).__name__, str(error).splitlines()[0][:80])
        return None

    def why_never_met(self, entry):
        """Why no object of the type was met."""
        if entry.members.ctors:
            return "its constructors refuse the walk's arguments (%s)" % self.refusals.get(entry.name, "")
        if entry.name not in self.given:
            return ("no member gives one by its declared type: it reaches Python only as an object-typed value "
                    "or as a callback's argument")
        return "no reached member gives one, and it has no public constructor"

    def given_types(self):
        """The names of the types that members give by their declared type:
        as results, as the elements of arrays, enumerators and lists, and the
        kinds derived from those."""
        given = set()
        for entry in self.entries:
            refs = [prop.type for prop in entry.members.properties]
            refs += [overload.result for method in entry.members.methods for overload in method.overloads]
            if entry.members.indexer is not None:
                refs.append(entry.members.indexer.result)
            given.update(ref.entry.name for ref in refs if ref.kind in ("class", "struct", "interface"))
        for name in ("arrays.txt", "iterators.txt", "lists.txt"):
            with open(os.path.join(BINDINGS, "generic", name), encoding="utf-8") as stream:
                for line in stream:
                    words = dict(word.split("=", 1) for word in line.split() if "=" in word)
                    if "element" in words:
                        given.add(words["element"].rpartition(".")[2])
        for entry in self.entries:
            base = entry
            while getattr(base, "class_like", False):
                if base.name in given:
                    given.add(entry.name)
                base = base.base
        return given

    def walk(self, start):
        self.meet(start)
        pending = [entry for entry in self.entries if entry.members.ctors or self.static_only(entry)]
        while True:
            while self.queue:
                value = self.queue.popleft()
                entry = self.entry_of[type(value)]
                while entry is not None and getattr(entry, "members", None) is not None:
                    # its own members, then those it inherits, once per type
                    if entry.name not in self.visited:
                        self.visited.add(entry.name)
                        self.visit(value, entry)
                    entry = entry.base if getattr(entry.base, "class_like", False) else None
            made = None
            while pending and made is None:
                entry = pending.pop(0)
                if self.classes[id(entry)] in self.met:
                    continue
                if self.static_only(entry):  # its members through the class
                    self.met[self.classes[id(entry)]] = None
                    self.visit(None, entry)
                    continue
                made = self.construct(entry)
            if made is not None:
                self.meet(made)
                continue
            later, self.later = self.later, []
            for value, entry, method, overload in later:
                self.visit(value, entry, [(method, overload)])
            # A member that raised on the first object of its type is tried
            # on another object of it met since (a node with a parent).
            unstored, self.unstored = self.unstored, []
            for target, entry, prop in unstored:
                self.store_and_read(target, entry, prop)
            retried, self.retried = self.retried, []
            for value, entry, method, overload in retried:
                wanted = self.classes[id(entry)]
                others = [other for other in self.met.values() if other is not value and isinstance(other, wanted)]
                for other in [value] + others:
                    self.call(other, entry, method, overload)
                    if (entry.name, method.name) in self.reached:
                        break
            if not self.queue:
                break

    @staticmethod
    def static_only(entry):
        members = entry.members
        return not members.ctors and all(m.static for m in members.methods) and \
            all(p.static for p in members.properties) and (members.methods or members.properties)

    def item_parameters(self):
        """(type, entry point, parameter) of every parameter with items."""
        out = []
        for entry in self.entries:
            for prop in entry.members.properties:
                if prop.writable and self.bad_items(prop.type) is not None:
                    out.append((entry.name, prop.setter, "value"))
            for method in entry.members.methods:
                for overload in method.overloads:
                    out += [(entry.name, overload.entry, param.name) for param in overload.params
                            if self.bad_items(param.type) is not None]
        return out

    def counted_members(self):
        out = []
        for entry in self.entries:
            for prop in entry.members.properties:
                if prop.type.kind in COUNTED:
                    out.append((entry.name, prop.name))
            for method in entry.members.methods:
                if any(o.result.kind in COUNTED for o in method.overloads):
                    out.append((entry.name, method.name))
        return out
