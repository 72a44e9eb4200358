#include "engine/text/WideFormat.h"

#include "engine/core/TextUtils.h"

#include <algorithm>
#include <cstdio>
#include <vector>

std::u16string FormatWide(size_t maxUnits, const char16_t* format, va_list arguments)
{
    if (!format)
        return {};
    // Formatted in UTF-8 by the C library (the process keeps the "C" locale), then converted: a
    // wide printf would take Linux's 32-bit wchar_t.
    const std::string narrowFormat = ToUtf8(std::u16string(format));
    va_list copy;
    va_copy(copy, arguments);
    const int needed = std::vsnprintf(nullptr, 0, narrowFormat.c_str(), copy);
    va_end(copy);
    if (needed <= 0)
        return {};
    // A UTF-8 byte never makes more than one UTF-16 unit, so this many bytes are enough.
    const size_t bytes = std::min(size_t(needed), maxUnits * 3 + 4);
    std::vector<char> buffer(bytes + 1);
    std::vsnprintf(buffer.data(), buffer.size(), narrowFormat.c_str(), arguments);
    std::u16string out = ToUtf16(std::string(buffer.data()));
    if (out.size() > maxUnits)
    {
        size_t keep = maxUnits;
        if (keep > 0 && out[keep - 1] >= 0xD800 && out[keep - 1] <= 0xDBFF)
            --keep;
        out.resize(keep);
    }
    return out;
}
