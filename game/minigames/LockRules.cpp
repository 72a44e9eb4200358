/*
 * Measures the pick's distance from the sweet spot on a ring of length 1 and turns the closeness
 * into an outcome and a turn.
 */
#include "game/minigames/LockRules.h"

#include <algorithm>
#include <cmath>

f32 CircularDistance(f32 a, f32 b)
{
    // The last two terms cross the seam: 0.95 and 0.05 are 0.1 apart, not 0.9.
    return std::min({std::fabs(a - b), std::fabs(1.0f - a + b), a + 1.0f - b});
}

sLockTry JudgeLockTry(f32 pickFraction, f32 sweetSpot)
{
    sLockTry attempt;
    attempt.margin = kLockNear - CircularDistance(pickFraction, sweetSpot);
    if (attempt.margin < 0.0f)
        attempt.outcome = eLockTry::Shake;
    else if (attempt.margin >= kLockOpenMargin)
    {
        attempt.outcome = eLockTry::Open;
        // The full margin makes LockTurnStop give the whole turn.
        attempt.margin = kLockNear;
    }
    else
        attempt.outcome = eLockTry::Near;
    return attempt;
}

f32 LockTurnStop(f32 margin)
{
    return kLockFullTurn * margin / kLockNear;
}
