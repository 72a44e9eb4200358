#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

// The plane a*x + b*y + c*z + d = 0. A point lies in front of it when a*x + b*y + c*z + d > 0.
class cPlane
{
public:
    constexpr cPlane() = default;
    constexpr cPlane(f32 a, f32 b, f32 c, f32 d) : a(a), b(b), c(c), d(d) {}

    // The plane through the point with that normal, scaled to a unit normal so that DotCoord gives the
    // distance in world units. A normal of length 0.00001 or less is kept as given.
    cPlane& SetFromPointNormal(const cVector3d& point, const cVector3d& normal);
    // a*x + b*y + c*z + d.
    f32 DotCoord(const cVector3d& p) const { return a * p.x + b * p.y + c * p.z + d; }

    f32 a = 0.0f;
    f32 b = 0.0f;
    f32 c = 0.0f;
    f32 d = 0.0f;
};
