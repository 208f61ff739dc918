#include "capsules.h"

extern "C" {

int (*wrpPyl_convcaps_py_to_clr_52DA2AC5_Color)(PyObject*, ShlColorObject*) = nullptr;
PyObject* (*wrpPyl_convcaps_clr_to_py_52DA2AC5_Color)(const ShlColorObject*) = nullptr;
PyObject* (*wrpPyl_convcaps_clr_to_py_9AEB81BC_Size)(const ShlSizeObject*) = nullptr;
int (*wrpPyl_convcaps_py_to_clr_EDE1485C_PointF)(PyObject*, ShlPointFObject*) = nullptr;
PyObject* (*wrpPyl_convcaps_clr_to_py_EDE1485C_PointF)(const ShlPointFObject*) = nullptr;
PyObject* (*wrpPyl_convcaps_clr_to_py_359C4ED8_Object)(ClrHandle) = nullptr;
int (*wrpPyl_trancaps_py_to_clr_359C4ED8_Object)(PyObject*, ClrHandle*) = nullptr;
PyObject* (*wrpPyl_convcaps_clr_to_py_C08ECFAB_Type)(ClrHandle) = nullptr;
int (*wrpPyl_trancaps_py_to_clr_C08ECFAB_Type)(PyObject*, ClrHandle*) = nullptr;
PyObject* (*wrpPyl_convcaps_clr_to_py_738AFABA_Enum)(ClrHandle) = nullptr;
PyObject* (*PyShCastOpResult_New)(int, PyObject*) = nullptr;

}  // extern "C"
