/*
 * Builds each number from narrower writes, low half first, so the output order does not depend on
 * the host's.
 */
#include "engine/core/cByteWriter.h"

#include <bit>

void cByteWriter::WriteBytes(const void* data, size_t n)
{
    const u8* p = static_cast<const u8*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
}

void cByteWriter::WriteU16(u16 value)
{
    WriteU8(u8(value));
    WriteU8(u8(value >> 8));
}

void cByteWriter::WriteU32(u32 value)
{
    WriteU16(u16(value));
    // 0x11223344 goes out as 44 33 22 11.
    WriteU16(u16(value >> 16));
}

void cByteWriter::WriteF32(f32 value)
{
    WriteU32(std::bit_cast<u32>(value));
}

void cByteWriter::WriteString(const std::string& text)
{
    WriteCount(text.size());
    WriteBytes(text.data(), text.size());
}
