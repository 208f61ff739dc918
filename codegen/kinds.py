"""The parameter and result kinds of the member tables, as both sides of a
call see them: the module's converters, fit tests and shape tags, the
stand-in's native tags, and the entry points of a type in binding order
with the native shape of each, and the types grouped by source file, the
same groups on both sides. The member emitters (emit_members.py for the
module, emit_standin_members.py for the stand-in) read them from here."""
import collections

from .names import Names

# Entry points per source file, so that the sources compile in parallel and
# no big type makes one slow file.
ENTRIES_PER_FILE = 320

# Parameter kinds: the shape tag of the module and of the stand-in (which
# tells an any-value record from a handle record), the converter's target
# type, the converter and the fit test (classes/class_members.h, Fit).
Scalar = collections.namedtuple("Scalar", "tag standin target converter fit")
SCALAR_PARAMS = dict((kind, Scalar(*row)) for kind, row in (
    ("str", ("Str", "Str", "PyStringArg", "fn_conv_py_string_to_clr_string", "Str")),
    ("bool", ("Bool", "Bool", "bool", "fn_conv_py_bool_to_clr_bool", "Bool")),
    ("int", ("Int32", "Int32", "int32_t", "fn_conv_py_long_to_clr_int32", "Int32")),
    ("float", ("Double", "Double", "double", "fn_conv_py_float_to_clr_double", "Double")),
    ("char", ("Char", "Char", "char16_t", "fn_conv_py_string_to_clr_char", "Char")),
    ("datetime", ("DateTime", "DateTime", "uint64_t", "fn_conv_py_datetime_to_clr_datetime", "DateTime")),
    ("object", ("Var", "Var", "VariantArg", "fn_conv_py_variant_to_clr_variant", "Any")),
    ("bytes", ("Bytes", "Bytes", "PyBytesArgBuilder", "fn_conv_py_bytes_to_clr_bytes", "Bytes")),
    ("stream", ("Var", "Rec", "VariantArg", "wrpPye_conv_py_to_clr_stream", "Any")),
    ("color", ("Color", "Color", "ShlColorObject", "fn_conv_py_color_to_clr_color", "Any")),
    ("guid", ("Guid", "Guid", "ClrGuid", "fn_conv_py_uuid_to_clr_guid", "Any")),
    ("int16", ("Int16", "Int16", "int16_t", "fn_conv_py_long_to_clr_int16", "Int16")),
    ("uint8", ("UInt8", "UInt8", "uint8_t", "fn_conv_py_ulong_to_clr_uint8", "UInt8")),
    ("float32", ("Float32", "Float32", "float", "fn_conv_py_float_to_clr_float", "Float32")),
    ("int64", ("Int64", "Int64", "int64_t", "fn_conv_py_long_to_clr_int64", "Int64")),
    ("enumerator", ("Var", "Rec", "VariantArg", "wrpPye_conv_py_to_clr_iter", "Any")),
    ("icollection", ("Var", "Rec", "VariantArg", "wrpPye_conv_py_to_clr_icollection", "Any")),
    ("arraylist", ("Var", "Rec", "VariantArg", "wrpPye_conv_py_to_clr_arrlist", "Any")),
))
REF_TAGS = {"int": "RefInt32", "bool": "RefBool", "float": "RefDouble", "color": "RefColor", "enum": "RefEnum"}
# Result kinds: the module's result tag, its ResultKind and declared type.
ScalarResult = collections.namedtuple("ScalarResult", "tag kind declared")
SCALAR_RESULTS = dict((kind, ScalarResult(*row)) for kind, row in (
    ("none", ("RVoid", "None", None)),
    ("bool", ("RBool", "Bool", None)),
    ("int", ("RInt32", "Int32", None)),
    ("float", ("RDouble", "Double", None)),
    ("char", ("RChar", "Char", None)),
    ("datetime", ("RDate", "DateTime", None)),
    ("str", ("RObj", "Object", None)),
    ("object", ("RObj", "Object", None)),
    ("bytes", ("RObj", "Object", None)),
    ("stream", ("RColl", "Stream", None)),
    ("color", ("RColor", "Color", None)),
    ("guid", ("RGuid", "Guid", None)),
    ("size", ("RSize", "Size", None)),
    ("enumerator", ("RColl", "Enumerator", "wrpPye_tyds_IterWrapper")),
    ("arraylist", ("RColl", "ArrayList", None)),
    ("int16", ("RInt16", "Int16", None)),
    ("uint8", ("RUInt8", "UInt8", None)),
    ("int64", ("RInt64", "Int64", None)),
    ("float32", ("RFloat32", "Float32", None)),
))

# What a parameter is to each side: the module's shape tag, the stand-in's
# tag, the converter, the element converter and the output converter of a
# by-reference parameter, the fit test and its data.
ParamKind = collections.namedtuple("ParamKind", "tag standin converter element output fit data")
# What a result is to the module: its shape tag, ResultKind, declared type
# (or None) and enumeration class (or None).
ResultKind = collections.namedtuple("ResultKind", "tag kind declared enum")


def typed(package):
    return [entry for entry in package.types() if entry.class_like and entry.members is not None]


def param_kind(ref):
    if ref.kind == "ref":
        tag = REF_TAGS[ref.inner.kind]
        if ref.inner.kind == "enum":
            # The stand-in receives an Int32 holder; the member comes back
            # through the enumeration's own converter (ParamInfo::output).
            return ParamKind(tag, "RefInt32", "arg_converter<PyParamByRef, fn_conv_py_parbyref_to_clr_parbyref>",
                             "arg_converter<int32_t, %s>" % ref.inner.enum.to_managed, "&" + ref.inner.enum.to_python,
                             "ByRef", "nullptr")
        scalar = SCALAR_PARAMS[ref.inner.kind]
        return ParamKind(tag, tag, "arg_converter<PyParamByRef, fn_conv_py_parbyref_to_clr_parbyref>",
                         "arg_converter<%s, %s>" % (scalar.target, scalar.converter), "nullptr", "ByRef", "nullptr")
    data = "nullptr"
    if ref.kind in SCALAR_PARAMS:
        scalar = SCALAR_PARAMS[ref.kind]
    elif ref.kind == "enum":
        scalar = Scalar("Int32", "Int32", "int32_t", ref.enum.to_managed, "Enum")
        data = "&" + ref.enum.class_pointer
    elif ref.kind == "class":
        scalar = Scalar("Class", "Class", "ClrHandle", Names(ref.entry).to_clr, "Class")
        data = "&" + ref.entry.symbol
    elif ref.kind in ("struct", "interface"):
        scalar = Scalar("Var", "Rec", "VariantArg", Names(ref.entry).to_clr, "Record")
    else:  # an array
        scalar = Scalar("Var", "Rec", "VariantArg", "wrpPygn_conv_py_to_clr_array_%s" % ref.array, "Array")
    return ParamKind(scalar.tag, scalar.standin, "arg_converter<%s, %s>" % (scalar.target, scalar.converter),
                     "nullptr", "nullptr", scalar.fit, data)


def result_kind(ref):
    if ref.kind in SCALAR_RESULTS:
        scalar = SCALAR_RESULTS[ref.kind]
        return ResultKind(scalar.tag, scalar.kind, scalar.declared, None)
    if ref.kind == "enum":
        return ResultKind("RInt32", "Enum", None, ref.enum.member_index)
    if ref.kind in ("class", "struct"):
        return ResultKind("RClass", "Class", ref.entry.symbol, None)
    if ref.kind == "interface":
        return ResultKind("RIface", "Interface", ref.entry.symbol, None)
    return ResultKind("RClass", "Class", "wrpPygn_tyds_%s_ArrayWrapper" % ref.array, None)  # an array


class Shape(object):
    """The native signature of one entry point, by its tags."""

    def __init__(self, instance, result, params):
        self.instance = instance
        self.result = result          # result tag
        self.params = params          # module tags

    @property
    def key(self):
        return (self.instance, self.result, tuple(self.params))

    @property
    def name(self):
        return "wrpShape_%s_%s__%s" % ("i" if self.instance else "s", self.result, "_".join(self.params) or "none")

    @property
    def template(self):
        tags = ["shape::%s" % tag for tag in [self.result] + list(self.params)]
        return "shape::Shape<%s, %s>" % ("true" if self.instance else "false", ", ".join(tags))


def overload_shape(overload, instance, result_tag=None):
    return Shape(instance, result_tag or result_kind(overload.result).tag,
                 [param_kind(param.type).tag for param in overload.params])


class Member(object):
    """One entry point as both sides see it: its index, shape, role and, for
    the stand-in, the native tags in order and what its result stands for."""

    def __init__(self, index, name, role, shape, standin_params, result_ref, prop=None, overload=None):
        self.index = index
        self.name = name
        self.role = role
        self.shape = shape
        self.standin_params = standin_params
        self.result_ref = result_ref
        self.prop = prop
        self.overload = overload


def entry_members(entry):
    """Every entry point of the type but the services, in binding order."""
    found = []
    for index, (role, item, overload) in enumerate(members_of(entry)):
        if role == "ctor":
            shape = overload_shape(overload, False, "RClass")
            found.append(Member(index, overload.entry, role, shape, params_of(overload), None, overload=overload))
        elif role == "method":
            shape = overload_shape(overload, not item.static)
            found.append(Member(index, overload.entry, role, shape, params_of(overload), overload.result,
                                overload=overload))
        else:  # a property accessor
            instance = not item.static
            if role == "get":
                shape = Shape(instance, result_kind(item.type).tag, [])
                found.append(Member(index, item.getter, role, shape, [], item.type, item))
            else:
                kind = param_kind(item.type)
                found.append(Member(index, item.setter, role, Shape(instance, "RVoid", [kind.tag]), [kind.standin],
                                    None, item))
    return found


def members_of(entry):
    out = [("ctor", None, overload) for overload in entry.members.ctors]
    for method in entry.members.methods:
        out += [("method", method, overload) for overload in method.overloads if overload.base is None]
    for prop in entry.members.properties:
        out.append(("get", prop, None))
        if prop.writable:
            out.append(("set", prop, None))
    return out


def params_of(overload):
    return [param_kind(param.type).standin for param in overload.params]


def chunks(entries):
    """The types in groups of about ENTRIES_PER_FILE entry points."""
    chunk, size = [], 0
    for entry in entries:
        count = len(entry.members.entry_names(entry.keyword == "interface"))
        if chunk and size + count > ENTRIES_PER_FILE:
            yield chunk
            chunk, size = [], 0
        chunk.append(entry)
        size += count
    if chunk:
        yield chunk
