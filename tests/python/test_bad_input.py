"""Bad input into every live object the walk (support_walk.py) reaches from a
Workbook: each parameter of each method and constructor, each writable
property and each indexer of one object of every type it meets is given,
one at a time and with the walk's own arguments in the other parameters
(by position, and by keyword), values of the wrong kind, None, ints past
Int32 and Int64, nan and inf, lone surrogates, a 1 MB str, objects whose
__index__, __len__, __iter__, __getitem__ or __str__ raise or change the
list that holds them, str items whose conversion empties the list that
holds them or the list they are stored into (and a weak proxy item whose
referent's __class__ empties the latter), objects whose __class__
raises KeyboardInterrupt, wrappers of other types, a disposed and an empty
wrapper, lists with a bad item, non-contiguous buffers and streams that
answer wrongly; each member is also called on objects that are no live one
of its class (an empty wrapper, a disposed Workbook, and through the
class's descriptor None, a plain object and a struct), each live object made
again through __init__ and compared with foreign objects; the membership
calls (`in`, `index`, `count`, `contains`) of every sequence met are given
None, foreign objects and one of its own items.

A call may raise any exception but SystemError, or give any result (an
argument whose __class__ raised its interrupt must see the call raise that
interrupt); it must not end the process, it must leave as many live managed handles as it
found, and a file it leaves behind must carry the name it was given. The
calls run in child interpreters, a share of them each, side by side, each
call with a fresh empty working folder: a crash or a hang fails the one
call that was running (the child after it starts again behind it)."""
import collections
import datetime
import decimal
import functools
import gc
import io
import json
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

import vornal.zaviz as z
from support import BalancedCase, asking_class, control, decimal_proxy, handed_out, past_crashes, start_python
from support_walk import Walk, description
from vornal.zaviz import rendering

HERE = os.path.dirname(os.path.abspath(__file__))
# Children side by side, and the crashes after which a share gives up.
PARTS = max(1, min(4, os.cpu_count() or 1))
CRASHES = 12
# Seconds a child may run without starting another call before it counts as
# hung (the walk itself comes first).
QUIET = float(os.environ.get("ZAVIZ_BAD_INPUT_QUIET", "120"))
MEGABYTE = "x" * (1 << 20)
# The name of every file the walk's own arguments make (its str argument).
FILE_NAME = b"A1"
MEGABYTE_LABEL = "a 1 MB str"


# ------------------------------------------------------------ bad objects
class Refusal(Exception):
    """What the bad objects' own protocols raise."""


class IndexRaises(object):
    def __index__(self):
        raise Refusal("__index__")


class IndexPastInt64(object):
    def __index__(self):
        return 1 << 70


class LenRaises(object):
    def __len__(self):
        raise Refusal("__len__")

    def __iter__(self):
        return iter([0])

    def __getitem__(self, index):
        return 0


class LenPastInt32(object):
    def __len__(self):
        return 1 << 40

    def __getitem__(self, index):
        if index > 2:
            raise IndexError(index)
        return 0

    def __iter__(self):
        return iter([0, 0, 0])


class IterRaises(object):
    def __len__(self):
        return 2

    def __iter__(self):
        raise Refusal("__iter__")


class IterRaisesLater(object):
    def __len__(self):
        return 3

    def __iter__(self):
        yield 0
        raise Refusal("__next__")


class GetitemRaises(object):
    def __len__(self):
        return 2

    def __getitem__(self, index):
        raise Refusal("__getitem__")


class StrRaises(object):
    def __str__(self):
        raise Refusal("__str__")

    __repr__ = __str__


class StrSubclassRaises(str):
    def __str__(self):
        raise Refusal("__str__")


class IntSubclass(int):
    pass


class Clearing(object):
    """An item whose every protocol first empties the list that holds it."""

    def __init__(self, holder):
        self.holder = holder

    def cleared(self, answer):
        del self.holder[:]
        return answer

    def __index__(self):
        return self.cleared(0)

    def __int__(self):
        return self.cleared(0)

    def __float__(self):
        return self.cleared(0.0)

    def __str__(self):
        return self.cleared("A1")

    def __len__(self):
        return self.cleared(0)

    def __iter__(self):
        return self.cleared(iter([]))

    def __getitem__(self, index):
        return self.cleared(0)

    def __eq__(self, other):
        return self.cleared(False)

    def __hash__(self):
        return self.cleared(0)

    def __bool__(self):
        return self.cleared(False)

    def __fspath__(self):
        return self.cleared("A1")


class Growing(object):
    """A sequence whose length and items, once read, make its list longer."""

    def __init__(self):
        self.items = [0, 1]

    def __len__(self):
        self.items.extend([2] * 64)
        return 2

    def __getitem__(self, index):
        self.items.extend([3] * 64)
        return self.items[index]

    def __iter__(self):
        for item in list(self.items):
            self.items.append(item)
            yield item


class Emptying(object):
    """An index, or a sequence of `length` items, that first calls empty
    (a list's clear) whenever it is read."""

    def __init__(self, empty, length=None):
        self.empty = empty
        self.length = length

    def __index__(self):
        self.empty()
        return 1

    def __len__(self):
        self.empty()
        return self.length or 0

    def __getitem__(self, index):
        self.empty()
        if index >= (self.length or 0):
            raise IndexError(index)
        return 0

    def __iter__(self):
        for _ in range(self.length or 0):
            self.empty()
            yield 0


class ClassInterrupt(KeyboardInterrupt):
    """The interrupt that an argument's computed __class__ raises."""


class Interrupting(object):
    """The maker of an argument (an object, or a str of the walk's file
    name) whose __class__, which the converters' type tests ask, raises a
    ClassInterrupt of its own. `errors` holds those of the arguments made
    since the last reset, `raised` those that their __class__ raised."""

    def __init__(self, base):
        self.base = base
        self.reset()

    def reset(self):
        self.errors, self.raised = [], []

    def __call__(self):
        error = ClassInterrupt("__class__")
        self.errors.append(error)

        def interrupt():
            self.raised.append(error)
            raise error
        return asking_class(self.base, interrupt, *(["A1"] if self.base is str else []))


def list_emptied_by_conversion():
    """A list whose second item's conversion empties it."""
    holder = []
    holder.extend(["A1", asking_class(str, holder.clear, "A1"), 0])
    return holder


def cleared_list(*rest):
    """A list whose first item empties it as soon as any protocol of it is asked."""
    holder = []
    holder.extend((Clearing(holder),) + rest)
    return holder


class Offset(datetime.tzinfo):
    def utcoffset(self, when):
        raise Refusal("utcoffset")

    def dst(self, when):
        raise Refusal("dst")

    def tzname(self, when):
        raise Refusal("tzname")


class EmptyingZone(datetime.tzinfo):
    """A time zone that empties a list (the one holding its datetime) when
    asked for the offset."""

    def __init__(self, holder):
        self.holder = holder

    def utcoffset(self, when):
        del self.holder[:]
        return datetime.timedelta(hours=1)

    def dst(self, when):
        return None


def emptied_by_zone(made):
    """A list whose first item, an aware datetime or time made by
    made(zone), empties the list when its offset is asked, and more items."""
    holder = []
    holder.extend([made(EmptyingZone(holder)), datetime.datetime(2020, 1, 2), 0, "A1"])
    return holder


class RaisingStream(io.RawIOBase):
    """A stream every method of which raises."""

    def readable(self):
        raise Refusal("readable")

    writable = seekable = readable

    def readinto(self, buffer):
        raise Refusal("readinto")

    def write(self, data):
        raise Refusal("write")

    def seek(self, offset, whence=0):
        raise Refusal("seek")

    def tell(self):
        raise Refusal("tell")


class WrongStream(io.RawIOBase):
    """A stream that answers with the wrong kinds and counts past its blocks."""

    def readable(self):
        return 1

    def writable(self):
        return "yes"

    def seekable(self):
        return True

    def readinto(self, buffer):
        buffer[:1] = b"x"
        return len(buffer) + 16

    def read(self, size=-1):
        return "text"

    def write(self, data):
        return -5

    def seek(self, offset, whence=0):
        return "here"

    def tell(self):
        return 1 << 70


class KeepingStream(io.BytesIO):
    """A stream of a few bytes that keeps the views it is given and writes
    into each of them again at its next call."""

    def __init__(self):
        super().__init__(b"abc")
        self.kept = []

    def scribble(self):
        for view in self.kept:
            try:
                view[:1] = b"z"
            except Exception:  # noqa: B902 - a view that is released or read-only
                pass

    def readinto(self, buffer):
        self.scribble()
        self.kept.append(buffer)
        return super().readinto(buffer)

    def write(self, data):
        self.scribble()
        self.kept.append(data)
        return super().write(data)


def closed_stream():
    stream = io.BytesIO(b"abc")
    stream.close()
    return stream


def released_view():
    view = memoryview(b"abcd")
    view.release()
    return view


def exhausted_generator():
    made = (item for item in [0])
    list(made)
    return made


def generator_raising():
    yield 0
    raise Refusal("generator")


class Kit(object):
    """What the inputs are made of in a child: objects of other types, a
    disposed and an empty wrapper."""

    def __init__(self, walk):
        self.workbook = walk.met.get(z.Workbook)
        self.disposed = z.Workbook()
        self.disposed.__exit__(None, None, None)
        self.empty = z.Workbook.__new__(z.Workbook)
        self.struct = next((value for cls, value in walk.met.items()
                            if value is not None and walk.entry_of[cls].keyword == "struct"), None)
        self.member = next(iter(z.SaveFormat))
        # One object of each kind of the module's undescribed types: an
        # array, an array list, an enumerator, a stream, a record.
        self.others = collections.OrderedDict()
        for cls, value in walk.others.items():
            self.others.setdefault(family(cls), value)


def family(cls):
    """The kind of a type: the array wrappers of every instantiation are one,
    and so are the sibling's records."""
    if cls.__module__ == "vornal.skevane":
        return "record"
    return cls.__name__.partition("_ArrayWrapper")[1] or cls.__name__


def inputs(kit):
    """(label, maker) of every bad input, in a fixed order. A maker makes a new
    value for each call."""
    huge = decimal.Decimal("1E+400")
    table = [
        ("None", lambda: None),
        ("object()", object),
        ("True", lambda: True),
        ("-1", lambda: -1),
        ("2**31", lambda: 1 << 31),
        ("-2**31-1", lambda: -(1 << 31) - 1),
        ("2**63", lambda: 1 << 63),
        ("-2**63-1", lambda: -(1 << 63) - 1),
        ("2**64", lambda: 1 << 64),
        ("10**40", lambda: 10 ** 40),
        ("an int subclass", lambda: IntSubclass(1)),
        ("nan", lambda: float("nan")),
        ("inf", lambda: float("inf")),
        ("-inf", lambda: float("-inf")),
        ("1e300", lambda: 1e300),
        ("1j", lambda: 1j),
        ("''", lambda: ""),
        ("'\\ud800'", lambda: "\ud800"),
        ("'a\\udc80b'", lambda: "a\udc80b"),
        ("'\\U0001f600'", lambda: "\U0001f600"),
        ("'a\\x00b'", lambda: "a\x00b"),
        (MEGABYTE_LABEL, lambda: MEGABYTE),
        ("a str subclass whose __str__ raises", lambda: StrSubclassRaises("A1")),
        ("b'\\x00\\xff'", lambda: b"\x00\xff"),
        ("bytearray", lambda: bytearray(b"ab")),
        ("a memoryview with a step", lambda: memoryview(b"abcdefgh")[::2]),
        ("a 2-D memoryview", lambda: memoryview(bytearray(b"abcd")).cast("B", [2, 2])),
        ("a released memoryview", released_view),
        ("[]", lambda: []),
        ("[object()]", lambda: [object()]),
        ("[None]", lambda: [None]),
        ("[2**64]", lambda: [1 << 64]),
        ("['\\ud800']", lambda: ["\ud800"]),
        ("[[0]]", lambda: [[0]]),
        ("[0, 'A1', 0.5, None]", lambda: [0, "A1", 0.5, None]),
        ("(0,)", lambda: (0,)),
        ("{}", dict),
        ("{0}", lambda: {0}),
        ("range(3)", lambda: range(3)),
        ("an exhausted generator", exhausted_generator),
        ("a generator that raises", generator_raising),
        ("iter([object()])", lambda: iter([object()])),
        ("slice(None, None, 0)", lambda: slice(None, None, 0)),
        ("slice(2**64, -2**64)", lambda: slice(1 << 64, -(1 << 64))),
        ("a slice whose start's __index__ raises", lambda: slice(IndexRaises(), None)),
        ("an __index__ that raises", IndexRaises),
        ("an __index__ past Int64", IndexPastInt64),
        ("a __len__ that raises", LenRaises),
        ("a __len__ past Int32", LenPastInt32),
        ("an __iter__ that raises", IterRaises),
        ("an iterator that raises after one item", IterRaisesLater),
        ("a __getitem__ that raises", GetitemRaises),
        ("a __str__ that raises", StrRaises),
        ("a list whose first item empties it", lambda: cleared_list(0, "A1", 0.5)),
        ("a list of the same, a new wrapper and a str", lambda: cleared_list(z.Workbook(), "A1")),
        ("[0, a list whose first item empties it]", lambda: [0, cleared_list(0)]),
        ("a list whose second item's conversion empties it", list_emptied_by_conversion),
        ("a sequence that grows while read", Growing),
        ("an object whose __class__ raises KeyboardInterrupt", Interrupting(object)),
        ("a str whose __class__ raises KeyboardInterrupt", Interrupting(str)),
        ("a list whose aware datetime empties it", lambda: emptied_by_zone(
            lambda zone: datetime.datetime(2020, 1, 1, tzinfo=zone))),
        ("a list whose aware time empties it", lambda: emptied_by_zone(lambda zone: datetime.time(1, tzinfo=zone))),
        ("Decimal('NaN')", lambda: decimal.Decimal("NaN")),
        ("Decimal('1E+400')", lambda: huge),
        ("datetime.max", lambda: datetime.datetime.max),
        ("date.min", lambda: datetime.date.min),
        ("an aware datetime whose utcoffset raises", lambda: datetime.datetime(2020, 1, 1, tzinfo=Offset())),
        ("timedelta.max", lambda: datetime.timedelta.max),
        ("a stream whose methods raise", RaisingStream),
        ("a stream that answers in wrong kinds", WrongStream),
        ("a stream that keeps its views", KeepingStream),
        ("a closed stream", closed_stream),
        ("a disposed Workbook", lambda: kit.disposed),
        ("a Workbook wrapper without an object", lambda: kit.empty),
        ("the walk's Workbook", lambda: kit.workbook),
        ("a struct", lambda: kit.struct),
        ("an enumeration member of another type", lambda: kit.member),
    ]
    for name, value in kit.others.items():
        table.append(("a %s" % name, lambda value=value: value))
    return table


# The parameter kinds with items.
ITEMS = ("array", "arraylist", "icollection", "enumerator")
# The inputs that hold a wrapper inside a Python object that a managed
# object may keep.
HOLDING = ("a list of the same, a new wrapper and a str",)
# The inputs of the membership calls besides an own item.
MEMBERSHIP = ("None", "object()", "the walk's Workbook", "a Workbook wrapper without an object", "2**64",
              "'\\ud800'")
# The built-ins every wrapper type has.
BUILT_INS = ("_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as", "_is_assignable", "get_type",
             "_as_uni_enum")
# The inputs of the members written once over a type or an element type,
# for the types after the first of their kind: the objects and indexes.
SHORT = MEMBERSHIP + ("-1", "-2**31-1", "nan", "a __str__ that raises", "an __index__ that raises",
                      "an __index__ past Int64", "slice(None, None, 0)", "slice(2**64, -2**64)",
                      "a slice whose start's __index__ raises", "a disposed Workbook", "a struct",
                      "an enumeration member of another type", "[object()]", "a list whose first item empties it",
                      "a list whose second item's conversion empties it",
                      "an object whose __class__ raises KeyboardInterrupt",
                      "a str whose __class__ raises KeyboardInterrupt",
                      "a __len__ that raises", "a generator that raises")


# ------------------------------------------------------------ the plan
class Plan(object):
    """Every call of the walk, in the same order in each child: (name, input
    label, run, maker) by calls(), whose action is run(maker); the figures
    of what it covers and leaves out."""

    def __init__(self, walk, kit):
        self.walk = walk
        self.kit = kit
        self.inputs = inputs(kit)
        self.makers = dict(self.inputs)
        # What a file named by a str input is called: the UTF-8 form of each
        # of its code units.
        self.names = {}
        for label, maker in self.inputs:
            value = maker()
            if type(value) is str:
                self.names[label] = value.encode("utf-8", "surrogatepass")
        self.short = [(label, self.makers[label]) for label in SHORT] + \
            [(label, maker) for label, maker in self.inputs if label[2:] in kit.others]
        self.covered = set()             # (type, member) given bad input
        self.left = {}                   # "Type.member" -> why it was given none
        self.sequences = 0
        self.sampled = set()             # (kind, member) whose first type was given every input

    def calls(self):
        walk = self.walk
        visited = set()
        for cls, value in list(walk.met.items()):
            entry = walk.entry_of[cls]
            while entry is not None and getattr(entry, "members", None) is not None:
                if entry.name not in visited:
                    visited.add(entry.name)
                    for call in self.described(value, entry):
                        yield call
                entry = entry.base if getattr(entry.base, "class_like", False) else None
            for call in self.undescribed(cls, value, walk.entry_of[cls].keyword):
                yield call
        for cls, value in list(walk.others.items()):
            for call in self.undescribed(cls, value, family(cls)):
                yield call
            self.covered.add((cls.__name__, "()"))
            for call in self.each_input("%s(x)" % cls.__name__, lambda maker, cls=cls: cls(maker()),
                                        self.given(family(cls), "()", None)):
                yield call
        for cls in list(walk.enums):  # the built-ins of the enumerations met, through the class
            for call in self.undescribed(cls, cls, "enum"):
                yield call

    def each_input(self, name, run, given=None, items=False):
        """The calls of run with each input (given: these instead). With
        items, the parameter reads a str as a sequence of one-character
        items: a list holding the 1 MB str takes its place."""
        for label, maker in (self.inputs if given is None else given):
            if items and label == MEGABYTE_LABEL:
                label, maker = "[%s]" % MEGABYTE_LABEL, lambda: [MEGABYTE]
            yield name, label, run, maker

    def described(self, value, entry):
        walk = self.walk
        target_class = walk.classes[id(entry)]
        for ctor in entry.members.ctors:
            for call in self.overload((entry.name, "()"), "%s(...) [%s]" % (entry.name, ctor.entry), target_class,
                                      ctor):
                yield call
            if value is not None:  # a live object made again
                for call in self.overload((entry.name, "__init__"), "%s.__init__ [%s]" % (entry.name, ctor.entry),
                                          value.__init__, ctor, self.short):
                    yield call
        for method in entry.members.methods:
            name = "%s.%s" % (entry.name, method.name)
            owner = self.owner(name, target_class if method.static else value)
            if owner is None:
                continue
            function = getattr(owner, method.name)
            for overload in method.overloads:
                for call in self.overload((entry.name, method.name), "%s [%s]" % (name, overload.entry), function,
                                          overload):
                    yield call
            yield name, "17 arguments", lambda maker, function=function: function(*([None] * 17)), None
            yield name, "an unknown keyword", lambda maker, function=function: function(zaviz_unknown=None), None
            if not method.static:
                for call in self.receivers(name, target_class, method.name,
                                           self.arguments(method.overloads[0].params)):
                    yield call
        for prop in entry.members.properties:
            name = "%s.%s" % (entry.name, prop.name)
            owner = self.owner(name, target_class if prop.static else value)
            if owner is None:
                continue
            self.covered.add((entry.name, prop.name))
            if prop.writable:
                for call in self.each_input(name, functools.partial(self.setter, owner, prop),
                                            items=prop.type.kind in ITEMS):
                    yield call
            if not prop.static:
                yield name, "del", lambda maker, owner=owner, prop=prop: delattr(owner, prop.name), None
                if not prop.writable:
                    yield name, "a value for a read-only property", (
                        lambda maker, owner=owner, prop=prop: setattr(owner, prop.name, None)), None
                stored = self.arguments([prop]) if prop.writable else None
                for call in self.receivers(name, target_class, prop.name, None, stored):
                    yield call
        if entry.members.indexer is not None and value is not None:
            self.covered.add((entry.name, "[]"))
            for call in self.each_input("%s[]" % entry.name, lambda maker, value=value: value[maker()]):
                yield call

    def owner(self, name, owner):
        """What the member is called on: owner, or None (named under left)
        where the walk met no object of its type."""
        if owner is None:
            self.left[name] = "no object of its type"
        return owner

    def arguments(self, params, name=None):
        """The walk's arguments for parameters (or properties): None in the
        place of a kind it has no value of (named under left when name)."""
        args = []
        for param in params:
            try:
                args.append(self.walk.argument(param.type))
            except LookupError as why:
                if name is not None:
                    self.left[name] = "None given to %s: %s" % (param.name, why)
                args.append(None)
        return args

    def overload(self, member, name, function, overload, given=None):
        """The calls of one overload of member (type name, member name): each
        parameter given each input (given: these), the others the walk's
        arguments; then the same by keyword, given the short list, and a
        parameter given twice."""
        args = self.arguments(overload.params, name)
        self.covered.add(member)
        names = [param.name for param in overload.params]
        for number, param in enumerate(overload.params):
            def run(maker, number=number):
                given = list(args)
                given[number] = maker()
                return function(*given)

            def by_keyword(maker, number=number):
                given = dict(zip(names, args))
                given[names[number]] = maker()
                return function(**given)
            items = param.type.kind in ITEMS
            for call in self.each_input("%s(%s=)" % (name, param.name), run, given, items):
                yield call
            for call in self.each_input("%s(%s= by keyword)" % (name, param.name), by_keyword, self.short, items):
                yield call
        if names:
            yield "%s(%s= twice)" % (name, names[0]), "the walk's", (
                lambda maker: function(*args, **{names[0]: args[0]})), None

    def receivers(self, name, cls, attribute, args, stored=None):
        """The member called on another object than a live one of its
        class: a wrapper of the class without an object, a disposed Workbook,
        and through the class's descriptor None, a plain object and a
        struct. args: a method's arguments; None for a property (stored: the
        value it is set to when writable)."""
        kit = self.kit
        try:
            empty = cls.__new__(cls)
        except Exception:  # noqa: B902 - a class without a creation slot
            empty = None
        descriptor = next((vars(klass)[attribute] for klass in cls.__mro__ if attribute in vars(klass)), None)
        selves = [("a disposed Workbook as self", kit.disposed), ("None as self", None),
                  ("object() as self", object()), ("a struct as self", kit.struct)]
        if empty is not None:
            selves.insert(0, ("a wrapper of its class without an object as self", empty))
        for label, self_ in selves:
            if args is not None:
                yield name, label, lambda maker, self_=self_: getattr(cls, attribute)(self_, *args), None
                continue
            yield name, label, lambda maker, self_=self_: descriptor.__get__(self_, cls), None
            if stored is not None:
                yield name + " =", label, lambda maker, self_=self_: descriptor.__set__(self_, stored[0]), None

    def setter(self, owner, prop, maker):
        """Sets the property to the input and, when it took it, back to the
        walk's value of its kind (a 1 MB str held by hundreds of objects
        would weigh on the child)."""
        if prop.static:
            setter = getattr(owner, "set_" + prop.name)
        else:
            def setter(value):
                setattr(owner, prop.name, value)
        setter(maker())
        try:
            setter(self.walk.argument(prop.type))
        except Exception:  # noqa: B902 - no value of its kind, or the setter refuses the walk's
            pass

    def undescribed(self, cls, target, kind):
        """The methods no bindings/ line describes (built-ins, the list,
        array and stream methods), the item protocols and membership. Each
        is one template over the type or its element type: the first type of
        each kind to have it is given every input, the others the short
        list."""
        walk = self.walk
        described = set()
        entry = walk.entry_of.get(cls)
        while entry is not None and getattr(entry, "members", None) is not None:
            described.update(m.name for m in entry.members.methods)
            described.update(p.name for p in entry.members.properties)
            entry = entry.base if getattr(entry.base, "class_like", False) else None
        type_name = cls.__name__
        for name in sorted(set(name for klass in cls.__mro__ for name in vars(klass))):
            if name in described or (name.startswith("_") and name not in BUILT_INS) or _defined(cls, name) is None:
                continue
            function = getattr(target, name, None)
            if not callable(function):
                continue
            self.covered.add((type_name, name))
            given = self.given(kind, name, target)
            label = "%s.%s" % (type_name, name)
            for call in self.each_input(label + "(x)", lambda maker, f=function: f(maker()), given,
                                        name in ("extend", "writelines")):
                yield call
            if name in BUILT_INS:
                continue
            for call in self.each_input(label + "(0, x)", lambda maker, f=function: f(0, maker()), given,
                                        name == "insert"):
                yield call
            if name == "index":
                for call in self.each_input(label + "(0, 0, x)", lambda maker, f=function: f(0, 0, maker()), given):
                    yield call
        if isinstance(target, type):
            return
        for call in self.each_input(type_name + " == x", lambda maker, target=target: target == maker(), self.short):
            yield call
        for call in self.each_input(type_name + " < x", lambda maker, target=target: target < maker(), self.short):
            yield call
        if hasattr(cls, "__getitem__"):
            self.covered.add((type_name, "[]"))
            given = self.given(kind, "[]", target)
            for call in self.each_input(type_name + "[x]", lambda maker, target=target: target[maker()], given):
                yield call
            if hasattr(cls, "__setitem__"):
                own = walk.items.get(cls, 0)

                def put(maker, target=target, own=own):
                    target[maker()] = own

                def put_bad(maker, target=target):
                    target[0] = maker()

                def put_slice(maker, target=target):
                    target[:] = maker()
                for run, name in ((put, "[x] = item"), (put_bad, "[0] = x"), (put_slice, "[:] = x")):
                    for call in self.each_input(type_name + name, run, given, run is put_slice):
                        yield call
            if hasattr(cls, "__delitem__"):
                def delete(maker, target=target):
                    del target[maker()]
                for call in self.each_input("del %s[x]" % type_name, delete, given):
                    yield call
        if hasattr(cls, "__contains__"):
            self.sequences += 1
            for call in self.membership(cls, target):
                yield call

    def given(self, kind, name, target):
        """Every input for the first type of a kind with this member, the
        short list for the others; for a list, also an index and a sequence
        that empty it when read, an item whose conversion empties it, and as
        many items as it holds of which the last's conversion empties it, or
        the first, a weak proxy, whose referent's __class__ does."""
        given = self.short if (kind, name) in self.sampled else self.inputs
        self.sampled.add((kind, name))
        if callable(getattr(target, "clear", None)) and not isinstance(target, type):
            given = given + [("an __index__ that empties the list", lambda: Emptying(target.clear)),
                             ("a sequence that empties the list when read", lambda: Emptying(target.clear, 2)),
                             ("an item whose conversion empties the list", lambda: asking_class(str, target.clear, "A1")),
                             ("a list whose last item's conversion empties the list",
                              lambda: ["A1"] * max(len(target) - 1, 0) + [asking_class(str, target.clear, "A1")]),
                             ("a list whose item is a weak proxy whose conversion empties the list",
                              lambda: [decimal_proxy(target.clear)] + ["A1"] * max(len(target) - 1, 0))]
        return given

    def membership(self, cls, target):
        given = [(label, self.makers[label]) for label in MEMBERSHIP]
        if cls in self.walk.items:
            given.append(("one of its own items", lambda item=self.walk.items[cls]: item))
        name = cls.__name__
        for call in self.each_input("%s: x in" % name, lambda maker, target=target: maker() in target, given):
            yield call
        for method in ("index", "count", "contains"):
            function = getattr(target, method, None)
            if function is not None:
                for call in self.each_input("%s.%s" % (name, method), lambda maker, f=function: f(maker()), given):
                    yield call


def _defined(cls, name):
    """The module's own attribute of cls by that name (None for what Python
    or the enum module give)."""
    for klass in cls.__mro__:
        if name in vars(klass):
            if klass is object or klass.__module__ in ("builtins", "enum"):
                return None
            return vars(klass)[name]
    return None


def hand_out_the_rest(walk):
    """An object of each class-like type the walk never met, as the managed
    side hands one out (support.handed_out), kept among those met; how many."""
    handed = 0
    for entry in walk.entries:
        cls = walk.classes[id(entry)]
        if cls in walk.met or entry.registry_key is None:
            continue
        try:
            made = handed_out(entry.registry_key)
        except Exception:  # noqa: B902 - a type the stand-in makes no object of
            continue
        if type(made) is cls:
            walk.met[cls] = made
            handed += 1
    return handed


# ------------------------------------------------------------ the child
def caused_by_system_error(error):
    seen = set()
    while error is not None and id(error) not in seen:
        if isinstance(error, SystemError):
            return True
        seen.add(id(error))
        error = error.__cause__ or error.__context__
    return False


class Child(object):
    """Runs its share of the plan (every call whose index leaves `part` when
    divided by `parts`): before each call it writes the call's index, name
    and input over the start of the progress file, and to stdout "F" and a
    fault as JSON, "D" and its figures when done."""

    def __init__(self, part, parts, resume, progress):
        self.part, self.parts, self.resume = part, parts, resume
        self.progress = os.open(progress, os.O_WRONLY | os.O_CREAT, 0o600)
        self.unraisable = []

    def write(self, tag, text):
        os.write(1, ("%s %s\n" % (tag, text)).encode("utf-8", "backslashreplace"))

    def fault(self, name, label, text):
        self.write("F", json.dumps([name, label, text]))

    def fresh_folder(self):
        folder = tempfile.mkdtemp(prefix="zaviz-bad-input-")
        os.chdir(folder)
        if getattr(self, "folder", None):
            shutil.rmtree(self.folder, ignore_errors=True)
        self.folder = folder

    def run(self):
        if hasattr(sys, "unraisablehook"):
            sys.unraisablehook = lambda what: self.unraisable.append(repr(what.exc_value)[:200])
        self.fresh_folder()
        gc.collect()
        live = control().live_handles()
        walk = Walk(description())
        walk.walk(z.Workbook())
        handed = hand_out_the_rest(walk)
        kit = Kit(walk)
        plan = Plan(walk, kit)
        control().stop_recording()  # the calls' own: none is read
        self.fresh_folder()
        gc.collect()
        if hasattr(gc, "freeze"):  # what the walk made is no longer scanned by each collection
            gc.freeze()
        figures = self.calls(plan, control())
        figures.update(handed=handed, members=len(plan.covered),
                       types=len(set(owner for owner, _ in plan.covered)), sequences=plan.sequences,
                       left=plan.left if self.part == 0 else {}, unraisable=self.unraisable[:20],
                       unraisable_count=len(self.unraisable))
        empty(list(walk.others.values()) + list(walk.met.values()))
        del plan, kit, walk
        if hasattr(gc, "unfreeze"):
            gc.unfreeze()
        gc.collect()
        left = control().live_handles() - live
        if left:
            self.fault("share %d" % self.part, "", "%d handles live at its end" % left)
        os.chdir(HERE)
        shutil.rmtree(self.folder, ignore_errors=True)
        self.write("D", json.dumps(figures))

    def moved(self, name, label, handles):
        """A call after which, once the garbage is collected, there are more
        or fewer live handles than before it. More is a fault unless the
        object may have kept the input, a Python object holding a wrapper
        (a kept one is released when the object lets it go: fewer)."""
        if handles > 0 and label not in HOLDING:
            self.fault(name, label, "%+d live handles" % handles)

    def calls(self, plan, control):
        made = planned = wrote = 0
        live = control.live_handles()
        for index, (name, label, run, maker) in enumerate(plan.calls()):
            planned += 1
            if index % self.parts != self.part or index <= self.resume:
                continue
            made += 1
            os.pwrite(self.progress, ("%d\t%s\t%s\n" % (index, name, label)).encode("utf-8", "backslashreplace"), 0)
            interrupting = isinstance(maker, Interrupting)
            if interrupting:
                maker.reset()
            try:
                run(maker)
            except ClassInterrupt as error:
                if not interrupting or all(error is not made for made in maker.errors):
                    self.fault(name, label, "the interrupt of another argument's __class__")
                elif error not in maker.raised:
                    self.fault(name, label, "an interrupt its argument's __class__ did not raise")
                maker.reset()
                del error
            except KeyboardInterrupt:
                raise
            except BaseException as error:  # noqa: B902 - any refusal is the call's to choose
                if caused_by_system_error(error):
                    self.fault(name, label, "%s: %s" % (type(error).__name__, str(error)[:300]))
                del error
            if interrupting and maker.raised:
                self.fault(name, label, "the interrupt its argument's __class__ raised was lost")
                maker.reset()
            now = control.live_handles()
            if now != live:
                gc.collect(1)  # what the call made is young
                now = control.live_handles()
                if now != live:
                    gc.collect()
                    now = control.live_handles()
                if now != live:
                    self.moved(name, label, now - live)
                    live = now
            left = os.listdir(b".")
            if left:
                wrote += 1
                named = [entry for entry in left if entry not in (FILE_NAME, plan.names.get(label))]
                if named or label == MEGABYTE_LABEL:
                    self.fault(name, label, "wrote %s" % ", ".join(sorted(repr(entry[:40]) for entry in left)[:3]))
                self.fresh_folder()
        return dict(made=made, planned=planned, wrote=wrote)


def empty(values):
    """Lets the lists and arrays go of what the calls put in them: one that
    was given itself holds itself, and the stand-in, whose objects own what
    they hold, frees no such circle (nor a Python object kept in it)."""
    for value in values:
        try:
            if hasattr(value, "clear"):
                value.clear()
            elif hasattr(value, "__setitem__"):
                for index in range(len(value)):
                    value[index] = None
        except Exception:  # noqa: B902 - a list that takes no None, or no clear
            pass


def child(part, parts, resume, progress):
    """The entry of a child interpreter."""
    import faulthandler
    faulthandler.enable()
    Child(part, parts, resume, progress).run()


# ------------------------------------------------------------ the parent
class Share(object):
    """One share of the calls, run in child interpreters until it is done:
    a child that crashes or hangs fails the call it was running, and the
    next child goes on behind it."""

    def __init__(self, part, parts):
        self.part, self.parts = part, parts
        self.name = "share %d" % part
        self.faults = []
        self.figures = None
        self.made = 0
        self.children = 0
        self.seconds = 0.0

    def run(self):
        crashed, gave_up = past_crashes(self.run_child, CRASHES)
        if gave_up:
            self.faults.append([self.name, "", "gave up after %d crashes; the calls after %d did "
                                "not run" % (len(crashed), crashed[-1])])

    def run_child(self, resume):
        """One child from behind resume, for past_crashes."""
        started = time.time()
        status, last, faults, figures, err, hung = self.child(resume)
        self.seconds += time.time() - started
        self.children += 1
        self.faults.extend(faults)
        if figures is not None and status == 0:
            self.figures = figures
            self.made += figures["made"]
            return True, None
        if last is None:
            self.faults.append(["the walk of %s" % self.name, "", "%s before the first call:\n%s" % (
                "hung" if hung else "exit status %d" % status, err)])
            return False, None
        index, name, label = last
        self.faults.append([name, label, ("hung" if hung else "crashed (exit status %d)" % status) +
                            crash_lines(err)])
        self.made += 1
        return False, index

    def child(self, resume):
        """Runs one child from behind resume: (exit status, the call it was
        running or None, its faults, its figures or None, its stderr, whether
        it hung)."""
        folder = tempfile.mkdtemp(prefix="zaviz-bad-input-child-")
        progress = os.path.join(folder, "progress")
        code = ("import sys; sys.path.insert(0, %r); import test_bad_input; "
                "test_bad_input.child(%d, %d, %d, %r)" % (HERE, self.part, self.parts, resume, progress))
        try:
            process = start_python(code, cwd=folder)
            out, err = [], []
            readers = [threading.Thread(target=lambda: out.append(process.stdout.read())),
                       threading.Thread(target=lambda: err.append(process.stderr.read()))]
            for reader in readers:
                reader.start()
            hung = False
            seen, since = None, time.time()
            while process.poll() is None:
                time.sleep(0.2)
                now = running(progress)
                if now != seen:
                    seen, since = now, time.time()
                elif time.time() - since > QUIET:
                    hung = True
                    process.kill()
            process.wait()
            for reader in readers:
                reader.join()
            process.stdout.close()
            process.stderr.close()
            faults, figures = [], None
            for line in out[0].decode("utf-8", "replace").splitlines():
                tag, _, text = line.partition(" ")
                if tag == "F":
                    faults.append(json.loads(text))
                elif tag == "D":
                    figures = json.loads(text)
            return (process.returncode, running(progress), faults, figures, err[0].decode("utf-8", "replace"),
                    hung)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


def running(progress):
    """(index, name, input) of the call the progress file names, or None."""
    try:
        with open(progress, "rb") as file:
            line = file.read(1 << 16).decode("utf-8", "replace").partition("\n")[0]
    except OSError:
        return None
    if not line:
        return None
    index, name, label = line.split("\t")
    return int(index), name, label


def crash_lines(err):
    """What a crash wrote that says where: the sanitizer's and the stand-in's
    reports, the first native frames, the Python frame."""
    keep = []
    frames = 0
    for line in err.splitlines():
        text = line.strip()
        if text.startswith("#") and frames < 8:
            frames += 1
            keep.append(text)
        elif any(word in text for word in ("ERROR:", "SUMMARY:", "stand-in fault", "Fatal Python error",
                                            "runtime error:", "terminate called")):
            keep.append(text)
    return "".join("\n    " + line for line in keep[:14])


class NullCharacterInFileNameTests(BalancedCase):
    """A file name holding a null character names no file: the members that
    write or read a file by name refuse it, and no file named by the text
    before the null character is written or read in its place."""

    NAME = "a\x00b"
    REFUSAL = "Proxy error(System.ArgumentException): Null character in path."

    def setUp(self):
        super().setUp()
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        cwd = os.getcwd()
        os.chdir(folder)
        self.addCleanup(os.chdir, cwd)

    def refused(self, call):
        with self.assertRaises(RuntimeError) as caught:
            call()
        self.assertEqual(str(caught.exception), self.REFUSAL)

    def test_a_member_that_writes_a_file_refuses_the_name(self):
        book = z.Workbook()
        options = rendering.ImageOrPrintOptions()
        for what, call in (("Workbook.save", lambda: book.save(self.NAME)),
                           ("Workbook.save with a format", lambda: book.save(self.NAME, z.SaveFormat.XLSX)),
                           ("SheetRender.to_image", lambda: rendering.SheetRender(book.worksheets[0], options).to_image(
                               0, self.NAME)),
                           ("WorkbookRender.to_image", lambda: rendering.WorkbookRender(book, options).to_image(
                               self.NAME))):
            with self.subTest(what):
                self.refused(call)
                self.assertEqual(os.listdir("."), [])

    def test_a_member_that_reads_a_file_refuses_the_name(self):
        z.Workbook().save("a")  # what the text before the null character names
        self.refused(lambda: z.Workbook(self.NAME))
        self.refused(lambda: z.FileFormatUtil.detect_file_format(self.NAME))


def largest_child():
    """The largest resident size of a child that ended, in MB."""
    try:
        import resource
    except ImportError:  # not on this system
        return 0
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024


class BadInputTests(unittest.TestCase):
    def test_bad_input_into_every_live_object(self):
        before = sorted(os.listdir(HERE))
        started = time.time()
        shares = [Share(part, PARTS) for part in range(PARTS)]
        threads = [threading.Thread(target=share.run) for share in shares]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        seconds = time.time() - started
        faults = [fault for share in shares for fault in share.faults]
        done = [share.figures for share in shares if share.figures is not None]
        first = shares[0].figures or {}
        sys.stderr.write("\nbad input: %d calls in %d children (%d side by side) in %.1f s, the largest %d MB; %d "
                         "members of %d types (%d of them handed out, as no walk reaches them) and %d sequences "
                         "given bad input, %d planned calls; %d calls left files behind; %d unraisable errors\n" % (
                             sum(share.made for share in shares), sum(share.children for share in shares), PARTS,
                             seconds, largest_child(), first.get("members", 0), first.get("types", 0),
                             first.get("handed", 0), first.get("sequences", 0), first.get("planned", 0),
                             sum(figures["wrote"] for figures in done),
                             sum(figures["unraisable_count"] for figures in done)))
        for name, why in sorted(first.get("left", {}).items()):
            sys.stderr.write("  partly: %s: %s\n" % (name, why))
        for figures in done:
            for text in figures["unraisable"]:
                sys.stderr.write("  unraisable: %s\n" % text)
        for name, label, text in faults:
            sys.stderr.write("  FAULT %s <- %s: %s\n" % (name, label, text))
        self.assertEqual(sorted(os.listdir(HERE)), before, "the calls wrote into the source tree")
        self.assertEqual(["%s <- %s: %s" % tuple(fault) for fault in faults], [])


if __name__ == "__main__":
    unittest.main()
