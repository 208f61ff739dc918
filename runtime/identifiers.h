// Interned str objects for every fixed name the runtime looks up, calls or
// reports: created first thing at start-up, kept for the life of the process.
#pragma once

#include "py.h"

// Single list behind the declarations, the definitions and the interning: a new row here is enough
// for all three. X is a macro taking a variable name and a string literal, and the rows are
// expanded with nothing between them, so X must bring its own semicolon or form a whole statement.
// A variable name must be unique, as it becomes a global. The text need not follow from the name:
// PyWrpIdTraceBack_FormatExceptionWarning holds "FormatCallbackException". Row order is interning
// order, so when a row fails, the rows above it are already filled. Keep // comments out of the
// rows, since the line continuation would swallow the next row.
#define ZAVIZ_IDENTIFIERS(X)                                                    \
    X(PyWrpIdStr_Empty, "")                                                     \
    X(PyWrpIdRawIo_Write, "write")                                              \
    X(PyWrpIdRawIo_ReadInto, "readinto")                                        \
    X(PyWrpIdRawIo_Seek, "seek")                                                \
    X(PyWrpIdRawIo_Flush, "flush")                                              \
    X(PyWrpIdRawIo_Close, "close")                                              \
    X(PyWrpIdRawIo_Closed, "closed")                                            \
    X(PyWrpIdRawIo_Readable, "readable")                                        \
    X(PyWrpIdRawIo_Writable, "writable")                                        \
    X(PyWrpIdRawIo_Seekable, "seekable")                                        \
    X(PyWrpIdRawIo_Tell, "tell")                                                \
    X(PyWrpIdMarkattr_VornalClrHost, "_vornal_clr_host")                        \
    X(PyWrpIdMarkattr_VornalClrCastableObj, "_vornal_clr_castable_obj")         \
    X(PyWrpIdMarkattr_AdditionalInterfaces, "_additional_interfaces")           \
    X(PyWrpIdMarkattr_ImplicitInterfaces, "_implicit_interfaces")               \
    X(PyWrpIdTypeName_EnumType, "EnumType")                                     \
    X(PyWrpIdTypeName_EnumMeta, "EnumMeta")                                     \
    X(PyWrpIdTypeName_IntEnum, "IntEnum")                                       \
    X(PyWrpIdTypeName_IntFlag, "IntFlag")                                       \
    X(PyWrpIdTypeName_Uuid, "UUID")                                             \
    X(PyWrpIdTypeName_Decimal, "Decimal")                                       \
    X(PyWrpIdTypeName_DecimalTuple, "DecimalTuple")                             \
    X(PyWrpIdTypeName_RawIOBase, "RawIOBase")                                   \
    X(PyWrpIdTypeName_BufferedIOBase, "BufferedIOBase")                         \
    X(PyWrpIdTypeName_BytesAsStream, "BytesAsStream")                           \
    X(PyWrpIdTypeName_DateTime, "datetime")                                     \
    X(PyWrpIdTypeName_TimeZone, "timezone")                                     \
    X(PyWrpIdUuid_BytesLe, "bytes_le")                                          \
    X(PyWrpIdDecimal_Exponent, "exponent")                                      \
    X(PyWrpIdDecimal_Sign, "sign")                                              \
    X(PyWrpIdDecimal_Digits, "digits")                                          \
    X(PyWrpIdDecimal_AsTuple, "as_tuple")                                       \
    X(PyWrpIdDateTime_Tzinfo, "tzinfo")                                         \
    X(PyWrpIdDateTime_UtcOffset, "utcoffset")                                   \
    X(PyWrpIdDateTime_Utc, "utc")                                               \
    X(PyWrpIdDateTime_Capi, "datetime_CAPI")                                    \
    X(PyWrpIdList_Extend, "extend")                                             \
    X(PyWrpIdList_Pop, "pop")                                                   \
    X(PyWrpIdList_Clear, "clear")                                               \
    X(PyWrpIdList_Remove, "remove")                                             \
    X(PyWrpIdList_Index, "index")                                               \
    X(PyWrpIdTraceBack_FormatException, "format_exception")                     \
    X(PyWrpIdTraceBack_FormatExceptionOnly, "format_exception_only")            \
    X(PyWrpIdTraceBack_FormatExceptionWarning, "FormatCallbackException")       \
    X(PyWrpIdTraceBack_Unknown, "<unknown>")                                    \
    X(PyWrpIdType_Qualname, "__qualname__")                                     \
    X(PyWrpIdType_Module, "__module__")                                         \
    X(PyWrpIdType_New, "__new__")                                               \
    X(PyWrpIdType_Doc, "__doc__")                                               \
    X(PyWrpIdType_Hash, "__hash__")                                             \
    X(PyWrpIdType_Prepare, "__prepare__")                                       \
    X(PyWrpIdModule_Spec, "__spec__")                                           \
    X(PyWrpIdModule_Initializing, "_initializing")                              \
    X(PyWrpIdEnumDict_MemberNames, "_member_names")                             \
    X(PyWrpIdEnumDict_LastValues, "_last_values")                               \
    X(PyWrpIdEnum_Value2MemberMap, "_value2member_map_")                        \
    X(PyWrpIdOwn_Version, "VERSION")                                            \
    X(PyWrpIdOwn_BackwardCompatibilityThreshold, "_BACKWARD_COMPATIBILITY_THRESHOLD")

// Uses only the name and drops the text: the row for "pop" becomes extern "C" PyObject*
// PyWrpIdList_Pop; with no storage. The definitions in identifiers.cpp do not repeat extern "C";
// they get their C linkage from this earlier declaration, so that file must include this header
// before it defines them. The global holds the reference that interning returned, so code that
// uses an identifier borrows it and must take its own reference before handing it to something
// that steals one.
#define ZAVIZ_DECLARE_IDENTIFIER(name, text) extern "C" PyObject* name;
ZAVIZ_IDENTIFIERS(ZAVIZ_DECLARE_IDENTIFIER)
#undef ZAVIZ_DECLARE_IDENTIFIER

// Interns every identifier in table order. Returns 0, or -1 with the Python
// error pending when one could not be interned: the start-up must not go on
// with a missing identifier.
ZAVIZ_EXTERN_C int fn_intern_identifiers();
