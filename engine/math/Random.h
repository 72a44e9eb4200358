#pragma once

#include "engine/core/Types.h"

// The one process-wide pseudo-random generator: a 15-bit linear congruential generator, so that every
// formula dividing by 32767 sees 0..32767. Safe to call from any thread.

// Seeds the generator with the current calendar time; called once at start-up.
void SeedRandom();
// Seeds the generator with a given value, for reproducible sequences.
void SeedRandom(u32 seed);
// The next value, 0 to 32767.
i32 Random();
// Random() / 32767: 0.0 to 1.0, both ends reachable.
f32 RandomFloat();
// lo + Random() % (hi - lo) when lo < hi, else lo; hi itself never comes out.
u32 RandomInt(u32 lo, u32 hi);
// lo + RandomFloat() * (hi - lo) when lo < hi, else lo; both ends can come out.
f32 RandomFloatInRange(f32 lo, f32 hi);
