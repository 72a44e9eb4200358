#pragma once

#include "engine/core/Types.h"

// Three floats: positions, directions, scales, hot spots and track keys.
// All arithmetic stays in single precision; callers compare results against fixed thresholds.
class cVector3d
{
public:
    constexpr cVector3d() = default;
    constexpr cVector3d(f32 x, f32 y, f32 z) : x(x), y(y), z(z) {}

    f32 Length() const;
    // Scales to unit length; a vector of length 0.00001 or less is left as it is, so a zero vector stays
    // zero.
    void Normalize();
    // Angle to the other vector in radians, 0 to pi. Never NaN: rounding that pushes the cosine past +-1 is
    // clamped, and a zero-length vector on either side gives 0.
    f32 AngleTo(const cVector3d& other) const;
    f32 Dot(const cVector3d& other) const { return x * other.x + y * other.y + z * other.z; }
    // this x other.
    cVector3d Cross(const cVector3d& other) const;

    constexpr cVector3d operator+(const cVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr cVector3d operator-(const cVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr cVector3d operator-() const { return {-x, -y, -z}; }
    constexpr cVector3d operator*(f32 s) const { return {x * s, y * s, z * s}; }
    constexpr cVector3d operator/(f32 s) const { return {x / s, y / s, z / s}; }
    cVector3d& operator+=(const cVector3d& v);
    cVector3d& operator-=(const cVector3d& v);
    cVector3d& operator*=(f32 s);

    // Exact comparison; a component that is not a number compares as different.
    constexpr bool operator==(const cVector3d& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const cVector3d& v) const { return x != v.x || y != v.y || z != v.z; }

    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;
};

constexpr cVector3d operator*(f32 s, const cVector3d& v)
{
    return v * s;
}
