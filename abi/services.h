// Native signatures of the managed interop services, "ExchangeHost" and
// "ObjectHost", as the host binds them and the managed side provides them.
#pragma once

#include "records.h"

extern "C" {

// ExchangeHost
typedef void* (*exh_get_type_name_fn)(ClrHandle);                 // -> owned UTF-16 string object
typedef int (*exh_set_callback_fn)(void*);                        // all Set*Callback(s)
typedef void (*exh_free_pending_args_fn)(VariantArg*, int32_t);
typedef void (*exh_free_instance_fn)(ClrHandle);
typedef int (*exh_init_services_fn)();
typedef ClrHandle (*exh_box_stc_target_fn)(ClrHandle);

// ObjectHost
typedef int (*obh_to_string_fn)(ClrHandle, PyObject**);
typedef int32_t (*obh_get_hash_fn)(ClrHandle);
typedef bool (*obh_equals_fn)(ClrHandle, const VariantArg*);
typedef int (*obh_is_type_of_fn)(ClrHandle, const VariantArg*);
typedef int (*obh_get_type_name_fn)(const VariantArg*, PyObject**);
typedef int (*obh_get_type_fn)(ClrHandle, ClrHandle*);
typedef void (*obh_dispose_fn)(ClrHandle);

// Single callbacks handed to the managed side.
typedef void (*clbk_exception_fn)(PyObject* type_name, PyObject* message);
typedef int (*clbk_catch_and_clear_fn)(PyObject** text_owner, PyStringArg* text);
typedef void* (*clbk_u16_buffer_fn)(const char16_t* units, int32_t count);
typedef PyObject* (*clbk_str_builder_fn)(const char16_t* units, int32_t count);
typedef PyObject* (*clbk_bytes_builder_fn)(const uint8_t* bytes, int32_t count);

}  // extern "C"

// Positions of the callback tables handed over at start-up. The managed side
// gets only the addresses, so these positions are the interface.
namespace cbtab {

enum ObjApi { kGetNone = 0, kXIncRef = 1, kXDecRef = 2, kObjApiCount = 3 };

enum Static {
    kRead = 0, kWrite = 1, kBuffer = 2, kTpoApi = 3, kIter = 4,
    kUcol = 5, kOlist = 6, kOseq = 7, kRawIo = 8, kStaticCount = 9
};

enum Read {
    kReadString = 0, kReadBool, kReadVersLong, kReadDouble, kReadDecimal, kReadDecimalTuple,
    kReadVersDateTime, kReadVersDate, kReadVersTime, kReadTimeDelta, kReadGuid, kReadCount
};

enum Write {
    kWriteTpo = 0, kWriteBool, kWriteLong, kWriteULong, kWriteLongLong, kWriteULongLong, kWriteDouble,
    kWriteDecimal, kWriteDateTime, kWriteDateTimeOffset, kWriteTimeDelta, kWriteTimeZone, kWriteGuid,
    kWriteChar, kWriteCount
};

enum Buffer { kBufferSizeOf = 0, kBufferCreate, kBufferReadView, kBufferRelease, kBufferCount };

enum Iter { kIterNext = 0, kIterCount };

enum Ucol {
    kUcolListLength = 0, kUcolListLongLength, kUcolRemoveAt, kUcolClear, kUcolSequenceLength,
    kUcolSequenceLongLength, kUcolGetEnumerator, kUcolObjectLength, kUcolCreateFastList,
    kUcolCreateFastLongList, kUcolGetUnicodeBytes, kUcolCount
};

enum Olist {
    kOlistGetItem = 0, kOlistSetItem, kOlistAdd, kOlistInsert, kOlistRemove, kOlistContains, kOlistIndexOf,
    kOlistSetFastItem, kOlistWriteClrIList, kOlistWriteClrArrList, kOlistWriteClrArray, kOlistCount
};

enum Oseq { kOseqGetItem = 0, kOseqContains, kOseqIndexOf, kOseqCount };

enum RawIo {
    kRawIoWrite = 0, kRawIoWriteByte, kRawIoRead, kRawIoReadByte, kRawIoSeek, kRawIoFlush, kRawIoClose,
    kRawIoReadable, kRawIoWritable, kRawIoSeekable, kRawIoTell, kRawIoLength, kRawIoCount
};

constexpr int kGenericCount = 182;
constexpr int kGenericElementTypes = 91;

}  // namespace cbtab
