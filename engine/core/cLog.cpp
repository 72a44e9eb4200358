#include "engine/core/cLog.h"

#include "engine/core/FileUtils.h"
#include "engine/core/cConfig.h"
#include "engine/core/cFileStream.h"
#include "engine/core/cThread.h"
#include "platform/CrashHandler.h"
#include "platform/FileSystem.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Sized for the message: no entry is cut or overflows a fixed buffer.
std::string FormatV(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    std::vector<char> buffer(size_t(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), size_t(n));
}

bool IsTrueText(const std::string& text)
{
    return text == "1" || text == "true";
}

std::string ReadSetting(const char* key)
{
    return cConfig::GetInstance()->GetValue(key);
}

void WriteText(cFileStream& stream, const std::string& text)
{
    if (!text.empty())
        stream.Write(text.data(), u32(text.size()));
}

void CopyToStderr(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
} // namespace

cLog::cLog()
{
    const char* copies = std::getenv("KV2_LOG_STDERR");
    m_stderrCopies = copies && std::strcmp(copies, "1") == 0;
}

cLog::~cLog()
{
    Close();
}

void cLog::Close()
{
    cScopedLock lock(&m_lock);
    if (!m_footerWritten)
        WriteFooterLocked();
    m_footerWritten = true;
    m_stream.reset();
}

std::unique_ptr<cFileStream> cLog::OpenStream(const std::string& path)
{
    // Not through a link: the file it names would be cut and filled with the log.
    auto stream = std::make_unique<cFileStream>(path, cFileStream::kOpenAlways, cFileStream::kAccessReadWrite,
                                                cFileStream::kShareRead, cFileStream::kNoLinks);
    if (!stream->IsOpen())
        return nullptr;
    return stream;
}

void cLog::Open()
{
    // Read before taking the log lock: the configuration logs under its own lock.
    const std::string shortName = ReadSetting("short_name");
    const bool fileLogging = IsTrueText(ReadSetting("log"));
    const bool hardLog = IsTrueText(ReadSetting("hard_log"));
    const std::string directory = ReadSetting("log_directory");

    cScopedLock lock(&m_lock);
    m_stream.reset();
    m_fileLock.Release();
    m_footerWritten = false;
    m_shortName = shortName;
    m_fileLogging = fileLogging;
    m_hardLog = hardLog;
    m_everOpened = true;
    std::string early;
    early.swap(m_early);
    if (m_earlyDropped > 0)
        early +=
            std::to_string(m_earlyDropped) + " more entries written before the log opened were not kept\n";
    m_earlyDropped = 0;
    if (!directory.empty())
        CreateDirectoryTree(directory);
    m_filePath = m_shortName + ".txt";
    if (!m_fileLogging)
    {
        platform::SetCrashReportFiles(std::string(), directory);
        return;
    }

    m_inFileAccess = true;
    // A read-only game folder is a normal place to run from: the per-user log folder takes
    // the file then, and a failed open there is no error worth a line of its own. Another
    // running copy's log is left whole: it is neither cut nor written.
    bool moved = false;
    bool heldByAnother = false;
    if (CanWriteFile(m_filePath))
    {
        if (m_fileLock.AcquireFile(ToDisplayPath(m_filePath)))
            m_stream = OpenStream(m_filePath);
        else
            heldByAnother = m_fileLock.WasHeldElsewhere();
    }
    // Without a per-user folder there is nowhere else: a path from the root would leave the
    // player's folders.
    if (!m_stream && !directory.empty())
    {
        m_fileLock.Release();
        moved = true;
        m_filePath = directory + "\\" + m_shortName + ".txt";
        m_stream = OpenStream(m_filePath);
    }
    const bool opened = m_stream != nullptr;
    if (m_stream)
    {
        m_stream->SetSize(0);
        WriteText(*m_stream, "======== " + m_shortName + " Log: " +
                                 FormatTime(m_clock ? m_clock() : std::time(nullptr)) + " ========\n\n");
        if (m_hardLog)
            m_stream.reset();
    }
    m_inFileAccess = false;
    if (moved && opened && heldByAnother)
    {
        // Said on the console too: whoever looks in the working directory finds the other's log.
        const std::string note = "Another running copy writes the log " + m_shortName +
                                 ".txt in the working directory; this copy's log is written to " +
                                 ToDisplayPath(m_filePath) + "\n";
        AppendToFile(note);
        CopyToStderr(note);
    }
    else if (moved && opened)
        AppendToFile("The working directory cannot take the log; it is written to " +
                     ToDisplayPath(m_filePath) + "\n");
    if (opened)
        AppendToFile(early);
    // A crash report is appended to this file; the crash file goes beside the logs.
    platform::SetCrashReportFiles(m_stream || m_hardLog ? m_filePath : std::string(), directory);
}

std::string cLog::GetFilePath()
{
    cScopedLock lock(&m_lock);
    return m_everOpened && m_fileLogging ? m_filePath : std::string();
}

void cLog::SetLevel(int level)
{
    cScopedLock lock(&m_lock);
    m_level = level;
}

void cLog::SetSource(const char* file, int line)
{
    cScopedLock lock(&m_lock);
    m_file = file ? file : "";
    m_line = line;
}

void cLog::SetClock(Clock clock)
{
    cScopedLock lock(&m_lock);
    m_clock = clock;
}

std::string cLog::FormatTime(std::time_t time)
{
    // The log lock serialises the callers of the shared localtime buffer.
    const std::tm* local = std::localtime(&time);
    if (!local)
        return {};
    char text[64];
    const size_t n = std::strftime(text, sizeof(text), "%a %b %d %H:%M:%S %Y", local);
    return std::string(text, n);
}

void cLog::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    bool fatal;
    {
        cScopedLock lock(&m_lock);
        fatal = WriteLocked(m_level, m_file, m_line, text);
    }
    if (fatal)
        EndProcess();
}

void cLog::Write(const std::string& text)
{
    bool fatal;
    {
        cScopedLock lock(&m_lock);
        fatal = WriteLocked(m_level, m_file, m_line, text);
    }
    if (fatal)
        EndProcess();
}

void cLog::Log(int level, const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    bool fatal;
    {
        cScopedLock lock(&m_lock);
        if (!file)
            file = "";
        // A report from inside the log's own file access (the file layer's open
        // failure) is its own entry: the interrupted caller keeps its fields.
        if (!m_inFileAccess)
        {
            m_level = level;
            m_file = file;
            m_line = line;
        }
        fatal = WriteLocked(level, file, line, text);
    }
    if (fatal)
        EndProcess();
}

void cLog::Tell(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    std::string fileLine;
    if (level <= 0)
        fileLine = text + "\n";
    else if (level == 1)
        fileLine = "\nWarning: " + text + "!\n\n";
    else
        fileLine = "\nError: " + text + "!\n\n";
    cScopedLock lock(&m_lock);
    AppendToFile(fileLine);
    CopyToStderr(text + "\n");
}

bool cLog::WriteLocked(int level, const char* file, int line, const std::string& text)
{
    const std::string source = std::string(file) + "(" + std::to_string(line) + "): ";
    std::string fileLine;
    std::string copy;
    switch (level)
    {
    case 0:
        fileLine = text + "\n";
        copy = fileLine;
        break;
    case 1:
        fileLine = "\nWarning: " + text + "!\n\n";
        copy = "Warning: " + text + "\n";
        break;
    case 2:
        fileLine = "\n" + source + "Error: " + text + "!\n\n";
        copy = source + "Error: " + text + "\n";
        break;
    case 3:
        fileLine = source + "PROGRAM ABORTING! " + text + "\n";
        copy = fileLine;
        break;
    default:
        copy = text + "\n";
        break;
    }
    AppendToFile(fileLine);
    if (m_stderrCopies || level == 2 || level == 3)
        CopyToStderr(copy);
    if (level != 3)
        return false;
    WriteFooterLocked();
    m_footerWritten = true;
    m_stream.reset(); // closing the file flushes it
    return true;
}

void cLog::AppendToFile(const std::string& line)
{
    cScopedLock lock(&m_lock);
    if (!m_everOpened)
    {
        if (m_early.size() + line.size() <= kEarlyLimit)
            m_early += line;
        else
            ++m_earlyDropped;
        return;
    }
    if (!m_fileLogging || m_inFileAccess || line.empty())
        return;
    m_inFileAccess = true;
    if (m_hardLog)
    {
        // Opened, appended to and closed for each entry, with no stream between: an entry is
        // written in any frame that logs, and each call to the system costs that frame.
        int error = 0;
        bool opened = false;
        if (!platform::AppendToFile(m_filePath, line.data(), u32(line.size()), &error, &opened))
            LOG_ERROR("Could not %s file: %s error: %s", opened ? "write" : "open",
                      ToDisplayPath(m_filePath).c_str(), platform::DescribeFileError(error).c_str());
    }
    else if (m_stream)
        WriteText(*m_stream, line);
    m_inFileAccess = false;
}

void cLog::WriteFooterLocked()
{
    if (!m_fileLogging || m_inFileAccess)
        return;
    const std::string footer = "\n======== " + m_shortName +
                               " Log end: " + FormatTime(m_clock ? m_clock() : std::time(nullptr)) +
                               " ========\n";
    if (m_hardLog)
    {
        AppendToFile(footer);
        return;
    }
    m_inFileAccess = true;
    if (m_stream)
        WriteText(*m_stream, footer);
    m_inFileAccess = false;
}

void cLog::EndProcess()
{
    // A fatal error must not report success. Off the main thread the exit-time
    // teardown would delete services the main thread is still using, so the
    // process ends at once; the entry and the footer are already on disk.
    if (cThread::IsMainThread())
        std::exit(1);
    std::_Exit(1);
}
