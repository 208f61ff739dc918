// Raising errors the module's way: a new error raised while another is
// pending is chained onto it (the old one becomes both cause and context,
// with its traceback attached), the fixed-text ImportError family, and the
// one translation of a C++ exception into a Python error.
#pragma once

#include "py.h"

// Precondition: a Python error is pending. Raises `type` with the message
// formatted as PyUnicode_FromFormat does, chained onto the pending error.
ZAVIZ_EXTERN_C void PyShlErr_ChainFormat(PyObject* type, const char* format, ...);
// Chains when an error is pending, else raises plainly.
void PyShlErr_ChainOrFormat(PyObject* type, const char* format, ...);

// Called only from a catch block, by every guard that keeps a C++ exception
// out of CPython: raises the Python error for the exception being handled
// (std::current_exception()), replacing any pending one. bad_alloc gives
// MemoryError, any other std::exception RuntimeError with its what(),
// anything else RuntimeError "unknown native error".
[[gnu::cold]] void PyShlErr_FromCurrentException() noexcept;

void PyShlErr_UnableToImportModule(const char* module_name);
void PyShlErr_UnableToImportType(PyObject* attribute_name, const char* module_name);
void PyShlErr_DependencyImportError(const char* module_name);
void PyShlErr_TypeInitializationInternalError(int32_t code, const char* name);
void PyShlErr_TypeInitializationInternalError(int32_t code, const char* module_name, const char* type_name);
void PyShlErr_ModuleInitializationInternalError(int32_t code, const char* name);
void PyShlErr_ModuleInitializationInternalError(int32_t code, const char* parent, const char* child);
void PyShlErr_ModulePyInitError(const char* module_name, int32_t code);
void PyShlErr_CapsuleImportError(const char* capsule_name);
