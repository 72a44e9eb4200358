/*
 * Checks the text helpers: clamping, formatting into a fixed buffer, conversion between text and
 * numbers, booleans or matrices, UTF-8 and UTF-16 conversion, replacement, hex parsing and quoting
 * for logs. Most tests walk a table of inputs and expected results and name the failing row in the
 * message. The number parsers read the longest valid beginning and ignore the rest, while the
 * UTF-8 decoder replaces bad bytes and carries on. Matrices and UTF text are also converted there
 * and back, so a change to one direction has to keep the other in step.
 */
#include "engine/core/TextUtils.h"
#include "engine/math/cMatrix.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>

namespace
{
// Takes unsigned char so that values above 0x7F need no casts, and builds from a range so that
// zero bytes are kept.
std::string Bytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
} // namespace

TEST(TextUtils, ClampAcceptsBoundsInEitherOrder)
{
    EXPECT_EQ(Clamp(5, 0, 1), 1.0f);
    EXPECT_EQ(Clamp(5, 1, 0), 1.0f);
    EXPECT_EQ(Clamp(-1, 0, 1), 0.0f);
    EXPECT_EQ(Clamp(-1, 1, 0), 0.0f);
    EXPECT_EQ(Clamp(0.25f, 1, 0), 0.25f);
}

TEST(TextUtils, FormatStringTruncatesInsteadOfOverflowing)
{
    // The canaries after the buffer must survive a 400-character result.
    char buffer[kFormatBufferSize + 8];
    std::memset(buffer, 'X', sizeof(buffer));
    std::string longText(400, 'a');
    // The result is the number of characters stored, 255, not the 400 the full text would need.
    // One place in the buffer goes to the terminator.
    int n = FormatString(buffer, "%s", longText.c_str());
    EXPECT_EQ(n, 255);
    EXPECT_EQ(std::strlen(buffer), 255u);
    for (size_t i = kFormatBufferSize; i < sizeof(buffer); ++i)
        EXPECT_EQ(buffer[i], 'X');

    EXPECT_EQ(FormatString(buffer, "%i|%s", -42, "x"), 5);
    EXPECT_STREQ(buffer, "-42|x");
}

TEST(TextUtils, IntegerText)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Leading blanks and a single sign are accepted, then digits up to the first other character:
    // "3#2" gives 3, and "0x10" gives 0 because it stops at the x. Without a digit the result is
    // 0, so it cannot be told apart from a real "0". Values outside int stick to INT_MAX or
    // INT_MIN instead of wrapping.
    const Case cases[] = {
        {"800", 800},
        {"0", 0},
        {"007", 7},
        {"999999999", 999999999},
        {"1234567890", 1234567890},
        {"5 ", 5},
        {"3#2", 3},
        {"9-", 9},
        {"  \t-17", -17},
        {"+5", 5},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+-3", 0},
        {"0x10", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToInt(c.text), c.value) << "text: \"" << c.text << "\"";

    // Spelled as a subtraction because 2147483648 does not fit in an int, so its negated literal
    // would have a wider type.
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    std::string out = "old";
    FormatInt(1024, out);
    EXPECT_EQ(out, "1024");
}

TEST(TextUtils, BooleanTextIsExactlyOneOrTrue)
{
    EXPECT_TRUE(StringToBool("1"));
    EXPECT_TRUE(StringToBool("true"));
    // No trimming and no case folding: " 1", "true " and "True" all count as false.
    for (const char* text : {"True", "TRUE", "yes", "2", " 1", "true ", "", "0", "false"})
        EXPECT_FALSE(StringToBool(text)) << text;
}

TEST(TextUtils, FloatTextIgnoresTheProcessLocale)
{
    // A locale with a decimal comma must not change how numbers are read or written.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_FLOAT_EQ(StringToFloat("0.5"), 0.5f);
    // Parsing stops at the x, leaving -1.25e2 = -125.
    EXPECT_FLOAT_EQ(StringToFloat("  -1.25e2xyz"), -125.0f);
    EXPECT_FLOAT_EQ(StringToFloat("+.5"), 0.5f);
    EXPECT_EQ(StringToFloat("abc"), 0.0f);
    // The comma ends the number under any locale. A parser that followed the German one would
    // return 1.5.
    EXPECT_EQ(StringToFloat("1,5"), 1.0f);
    // Values too large for a float become infinity and those too small become 0; neither is
    // reported as an error.
    EXPECT_TRUE(std::isinf(StringToFloat("1e300")));
    EXPECT_EQ(StringToFloat("1e-300"), 0.0f);
    float half = 0.5f;
    std::string out;
    FloatToString(&half, &out);
    EXPECT_EQ(out, "0.500000");
    // setlocale returns null when the locale is not installed, and then nothing was changed.
    // Otherwise the setting is process-wide and would leak into later tests.
    if (german)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(TextUtils, FindIndex)
{
    // All three hold 0, so a search that compared the pointed-to values would find &c at index 0.
    // Only the addresses may count.
    int a = 0, b = 0, c = 0;
    std::vector<int*> items = {&a, &b, &a};
    EXPECT_EQ(FindIndex(items, &a), 0);
    EXPECT_EQ(FindIndex(items, &b), 1);
    EXPECT_EQ(FindIndex(items, &c), -1);
    EXPECT_EQ(FindIndex(std::vector<int*>(), &a), -1);
}

TEST(TextUtils, ParseMatrixFillsRowsAndFixesTheLastColumn)
{
    cMatrix m;
    // Twelve numbers fill four rows of three, the last row being the translation. The fourth
    // column is not in the text and is set to 0, 0, 0, 1. The return value is the count of numbers
    // read.
    EXPECT_EQ(ParseMatrix("1 0 0 0 1 0 0 0 1 10 20 30", &m), 12);
    EXPECT_EQ(m.GetTranslation(), cVector3d(10, 20, 30));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(m.m[row][3], row == 3 ? 1.0f : 0.0f);

    // Only three numbers: the first row changes, the others keep their values,
    // and the fourth column is reset all the same.
    cMatrix partial;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            partial.m[row][col] = 7.0f;
    EXPECT_EQ(ParseMatrix("1 2 3", &partial), 3);
    EXPECT_EQ(partial.GetRow(0), cVector3d(1, 2, 3));
    EXPECT_EQ(partial.GetRow(1), cVector3d(7, 7, 7));
    EXPECT_EQ(partial.GetTranslation(), cVector3d(7, 7, 7));
    EXPECT_EQ(partial.m[0][3], 0.0f);
    EXPECT_EQ(partial.m[3][3], 1.0f);

    EXPECT_EQ(ParseMatrix("", &partial), 0);
    // Parsing ends at the x, so the 6 is never used. The third element still holds the 3 left by
    // the earlier "1 2 3" call on this same matrix.
    EXPECT_EQ(ParseMatrix("4 5 x 6", &partial), 2);
    EXPECT_EQ(partial.GetRow(0), cVector3d(4, 5, 3));
}

TEST(TextUtils, FormatMatrixFitsAnyMagnitude)
{
    cMatrix m;
    // Written without an exponent, -FLT_MAX takes a sign and 39 digits, so twelve of them exceed
    // 480 characters. The text must be neither cut nor rounded, or the matrix read back would
    // differ.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            m.m[row][col] = -FLT_MAX;
    std::string text;
    FormatMatrix(m, &text);
    EXPECT_GT(text.size(), 199u);
    cMatrix back;
    EXPECT_EQ(ParseMatrix(text, &back), 12);
    EXPECT_EQ(back, m);
}

TEST(TextUtils, Utf8Decoding)
{
    struct Case
    {
        const char* name;
        std::string in;
        std::u16string out;
    };
    const Case cases[] = {
        {"ascii", "Ab", u"Ab"},
        {"two bytes", Bytes({0xC3, 0xA9}), u"\u00E9"},
        {"three bytes", Bytes({0xE2, 0x82, 0xAC}), u"\u20AC"},
        {"lone continuation", Bytes({0x80, 0x41}), u"\uFFFDA"},
        {"four-byte form", Bytes({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600"},
        {"highest four-byte form", Bytes({0xF4, 0x8F, 0xBF, 0xBF}), u"\U0010FFFF"},
        {"four-byte form beyond U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong four-byte form", Bytes({0xF0, 0x8F, 0xBF, 0xBF}), u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"four-byte form cut short", Bytes({0xF0, 0x9F, 0x98}), u"\uFFFD\uFFFD\uFFFD"},
        {"stops at zero byte", std::string("a\0b", 3), u"a"},
        {"lead before zero byte", Bytes({0xC3, 0x00, 0x41}), u"\uFFFD"},
        {"lead before ascii", Bytes({0xC3, 0x41}), u"\uFFFDA"},
        {"lead at end", Bytes({0x41, 0xC3}), u"A\uFFFD"},
        {"three-byte lead cut short", Bytes({0xE2, 0x82}), u"\uFFFD\uFFFD"},
        {"bad third byte", Bytes({0xE2, 0x82, 0x41}), u"\uFFFD\uFFFDA"},
        {"empty", "", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUtf16(c.in), c.out) << c.name;

    std::u16string out = u"stale";
    Utf8ToUtf16("", out);
    EXPECT_TRUE(out.empty());
}

TEST(TextUtils, DecodeUtf8CharNeverReadsPastTheGivenLength)
{
    // The lead byte promises two more bytes, but only it is inside the text.
    const unsigned char bytes[] = {0xE2, 0x82, 0xAC};
    char16_t unit = 0;
    // Returns how many bytes were consumed. A cut sequence consumes 1, so a calling loop keeps
    // moving; 0 comes back only for empty input here.
    EXPECT_EQ(DecodeUtf8Char(bytes, 1, &unit), 1u);
    EXPECT_EQ(unit, 0xFFFD);
    EXPECT_EQ(DecodeUtf8Char(bytes, 3, &unit), 3u);
    EXPECT_EQ(unit, 0x20AC);
    EXPECT_EQ(DecodeUtf8Char(bytes, 0, &unit), 0u);
}

TEST(TextUtils, Utf16EncodingAndRoundTrip)
{
    EXPECT_EQ(ToUtf8(u"\u00E9"), Bytes({0xC3, 0xA9}));
    EXPECT_EQ(ToUtf8(u"\u20AC"), Bytes({0xE2, 0x82, 0xAC}));
    // Sits on both sides of the length limits: U+007F is the last one-byte form, U+0080 the first
    // of two bytes, U+07FF the last of two and U+0800 the first of three.
    EXPECT_EQ(ToUtf8(u"\u007F\u0080\u07FF\u0800"), Bytes({0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80}));
    // A surrogate pair is one four-byte character; a lone surrogate has no UTF-8 form.
    EXPECT_EQ(ToUtf8(u"\U0001F600"), Bytes({0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(ToUtf8(std::u16string{char16_t(0xDC00), u'x', char16_t(0xD83D)}),
              Bytes({0xEF, 0xBF, 0xBD, 'x', 0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(ToUtf16(ToUtf8(u"a\U0001F600\U0010FFFFb")), u"a\U0001F600\U0010FFFFb");
    // Four-byte forms beyond U+10FFFF or cut short still give U+FFFD per byte.
    EXPECT_EQ(ToUtf16("\xF4\x90\x80\x80"), std::u16string(4, char16_t(0xFFFD)));
    EXPECT_EQ(ToUtf16("\xF0\x9F\x98"), std::u16string(3, char16_t(0xFFFD)));

    std::u16string all;
    // Starts at 1 because decoding stops at a zero. Surrogates are left out since lone ones turn
    // into U+FFFD and would not come back.
    for (char32_t c = 1; c < 0x10000; c += 7)
        if (c < 0xD800 || c > 0xDFFF)
            all.push_back(static_cast<char16_t>(c));
    EXPECT_EQ(ToUtf16(ToUtf8(all)), all);
}

TEST(TextUtils, ReplaceAll)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* result;
    };
    // Matches are taken from the left: "aaa" with "aa" to "b" gives "ba". For "aabb", removing the
    // inner "ab" joins a new "ab", which is removed as well. An empty pattern leaves the text
    // unchanged.
    const Case cases[] = {
        {"a\nb\nc", "\n", "&#xD;&#xA;", "a&#xD;&#xA;b&#xD;&#xA;c"},
        // A removal that creates a new occurrence before it: replaced again.
        {"aabb", "ab", "", ""},
        {"xaaabbby", "ab", "", "xy"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
        {"no match", "zz", "y", "no match"},
        // The replacement holds the pattern: each original occurrence once, no endless loop.
        {"a&b&", "&", "&amp;", "a&amp;b&amp;"},
        {"aa", "a", "aa", "aaaa"},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        ReplaceAll(text, c.pattern, c.replacement);
        EXPECT_EQ(text, c.result) << "text \"" << c.text << "\" pattern \"" << c.pattern << "\"";
    }
}

TEST(TextUtils, HexText)
{
    unsigned value = 7;
    EXPECT_TRUE(ParseHex("ff0000", &value));
    EXPECT_EQ(value, 0xFF0000u);
    EXPECT_TRUE(ParseHex(" 0xFFffFFff", &value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    // Twelve digits do not fit in 32 bits, so the value sticks at the maximum and the parse still
    // succeeds.
    EXPECT_TRUE(ParseHex("123456789abc", &value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    // Both failing calls must leave this 7 untouched, so a caller can preset a default.
    value = 7;
    EXPECT_FALSE(ParseHex("zz", &value));
    EXPECT_FALSE(ParseHex("", &value));
    EXPECT_EQ(value, 7u);
}

TEST(TextUtils, QuotedLogDataIsCutAndEscaped)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    const std::string eighty(80, 'a');
    // Control bytes and 0x7F become \x and two lowercase hex digits, while backslashes pass
    // through unchanged. The explicit length 12 keeps the zero byte inside the literal.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"data\\textures\\wall.png", "data\\textures\\wall.png"},
        {std::string("nul\0tab\tend\x7f", 12), "nul\\x00tab\\x09end\\x7f"},
        {"line\r\nbreak", "line\\x0d\\x0abreak"},
        // Whole UTF-8 sequences stay; stray and cut ones are escaped byte by byte.
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"\xFF\xFE<", "\\xff\\xfe<"},
        {"\xC3", "\\xc3"},
        {"\xE2\x82", "\\xe2\\x82"},
        {"\xC0\xAF", "\\xc0\\xaf"},
        // At most 80 characters, then a mark that more followed.
        {eighty, eighty},
        {eighty + "b", eighty + "..."},
        {std::string(3 << 20, 'x'), std::string(80, 'x') + "..."},
        {std::string(100, '\x01'),
         []
         {
             // The limit counts characters of the input, not of the output: 80 control bytes give
             // 320 characters before the dots.
             std::string escaped;
             for (int i = 0; i < 80; ++i)
                 escaped += "\\x01";
             return escaped + "...";
         }()},
        {"", ""},
    };
    // One input is 3 MiB long, so a failure message shows just its first 20 bytes.
    for (const Case& c : cases)
        EXPECT_EQ(QuoteForLog(c.text), c.expected) << c.text.substr(0, 20);
}
