// The array argument converters of the generic adapters, one instantiation
// per element kind (and both enumerations), reached from the suites:
// convert(id, value) gives the record's (kind, value) as the managed side
// receives it, the value a handle (int) or the Python object itself.
#include <cstring>

#include "probe.h"
#include "zaviz_generic.h"

namespace {

struct Converter {
    const char* id;
    int (*convert)(PyObject*, VariantArg*);
};

const Converter converters[] = {
    {"FAC80651", wrpPygn_conv_py_to_clr_array_FAC80651}, {"99671B1E", wrpPygn_conv_py_to_clr_array_99671B1E},
    {"5EC83F3F", wrpPygn_conv_py_to_clr_array_5EC83F3F}, {"8390C5AB", wrpPygn_conv_py_to_clr_array_8390C5AB},
    {"16E76545", wrpPygn_conv_py_to_clr_array_16E76545}, {"CBE911FC", wrpPygn_conv_py_to_clr_array_CBE911FC},
    {"F372CE9B", wrpPygn_conv_py_to_clr_array_F372CE9B}, {"A4A29720", wrpPygn_conv_py_to_clr_array_A4A29720},
    {"3AC634AC", wrpPygn_conv_py_to_clr_array_3AC634AC}, {"FCB07591", wrpPygn_conv_py_to_clr_array_FCB07591},
    {"1BA766B5", wrpPygn_conv_py_to_clr_array_1BA766B5}, {"ADFCB9C9", wrpPygn_conv_py_to_clr_array_ADFCB9C9},
    {"3D924EC9", wrpPygn_conv_py_to_clr_array_3D924EC9}, {"7AD42B63", wrpPygn_conv_py_to_clr_array_7AD42B63},
};

PyObject* convert_array(PyObject*, PyObject* args) {
    const char* id;
    PyObject* value;
    if (!PyArg_ParseTuple(args, "sO", &id, &value)) return nullptr;
    for (const Converter& converter : converters) {
        if (std::strcmp(converter.id, id) != 0) continue;
        VariantArg record;
        record.kind = -1;
        record.handle = nullptr;
        if (!converter.convert(value, &record)) return nullptr;
        if (record.kind == kHandlePyObject || record.kind == kHandlePySequence)
            return Py_BuildValue("(iO)", record.kind, record.object);
        return Py_BuildValue("(iK)", record.kind, reinterpret_cast<unsigned long long>(record.handle));
    }
    PyErr_Format(PyExc_KeyError, "no converter for %s here", id);
    return nullptr;
}

PyMethodDef methods[] = {{"generic_convert_array", convert_array, METH_VARARGS, nullptr},
                         {nullptr, nullptr, 0, nullptr}};
ProbeMethods registered(methods);

}  // namespace
