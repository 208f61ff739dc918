// Argument and result records exchanged with the managed side. Both the
// module and the managed side (here: the stand-in assembly) compile this
// header, so every layout is pinned by a static assertion. No Python.h:
// Python objects appear as the opaque `PyObject` of the C API.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef Py_OBJECT_H
struct _object;
typedef struct _object PyObject;
#endif

// An opaque pointer-sized token for one managed object.
typedef void* ClrHandle;

// A value whose managed kind is decided at run time. For handle kinds the
// value is the managed handle, otherwise the borrowed Python object.
struct VariantArg {
    int32_t kind;
    union {
        void* value;
        ClrHandle handle;
        PyObject* object;
    };
};

// Kinds written by the any-value converter.
enum VariantKind : int32_t {
    kVariantNone = 0,
    kVariantRefObject = 1,
    kVariantStruct = 2,
    kVariantStr = 3,
    kVariantBytes = 4,
    kVariantBool = 5,
    kVariantInt = 6,
    kVariantFloat = 7,
    kVariantDecimal = 8,
    kVariantDecimalTuple = 9,
    kVariantDateTime = 10,
    kVariantDate = 11,
    kVariantTime = 12,
    kVariantTimeDelta = 13,
    kVariantUuid = 14,
    kVariantList = 15,
    kVariantTuple = 16,
};

// Kinds of handle, interop-wrapper, array and stream arguments.
enum HandleKind : int32_t {
    kHandleRefObject = 0,
    kHandleStruct = 1,
    kHandlePyObject = 2,
    kHandlePySequence = 3,
};

// A str argument viewed in its own storage.
struct PyStringArg {
    int32_t length;     // code points; -1 for None
    int32_t char_size;  // 1, 2 or 4 bytes per code point
    const void* data;
};

struct PyEphStrArg {
    PyStringArg arg;
    PyObject* owner;
};

// A byte[] argument viewed in place.
struct PyBytesArg {
    uint32_t acquired;
    int32_t length;  // -1 for None
    void* data;
};

struct PyObjectOutArg {
    ClrHandle handle;
    int64_t type_key;
};

struct PyCollectionArg {
    uint32_t kind;
    PyObjectOutArg out;
};

typedef int (*PyArgConverter)(PyObject*, void*);

struct PyParamByRef {
    PyObject* list;
    PyArgConverter converter;
    void* target;
};

struct PyNullableArg {
    uint32_t has_value;
    PyArgConverter converter;
    void* target;
};

struct PySysVersionArg {
    int32_t count;
    int32_t parts[4];
};

// .NET decimal in GetBits order.
struct ClrDecimal {
    uint32_t lo;
    uint32_t mid;
    uint32_t hi;
    uint32_t flags;  // scale in bits 16..23, sign in bit 31
};

// DateTime result: the DateTime value (kind in bits 62 and 63), then the UTC
// offset in ticks, read for the Local kinds only.
struct ClrDateTimeResult {
    uint64_t value;
    int64_t offset;
};

// DateTimeOffset: the clock reading in ticks, then the offset from UTC.
struct ClrDateTimeOffset {
    int64_t ticks;
    int64_t offset;
};

// Guid: the bytes_le form of a UUID.
struct ClrGuid {
    uint8_t bytes[16];
};

// Records of the sibling drawing module.
struct ShlColorObject {
    uint8_t bytes[8];
};
struct ShlSizeObject {
    uint8_t bytes[8];
};
struct ShlPointFObject {
    uint8_t bytes[16];
};

static_assert(sizeof(void*) == 8, "the managed interface is 64-bit only");
static_assert(sizeof(VariantArg) == 16 && offsetof(VariantArg, value) == 8, "VariantArg layout");
static_assert(sizeof(PyStringArg) == 16 && offsetof(PyStringArg, char_size) == 4 &&
                  offsetof(PyStringArg, data) == 8,
              "PyStringArg layout");
static_assert(sizeof(PyEphStrArg) == 24 && offsetof(PyEphStrArg, owner) == 16, "PyEphStrArg layout");
static_assert(sizeof(PyBytesArg) == 16 && offsetof(PyBytesArg, length) == 4 && offsetof(PyBytesArg, data) == 8,
              "PyBytesArg layout");
static_assert(sizeof(PyObjectOutArg) == 16 && offsetof(PyObjectOutArg, type_key) == 8, "PyObjectOutArg layout");
static_assert(sizeof(PyCollectionArg) == 24 && offsetof(PyCollectionArg, out) == 8, "PyCollectionArg layout");
static_assert(sizeof(PyParamByRef) == 24 && offsetof(PyParamByRef, converter) == 8 &&
                  offsetof(PyParamByRef, target) == 16,
              "PyParamByRef layout");
static_assert(sizeof(PyNullableArg) == 24, "PyNullableArg layout");
static_assert(sizeof(PySysVersionArg) == 20 && offsetof(PySysVersionArg, parts) == 4, "PySysVersionArg layout");
static_assert(sizeof(ClrDecimal) == 16 && offsetof(ClrDecimal, flags) == 12, "decimal layout");
static_assert(sizeof(ClrDateTimeResult) == 16, "DateTime result layout");
static_assert(sizeof(ClrDateTimeOffset) == 16, "DateTimeOffset layout");
static_assert(sizeof(ClrGuid) == 16, "Guid layout");
