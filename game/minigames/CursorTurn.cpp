#include "game/minigames/CursorTurn.h"

#include "engine/math/MathHelpers.h"
#include "engine/math/cVector3d.h"

#include <cmath>

f32 WrapUnit(f32 position)
{
    if (position >= 1.0f)
        position = std::fmod(position, 1.0f);
    else if (position < 0.0f)
        position = 1.0f - std::fmod(std::fabs(position), 1.0f);
    // 1 - a remainder of 0 (or of a value too small to show beside 1) lands on the end; it is the start.
    return position >= 1.0f ? 0.0f : position;
}

f32 TurnByCursor(f32 position, const cVector3d& centre, const cVector3d& last, const cVector3d& cursor,
                 f32 factor)
{
    // Flat on the screen: the pick ray starts at the camera's near plane, far in front of the centre,
    // and that depth would shrink every angle to almost nothing.
    const cVector3d u(last.x - centre.x, last.y - centre.y, 0.0f);
    const cVector3d w(cursor.x - centre.x, cursor.y - centre.y, 0.0f);
    const f32 angle = w.AngleTo(u);
    const f32 cross = u.x * w.y - u.y * w.x;
    return WrapUnit(position + angle * factor * Sign(-cross));
}
