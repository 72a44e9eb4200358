#pragma once

#include "engine/core/ByteOrder.h"
#include "engine/core/Types.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <string>

// Checked little-endian reads over a byte range, in the engine's encodings (a string is a u32 byte
// count and its bytes). The first failure is kept with its reason and offset and every later read
// fails too, so a parser can chain its reads and judge the result once.
class cByteReader
{
public:
    cByteReader(const u8* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    // The reads are inline: model and template loading is made of them.
    bool ReadBytes(void* out, size_t n)
    {
        if (m_failed || n > GetRemaining())
            return Fail("%zu bytes wanted with %zu left", n, GetRemaining());
        if (n > 0)
            std::memcpy(out, m_bytes + m_position, n);
        m_position += n;
        return true;
    }
    bool ReadU8(u8& value) { return ReadBytes(&value, 1); }
    bool ReadU16(u16& value)
    {
        u8 b[2] = {};
        if (!ReadBytes(b, 2))
            return false;
        value = LoadU16Le(b);
        return true;
    }
    bool ReadU32(u32& value)
    {
        u8 b[4] = {};
        if (!ReadBytes(b, 4))
            return false;
        value = LoadU32Le(b);
        return true;
    }
    bool ReadF32(f32& value)
    {
        u32 bits = 0;
        if (!ReadU32(bits))
            return false;
        value = std::bit_cast<f32>(bits);
        return true;
    }
    bool ReadString(std::string& out)
    {
        u32 length = 0;
        if (!ReadU32(length))
            return false;
        if (length > GetRemaining())
            return Fail("a string of %u bytes with %zu left", length, GetRemaining());
        out.assign(reinterpret_cast<const char*>(m_bytes + m_position), length);
        m_position += length;
        return true;
    }
    // A list count, refused when that many entries of at least minEntryBytes each cannot fit in
    // what remains: nothing is allocated for counts the data cannot back.
    bool ReadCount(u32& count, u32 minEntryBytes, const char* what = "entries")
    {
        if (!ReadU32(count))
            return false;
        if (u64(count) * minEntryBytes > GetRemaining())
            return Fail("%u %s with %zu bytes left", count, what, GetRemaining());
        return true;
    }

    // Keeps the first reason (printf-style) and the offset it was found at; always false.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool HasFailed() const { return m_failed; }
    const std::string& GetReason() const { return m_reason; }
    size_t GetFailureOffset() const { return m_failureOffset; }
    size_t GetRemaining() const { return m_size - m_position; }

private:
    const u8* m_bytes;
    size_t m_size;
    size_t m_position = 0;
    bool m_failed = false;
    std::string m_reason;
    size_t m_failureOffset = 0;
};
