#pragma once

#include "engine/core/Types.h"

// The lock's judgement of a try, as plain rules.

// A try counts when the pick lies within this circular distance of the sweet spot.
constexpr f32 kLockNear = 0.15f;
// A margin (near minus distance) of this or more opens the lock: a distance of 0.05 or less.
constexpr f32 kLockOpenMargin = 0.1f;
// A good try turns the lock through this share of "rotate_lock".
constexpr f32 kLockFullTurn = 0.25f;

// Distance of two places on a range of length 1 whose ends meet: 0.98 and 0.02 are 0.04 apart.
f32 CircularDistance(f32 a, f32 b);

enum class eLockTry
{
    Shake, // too far: the lock only shakes
    Near,  // turns part of the way, shakes and turns back
    Open,
};

struct sLockTry
{
    eLockTry outcome = eLockTry::Shake;
    // kLockNear minus the distance; kLockNear itself for an opening try.
    f32 margin = 0.0f;
};

sLockTry JudgeLockTry(f32 pickFraction, f32 sweetSpot);

// The share of "rotate_lock" at which a try's turn stops.
f32 LockTurnStop(f32 margin);
