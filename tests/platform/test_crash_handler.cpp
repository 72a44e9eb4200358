#include "platform/CrashHandler.h"

#include "support/LogWait.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Crashes on purpose. Exported (the program is linked with its symbols exported) so that the
// report can name them, never inlined, and left alone by the sanitizers, which would otherwise
// stop the program before the fault happens.
#define KV2_CRASHING extern "C" __attribute__((noinline, no_sanitize("address", "undefined")))

KV2_CRASHING void CrashByNullWrite()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

KV2_CRASHING void CrashOnWorkerThread()
{
    std::thread worker(CrashByNullWrite);
    worker.join();
}

KV2_CRASHING int CrashByDivision()
{
    volatile int zero = 0;
    return 7 / zero;
}

KV2_CRASHING int CrashByRecursion(int depth)
{
    static volatile int limit = 1 << 30; // never reached: the stack ends first
    volatile char frame[512];
    frame[0] = char(depth);
    return depth < limit ? CrashByRecursion(depth + 1) + frame[0] : 0;
}

KV2_CRASHING void CrashByAbort()
{
    std::abort();
}

KV2_CRASHING void CrashByUncaughtException()
{
    throw std::runtime_error("the save file vanished");
}

struct cPureCaller
{
    cPureCaller() { CallThrough(); }
    virtual ~cPureCaller() = default;
    virtual void Act() = 0;
    __attribute__((noinline)) void CallThrough() { Act(); }
};

struct cImpureCaller : cPureCaller
{
    void Act() override {}
};

KV2_CRASHING void CrashByPureVirtualCall()
{
    cImpureCaller caller;
}

namespace
{
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::filesystem::path> CrashFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("crash_log_", 0) == 0)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Runs crash in a child with the handlers installed and returns its wait status.
int RunCrashingChild(void (*crash)(), const std::filesystem::path& log, const std::filesystem::path& folder)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        platform::SetCrashReportFiles(log.string(), folder.string());
        platform::InstallCrashHandlers();
        // On a thread of its own, so that nothing of the test framework catches what the child
        // throws and no frame unwinds before the report is written.
        // The crashing thread gets its alternate stack as the engine's threads do: without one a
        // stack overflow has nowhere to run the handler (a sanitizer happens to give every thread
        // one, a plain build does not).
        std::thread(
            [crash]
            {
                platform::PrepareThreadForCrashReports();
                crash();
            })
            .join();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

struct sCrashCase
{
    const char* name;
    void (*crash)();
    int signal;
    const char* exceptionName;
    const char* function; // in one of the first frames of the stack trace
    const char* cause;    // the "Cause:" line, or null when there is none
};

class CrashReportTest : public ::testing::TestWithParam<sCrashCase>
{
protected:
    cTestHome m_home{"kv2_crash_"};
};

TEST_P(CrashReportTest, LeavesTheReportInTheLogAndTheCrashFileAndEndsBySignal)
{
    const sCrashCase& c = GetParam();
    const std::filesystem::path folder = m_home.Root() / "logs";
    std::filesystem::create_directories(folder);
    const std::filesystem::path log = m_home.Root() / "kv2.txt";
    std::ofstream(log) << "======== kv2 Log ========\n";

    const int status = RunCrashingChild(c.crash, log, folder);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);

    const std::string text = ReadFile(log);
    ASSERT_EQ(text.rfind("======== kv2 Log ========\n==========CRASH==========\n", 0), 0u) << text;
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GT(lines.size(), 10u) << text;
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(Date: \d\d-\d\d-\d\d \d\d:\d\d:\d\d)"))) << lines[2];
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(   0x[0-9A-F]{16} - /.+)"))) << lines[3];

    const auto find = [&](const std::string& start)
    {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    const std::string faultStart =
        "test_crash_handler caused an " + std::string(c.exceptionName) + " in module ";
    const auto fault = find(faultStart);
    ASSERT_NE(fault, lines.end()) << text;
    // A blank line ends the module list, just before the fault (or its cause).
    EXPECT_TRUE((fault - 1)->empty() || (fault - 2)->empty()) << text;
    EXPECT_TRUE(std::regex_search(*fault, std::regex(R"( at [0-9A-F]{4}:[0-9A-F]{16})"))) << *fault;
    if (c.cause)
    {
        EXPECT_EQ(*(fault - 1), "Cause: " + std::string(c.cause));
    }
    const auto registers = find("RAX=");
    ASSERT_NE(registers, lines.end()) << text;
    EXPECT_TRUE(std::regex_search(*(registers + 1), std::regex(R"(RIP=[0-9A-F]{16}  FLG=)")))
        << *(registers + 1);

    const auto trace = find("Stack trace:");
    ASSERT_NE(trace, lines.end()) << text;
    const auto sources = find("Source lines:");
    ASSERT_NE(sources, lines.end()) << text;
    bool named = false;
    for (auto frame = trace + 1; frame != sources && frame < trace + 14; ++frame)
    {
        EXPECT_TRUE(std::regex_search(*frame, std::regex(R"(^[0-9A-F]{4}:[0-9A-F]{16} )"))) << *frame;
        named = named || frame->find(c.function) != std::string::npos;
    }
    // The trace starts at the faulting instruction, not in the handler.
    std::smatch rip;
    ASSERT_TRUE(std::regex_search(*(registers + 1), rip, std::regex("RIP=([0-9A-F]{16})")));
    EXPECT_EQ((trace + 1)->substr(5, 16), rip[1].str());
    EXPECT_TRUE(named) << "no frame names " << c.function << " in\n" << text;
    // The source lines name the crashing function, demangled, with its file and line from this
    // program's debug information.
    const std::regex source("  #\\d\\d .*" + std::string(c.function) +
                            R"(.* at .*tests/platform/test_crash_handler\.cpp:\d+)");
    EXPECT_TRUE(std::any_of(sources + 1, lines.end(),
                            [&](const std::string& line) { return std::regex_search(line, source); }))
        << text;

    const std::vector<std::filesystem::path> files = CrashFiles(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(crash_log_\d{8}-\d{6}\.dmp)")));
    const std::string dump = ReadFile(files[0]);
    // The crash file holds the report as written to the log, then the stack's raw words.
    EXPECT_EQ(dump.substr(0, text.size() - 26), text.substr(26));
    EXPECT_TRUE(std::regex_search(
        dump, std::regex(R"(\nStack words from 0x[0-9A-F]{16}:\n[0-9A-F]{16}: [0-9A-F]{16})")));
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashReportTest,
    ::testing::Values(sCrashCase{"NullWrite", CrashByNullWrite, SIGSEGV, "EXCEPTION_ACCESS_VIOLATION",
                                 "CrashByNullWrite", nullptr},
                      sCrashCase{"WorkerThread", CrashOnWorkerThread, SIGSEGV, "EXCEPTION_ACCESS_VIOLATION",
                                 "CrashByNullWrite", nullptr},
                      sCrashCase{"DivisionByZero", [] { CrashByDivision(); }, SIGFPE,
                                 "EXCEPTION_INT_DIVIDE_BY_ZERO", "CrashByDivision", nullptr},
                      sCrashCase{"StackOverflow", [] { CrashByRecursion(0); }, SIGSEGV,
                                 "EXCEPTION_STACK_OVERFLOW", "CrashByRecursion", nullptr},
                      sCrashCase{"Abort", CrashByAbort, SIGABRT, "SIGABRT", "CrashByAbort", nullptr},
                      sCrashCase{"PureVirtualCall", CrashByPureVirtualCall, SIGABRT, "SIGABRT",
                                 "CrashByPureVirtualCall", "pure virtual function call"},
                      sCrashCase{"UncaughtException", CrashByUncaughtException, SIGABRT, "SIGABRT",
                                 "CrashByUncaughtException",
                                 "uncaught exception of type std::runtime_error: the save file vanished"}),
    [](const ::testing::TestParamInfo<sCrashCase>& info) { return std::string(info.param.name); });

TEST(CrashReport, SecondCrashInTheSameSecondKeepsTheFirstFile)
{
    cTestHome home("kv2_crash_");
    const std::filesystem::path folder = home.Root();
    // The names of the next few seconds are taken already, as by an earlier crash.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::vector<std::filesystem::path> taken;
    for (int s = 0; s < 5; ++s)
    {
        char name[64];
        const platform::sCrashTime time = platform::GetCrashTime(now + s, local.tm_gmtoff);
        platform::FormatCrashFileName(time, name, sizeof(name));
        taken.push_back(folder / name);
        std::ofstream(taken.back()) << "earlier crash";
    }
    const int status = RunCrashingChild(CrashByAbort, "", folder);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    for (const auto& path : taken)
        EXPECT_EQ(ReadFile(path), "earlier crash");
    const std::vector<std::filesystem::path> files = CrashFiles(folder);
    ASSERT_EQ(files.size(), taken.size() + 1);
    const auto added = std::find_if(
        files.begin(), files.end(),
        [](const auto& path) {
            return std::regex_match(path.filename().string(), std::regex(R"(crash_log_\d{8}-\d{6}-2\.dmp)"));
        });
    ASSERT_NE(added, files.end());
    EXPECT_EQ(ReadFile(*added).rfind("==========CRASH==========\n", 0), 0u);
}

// The log goes on writing at its own offset after a crash (another thread, or here a process that
// shares the log's descriptor): what it writes must land after the report, never on it.
TEST(CrashReport, LaterLogWritesGoAfterTheReport)
{
    cTestHome home("kv2_crash_");
    const std::filesystem::path log = home.Root() / "kv2.txt";
    const std::string header = "======== kv2 Log ========\n";
    std::ofstream(log) << header;
    int writerDone[2];
    ASSERT_EQ(pipe(writerDone), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        close(writerDone[0]);
        // The log's own descriptor: read-write at its own offset, as the log opens it.
        const int logFd = open(log.c_str(), O_RDWR);
        lseek(logFd, 0, SEEK_END);
        int crashed[2];
        if (logFd < 0 || pipe(crashed) != 0)
            _exit(2);
        if (fork() == 0)
        {
            close(crashed[1]);
            char byte;
            while (read(crashed[0], &byte, 1) > 0)
            {
            }
            // The crashing process is gone; the log writes one more line.
            static const char kLine[] = "a line logged after the crash\n";
            _exit(write(logFd, kLine, sizeof(kLine) - 1) == ssize_t(sizeof(kLine) - 1) ? 0 : 1);
        }
        close(crashed[0]);
        close(writerDone[1]);
        platform::SetCrashReportFiles(log.string(), home.Root().string());
        platform::InstallCrashHandlers();
        []() noexcept { CrashByNullWrite(); }();
        _exit(0);
    }
    close(writerDone[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    char byte;
    while (read(writerDone[0], &byte, 1) > 0)
    {
    }
    close(writerDone[0]);

    const std::string text = ReadFile(log);
    ASSERT_EQ(text.rfind(header + "==========CRASH==========\n", 0), 0u) << text;
    const size_t sources = text.find("\nSource lines:\n");
    EXPECT_NE(sources, std::string::npos) << text;
    const std::string late = "a line logged after the crash\n";
    ASSERT_GE(text.size(), late.size());
    EXPECT_EQ(text.substr(text.size() - late.size()), late) << text;
}

// Forks a child that installs the crash handlers, reporting to log, and then waits for signals;
// returns once the handlers are in place. A symbolizerFolder is searched first for addr2line.
pid_t StartChildWaitingForSignals(const std::filesystem::path& log, const std::filesystem::path& folder,
                                  const std::filesystem::path& symbolizerFolder = {})
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        platform::SetCrashReportFiles(log.string(), folder.string());
        if (!symbolizerFolder.empty())
        {
            // The symbolizer is looked for when the handlers go in.
            platform::UninstallCrashHandlers();
            const char* path = std::getenv("PATH");
            setenv("PATH", (symbolizerFolder.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
        }
        platform::InstallCrashHandlers();
        if (write(ready[1], "r", 1) != 1)
            _exit(2);
        for (;;)
            pause();
    }
    char byte = 0;
    const bool started = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    close(ready[1]);
    return started ? child : -1;
}

// kill -SEGV from another process is no access violation: the report says the signal was sent,
// and by whom, and reads no fault address out of the sender's fields.
TEST(CrashReport, ASignalSentByAnotherProcessNamesTheSender)
{
    cTestHome home("kv2_crash_");
    const std::filesystem::path log = home.Root() / "kv2.txt";
    std::ofstream(log) << "======== kv2 Log ========\n";
    const pid_t child = StartChildWaitingForSignals(log, home.Root());
    ASSERT_GT(child, 0);
    ASSERT_EQ(kill(child, SIGSEGV), 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const std::string text = ReadFile(log);
    const std::regex sent("\ntest_crash_handler was sent SIGSEGV by process " + std::to_string(getpid()) +
                          R"( \(.+\) of user )" + std::to_string(getuid()) +
                          R"( while in module \S+ at [0-9A-F]{4}:[0-9A-F]{16})");
    EXPECT_TRUE(std::regex_search(text, sent)) << text;
    EXPECT_EQ(text.find("Accessed address"), std::string::npos) << text;
    EXPECT_EQ(text.find("EXCEPTION_"), std::string::npos) << text;
    EXPECT_NE(text.find("Stack trace:"), std::string::npos) << text;
}

// The program name found first on the search path, or empty.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
    {
        const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

// Whether the process has no signal waiting to be delivered, to any of its threads or to itself.
bool NoSignalPending(pid_t process)
{
    std::istringstream status(ReadFile("/proc/" + std::to_string(process) + "/status"));
    int seen = 0;
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind("SigPnd:", 0) != 0 && line.rfind("ShdPnd:", 0) != 0)
            continue;
        ++seen;
        if (line.find_first_not_of("0\t ", 7) != std::string::npos)
            return false;
    }
    return seen == 2;
}

// A burst of fatal signals from outside (SEGV, SEGV, ABRT, as a watchdog that kills hard may send)
// arriving while the first one's report is written: that report is written whole, is the only one,
// and the process ends by the first signal.
TEST(CrashReport, ABurstOfSignalsKeepsTheFirstSignalsReport)
{
    cTestHome home("kv2_crash_");
    const std::filesystem::path log = home.Root() / "kv2.txt";
    std::ofstream(log) << "======== kv2 Log ========\n";
    // The report's source lines come from addr2line, run inside the handler: a stand-in says when it
    // starts and holds the report there until the test opens its gate, then hands over to the real
    // one. The symbolizer runs with a bare environment, hence the full paths.
    const std::string addr2line = FindProgram("addr2line");
    const std::string sleep = FindProgram("sleep");
    ASSERT_FALSE(addr2line.empty());
    ASSERT_FALSE(sleep.empty());
    const std::filesystem::path gate = home.Root() / "gate";
    std::filesystem::create_directories(gate);
    const std::filesystem::path started = gate / "started";
    const std::filesystem::path open = gate / "open";
    std::ofstream(gate / "addr2line") << "#!/bin/sh\n: > '" << started.string() << "'\ni=0\nwhile [ ! -e '"
                                      << open.string() << "' ] && [ $i -lt 1500 ]; do '" << sleep
                                      << "' 0.01; i=$((i + 1)); done\nexec '" << addr2line << "' \"$@\"\n";
    std::filesystem::permissions(gate / "addr2line", std::filesystem::perms::owner_all);

    const pid_t child = StartChildWaitingForSignals(log, home.Root(), gate);
    ASSERT_GT(child, 0);
    ASSERT_EQ(kill(child, SIGSEGV), 0);
    // The rest of the burst while the report is held inside the handler; the signals are taken
    // (none is left waiting) and the process lives on, so they landed inside it.
    const bool held =
        log_wait::WaitUntil([&] { return std::filesystem::exists(started); }, std::chrono::seconds(60));
    bool delivered = false;
    bool alive = false;
    if (held)
    {
        EXPECT_EQ(kill(child, SIGSEGV), 0);
        EXPECT_EQ(kill(child, SIGABRT), 0);
        delivered = log_wait::WaitUntil([&] { return NoSignalPending(child); }, std::chrono::seconds(10));
        alive = waitpid(child, nullptr, WNOHANG) == 0;
    }
    std::ofstream(open) << "";
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(held) << "the report never ran the symbolizer\n" << ReadFile(log);
    EXPECT_TRUE(delivered) << ReadFile("/proc/" + std::to_string(child) + "/status");
    EXPECT_TRUE(alive) << "the burst ended the process before its report was written";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const std::string text = ReadFile(log);
    const size_t first = text.find("==========CRASH==========");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("==========CRASH==========", first + 1), std::string::npos) << text;
    EXPECT_NE(text.find("\ntest_crash_handler was sent SIGSEGV by process "), std::string::npos) << text;
    EXPECT_EQ(text.find("SIGABRT"), std::string::npos) << text;
    // Whole: every step of it is there, none given up, the source lines read through the gate.
    EXPECT_EQ(text.find("Failed getting"), std::string::npos) << text;
    for (const char* part : {"RAX=", "Stack trace:", "Source lines:"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("\n  #[0-9]{2} .*test_crash_handler\\.cpp:[0-9]+")))
        << text;
    const std::vector<std::filesystem::path> files = CrashFiles(home.Root());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(ReadFile(files[0]).find("Source lines:"), std::string::npos);
}

struct sigaction g_segvBeforeInstall;
std::terminate_handler g_terminateBeforeInstall;

// Registered before the installation, so it runs after the crash layer's exit hook.
void CheckTheHandlersOfBeforeAreBack()
{
    struct sigaction now;
    sigaction(SIGSEGV, nullptr, &now);
    if (now.sa_sigaction != g_segvBeforeInstall.sa_sigaction)
        _exit(3);
    if (std::get_terminate() != g_terminateBeforeInstall)
        _exit(4);
    _exit(0);
}

TEST(CrashReport, TheHandlersOfBeforeAreBackAtExit)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        sigaction(SIGSEGV, nullptr, &g_segvBeforeInstall);
        g_terminateBeforeInstall = std::get_terminate();
        std::atexit(CheckTheHandlersOfBeforeAreBack);
        platform::InstallCrashHandlers();
        struct sigaction installed;
        sigaction(SIGSEGV, nullptr, &installed);
        if (installed.sa_sigaction == g_segvBeforeInstall.sa_sigaction)
            _exit(2);
        std::exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "2: not installed, 3: signal handler left, 4: terminate handler left";
}

TEST(CrashReport, SentSignalsGoByTheirOwnNames)
{
    EXPECT_STREQ(platform::GetCrashExceptionName(SIGSEGV, SEGV_MAPERR, false), "EXCEPTION_ACCESS_VIOLATION");
    EXPECT_STREQ(platform::GetCrashExceptionName(SIGSEGV, SI_USER, false), "SIGSEGV");
    EXPECT_STREQ(platform::GetCrashExceptionName(SIGSEGV, SI_QUEUE, false), "SIGSEGV");
    EXPECT_STREQ(platform::GetCrashExceptionName(SIGFPE, SI_TKILL, false), "SIGFPE");
    EXPECT_STREQ(platform::GetCrashExceptionName(SIGFPE, FPE_INTDIV, false), "EXCEPTION_INT_DIVIDE_BY_ZERO");
    EXPECT_STREQ(platform::GetCrashExceptionName(SIGBUS, SI_USER, false), "SIGBUS");
}

TEST(CrashReport, FileNameAndDateLineUseLocalTimeFields)
{
    struct sCase
    {
        int64_t epoch;
        int64_t offset;
        const char* fileName;
        const char* dateLine;
    };
    const sCase cases[] = {
        {1420167845, 0, "crash_log_20150102-030405.dmp", "Date: 01-02-15 03:04:05"},
        // An offset east of UTC carries the time into the next year.
        {1420070399, 3600, "crash_log_20150101-005959.dmp", "Date: 01-01-15 00:59:59"},
        // And one west of it back into a leap day.
        {1456790400, -3600, "crash_log_20160229-230000.dmp", "Date: 02-29-16 23:00:00"},
        {0, 0, "crash_log_19700101-000000.dmp", "Date: 01-01-70 00:00:00"},
        {4102444800, 0, "crash_log_21000101-000000.dmp", "Date: 01-01-00 00:00:00"},
    };
    for (const sCase& c : cases)
    {
        const platform::sCrashTime time = platform::GetCrashTime(c.epoch, c.offset);
        char text[64];
        EXPECT_EQ(std::string(text, platform::FormatCrashFileName(time, text, sizeof(text))), c.fileName);
        EXPECT_EQ(std::string(text, platform::FormatCrashDateLine(time, text, sizeof(text))), c.dateLine);
    }
}
} // namespace
