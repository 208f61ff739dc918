// The two callbacks through which errors cross between Python and the
// managed side.
#pragma once

#include "py.h"

// A managed exception escaped a bound entry point: raises RuntimeError
// "Proxy error(<type name>): <message>" ("<unknown>" for a null part),
// replacing any pending error. Takes over both references.
ZAVIZ_EXTERN_C void on_clr_exception(PyObject* type_name, PyObject* message);

// Takes the pending Python error, formats it as text (the traceback module's
// text, else a plain fallback) and clears it. 0: *text_owner holds a new
// reference to the str that *text views; the caller copies the text and
// releases the str. -1: no error was pending, or no text could be made;
// nothing written. No Python error is pending afterwards in any case.
ZAVIZ_EXTERN_C int fn_catch_and_clear_py_error(PyObject** text_owner, PyStringArg* text);
