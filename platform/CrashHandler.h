#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The crash layer. Once installed, a fatal signal on any thread (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGTRAP, SIGABRT), an uncaught exception (std::terminate) and a pure virtual call
// end in one report: "==========CRASH==========", the date, the loaded modules, the fault line,
// the registers, the stack and its source lines. It is appended to the log file, copied to
// stderr and written, followed by the raw words of the crashing stack, into the crash file
// "crash_log_YYYYMMDD-hhmmss.dmp" of the crash folder. The process then ends by the signal.
// Every descriptor the process has open on the log is put in append mode first, so the log's
// own later writes land after the report, never on it. A signal sent by another process (kill)
// is reported as sent, naming the sender, not as a fault.
//
// The handler runs on an alternate signal stack (so a stack overflow is reported too), takes
// no lock, allocates nothing and formats into fixed buffers; everything it needs (paths, the
// time zone offset, the executable's name) is prepared here, outside any crash. The source
// files, lines and demangled names of the stack's frames come from addr2line, run in a process
// of its own once the stack is written, on the debug information of each frame's module.
namespace platform
{
// Installs the handlers and gives the calling thread its alternate stack. Safe to call again.
// The first call registers UninstallCrashHandlers to run at exit.
bool InstallCrashHandlers();
// Puts back the handlers that were there before (the exit hook of the process).
void UninstallCrashHandlers();
// A write on a connection whose other end has gone (the X server's socket, a pipe) raises SIGPIPE,
// which by default ends the process at once: no report, no log end, nothing saved. Ignored from
// here on, so that write fails with an error and whoever made it handles the loss.
void IgnoreBrokenPipes();
// Gives the calling thread its own alternate signal stack, released when the thread ends.
// Threads that never call it still report crashes, except a stack overflow.
void PrepareThreadForCrashReports();

// Where the report goes: the log file it is appended to (empty: none) and the folder of the
// crash file (empty: the working directory). Paths in the engine's form.
void SetCrashReportFiles(const std::string& logPath, const std::string& crashDirectory);

// The local time of a report, from seconds since the epoch and the offset to UTC.
struct sCrashTime
{
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};
sCrashTime GetCrashTime(int64_t epochSeconds, int64_t utcOffsetSeconds);

// The name of the fault in the report: "EXCEPTION_ACCESS_VIOLATION" for SIGSEGV and
// SEGV_MAPERR, "EXCEPTION_STACK_OVERFLOW" when the fault lies at the stack pointer, and so on;
// a signal without an entry, or one sent (code SI_USER and the other codes up to 0), is named
// by its own name ("SIGABRT", "SIGSEGV").
const char* GetCrashExceptionName(int signal, int code, bool stackOverflow);

// "crash_log_20150102-030405.dmp" and "Date: 01-02-15 03:04:05" (month-day-year).
// Return the length written; buffers of 64 characters are enough.
size_t FormatCrashFileName(const sCrashTime& time, char* buffer, size_t size);
size_t FormatCrashDateLine(const sCrashTime& time, char* buffer, size_t size);
} // namespace platform
