#pragma once

#include "engine/core/Types.h"

// Little-endian fields from and to raw bytes, whatever the host's order. Callers have checked that
// the bytes are there.
inline u16 LoadU16Le(const u8* p)
{
    return u16(p[0] | (p[1] << 8));
}

inline u32 LoadU32Le(const u8* p)
{
    return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}

inline void StoreU16Le(u8* p, u16 value)
{
    p[0] = u8(value);
    p[1] = u8(value >> 8);
}

inline void StoreU32Le(u8* p, u32 value)
{
    p[0] = u8(value);
    p[1] = u8(value >> 8);
    p[2] = u8(value >> 16);
    p[3] = u8(value >> 24);
}
