#include <vector>

#include "probe.h"
#include "runtime/marks.h"

namespace {

std::vector<PyMethodDef>& method_table() {
    static std::vector<PyMethodDef> table;
    return table;
}

PyModuleDef definition = {PyModuleDef_HEAD_INIT, "_zaviz_probe", nullptr, -1, nullptr};

}  // namespace

ProbeMethods::ProbeMethods(PyMethodDef* methods) {
    for (; methods->ml_name != nullptr; ++methods) method_table().push_back(*methods);
}

ZAVIZ_EXPORT PyObject* PyInit__zaviz_probe() {
    std::vector<PyMethodDef>& table = method_table();
    if (table.empty() || table.back().ml_name != nullptr) table.push_back({nullptr, nullptr, 0, nullptr});
    definition.m_methods = table.data();
    // The probe reads the module's wrappers before it marks a type of its own.
    if (!fn_join_wrapper_registry()) return nullptr;
    return PyModule_Create(&definition);
}
