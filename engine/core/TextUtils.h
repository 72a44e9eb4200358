#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Free helpers for numbers as text, UTF-8/UTF-16 and string replacement. Every
// number is read and written in the "C" convention (a dot before the decimals),
// whatever locale the process runs under.

class cMatrix;

// a == b without a library call for short texts (names of XML elements and attributes, tags): two
// loads from each end, overlapping in the middle, cover every length up to 16.
inline bool SameText(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n > 16)
        return std::memcmp(x, y, n) == 0;
    if (n >= 8)
    {
        std::uint64_t x0, x1, y0, y1;
        std::memcpy(&x0, x, 8);
        std::memcpy(&y0, y, 8);
        std::memcpy(&x1, x + n - 8, 8);
        std::memcpy(&y1, y + n - 8, 8);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    if (n >= 4)
    {
        std::uint32_t x0, x1, y0, y1;
        std::memcpy(&x0, x, 4);
        std::memcpy(&y0, y, 4);
        std::memcpy(&x1, x + n - 4, 4);
        std::memcpy(&y1, y + n - 4, 4);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

// Capacity of the caller's buffer for FormatString.
constexpr std::size_t kFormatBufferSize = 256;

// The value limited to the closed interval between the bounds, in either order.
float Clamp(float value, float bound1, float bound2);

// printf-style formatting into a buffer of kFormatBufferSize bytes. Longer results
// are cut to fit (always terminated); returns the count of characters stored.
int FormatString(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "%i"
void FormatInt(const int& value, std::string& out);
std::string IntToString(const int& value);

// "%f"
void FloatToString(const float* value, std::string* out);

// Leading white space, an optional sign, then digits; 0 when there are none.
// Values beyond the int range are clamped to it.
int StringToInt(std::string_view text);

// Leading white space, an optional sign, then a decimal number (or inf/nan);
// 0 when there is none. Values beyond the float range become infinite.
float StringToFloat(const std::string& text);

// Reads up to count white-space separated floats from the start of text, stopping
// at the first one that does not parse; returns how many were read.
int ParseFloats(const std::string& text, float* out, int count);

// Reads a hexadecimal number (optional "0x"); false when there is none. Values
// above 32 bits saturate.
bool ParseHex(const std::string& text, unsigned int* out);

// True exactly for "1" and "true".
bool StringToBool(const std::string& text);

// Position of the first element equal to item; -1 when absent.
template <class T> int FindIndex(const std::vector<T*>& items, T* item)
{
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (items[i] == item)
            return static_cast<int>(i);
    }
    return -1;
}

// Twelve floats into the first three columns of rows 0 to 3, row by row (row 3 is
// the translation); the fourth column becomes 0, 0, 0, 1. Elements the text does not
// supply keep their values. Returns the count of numbers read.
int ParseMatrix(const std::string& text, cMatrix* out);

// The twelve elements ParseMatrix reads, each "%f", separated by spaces. Any
// magnitude fits: the text grows as needed.
void FormatMatrix(const cMatrix& matrix, std::string* out);

// Decodes one character of at most three bytes from bytes[0, available). A lead
// byte whose continuation bytes are missing or not of the form 10xxxxxx, a stray
// continuation byte and a four-byte or longer form each give U+FFFD and cost one
// byte. Returns the count of bytes consumed (0 only when available is 0).
std::size_t DecodeUtf8Char(const unsigned char* bytes, std::size_t available, char16_t* out);

// out := the UTF-16 units of in, up to its end or its first zero byte. A well-formed
// four-byte character (U+10000 and above) becomes its surrogate pair; everything else
// goes through DecodeUtf8Char.
void Utf8ToUtf16(const std::string& in, std::u16string& out);
std::u16string ToUtf16(const std::string& in);

// out := the UTF-8 form of in: a surrogate pair becomes one four-byte character, a lone
// surrogate U+FFFD, so the result is always valid UTF-8 (the window system, the XML
// files and the log all want that). The one converter from UTF-16 to UTF-8.
void Utf16ToUtf8(const std::u16string& in, std::string& out);
std::string ToUtf8(const std::u16string& in);

// Whether the name box takes the unit as typed: control characters and surrogate halves never
// reach it. A player's name is made of such units only.
bool IsTypeableChar(char16_t unit);

// Data quoted in a log line: at most 80 characters (then "..."), with control characters
// and bytes that are not part of a UTF-8 sequence escaped as "\xNN", so that a
// broken or binary file can neither flood the log nor put raw bytes into it.
std::string QuoteForLog(const std::string& text);

// Replaces the first occurrence of pattern, again and again, until none is left,
// so removals that create new occurrences are replaced too ("aabb", "ab" -> ""
// gives ""). An empty pattern changes nothing; when the replacement contains the
// pattern every original occurrence is replaced once, left to right.
void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);
