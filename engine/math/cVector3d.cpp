#include "engine/math/cVector3d.h"

#include <algorithm>
#include <cmath>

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
