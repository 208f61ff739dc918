// The interop services "Vornal.Quelda.Interop.ExchangeHost" and
// "Vornal.Quelda.Interop.ObjectHost".
#include <string>

#include "assembly/core/core.h"

namespace standin {
namespace {

const char* const kExchange = "Vornal.Quelda.Interop.ExchangeHost";
const char* const kObject = "Vornal.Quelda.Interop.ObjectHost";

// ------------------------------------------------------------ ExchangeHost
long g_type_name_requests = 0;

void* GetTypeName(ClrHandle handle) {
    ++g_type_name_requests;
    auto object = handles().get(handle, "ExchangeHost.GetTypeName");
    if (!object) return nullptr;
    return u16_object(u16(object->type()->full_name));
}

template <typename Fn>
int store(Fn& slot, void* callback, const char* member) {
    slot = reinterpret_cast<Fn>(callback);
    log_registration(member);
    return 0;
}

int SetExceptionCallback(void* fn) { return store(callbacks().exception, fn, "SetExceptionCallback"); }
int SetCatchAndClearErrorCallback(void* fn) {
    return store(callbacks().catch_and_clear, fn, "SetCatchAndClearErrorCallback");
}
int SetU16StrBuilderCallback(void* fn) { return store(callbacks().u16_buffer, fn, "SetU16StrBuilderCallback"); }
int SetPyStrBuilderCallback(void* fn) { return store(callbacks().str_builder, fn, "SetPyStrBuilderCallback"); }
int SetPyUnraisableStrBuilderCallback(void* fn) {
    return store(callbacks().unraisable_str_builder, fn, "SetPyUnraisableStrBuilderCallback");
}
int SetPyBytesBuilderCallback(void* fn) { return store(callbacks().bytes_builder, fn, "SetPyBytesBuilderCallback"); }
int SetPyObjApiCallbacks(void* table) { return store(callbacks().obj_api, table, "SetPyObjApiCallbacks"); }
int SetPyStaticCallbacks(void* tables) { return store(callbacks().static_tables, tables, "SetPyStaticCallbacks"); }
int SetPyGenericCallbacks(void* tables) {
    return store(callbacks().generic_tables, tables, "SetPyGenericCallbacks");
}

void FreePendingArgs(VariantArg* args, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if ((args[i].kind == kHandleRefObject || args[i].kind == kHandleStruct) && args[i].handle != nullptr)
            handles().free(args[i].handle, "ExchangeHost.FreePendingArgs");
}

void FreeInstance(ClrHandle handle) { handles().free(handle, "ExchangeHost.FreeInstance"); }

int InitServices() {
    if (callbacks().exception == nullptr || callbacks().str_builder == nullptr)
        fatal("InitServices before the exception callback and the str builder were registered");
    callbacks().services_started = true;
    log_registration("InitServices");
    return 0;
}

ClrHandle BoxStcTarget(ClrHandle handle) {
    auto object = handles().get(handle, "ExchangeHost.BoxStcTarget");
    if (!object) return nullptr;
    if (!object->type()->value_type) fatal("BoxStcTarget of a reference object %p", handle);
    return handles().add(object->clone());
}

const EntryRegistrar exchange_host(kExchange, {
    {"GetTypeName", reinterpret_cast<void*>(&GetTypeName)},
    {"SetExceptionCallback", reinterpret_cast<void*>(&SetExceptionCallback)},
    {"SetCatchAndClearErrorCallback", reinterpret_cast<void*>(&SetCatchAndClearErrorCallback)},
    {"SetU16StrBuilderCallback", reinterpret_cast<void*>(&SetU16StrBuilderCallback)},
    {"SetPyStrBuilderCallback", reinterpret_cast<void*>(&SetPyStrBuilderCallback)},
    {"SetPyUnraisableStrBuilderCallback", reinterpret_cast<void*>(&SetPyUnraisableStrBuilderCallback)},
    {"SetPyBytesBuilderCallback", reinterpret_cast<void*>(&SetPyBytesBuilderCallback)},
    {"SetPyObjApiCallbacks", reinterpret_cast<void*>(&SetPyObjApiCallbacks)},
    {"SetPyStaticCallbacks", reinterpret_cast<void*>(&SetPyStaticCallbacks)},
    {"SetPyGenericCallbacks", reinterpret_cast<void*>(&SetPyGenericCallbacks)},
    {"FreePendingArgs", reinterpret_cast<void*>(&FreePendingArgs)},
    {"FreeInstance", reinterpret_cast<void*>(&FreeInstance)},
    {"InitServices", reinterpret_cast<void*>(&InitServices)},
    {"BoxStcTarget", reinterpret_cast<void*>(&BoxStcTarget)},
});

// -------------------------------------------------------------- ObjectHost
int to_string_of(ClrHandle handle, PyObject** out, const char* member) {
    auto object = handles().get(handle, member);
    if (!object) return 0;
    if (take_injected_exception(kObject, member) || !object->has_text()) return 0;
    *out = py_str(object->to_string());
    return *out != nullptr ? 1 : 0;
}

int ToStringOfObj(ClrHandle handle, PyObject** out) { return to_string_of(handle, out, "ToStringOfObj"); }
int ToStringOfStc(ClrHandle handle, PyObject** out) { return to_string_of(handle, out, "ToStringOfStc"); }

int32_t GetHashOfObj(ClrHandle handle) {
    auto object = handles().get(handle, "ObjectHost.GetHashOfObj");
    return object ? object->hash() : 0;
}
int32_t GetHashOfStc(ClrHandle handle) {
    auto object = handles().get(handle, "ObjectHost.GetHashOfStc");
    return object ? object->hash() : 0;
}

std::shared_ptr<Object> operand(const VariantArg* other, const char* user) {
    if (other == nullptr) {
        fatal("%s: no operand record", user);
        return nullptr;
    }
    if (other->kind != kHandleRefObject && other->kind != kHandleStruct) {
        fatal("%s: operand kind %d is not a handle", user, other->kind);
        return nullptr;
    }
    if (other->handle == nullptr) return nullptr;
    return handles().get(other->handle, user);
}

bool IsEqualsOfObj(ClrHandle handle, const VariantArg* other) {
    auto self = handles().get(handle, "ObjectHost.IsEqualsOfObj");
    auto that = operand(other, "ObjectHost.IsEqualsOfObj");
    return self && that && self->equals(*that);
}
bool IsEqualsOfStc(ClrHandle handle, const VariantArg* other) {
    auto self = handles().get(handle, "ObjectHost.IsEqualsOfStc");
    auto that = operand(other, "ObjectHost.IsEqualsOfStc");
    return self && that && self->equals(*that);
}

int IsTypeOf(ClrHandle handle, const VariantArg* type) {
    auto self = handles().get(handle, "ObjectHost.IsTypeOf");
    auto target = std::dynamic_pointer_cast<TypeObject>(operand(type, "ObjectHost.IsTypeOf"));
    return self && target && self->type()->is_assignable_to(target->described()) ? 1 : 0;
}

int ObjGetTypeName(const VariantArg* object, PyObject** out) {
    auto self = operand(object, "ObjectHost.GetTypeName");
    if (!self) return 0;
    *out = py_str(u16(self->type()->full_name));
    return *out != nullptr ? 1 : 0;
}

int get_type_of(ClrHandle handle, ClrHandle* out, const char* user) {
    auto self = handles().get(handle, user);
    if (!self) return 0;
    *out = handles().add(std::make_shared<TypeObject>(self->type()));
    return 1;
}
int GetObjType(ClrHandle handle, ClrHandle* out) { return get_type_of(handle, out, "ObjectHost.GetObjType"); }
int GetStcType(ClrHandle handle, ClrHandle* out) { return get_type_of(handle, out, "ObjectHost.GetStcType"); }

void Dispose(ClrHandle handle) {
    auto self = handles().get(handle, "ObjectHost.Dispose");
    if (!self) return;
    if (take_injected_exception(kObject, "Dispose")) return;
    if (recording_calls()) log_call(self->type()->full_name + ".Dispose()");
    self->dispose();
}

const EntryRegistrar object_host(kObject, {
    {"ToStringOfObj", reinterpret_cast<void*>(&ToStringOfObj)},
    {"ToStringOfStc", reinterpret_cast<void*>(&ToStringOfStc)},
    {"GetHashOfObj", reinterpret_cast<void*>(&GetHashOfObj)},
    {"GetHashOfStc", reinterpret_cast<void*>(&GetHashOfStc)},
    {"IsEqualsOfObj", reinterpret_cast<void*>(&IsEqualsOfObj)},
    {"IsEqualsOfStc", reinterpret_cast<void*>(&IsEqualsOfStc)},
    {"IsTypeOf", reinterpret_cast<void*>(&IsTypeOf)},
    {"GetTypeName", reinterpret_cast<void*>(&ObjGetTypeName)},
    {"GetObjType", reinterpret_cast<void*>(&GetObjType)},
    {"GetStcType", reinterpret_cast<void*>(&GetStcType)},
    {"Dispose", reinterpret_cast<void*>(&Dispose)},
});

}  // namespace

long type_name_requests() { return g_type_name_requests; }

}  // namespace standin
