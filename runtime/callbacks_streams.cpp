// The raw-stream callbacks: how the managed side drives a Python file-like
// object. A block crosses through memory of the module's own (a stream
// block, buffer_view.h): copied in before write, copied out after
// readinto. A stream may keep the memoryview it was given; the view then
// holds live Python memory that the managed side never looks at again.
#include <cstdint>
#include <cstring>

#include "bridge.h"
#include "buffer_view.h"
#include "callbacks.h"
#include "convert.h"
#include "errors.h"
#include "identifiers.h"

namespace {

const char* const kClosedQueryFailed = "An error occurred while checking if the stream is closed";

// The count a write or readinto reported for a block of `length` bytes: 1
// with *count set (0 to length), 0 for None, -1 with the error pending (a
// failed call, a result that is not an Int32, a count outside the block).
// The result stays the caller's.
int count_of(PyObject* result, PyObject* name, int32_t length, int32_t* count) {
    if (result == nullptr) return -1;
    if (result == Py_None) return 0;
    if (fn_conv_py_long_to_clr_int32(result, count) != 1) return -1;
    if (*count < 0 || *count > length) {
        PyErr_Format(PyExc_OSError, "%U() returned invalid length %d (should have been between 0 and %d)", name,
                     static_cast<int>(*count), static_cast<int>(length));
        return -1;
    }
    return 1;
}

// stream.write over a read-only copy of the block: as count_of.
int write_block(PyObject* stream, const void* data, int32_t length, int32_t* count) {
    PyShlStreamBlock block(length, true);
    if (!block.ok()) return -1;
    std::memcpy(block.data(), data, size_t(length));
    PyObject* result = block.call(stream, PyWrpIdRawIo_Write);
    const int status = count_of(result, PyWrpIdRawIo_Write, length, count);
    Py_XDECREF(result);
    return status;
}

// stream.readinto over a writable block, whose first *count bytes are then
// copied into `buffer` before the result is released: as count_of, except
// that None is an error (OSError): a stream with no bytes ready now has not
// ended.
int read_block(PyObject* stream, void* buffer, int32_t length, int32_t* count) {
    PyShlStreamBlock block(length, false);
    if (!block.ok()) return -1;
    std::memset(block.data(), 0, size_t(length));
    PyObject* result = block.call(stream, PyWrpIdRawIo_ReadInto);
    int status = count_of(result, PyWrpIdRawIo_ReadInto, length, count);
    if (status > 0) std::memcpy(buffer, block.data(), size_t(*count));
    Py_XDECREF(result);
    if (status == 0) {
        PyErr_SetString(PyExc_OSError, "no bytes are available for reading");
        status = -1;
    }
    return status;
}

// A position as the stream method reports it: the int64, or -1 with the
// error pending.
int64_t position_of(PyObject* result) {
    if (result == nullptr) return -1;
    int64_t position = -1;
    if (fn_conv_py_long_to_clr_int64(result, &position) != 1) position = -1;
    Py_DECREF(result);
    return position;
}

PyObject* call_seek(PyObject* stream, int64_t offset, int32_t whence) {
    PyObject* offset_object = PyLong_FromLongLong(offset);
    PyObject* whence_object = offset_object != nullptr ? PyLong_FromLong(whence) : nullptr;
    PyObject* result = whence_object != nullptr ? PyObject_CallMethodObjArgs(stream, PyWrpIdRawIo_Seek, offset_object,
                                                                             whence_object, nullptr)
                                                : nullptr;
    Py_XDECREF(whence_object);
    Py_XDECREF(offset_object);
    return result;
}

// 1 or 0 for an exact bool, -1 with TypeError pending for anything else.
int bool_of(PyObject* value) {
    if (PyBool_Check(value)) return value == Py_True ? 1 : 0;
    PyErr_Format(PyExc_TypeError, "can't build bool from '%s'", Py_TYPE(value)->tp_name);
    return -1;
}

// The truth of stream.<name>(): 1, 0, or -1 with the error pending.
int bool_method(PyObject* stream, PyObject* name) {
    PyObject* result = PyObject_CallMethodObjArgs(stream, name, nullptr);
    if (result == nullptr) return -1;
    const int answer = bool_of(result);
    Py_DECREF(result);
    return answer;
}

// The stream's `closed` attribute: 1 closed, 0 open, -1 with TypeError
// pending.
int is_closed(PyObject* stream) {
    PyObject* value = PyObject_GetAttr(stream, PyWrpIdRawIo_Closed);
    int closed = -1;
    if (value != nullptr) {
        closed = bool_of(value);
        Py_DECREF(value);
    }
    // An interrupt goes on as itself, never under an error of ours.
    if (closed < 0 && !interrupt_pending()) PyShlErr_ChainFormat(PyExc_TypeError, kClosedQueryFailed);
    return closed;
}

int32_t capability(PyObject* stream, PyObject* name) {
    const int closed = is_closed(stream);
    if (closed != 0) return closed < 0 ? -1 : 0;
    return bool_method(stream, name);
}

// seek(0, 1), seek(0, 2), then back to where the stream was: the end
// position, or -1 with the error pending.
int64_t measure(PyObject* stream) {
    PyObject* here = call_seek(stream, 0, 1);
    if (here == nullptr) return -1;
    PyObject* end = call_seek(stream, 0, 2);
    PyObject* back = end != nullptr ? PyObject_CallMethodObjArgs(stream, PyWrpIdRawIo_Seek, here, nullptr) : nullptr;
    Py_DECREF(here);
    Py_XDECREF(back);
    if (back == nullptr) {
        Py_XDECREF(end);
        return -1;
    }
    return position_of(end);
}

}  // namespace

int32_t fn_clbk_rawio_write(PyObject* stream, const void* data, int32_t length) {
    int32_t count = 0;
    const int status = write_block(stream, data, length, &count);
    return status < 0 ? -1 : status == 0 ? 0 : count;
}

int32_t fn_clbk_rawio_write_byte(PyObject* stream, int32_t value) {
    uint8_t byte = static_cast<uint8_t>(value & 0xFF);
    return fn_clbk_rawio_write(stream, &byte, 1);
}

int32_t fn_clbk_rawio_read(PyObject* stream, void* buffer, int32_t length) {
    int32_t count = 0;
    return read_block(stream, buffer, length, &count) < 0 ? -1 : count;
}

int32_t fn_clbk_rawio_readbyte(PyObject* stream) {
    uint8_t byte = 0;
    int32_t count = 0;
    if (read_block(stream, &byte, 1, &count) < 0) return -2;
    return count == 0 ? -1 : byte;
}

int64_t fn_clbk_rawio_seek(PyObject* stream, int64_t offset, int32_t whence) {
    return position_of(call_seek(stream, offset, whence));
}

int32_t fn_clbk_rawio_flush(PyObject* stream) {
    PyObject* result = PyObject_CallMethodObjArgs(stream, PyWrpIdRawIo_Flush, nullptr);
    if (result == nullptr) return -1;
    Py_DECREF(result);
    return 0;
}

void fn_clbk_rawio_close(PyObject* stream) {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyObject* result = PyObject_CallMethodObjArgs(stream, PyWrpIdRawIo_Close, nullptr);
    if (result == nullptr)
        report_unraisable(stream);  // an interrupt is held for the call
    else
        Py_DECREF(result);
    PyErr_Restore(type, value, traceback);
}

int32_t fn_clbk_rawio_readable(PyObject* stream) { return capability(stream, PyWrpIdRawIo_Readable); }
int32_t fn_clbk_rawio_writable(PyObject* stream) { return capability(stream, PyWrpIdRawIo_Writable); }
int32_t fn_clbk_rawio_seekable(PyObject* stream) { return capability(stream, PyWrpIdRawIo_Seekable); }

int64_t fn_clbk_rawio_tell(PyObject* stream) {
    return position_of(PyObject_CallMethodObjArgs(stream, PyWrpIdRawIo_Tell, nullptr));
}

int64_t fn_clbk_rawio_length(PyObject* stream) {
    const int closed = is_closed(stream);
    if (closed != 0) return closed < 0 ? -1 : -3;
    const int seekable = bool_method(stream, PyWrpIdRawIo_Seekable);
    if (seekable == 0) return -2;
    const int64_t length = seekable > 0 ? measure(stream) : -1;
    if (length == -1 && PyErr_Occurred() && !interrupt_pending()) {  // an interrupt goes on as itself
        PyShlErr_ChainFormat(PyExc_TypeError, "While calculating the length of the stream, an error occurred.");
        return -1;
    }
    return length;
}
