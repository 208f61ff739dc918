// Probe functions of the enumeration converters, which only the generated
// class wrappers call in the module: the probe's copy of them, over the
// classes that the probe's own tree (build_root) creates.
#include <cstring>

#include "probe.h"
#include "zaviz_generated.h"

namespace {

// Each row pairs the two directions of one enumeration. A null pointer means the table offers no
// converter that way, so rows are reached through find_enum, which checks the pointer before a
// caller uses it.
struct ProbeEnum {
    const char* name;  // as the probe's tree names the class
    // Zero means failure; on any other result enum_to_managed takes the int32_t as stored.
    int (*to_managed)(PyObject*, int32_t*);
    PyObject* (*to_python)(int32_t);
};

// Names are compared whole and case-sensitively, prefix included: "metadata.MetadataType" is
// found, "MetadataType" is not.
const ProbeEnum probe_enums[] = {
    {"AccessCacheOptions", wrpPy_conv_py_to_clr_5B66FC16_AccessCacheOptions, nullptr},
    {"AutoFillType", wrpPy_conv_py_to_clr_2B7048BD_AutoFillType, nullptr},
    {"AutoFitWrappedTextType", wrpPy_conv_py_to_clr_6FBA1F07_AutoFitWrappedTextType,
     wrpPy_conv_clr_to_py_6FBA1F07_AutoFitWrappedTextType},
    {"BorderType", wrpPy_conv_py_to_clr_97835EF0_BorderType, nullptr},
    {"CellBorderType", wrpPy_conv_py_to_clr_99AD34F3_CellBorderType, wrpPy_conv_clr_to_py_99AD34F3_CellBorderType},
    {"CellValueType", nullptr, wrpPy_conv_clr_to_py_4699B99B_CellValueType},
    {"CountryCode", wrpPy_conv_py_to_clr_1E65B80C_CountryCode, wrpPy_conv_clr_to_py_1E65B80C_CountryCode},
    {"FileFormatType", wrpPy_conv_py_to_clr_56A67ADB_FileFormatType, wrpPy_conv_clr_to_py_56A67ADB_FileFormatType},
    {"LoadDataFilterOptions", wrpPy_conv_py_to_clr_FD2FF73C_LoadDataFilterOptions,
     wrpPy_conv_clr_to_py_FD2FF73C_LoadDataFilterOptions},
    {"TextStrikeType", wrpPy_conv_py_to_clr_D4276079_TextStrikeType, wrpPy_conv_clr_to_py_D4276079_TextStrikeType},
    {"metadata.MetadataType", wrpPy_conv_py_to_clr_FD551B73_MetadataType, wrpPy_conv_clr_to_py_FD551B73_MetadataType},
    {"drawing.WeightType", wrpPy_conv_py_to_clr_15DE1163_WeightType, wrpPy_conv_clr_to_py_15DE1163_WeightType},
    {"externalconnections.SqlDataType", wrpPy_conv_py_to_clr_ABD157A5_SqlDataType,
     wrpPy_conv_clr_to_py_ABD157A5_SqlDataType},
};

const ProbeEnum* find_enum(const char* name, bool to_managed) {
    // The wanted direction must exist too: "CellValueType" to managed matches by name, but its
    // null pointer fails the test and the search ends in the LookupError.
    for (const ProbeEnum& entry : probe_enums)
        if (std::strcmp(entry.name, name) == 0 && (to_managed ? entry.to_managed != nullptr : entry.to_python != nullptr))
            return &entry;
    // Setting the exception here lets both callers just return null.
    PyErr_Format(PyExc_LookupError, "the probe has no converter %s for %s", to_managed ? "to managed" : "to Python",
                 name);
    return nullptr;
}

// enum_to_managed(name, value) -> the 32-bit value the converter stores.
PyObject* enum_to_managed(PyObject*, PyObject* args) {
    const char* name = nullptr;
    // A borrowed reference, valid while args lives, so it is not released here.
    PyObject* value = nullptr;
    if (!PyArg_ParseTuple(args, "sO", &name, &value)) return nullptr;
    const ProbeEnum* entry = find_enum(name, true);
    // A converter that reports success without writing would give 1515870810, not an indeterminate
    // value.
    int32_t stored = 0x5A5A5A5A;
    // The null test must come first. If the converter fails, it must have set the exception
    // itself, as none is set here.
    if (entry == nullptr || !entry->to_managed(value, &stored)) return nullptr;
    return PyLong_FromLong(stored);
}

// enum_to_python(name, value) -> what the converter makes of a 32-bit value.
PyObject* enum_to_python(PyObject*, PyObject* args) {
    const char* name = nullptr;
    int value = 0;
    // The "i" format raises OverflowError outside the C int range, so 2147483648 never reaches a
    // converter.
    if (!PyArg_ParseTuple(args, "si", &name, &value)) return nullptr;
    const ProbeEnum* entry = find_enum(name, false);
    // The converter's result goes straight to Python, so it must be a new reference, or null with
    // an exception set.
    return entry != nullptr ? entry->to_python(value) : nullptr;
}

// The all-null row marks the end of the table.
PyMethodDef methods[] = {
    {"enum_to_managed", enum_to_managed, METH_VARARGS, nullptr},
    {"enum_to_python", enum_to_python, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
ProbeMethods registered(methods);

}  // namespace
