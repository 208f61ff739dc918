// _StreamWrapper: a managed stream as a Python file object, and the
// converter of stream arguments (a wrapped managed stream, or a Python
// stream passed through to the managed side).
#include <climits>
#include <utility>

#include "../host/object_host.h"
#include "../runtime/descriptors.h"
#include "../runtime/errors.h"
#include "../runtime/identifiers.h"
#include "../runtime/imports.h"
#include "kinds.h"

namespace {

// Wraps a managed stream in a Python object with file methods and converts Python arguments into
// stream arguments for managed calls. The I/O methods test the wrapper's own closed flag, call the
// host proxy with the wrapper's handle, and ask managed_call_failed() before they trust an answer.
// Reads share one path: a block read fills a bytes object that grows as data arrives and is cut to
// length at the end. Line reads take whole blocks and seek back over the surplus, so they demand a
// seekable stream before the first byte is read.
PyShStreamObject* as_stream(PyObject* self) { return reinterpret_cast<PyShStreamObject*>(self); }
ClrHandle handle_of(PyObject* self) { return as_stream(self)->handle; }
const PyHost_ph_Stream& host() { return PyHost_ph_Stream::get_instance(); }

// True with ValueError pending when the wrapper was closed.
bool closed(PyObject* self) {
    if (as_stream(self)->closed == 0) return false;
    PyErr_SetString(PyExc_ValueError, "I/O operation on closed stream");
    return true;
}

// True with TypeError pending when the managed stream cannot seek (the
// line operations give back what they read past the line).
bool not_seekable(PyObject* self) {
    // The answer means nothing until managed_call_failed() has been asked, so the value is tested
    // only further down.
    const uint8_t seekable = host().CanSeek(handle_of(self));
    if (managed_call_failed()) {
        if (!interrupt_pending())  // an interrupt goes on as itself
            PyShlErr_ChainFormat(PyExc_TypeError, "the operation supported only for seekable inner streams. an "
                                                  "exception was thrown during 'CanSeek' check");
        return true;
    }
    if (seekable != 0) return false;
    PyErr_SetString(PyExc_TypeError,
                    "the operation supported only for seekable inner streams. the inner stream is not seekable");
    return true;
}

// The size a full read buffer of n bytes grows to, at most `cap`.
Py_ssize_t grown(Py_ssize_t n, Py_ssize_t cap) {
    Py_ssize_t next;
    // Starting from 1024 the sizes run 1024, 5120, 9216, 27648, 82944, 148480: fixed steps first,
    // then tripling, then 64 KiB steps, and an eighth more once n / 8 reaches 65537.
    if (n < 8193) next = n + 4096;
    else if (n < 65537) next = 3 * n;
    else if (n / 8 < 65537) next = n + 65536;
    else next = n + n / 8;
    return next < 0 || next > cap ? cap : next;
}

// One managed read into bytes[pos..size); false with the error pending.
bool read_block(PyObject* self, PyObject* bytes, Py_ssize_t pos, Py_ssize_t size, Py_ssize_t* count) {
    // The managed count is 32 bits, so a larger gap is asked for in part and the caller's loop
    // fetches the rest. A gap of zero asks for zero bytes and gives a count of 0, which the loops
    // take for the end of the stream; they must therefore call with free space.
    const Py_ssize_t want = size - pos < INT32_MAX ? size - pos : INT32_MAX;
    auto* buffer = reinterpret_cast<uint8_t*>(PyBytes_AS_STRING(bytes)) + pos;
    const int32_t got = host().Read(handle_of(self), buffer, int32_t(want));
    if (managed_call_failed()) return false;
    *count = got < 0 ? 0 : got > want ? want : got;
    return true;
}

// The bytes object shrunk to `length` (released on failure).
PyObject* shrunk(PyObject* bytes, Py_ssize_t length) {
    // _PyBytes_Resize needs the sole reference to the object, and on failure it frees the object
    // and sets the pointer to null. The caller must not release it again.
    if (PyBytes_GET_SIZE(bytes) > length && _PyBytes_Resize(&bytes, length) < 0) return nullptr;
    return bytes;
}

// Enlarges a full buffer. Each failure path leaves *bytes released and null, so callers return at
// once without a Py_DECREF. A caller with a limit must stop at it first: with pos equal to cap the
// size would not change and the next read would ask for nothing.
bool grow(PyObject** bytes, Py_ssize_t pos, Py_ssize_t cap) {
    if (pos == PY_SSIZE_T_MAX) {
        Py_CLEAR(*bytes);
        PyErr_SetString(PyExc_OverflowError, "unbounded read returned more bytes than a Python bytes buffer can hold");
        return false;
    }
    return _PyBytes_Resize(bytes, grown(pos, cap)) == 0;
}

// Reads up to `limit` bytes (-1: to the end of the stream) into a bytes
// object of `start` bytes at first, grown as the data arrives.
PyObject* read_bytes(PyObject* self, Py_ssize_t limit, Py_ssize_t start) {
    // The content is uninitialized; only bytes[0..pos) ever holds data, and the final shrink cuts
    // off the rest. `start` must be above zero, or the first read would look like the end of the
    // stream.
    PyObject* bytes = PyBytes_FromStringAndSize(nullptr, start);
    if (bytes == nullptr) return nullptr;
    const Py_ssize_t cap = limit < 0 ? PY_SSIZE_T_MAX : limit;
    Py_ssize_t pos = 0;
    for (;;) {
        Py_ssize_t count;
        if (!read_block(self, bytes, pos, PyBytes_GET_SIZE(bytes), &count)) {
            Py_DECREF(bytes);
            return nullptr;
        }
        // Only a count of zero ends the stream. A short read just means less was available, and
        // the loop asks again.
        if (count == 0) break;
        pos += count;
        // With limit -1 this is never true, as pos does not go below zero. With a real limit it
        // stops before grow() would be asked to pass the cap.
        if (pos == limit) break;
        // Room is left after a short read, so the next block goes into the same buffer.
        if (pos < PyBytes_GET_SIZE(bytes)) continue;
        if (!grow(&bytes, pos, cap)) return nullptr;
    }
    return shrunk(bytes, pos);
}

// The bytes after the position of a seekable stream; -1 when the stream
// cannot seek (the length is unknown); -2 with the error pending.
int64_t remaining_length(PyObject* self) {
    // CanSeek is asked first because Length and Position are only wanted from a stream that can
    // seek; each answer is checked before the next call.
    const uint8_t seekable = host().CanSeek(handle_of(self));
    if (managed_call_failed()) return -2;
    if (seekable == 0) return -1;
    const int64_t length = host().Length(handle_of(self));
    if (managed_call_failed()) return -2;
    const int64_t position = host().Position(handle_of(self));
    if (managed_call_failed()) return -2;
    // A position at or past the end counts as nothing remaining, so the result never collides with
    // the codes -1 and -2.
    return length > position ? length - position : 0;
}

// Sizes up to this are read with one managed read into a buffer of the full
// size; a larger size is read in blocks, its buffer growing with the data,
// so that a huge size costs what the stream holds and no more.
constexpr Py_ssize_t kWholeRead = 65536;

// Reads at most `size` bytes; callers pass a size of zero or more. The small path may return fewer
// bytes than the stream still holds, since it does not repeat a short read, while the large path
// goes on until the size or the end is reached.
PyObject* read_sized(PyObject* self, Py_ssize_t size) {
    if (size <= kWholeRead) {
        PyObject* bytes = PyBytes_FromStringAndSize(nullptr, size);
        if (bytes == nullptr) return nullptr;
        Py_ssize_t count;
        if (!read_block(self, bytes, 0, size, &count)) {
            Py_DECREF(bytes);
            return nullptr;
        }
        return shrunk(bytes, count);
    }
    const int64_t remaining = remaining_length(self);
    if (remaining == -2) return nullptr;
    // One byte past what remains finds the end without growing the buffer.
    Py_ssize_t start = kWholeRead;
    // With 100000 bytes remaining and a size of 1000000 the buffer starts at 100001: the data
    // leaves one byte free, and the read into that byte returns 0 and ends the loop. If at least
    // `size` bytes remain, the buffer has the exact size and the limit ends it. The length is only
    // a hint, as read_bytes grows the buffer if more arrives.
    if (remaining >= 0) start = remaining < size ? Py_ssize_t(remaining) + 1 : size;
    return read_bytes(self, size, start);
}

// Reads one line of at most `limit` bytes (-1: no limit); what was read
// past the line is given back with one relative seek.
PyObject* read_line(PyObject* self, Py_ssize_t limit) {
    // Any negative limit means no limit. A limit of 0 gives an empty buffer, a read of zero bytes
    // and so an empty result.
    const Py_ssize_t cap = limit >= 0 && limit < PY_SSIZE_T_MAX ? limit : PY_SSIZE_T_MAX;
    PyObject* bytes = PyBytes_FromStringAndSize(nullptr, cap < 1024 ? cap : 1024);
    if (bytes == nullptr) return nullptr;
    // `held` counts the bytes taken from the stream and `line` those that belong to the result;
    // their difference is what must be given back.
    Py_ssize_t pos = 0, line = 0, held = 0;
    for (;;) {
        Py_ssize_t count;
        if (!read_block(self, bytes, pos, PyBytes_GET_SIZE(bytes), &count)) {
            Py_DECREF(bytes);
            return nullptr;
        }
        // At the end of the stream, what has been gathered is the last line, without a newline;
        // nothing gathered gives empty bytes.
        if (count == 0) {
            line = held = pos;
            break;
        }
        const char* data = PyBytes_AS_STRING(bytes);
        // The search starts at the new block, as earlier blocks were already found to hold no
        // newline.
        Py_ssize_t end = pos;
        while (end < pos + count && data[end] != '\n') ++end;
        if (end < pos + count) {
            // The newline is part of the line. If the first block is "ab\ncd", end is 2, line is 3
            // and held is 5.
            line = end + 1;
            held = pos + count;
            break;
        }
        pos += count;
        // The limit was reached without a newline. The buffer never exceeds the cap, so nothing
        // was read past it.
        if (pos == limit) {
            line = held = pos;
            break;
        }
        if (pos < PyBytes_GET_SIZE(bytes)) continue;
        if (!grow(&bytes, pos, cap)) return nullptr;
    }
    if (held > line) {
        host().Seek(handle_of(self), int64_t(line - held), 1);
        if (managed_call_failed()) {
            Py_DECREF(bytes);
            return nullptr;
        }
    }
    return shrunk(bytes, line);
}

// The optional size of read, readline and readlines: -1 when absent or None.
bool optional_size(PyObject* args, const char* name, Py_ssize_t* size) {
    const Py_ssize_t given = PyTuple_GET_SIZE(args);
    if (fn_check_args_count_out_of_range(given, name, 0, 1)) return false;
    *size = -1;
    return given == 0 || fn_conv_py_optional_to_ssize_t(args, size);
}

// None is shown as "None" in the messages instead of its type name, NoneType.
const char* type_text(PyObject* object) { return object == Py_None ? "None" : Py_TYPE(object)->tp_name; }

// A buffer of `object` for write (flags PyBUF_SIMPLE) or readinto
// (PyBUF_WRITABLE); false with the method's TypeError pending.
bool take_buffer(PyObject* object, Py_buffer* view, int flags, const char* kind_format,
                 const char* contiguous_format) {
    // The exporter's own error is replaced so that callers see one TypeError naming the method. On
    // success the view belongs to the caller, who must release it on every path.
    if (PyObject_GetBuffer(object, view, flags) < 0) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, kind_format, type_text(object));
        return false;
    }
    if (PyBuffer_IsContiguous(view, 'C')) return true;
    PyBuffer_Release(view);
    PyErr_Format(PyExc_TypeError, contiguous_format, type_text(object));
    return false;
}

// ------------------------------------------------------------------ methods
PyObject* stream_close(PyObject* self, PyObject*) {
    // Closing again does nothing and returns None, without a managed call.
    if (as_stream(self)->closed != 0) Py_RETURN_NONE;
    host().Close(handle_of(self));
    // The flag is set even when the managed Close failed, so the wrapper counts as closed while
    // that error is still reported.
    as_stream(self)->closed = 1;
    return none_unless_error();
}

PyObject* stream_flush(PyObject* self, PyObject*) {
    if (closed(self)) return nullptr;
    host().Flush(handle_of(self));
    return none_unless_error();
}

// One body serves readable, seekable and writable: the host member to call is the template
// argument, so each row of the method table gets its own function.
template <ia_stream_query_fn PyHost_ph_Stream::*Query>
PyObject* stream_query(PyObject* self, PyObject*) {
    if (closed(self)) return nullptr;
    const uint8_t answer = (host().*Query)(handle_of(self));
    if (managed_call_failed()) return nullptr;
    return PyBool_FromLong(answer != 0);
}

PyObject* stream_tell(PyObject* self, PyObject*) {
    if (closed(self)) return nullptr;
    const int64_t position = host().Position(handle_of(self));
    if (managed_call_failed()) return nullptr;
    return PyLong_FromLongLong(position);
}

// Arguments are checked before the closed flag, so a bad whence raises its own error on a closed
// stream too. The whence value goes to the managed Seek unchanged, and the result is the position
// it returns.
PyObject* stream_seek(PyObject* self, PyObject* args) {
    Py_ssize_t offset;
    int whence = 0;
    if (!PyArg_ParseTuple(args, "n|i:seek", &offset, &whence)) return nullptr;
    if (whence < 0 || whence > 2) {
        PyErr_Format(PyExc_ValueError, "invalid whence (%i, should be 0, 1 or 2)", whence);
        return nullptr;
    }
    // A negative offset is refused only from the start of the stream; with whence 1 or 2 it moves
    // backwards.
    if (offset < 0 && whence == 0) {
        PyErr_Format(PyExc_ValueError, "negative seek value %zd", offset);
        return nullptr;
    }
    if (closed(self)) return nullptr;
    const int64_t position = host().Seek(handle_of(self), offset, whence);
    if (managed_call_failed()) return nullptr;
    return PyLong_FromLongLong(position);
}

PyObject* stream_truncate(PyObject* self, PyObject* args) {
    const Py_ssize_t given = PyTuple_GET_SIZE(args);
    if (fn_check_args_count_out_of_range(given, "truncate", 0, 1)) return nullptr;
    Py_ssize_t size = 0;
    // No argument and None both mean the current position. The host is told so by a flag of 1, and
    // the size passed beside it stays 0.
    const bool at_position = given == 0 || PyTuple_GET_ITEM(args, 0) == Py_None;
    if (!at_position && !fn_conv_py_obj_to_ssize_t(PyTuple_GET_ITEM(args, 0), &size)) return nullptr;
    if (closed(self)) return nullptr;
    const int64_t length = host().SetLength(handle_of(self), at_position ? 1 : 0, size);
    if (managed_call_failed()) return nullptr;
    return PyLong_FromLongLong(length);
}

// Writes the whole buffer and returns its length in bytes, whatever number of managed calls that
// takes. After a failure in a later chunk, the earlier chunks have already been written.
PyObject* stream_write(PyObject* self, PyObject* data) {
    if (closed(self)) return nullptr;
    Py_buffer view;
    if (!take_buffer(data, &view, PyBUF_SIMPLE, "write argument must be bytes-like object, not '%s'",
                     "write argument must be contiguous buffer, not '%s'"))
        return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(view.buf);
    Py_ssize_t written = 0;
    do {
        // A 3 GiB buffer of 3221225472 bytes goes out as 2147483647 and then 1073741825 bytes. An
        // empty buffer still makes one managed call with a count of zero, as the test comes after
        // the body.
        const Py_ssize_t chunk = view.len - written < INT32_MAX ? view.len - written : INT32_MAX;
        host().Write(handle_of(self), bytes + written, int32_t(chunk));
        written += chunk;
    } while (!managed_call_failed() && written < view.len);
    // The length is read before the release, after which the view is no longer ours to use.
    const Py_ssize_t length = view.len;
    PyBuffer_Release(&view);
    if (PyErr_Occurred()) return nullptr;
    return PyLong_FromSsize_t(length);
}

PyObject* stream_writelines(PyObject* self, PyObject* lines) {
    if (closed(self)) return nullptr;
    PyObject* iterator = PyObject_GetIter(lines);
    if (iterator == nullptr) return nullptr;
    PyObject* line;
    // PyIter_Next returns null both at the end and on an error, and a failed write also leaves the
    // loop; the pending error, looked at after the iterator is released, tells these apart. Lines
    // are written as they come, with no separator added.
    while ((line = PyIter_Next(iterator)) != nullptr) {
        PyObject* written = stream_write(self, line);
        Py_DECREF(line);
        if (written == nullptr) break;
        Py_DECREF(written);
    }
    Py_DECREF(iterator);
    return none_unless_error();
}

// Fills a writable buffer and returns how many bytes were stored, which can be fewer than its
// length.
PyObject* stream_readinto(PyObject* self, PyObject* target) {
    if (closed(self)) return nullptr;
    Py_buffer view;
    if (!take_buffer(target, &view, PyBUF_WRITABLE, "readinto argument must be read-write bytes-like object, not '%s'",
                     "readinto argument must be read-write contiguous buffer, not '%s'"))
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(view.buf);
    Py_ssize_t total = 0;
    for (;;) {
        const Py_ssize_t want = view.len - total < INT32_MAX ? view.len - total : INT32_MAX;
        const int32_t got = host().Read(handle_of(self), bytes + total, int32_t(want));
        if (managed_call_failed()) break;
        const Py_ssize_t count = got < 0 ? 0 : got > want ? want : got;
        total += count;
        // A further read follows only when a full INT32_MAX chunk came back and space is left.
        // Smaller buffers thus take exactly one managed read, and a short read is returned as it
        // is.
        if (count < want || total == view.len) break;
    }
    PyBuffer_Release(&view);
    // The failure is tested after the loop so that the view is released on success and failure
    // alike.
    if (PyErr_Occurred()) return nullptr;
    return PyLong_FromSsize_t(total);
}

PyObject* stream_read(PyObject* self, PyObject* args) {
    Py_ssize_t size;
    if (!optional_size(args, "read", &size) || closed(self)) return nullptr;
    // Any negative size reads to the end, like readall; zero and above go through read_sized.
    return size < 0 ? read_bytes(self, -1, 1024) : read_sized(self, size);
}

PyObject* stream_readall(PyObject* self, PyObject*) { return closed(self) ? nullptr : read_bytes(self, -1, 1024); }

PyObject* stream_readline(PyObject* self, PyObject* args) {
    Py_ssize_t size;
    // The seek test must come before the read: on an unseekable stream the bytes taken past the
    // newline could not be given back.
    if (!optional_size(args, "readline", &size) || closed(self) || not_seekable(self)) return nullptr;
    return read_line(self, size);
}

// The stream is its own iterator, so loops over it share one position with each other and with
// read().
PyObject* stream_iter(PyObject* self) {
    if (closed(self) || not_seekable(self)) return nullptr;
    return Py_NewRef(self);
}

// The next line; null at the end (no error) or on failure.
PyObject* next_line(PyObject* self) {
    PyObject* line = read_line(self, -1);
    // Empty bytes can only mean the end here, because a blank line still holds its newline.
    // Callers use PyErr_Occurred() to tell the end from a failure.
    if (line == nullptr || PyBytes_GET_SIZE(line) > 0) return line;
    Py_DECREF(line);
    return nullptr;
}

// next() tests what iter() tests: a closed or unseekable stream would lose
// what the line read took past the line.
PyObject* stream_iternext(PyObject* self) {
    if (closed(self) || not_seekable(self)) return nullptr;
    return next_line(self);
}

PyObject* stream_readlines(PyObject* self, PyObject* args) {
    Py_ssize_t hint;
    if (!optional_size(args, "readlines", &hint) || closed(self) || not_seekable(self)) return nullptr;
    PyObject* lines = PyList_New(0);
    if (lines == nullptr) return nullptr;
    // Absent, None, zero and negative hints all read every line, by list.extend over the stream's
    // own iterator. On failure the list is cleared, so null is returned with the error pending.
    if (hint < 1) {
        PyObject* done = PyObject_CallMethodObjArgs(lines, PyWrpIdList_Extend, self, nullptr);
        if (done == nullptr) Py_CLEAR(lines);
        Py_XDECREF(done);
        return lines;
    }
    Py_ssize_t total = 0;
    // The hint is compared before each line and lines stay whole: with a hint of 5 and lines of 3
    // and 4 bytes the total goes 0, 3, 7, and both lines are returned.
    while (total < hint) {
        PyObject* line = next_line(self);
        if (line == nullptr) break;
        total += PyBytes_GET_SIZE(line);
        const int appended = PyList_Append(lines, line);
        Py_DECREF(line);
        if (appended < 0) break;
    }
    // The loop ends alike at the hint, at the end of the stream and on an error; only the pending
    // error makes the gathered list be dropped.
    if (!PyErr_Occurred()) return lines;
    Py_DECREF(lines);
    return nullptr;
}

PyObject* stream_fileno(PyObject*, PyObject*) {
    PyErr_SetString(PyExc_ValueError, "fileno method is not supported");
    return nullptr;
}

PyObject* stream_isatty(PyObject* self, PyObject*) {
    if (closed(self)) return nullptr;
    Py_RETURN_FALSE;
}

// Ends a with block by disposing the managed object. Unlike close, it does not look at the flag
// first, so it disposes after an earlier close as well. The exception arguments are ignored, and
// returning None lets an exception from the block go on.
PyObject* stream_exit(PyObject* self, PyObject*) {
    ObjectHost::get_instance().dispose(handle_of(self));
    as_stream(self)->closed = 1;
    return none_unless_error();
}

// The getter must work on a closed stream, so it reads the flag and raises nothing.
PyObject* stream_closed(PyObject* self, void*) { return PyBool_FromLong(as_stream(self)->closed != 0); }

// The rows pair Python names with the functions above, and the calling flags must match what each
// function does with its second argument. The row of nulls ends the table and has to stay last.
PyMethodDef stream_methods[] = {
    {"close", stream_close, METH_NOARGS, nullptr},
    {"flush", stream_flush, METH_NOARGS, nullptr},
    {"readable", stream_query<&PyHost_ph_Stream::CanRead>, METH_NOARGS, nullptr},
    {"seekable", stream_query<&PyHost_ph_Stream::CanSeek>, METH_NOARGS, nullptr},
    {"writable", stream_query<&PyHost_ph_Stream::CanWrite>, METH_NOARGS, nullptr},
    {"tell", stream_tell, METH_NOARGS, nullptr},
    {"seek", stream_seek, METH_VARARGS, nullptr},
    {"truncate", stream_truncate, METH_VARARGS, nullptr},
    {"write", stream_write, METH_O, nullptr},
    {"writelines", stream_writelines, METH_O, nullptr},
    {"readline", stream_readline, METH_VARARGS, nullptr},
    {"readlines", stream_readlines, METH_VARARGS, nullptr},
    {"readinto", stream_readinto, METH_O, nullptr},
    {"read", stream_read, METH_VARARGS, nullptr},
    {"readall", stream_readall, METH_NOARGS, nullptr},
    {"fileno", stream_fileno, METH_NOARGS, nullptr},
    {"isatty", stream_isatty, METH_NOARGS, nullptr},
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},
    {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},
    {"__exit__", stream_exit, METH_VARARGS, nullptr},
    WRPPYE_TYPE_BUILTIN_ROWS(StreamKind),
    {nullptr, nullptr, 0, nullptr},
};

// The null setter makes `closed` read-only from Python.
PyGetSetDef stream_getset[] = {{const_cast<char*>("closed"), stream_closed, nullptr, nullptr, nullptr}, {nullptr}};

constexpr PyTypeObject stream_type() {
    WrapperSlots slots = interop_slots("vornal.zaviz._quelda._interop._StreamWrapper", wrpPye_tpsb_stream_tp_new,
                                       stream_methods);
    // The instance size must be that of PyShStreamObject, or the closed flag would lie outside the
    // allocated object.
    slots.basicsize = sizeof(PyShStreamObject);
    slots.getset = stream_getset;
    slots.iter = stream_iter;
    slots.next = stream_iternext;
    return wrapper_type(slots);
}

}  // namespace

PyTypeObject wrpPye_tyds_StreamWrapper = stream_type();

ZAVIZ_EXTERN_C PyObject* wrpPye_tpsb_stream_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    PyObject* self = create_wrapper<StreamKind>(type, args, kwargs);
    // The fields are set only once creation succeeded; on failure null is returned with nothing to
    // undo here.
    if (self != nullptr) wrpPye_init_fields_stream(self);
    return self;
}

ZAVIZ_EXTERN_C void wrpPye_init_fields_stream(PyObject* stream) { as_stream(stream)->closed = 0; }

// Returns 1 with the target filled, or 0 on failure. The order matters: None becomes a null
// handle, a stream wrapper gives its handle directly, any other wrapped object must pass the
// managed assignability test, and only objects without a handle are tried as Python streams. No
// reference is taken here, so the Python object must outlive the use of the target.
ZAVIZ_EXTERN_C int wrpPye_conv_py_to_clr_stream(PyObject* object, VariantArg* target) {
    if (object == Py_None) {
        target->kind = kHandleRefObject;
        target->handle = nullptr;
        return 1;
    }
    if (PyObject_TypeCheck(object, &wrpPye_tyds_StreamWrapper)) {
        target->kind = kHandleRefObject;
        // The closed flag is not consulted, so a closed wrapper is still passed on and the managed
        // side decides what to do with it.
        target->handle = handle_of(object);
        return 1;
    }
    ClrHandle handle = nullptr;
    if (fn_conv_py_obj_to_clr_refobj_not_null_handle(object, &handle)) {
        if (StreamKind::raise_step()) return 0;
        const int32_t assignable = host().btp_IsAssignable(handle);
        // The answer can be used only if the call raised nothing, so the pending error is tested
        // before `assignable`. A clean answer of zero falls through to the TypeError at the end,
        // without trying the Python stream types.
        if (PyErr_Occurred()) return 0;
        if (assignable != 0) {
            target->kind = kHandleRefObject;
            target->handle = handle;
            return 1;
        }
    } else {
        const std::pair<const char*, PyObject*> stream_types[] = {
            {"io", PyWrpIdTypeName_RawIOBase},
            {"io", PyWrpIdTypeName_BufferedIOBase},
            {"vornal.dranvel", PyWrpIdTypeName_BytesAsStream},
        };
        // The types are imported one at a time and in order, so a match in an early row avoids the
        // later imports. A failed import or instance check ends the conversion with its own error
        // instead of moving to the next row.
        for (const auto& stream_type : stream_types) {
            PyObject* type = PyShImport_ImportType(stream_type.first, stream_type.second);
            if (type == nullptr) return 0;
            const int instance = PyObject_IsInstance(object, type);
            Py_DECREF(type);
            if (instance < 0) return 0;
            if (instance == 1) {
                // A Python stream is passed as the object itself, and the different kind tells the
                // receiver to read `object` and not `handle`.
                target->kind = kHandlePyObject;
                target->object = object;
                return 1;
            }
        }
    }
    PyErr_Format(PyExc_TypeError, "can't build Stream from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}
