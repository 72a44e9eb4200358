#include "engine/math/cVector3d.h"

#include <algorithm>
#include <cmath>

namespace
{
// The float nearest to 1e-5: below it a direction is treated as having none.
constexpr f32 kNormalizeThreshold = 0.00001f;
} // namespace

f32 cVector3d::Length() const
{
    const f32 squared = x * x + y * y + z * z;
    return std::sqrt(squared);
}

void cVector3d::Normalize()
{
    const f32 length = Length();
    if (length > kNormalizeThreshold)
    {
        const f32 inverse = 1.0f / length;
        x *= inverse;
        y *= inverse;
        z *= inverse;
    }
}

f32 cVector3d::AngleTo(const cVector3d& other) const
{
    const f32 dot = other.x * x + other.y * y + other.z * z;
    const f32 lengths = other.Length() * Length();
    // A zero product (a zero or vanishingly short vector) has no direction to measure against.
    if (!(lengths > 0.0f))
        return 0.0f;
    // Rounding puts the cosine of (anti)parallel vectors slightly past +-1, where acos has no value.
    const f32 cosine = std::clamp(dot / lengths, -1.0f, 1.0f);
    return std::acos(cosine);
}

cVector3d cVector3d::Cross(const cVector3d& other) const
{
    return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
}

cVector3d& cVector3d::operator+=(const cVector3d& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

cVector3d& cVector3d::operator-=(const cVector3d& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

cVector3d& cVector3d::operator*=(f32 s)
{
    x *= s;
    y *= s;
    z *= s;
    return *this;
}
