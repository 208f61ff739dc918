// Process-wide pointers to the functions that the sibling modules export in
// their capsules. Null until the start-up fills them; never cleared (the
// siblings stay loaded, which keeps the capsules alive).
#pragma once

#include "py.h"

extern "C" {

// vornal.skevane._C_APITV1_Color, slots 0 and 1
extern int (*wrpPyl_convcaps_py_to_clr_52DA2AC5_Color)(PyObject* value, ShlColorObject* record);
extern PyObject* (*wrpPyl_convcaps_clr_to_py_52DA2AC5_Color)(const ShlColorObject* record);
// vornal.skevane._C_APITV1_Size, slot 1
extern PyObject* (*wrpPyl_convcaps_clr_to_py_9AEB81BC_Size)(const ShlSizeObject* record);
// vornal.skevane._C_APITV1_PointF, slots 0 and 1
extern int (*wrpPyl_convcaps_py_to_clr_EDE1485C_PointF)(PyObject* value, ShlPointFObject* record);
extern PyObject* (*wrpPyl_convcaps_clr_to_py_EDE1485C_PointF)(const ShlPointFObject* record);
// vornal.tolmerin._C_APIT_Object, slots 1 and 2
extern PyObject* (*wrpPyl_convcaps_clr_to_py_359C4ED8_Object)(ClrHandle handle);
extern int (*wrpPyl_trancaps_py_to_clr_359C4ED8_Object)(PyObject* value, ClrHandle* handle);
// vornal.tolmerin._C_APIT_Type, slots 1 and 2
extern PyObject* (*wrpPyl_convcaps_clr_to_py_C08ECFAB_Type)(ClrHandle handle);
extern int (*wrpPyl_trancaps_py_to_clr_C08ECFAB_Type)(PyObject* value, ClrHandle* handle);
// vornal.tolmerin._C_APIT_Enum, slot 1
extern PyObject* (*wrpPyl_convcaps_clr_to_py_738AFABA_Enum)(ClrHandle handle);
// vornal.mirrat._C_APIF, slot 0: a cast result from (result code, value or
// null); the value is not taken over.
extern PyObject* (*PyShCastOpResult_New)(int code, PyObject* value);

}  // extern "C"
