#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A name's key for open-addressed tables: the length and the first and last (up to) eight bytes,
// which is the whole of a name up to 16 bytes; a longer one also mixes its middle into the head, so
// that names alike at both ends spread. Equal keys of names longer than 16 bytes still need the
// texts compared.
struct sNameKey
{
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::uint64_t size = 0;
    bool operator==(const sNameKey& other) const
    {
        return ((head ^ other.head) | (tail ^ other.tail) | (size ^ other.size)) == 0;
    }
};

inline sNameKey MakeNameKey(std::string_view name)
{
    sNameKey key;
    const std::size_t n = name.size();
    const char* p = name.data();
    key.size = n;
    if (n >= 8)
    {
        std::memcpy(&key.head, p, 8);
        std::memcpy(&key.tail, p + n - 8, 8);
        for (std::size_t i = 8; i + 8 < n; i += 8)
        {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            key.head = (key.head ^ word) * 0x9E3779B97F4A7C15ull;
        }
    }
    else if (n >= 4)
    {
        std::uint32_t a;
        std::uint32_t b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        key.head = a;
        key.tail = b;
    }
    else
    {
        for (std::size_t i = 0; i < n; ++i)
            key.head |= std::uint64_t(std::uint8_t(p[i])) << (8 * i);
    }
    return key;
}

inline std::size_t HashNameKey(const sNameKey& key)
{
    std::uint64_t h = (key.head ^ (key.size << 56)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ key.tail) * 0xBF58476D1CE4E5B9ull;
    return std::size_t(h ^ (h >> 32));
}
