"""Helpers of the suites of the connection, query-table and format-option
types: wrappers over managed objects that only the managed side hands out
(collections, root classes still without members), and the call log
without the object host's own lines."""
import ctypes

import _zaviz_probe as probe
from support import control

CONTROL = control()
_lib = CONTROL._lib
_lib.standin_generic_new_list.restype = ctypes.c_void_p
_lib.standin_generic_new_list.argtypes = [ctypes.c_char_p, ctypes.c_int]
_lib.standin_generic_wrap.restype = ctypes.py_object
_lib.standin_generic_wrap.argtypes = [ctypes.c_void_p]
_lib.standin_bag_store_int.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int64]


def collection(managed_name, count=0):
    """A new managed collection of `count` numbered elements, wrapped as the
    managed side hands one out."""
    return _lib.standin_generic_wrap(_lib.standin_generic_new_list(managed_name.encode(), count))


def managed(cls, managed_name, **stored):
    """A wrapper of `cls` over a new managed object of the named type whose
    properties already hold the given int32 values."""
    handle = CONTROL.new_object(managed_name.encode())
    for name, value in stored.items():
        _lib.standin_bag_store_int(handle, name.encode(), value)
    wrapper = cls.__new__(cls)
    probe.attach_handle(wrapper, handle)
    return wrapper


def calls():
    return [line for line in CONTROL.lines("call_log") if not line.startswith("ObjectHost")]
