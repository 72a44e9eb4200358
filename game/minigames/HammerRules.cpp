/*
 * Judges a swing by its charge time alone; the hit count affects only the meter's speed and the
 * clip.
 */
#include "game/minigames/HammerRules.h"

#include <algorithm>

f32 HammerTimeScale(i32 goodHits)
{
    return static_cast<f32>(goodHits / 3.0 + 0.8);
}

sHammerSwing JudgeHammerSwing(f32 chargeTime, i32 goodHits)
{
    sHammerSwing swing;
    swing.goodHits = goodHits;
    if (chargeTime < kHammerGoodLow)
    {
        swing.missed = true;
        swing.clip = "hit6";
    }
    else if (chargeTime > kHammerGoodHigh)
    {
        swing.missed = true;
        swing.clip = "hit1";
    }
    else
    {
        swing.goodHits = goodHits + 1;
        // Uses the raised count: hits 1 and 2 give "hit2", 3 to 5 "hit3", 9 and above "hit5".
        swing.clip = "hit" + std::to_string(std::min(swing.goodHits / 3 + 2, 5));
    }
    return swing;
}
