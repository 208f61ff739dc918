// The pure parts of the host: version folders, paths, joins, folder
// discovery, error texts, the dynamic library owner and trace output.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dynamic_library.h"
#include "host_environment.h"
#include "host_errors.h"
#include "pal.h"
#include "trace.h"

namespace {

// A scratch folder removed at the end of the test.
class TempDir {
public:
    // The array is writable because mkdtemp puts the generated name into it. Each test gets its
    // own folder, so tests cannot see each other's files.
    TempDir() {
        char pattern[] = "/tmp/zaviz-host-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~TempDir() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string& path() const { return m_path; }
    // Creates one level only, so a nested name such as "A/debug" needs "A" to be created first.
    std::string dir(const std::string& name) const {
        const std::string p = m_path + "/" + name;
        ::mkdir(p.c_str(), 0755);
        return p;
    }
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // the path is returned. The parent folder must already exist.
    std::string file(const std::string& name) const {
        const std::string p = m_path + "/" + name;
        std::ofstream(p) << "x";
        return p;
    }

private:
    std::string m_path;
};

TEST(VersionFolder, ParsesOnlyNetcoreMajorDotMinor) {
    // Accepted names are the exact lower-case prefix and two runs of ASCII digits around one dot.
    // Leading zeros are dropped, so "netcore03.1" is 3.1. The largest 32-bit value 2147483647
    // still passes, and one more is refused instead of wrapping round.
    struct Case {
        const char* name;
        bool ok;
        int major, minor;
    } cases[] = {
        {"netcore3.1", true, 3, 1},    {"netcore03.1", true, 3, 1},   {"netcore10.0", true, 10, 0},
        {"netcore6.07", true, 6, 7},   {"netcore3", false, 0, 0},     {"netcore3.1.2", false, 0, 0},
        {"netcore.1", false, 0, 0},    {"netcore3.", false, 0, 0},    {"netcore3.x", false, 0, 0},
        {"netcore-3.1", false, 0, 0},  {"NetCore3.1", false, 0, 0},   {"netcore", false, 0, 0},
        {"netcor3.1", false, 0, 0},    {"netcore\xd9\xa3.1", false, 0, 0},
        {"netcore2147483647.0", true, 2147483647, 0}, {"netcore2147483648.0", false, 0, 0},
        {"netcore1.99999999999", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No accepted name can produce -7, so finding it afterwards proves that a refused name did
        // not write to the output.
        NetcoreVersion version(-7, -7);
        EXPECT_EQ(try_parse(c.name, version), c.ok);
        if (c.ok) {
            EXPECT_EQ(version.major, c.major);
            EXPECT_EQ(version.minor, c.minor);
        } else {
            EXPECT_EQ(version.major, -7);  // untouched
        }
    }
}

// Compared as text, "10" would sort before "9" and the host would pick the older folder.
TEST(VersionFolder, OrdersNumerically) {
    EXPECT_TRUE(NetcoreVersion(9, 0) < NetcoreVersion(10, 0));
    EXPECT_TRUE(NetcoreVersion(3, 1) < NetcoreVersion(3, 10));
    EXPECT_FALSE(NetcoreVersion(6, 0) < NetcoreVersion(6, 0));
    // Folders are ordered by their version: 9.9 stands before 10.0 because the major number
    // decides first.
    NetcoreFolder<std::string> a{NetcoreVersion(10, 0), "netcore10.0"}, b{NetcoreVersion(9, 9), "netcore9.9"};
    EXPECT_TRUE(b < a);
}

TEST(TextHelpers, DigitsSplitAndSubstrings) {
    EXPECT_FALSE(text_isdigitstr(""));
    EXPECT_TRUE(text_isdigitstr("007"));
    EXPECT_FALSE(text_isdigitstr("7a"));
    // A byte outside ASCII is not a digit.
    EXPECT_FALSE(text_isdigitstr("\xb9"));
    // split accepts a text only if it falls into exactly two parts; "31" gives one and "3.1.2"
    // gives three.
    std::string parts[2];
    EXPECT_TRUE(split("3.1", parts));
    EXPECT_EQ(parts[0], "3");
    EXPECT_EQ(parts[1], "1");
    EXPECT_FALSE(split("3.1.2", parts));
    EXPECT_FALSE(split("31", parts));
    // The starting value shows that a refused text leaves the output alone. A sign is refused
    // because only digits are allowed.
    int32_t value = 5;
    EXPECT_FALSE(try_parse_int("-1", value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(try_parse_int("0042", value));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(text_substr("netcore3.1", 7), "3.1");
    // The arguments are start and length, so three characters from index 1 give "bcd".
    EXPECT_EQ(text_substr("abcdef", 1, 3), "bcd");
    // The string has five bytes with a null in the middle, and the result stops at that null.
    EXPECT_EQ(text_substr(std::string("ab\0cd", 5), 0), "ab");
}

// path_append puts a slash between the parts unless the base is empty. It does not look for one at
// the end of the base, so "/x/" and "a" give "/x//a".
TEST(Paths, AppendDirectoryAndRelative) {
    struct Case {
        const char* base;
        const char* name;
        const char* joined;
    } appends[] = {{"", "a", "a"}, {"/x", "a", "/x/a"}, {"/x/", "a", "/x//a"}, {"/", "a", "//a"}};
    for (const Case& c : appends) {
        std::string path = c.base;
        pal::path_append(path, c.name);
        EXPECT_EQ(path, c.joined) << c.base << " + " << c.name;
    }
    EXPECT_EQ(pal::build_path("/x", "a", std::string("b"), "c"), "/x/a/b/c");
    // A character array, not a pointer, to check that build_path takes both kinds along with
    // std::string.
    const char array_name[] = "lib.so";
    EXPECT_EQ(pal::build_path("/x", array_name), "/x/lib.so");

    // The result has no trailing slash. A file directly under the root gives an empty text, the
    // same as a bare name without any slash.
    struct DirCase {
        const char* path;
        const char* dir;
    } dirs[] = {{"/usr/bin/python3", "/usr/bin"}, {"python3", ""}, {"/python", ""}, {"a/b", "a"}, {"", ""}};
    for (const DirCase& c : dirs) EXPECT_EQ(pal::path_get_directory(c.path), c.dir) << c.path;

    // An empty path counts as relative, since it does not begin with a slash.
    EXPECT_TRUE(pal::path_is_relative(""));
    EXPECT_TRUE(pal::path_is_relative("a/b"));
    EXPECT_FALSE(pal::path_is_relative("/a"));
}

TEST(Paths, Joins) {
    EXPECT_EQ(pal::join({}, ':'), "");
    EXPECT_EQ(pal::join({"a", "b", "a"}, ':'), "a:b:a");
    // With the third argument set, a repeated entry is skipped and the first occurrence keeps its
    // place.
    EXPECT_EQ(pal::join({"a", "b", "a"}, ':', true), "a:b");
    EXPECT_EQ(pal::join_unique({"a", "a", "b", "b"}, ':'), "a:b");
    // Only relative entries get the base in front; "/abs" stays as it is.
    EXPECT_EQ(pal::join_to_full_path("/base", {"x", "/abs"}, ':'), "/base/x:/abs");
    EXPECT_EQ(pal::join_to_full_path("/base", {}, ':'), "");
}

TEST(Environment, EmptyCountsAsUnset) {
    // A non-empty start value shows that getenv clears the output even when it returns false, so
    // callers cannot go on with a stale value.
    std::string out = "previous";
    ::setenv("ZAVIZ_HOST_UNIT_EMPTY", "", 1);
    EXPECT_FALSE(pal::getenv("ZAVIZ_HOST_UNIT_EMPTY", out));
    EXPECT_EQ(out, "");
    ::unsetenv("ZAVIZ_HOST_UNIT_MISSING");
    out = "previous";
    EXPECT_FALSE(pal::getenv("ZAVIZ_HOST_UNIT_MISSING", out));
    EXPECT_EQ(out, "");
    ::setenv("ZAVIZ_HOST_UNIT_SET", "v", 1);
    EXPECT_TRUE(pal::getenv("ZAVIZ_HOST_UNIT_SET", out));
    EXPECT_EQ(out, "v");
    // Reads as atoi does: leading blanks are skipped, reading stops at the first other character,
    // and a text without a number gives 0.
    EXPECT_EQ(pal::to_int(" 12x"), 12);
    EXPECT_EQ(pal::to_int("yes"), 0);
}

TEST(ErrorTexts, StatusCodesInHexadecimal) {
    EXPECT_EQ(pal::to_error_string_with_status_code("status:", 255, ""), "status:0xff");
    EXPECT_EQ(pal::to_error_string_with_status_code("status:", 16, ""), "status:0x10");
    // The status is printed as an unsigned 32-bit number in lower case and without leading zeros,
    // so -2147467259 becomes 0x80004005. The last argument is appended after it.
    EXPECT_EQ(pal::to_error_string_with_status_code("s:", -2147467259, "!"), "s:0x80004005!");
    EXPECT_EQ(pal::to_error_string_with_status_code("", 0, ""), "0x0");
}

// what() joins the given prefix and the system text for the code. The ": " between them appears
// only for a code other than 0, and a full message passed after the code is used unchanged.
TEST(ErrorTexts, WhatComposition) {
    EXPECT_EQ(std::string(BaseException("load", 2).what()), std::string("load: ") + std::strerror(2));
    EXPECT_EQ(std::string(BaseException(0u).what()), std::strerror(0));
    EXPECT_EQ(std::string(BaseException("load", 0).what()), std::string("load") + std::strerror(0));
    EXPECT_EQ(std::string(BaseException(5u, "given").what()), "given");
    const BaseException twice("p", 2);
    // Compares pointers, not texts: the second call must return the same buffer, so a pointer kept
    // from the first call stays usable.
    const char* first = twice.what();
    EXPECT_EQ(first, twice.what());
    EXPECT_EQ(BaseException(7u).error_code(), 7u);
    HostException host(static_cast<uint32_t>(-5), "coreclr_initialize failed - status:0xfffffffb");
    EXPECT_STREQ(host.what(), "coreclr_initialize failed - status:0xfffffffb");
    // Read through the base class, as a catch of std::exception would do, to check that what() is
    // overridden there too.
    const std::exception& as_std = host;
    EXPECT_STREQ(as_std.what(), "coreclr_initialize failed - status:0xfffffffb");
}

TEST(ErrorTexts, MissingMethod) {
    EXPECT_EQ(missing_method_error_message("WrpInterop.Vornal.Daror", "Vornal.Quelda.Interop.ExchangeHost",
                                           "GetTypeName", 1),
              "While initializing the host for the 'Vornal.Quelda.Interop.ExchangeHost "
              "(Assembly=WrpInterop.Vornal.Daror)' type, an error occurred - Method 'GetTypeName' not found "
              "(error=1)");
    const std::string negative = missing_method_error_message("A", "T", "M", -3);
    // The last ten characters are exactly "(error=-3)", so the sign is kept and nothing follows
    // the bracket.
    EXPECT_EQ(negative.substr(negative.size() - 10), "(error=-3)");
    const std::string hresult = missing_method_error_message("A", "T", "M", static_cast<int32_t>(0x80131513u));
    EXPECT_NE(hresult.find("(error=-2146233069)"), std::string::npos);
}

// At first netcore10.0 exists without the wrapper, so 9.0 wins. Once the file is added, 10.0 wins,
// although it sorts before 9.0 as text.
TEST(FolderDiscovery, HighestVersionHoldingTheWrapper) {
    TempDir temp;
    const char* wrapper = "libvornal.embed.brastle.so";
    for (const char* name : {"netcore3.1", "netcore6.0", "netcore9.0", "netcore10.0", "other"}) temp.dir(name);
    temp.file("netcore7.0");  // a regular file is not a version folder
    temp.file("netcore3.1/libvornal.embed.brastle.so");
    temp.file("netcore6.0/libvornal.embed.brastle.so");
    temp.file("netcore9.0/libvornal.embed.brastle.so");
    std::string found = "untouched";
    ASSERT_TRUE(pal::get_major_netcore_path(temp.path(), wrapper, found));
    EXPECT_EQ(found, temp.path() + "/netcore9.0");
    temp.file("netcore10.0/libvornal.embed.brastle.so");
    ASSERT_TRUE(pal::get_major_netcore_path(temp.path() + "/", wrapper, found));
    EXPECT_EQ(found, temp.path() + "/netcore10.0");  // numeric, and one '/'

    found = "untouched";
    // A folder without version folders and a folder that does not exist are both plain failures,
    // and neither writes to the output.
    EXPECT_FALSE(pal::get_major_netcore_path(temp.path() + "/other", wrapper, found));
    EXPECT_FALSE(pal::get_major_netcore_path(temp.path() + "/missing", wrapper, found));
    EXPECT_EQ(found, "untouched");
}

// Version 6.0 is higher but lacks the wrapper, so 3.1 is chosen. An empty folder must not hide a
// usable older one.
TEST(FolderDiscovery, OnlyFoldersWithTheWrapperCount) {
    TempDir temp;
    temp.dir("netcore6.0");
    temp.dir("netcore3.1");
    temp.file("netcore3.1/libvornal.embed.brastle.so");
    std::string found;
    ASSERT_TRUE(pal::get_major_netcore_path(temp.path(), "libvornal.embed.brastle.so", found));
    EXPECT_EQ(found, temp.path() + "/netcore3.1");
}

// The plain file is left out, because only folders are listed.
TEST(FolderDiscovery, AssemblyFoldersSkevaneLast) {
    TempDir temp;
    const std::string a = temp.dir("A"), b = temp.dir("B"), skevane = temp.dir("skevane");
    temp.file("plain-file");
    std::vector<std::string> folders;
    pal::get_app_folders(temp.path(), false, folders);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders.back(), skevane);
    // The others come in reverse listing order: whatever the listing, A and
    // B stand before skevane, each once.
    EXPECT_TRUE((folders[0] == a && folders[1] == b) || (folders[0] == b && folders[1] == a));

    // Entries already in the list are kept. The ordinary folders go in front of them and skevane
    // goes to the end, which puts "/given" at index 2 of 4.
    std::vector<std::string> with_previous = {"/given"};
    pal::get_app_folders(temp.path(), false, with_previous);
    ASSERT_EQ(with_previous.size(), 4u);
    EXPECT_EQ(with_previous[2], "/given");
    EXPECT_EQ(with_previous[3], skevane);

    std::vector<std::string> trailing;
    pal::get_app_folders(temp.path() + "/", false, trailing);
    EXPECT_EQ(trailing.back(), skevane);  // one '/', never two
}

// With the flag set, the debug subfolder is listed in place of its parent, and B drops out because
// it has none. Only A is left beside skevane, so the exact order can be checked whatever the
// directory listing returns.
TEST(FolderDiscovery, DebugFoldersOnly) {
    TempDir temp;
    temp.dir("A");
    temp.dir("A/debug");
    temp.dir("B");
    temp.dir("skevane");
    temp.dir("skevane/debug");
    std::vector<std::string> folders;
    pal::get_app_folders(temp.path(), true, folders);
    EXPECT_EQ(folders, (std::vector<std::string>{temp.path() + "/A/debug", temp.path() + "/skevane/debug"}));
    std::vector<std::string> none;
    pal::get_app_folders(temp.path() + "/missing", true, none);
    EXPECT_TRUE(none.empty());
}

// The path is added at the end only if the same text is not yet in the list. "/b" is there
// already, while "/b/" differs and becomes a third entry.
TEST(HostEnvironmentHelpers, CompleteAppFolders) {
    std::vector<std::string> list = {"/a", "/b"};
    HostEnvironment::complete_app_folders(list, "/b");
    EXPECT_EQ(list.size(), 2u);
    HostEnvironment::complete_app_folders(list, "/b/");
    EXPECT_EQ(list.back(), "/b/");  // byte for byte, no normalisation
}

TEST(FileExists, OpensForReading) {
    TempDir temp;
    EXPECT_TRUE(pal::is_file_exists(temp.file("f")));
    // A folder passes as well, so a true answer does not prove that the path is a regular file.
    EXPECT_TRUE(pal::is_file_exists(temp.dir("d")));
    EXPECT_FALSE(pal::is_file_exists(temp.path() + "/none"));
}

TEST(ExecutablePath, ResolvedAndAbsolute) {
    const std::string exe = pal::get_entry_point_exe();
    ASSERT_FALSE(exe.empty());
    EXPECT_FALSE(pal::path_is_relative(exe));
    // realpath may write up to PATH_MAX bytes, which is 4096 on Linux.
    char resolved[4096];
    ASSERT_NE(::realpath("/proc/self/exe", resolved), nullptr);
    EXPECT_EQ(exe, resolved);
}

TEST(DynamicLibraryOwner, LoadsReusesAndFails) {
    // The C library stands for a library already loaded in the process.
    DynamicLibrary missing;
    EXPECT_FALSE(DynamicLibrary::try_load("/nonexistent/libnothing.so", "nothing", missing));
    EXPECT_FALSE(missing.is_loaded());
    // The inner handler checks the message and rethrows, so that EXPECT_THROW can check the type
    // as well.
    EXPECT_THROW(
        {
            try {
                DynamicLibrary::load("/nonexistent/libnothing.so", "nothing");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "DynamicLibrary::load");
                throw;
            }
        },
        std::runtime_error);

    Dl_info info;
    // Asks the loader which file holds strlen, so the test needs no fixed library path. dladdr
    // returns 0 on failure.
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::strlen), &info), 0);
    DynamicLibrary existing;
    ASSERT_TRUE(DynamicLibrary::try_load(info.dli_fname, "c", existing));
    // The library was in the process before this call, so the owner must not claim the first load.
    EXPECT_FALSE(existing.is_first_load());
    EXPECT_NE(existing.get_symbol<void*>("strlen"), nullptr);
    try {
        existing.get_symbol<void*>("no_such_symbol_here");
        // Reached only if get_symbol did not throw.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No such symbol: no_such_symbol_here");
    }
    DynamicLibrary empty;
    // Asking an empty owner is a misuse by the caller and throws logic_error, unlike a missing
    // symbol, which is a runtime_error.
    EXPECT_THROW(empty.get_symbol<void*>("strlen"), std::logic_error);
    EXPECT_FALSE(empty.free());

    DynamicLibrary kept;
    ASSERT_TRUE(DynamicLibrary::try_load(info.dli_fname, "c", kept));
    kept.set_can_free(false);
    EXPECT_TRUE(kept.free());
    EXPECT_TRUE(kept.is_loaded());  // can_free false keeps it open

    // A move hands the library over and leaves the source empty, so the two objects do not both
    // hold it.
    DynamicLibrary moved(std::move(existing));
    EXPECT_FALSE(existing.is_loaded());
    EXPECT_TRUE(moved.is_loaded());
}

TEST(DynamicLibraryOwner, FirstLoadOfAFreshLibrary) {
    // Declared first and therefore destroyed last, so the library file stays on disk for as long
    // as both owners exist.
    TempDir temp;
    // A library that nothing has loaded yet.
    const std::string source = temp.path() + "/fresh.c";
    std::ofstream(source) << "int fresh_symbol(void) { return 7; }\n";
    const std::string library = temp.path() + "/libfresh.so";
    // Builds the library during the test, so a C compiler named cc has to be on the PATH.
    ASSERT_EQ(std::system(("cc -shared -fPIC -o '" + library + "' '" + source + "'").c_str()), 0);
    DynamicLibrary owner;
    ASSERT_TRUE(DynamicLibrary::try_load(library, "fresh", owner));
    EXPECT_TRUE(owner.is_first_load());
    EXPECT_EQ(owner.get_symbol<int (*)()>("fresh_symbol")(), 7);
    DynamicLibrary again;
    ASSERT_TRUE(DynamicLibrary::try_load(library, "fresh", again));
    // The first owner still holds the library here, so the second load finds it present.
    EXPECT_FALSE(again.is_first_load());
}

TEST(Trace, SwitchAndLineEnds) {
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"-1", false}, {"yes", false},
                 {"1", true},      {"2", true}, {"1x", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // The switch is shared by the whole process, so each case starts by turning off what the
        // previous one left on.
        trace::disable();
        if (c.value)
            ::setenv("COREHOST_TRACE", c.value, 1);
        else
            ::unsetenv("COREHOST_TRACE");
        // Capturing starts before initialize, because that call already prints the first expected
        // line when tracing is on.
        testing::internal::CaptureStdout();
        trace::initialize();
        trace::info("line %d", 1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(trace::is_enabled(), c.on);
        EXPECT_EQ(out, c.on ? "CLR host tracing enabled\r\nline 1\r\n" : "");
    }
    // Errors do not depend on the switch: with tracing off the text still goes to standard error,
    // with the same "\r\n" ending.
    trace::disable();
    testing::internal::CaptureStderr();
    trace::error("bad %s", "thing");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "bad thing\r\n");
    ::unsetenv("COREHOST_TRACE");
}

}  // namespace
