// Raising errors the module's way: a new error raised while another is
// pending is chained onto it (the old one becomes both cause and context,
// with its traceback attached), and the fixed-text ImportError family.
#pragma once

#include "py.h"

// Precondition: a Python error is pending. Raises `type` with the message
// formatted as PyUnicode_FromFormat does, chained onto the pending error.
ZAVIZ_EXTERN_C void PyShlErr_ChainFormat(PyObject* type, const char* format, ...);
// Chains when an error is pending, else raises plainly.
void PyShlErr_ChainOrFormat(PyObject* type, const char* format, ...);

void PyShlErr_UnableToImportModule(const char* module_name);
void PyShlErr_UnableToImportType(PyObject* attribute_name, const char* module_name);
void PyShlErr_DependencyImportError(const char* module_name);
void PyShlErr_TypeInitializationInternalError(int32_t code, const char* name);
void PyShlErr_TypeInitializationInternalError(int32_t code, const char* module_name, const char* type_name);
void PyShlErr_ModuleInitializationInternalError(int32_t code, const char* name);
void PyShlErr_ModuleInitializationInternalError(int32_t code, const char* parent, const char* child);
void PyShlErr_ModulePyInitError(const char* module_name, int32_t code);
void PyShlErr_CapsuleImportError(const char* capsule_name);
