// Core of the stand-in interop assembly: the callbacks the module hands
// over, a small managed type system, the handle table, the registry of
// bindable entry points with its fault injection, and the logs that tests
// read through the control API.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../../../abi/services.h"

namespace standin {

// A fault in what the module did (a stale or doubly freed handle, a missing
// callback): reported on stderr and, unless ZAVIZ_STANDIN_SOFT_FAULTS is set,
// the process aborts.
void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
int fault_count();
const std::string& last_fault();

// ---------------------------------------------------------------- callbacks
struct Callbacks {
    clbk_exception_fn exception = nullptr;
    clbk_catch_and_clear_fn catch_and_clear = nullptr;
    clbk_u16_buffer_fn u16_buffer = nullptr;
    clbk_str_builder_fn str_builder = nullptr;
    clbk_str_builder_fn unraisable_str_builder = nullptr;
    clbk_bytes_builder_fn bytes_builder = nullptr;
    void** obj_api = nullptr;
    void*** static_tables = nullptr;
    void** generic_tables = nullptr;
    bool services_started = false;
};
Callbacks& callbacks();

// A callback of one of the module's static tables (cbtab::kRead, ...) by
// position.
template <typename F>
F callback_entry(int table, int entry) {
    void*** tables = callbacks().static_tables;
    if (tables == nullptr) {
        fatal("a Python callback was needed before the static tables were registered");
        return nullptr;
    }
    return reinterpret_cast<F>(tables[table][entry]);
}
// An entry of the module's object API (cbtab::kGetNone, ...).
void* obj_api(int entry);

std::u16string u16(const std::string& text);
std::string utf8(const std::u16string& text);
// Appends one code point as UTF-16: past U+FFFF, a surrogate pair.
void append_utf16(std::u16string& text, uint32_t point);
// The managed string of a str view: its storage (1, 2 or 4 bytes a code
// point) widened to UTF-16. None's view (length -1) gives the empty string.
std::u16string widen(const PyStringArg& view);

// A new Python str through the module's str builder (null with the Python
// error pending when it fails).
PyObject* py_str(const std::u16string& text);
// Raises a managed exception into Python through the exception callback.
void raise_managed(const std::string& type_name, const std::string& message);
// Raises a C++ exception caught at an entry point as the managed exception
// a managed library would throw: System.OutOfMemoryException for an
// allocation that failed, else System.Exception with the exception's text.
void raise_native_error(const std::exception& error);
// Runs `body` with no C++ exception leaving it: one is raised as a managed
// exception (raise_native_error) and `failure` is given instead.
template <typename Result, typename Body>
Result guarded(Result failure, Body body) {
    try {
        return body();
    } catch (const std::exception& error) {
        raise_native_error(error);
    }
    return failure;
}
// Builds an owned UTF-16 string object through the module's buffer builder.
void* u16_object(const std::u16string& text);
void py_decref(PyObject* object);

// -------------------------------------------------------------- type system
// A declared type is shared by every thread: its base and interfaces change
// only through set_base and add_interface, which hold the type table's lock,
// as is_assignable_to does while it reads them.
struct ManagedType {
    std::string full_name;
    const ManagedType* base = nullptr;
    std::vector<const ManagedType*> interfaces;
    int64_t key = 0;
    bool value_type = false;

    bool is_assignable_to(const ManagedType* target) const;
};

const ManagedType* find_type(const std::string& full_name);
// Declares a type once; later declarations of the same name return the first.
const ManagedType* declare_type(const std::string& full_name, const std::string& base = "System.Object",
                                std::initializer_list<const char*> interfaces = {}, bool value_type = false);
// The same with interfaces named at run time; a type declared before gains
// those it lacks.
const ManagedType* declare_type(const std::string& full_name, const std::string& base,
                                const std::vector<std::string>& interfaces, bool value_type);
// Gives a declared type an interface it is not yet assignable to.
void add_interface(const ManagedType* type, const ManagedType* interface);
// Gives a declared type another base (a type the catalogue declares without
// the base the stand-in's behaviours need).
void set_base(const ManagedType* type, const ManagedType* base);
int64_t type_key(const std::string& full_name);
// How often ExchangeHost.GetTypeName was asked for a type name.
long type_name_requests();

// What the stand-in keeps beside an object for as long as the object lives
// (its property bag, a behaviour's side data), each kind under a key of its
// own: freed with the object, so that nothing of a dropped object stays.
class Attachment {
public:
    virtual ~Attachment() = default;
};

class Object : public std::enable_shared_from_this<Object> {
public:
    explicit Object(const ManagedType* type);
    Object(const Object& other);
    virtual ~Object();
    const ManagedType* type() const { return m_type; }
    virtual std::u16string to_string() const { return u16(m_type->full_name); }
    // False when ToString yields no string.
    virtual bool has_text() const { return true; }
    virtual int32_t hash() const;
    virtual bool equals(const Object& other) const { return this == &other; }
    virtual void dispose() { m_disposed = true; }
    virtual std::shared_ptr<Object> clone() const;
    bool disposed() const { return m_disposed; }

    // The attachment kept under `key`, null when there is none; `attach`
    // keeps `attachment` there unless one is there already and returns the
    // one kept. Both hold the attachments' lock only while they look.
    Attachment* attachment(const void* key) const;
    Attachment& attach(const void* key, std::unique_ptr<Attachment> attachment);

    // How many objects and attachments are alive.
    static long live();
    static long live_attachments();

private:
    using Attached = std::vector<std::pair<const void*, std::unique_ptr<Attachment>>>;
    const ManagedType* m_type;
    bool m_disposed = false;
    std::unique_ptr<Attached> m_attached;
};

// A System.Type instance.
class TypeObject : public Object {
public:
    explicit TypeObject(const ManagedType* described);
    const ManagedType* described() const { return m_described; }
    std::u16string to_string() const override { return u16(m_described->full_name); }
    bool equals(const Object& other) const override;
    int32_t hash() const override;

private:
    const ManagedType* m_described;
};

std::shared_ptr<Object> make_object(const ManagedType* type);

// ------------------------------------------------------------- handle table
class HandleTable {
public:
    ClrHandle add(std::shared_ptr<Object> object);
    // The object of a live handle. A stale or freed handle is a fault; a null
    // one raises a managed NullReferenceException (null is returned).
    std::shared_ptr<Object> get(ClrHandle handle, const char* user);
    void free(ClrHandle handle, const char* user);
    long live() const;

private:
    mutable std::mutex m_mutex;
    std::map<uintptr_t, std::shared_ptr<Object>> m_live;
    uintptr_t m_next = 0x10000;
};
HandleTable& handles();
// The object of a handle an argument gives: none for the null handle (a
// null reference passed), else the live handle's.
std::shared_ptr<Object> object_of(ClrHandle handle, const char* user);

// --------------------------------------------------- entry points and binds
class EntryRegistry {
public:
    void add(const std::string& type, const std::string& member, void* entry);
    int resolve(const char* type, const char* member, void** entry);

    void fail_binding(const std::string& type, const std::string& member, int status);
    void clear_faults();
    std::string bind_log() const;
    void clear_bind_log();

private:
    void load_faults_from_environment();
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::unordered_map<std::string, void*>> m_entries;
    std::map<std::string, int> m_faults;  // "Type::Member" -> status
    std::vector<std::string> m_bind_log;
    bool m_faults_loaded = false;
};
EntryRegistry& entries();

struct EntryRegistrar {
    EntryRegistrar(const char* type, std::initializer_list<std::pair<const char*, void*>> members);
};

// ------------------------------------------------------------------- logs
void log_registration(const char* what);
std::string registration_log();
// The call log records only while a test asks for it (record_calls), so
// that the stand-in's memory follows what the objects hold, not how many
// calls were made; a caller that builds a line only to log it asks first.
bool recording_calls();
// Starts or stops recording (stopping drops what was recorded); the
// previous setting.
bool record_calls(bool on);
void log_call(const std::string& line);
std::string call_log();
size_t call_log_lines();
// The managed exceptions made for failed Python callbacks, as
// "<type>: <message>" (the message is the Python error's text, line feeds
// included), each prefixed "caught " when the managed side caught it
// itself (catch_callback_failures); the entries are separated by the
// record separator U+001E. Kept, like the call log, only while calls are
// recorded; cleared with the other logs.
void log_exception(const std::string& entry);
std::string exception_log();
void clear_logs();
// Whether the managed side catches the exception it makes for a failed
// Python callback and goes on as the call would without the callback's
// work, instead of throwing it out of the entry point (off by default).
bool& catch_callback_failures();

// A managed exception that the next call of (type, member) raises.
void raise_on_next_call(const std::string& type, const std::string& member, const std::string& exception_type,
                        const std::string& message);
// True when an exception was injected for this call and has been raised.
bool take_injected_exception(const char* type, const char* member);
// What the next call of the type or cast service `member` of `type` (a
// binding type or adapter), or of a class's indexer ("btp_SqGetItem" of its
// binding type: the status it answers with the element it reads), answers
// instead of its own answer, also beside an exception injected for the same
// call: an answer the managed side does not decide, any code a test wants
// (standin_generic_answer).
void choose_answer(const std::string& type, const std::string& member, int32_t answer);
// True, with the answer, when one was chosen for this call; it is used up.
bool take_chosen_answer(const std::string& type, const char* member, int32_t* answer);

}  // namespace standin
