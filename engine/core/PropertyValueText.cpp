/*
 * Converts each kind of property value to and from text, for the modifier and accessor classes
 * that take these structs as their format. Most pairs hand the work to the shared text helpers;
 * vectors and colours are formatted here through a local buffer. Write replaces the whole output
 * string.
 */
#include "engine/core/PropertyValueText.h"

#include "engine/core/TextUtils.h"

#include <cstdio>

void sPropertyText<int>::Read(const std::string& text, int* value)
{
    *value = StringToInt(text);
}

void sPropertyText<int>::Write(const int& value, std::string* out)
{
    FormatInt(value, *out);
}

void sPropertyText<unsigned int>::Read(const std::string& text, unsigned int* value)
{
    *value = static_cast<unsigned int>(StringToInt(text));
}

// The cast mirrors Read: "-1" is stored as 4294967295 and written as "-1" again.
void sPropertyText<unsigned int>::Write(const unsigned int& value, std::string* out)
{
    FormatInt(static_cast<int>(value), *out);
}

void sPropertyText<bool>::Read(const std::string& text, bool* value)
{
    *value = StringToBool(text);
}

void sPropertyText<bool>::Write(const bool& value, std::string* out)
{
    *out = value ? "true" : "false";
}

void sPropertyText<float>::Read(const std::string& text, float* value)
{
    *value = StringToFloat(text);
}

void sPropertyText<float>::Write(const float& value, std::string* out)
{
    FloatToString(&value, out);
}

void sPropertyText<std::u16string>::Read(const std::string& text, std::u16string* value)
{
    Utf8ToUtf16(text, *value);
}

void sPropertyText<std::u16string>::Write(const std::u16string& value, std::string* out)
{
    Utf16ToUtf8(value, *out);
}

void sPropertyText<cVector3d>::Read(const std::string& text, cVector3d* value)
{
    // Starts from the current components, so "5" read over 1, 2, 3 gives 5, 2, 3. An accessor
    // passes a zeroed vector, where the same text gives 5, 0, 0.
    float parts[3] = {value->x, value->y, value->z};
    ParseFloats(text, parts, 3);
    *value = cVector3d(parts[0], parts[1], parts[2]);
}

void sPropertyText<cVector3d>::Write(const cVector3d& value, std::string* out)
{
    char buffer[kFormatBufferSize];
    int n = FormatString(buffer, "%f %f %f", static_cast<double>(value.x), static_cast<double>(value.y),
                         static_cast<double>(value.z));
    out->assign(buffer, static_cast<std::size_t>(n));
}

void sPropertyText<cMatrix>::Read(const std::string& text, cMatrix* value)
{
    ParseMatrix(text, value);
}

void sPropertyText<cMatrix>::Write(const cMatrix& value, std::string* out)
{
    FormatMatrix(value, out);
}

void sArgbText::Read(const std::string& text, u32* value)
{
    // Parsed into a local, so a failed parse cannot disturb the member.
    unsigned int parsed = 0;
    if (ParseHex(text, &parsed))
        *value = parsed;
}

// The text does not survive a round trip: "ff" is read as 255 and written "255", which would be
// read back as hexadecimal, 597. Rebinding one colour member to another therefore copies the
// number itself.
void sArgbText::Write(const u32& value, std::string* out)
{
    char buffer[kFormatBufferSize];
    int n = FormatString(buffer, "%u", static_cast<unsigned int>(value));
    out->assign(buffer, static_cast<std::size_t>(n));
}
