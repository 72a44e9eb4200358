#pragma once

#include "engine/core/Types.h"

#include <cstddef>
#include <string>
#include <vector>

// Builds little-endian data in memory, in the encodings cByteReader reads, so the stream that
// takes it gets one write.
class cByteWriter
{
public:
    const std::vector<u8>& GetBytes() const { return m_bytes; }
    // Empties the bytes but keeps the memory, for a writer used again and again.
    void Clear() { m_bytes.clear(); }

    void WriteBytes(const void* data, size_t n);
    void WriteU8(u8 value) { m_bytes.push_back(value); }
    void WriteU16(u16 value);
    void WriteU32(u32 value);
    void WriteF32(f32 value);
    // A list count in the u32 form of the data.
    void WriteCount(size_t count) { WriteU32(u32(count)); }
    void WriteString(const std::string& text);

private:
    std::vector<u8> m_bytes;
};
