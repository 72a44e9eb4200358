#include "engine/math/Random.h"

#include <ctime>

namespace
{
// The state an unseeded generator starts from is 1.
thread_local u32 t_randomState = 1;
// Threads started from this one since it was seeded.
thread_local u32 t_threadsStarted = 0;
} // namespace

void SeedRandom()
{
    SeedRandom(static_cast<u32>(std::time(nullptr)));
}

void SeedRandom(u32 seed)
{
    t_randomState = seed;
    t_threadsStarted = 0;
}

sRandomState SaveRandom()
{
    return {t_randomState, t_threadsStarted};
}

void RestoreRandom(const sRandomState& saved)
{
    t_randomState = saved.state;
    t_threadsStarted = saved.threadsStarted;
}

i32 Random()
{
    // Unsigned arithmetic wraps modulo 2^32, as the generator requires.
    t_randomState = t_randomState * 214013u + 2531011u;
    return static_cast<i32>((t_randomState >> 16) & 0x7FFF);
}

u32 SeedForNewThread()
{
    // The golden-ratio step spreads the seeds of threads started from one state.
    return t_randomState ^ (++t_threadsStarted * 0x9E3779B9u);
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
