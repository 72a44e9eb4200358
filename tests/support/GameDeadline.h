// Every game a test starts has a deadline of its own, inside the time CTest gives the test: a game
// still running then is a hang, not a slow machine, and the test says where the game stood (its
// threads' stacks, the end of its log) before it ends it, instead of being killed by CTest with
// nothing said. A game that a failed assertion leaves running is ended with the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace game_deadline
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// When the test program started: the programs that start the game run each case in a process of
// its own, so this is when the case's time began.
inline const Clock::time_point kProgramStart = Clock::now();

// The seconds CTest gives the test (its TIMEOUT, which tests/CMakeLists.txt compiles in as
// KV2_TEST_TIMEOUT); KV2_TEST_TIMEOUT in the environment stands for it in a run by hand.
inline int TestTimeout()
{
    const char* value = std::getenv("KV2_TEST_TIMEOUT");
    const int seconds = value ? std::atoi(value) : 0;
#ifdef KV2_TEST_TIMEOUT
    return seconds > 0 ? seconds : KV2_TEST_TIMEOUT;
#else
    return seconds > 0 ? seconds : 600;
#endif
}

// What is kept back of CTest's time: the stacks of a loaded machine's game take gdb a while, and
// the test still has to end.
inline std::chrono::seconds Reserve()
{
    return std::chrono::seconds(std::max(60, TestTimeout() / 5));
}

// When a game started now has to have ended: after SECONDS, when given, and never later than the
// test's own time allows.
inline Clock::time_point Deadline(int seconds = 0)
{
    const Clock::time_point test = kProgramStart + std::chrono::seconds(TestTimeout()) - Reserve();
    return seconds > 0 ? std::min(test, Clock::now() + std::chrono::seconds(seconds)) : test;
}

inline std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The last LINES lines of TEXT.
inline std::string Tail(const std::string& text, int lines)
{
    size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n')
        --at;
    for (int n = 0; n < lines && at != std::string::npos && at > 0; ++n)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
}

// What COMMAND prints, standard error included.
inline std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen((command + " 2>&1 </dev/null").c_str(), "r"))
    {
        char buffer[4096];
        for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

// The state letter of /proc/PID/stat (R, S, D, T, Z...), its process group and when it started
// (in clock ticks after the boot); state 0 when the process is gone.
struct sProcessState
{
    char state = 0;
    pid_t group = 0;
    unsigned long long started = 0;
};
inline sProcessState ProcessState(const fs::path& stat)
{
    sProcessState result;
    const std::string text = ReadText(stat);
    // The name in brackets may hold spaces and brackets: the fields follow its last ')'.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return result;
    std::istringstream fields(text.substr(close + 1));
    long parent = 0;
    long group = 0;
    fields >> result.state >> parent >> group;
    result.group = pid_t(group);
    // The start time is the 22nd field, the 20th after the name.
    std::string skipped;
    for (int field = 6; field < 22 && fields; ++field)
        fields >> skipped;
    fields >> result.started;
    return result;
}

// Whether PID is a live run of the game (not a shell about to start it): the path of its program
// is the game's. With STARTED, it is the process that started then, not another that got its
// number since.
inline bool IsRunningGame(pid_t pid, unsigned long long started = 0)
{
    if (pid <= 0)
        return false;
    const fs::path proc = fs::path("/proc") / std::to_string(pid);
    const sProcessState state = ProcessState(proc / "stat");
    if (state.state == 0 || state.state == 'Z' || (started != 0 && state.started != started))
        return false;
#ifdef KV2_BINARY
    std::error_code error;
    const fs::path program = fs::read_symlink(proc / "exe", error);
    return !error && fs::equivalent(program, KV2_BINARY, error);
#else
    return true;
#endif
}

// The processes of process group GROUP.
inline std::vector<pid_t> GroupMembers(pid_t group)
{
    std::vector<pid_t> members;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const sProcessState state = ProcessState(entry.path() / "stat");
        if (state.state != 0 && state.group == group)
            members.push_back(pid_t(std::atol(name.c_str())));
    }
    return members;
}

// Where the process PID stands: each thread's name, state and kernel wait, the threads' stacks
// (gdb's when it is there, the kernel's otherwise), and the end of each of LOGS.
inline std::string Describe(pid_t pid, const std::vector<fs::path>& logs)
{
    std::ostringstream out;
    const fs::path proc = fs::path("/proc") / std::to_string(pid);
    const std::string name = ReadText(proc / "comm");
    out << "process " << pid << " (" << name.substr(0, name.find('\n')) << "):\n";
    std::error_code error;
    std::vector<fs::path> tasks;
    for (const auto& task : fs::directory_iterator(proc / "task", error))
        tasks.push_back(task.path());
    std::sort(tasks.begin(), tasks.end());
    for (const fs::path& task : tasks)
    {
        const std::string thread = ReadText(task / "comm");
        out << "  thread " << task.filename().string() << " \"" << thread.substr(0, thread.find('\n'))
            << "\" state " << ProcessState(task / "stat").state << ", waiting in " << ReadText(task / "wchan")
            << "\n";
    }
    std::string stacks;
    if (!Output("command -v gdb").empty())
    {
        // A stopped or starved game still answers gdb; a bound keeps a stuck gdb from taking the
        // test's remaining time.
        const std::string gdb = Output("timeout -s KILL 60 gdb -batch -nx -p " + std::to_string(pid) +
                                       " -ex 'thread apply all bt'");
        std::istringstream lines(gdb);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Thread ", 0) == 0 || line.rfind("#", 0) == 0)
                stacks += line + "\n";
        stacks = stacks.find('#') == std::string::npos ? "gdb gave no stacks:\n" + Tail(gdb, 10) + "\n"
                                                       : "stacks (gdb):\n" + stacks;
    }
    if (stacks.rfind("stacks (gdb):", 0) != 0)
    {
        stacks += "stacks (kernel):\n";
        for (const fs::path& task : tasks)
            stacks += "  thread " + task.filename().string() + ":\n" + ReadText(task / "stack");
    }
    out << stacks;
    for (const fs::path& log : logs)
        out << "----- the end of " << log.string() << ":\n" << Tail(ReadText(log), 30) << "\n";
    return out.str();
}

// Says where the game PID stood at its deadline, as a failure of the test, and ends it.
inline void ReportAndEnd(pid_t pid, const std::vector<fs::path>& logs, pid_t group = 0)
{
    ADD_FAILURE() << "the game was still running at its deadline, "
                  << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - kProgramStart).count()
                  << " s into the test (CTest's limit " << TestTimeout()
                  << " s): a hang, or a machine loaded past any bound; it is ended. Where it stood, "
                  << Describe(pid, logs);
    kill(group > 0 ? -group : pid, SIGKILL);
}

// The status std::system gives for a run ended at its deadline: exit status 137 (128 + SIGKILL),
// as a shell reports a killed command.
constexpr int kKilledStatus = (128 + SIGKILL) << 8;

// Runs COMMAND with /bin/sh as std::system does and gives its wait status. A run still going at
// its deadline (after SECONDS, when given, and within the test's time) is described, with the
// ends of LOGS, as a failure of the test and killed with every process it started: the status is
// then kKilledStatus.
inline int System(const std::string& command, const std::vector<fs::path>& logs = {}, int seconds = 0)
{
    const Clock::time_point deadline = Deadline(seconds);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that the shell, the launcher and the game go together.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const char* arguments[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, "/bin/sh", nullptr, &attributes, const_cast<char* const*>(arguments), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
    {
        ADD_FAILURE() << "could not start: " << command;
        return -1;
    }
    int status = 0;
    for (;;)
    {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return status;
        if (ended < 0)
            return -1;
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The game among the group's processes is the one to describe; the shell when there is none.
    pid_t described = child;
    for (pid_t member : GroupMembers(child))
        if (IsRunningGame(member))
            described = member;
    ReportAndEnd(described, logs, child);
    waitpid(child, &status, 0);
    return kKilledStatus;
}

// Watches a game started in the background by a launcher that writes its process id to a file
// first ("sh -c 'echo $$ > FILE; exec GAME'"). At the deadline (after SECONDS, when given, and
// within the test's time) a game still running is described, with the ends of LOGS, as a failure of
// the test, and killed; when the watch goes (the test ends, passed or not) a game still running is
// killed.
class cGameWatch
{
public:
    explicit cGameWatch(fs::path pidFile, std::vector<fs::path> logs = {}, int seconds = 0)
        : m_pidFile(std::move(pidFile)), m_logs(std::move(logs)), m_deadline(Deadline(seconds)),
          m_thread([this] { Watch(); })
    {
    }
    ~cGameWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
        if (IsRunningGame(m_pid, m_started))
            kill(m_pid, SIGKILL);
    }
    cGameWatch(const cGameWatch&) = delete;
    cGameWatch& operator=(const cGameWatch&) = delete;

    // The game's process id, once its launcher has written it; 0 before.
    pid_t Pid()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ReadPid();
        return m_pid;
    }

private:
    // The first number written whole: a later run's launcher may write the same file.
    void ReadPid()
    {
        if (m_pid > 0)
            return;
        const std::string text = ReadText(m_pidFile);
        if (text.find('\n') == std::string::npos)
            return;
        m_pid = pid_t(std::atol(text.c_str()));
        m_started = ProcessState(fs::path("/proc") / std::to_string(m_pid) / "stat").started;
        // Gone already: nothing of that number is this game any more.
        if (m_started == 0)
            m_started = ~0ULL;
    }

    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop && Clock::now() < m_deadline)
        {
            ReadPid();
            m_wake.wait_until(lock, std::min(m_deadline, Clock::now() + std::chrono::milliseconds(10)));
        }
        if (m_stop)
            return;
        ReadPid();
        const pid_t pid = m_pid;
        const unsigned long long started = m_started;
        lock.unlock();
        if (IsRunningGame(pid, started))
            ReportAndEnd(pid, m_logs);
    }

    const fs::path m_pidFile;
    const std::vector<fs::path> m_logs;
    const Clock::time_point m_deadline;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    pid_t m_pid = 0;
    unsigned long long m_started = 0;
    std::thread m_thread;
};
} // namespace game_deadline
