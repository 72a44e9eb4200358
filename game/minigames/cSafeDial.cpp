#include "game/minigames/cSafeDial.h"

#include "game/minigames/CursorTurn.h"

#include "engine/math/MathHelpers.h"

#include <cmath>

const cSafeDial::sSector cSafeDial::kSectors[kSectorCount] = {
    {0.968445f, 1.0f, 0},      {0.0f, 0.026828f, 0},      {0.089345f, 0.139443f, 1},
    {0.208063f, 0.263571f, 2}, {0.326333f, 0.369760f, 3}, {0.467139f, 0.524104f, 4},
    {0.619889f, 0.675731f, 5}, {0.733924f, 0.791207f, 6}, {0.861323f, 0.905544f, 7}};

i32 cSafeDial::SelectSymbol(f32 position)
{
    for (const sSector& sector : kSectors)
        if (sector.from <= position && position <= sector.to)
            return sector.symbol;
    return -1;
}

f32 cSafeDial::Turn(f32 position, const cVector3d& centre, const cVector3d& previous,
                    const cVector3d& current)
{
    // Measured flat on the screen, as every dial turns: the cursor's pick-ray origin lies on the
    // camera's near plane, far in front of the dial, and that depth would shrink every angle.
    return TurnByCursor(position, centre, previous, current, 2.0f);
}

f32 cSafeDial::Wrap(f32 position)
{
    if (position > 1.0f)
        return std::fmod(position, 1.0f);
    if (position < 0.0f)
        return 1.0f - std::fmod(std::fabs(position), 1.0f);
    return position;
}
