#include "engine/core/TextUtils.h"

#include "engine/math/cMatrix.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace
{
// The white space of the "C" locale, as atoi and sscanf skip it.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipSpace(const char* p, const char* end)
{
    while (p < end && IsSpace(*p))
        ++p;
    return p;
}

// One number at p in the manner of strtod, without its locale: an optional sign,
// then what std::from_chars accepts. Returns the end of the number, or p when
// there is none.
const char* ParseFloatAt(const char* p, const char* end, float* out)
{
    const char* start = p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
    {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes no sign of its own after ours.
    if (p < end && (*p == '+' || *p == '-'))
        return start;
    double value = 0.0;
    auto [next, ec] = std::from_chars(p, end, value, std::chars_format::general);
    if (next == p)
        return start;
    if (ec == std::errc::result_out_of_range)
    {
        // Too large gives infinity, too small gives zero, as strtod does.
        bool tiny = false;
        for (const char* q = p; q < next; ++q)
        {
            if (*q == 'e' || *q == 'E')
            {
                tiny = q + 1 < next && q[1] == '-';
                break;
            }
        }
        value = tiny ? 0.0 : HUGE_VAL;
    }
    if (value > FLT_MAX)
        value = HUGE_VAL;
    if (negative)
        value = -value;
    *out = static_cast<float>(value);
    return next;
}
} // namespace

float Clamp(float value, float bound1, float bound2)
{
    float low = std::min(bound1, bound2);
    float high = std::max(bound1, bound2);
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

int FormatString(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, kFormatBufferSize, format, args);
    va_end(args);
    if (n < 0)
    {
        buffer[0] = '\0';
        return 0;
    }
    return std::min(n, static_cast<int>(kFormatBufferSize) - 1);
}

void FormatInt(const int& value, std::string& out)
{
    char buffer[kFormatBufferSize];
    int n = FormatString(buffer, "%i", value);
    out.assign(buffer, static_cast<std::size_t>(n));
}

std::string IntToString(const int& value)
{
    std::string out;
    FormatInt(value, out);
    return out;
}

void FloatToString(const float* value, std::string* out)
{
    char buffer[kFormatBufferSize];
    int n = FormatString(buffer, "%f", static_cast<double>(*value));
    out->assign(buffer, static_cast<std::size_t>(n));
}

// Signs, spaces, long numbers: the full rules below.
static int StringToIntGeneral(std::string_view text);

int StringToInt(std::string_view text)
{
    // The common case, a few plain digits (script counts and numbers), without the general walk.
    if (!text.empty() && text.size() <= 9)
    {
        int value = 0;
        for (const char c : text)
        {
            if (c < '0' || c > '9')
                return StringToIntGeneral(text);
            value = value * 10 + (c - '0');
        }
        return value;
    }
    return StringToIntGeneral(text);
}

static int StringToIntGeneral(std::string_view text)
{
    const char* end = text.data() + text.size();
    const char* p = SkipSpace(text.data(), end);
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
    {
        negative = *p == '-';
        ++p;
    }
    // Accumulate as a negative number so INT_MIN needs no special case; stop
    // adding digits once the value is beyond the int range.
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
    {
        if (value > -(1LL << 40))
            value = value * 10 - (*p - '0');
    }
    if (!negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

float StringToFloat(const std::string& text)
{
    const char* end = text.data() + text.size();
    float value = 0.0f;
    ParseFloatAt(SkipSpace(text.data(), end), end, &value);
    return value;
}

int ParseFloats(const std::string& text, float* out, int count)
{
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < count; ++i)
    {
        p = SkipSpace(p, end);
        const char* next = ParseFloatAt(p, end, &out[i]);
        if (next == p)
            return i;
        p = next;
    }
    return count;
}

bool ParseHex(const std::string& text, unsigned int* out)
{
    const char* end = text.data() + text.size();
    const char* p = SkipSpace(text.data(), end);
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
        const char* digits = p + 2;
        bool hexDigit = (*digits >= '0' && *digits <= '9') || (*digits >= 'a' && *digits <= 'f') ||
                        (*digits >= 'A' && *digits <= 'F');
        if (hexDigit)
            p = digits;
    }
    std::uint64_t value = 0;
    auto [next, ec] = std::from_chars(p, end, value, 16);
    if (next == p)
        return false;
    if (ec == std::errc::result_out_of_range || value > UINT_MAX)
        value = UINT_MAX;
    *out = static_cast<unsigned int>(value);
    return true;
}

int ParseMatrix(const std::string& text, cMatrix* out)
{
    float values[12];
    for (int i = 0; i < 12; ++i)
        values[i] = out->m[i / 3][i % 3];
    int read = ParseFloats(text, values, 12);
    for (int i = 0; i < read; ++i)
        out->m[i / 3][i % 3] = values[i];
    for (int row = 0; row < 4; ++row)
        out->m[row][3] = row == 3 ? 1.0f : 0.0f;
    return read;
}

void FormatMatrix(const cMatrix& matrix, std::string* out)
{
    out->clear();
    char buffer[kFormatBufferSize];
    for (int i = 0; i < 12; ++i)
    {
        // One "%f" of a float is at most 47 characters, so each fits the buffer.
        int n = FormatString(buffer, i == 0 ? "%f" : " %f", static_cast<double>(matrix.m[i / 3][i % 3]));
        out->append(buffer, static_cast<std::size_t>(n));
    }
}

bool StringToBool(const std::string& text)
{
    return text == "1" || text == "true";
}

std::size_t DecodeUtf8Char(const unsigned char* bytes, std::size_t available, char16_t* out)
{
    if (available == 0)
        return 0;
    const unsigned char first = bytes[0];
    std::size_t length = 0;
    char16_t value = 0;
    if (first < 0x80)
    {
        *out = first;
        return 1;
    }
    if ((first & 0xE0) == 0xC0)
    {
        length = 2;
        value = first & 0x1F;
    }
    else if ((first & 0xF0) == 0xE0)
    {
        length = 3;
        value = first & 0x0F;
    }
    else
    {
        // A stray continuation byte, or a form longer than UTF-16 units hold.
        *out = 0xFFFD;
        return 1;
    }
    if (length > available)
    {
        *out = 0xFFFD;
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xC0) != 0x80)
        {
            *out = 0xFFFD;
            return 1;
        }
        value = static_cast<char16_t>((value << 6) | (bytes[i] & 0x3F));
    }
    *out = value;
    return length;
}

bool DecodeUtf8FourByteForm(const unsigned char* bytes, std::size_t available, char32_t* out)
{
    if (available < 4 || (bytes[0] & 0xF8) != 0xF0)
        return false;
    char32_t code = bytes[0] & 0x07;
    for (std::size_t i = 1; i < 4; ++i)
    {
        if ((bytes[i] & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    // Overlong forms and values beyond U+10FFFF have no surrogate pair.
    if (code < 0x10000 || code > 0x10FFFF)
        return false;
    *out = code;
    return true;
}

void Utf8ToUtf16(const std::string& in, std::u16string& out)
{
    out.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    // The text ends at its first zero byte.
    std::size_t end = in.find('\0');
    if (end == std::string::npos)
        end = in.size();
    out.reserve(end);
    std::size_t pos = 0;
    while (pos < end)
    {
        if (bytes[pos] >= 0xF0 && bytes[pos] <= 0xF4 && end - pos >= 4 && (bytes[pos + 1] & 0xC0) == 0x80 &&
            (bytes[pos + 2] & 0xC0) == 0x80 && (bytes[pos + 3] & 0xC0) == 0x80)
        {
            const char32_t c = (char32_t(bytes[pos] & 0x07) << 18) | (char32_t(bytes[pos + 1] & 0x3F) << 12) |
                               (char32_t(bytes[pos + 2] & 0x3F) << 6) | char32_t(bytes[pos + 3] & 0x3F);
            if (c >= 0x10000 && c <= 0x10FFFF)
            {
                out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
                out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
                pos += 4;
                continue;
            }
        }
        char16_t unit = 0;
        pos += DecodeUtf8Char(bytes + pos, end - pos, &unit);
        out.push_back(unit);
    }
}

std::u16string ToUtf16(const std::string& in)
{
    std::u16string out;
    Utf8ToUtf16(in, out);
    return out;
}

void Utf16ToUtf8(const std::u16string& in, std::string& out)
{
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        char32_t u = in[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF)
        {
            u = 0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        }
        else if (u >= 0xD800 && u <= 0xDFFF)
        {
            // Encoded on its own it would be a byte sequence no UTF-8 reader accepts.
            u = 0xFFFD;
        }
        if (u < 0x80)
        {
            out.push_back(static_cast<char>(u));
        }
        else if (u < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
        else if (u < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (u >> 18)));
            out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
}

std::string ToUtf8(const std::u16string& in)
{
    std::string out;
    Utf16ToUtf8(in, out);
    return out;
}

void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    if (pattern.empty())
        return;
    if (replacement.find(pattern) != std::string::npos)
    {
        // Replacing from the start again would never end; one pass instead.
        std::size_t pos = text.find(pattern);
        while (pos != std::string::npos)
        {
            text.replace(pos, pattern.size(), replacement);
            pos = text.find(pattern, pos + replacement.size());
        }
        return;
    }
    // Everything before the first occurrence holds no occurrence, and a
    // replacement changes the text only from its position on, so a new first
    // occurrence can start at most pattern.size() - 1 bytes before it. Searching
    // from there gives what searching from the start would, without rescanning.
    std::size_t pos = text.find(pattern);
    while (pos != std::string::npos)
    {
        text.replace(pos, pattern.size(), replacement);
        std::size_t from = pos >= pattern.size() - 1 ? pos - (pattern.size() - 1) : 0;
        pos = text.find(pattern, from);
    }
}

bool IsTypeableChar(char16_t unit)
{
    return unit >= 0x20 && unit != 0x7F && !(unit >= 0xD800 && unit <= 0xDFFF);
}

std::string QuoteForLog(const std::string& text)
{
    constexpr size_t kMaxCharacters = 80;
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    size_t characters = 0;
    size_t i = 0;
    while (i < text.size() && characters < kMaxCharacters)
    {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // The length of the UTF-8 sequence the byte starts; 0 when it starts none.
        size_t length = 0;
        if (byte < 0x80)
            length = 1;
        else if (byte >= 0xC2 && byte <= 0xDF)
            length = 2;
        else if (byte >= 0xE0 && byte <= 0xEF)
            length = 3;
        else if (byte >= 0xF0 && byte <= 0xF4)
            length = 4;
        for (size_t k = 1; k < length; ++k)
        {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                length = 0;
        }
        if (length == 1 && byte >= 0x20 && byte != 0x7F)
            out += char(byte);
        else if (length > 1)
            out.append(text, i, length);
        else
        {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
            length = 1;
        }
        i += length;
        ++characters;
    }
    if (i < text.size())
        out += "...";
    return out;
}
