// The module's one exported symbol: the entry point of vornal.zaviz.

#include "module/startup.h"

ZAVIZ_EXPORT PyObject* PyInit_zaviz() {
    // The sequence turns the errors of its own steps into Python errors; this
    // is the last guard that keeps any other C++ exception out of CPython.
    try {
        return zaviz_startup(fn_intern_identifiers);
    } catch (...) {
        PyShlErr_FromCurrentException();
        return nullptr;
    }
}
