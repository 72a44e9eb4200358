#include "engine/math/cQuaternion.h"

#include <cmath>

cQuaternion* cQuaternion::Slerp(cQuaternion* out, const cQuaternion& to, f32 t) const
{
    f32 cosine = x * to.x + y * to.y + z * to.z + w * to.w;
    // q and -q are the same rotation; the negated end gives the shorter of the two arcs.
    f32 sign = 1.0f;
    if (cosine < 0.0f)
    {
        cosine = -cosine;
        sign = -1.0f;
    }

    f32 fromWeight = 1.0f - t;
    f32 toWeight = t;
    // Nearly equal ends: sin(theta) is too small to divide by, and a straight blend is as good.
    if (1.0f - cosine > 0.001f)
    {
        const f32 theta = std::acos(cosine);
        const f32 inverseSine = 1.0f / std::sin(theta);
        fromWeight = std::sin((1.0f - t) * theta) * inverseSine;
        toWeight = std::sin(t * theta) * inverseSine;
    }
    toWeight *= sign;

    const cQuaternion from = *this; // out may alias this
    out->x = fromWeight * from.x + toWeight * to.x;
    out->y = fromWeight * from.y + toWeight * to.y;
    out->z = fromWeight * from.z + toWeight * to.z;
    out->w = fromWeight * from.w + toWeight * to.w;
    return out;
}
