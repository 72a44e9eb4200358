// Waiting for a running program by what it says, never by silence or a fixed sleep: the game logs a
// line at each point a test waits for ("Signal handlers installed", "First frame presented", "Main
// menu shown", "Window inactive", "Name box takes keys"), and a test waits for that line, with a deadline generous
// enough for a loaded machine.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace log_wait
{
// How often a wait looks again: short beside any deadline, long beside reading a log.
constexpr std::chrono::milliseconds kPollInterval{10};

// Waits until condition holds or the deadline has passed; true when it holds. The condition is
// asked once more at the deadline, so a slow last look still counts.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Whether text holds a line that begins with line: a log entry's own words come first, its
// figures after them ("First frame presented 0.512 s after the start, ...").
inline bool HasLogLine(const std::string& text, const std::string& line)
{
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        if (at == 0 || text[at - 1] == '\n')
            return true;
    return false;
}

inline std::string ReadLog(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The exit status that a shell writes to path ("echo $? > path") once it is there whole, or what
// the file holds at the deadline: the shell makes the file, empty, before the status is in it.
inline std::string WaitForExitStatus(const std::filesystem::path& path, std::chrono::milliseconds deadline)
{
    std::string status;
    WaitUntil(
        [&]
        {
            status = ReadLog(path);
            return status.find('\n') != std::string::npos;
        },
        deadline);
    return status;
}

// Whether that shell has written the exit status whole: the program has ended.
inline bool ExitStatusWritten(const std::filesystem::path& path)
{
    return ReadLog(path).find('\n') != std::string::npos;
}
} // namespace log_wait

// Waits until the log at path has a line that begins with line, or the deadline has passed; true
// when it has. log, when given, gets the log as last read (for the failure's message). gaveUp,
// when given, ends the wait early when it holds: the program ended, say, and will write no more.
inline bool WaitForLogLine(const std::filesystem::path& path, const std::string& line,
                           std::chrono::milliseconds deadline, std::string* log = nullptr,
                           const std::function<bool()>& gaveUp = {})
{
    std::string text;
    bool ended = false;
    const bool found = log_wait::WaitUntil(
        [&]
        {
            // Read before asking whether it ended: a program that logs its line and ends at once
            // is not missed.
            ended = gaveUp && gaveUp();
            text = log_wait::ReadLog(path);
            return ended || log_wait::HasLogLine(text, line);
        },
        deadline);
    if (log)
        *log = text;
    return found && log_wait::HasLogLine(text, line);
}
