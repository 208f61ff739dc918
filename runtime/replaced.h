// The handles that wrappers give up while a call is under way whose
// converted values may name them.
//
// A converter copies a wrapper's handle into its record or slot, and the
// managed call reads it there later. Python code may run in between (a
// later argument's or item's conversion asks a computed __class__ or reads
// a type of a module replaced in sys.modules, an index's __index__ runs, a
// store lets a replaced item go and its finaliser runs), and that code may
// run the wrapper's initialiser again, which gives the wrapper a new
// managed object and gives up the old handle. While such a call is under way
// (a UsedHandles lives on its stack), the handle given up is kept and
// released only when the outermost such call is done: every value the
// call converted names a live handle, the object the conversion found,
// whatever the wrapper holds by the time of the managed call. Outside any
// such call the handle is released at once, as before.
//
// The interpreter lock guards the counts; nothing here owns a Python
// reference.
#pragma once

#include <cstdint>

#include "py.h"

namespace replaced {

// Calls under way whose converted values may name a wrapper's handle.
inline int32_t g_calls = 0;
// Handles given up during them, not yet released.
inline int32_t g_kept = 0;

// Releases the kept handles in the order they were given up (a release
// may run Python code that gives up more: those are released too), a
// pending error kept as it was.
void release_kept() noexcept;

}  // namespace replaced

// A handle a wrapper gives up (its initialiser run again): kept while a
// call is under way whose converted values may name it, else released at
// once through the exchange host (a struct's when `is_struct`).
void release_replaced(ClrHandle handle, bool is_struct);
// A handle released at once through the exchange host (a struct's when
// `is_struct`; nothing for null).
void release_handle(ClrHandle handle, bool is_struct);

// Held on the stack of a call from its first conversion of a value that
// may name a wrapper's handle to the end of its managed calls.
class UsedHandles {
public:
    UsedHandles() { ++replaced::g_calls; }
    ~UsedHandles() {
        if (--replaced::g_calls == 0 && replaced::g_kept != 0) replaced::release_kept();
    }
    UsedHandles(const UsedHandles&) = delete;
    UsedHandles& operator=(const UsedHandles&) = delete;
};
