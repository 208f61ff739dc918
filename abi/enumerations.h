// Native signatures of the seven members that every enumeration's managed
// binding type offers, as the enumeration host proxies bind them and the
// managed side provides them. Each returns a 32-bit status or cast code;
// values are 32-bit signed enumeration values.
#pragma once

#include "records.h"

extern "C" {

typedef int32_t (*enm_type_of_fn)(ClrHandle* type);                         // btp_TypeOf
typedef int32_t (*enm_cast_to_fn)(const VariantArg* source, int32_t* value);  // btp_CastTo
typedef int32_t (*enm_from_object_fn)(ClrHandle object, int32_t* value);      // btp_ReInterpretObj, btp_CastAs
typedef int32_t (*enm_from_value_fn)(int32_t value, ClrHandle* out);          // btp_AsUniEnum, btp_GetType
typedef int32_t (*enm_is_assignable_fn)(ClrHandle object);                    // btp_IsAssignable

}  // extern "C"
