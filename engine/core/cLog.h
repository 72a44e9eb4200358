#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/cScopedLock.h"
#include "platform/InstanceLock.h"

#include <ctime>
#include <memory>
#include <string>

class cFileStream;

// The engine's text log. Every entry has a level: 0 plain text, 1 warning,
// 2 error (with source file and line), 3 fatal (the process ends after the entry).
// Entries go to "<short_name>.txt" and, as a copy, to stderr: levels 2 and 3
// always, the others only when the environment sets KV2_LOG_STDERR=1.
// What is logged before the file first opens (the settings file's faults, say) is kept, up to a
// limit, and written to the file right after its header.
// The log in the working directory belongs to one running copy: a copy that finds it held by
// another writes its own log in "log_directory" and says where, so no copy cuts another's log.
class cLog : public Singletone<cLog>
{
public:
    using Clock = std::time_t (*)();

    cLog();
    // Writes the footer (unless a fatal entry already did) and closes the file.
    ~cLog() override;
    // The same now, for a process that ends at once without deleting the log.
    void Close();

    // Reads "short_name", "log", "hard_log" and "log_directory" from the
    // configuration, opens the file and writes the header, then the entries kept from before.
    void Open();

    // The file entries go to ("\"-form, relative to the working directory or full); empty
    // before Open or without file logging.
    std::string GetFilePath();

    // The sticky fields of the classic calling convention: set, then Printf.
    void SetLevel(int level);
    void SetSource(const char* file, int line);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Write(const std::string& text);

    // One entry with its own level, file and line, under the log's lock; the
    // sticky fields keep these values afterwards, as with Set... then Printf.
    void Log(int level, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    // An entry the person at the console must see: written to the file like any entry of its
    // level (0 to 2) but without a source, and copied to stderr as the bare text, one line,
    // whatever the level. Never ends the process.
    void Tell(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    void AppendToFile(const std::string& line);

    // The source of the header and footer time; null restores the system clock.
    void SetClock(Clock clock);

private:
    // Local time as "Fri Jan 02 03:04:05 2015": the day is zero-padded.
    static std::string FormatTime(std::time_t time);
    // Formats and writes under the lock; true when the entry was fatal.
    bool WriteLocked(int level, const char* file, int line, const std::string& text);
    void WriteFooterLocked();
    // Ends the process after a fatal entry, with the lock released.
    [[noreturn]] void EndProcess();
    std::unique_ptr<cFileStream> OpenStream(const std::string& path);

    cCriticalSection m_lock;
    std::string m_shortName;
    bool m_fileLogging = false;
    bool m_hardLog = false;
    std::string m_filePath;
    std::unique_ptr<cFileStream> m_stream;
    int m_level = 0;
    const char* m_file = "";
    int m_line = 0;

    bool m_stderrCopies = false;
    Clock m_clock = nullptr;
    bool m_footerWritten = false;
    // Entries written before the first Open, for the file; what does not fit under the limit is
    // counted instead.
    static constexpr size_t kEarlyLimit = 64 * 1024;
    bool m_everOpened = false;
    std::string m_early;
    size_t m_earlyDropped = 0;
    // Held while this copy writes the log in the working directory.
    platform::InstanceLock m_fileLock;
    // Set while the log itself opens or writes its file: the file layer reports its
    // own failures through this log, and such a report must not reopen the file.
    bool m_inFileAccess = false;
};

#define KV2_LOG(level, ...) cLog::GetInstance()->Log((level), __FILE__, __LINE__, __VA_ARGS__)
#define LOG_TEXT(...) KV2_LOG(0, __VA_ARGS__)
#define LOG_WARNING(...) KV2_LOG(1, __VA_ARGS__)
#define LOG_ERROR(...) KV2_LOG(2, __VA_ARGS__)
#define LOG_FATAL(...) KV2_LOG(3, __VA_ARGS__)
#define LOG_TELL(level, ...) cLog::GetInstance()->Tell((level), __VA_ARGS__)
