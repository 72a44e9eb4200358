#include "engine/math/Random.h"

#include "engine/core/cScopedLock.h"

#include <ctime>

namespace
{
cCriticalSection g_randomLock;
// The state an unseeded generator starts from.
u32 g_randomState = 1;
} // namespace

void SeedRandom()
{
    SeedRandom(static_cast<u32>(std::time(nullptr)));
}

void SeedRandom(u32 seed)
{
    cScopedLock lock(&g_randomLock);
    g_randomState = seed;
}

i32 Random()
{
    cScopedLock lock(&g_randomLock);
    // Unsigned arithmetic wraps modulo 2^32, as the generator requires.
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<i32>((g_randomState >> 16) & 0x7FFF);
}

f32 RandomFloat()
{
    return static_cast<f32>(Random()) / 32767.0f;
}

u32 RandomInt(u32 lo, u32 hi)
{
    if (lo >= hi)
        return lo;
    return lo + static_cast<u32>(Random()) % (hi - lo);
}

f32 RandomFloatInRange(f32 lo, f32 hi)
{
    if (lo >= hi)
        return lo;
    return lo + RandomFloat() * (hi - lo);
}
