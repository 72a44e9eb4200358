#pragma once

#include "engine/core/Types.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cVector3d.h"

#include <string>

// How each kind of property value reads and writes its text. Read leaves the
// value unchanged only where the format says so (colour); otherwise unreadable
// text gives 0 or false.
template <class T> struct sPropertyText;

template <> struct sPropertyText<int>
{
    static void Read(const std::string& text, int* value);
    static void Write(const int& value, std::string* out);
};

// Read like a signed number and written "%i", so large values show as negative.
template <> struct sPropertyText<unsigned int>
{
    static void Read(const std::string& text, unsigned int* value);
    static void Write(const unsigned int& value, std::string* out);
};

// True exactly for "1" and "true"; written "true" or "false".
template <> struct sPropertyText<bool>
{
    static void Read(const std::string& text, bool* value);
    static void Write(const bool& value, std::string* out);
};

// Written "%f".
template <> struct sPropertyText<float>
{
    static void Read(const std::string& text, float* value);
    static void Write(const float& value, std::string* out);
};

// The UTF-8 text converted to UTF-16 and back.
template <> struct sPropertyText<std::u16string>
{
    static void Read(const std::string& text, std::u16string* value);
    static void Write(const std::u16string& value, std::string* out);
};

// Three floats "%f %f %f"; components the text does not supply keep their values.
template <> struct sPropertyText<cVector3d>
{
    static void Read(const std::string& text, cVector3d* value);
    static void Write(const cVector3d& value, std::string* out);
};

// Twelve floats: rows 0 to 3, columns 0 to 2; column 3 becomes 0, 0, 0, 1.
template <> struct sPropertyText<cMatrix>
{
    static void Read(const std::string& text, cMatrix* value);
    static void Write(const cMatrix& value, std::string* out);
};

// A packed 32-bit ARGB colour: read as hexadecimal without prefix, written as
// unsigned decimal. Text that holds no hexadecimal number leaves it unchanged.
struct sArgbText
{
    static void Read(const std::string& text, u32* value);
    static void Write(const u32& value, std::string* out);
};
