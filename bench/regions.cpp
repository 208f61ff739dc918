// _bench_regions: zero() and dump(label) frame a region of an instruction
// count under callgrind (no-ops otherwise), in a process that has not
// imported vornal.zaviz (the floor's cg_zero and cg_dump start the runtime
// first): the import itself, or the enum module's functional form making
// the module's enumerations.
#include <Python.h>
#include <valgrind/callgrind.h>

namespace {

PyObject* zero(PyObject*, PyObject*) {
    CALLGRIND_ZERO_STATS;
    Py_RETURN_NONE;
}

PyObject* dump(PyObject*, PyObject* label) {
    const char* text = PyUnicode_AsUTF8(label);
    if (text == nullptr) return nullptr;
    CALLGRIND_DUMP_STATS_AT(text);
    Py_RETURN_NONE;
}

PyMethodDef module_methods[] = {
    {"zero", zero, METH_NOARGS, nullptr}, {"dump", dump, METH_O, nullptr}, {nullptr, nullptr, 0, nullptr}};

PyModuleDef module_definition = {PyModuleDef_HEAD_INIT, "_bench_regions", nullptr, -1, module_methods};

}  // namespace

extern "C" __attribute__((visibility("default"))) PyObject* PyInit__bench_regions() {
    return PyModule_Create(&module_definition);
}
