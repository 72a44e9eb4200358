// Interim log: entries go to stderr only. The file log replaces this.
#include "engine/core/cLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
int g_level = 0;
const char* g_file = "";
int g_line = 0;

std::string FormatV(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    std::vector<char> buffer(size_t(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), size_t(n));
}
} // namespace

cLog::cLog() = default;
cLog::~cLog() = default;
void cLog::Open() {}
void cLog::SetLevel(int level) { g_level = level; }
void cLog::SetSource(const char* file, int line)
{
    g_file = file;
    g_line = line;
}

void cLog::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    Write(text);
}

void cLog::Write(const std::string& text)
{
    std::fprintf(stderr, "%d %s(%d): %s\n", g_level, g_file, g_line, text.c_str());
    if (g_level == 3)
        std::exit(1);
}

void cLog::Log(int level, const char* file, int line, const char* format, ...)
{
    SetLevel(level);
    SetSource(file, line);
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    Write(text);
}

void cLog::AppendToFile(const std::string&) {}
