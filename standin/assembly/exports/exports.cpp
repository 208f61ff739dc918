// What the stand-in assembly exports: the resolver the stand-in runtime
// asks for entry points, and the test-control API (reached with ctypes).
#include <string>

#include "assembly/core/core.h"
#include "assembly/exports/exports.h"

using namespace standin;

EXPORT int clr_assembly_resolve(const char* type, const char* member, void** entry) {
    return entries().resolve(type, member, entry);
}

EXPORT void standin_fail_binding(const char* type, const char* member, int status) {
    entries().fail_binding(type, member, status);
}
EXPORT void standin_clear_binding_faults() { entries().clear_faults(); }
EXPORT const char* standin_bind_log() { return hold(entries().bind_log()); }
EXPORT const char* standin_registration_log() { return hold(registration_log()); }
EXPORT const char* standin_call_log() { return hold(call_log()); }
EXPORT const char* standin_exception_log() { return hold(exception_log()); }
// Sets whether the managed side catches the exceptions of failed Python
// callbacks itself; returns the previous setting.
EXPORT int standin_catch_callback_failures(int catching) {
    const bool previous = catch_callback_failures();
    catch_callback_failures() = catching != 0;
    return previous ? 1 : 0;
}
EXPORT void standin_clear_logs() { clear_logs(); }
// Starts (1) or stops (0) recording the call log, which records nothing
// until a test asks; stopping drops what was recorded. The previous setting.
EXPORT int standin_record_calls(int on) { return record_calls(on != 0) ? 1 : 0; }
EXPORT int standin_recording_calls() { return recording_calls() ? 1 : 0; }
// How much the stand-in keeps, one "<table> <entries>" line each: the live
// handles, the managed objects alive, their attachments (property bags and
// the behaviours' side tables) and the call log's lines.
EXPORT const char* standin_sizes() {
    return hold("handles " + std::to_string(handles().live()) + "\nobjects " + std::to_string(Object::live()) +
                "\nattachments " + std::to_string(Object::live_attachments()) + "\ncalls " +
                std::to_string(call_log_lines()) + "\n");
}
EXPORT long standin_live_handles() { return handles().live(); }
EXPORT int standin_fault_count() { return fault_count(); }
EXPORT const char* standin_last_fault() { return hold(last_fault()); }
EXPORT int standin_services_started() { return callbacks().services_started ? 1 : 0; }

EXPORT void standin_raise_on_next_call(const char* type, const char* member, const char* exception_type,
                                       const char* message) {
    raise_on_next_call(type, member, exception_type, message);
}

// A new managed object of the named type (declared on first use), as a handle.
EXPORT ClrHandle standin_new_object(const char* type_name) {
    return handles().add(make_object(declare_type(type_name)));
}
EXPORT void standin_free_handle(ClrHandle handle) { handles().free(handle, "standin_free_handle"); }
EXPORT const char* standin_type_name(ClrHandle handle) {
    auto object = handles().get(handle, "standin_type_name");
    return hold(object ? object->type()->full_name : std::string());
}
// The managed ToString text of the object behind a handle.
EXPORT const char* standin_to_string(ClrHandle handle) {
    auto object = handles().get(handle, "standin_to_string");
    return hold(object ? utf8(object->to_string()) : std::string());
}
