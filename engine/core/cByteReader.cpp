/*
 * Formats the failure text into a stack buffer and latches the reader as failed.
 */
#include "engine/core/cByteReader.h"

#include <cstdarg>
#include <cstdio>

bool cByteReader::Fail(const char* format, ...)
{
    if (m_failed)
        return false;
    m_failed = true;
    m_failureOffset = m_position;
    char reason[160];
    va_list args;
    va_start(args, format);
    // Text past 159 characters is cut.
    std::vsnprintf(reason, sizeof(reason), format, args);
    va_end(args);
    m_reason = reason;
    return false;
}
