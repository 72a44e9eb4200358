#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

class cQuaternion;

// A 4x4 float matrix in the render device's layout: stored row by row, applied to row vectors ((p, 1) x M),
// left-handed. Rows 0 to 2 hold the rotated and scaled axes, row 3 the translation; a product A x B
// applies A first, then B, so world = local x parent world. Element _RC of the usual notation is
// m[R - 1][C - 1]: the translation _41, _42, _43 is m[3][0], m[3][1], m[3][2].
class cMatrix
{
public:
    // The identity.
    constexpr cMatrix() = default;
    // The identity with row 3 := translation.
    constexpr explicit cMatrix(const cVector3d& translation)
        : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {translation.x, translation.y, translation.z, 1}}
    {
    }
    // Diagonal (scale.x, scale.y, scale.z, 1) with row 3 := translation.
    constexpr cMatrix(const cVector3d& translation, const cVector3d& scale)
        : m{{scale.x, 0, 0, 0},
            {0, scale.y, 0, 0},
            {0, 0, scale.z, 0},
            {translation.x, translation.y, translation.z, 1}}
    {
    }
    // All sixteen elements, row by row.
    constexpr cMatrix(f32 m11, f32 m12, f32 m13, f32 m14, f32 m21, f32 m22, f32 m23, f32 m24, f32 m31,
                      f32 m32, f32 m33, f32 m34, f32 m41, f32 m42, f32 m43, f32 m44)
        : m{{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}}
    {
    }

    // The process-wide identity, shared by every user that needs a reference to one.
    static const cMatrix Identity;

    // this := this x other.
    cMatrix& operator*=(const cMatrix& other);
    // this x other.
    cMatrix operator*(const cMatrix& other) const;
    bool operator==(const cMatrix& other) const;
    bool operator!=(const cMatrix& other) const { return !(*this == other); }

    // this := inverse of this. A singular matrix has none: it is left unchanged and false comes back.
    bool Invert();
    void Transpose();

    // this := the rotation about the axis (any length) by angle radians; a zero axis gives the identity.
    cMatrix& SetRotationAxis(const cVector3d& axis, f32 angle);
    // this := the rotation about Z: rows (cos, sin, 0, 0), (-sin, cos, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1).
    void SetRotationZ(f32 angle);
    // this := this x rotation about Z.
    void RotateZ(f32 angle);
    // this := this x rotation about the axis.
    void RotateAxis(const cVector3d& axis, f32 angle);
    // The quaternion of the rotation held in rows 0 to 2 (expected orthonormal).
    cQuaternion* GetRotation(cQuaternion* out) const;
    // this := the rotation matrix of q, translation zero.
    void SetRotation(const cQuaternion& q);
    // Turns the matrix in place so that its +Z axis points at the target, keeping its position. A target
    // at the position itself leaves the identity rotation.
    void LookAt(const cVector3d& target);

    // Projections with depth mapped to 0..1, left-handed. Orthographic over the box from (left, bottom,
    // zn) to (right, top, zf), y growing upward.
    void SetOrthoOffCenter(f32 left, f32 right, f32 bottom, f32 top, f32 zn, f32 zf);
    // Perspective with a vertical field of view in radians and aspect = width / height.
    void SetPerspectiveFov(f32 fovY, f32 aspect, f32 zn, f32 zf);

    // The first three elements of a row (row 3 is the translation).
    cVector3d GetRow(u32 row) const { return {m[row][0], m[row][1], m[row][2]}; }
    void SetRow(u32 row, const cVector3d& v);
    cVector3d GetTranslation() const { return GetRow(3); }
    void SetTranslation(const cVector3d& t) { SetRow(3, t); }

    f32 m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

inline constexpr cMatrix cMatrix::Identity{};

// out := x, y, z of (v, 1) x m, without the division by w.
cVector3d* TransformPoint(cVector3d* out, const cVector3d& v, const cMatrix& m);
