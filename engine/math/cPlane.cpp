/*
 * Fits plane coefficients to a point and normal, choosing d so that the point evaluates to zero.
 */
#include "engine/math/cPlane.h"

#include <cmath>

cPlane& cPlane::SetFromPointNormal(const cVector3d& point, const cVector3d& normal)
{
    a = normal.x;
    b = normal.y;
    c = normal.z;
    d = -(point.x * normal.x + point.y * normal.y + point.z * normal.z);
    const f32 length = std::fabs(normal.Length());
    if (length > 0.00001f)
    {
        const f32 inverse = 1.0f / length;
        a *= inverse;
        b *= inverse;
        c *= inverse;
        // d scales with the normal: (0, 0, 2, -6) becomes (0, 0, 1, -3).
        d *= inverse;
    }
    return *this;
}
