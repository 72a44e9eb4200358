#pragma once

#include "engine/core/Types.h"

// A named window [first, last] of a motion's time line, played over length seconds.
class cMotionClip
{
public:
    f32 first = 0.0f;
    f32 last = 0.0f;
    f32 length = 0.0f;
    bool loop = false;
};
