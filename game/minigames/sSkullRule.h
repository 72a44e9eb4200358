#pragma once

#include "engine/core/Types.h"

// One deflection rule of a skull tube, in degrees counter-clockwise from straight up: a beam arriving
// with a direction angle in [min, max] leaves with the direction dest + angle.
struct sSkullRule
{
    f32 min = 0.0f;
    f32 max = 0.0f;
    f32 dest = 0.0f;
    f32 angle = 0.0f;
};
