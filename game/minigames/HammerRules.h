#pragma once

#include "engine/core/Types.h"

#include <string>

// The hammer's power meter as plain rules, so that the windows can be checked without a scene.

// A release with a charge time inside [low, high] (seconds of scaled time) is a good hit.
constexpr f32 kHammerGoodLow = 0.2f;
constexpr f32 kHammerGoodHigh = 0.55f;
// A charge held this long swings by itself.
constexpr f32 kHammerForcedSwing = 1.6f;
// Good hits needed: the puzzle is solved once the count exceeds this.
constexpr i32 kHammerLastGoodHit = 6;

// The factor on the frame time while the meter runs: faster with every good hit.
f32 HammerTimeScale(i32 goodHits);

struct sHammerSwing
{
    bool missed = false;
    // The count after this swing.
    i32 goodHits = 0;
    // The swing clip: "hit6" too early, "hit1" too late, "hit2".."hit5" for good hits.
    std::string clip;
};

// Judges a swing released after chargeTime seconds of scaled time.
sHammerSwing JudgeHammerSwing(f32 chargeTime, i32 goodHits);
