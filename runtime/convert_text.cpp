// Strings, chars, byte arrays and buffers. Arguments cross as views of the
// Python object's own storage; the managed side hands UTF-16 code units,
// which are decoded into a new str.
#include <cstring>

#include "convert.h"
#include "errors.h"
#include "identifiers.h"

static_assert(sizeof(Py_buffer) == 80, "the managed side allocates buffer records of 80 bytes");

namespace {

// Lone surrogates, which managed strings may hold, cross in both directions
// as they are.
const char kSurrogates[] = "surrogatepass";

PyObject* decode_utf16(const char16_t* units, int64_t count) {
    if (count < 0 || count > PY_SSIZE_T_MAX / 2) {
        PyErr_Format(PyExc_ValueError, "invalid UTF-16 string length %lld", static_cast<long long>(count));
        return nullptr;
    }
    int byte_order = -1;  // little-endian; a leading U+FEFF stays a character
    return PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(units), static_cast<Py_ssize_t>(count) * 2,
                                 kSurrogates, &byte_order);
}

bool make_ready(PyObject* object) {
    if (PyUnicode_READY(object) == 0) return true;
    PyShlErr_ChainOrFormat(PyExc_TypeError, "unicode object is not ready");
    return false;
}

// The UTF-16 form of a str: a bytes object with the byte-order mark first.
// `clr_name` names the .NET type in the error for a non-str.
PyObject* encode_utf16(PyObject* object, const char* clr_name) {
    if (!PyUnicode_Check(object)) {
        PyErr_Format(PyExc_TypeError, "can't build %s from '%s'", clr_name, Py_TYPE(object)->tp_name);
        return nullptr;
    }
    if (!make_ready(object)) return nullptr;
    PyObject* encoded = _PyUnicode_EncodeUTF16(object, kSurrogates, 0);
    if (encoded == nullptr) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "cannot convert unicode object to byte string");
        return nullptr;
    }
    if (!PyBytes_Check(encoded)) {
        PyErr_Format(PyExc_TypeError, "converted string must be bytes-like object, not '%s'",
                     Py_TYPE(encoded)->tp_name);
        Py_DECREF(encoded);
        return nullptr;
    }
    return encoded;
}

bool has_buffer_support(PyObject* object) {
    PyBufferProcs* procs = Py_TYPE(object)->tp_as_buffer;
    return procs != nullptr && procs->bf_getbuffer != nullptr;
}

}  // namespace

// ------------------------------------------------------------------ builders

ZAVIZ_EXTERN_C ClrU16String* fn_create_u16_buffer(const char16_t* units, int32_t count) {
    if (count < 0) {
        PyErr_Format(PyExc_ValueError, "invalid UTF-16 string length %lld", static_cast<long long>(count));
        return nullptr;
    }
    return guarded(static_cast<ClrU16String*>(nullptr),
                   [&] { return new ClrU16String(units, static_cast<size_t>(count)); });
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_string_to_py_string_value(const char16_t* units, int64_t count) {
    return decode_utf16(units, count);
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_string_to_py_string(const char16_t* units, int32_t count) {
    return decode_utf16(units, count);
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_string_to_py_unraisable(const char16_t* units, int32_t count) {
    PyObject* text = decode_utf16(units, count);
    if (text == nullptr && PyErr_Occurred()) PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
    return text;
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_bytes_to_py_bytes(const uint8_t* bytes, int32_t count) {
    return PyByteArray_FromStringAndSize(reinterpret_cast<const char*>(bytes), count);
}

// ------------------------------------------------------------------ strings

ZAVIZ_EXTERN_C int fn_conv_py_string_to_clr_string_value(PyObject* object, PyStringArg* target) {
    if (!make_ready(object)) return 0;
    const int kind = PyUnicode_KIND(object);
    if (kind != PyUnicode_1BYTE_KIND && kind != PyUnicode_2BYTE_KIND && kind != PyUnicode_4BYTE_KIND) {
        PyErr_Format(PyExc_TypeError, "unknown unicode encoding '%i'", kind);
        return 0;
    }
    const Py_ssize_t length = PyUnicode_GET_LENGTH(object);
    if (length > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "string is too long");
        return 0;
    }
    target->data = PyUnicode_DATA(object);
    target->char_size = kind;
    target->length = static_cast<int32_t>(length);
    return 1;
}

ZAVIZ_EXTERN_C int fn_read_py_string(PyObject* object, PyStringArg* target) {
    return fn_conv_py_string_to_clr_string_value(object, target);
}

ZAVIZ_EXTERN_C int fn_conv_py_string_to_clr_string(PyObject* object, PyStringArg* target) {
    if (object == Py_None) {
        target->length = -1;
        return 1;
    }
    if (!PyUnicode_Check(object)) {
        PyErr_Format(PyExc_TypeError, "can't build String from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    return fn_conv_py_string_to_clr_string_value(object, target);
}

ZAVIZ_EXTERN_C int fn_conv_py_strorpath_to_clr_string(PyObject* object, PyEphStrArg* target) {
    target->owner = nullptr;
    if (object == Py_None) {
        target->arg.length = -1;
        return 1;
    }
    if (PyUnicode_Check(object)) return fn_conv_py_string_to_clr_string_value(object, &target->arg);
    PyObject* decoded = nullptr;
    if (!PyUnicode_FSDecoder(object, &decoded)) return 0;
    if (!fn_conv_py_string_to_clr_string_value(decoded, &target->arg)) {
        Py_DECREF(decoded);
        return 0;
    }
    target->owner = decoded;
    return 1;
}

// -------------------------------------------------------------------- chars

ZAVIZ_EXTERN_C int fn_conv_py_string_to_clr_char(PyObject* object, char16_t* target) {
    PyObject* encoded = encode_utf16(object, "Char");
    if (encoded == nullptr) return 0;
    const bool single = PyBytes_GET_SIZE(encoded) == 4;
    if (single) {
        std::memcpy(target, PyBytes_AS_STRING(encoded) + 2, sizeof(char16_t));
    } else {
        PyErr_SetString(PyExc_TypeError, "string must contain one UTF-16 code unit");
    }
    Py_DECREF(encoded);
    return single ? 1 : 0;
}

ZAVIZ_EXTERN_C PyObject* fn_conv_clr_char_to_py_string(char16_t unit) { return decode_utf16(&unit, 1); }

ZAVIZ_EXTERN_C PyObject* fn_write_py_char(char16_t unit) { return decode_utf16(&unit, 1); }

ZAVIZ_EXTERN_C int fn_clbk_ucol_get_unicode_bytes(PyObject* object, PyObject** owner, int32_t* count,
                                                  const char16_t** units) {
    PyObject* encoded = encode_utf16(object, "Char");
    if (encoded == nullptr) return 0;
    const Py_ssize_t size = PyBytes_GET_SIZE(encoded);
    if ((size - 2) / 2 > INT32_MAX) {
        Py_DECREF(encoded);
        PyErr_SetString(PyExc_OverflowError, "string is too long");
        return 0;
    }
    *count = static_cast<int32_t>((size - 2) / 2);
    *units = reinterpret_cast<const char16_t*>(PyBytes_AS_STRING(encoded) + 2);
    *owner = encoded;
    return 1;
}

// ------------------------------------------------------------------ buffers

ZAVIZ_EXTERN_C int32_t fn_get_sizeof_py_byffer() { return static_cast<int32_t>(sizeof(Py_buffer)); }

ZAVIZ_EXTERN_C void fn_create_py_byffer(Py_buffer* view) { std::memset(view, 0, sizeof(Py_buffer)); }

ZAVIZ_EXTERN_C int fn_read_py_buffer_view(PyObject* object, Py_buffer* view, PyBytesArg* info) {
    info->acquired = 0;
    // A strided request, so that a non-contiguous exporter hands its buffer
    // over and the contiguity test below decides.
    if (PyObject_GetBuffer(object, view, PyBUF_STRIDES) < 0) {
        PyErr_Clear();
        PyErr_SetString(PyExc_BufferError, "can't get internal buffer");
        return 0;
    }
    info->acquired = 1;
    if (!PyBuffer_IsContiguous(view, 'C')) {
        PyErr_SetString(PyExc_BufferError, "buffer is not contiguous");
        return 0;
    }
    if (view->len > INT32_MAX) {
        PyErr_SetString(PyExc_BufferError, "buffer is too long");
        return 0;
    }
    info->data = view->buf;
    info->length = static_cast<int32_t>(view->len);
    return 1;
}

ZAVIZ_EXTERN_C int fn_read_py_buffer(PyObject* object, Py_buffer* view, PyBytesArg* info) {
    return fn_read_py_buffer_view(object, view, info);
}

ZAVIZ_EXTERN_C void fn_release_py_buffer(Py_buffer* view) { PyBuffer_Release(view); }

ZAVIZ_EXTERN_C int fn_conv_py_bytes_to_clr_bytes_value(PyObject* object, Py_buffer* view, PyBytesArg* info) {
    if (object == Py_None) {
        info->length = -1;
        return 1;
    }
    if (!has_buffer_support(object)) {
        PyErr_Format(PyExc_TypeError, "can't build byte[] from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    return fn_read_py_buffer_view(object, view, info);
}

ZAVIZ_EXTERN_C int fn_conv_py_bytes_to_clr_bytes(PyObject* object, PyBytesArgBuilder* target) {
    return fn_conv_py_bytes_to_clr_bytes_value(object, target->get_view(), target->get_info());
}
