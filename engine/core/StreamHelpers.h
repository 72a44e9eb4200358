#pragma once

#include "engine/core/cStream.h"

#include <map>
#include <string>
#include <vector>

// The two string encodings of every binary format of the engine:
//   string:      u32 byte count n, then n bytes, no terminator ("abc" = 03 00 00 00 61 62 63);
//   wide string: u32 count n of UTF-16 units, then 2n bytes, each unit little-endian.
// Readers check every count against the bytes left in the stream before allocating; on a
// truncated or corrupt stream they log, leave the output empty and return false.

bool WriteU32(cStream& stream, u32 value);
bool ReadU32(cStream& stream, u32& value);

bool WriteString(cStream& stream, const std::string& text);
bool ReadString(cStream& stream, std::string& out);
bool WriteWideString(cStream& stream, const std::u16string& text);
bool ReadWideString(cStream& stream, std::u16string& out);

// u32 count, then each element as a string.
bool WriteStringVector(cStream* stream, const std::vector<std::string>* strings);
bool ReadStringVector(cStream* stream, std::vector<std::string>* strings);

// u32 count, then per entry in key order the key as a string and the value as a wide
// string. Reading empties the map first; a key stored twice keeps its first value.
bool WriteStringWStringMap(cStream* stream, const std::map<std::string, std::u16string>* map);
bool ReadStringWStringMap(cStream* stream, std::map<std::string, std::u16string>* map);
