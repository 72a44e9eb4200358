#pragma once

#include "engine/core/Singletone.h"

#include <string>

// The engine's text log. Every entry has a level: 0 plain text, 1 warning,
// 2 error (with source file and line), 3 fatal (the process ends after the entry).
class cLog : public Singletone<cLog>
{
public:
    cLog();
    ~cLog() override;

    // Reads "short_name", "log", "hard_log" and "log_directory" from the
    // configuration, opens the file and writes the header.
    void Open();

    // The sticky fields of the classic calling convention: set, then Printf.
    void SetLevel(int level);
    void SetSource(const char* file, int line);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Write(const std::string& text);

    // One entry with its own level, file and line, under the log's lock; the
    // sticky fields keep these values afterwards, as with Set... then Printf.
    void Log(int level, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    void AppendToFile(const std::string& line);
};

#define KV2_LOG(level, ...) cLog::GetInstance()->Log((level), __FILE__, __LINE__, __VA_ARGS__)
#define LOG_TEXT(...) KV2_LOG(0, __VA_ARGS__)
#define LOG_WARNING(...) KV2_LOG(1, __VA_ARGS__)
#define LOG_ERROR(...) KV2_LOG(2, __VA_ARGS__)
#define LOG_FATAL(...) KV2_LOG(3, __VA_ARGS__)
