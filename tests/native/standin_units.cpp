// The stand-ins' own logic that later tests rely on: the handle table's
// leak and double-free detection, the binding registry's fault injection,
// and assembly lookup through APP_PATHS.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "assembly/core/core.h"

namespace {

using namespace standin;

TEST(HandleTable, CountsLiveHandles) {
    HandleTable table;
    const ManagedType* type = declare_type("Tests.Thing");
    ClrHandle a = table.add(make_object(type));
    ClrHandle b = table.add(make_object(type));
    EXPECT_NE(a, b);
    EXPECT_EQ(table.live(), 2);
    EXPECT_EQ(table.get(a, "test")->type(), type);
    table.free(a, "test");
    EXPECT_EQ(table.live(), 1);
    table.free(b, "test");
    EXPECT_EQ(table.live(), 0);
}

// Adding one object twice gives two handles that are freed separately. Freeing the first must
// leave the second resolving to the same object.
TEST(HandleTable, SharedObjectOutlivesOneHandle) {
    HandleTable table;
    auto object = make_object(declare_type("Tests.Thing"));
    ClrHandle a = table.add(object);
    ClrHandle b = table.add(object);
    table.free(a, "test");
    EXPECT_EQ(table.get(b, "test"), object);
    table.free(b, "test");
}

using HandleTableDeathTest = ::testing::Test;

// Googletest runs suites whose name ends in DeathTest before the others, so these process forks
// come before the type test starts its threads. Soft faults must be off, or a fault would be
// counted instead of ending the process.
TEST_F(HandleTableDeathTest, DoubleFreeAndStaleHandlesAreLoud) {
    ::unsetenv("ZAVIZ_STANDIN_SOFT_FAULTS");
    // EXPECT_DEATH runs the block in a child process and matches the text against its stderr, so
    // the table and the fault stay out of this process.
    EXPECT_DEATH(
        {
            HandleTable table;
            ClrHandle h = table.add(make_object(declare_type("Tests.Thing")));
            table.free(h, "test");
            table.free(h, "test");
        },
        "freed twice");
    EXPECT_DEATH(
        {
            HandleTable table;
            ClrHandle h = table.add(make_object(declare_type("Tests.Thing")));
            table.free(h, "test");
            table.get(h, "test");
        },
        "stale handle");
    // The table tells a handle it once issued and freed, which is stale, from a value it did not
    // issue, which is unknown.
    EXPECT_DEATH(
        {
            HandleTable table;
            table.get(reinterpret_cast<ClrHandle>(0x1234), "test");
        },
        "unknown handle");
    EXPECT_DEATH({ HandleTable().get(nullptr, "test"); }, "null handle");
}

TEST(HandleTable, SoftFaultsAreCounted) {
    ::setenv("ZAVIZ_STANDIN_SOFT_FAULTS", "1", 1);
    HandleTable table;
    ClrHandle h = table.add(make_object(declare_type("Tests.Thing")));
    table.free(h, "test");
    // The count runs on across the process, so only the difference is meaningful: one fault for
    // the second free and one for the get that follows it.
    const int before = fault_count();
    table.free(h, "test");
    // In soft mode a failed lookup returns null and execution goes on, so callers have to cope
    // with a null object.
    EXPECT_EQ(table.get(h, "test"), nullptr);
    EXPECT_EQ(fault_count(), before + 2);
    // Only the latest fault's text is kept here, so it is the message of the get and not that of
    // the second free.
    EXPECT_NE(last_fault().find("stale handle"), std::string::npos);
    ::unsetenv("ZAVIZ_STANDIN_SOFT_FAULTS");
}

TEST(TypeSystem, AssignabilityFollowsBasesAndInterfaces) {
    const ManagedType* disposable = declare_type("System.IDisposable", "");
    const ManagedType* base = declare_type("Tests.Base", "System.Object", {"System.IDisposable"});
    const ManagedType* derived = declare_type("Tests.Derived", "Tests.Base");
    const ManagedType* other = declare_type("Tests.Other");
    EXPECT_TRUE(derived->is_assignable_to(base));
    // Tests.Derived names no interface itself; the check has to climb to Tests.Base and look at
    // the interfaces given there.
    EXPECT_TRUE(derived->is_assignable_to(disposable));
    EXPECT_TRUE(derived->is_assignable_to(find_type("System.Object")));
    EXPECT_FALSE(base->is_assignable_to(derived));
    EXPECT_FALSE(other->is_assignable_to(disposable));
    // Declaring a known name again yields the same pointer, which is why types can be compared by
    // address.
    EXPECT_EQ(declare_type("Tests.Derived"), derived);
    EXPECT_EQ(derived->key, type_key("Tests.Derived"));
    EXPECT_NE(derived->key, base->key);
}

// Threads that check assignability while another gives the type its
// interfaces and base read whole lists: each check sees the interfaces
// given so far, and none is given twice.
TEST(TypeSystem, InterfacesGivenWhileOtherThreadsCheck) {
    const int count = 2000;
    const ManagedType* type = declare_type("Tests.Growing");
    const ManagedType* base = declare_type("Tests.GrowingBase");
    std::vector<const ManagedType*> interfaces;
    for (int i = 0; i < count; ++i) interfaces.push_back(declare_type("Tests.IGrowing" + std::to_string(i), ""));
    // This interface is given to no type, so a reader that finds it assignable has read a broken
    // list.
    const ManagedType* never = declare_type("Tests.INever", "");
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!done.load()) {
                // Readers only count mismatches in an atomic; the expectation is made once, after
                // they have been joined.
                if (type->is_assignable_to(never)) ++wrong;
                if (!type->is_assignable_to(find_type("System.Object"))) ++wrong;
            }
        });
    for (int i = 0; i < count; ++i) {
        add_interface(type, interfaces[i]);
        // The base changes every 100 steps: Tests.GrowingBase at 0 and 200, System.Object at 100
        // and 300. System.Object stays reachable either way, so the readers' second check must
        // hold throughout.
        if (i % 100 == 0) set_base(type, i % 200 == 0 ? base : find_type("System.Object"));
    }
    // Must come before the joins, since the readers loop until they see it.
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
    // Gives all 2000 interfaces a second time; the size checked next stays 2000 only if duplicates
    // are ignored.
    for (const ManagedType* interface : interfaces) add_interface(type, interface);
    EXPECT_EQ(type->interfaces.size(), size_t(count));
    EXPECT_TRUE(type->is_assignable_to(interfaces.back()));
}

int marker_entry() { return 42; }
// Constructed during static initialisation, so both names are in entries() before a test runs.
// They share one function because the tests tell them apart by status.
const EntryRegistrar test_entries("Tests.Service", {{"Marker", reinterpret_cast<void*>(&marker_entry)},
                                                    {"Other", reinterpret_cast<void*>(&marker_entry)}});

TEST(Registry, ResolvesAndReportsMissingNames) {
    EntryRegistry& registry = entries();
    // Other tests use this same registry, and the log is compared as a whole below, so leftovers
    // would break the match.
    registry.clear_faults();
    registry.clear_bind_log();
    void* entry = nullptr;
    EXPECT_EQ(registry.resolve("Tests.Service", "Marker", &entry), 0);
    EXPECT_EQ(reinterpret_cast<int (*)()>(entry)(), 42);
    // A non-null marker shows that a failed resolve leaves the output as it was, both for a
    // missing member and for a missing type.
    void* untouched = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(registry.resolve("Tests.Service", "Missing", &untouched), static_cast<int>(0x80131513u));
    EXPECT_EQ(registry.resolve("Tests.Nothing", "Marker", &untouched), static_cast<int>(0x80131522u));
    EXPECT_EQ(untouched, reinterpret_cast<void*>(0x1));
    // Each resolve adds one line in call order, failures included, with the status as a signed
    // decimal: 0x80131513 appears as -2146233069.
    EXPECT_EQ(registry.bind_log(),
              "Tests.Service::Marker 0\nTests.Service::Missing -2146233069\nTests.Nothing::Marker -2146233054\n");
}

TEST(Registry, InjectedFaultsWithAnyStatus) {
    EntryRegistry& registry = entries();
    registry.clear_faults();
    // Positive values are included because a caller that tests only for negative statuses would
    // take 1 or 7 for success. Each pass replaces the fault set by the one before.
    for (const int status : {1, -3, static_cast<int>(0x80131513u), 7}) {
        registry.fail_binding("Tests.Service", "Marker", status);
        void* entry = nullptr;
        EXPECT_EQ(registry.resolve("Tests.Service", "Marker", &entry), status);
        EXPECT_EQ(entry, nullptr);
    }
    void* other = nullptr;
    EXPECT_EQ(registry.resolve("Tests.Service", "Other", &other), 0);  // only the named member fails
    registry.clear_faults();
    void* entry = nullptr;
    EXPECT_EQ(registry.resolve("Tests.Service", "Marker", &entry), 0);
}

TEST(Registry, FaultsFromTheEnvironment) {
    ::setenv("ZAVIZ_STANDIN_FAIL_BIND", "Tests.Service::Marker=-5;Tests.Service::Other=0x80004005", 1);
    EntryRegistry registry;  // reads the variable on its first resolve
    // A new registry starts without the entries of entries(), so both names are added here;
    // otherwise the statuses could come from missing names.
    registry.add("Tests.Service", "Marker", reinterpret_cast<void*>(&marker_entry));
    registry.add("Tests.Service", "Other", reinterpret_cast<void*>(&marker_entry));
    void* entry = nullptr;
    EXPECT_EQ(registry.resolve("Tests.Service", "Marker", &entry), -5);
    // The variable accepts hexadecimal as well as decimal. 0x80004005 does not fit a positive int
    // and comes back as -2147467259.
    EXPECT_EQ(registry.resolve("Tests.Service", "Other", &entry), static_cast<int>(0x80004005u));
    ::unsetenv("ZAVIZ_STANDIN_FAIL_BIND");
}

// The runtime finds the assembly in APP_PATHS, nowhere else.
TEST(Runtime, FindsTheAssemblyThroughAppPaths) {
    // mkdtemp writes the generated name into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/zaviz-runtime-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    const std::string empty = root + "/empty", holder = root + "/holder";
    ::mkdir(empty.c_str(), 0755);
    ::mkdir(holder.c_str(), 0755);
    {
        // The inner block closes both streams, so the copy is complete on disk before the runtime
        // looks for it. The file is named after the assembly with .so added.
        std::ifstream in(STANDIN_ASSEMBLY, std::ios::binary);
        std::ofstream out(holder + "/WrpInterop.Vornal.Daror.so", std::ios::binary);
        out << in.rdbuf();
    }
    void* runtime = ::dlopen(STANDIN_RUNTIME, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(runtime, nullptr) << ::dlerror();
    auto start = reinterpret_cast<int (*)(const char*, const char*, int, const char**, const char**)>(
        ::dlsym(runtime, "clr_start"));
    auto bind = reinterpret_cast<int (*)(const char*, const char*, const char*, void**)>(::dlsym(runtime, "clr_bind"));
    auto stop = reinterpret_cast<int (*)()>(::dlsym(runtime, "clr_stop"));
    ASSERT_TRUE(start && bind && stop);

    void* entry = nullptr;
    EXPECT_EQ(bind("WrpInterop.Vornal.Daror", "Vornal.Quelda.Interop.ExchangeHost", "GetTypeName", &entry),
              static_cast<int>(0x8000ffffu));  // no domain yet

    // The paths are separated by colons. One directory exists without the assembly and the other
    // does not exist; start accepts both, and the failure shows only at bind.
    const std::string only_empty = empty + ":" + root + "/missing";
    const char* keys[] = {"APP_PATHS"};
    const char* values[] = {only_empty.c_str()};
    ASSERT_EQ(start("exe", "Domain", 1, keys, values), 0);
    EXPECT_EQ(bind("WrpInterop.Vornal.Daror", "Vornal.Quelda.Interop.ExchangeHost", "GetTypeName", &entry),
              static_cast<int>(0x80070002u));
    EXPECT_EQ(stop(), 0);

    const std::string with_holder = empty + ":" + holder;
    // The paths are handed over at start, so trying another list takes a stop and a second start
    // on the same loaded library.
    values[0] = with_holder.c_str();
    ASSERT_EQ(start("exe", "Domain", 1, keys, values), 0);
    EXPECT_EQ(bind("WrpInterop.Vornal.Daror", "Vornal.Quelda.Interop.ExchangeHost", "GetTypeName", &entry), 0);
    EXPECT_NE(entry, nullptr);
    // The assembly is found this time, so the status is the registry's one for a missing member,
    // not the one for a missing assembly.
    EXPECT_EQ(bind("WrpInterop.Vornal.Daror", "Vornal.Quelda.Interop.ExchangeHost", "NoSuchMember", &entry),
              static_cast<int>(0x80131513u));
    EXPECT_EQ(bind("Other.Assembly", "T", "M", &entry), static_cast<int>(0x80070002u));
    EXPECT_EQ(stop(), 0);
    std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
