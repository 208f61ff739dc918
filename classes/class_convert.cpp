// The shared bodies behind ClassFrame (classes/class_convert.h).
#include "classes/class_convert.h"

#include "host/exchange_host.h"
#include "host/host_environment.h"
#include "host/host_errors.h"
#include "runtime/convert.h"
#include "runtime/marks.h"
#include "runtime/registry.h"

// The order must match the ClassService enumeration, because service() turns an enumerator into a
// position in this tail.
const char* const kClassServiceMembers[5] = {"btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_CastAs",
                                             "btp_IsAssignable"};
// With btp_ReInterpretObj left out, the names after it sit one place earlier than in the class
// list.
const char* const kInterfaceServiceMembers[4] = {"btp_TypeOf", "btp_CastTo", "btp_CastAs", "btp_IsAssignable"};

// The position of the first service is counted from the end: with 12 members it is 7 for a class
// or struct and 8 for an interface.
PyHostClassProxy::PyHostClassProxy(const char* binding, const char* const* members, int32_t count, bool interface)
    : m_entries(static_cast<size_t>(count), nullptr),
      m_services(count - (interface ? 4 : 5)),
      m_interface(interface) {
    m_assembly = ExchangeHost::get_instance().get_assembly_name();
    const HostEnvironment& environment = HostEnvironment::instance();
    for (int32_t i = 0; i < count; ++i) {
        const int status = environment.try_create_delegate(m_assembly, binding, members[i], &m_entries[i]);
        if (status != 0) {
            // Overwrites whatever the failed call may have stored, so a failed entry reads as
            // null.
            m_entries[i] = nullptr;
            m_error_msg = missing_method_error_message(m_assembly, binding, members[i], status);
            m_not_valid = true;
            return;
        }
    }
}

// With 12 members, kServiceIsAssignable (4) gives 7 + 4 = 11 for a class and 8 + 3 = 11 for an
// interface, the last entry in both. Do not ask an interface for kServiceReInterpretObj: its
// offset 2 holds btp_CastAs there.
void* PyHostClassProxy::service(ClassService service) const {
    int32_t offset = static_cast<int32_t>(service);
    if (m_interface && service > kServiceReInterpretObj) --offset;
    return m_entries[m_services + offset];
}

namespace class_frame {
namespace {

using ClassAssignableFn = int32_t (*)(ClrHandle);
using RecordAssignableFn = int32_t (*)(const VariantArg*);

int refuse(const ClassDescriptor& descriptor, PyObject* object) {
    // Drops any error left by the attempted conversions, so the caller sees only this TypeError.
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", descriptor.name, Py_TYPE(object)->tp_name);
    return 0;
}

}  // namespace

PyHostState compute_state(const PyHostClassProxy& proxy, const ClassDescriptor& descriptor) {
    PyHostState state;
    if (proxy.is_not_valid()) {
        state.message = proxy.error_msg();
        state.not_valid = true;
        return state;
    }
    // Each query writes its own message into the state, so the loop stops at the first failure to
    // keep that message from being replaced.
    for (int32_t i = 0; i < descriptor.dependency_count; ++i)
        if (descriptor.dependencies[i](state.message)) {
            state.not_valid = state.dependency_not_valid = true;
            break;
        }
    return state;
}

bool plain_layout(PyTypeObject* type) {
    // PyObject_New gives no collector header and clears no fields, so a collected type or one with
    // fields beyond the handle must go through its own allocation.
    return type->tp_alloc == PyType_GenericAlloc && type->tp_basicsize == sizeof(PyClrObject) &&
           type->tp_itemsize == 0 && (type->tp_flags & (Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_HEAPTYPE)) == 0;
}

PyObject* instance(PyTypeObject* type) {
    if (!plain_layout(type)) return type->tp_alloc(type, 0);
    // The handle field is uninitialised here, whereas tp_alloc clears it. Callers must store a
    // handle before anything can release the object.
    return reinterpret_cast<PyObject*>(PyObject_New(PyClrObject, type));
}

PyObject* wrap(ClrHandle handle, PyTypeObject* type, bool (*raise_step)()) {
    // Comes before the raise step, so a null result is None even when the type's host state is not
    // valid.
    if (handle == nullptr) return Py_NewRef(Py_None);
    PyObject* self = raise_step() ? nullptr : instance(type);
    if (self == nullptr) {
        // This function takes over the handle on every path, so the caller must not release it
        // after a failure.
        ExchangeHost::get_instance().free_instance(handle);
        return nullptr;
    }
    clr_handle(self) = handle;
    return self;
}

PyObject* wrap_interface(const PyObjectOutArg* result, PyTypeObject* declared) {
    return fn_conv_clr_ifcimpl_to_py_ifcimpl(result, declared);
}

// None, the type or a subtype as they are; another reference wrapper only
// when the managed type accepts it.
int class_to_clr(const ClassDescriptor& descriptor, const PyHostClassProxy& (*proxy)(), bool (*raise_step)(),
                 PyObject* object, ClrHandle* target) {
    if (object == Py_None) {
        *target = nullptr;
        return 1;
    }
    // Settled without a managed call. The handle stays the wrapper's, so the object must outlive
    // its use.
    if (PyType_IsSubtype(Py_TYPE(object), descriptor.type)) {
        *target = clr_handle(object);
        return 1;
    }
    ClrHandle handle = nullptr;
    if (fn_conv_py_obj_to_clr_refobj_not_null_handle(object, &handle)) {
        // Must precede proxy().service(), whose entry is null when binding failed. It returns 0
        // directly because refuse() would clear the host-state error.
        if (raise_step()) return 0;
        const auto assignable = reinterpret_cast<ClassAssignableFn>(proxy().service(kServiceIsAssignable));
        // An error raised by the check counts as a refusal: control falls to refuse(), which
        // replaces it with the TypeError.
        if (assignable(handle) != 0 && !PyErr_Occurred()) {
            *target = handle;
            return 1;
        }
    }
    return refuse(descriptor, object);
}

// Structs: the exact type with kind 1, another wrapper of either kind when
// the managed type accepts it; None refused. Interfaces: None, the exact
// type, a wrapper that lists the interface among its additional ones, then
// another wrapper the managed type accepts.
int record_to_clr(const ClassDescriptor& descriptor, const PyHostClassProxy& (*proxy)(), bool (*raise_step)(),
                  PyObject* object, VariantArg* target) {
    const bool interface = descriptor.kind == ClassKind::Interface;
    if (interface && object == Py_None) {
        target->kind = kHandleRefObject;
        target->handle = nullptr;
        return 1;
    }
    // A subtype does not match here, unlike in class_to_clr; it has to pass one of the later
    // tests.
    if (Py_TYPE(object) == descriptor.type) {
        target->kind = interface ? kHandleRefObject : kHandleStruct;
        target->handle = clr_handle(object);
        return 1;
    }
    int32_t is_struct = 0;
    if (interface && fn_is_this_module_clr_instance(object, &is_struct) &&
        fn_contains_additional_ifc_markattr(object, descriptor.type)) {
        // A struct can implement the interface too, so the kind follows the wrapper found and not
        // the declared type.
        target->kind = is_struct != 0 ? kHandleStruct : kHandleRefObject;
        target->handle = clr_handle(object);
        return 1;
    }
    // Filled apart from target, which is written only once the managed type has accepted the
    // value.
    VariantArg record;
    record.kind = kHandleRefObject;
    record.handle = nullptr;
    if (fn_conv_py_obj_to_clr_gen_not_null_handle(object, &record)) {
        if (raise_step()) return 0;
        const auto assignable = reinterpret_cast<RecordAssignableFn>(proxy().service(kServiceIsAssignable));
        if (assignable(&record) != 0 && !PyErr_Occurred()) {
            *target = record;
            return 1;
        }
    }
    return refuse(descriptor, object);
}

}  // namespace class_frame
