#pragma once

#include "engine/core/Types.h"

// The pseudo-random generator: a 15-bit linear congruential generator, so that every formula
// dividing by 32767 sees 0..32767. Each thread draws from a generator of its own: a loader thread's
// draws would otherwise move the main thread's sequence by however far each had got, and a game
// replayed from recorded input would not come out the same. A thread that cThread starts is seeded
// from its starter's generator (SeedForNewThread); any other thread starts from 1.

// Seeds this thread's generator with the current calendar time; called once at start-up.
void SeedRandom();
// Seeds this thread's generator with a given value, for reproducible sequences.
void SeedRandom(u32 seed);
// This thread's generator as it stands, to go back to with RestoreRandom: work done ahead of time
// (a scene drawn off screen while loading) leaves the sequence as it found it.
struct sRandomState
{
    u32 state = 1;
    u32 threadsStarted = 0;
};
sRandomState SaveRandom();
void RestoreRandom(const sRandomState& saved);
// The next value of this thread's generator, 0 to 32767.
i32 Random();
// A seed for a thread being started from this one: made from this thread's generator without moving
// it, and different for each thread started since it was seeded.
u32 SeedForNewThread();
// Random() / 32767: 0.0 to 1.0, both ends reachable.
f32 RandomFloat();
// lo + Random() % (hi - lo) when lo < hi, else lo; hi itself never comes out.
u32 RandomInt(u32 lo, u32 hi);
// lo + RandomFloat() * (hi - lo) when lo < hi, else lo; both ends can come out.
f32 RandomFloatInRange(f32 lo, f32 hi);
