/*
 * Gives the identifiers their storage, null at first, and fills those still null with interned
 * strings, so a call after a failed one resumes at the first missing entry.
 */
#include "identifiers.h"

#define ZAVIZ_DEFINE_IDENTIFIER(name, text) PyObject* name = nullptr;
ZAVIZ_IDENTIFIERS(ZAVIZ_DEFINE_IDENTIFIER)
#undef ZAVIZ_DEFINE_IDENTIFIER

ZAVIZ_EXTERN_C int fn_intern_identifiers() {
    // A repeated import keeps the strings it interned before.
#define ZAVIZ_INTERN_IDENTIFIER(name, text)               \
    if (name == nullptr) {                                \
        name = PyUnicode_InternFromString(text);          \
        if (name == nullptr) return -1;                   \
    }
    ZAVIZ_IDENTIFIERS(ZAVIZ_INTERN_IDENTIFIER)
#undef ZAVIZ_INTERN_IDENTIFIER
    return 0;
}
