#include "engine/math/cBoundingBox.h"

#include "engine/math/cMatrix.h"
#include "engine/math/cRay.h"

#include <algorithm>
#include <cmath>

namespace
{
cVector3d ComponentMin(const cVector3d& a, const cVector3d& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

cVector3d ComponentMax(const cVector3d& a, const cVector3d& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

f32 Component(const cVector3d& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
} // namespace

void cBoundingBox::Set(const cVector3d& a, const cVector3d& b)
{
    min = ComponentMin(a, b);
    max = ComponentMax(a, b);
}

void cBoundingBox::AddPoint(const cVector3d& p)
{
    min = ComponentMin(min, p);
    max = ComponentMax(max, p);
}

bool cBoundingBox::IsEmpty() const
{
    return min.x > max.x || min.y > max.y || min.z > max.z;
}

cVector3d* cBoundingBox::GetCorner(cVector3d* out, u32 i) const
{
    switch (i)
    {
    case 0:
        *out = {min.x, min.y, min.z};
        break;
    case 1:
        *out = {min.x, min.y, max.z};
        break;
    case 2:
        *out = {max.x, min.y, min.z};
        break;
    case 3:
        *out = {min.x, max.y, min.z};
        break;
    case 4:
        *out = {max.x, max.y, min.z};
        break;
    case 5:
        *out = {max.x, min.y, max.z};
        break;
    case 6:
        *out = {min.x, max.y, max.z};
        break;
    default:
        *out = {max.x, max.y, max.z};
        break;
    }
    return out;
}

cVector3d* cBoundingBox::GetSize(cVector3d* out) const
{
    *out = max - min;
    return out;
}

cVector3d* cBoundingBox::GetCenter(cVector3d* out) const
{
    *out = (min + max) * 0.5f;
    return out;
}

void cBoundingBox::Transform(const cMatrix& m)
{
    // The corners of an empty box are +-largest float; transformed they overflow into infinities and
    // NaN, which would turn "no bounds" into "everywhere" for the hit tests.
    if (IsEmpty())
        return;
    cBoundingBox result;
    for (u32 i = 0; i < 8; ++i)
    {
        cVector3d corner;
        GetCorner(&corner, i);
        TransformPoint(&corner, corner, m);
        result.AddPoint(corner);
    }
    *this = result;
}

bool cBoundingBox::Overlaps(const cBoundingBox& other) const
{
    return other.max.x >= min.x && other.min.x <= max.x && other.max.y >= min.y && other.min.y <= max.y &&
           other.max.z >= min.z && other.min.z <= max.z;
}

bool cBoundingBox::IntersectsSegment(const cRay& segment) const
{
    // Separating-axis test of the segment (its midpoint and half its length along a unit direction)
    // against the box (its centre and half extents): the three box faces, then the three cross products
    // of the segment direction with the box axes.
    const cVector3d midpoint = segment.origin + segment.direction * 0.5f;
    cVector3d u = segment.direction;
    u.Normalize();
    const f32 halfLength = segment.direction.Length() * 0.5f;

    const cVector3d centre = (min + max) * 0.5f;
    const cVector3d e = (max - min) * 0.5f;
    const cVector3d t = centre - midpoint;

    const cVector3d a{std::fabs(u.x), std::fabs(u.y), std::fabs(u.z)};
    if (std::fabs(t.x) > e.x + halfLength * a.x)
        return false;
    if (std::fabs(t.y) > e.y + halfLength * a.y)
        return false;
    if (std::fabs(t.z) > e.z + halfLength * a.z)
        return false;
    if (std::fabs(t.y * u.z - t.z * u.y) > e.y * a.z + e.z * a.y)
        return false;
    if (std::fabs(t.z * u.x - t.x * u.z) > e.x * a.z + e.z * a.x)
        return false;
    if (std::fabs(t.x * u.y - t.y * u.x) > e.x * a.y + e.y * a.x)
        return false;
    return true;
}

bool cBoundingBox::IntersectRay(const cRay& ray, f32* distance) const
{
    constexpr f32 kInfinity = std::numeric_limits<f32>::infinity();
    f32 nearT[3];
    f32 farT[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const f32 o = Component(ray.origin, axis);
        const f32 d = Component(ray.direction, axis);
        const f32 lo = Component(min, axis);
        const f32 hi = Component(max, axis);
        if (d == 0.0f)
        {
            // Parallel to this slab: either always inside it or never. Dividing would give 0/0 for an
            // origin on a face, and -0.0 would flip the infinities.
            if (o < lo || o > hi)
                return false;
            nearT[axis] = -kInfinity;
            farT[axis] = kInfinity;
        }
        else if (d > 0.0f)
        {
            nearT[axis] = (lo - o) / d;
            farT[axis] = (hi - o) / d;
        }
        else
        {
            nearT[axis] = (hi - o) / d;
            farT[axis] = (lo - o) / d;
        }
    }

    if (farT[1] < nearT[0] || farT[0] < nearT[1])
        return false;
    f32 tMin = std::max(nearT[0], nearT[1]);
    const f32 tMax = std::min(farT[0], farT[1]);
    if (farT[2] < tMin || tMax < nearT[2])
        return false;
    tMin = std::max(tMin, nearT[2]);

    if (distance)
        *distance = tMin >= 0.0f ? tMin : std::min(tMax, farT[2]);
    return true;
}
