/*
 * Turns cursor travel into motion time: the globe's wraps round, the ruler's stops at its ends.
 */
#include "game/minigames/GlobeRules.h"

#include "engine/core/TextUtils.h"

#include <cmath>

f32 WrapGlobeRotation(f32 rotation, f32 length)
{
    if (!(length > 0.0f))
        return rotation;
    if (rotation > length)
        return std::fmod(rotation, length);
    // An exact multiple below zero, such as -4 on a length of 2, gives the length itself, not 0.
    if (rotation < 0.0f)
        return length - std::fmod(std::fabs(rotation), length);
    return rotation;
}

f32 TurnGlobe(f32 rotation, f32 dx, f32 length)
{
    return WrapGlobeRotation(rotation + dx / kGlobePixelsPerSecond, length);
}

f32 SlideRuler(f32 position, f32 dy, f32 length)
{
    f32 step = dy / kRulerPixelsPerSecond;
    // A dropped step is not carried over, so a move under 0.2 pixels is lost.
    if (std::fabs(step) < kRulerMinStep)
        step = 0.0f;
    return Clamp(position + step, 0.0f, length);
}
