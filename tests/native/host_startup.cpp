// Start-up scenarios of the host against the stand-in platform, each in a
// fresh process of host_probe with its own environment and folder layout.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// HOST_PROBE and the two STANDIN macros are not defined here, so the build has to pass them as
// string literals. They name the probe to start and the libraries that are copied into each
// layout.
const std::string kProbe = HOST_PROBE;
const std::string kNetcore = STANDIN_NETCORE_DIR;
const std::string kAssembly = STANDIN_ASSEMBLY;
// The names under which the layout stores the copies. They also appear in the expected trace
// output, so a changed name must agree with the one the host looks for.
const std::string kWrapperName = "libvornal.embed.brastle.so";
const std::string kRuntimeName = "libcoreclr.so";
const std::string kAssemblyName = "WrpInterop.Vornal.Daror.so";

// Opens the target with truncation, so copying onto an existing file replaces it;
// MissingExportFailsTheSameWayAgain swaps the wrapper that way. The mode set at the end matters
// for the copied probe, which execve refuses without execute permission.
void copy_file(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    ::chmod(to.c_str(), 0755);
}

// A platform laid out in a scratch folder:
//   dotnet/netcore3.1/ wrapper and runtime, assemblies/A/ the interop
//   assembly, assemblies/skevane/.
class Layout {
public:
    // mkdtemp writes the unique name over the six X characters, so the pattern has to be a
    // writable array and not a pointer to a literal.
    Layout() {
        char pattern[] = "/tmp/zaviz-startup-XXXXXX";
        root = ::mkdtemp(pattern);
        dotnet = root + "/dotnet";
        netcore = dotnet + "/netcore3.1";
        assemblies = root + "/assemblies";
        // Parents come before their subfolders, because mkdir creates one level at a time.
        for (const std::string& dir : {dotnet, netcore, assemblies, assemblies + "/A", assemblies + "/skevane"})
            ::mkdir(dir.c_str(), 0755);
        copy_file(kNetcore + "/" + kWrapperName, netcore + "/" + kWrapperName);
        copy_file(kNetcore + "/" + kRuntimeName, netcore + "/" + kRuntimeName);
        copy_file(kAssembly, assemblies + "/A/" + kAssemblyName);
        // Only the path is set here. The file does not exist until something writes to it.
        events = root + "/events.log";
    }
    // Also runs when an ASSERT_ macro ends a test early, since that is an ordinary return from the
    // test body.
    ~Layout() { std::system(("rm -rf '" + root + "'").c_str()); }

    // Returns a fresh map on every call, so a test can change or add entries without touching the
    // layout. The first variable names the parent folder dotnet, not netcore3.1, which leaves
    // finding the version folder to the host.
    std::map<std::string, std::string> variables() const {
        return {{"NETCORE_WRAPPER_NETCORE_DIR_vornal", dotnet},
                {"NETCORE_WRAPPER_ASSEMBLY_DIR_vornal", assemblies},
                {"ZAVIZ_STANDIN_EVENTS", events}};
    }
    // Gives an empty string when the log was never created, because the unopened stream delivers
    // no characters. The test without the package word relies on this.
    std::string read_events() const {
        std::ifstream in(events);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Path of the interop assembly copy, which tests pass to the probe after --control.
    std::string control() const { return assemblies + "/A/" + kAssemblyName; }

    std::string root, dotnet, netcore, assemblies, events;
};

// What one probe run left behind: its standard output, and its exit code or -1 when the pipe could
// not be made or the process did not exit normally.
struct Result {
    std::string out;
    int status = -1;
    // The line end must follow the text at once, but the text may start anywhere in a line. So
    // "app_paths: /r" is not found in "app_paths: /r:/r", which is how a folder appended twice is
    // noticed. Trace lines end in "\r\n" and never match, so tests search for those with find.
    bool has(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }
};

// Runs the probe with only the given variables set (and PATH).
Result run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
           const std::string& exe = kProbe) {
    int pipe_fds[2];
    // The default result has no output and status -1, so checks for expected output fail instead
    // of passing by accident.
    if (::pipe(pipe_fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], 1);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        // The environment is built from nothing, so variables set in the shell or on a build
        // machine cannot steer the host under test.
        std::vector<std::string> env_text;
        if (const char* path = ::getenv("PATH")) env_text.push_back(std::string("PATH=") + path);
        // Passed on when set, so a run under the sanitizers keeps its preloaded library and
        // options in the child.
        for (const char* keep : {"LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = ::getenv(keep)) env_text.push_back(std::string(keep) + "=" + value);
        for (const auto& kv : env) env_text.push_back(kv.first + "=" + kv.second);
        std::vector<char*> envp, argv;
        // The pointers are taken only after env_text has its final size. A later push_back could
        // move the strings and leave the pointers dangling. The same order is kept for all and
        // argv below.
        for (auto& e : env_text) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        // By convention the first argument is the program itself; the caller's arguments follow
        // it.
        std::vector<std::string> all = {exe};
        all.insert(all.end(), args.begin(), args.end());
        for (auto& a : all) argv.push_back(&a[0]);
        // execve finds the end of both arrays by their null pointer.
        argv.push_back(nullptr);
        ::execve(exe.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    Result result;
    // The write end in this process had to be closed first, or read would never report the end of
    // the output. The output is drained before waitpid because a child that fills the pipe blocks
    // until someone reads, and both sides would then wait for each other.
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, and a failed execve gives 127 from the _exit above, so
    // neither can be taken for a normal exit with 0.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Cuts at the last slash and drops it: "/b/host_probe" gives "/b". A path without a slash comes
// back whole.
std::string directory_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Rebuilds the full error text for a failed bind. The status is printed as a signed decimal, so
// 0x80070002 cast to int appears as -2147024894.
std::string binding_message(const std::string& type, const std::string& member, int status) {
    return "While initializing the host for the '" + type +
           " (Assembly=WrpInterop.Vornal.Daror)' type, an error occurred - Method '" + member +
           "' not found (error=" + std::to_string(status) + ")";
}

// With no variables set the host looks in the folder of its own executable. The first half puts
// all it needs there, the second runs the probe where the wrapper is absent.
TEST(Startup, NoVariablesUsesTheExecutableDirectory) {
    Layout layout;
    // Everything beside the executable: the one folder serves for all.
    const std::string probe = layout.root + "/probe";
    copy_file(kProbe, probe);
    copy_file(kNetcore + "/" + kWrapperName, layout.root + "/" + kWrapperName);
    copy_file(kNetcore + "/" + kRuntimeName, layout.root + "/" + kRuntimeName);
    copy_file(kAssembly, layout.root + "/" + kAssemblyName);
    const Result beside = run({}, {}, probe);
    EXPECT_TRUE(beside.has("start: ok")) << beside.out;
    EXPECT_TRUE(beside.has("netcore_dir: " + layout.root)) << beside.out;
    EXPECT_TRUE(beside.has("app_paths: " + layout.root)) << beside.out;  // not appended twice
    EXPECT_TRUE(beside.has("exchange: ok")) << beside.out;
    EXPECT_TRUE(beside.has("object: ok")) << beside.out;

    // The probe of the build has no wrapper library beside it.
    const Result bare = run({}, {{"COREHOST_TRACE", "1"}});
    EXPECT_TRUE(bare.has("start: runtime_error: DynamicLibrary::load")) << bare.out;
    // Tracing is on in this run so that the chosen folder and the path tried without success can
    // be read from the output.
    EXPECT_NE(bare.out.find("NETCORE_DIR: '" + directory_of(kProbe) + "'\r\n"), std::string::npos) << bare.out;
    EXPECT_NE(bare.out.find("No: '" + directory_of(kProbe) + "/" + kWrapperName + "'\r\n"), std::string::npos);
}

TEST(Startup, AssemblyFoldersAndDomainProperties) {
    Layout layout;
    const Result result = run({}, layout.variables());
    ASSERT_TRUE(result.has("start: ok")) << result.out;
    // The expected search order: the assembly subfolders with skevane last among them, then the
    // version folder that was found under dotnet.
    const std::string paths = layout.assemblies + "/A:" + layout.assemblies + "/skevane:" + layout.netcore;
    EXPECT_TRUE(result.has("netcore_dir: " + layout.netcore)) << result.out;
    EXPECT_TRUE(result.has("app_paths: " + paths)) << result.out;
    EXPECT_TRUE(result.has("domain: 1"));
    EXPECT_TRUE(result.has("exchange: ok")) << result.out;
    EXPECT_TRUE(result.has("object: ok")) << result.out;
    const std::string events = layout.read_events();
    // The five properties in the exact order in which they are logged. They are compared as one
    // block right after "count=5", so a missing, extra or reordered property fails the test.
    const std::string expected_properties = "property TRUSTED_PLATFORM_ASSEMBLIES=\n"
                                            "property APP_PATHS=" + paths + "\n"
                                            "property APP_NI_PATHS=" + paths + "\n"
                                            "property NATIVE_DLL_SEARCH_DIRECTORIES=" + paths + "\n"
                                            "property AppDomainCompatSwitch=UseLatestBehaviorWhenTFMNotSpecified\n";
    EXPECT_NE(events.find("brastle_load " + layout.netcore + "/" + kRuntimeName + "\n"), std::string::npos) << events;
    EXPECT_NE(events.find("domain=VornalCLRHostDomain count=5\n" + expected_properties), std::string::npos)
        << events;
    // This process loaded the runtime, so it shuts it down at exit.
    EXPECT_NE(events.find("brastle_shutdown\n"), std::string::npos) << events;
}

// Two ways to find no assembly subfolder: a path that does not exist, and netcore3.1, which exists
// but holds only files. Both must leave the netcore directory as the only entry.
TEST(Startup, EmptyOrMissingAssemblyFolderLeavesTheNetcoreDirectory) {
    Layout layout;
    for (const std::string& folder : {layout.root + "/missing", layout.netcore}) {
        auto env = layout.variables();
        env["NETCORE_WRAPPER_ASSEMBLY_DIR_vornal"] = folder;
        const Result result = run({}, env);
        EXPECT_TRUE(result.has("app_paths: " + layout.netcore)) << result.out;
        // The interop assembly is not in APP_PATHS: the first bind fails.
        EXPECT_TRUE(result.has("exchange: fail: " +
                               binding_message("Vornal.Quelda.Interop.ExchangeHost", "GetTypeName",
                                               static_cast<int>(0x80070002u))))
            << result.out;
    }
}

// A version folder counts only if it holds the wrapper. Here netcore6.0 is empty, so the host
// turns to the folder of the executable, which has no wrapper either, and the load fails.
TEST(Startup, VersionFoldersWithoutTheWrapperFallBackToTheExecutable) {
    Layout layout;
    ::mkdir((layout.root + "/empty").c_str(), 0755);
    ::mkdir((layout.root + "/empty/netcore6.0").c_str(), 0755);
    auto env = layout.variables();
    env["NETCORE_WRAPPER_NETCORE_DIR_vornal"] = layout.root + "/empty";
    env["COREHOST_TRACE"] = "1";
    const Result result = run({}, env);
    EXPECT_NE(result.out.find("NETCORE_DIR: '" + directory_of(kProbe) + "'\r\n"), std::string::npos) << result.out;
    EXPECT_TRUE(result.has("start: runtime_error: DynamicLibrary::load")) << result.out;
}

// The probe first loads the wrapper itself and, in the first run, also starts the runtime through
// it. The host then has to join what is already there and not start a second one.
TEST(Startup, WrapperLoadedByAnotherModule) {
    Layout layout;
    const std::string wrapper = layout.netcore + "/" + kWrapperName;
    // Only the A folder is handed to the preloading side, which is enough for the interop assembly
    // to be found.
    const std::string paths = layout.assemblies + "/A";
    const Result result = run({"--preload", wrapper, "--preload-start", layout.netcore + "/" + kRuntimeName, paths},
                              layout.variables());
    ASSERT_TRUE(result.has("preload-start: 1 0")) << result.out;
    EXPECT_TRUE(result.has("start: ok")) << result.out;
    EXPECT_TRUE(result.has("domain: 1")) << result.out;
    EXPECT_TRUE(result.has("exchange: ok")) << result.out;
    const std::string events = layout.read_events();
    // Only the other module loaded the runtime and created a domain; nobody
    // shuts it down at exit.
    EXPECT_EQ(events.find("brastle_load"), events.rfind("brastle_load")) << events;
    // VornalCLRHostDomain is the name logged when the host creates the domain itself, as in
    // AssemblyFoldersAndDomainProperties. Its absence shows that the existing domain was used.
    EXPECT_EQ(events.find("domain=VornalCLRHostDomain"), std::string::npos) << events;
    EXPECT_EQ(events.find("brastle_shutdown"), std::string::npos) << events;

    // Loaded but without a domain: the flag is the wrapper's answer and
    // binding goes to the wrapper all the same.
    const Result no_domain = run({"--preload", wrapper}, layout.variables());
    EXPECT_TRUE(no_domain.has("start: ok")) << no_domain.out;
    EXPECT_TRUE(no_domain.has("domain: 0")) << no_domain.out;
    // Start still succeeds without a domain, so the trouble shows only at the first bind. The
    // status 0x8000ffff is printed as -2147418113.
    EXPECT_TRUE(no_domain.has("exchange: fail: " + binding_message("Vornal.Quelda.Interop.ExchangeHost",
                                                                   "GetTypeName", static_cast<int>(0x8000ffffu))))
        << no_domain.out;
}

TEST(Startup, TraceSwitch) {
    Layout layout;
    // The start of a successful traced run, in order. PRODUCT_ASSEMBLY_DIR repeats the joined
    // search path, and the two Loading lines show the wrapper being loaded before the runtime.
    const std::string trace_lines[] = {
        "CLR host tracing enabled",
        "Initializing .NET Core host...",
        "NETCORE_DIR: '" + layout.netcore + "'",
        "PRODUCT_ASSEMBLY_DIR: '" + layout.assemblies + "/A:" + layout.assemblies + "/skevane:" + layout.netcore + "'",
        "Loading: '" + layout.netcore + "/" + kWrapperName + "'",
        "Try get module...",
        "No existed module...",
        "wrap dll loaded",
        "Loading2: '" + layout.netcore + "/" + kRuntimeName + "'",
        ".NET Core host ready.",
        "Creating default AppDomain...",
    };
    // The leading number of the value decides: "1x" reads as 1 and turns tracing on, while "yes"
    // and the empty value yield no number and leave it off.
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{"0", false}, {"1", true}, {"yes", false}, {"2", true}, {"1x", true}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto env = layout.variables();
        env["COREHOST_TRACE"] = c.value;
        const Result result = run({}, env);
        std::string expected;
        for (const auto& line : trace_lines) expected += line + "\r\n";
        if (c.on) {
            // Position 0 means that the trace lines open the output, in this order and with
            // nothing between them.
            EXPECT_EQ(result.out.find(expected), 0u) << result.out;
            EXPECT_NE(result.out.find("Default AppDomain ready.\r\n"), std::string::npos);
            EXPECT_NE(result.out.find(".NET Core host is down: 0\r\n"), std::string::npos);
        } else {
            // The probe ends its own lines with a bare "\n", so a single "\r\n" would be enough to
            // show that tracing was on.
            EXPECT_EQ(result.out.find("\r\n"), std::string::npos) << result.out;
        }
    }
}

TEST(Startup, MissingExportFailsTheSameWayAgain) {
    Layout layout;
    // Replaces the good wrapper in the layout by a build whose brastle_shutdown symbol cannot be
    // found.
    copy_file(STANDIN_NO_SHUTDOWN, layout.netcore + "/" + kWrapperName);
    const Result result = run({"--attempts", "2"}, layout.variables());
    const std::string line = "start: runtime_error: No such symbol: brastle_shutdown";
    const auto first = result.out.find(line);
    ASSERT_NE(first, std::string::npos) << result.out;
    // Searching from first + 1 finds the line of the second attempt. The same message twice shows
    // that a failed start is not taken for a finished one when start is called again.
    EXPECT_NE(result.out.find(line, first + 1), std::string::npos) << result.out;
    // No attempt got as far as the exchange step.
    EXPECT_EQ(result.out.find("exchange:"), std::string::npos);
}

TEST(Startup, RuntimeMissingFailsTheSameWayAgain) {
    Layout layout;
    ::unlink((layout.netcore + "/" + kRuntimeName).c_str());
    const Result result = run({"--attempts", "2"}, layout.variables());
    // The wrapper is still in place and loads; the failure comes from the runtime file removed
    // above.
    const std::string line = "start: runtime_error: init coreclr wap";
    const auto first = result.out.find(line);
    ASSERT_NE(first, std::string::npos) << result.out;
    EXPECT_NE(result.out.find(line, first + 1), std::string::npos) << result.out;
}

TEST(Startup, RefusedDomainFailsTheSameWayAgain) {
    Layout layout;
    auto env = layout.variables();
    env["ZAVIZ_STANDIN_INIT_STATUS"] = "0x80004005";
    const Result result = run({"--attempts", "2"}, env);
    // The exception carries the status as an unsigned number, so 0x80004005 reads 2147500037 here,
    // while the message shows it in hexadecimal.
    const std::string line = "start: HostException 2147500037: coreclr_initialize failed - status:0x80004005";
    const auto first = result.out.find(line);
    ASSERT_NE(first, std::string::npos) << result.out;
    EXPECT_NE(result.out.find(line, first + 1), std::string::npos) << result.out;
    // The domain was never created: nothing to shut down.
    EXPECT_EQ(layout.read_events().find("brastle_shutdown"), std::string::npos);
}

TEST(Startup, MissingPackageWordFailsCleanlyBeforeAnythingIsOpen) {
    Layout layout;
    const Result result = run({"--no-package"}, layout.variables());
    EXPECT_NE(result.out.find("start: invalid_argument: "), std::string::npos) << result.out;
    // Exit code 0 shows that the exception was caught and printed and that the process ended
    // normally.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(layout.read_events(), "");
}

// Returns the lines after the "binds:" marker; 7 is the length of the marker with its line end.
// Call it only on output that contains the marker. Both callers pass --control.
std::vector<std::string> bind_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out.substr(out.find("binds:\n") + 7));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

TEST(Startup, ExchangeHostBindsInOrderAndStopsAtTheFirstFailure) {
    Layout layout;
    auto env = layout.variables();
    // Entries have the form Type::Member=status. The chosen member is the last in the list below,
    // so the 14 binds before it succeed.
    env["ZAVIZ_STANDIN_FAIL_BIND"] = "Vornal.Quelda.Interop.ExchangeHost::BoxStcTarget=-3";
    const Result result = run({"--attempts", "2", "--control", layout.control()}, env);
    const std::string failure =
        "exchange: fail: " + binding_message("Vornal.Quelda.Interop.ExchangeHost", "BoxStcTarget", -3);
    const auto first = result.out.find(failure);
    ASSERT_NE(first, std::string::npos) << result.out;
    EXPECT_NE(result.out.find(failure, first + 1), std::string::npos) << result.out;
    // The order is part of the check. FreeInstance stands twice because two binds of that name are
    // expected.
    const std::vector<std::string> members = {
        "GetTypeName",       "SetExceptionCallback",      "SetCatchAndClearErrorCallback",
        "SetU16StrBuilderCallback", "SetPyUnraisableStrBuilderCallback", "SetPyStrBuilderCallback",
        "SetPyBytesBuilderCallback", "SetPyObjApiCallbacks", "SetPyStaticCallbacks",
        "SetPyGenericCallbacks", "FreePendingArgs", "FreeInstance", "FreeInstance", "InitServices",
        "BoxStcTarget"};
    // Thirty lines in all, with " 0" after each member except the fifteenth of each round, which
    // carries the injected -3.
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round)  // each attempt binds all 15 again
        for (std::size_t i = 0; i < members.size(); ++i)
            expected.push_back("Vornal.Quelda.Interop.ExchangeHost::" + members[i] +
                               (i + 1 == members.size() ? " -3" : " 0"));
    // Comparing the whole list also catches a bind made after the failure.
    EXPECT_EQ(bind_lines(result.out), expected);
}

// Both binds are set to fail, each with its own status. Only the first one requested can be
// reported, so the 6 in the message proves the order.
TEST(Startup, UnraisableBuilderIsRequestedBeforeTheStrBuilder) {
    Layout layout;
    auto env = layout.variables();
    env["ZAVIZ_STANDIN_FAIL_BIND"] =
        "Vornal.Quelda.Interop.ExchangeHost::SetPyStrBuilderCallback=5;"
        "Vornal.Quelda.Interop.ExchangeHost::SetPyUnraisableStrBuilderCallback=6";
    const Result result = run({}, env);
    EXPECT_TRUE(result.has("exchange: fail: " + binding_message("Vornal.Quelda.Interop.ExchangeHost",
                                                                "SetPyUnraisableStrBuilderCallback", 6)))
        << result.out;
}

// Unlike the exchange host, which binds everything again on the next attempt, the object host
// keeps its failure. The second attempt reports the same error without asking the wrapper again.
TEST(Startup, ObjectHostFailureStaysWithoutANewBinding) {
    Layout layout;
    for (const char* member : {"Dispose", "IsTypeOf", "GetTypeName"}) {
        SCOPED_TRACE(member);
        auto env = layout.variables();
        env["ZAVIZ_STANDIN_FAIL_BIND"] = std::string("Vornal.Quelda.Interop.ObjectHost::") + member + "=-2146233069";
        const Result result = run({"--attempts", "2", "--control", layout.control()}, env);
        const std::string failure =
            "object: fail: " + binding_message("Vornal.Quelda.Interop.ObjectHost", member, -2146233069);
        const auto first = result.out.find(failure);
        ASSERT_NE(first, std::string::npos) << result.out;
        EXPECT_NE(result.out.find(failure, first + 1), std::string::npos) << result.out;
        int object_binds_of_member = 0;
        // rfind with position 0 tests for a prefix only. The space after the member name keeps a
        // longer name with the same beginning from being counted.
        for (const auto& line : bind_lines(result.out))
            if (line.rfind(std::string("Vornal.Quelda.Interop.ObjectHost::") + member + " ", 0) == 0)
                ++object_binds_of_member;
        EXPECT_EQ(object_binds_of_member, 1);
    }
}

}  // namespace
