#pragma once

#include "engine/math/cVector3d.h"

// A ray from origin along direction, or the segment from origin to origin + direction. Pick rays run
// from the near to the far plane, so the direction is not normalised: distances along a ray are in
// units of its direction's length.
class cRay
{
public:
    constexpr cRay() = default;
    constexpr cRay(const cVector3d& origin, const cVector3d& direction) : origin(origin), direction(direction)
    {
    }

    cVector3d origin;
    cVector3d direction;
};
