/*
 * Stores integers, strings, string lists and string maps on a cStream as little-endian,
 * length-prefixed bytes and reads them back. The list and map functions are built from the string
 * functions, and every length or count goes through WriteU32 or ReadU32. Writers stop at the first
 * short write and do not take back bytes already written, so after a false result the stream may
 * hold a partial record.
 */
#include "engine/core/StreamHelpers.h"

#include "engine/core/cLog.h"

#include <utility>
#include <vector>

bool WriteU32(cStream& stream, u32 value)
{
    // Shifting fixes the byte order whatever the host uses: 0x01020304 is stored as 04 03 02 01.
    const u8 bytes[4] = {u8(value), u8(value >> 8), u8(value >> 16), u8(value >> 24)};
    return stream.Write(bytes, 4) == 4;
}

bool ReadU32(cStream& stream, u32& value)
{
    u8 bytes[4];
    if (stream.Read(bytes, 4) != 4)
        return false;
    // Reached only with all four bytes read, so a failed call leaves value untouched. The u32
    // casts come before the shifts because a top byte of 0x80 or more would not fit a signed int.
    value = u32(bytes[0]) | u32(bytes[1]) << 8 | u32(bytes[2]) << 16 | u32(bytes[3]) << 24;
    return true;
}

bool WriteString(cStream& stream, const std::string& text)
{
    const u32 n = u32(text.size());
    if (!WriteU32(stream, n))
        return false;
    return n == 0 || stream.Write(text.data(), n) == n;
}

bool ReadString(cStream& stream, std::string& out)
{
    out.clear();
    u32 n = 0;
    if (!ReadU32(stream, n))
    {
        LOG_ERROR("Truncated stream: string length missing");
        return false;
    }
    const u32 left = stream.GetRemaining();
    // Must precede the resize, or a corrupt length could demand up to 4 GB.
    if (n > left)
    {
        LOG_ERROR("Corrupt stream: string of %u bytes with %u bytes left", n, left);
        return false;
    }
    out.resize(n);
    if (n > 0 && stream.Read(out.data(), n) != n)
    {
        // The resize already gave the string n characters, so they are dropped to keep the output
        // empty on failure.
        out.clear();
        LOG_ERROR("Truncated stream: string of %u bytes cut short", n);
        return false;
    }
    return true;
}

bool WriteWideString(cStream& stream, const std::u16string& text)
{
    const u32 n = u32(text.size());
    if (!WriteU32(stream, n))
        return false;
    if (n == 0)
        return true;
    std::vector<u8> bytes(size_t(n) * 2);
    for (u32 i = 0; i < n; ++i)
    {
        bytes[2 * i] = u8(text[i]);
        bytes[2 * i + 1] = u8(text[i] >> 8);
    }
    return stream.Write(bytes.data(), u32(bytes.size())) == bytes.size();
}

bool ReadWideString(cStream& stream, std::u16string& out)
{
    out.clear();
    u32 n = 0;
    if (!ReadU32(stream, n))
    {
        LOG_ERROR("Truncated stream: wide string length missing");
        return false;
    }
    const u32 left = stream.GetRemaining();
    // Halving left avoids the wrap that doubling n could cause: 0x80000000 * 2 is 0 in 32 bits and
    // would pass. With 7 bytes left, at most 3 units are accepted.
    if (n > left / 2)
    {
        LOG_ERROR("Corrupt stream: wide string of %u units with %u bytes left", n, left);
        return false;
    }
    if (n == 0)
        return true;
    std::vector<u8> bytes(size_t(n) * 2);
    if (stream.Read(bytes.data(), u32(bytes.size())) != bytes.size())
    {
        LOG_ERROR("Truncated stream: wide string of %u units cut short", n);
        return false;
    }
    // Sized only after the read succeeded, so the failure path above needs no clear.
    out.resize(n);
    for (u32 i = 0; i < n; ++i)
        out[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return true;
}

bool WriteStringVector(cStream* stream, const std::vector<std::string>* strings)
{
    if (!WriteU32(*stream, u32(strings->size())))
        return false;
    for (const std::string& text : *strings)
        if (!WriteString(*stream, text))
            return false;
    return true;
}

bool ReadStringVector(cStream* stream, std::vector<std::string>* strings)
{
    strings->clear();
    u32 count = 0;
    if (!ReadU32(*stream, count))
    {
        LOG_ERROR("Truncated stream: string list count missing");
        return false;
    }
    // Every element takes at least its 4-byte length.
    const u32 left = stream->GetRemaining();
    if (count > left / 4)
    {
        LOG_ERROR("Corrupt stream: string list of %u entries with %u bytes left", count, left);
        return false;
    }
    strings->resize(count);
    for (std::string& text : *strings)
    {
        if (!ReadString(*stream, text))
        {
            // ReadString has logged the cause; this discards the elements read before it along
            // with the unfilled ones.
            strings->clear();
            return false;
        }
    }
    return true;
}

bool WriteStringWStringMap(cStream* stream, const std::map<std::string, std::u16string>* map)
{
    if (!WriteU32(*stream, u32(map->size())))
        return false;
    // The map iterates in sorted key order, so equal maps produce identical bytes.
    for (const auto& [key, value] : *map)
        if (!WriteString(*stream, key) || !WriteWideString(*stream, value))
            return false;
    return true;
}

bool ReadStringWStringMap(cStream* stream, std::map<std::string, std::u16string>* map)
{
    map->clear();
    u32 count = 0;
    if (!ReadU32(*stream, count))
    {
        LOG_ERROR("Truncated stream: string map count missing");
        return false;
    }
    // Every entry takes at least its two 4-byte lengths.
    const u32 left = stream->GetRemaining();
    if (count > left / 8)
    {
        LOG_ERROR("Corrupt stream: string map of %u entries with %u bytes left", count, left);
        return false;
    }
    for (u32 i = 0; i < count; ++i)
    {
        std::string key;
        std::u16string value;
        // The key must be read first, as it is stored first; when it fails, the value is not
        // attempted.
        if (!ReadString(*stream, key) || !ReadWideString(*stream, value))
        {
            map->clear();
            return false;
        }
        // emplace keeps an existing entry, so with repeated keys the map ends up smaller than
        // count.
        map->emplace(std::move(key), std::move(value));
    }
    return true;
}
