// The test-only extension _zaviz_probe: built from the runtime sources and
// the files of this folder, never shipped. Each probe_*.cpp file adds its
// functions with a ProbeMethods object at namespace scope:
//
//   static PyMethodDef methods[] = {{"name", fn, METH_VARARGS, nullptr}, {nullptr}};
//   static ProbeMethods registered(methods);
#pragma once

#include "runtime/py.h"

struct ProbeMethods {
    explicit ProbeMethods(PyMethodDef* methods);
};
