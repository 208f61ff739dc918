#include "assembly/core/core.h"

#include <algorithm>
#include <atomic>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace standin {

namespace {

std::mutex g_fault_mutex;
int g_fault_count = 0;
std::string g_last_fault;

std::mutex g_log_mutex;
std::vector<std::string> g_registrations;
std::vector<std::string> g_calls;
std::vector<std::string> g_exceptions;
std::atomic<bool> g_recording{false};

std::atomic<long> g_live_objects{0};
std::atomic<long> g_live_attachments{0};
std::mutex g_attachment_mutex;
std::map<std::string, std::pair<std::string, std::string>> g_injected;
std::map<std::string, int32_t> g_chosen;  // "<type>::<member>" -> answer

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

}  // namespace

void fatal(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fprintf(stderr, "zaviz stand-in fault: %s\n", buffer);
    std::fflush(stderr);
    {
        std::lock_guard<std::mutex> lock(g_fault_mutex);
        ++g_fault_count;
        g_last_fault = buffer;
    }
    const char* soft = std::getenv("ZAVIZ_STANDIN_SOFT_FAULTS");
    if (soft == nullptr || *soft == '\0' || std::strcmp(soft, "0") == 0) std::abort();
}

int fault_count() { return g_fault_count; }
const std::string& last_fault() { return g_last_fault; }

Callbacks& callbacks() {
    static Callbacks instance;
    return instance;
}

std::u16string u16(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        uint32_t c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        c &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
        for (int k = 1; k <= extra && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
        i += 1 + extra;
        append_utf16(out, c);
    }
    return out;
}

void append_utf16(std::u16string& text, uint32_t point) {
    if (point >= 0x10000) {
        point -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (point >> 10));
        text += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    } else {
        text += static_cast<char16_t>(point);
    }
}

std::u16string widen(const PyStringArg& view) {
    std::u16string text;
    for (int32_t i = 0; i < view.length; ++i)
        append_utf16(text, view.char_size == 1   ? static_cast<const uint8_t*>(view.data)[i]
                           : view.char_size == 2 ? static_cast<const uint16_t*>(view.data)[i]
                                                 : static_cast<const uint32_t*>(view.data)[i]);
    return text;
}

std::string utf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {
// The object a registered builder makes of a UTF-16 string; null, with
// `missing` as the fault, before the builder was registered.
template <typename Builder>
auto built(Builder builder, const std::u16string& text, const char* missing) -> decltype(builder(nullptr, 0)) {
    if (builder == nullptr) {
        fatal("%s", missing);
        return nullptr;
    }
    return builder(text.data(), static_cast<int32_t>(text.size()));
}
}  // namespace

PyObject* py_str(const std::u16string& text) {
    return built(callbacks().str_builder, text, "a str was needed before the str builder was registered");
}

void raise_managed(const std::string& type_name, const std::string& message) {
    Callbacks& cb = callbacks();
    if (cb.exception == nullptr) {
        fatal("managed exception %s (%s) before the exception callback was registered", type_name.c_str(),
              message.c_str());
        return;
    }
    PyObject* type = py_str(u16(type_name));
    PyObject* text = py_str(u16(message));
    cb.exception(type, text);
}

void raise_native_error(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        raise_managed("System.OutOfMemoryException", "Insufficient memory to continue the execution.");
    else
        raise_managed("System.Exception", error.what());
}

void* u16_object(const std::u16string& text) {
    return built(callbacks().u16_buffer, text, "a UTF-16 string was needed before its builder was registered");
}

void* obj_api(int entry) {
    void** table = callbacks().obj_api;
    if (table == nullptr) {
        fatal("a Python object was needed before the object API was registered");
        return nullptr;
    }
    return table[entry];
}

void py_decref(PyObject* object) {
    Callbacks& cb = callbacks();
    if (cb.obj_api == nullptr) {
        fatal("a Python reference was dropped before the object API was registered");
        return;
    }
    reinterpret_cast<void (*)(PyObject*)>(cb.obj_api[cbtab::kXDecRef])(object);
}

// ------------------------------------------------------------- type system
namespace {

struct TypeTable {
    std::mutex mutex;
    std::unordered_map<std::string, std::unique_ptr<ManagedType>> types;
};

TypeTable& type_table() {
    static TypeTable table;
    return table;
}

}  // namespace

int64_t type_key(const std::string& full_name) {
    uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : full_name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return static_cast<int64_t>(hash);
}

namespace {

// The walk of is_assignable_to, with the type table's lock held.
bool assignable(const ManagedType* type, const ManagedType* target) {
    for (const ManagedType* t = type; t != nullptr; t = t->base) {
        if (t == target) return true;
        for (const ManagedType* i : t->interfaces)
            if (i == target || assignable(i, target)) return true;
    }
    return false;
}

}  // namespace

bool ManagedType::is_assignable_to(const ManagedType* target) const {
    std::lock_guard<std::mutex> lock(type_table().mutex);
    return assignable(this, target);
}

void add_interface(const ManagedType* type, const ManagedType* interface) {
    std::lock_guard<std::mutex> lock(type_table().mutex);
    if (!assignable(type, interface)) const_cast<ManagedType*>(type)->interfaces.push_back(interface);
}

void set_base(const ManagedType* type, const ManagedType* base) {
    std::lock_guard<std::mutex> lock(type_table().mutex);
    const_cast<ManagedType*>(type)->base = base;
}

const ManagedType* find_type(const std::string& full_name) {
    TypeTable& table = type_table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.types.find(full_name);
    return found == table.types.end() ? nullptr : found->second.get();
}

const ManagedType* declare_type(const std::string& full_name, const std::string& base,
                                std::initializer_list<const char*> interfaces, bool value_type) {
    if (const ManagedType* known = find_type(full_name)) return known;
    const ManagedType* base_type = nullptr;
    if (full_name != "System.Object" && !base.empty())
        base_type = find_type(base) ? find_type(base) : declare_type(base);
    std::vector<const ManagedType*> interface_types;
    for (const char* name : interfaces)
        interface_types.push_back(find_type(name) ? find_type(name) : declare_type(name, ""));
    auto type = std::make_unique<ManagedType>();
    type->full_name = full_name;
    type->base = base_type;
    type->interfaces = std::move(interface_types);
    type->key = type_key(full_name);
    type->value_type = value_type;
    TypeTable& table = type_table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto& slot = table.types[full_name];
    if (!slot) slot = std::move(type);
    return slot.get();
}

const ManagedType* declare_type(const std::string& full_name, const std::string& base,
                                const std::vector<std::string>& interfaces, bool value_type) {
    auto* type = const_cast<ManagedType*>(declare_type(full_name, base, {}, value_type));
    for (const std::string& name : interfaces) {
        const ManagedType* interface = find_type(name) ? find_type(name) : declare_type(name, "");
        TypeTable& table = type_table();
        std::lock_guard<std::mutex> lock(table.mutex);
        if (std::find(type->interfaces.begin(), type->interfaces.end(), interface) == type->interfaces.end())
            type->interfaces.push_back(interface);
    }
    return type;
}

Object::Object(const ManagedType* type) : m_type(type) { ++g_live_objects; }

Object::Object(const Object& other)
    : std::enable_shared_from_this<Object>(other), m_type(other.m_type), m_disposed(other.m_disposed) {
    ++g_live_objects;
}

Object::~Object() {
    --g_live_objects;
    if (m_attached) g_live_attachments -= static_cast<long>(m_attached->size());
}

Attachment* Object::attachment(const void* key) const {
    std::lock_guard<std::mutex> lock(g_attachment_mutex);
    if (m_attached)
        for (const auto& entry : *m_attached)
            if (entry.first == key) return entry.second.get();
    return nullptr;
}

Attachment& Object::attach(const void* key, std::unique_ptr<Attachment> attachment) {
    std::unique_ptr<Attachment> unused = std::move(attachment);  // dropped after the lock is let go
    std::lock_guard<std::mutex> lock(g_attachment_mutex);
    if (!m_attached) m_attached = std::make_unique<Attached>();
    for (auto& entry : *m_attached)
        if (entry.first == key) return *entry.second;
    ++g_live_attachments;
    m_attached->emplace_back(key, std::move(unused));
    return *m_attached->back().second;
}

long Object::live() { return g_live_objects; }
long Object::live_attachments() { return g_live_attachments; }

int32_t Object::hash() const {
    const auto address = reinterpret_cast<uintptr_t>(this);
    return static_cast<int32_t>((address >> 4) ^ (address >> 36));
}

std::shared_ptr<Object> Object::clone() const { return std::make_shared<Object>(m_type); }

TypeObject::TypeObject(const ManagedType* described)
    : Object(declare_type("System.RuntimeType", "System.Type")), m_described(described) {}

bool TypeObject::equals(const Object& other) const {
    const auto* type = dynamic_cast<const TypeObject*>(&other);
    return type != nullptr && type->m_described == m_described;
}

int32_t TypeObject::hash() const { return static_cast<int32_t>(m_described->key ^ (m_described->key >> 32)); }

std::shared_ptr<Object> make_object(const ManagedType* type) { return std::make_shared<Object>(type); }

// ------------------------------------------------------------ handle table
ClrHandle HandleTable::add(std::shared_ptr<Object> object) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const uintptr_t id = m_next;
    m_next += 0x10;
    m_live.emplace(id, std::move(object));
    return reinterpret_cast<ClrHandle>(id);
}

std::shared_ptr<Object> HandleTable::get(ClrHandle handle, const char* user) {
    const auto id = reinterpret_cast<uintptr_t>(handle);
    bool issued = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_live.find(id);
        if (found != m_live.end()) return found->second;
        issued = id >= 0x10000 && id < m_next && (id & 0xF) == 0;
    }
    if (handle == nullptr) {
        // What the managed side does with a null reference: a managed
        // NullReferenceException, raised into Python. Without an exception
        // callback to raise it through, the null handle is a fault.
        if (callbacks().exception != nullptr)
            raise_managed("System.NullReferenceException", "Object reference not set to an instance of an object.");
        else
            fatal("%s: null handle", user);
    } else if (issued)
        fatal("%s: stale handle %p (already freed)", user, handle);
    else
        fatal("%s: unknown handle %p", user, handle);
    return nullptr;
}

void HandleTable::free(ClrHandle handle, const char* user) {
    const auto id = reinterpret_cast<uintptr_t>(handle);
    std::shared_ptr<Object> released;
    bool issued = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_live.find(id);
        if (found != m_live.end()) {
            released = std::move(found->second);
            m_live.erase(found);
        } else {
            issued = id >= 0x10000 && id < m_next && (id & 0xF) == 0;
        }
    }
    if (released) return;
    if (issued)
        fatal("%s: handle %p freed twice", user, handle);
    else
        fatal("%s: freeing unknown handle %p", user, handle);
}

long HandleTable::live() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<long>(m_live.size());
}

HandleTable& handles() {
    static HandleTable table;
    return table;
}

std::shared_ptr<Object> object_of(ClrHandle handle, const char* user) {
    return handle == nullptr ? nullptr : handles().get(handle, user);
}

// ----------------------------------------------------------- entry points
EntryRegistry& entries() {
    static EntryRegistry registry;
    return registry;
}

EntryRegistrar::EntryRegistrar(const char* type, std::initializer_list<std::pair<const char*, void*>> members) {
    for (const auto& member : members) entries().add(type, member.first, member.second);
}

void EntryRegistry::add(const std::string& type, const std::string& member, void* entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries[type][member] = entry;
}

void EntryRegistry::load_faults_from_environment() {
    // ZAVIZ_STANDIN_FAIL_BIND="Type::Member=status;Type::Member=status"
    m_faults_loaded = true;
    const char* text = std::getenv("ZAVIZ_STANDIN_FAIL_BIND");
    if (text == nullptr) return;
    std::string spec = text;
    std::string::size_type start = 0;
    while (start < spec.size()) {
        auto end = spec.find(';', start);
        if (end == std::string::npos) end = spec.size();
        const std::string item = spec.substr(start, end - start);
        const auto equals = item.rfind('=');
        if (equals != std::string::npos)
            m_faults[item.substr(0, equals)] =
                static_cast<int>(static_cast<unsigned>(std::strtoll(item.c_str() + equals + 1, nullptr, 0)));
        start = end + 1;
    }
}

int EntryRegistry::resolve(const char* type, const char* member, void** entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_faults_loaded) load_faults_from_environment();
    const std::string key = std::string(type) + "::" + member;
    int status = 0;
    auto fault = m_faults.find(key);
    if (fault != m_faults.end()) {
        status = fault->second;
    } else {
        auto found_type = m_entries.find(type);
        if (found_type == m_entries.end()) {
            status = static_cast<int>(0x80131522u);  // type not found
        } else {
            auto found_member = found_type->second.find(member);
            if (found_member == found_type->second.end())
                status = static_cast<int>(0x80131513u);  // member not found
            else
                *entry = found_member->second;
        }
    }
    m_bind_log.push_back(key + " " + std::to_string(status));
    return status;
}

void EntryRegistry::fail_binding(const std::string& type, const std::string& member, int status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_faults_loaded) load_faults_from_environment();
    m_faults[type + "::" + member] = status;
}

void EntryRegistry::clear_faults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
    m_faults_loaded = true;
}

std::string EntryRegistry::bind_log() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return joined(m_bind_log);
}

void EntryRegistry::clear_bind_log() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bind_log.clear();
}

// ------------------------------------------------------------------- logs
void log_registration(const char* what) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_registrations.emplace_back(what);
}

std::string registration_log() {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    return joined(g_registrations);
}

bool recording_calls() { return g_recording.load(std::memory_order_relaxed); }

bool record_calls(bool on) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    const bool previous = g_recording.exchange(on);
    if (!on) {
        std::vector<std::string>().swap(g_calls);
        g_exceptions.clear();
    }
    return previous;
}

void log_call(const std::string& line) {
    if (!recording_calls()) return;
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (g_recording) g_calls.push_back(line);
}

std::string call_log() {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    return joined(g_calls);
}

void log_exception(const std::string& entry) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (g_recording) g_exceptions.push_back(entry);
}

std::string exception_log() {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    std::string text;
    for (const auto& entry : g_exceptions) text += (text.empty() ? "" : "\x1e") + entry;
    return text;
}

bool& catch_callback_failures() {
    static bool catching = false;
    return catching;
}

size_t call_log_lines() {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    return g_calls.size();
}

void clear_logs() {
    {
        std::lock_guard<std::mutex> lock(g_log_mutex);
        g_registrations.clear();
        std::vector<std::string>().swap(g_calls);
        g_exceptions.clear();
    }
    entries().clear_bind_log();
}

void raise_on_next_call(const std::string& type, const std::string& member, const std::string& exception_type,
                        const std::string& message) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_injected[type + "::" + member] = {exception_type, message};
}

bool take_injected_exception(const char* type, const char* member) {
    std::pair<std::string, std::string> exception;
    {
        std::lock_guard<std::mutex> lock(g_log_mutex);
        if (g_injected.empty()) return false;
        auto found = g_injected.find(std::string(type) + "::" + member);
        if (found == g_injected.end()) return false;
        exception = found->second;
        g_injected.erase(found);
    }
    raise_managed(exception.first, exception.second);
    return true;
}

void choose_answer(const std::string& type, const std::string& member, int32_t answer) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_chosen[type + "::" + member] = answer;
}

bool take_chosen_answer(const std::string& type, const char* member, int32_t* answer) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (g_chosen.empty()) return false;
    auto found = g_chosen.find(type + "::" + member);
    if (found == g_chosen.end()) return false;
    *answer = found->second;
    g_chosen.erase(found);
    return true;
}

}  // namespace standin
