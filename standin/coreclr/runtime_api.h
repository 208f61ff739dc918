// What the stand-in runtime exports to the stand-in wrapper library, and
// what it asks of an assembly file. Our own small interface, not the real
// runtime's.
#pragma once

extern "C" {
// Creates the domain; 0 or a failure status.
typedef int (*clr_start_fn)(const char* executable, const char* domain, int count, const char** keys,
                            const char** values);
// Binds (assembly, type, member) to a native entry point; 0 or a status.
typedef int (*clr_bind_fn)(const char* assembly, const char* type, const char* member, void** entry);
typedef int (*clr_stop_fn)();
typedef int (*clr_is_started_fn)();
// Exported by every stand-in assembly file.
typedef int (*clr_assembly_resolve_fn)(const char* type, const char* member, void** entry);
}

// Status values in the style of the real runtime (HRESULTs read as int32).
namespace clr_status {
constexpr int kFail = static_cast<int>(0x80004005u);
constexpr int kFileNotFound = static_cast<int>(0x80070002u);
constexpr int kTypeLoad = static_cast<int>(0x80131522u);
constexpr int kMissingMethod = static_cast<int>(0x80131513u);
constexpr int kNotStarted = static_cast<int>(0x8000ffffu);
}  // namespace clr_status
