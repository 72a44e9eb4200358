#pragma once

// Builds WAV files byte by byte, so that tests can make well-formed and broken ones alike.

#include <cstdint>
#include <string>
#include <vector>

namespace wavbytes
{
inline void PutU16(std::string& s, uint32_t v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

inline void PutU32(std::string& s, uint32_t v)
{
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

inline std::string Chunk(const char* id, const std::string& body)
{
    std::string s(id, 4);
    PutU32(s, uint32_t(body.size()));
    s += body;
    if (body.size() & 1)
        s += '\0';
    return s;
}

// The 16 bytes of a PCM description; extra bytes follow when asked for.
inline std::string Fmt(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits,
                       const std::string& extra = "")
{
    std::string s;
    PutU16(s, tag);
    PutU16(s, channels);
    PutU32(s, rate);
    PutU32(s, rate * channels * bits / 8);
    PutU16(s, channels * bits / 8);
    PutU16(s, bits);
    return s + extra;
}

inline std::string Riff(const std::string& chunks)
{
    std::string s = "RIFF";
    PutU32(s, uint32_t(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

// 16-bit samples as bytes.
inline std::string Samples16(const std::vector<int16_t>& samples)
{
    std::string s;
    for (int16_t v : samples)
        PutU16(s, uint16_t(v));
    return s;
}

inline std::string Wav16(uint32_t channels, uint32_t rate, const std::vector<int16_t>& samples)
{
    return Riff(Chunk("fmt ", Fmt(1, channels, rate, 16)) + Chunk("data", Samples16(samples)));
}
} // namespace wavbytes
