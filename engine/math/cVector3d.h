#pragma once

#include "engine/core/Types.h"

#include <cmath>

// Three floats: positions, directions, scales, hot spots and track keys.
// All arithmetic stays in single precision; callers compare results against fixed thresholds.
class cVector3d
{
public:
    constexpr cVector3d() = default;
    constexpr cVector3d(f32 x, f32 y, f32 z) : x(x), y(y), z(z) {}

    // Small math lives in the header so that hit tests and transforms inline it.
    f32 Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Scales to unit length; a vector of length 0.00001 or less is left as it is, so a zero vector stays
    // zero.
    void Normalize()
    {
        const f32 length = Length();
        if (length > 0.00001f)
        {
            const f32 inverse = 1.0f / length;
            x *= inverse;
            y *= inverse;
            z *= inverse;
        }
    }
    // Angle to the other vector in radians, 0 to pi. Never NaN: rounding that pushes the cosine past +-1 is
    // clamped, and a zero-length vector on either side gives 0.
    f32 AngleTo(const cVector3d& other) const;
    f32 Dot(const cVector3d& other) const { return x * other.x + y * other.y + z * other.z; }
    // this x other.
    cVector3d Cross(const cVector3d& other) const
    {
        return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
    }

    constexpr cVector3d operator+(const cVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr cVector3d operator-(const cVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr cVector3d operator-() const { return {-x, -y, -z}; }
    constexpr cVector3d operator*(f32 s) const { return {x * s, y * s, z * s}; }
    constexpr cVector3d operator/(f32 s) const { return {x / s, y / s, z / s}; }
    cVector3d& operator+=(const cVector3d& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    cVector3d& operator-=(const cVector3d& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    cVector3d& operator*=(f32 s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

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
