#pragma once

#include "engine/core/Types.h"

// A rotation quaternion: vector part x, y, z and scalar part w. The rotation about a unit axis n by
// angle a is (n sin(a/2), cos(a/2)), matching the rotation matrices of cMatrix.
class cQuaternion
{
public:
    constexpr cQuaternion() = default;
    constexpr cQuaternion(f32 x, f32 y, f32 z, f32 w) : x(x), y(y), z(z), w(w) {}

    // Spherical linear interpolation from this (t = 0) to `to` (t = 1) along the shorter arc.
    cQuaternion* Slerp(cQuaternion* out, const cQuaternion& to, f32 t) const;

    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;
    f32 w = 1.0f;
};
