// The module's one exported symbol: the entry point of vornal.zaviz.

#include "module/startup.h"

ZAVIZ_EXPORT PyObject* PyInit_zaviz() { return zaviz_import(fn_intern_identifiers); }
