/*
 * Does the 4x4 matrix arithmetic behind transforms and cameras: products, inversion, rotations to
 * and from quaternions, and projections. The Set functions first reset the whole matrix to the
 * identity and then fill in what differs, so earlier contents are lost, while the Rotate functions
 * multiply onto what is there. LookAt chains these pieces: it keeps the position, builds an axis
 * and angle, rotates through RotateAxis and puts the position back. SetRow is the exception, since
 * it overwrites three elements and leaves the others alone.
 */
#include "engine/math/cMatrix.h"

#include "engine/math/cQuaternion.h"

#include <cmath>

// The product is finished in a separate matrix before it is assigned, so a matrix may be
// multiplied by itself.
cMatrix& cMatrix::operator*=(const cMatrix& other)
{
    *this = *this * other;
    return *this;
}

cMatrix cMatrix::operator*(const cMatrix& other) const
{
    cMatrix out;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            out.m[r][c] = m[r][0] * other.m[0][c] + m[r][1] * other.m[1][c] + m[r][2] * other.m[2][c] +
                          m[r][3] * other.m[3][c];
        }
    }
    return out;
}

// Exact comparison without tolerance: matrices that differ only by rounding are unequal, and one
// holding a NaN is unequal even to itself.
bool cMatrix::operator==(const cMatrix& other) const
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            if (m[r][c] != other.m[r][c])
                return false;
        }
    }
    return true;
}

bool cMatrix::Invert()
{
    // Cofactor expansion through the 2x2 minors of the upper and lower row pairs, in double so that
    // world and camera transforms with large translations keep their precision.
    double a[4][4];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            a[r][c] = m[r][c];
    }

    // s0 to s5 are the 2x2 minors of rows 0 and 1, c0 to c5 those of rows 2 and 3. Both run over
    // the column pairs 01, 02, 03, 12, 13, 23, and the determinant pairs each minor with the one
    // over the opposite columns, so s0 (columns 01) meets c5 (columns 23).
    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];

    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];

    const double determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero counts as singular, so a tiny but valid scale still inverts. The finite
    // test catches NaN or infinite elements. m has not been written yet, which keeps it intact on
    // failure.
    if (determinant == 0.0 || !std::isfinite(determinant))
        return false;
    const double k = 1.0 / determinant;

    const double inverse[4][4] = {
        {(a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * k, (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * k,
         (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * k, (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * k},
        {(-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * k, (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * k,
         (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * k, (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * k},
        {(a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * k, (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * k,
         (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * k, (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * k},
        {(-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * k, (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * k,
         (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * k, (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * k},
    };
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            m[r][c] = static_cast<f32>(inverse[r][c]);
    }
    return true;
}

void cMatrix::Transpose()
{
    for (int r = 0; r < 4; ++r)
    {
        // Starting right of the diagonal swaps each pair once; running over all columns would swap
        // every pair back.
        for (int c = r + 1; c < 4; ++c)
        {
            const f32 t = m[r][c];
            m[r][c] = m[c][r];
            m[c][r] = t;
        }
    }
}

cMatrix& cMatrix::SetRotationAxis(const cVector3d& axis, f32 angle)
{
    *this = cMatrix();
    const f32 length = axis.Length();
    // Written as a negation so that a NaN length also ends with the identity.
    if (!(length > 0.0f))
        return *this;
    // Divided directly, not through Normalize: a short axis still names a direction here.
    const f32 x = axis.x / length;
    const f32 y = axis.y / length;
    const f32 z = axis.z / length;
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    const f32 t = 1.0f - c;

    // A positive angle about +Z turns +X towards +Y: axis (0, 0, 1) at 90 degrees gives row 0 =
    // (0, 1, 0), in agreement with SetRotationZ.
    m[0][0] = t * x * x + c;
    m[0][1] = t * x * y + s * z;
    m[0][2] = t * x * z - s * y;
    m[1][0] = t * x * y - s * z;
    m[1][1] = t * y * y + c;
    m[1][2] = t * y * z + s * x;
    m[2][0] = t * x * z + s * y;
    m[2][1] = t * y * z - s * x;
    m[2][2] = t * z * z + c;
    return *this;
}

void cMatrix::SetRotationZ(f32 angle)
{
    *this = cMatrix();
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    m[0][0] = c;
    m[0][1] = s;
    m[1][0] = -s;
    m[1][1] = c;
}

// The rotation is applied after the existing transform, so it also swings the translation in row 3
// around the origin.
void cMatrix::RotateZ(f32 angle)
{
    cMatrix rotation;
    rotation.SetRotationZ(angle);
    *this *= rotation;
}

void cMatrix::RotateAxis(const cVector3d& axis, f32 angle)
{
    cMatrix rotation;
    rotation.SetRotationAxis(axis, angle);
    *this *= rotation;
}

cQuaternion* cMatrix::GetRotation(cQuaternion* out) const
{
    // Taken from the largest of w, x, y, z so that the square root never sees a value near zero.
    const f32 trace = m[0][0] + m[1][1] + m[2][2];
    // A positive trace means 4w*w = trace + 1 is above 1, so w exceeds one half. In each branch s
    // is four times the chosen component. A half turn about Z has diagonal (-1, -1, 1) and trace
    // -1, so it reaches the last branch with s = 4 and z = 1.
    if (trace > 0.0f)
    {
        const f32 s = std::sqrt(trace + 1.0f) * 2.0f;
        out->w = 0.25f * s;
        out->x = (m[1][2] - m[2][1]) / s;
        out->y = (m[2][0] - m[0][2]) / s;
        out->z = (m[0][1] - m[1][0]) / s;
    }
    else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2])
    {
        const f32 s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        out->x = 0.25f * s;
        out->w = (m[1][2] - m[2][1]) / s;
        out->y = (m[0][1] + m[1][0]) / s;
        out->z = (m[0][2] + m[2][0]) / s;
    }
    else if (m[1][1] >= m[2][2])
    {
        const f32 s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        out->y = 0.25f * s;
        out->w = (m[2][0] - m[0][2]) / s;
        out->x = (m[0][1] + m[1][0]) / s;
        out->z = (m[1][2] + m[2][1]) / s;
    }
    else
    {
        const f32 s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        out->z = 0.25f * s;
        out->w = (m[0][1] - m[1][0]) / s;
        out->x = (m[0][2] + m[2][0]) / s;
        out->y = (m[1][2] + m[2][1]) / s;
    }
    return out;
}

// Expects a unit quaternion; any other length brings scale or distortion into the rows.
void cMatrix::SetRotation(const cQuaternion& q)
{
    *this = cMatrix();
    m[0][0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    m[0][1] = 2.0f * (q.x * q.y + q.z * q.w);
    m[0][2] = 2.0f * (q.x * q.z - q.y * q.w);
    m[1][0] = 2.0f * (q.x * q.y - q.z * q.w);
    m[1][1] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    m[1][2] = 2.0f * (q.y * q.z + q.x * q.w);
    m[2][0] = 2.0f * (q.x * q.z + q.y * q.w);
    m[2][1] = 2.0f * (q.y * q.z - q.x * q.w);
    m[2][2] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
}

void cMatrix::LookAt(const cVector3d& target)
{
    const cVector3d position = GetTranslation();
    *this = cMatrix(position);

    cVector3d direction = target - position;
    direction.Normalize();
    // The matrix was just reset to a pure translation, so this is (0, 0, 1).
    const cVector3d forward = GetRow(2);
    const f32 angle = forward.AngleTo(direction);
    // A mended fault: the axis is forward x direction, the order that turns +Z onto the target under
    // RotateAxis's rotation sense. The reverse order, direction x forward, turns +Z onto the target's
    // mirror image across the Z axis, so every camera placed off-axis would look the wrong way.
    cVector3d axis = forward.Cross(direction);
    // The cross product vanishes when the target is straight ahead, straight behind or at the
    // position. The Y axis then serves for the half turn needed behind; in the other cases the
    // angle is 0 and the axis does not matter.
    if (axis.Length() == 0.0f)
        axis = GetRow(1);

    RotateAxis(axis, angle);
    // RotateAxis has turned the translation as well, so the position must be restored afterwards.
    SetTranslation(position);
}

void cMatrix::SetOrthoOffCenter(f32 left, f32 right, f32 bottom, f32 top, f32 zn, f32 zf)
{
    *this = cMatrix();
    // Opposite edges must differ, as must zn and zf, or these divide by zero. With left 0 and
    // right 800 the scale is 0.0025 and the offset -1, taking x = 0 to -1 and x = 800 to 1.
    m[0][0] = 2.0f / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    m[2][2] = 1.0f / (zf - zn);
    m[3][0] = (left + right) / (left - right);
    m[3][1] = (top + bottom) / (bottom - top);
    m[3][2] = zn / (zn - zf);
}

void cMatrix::SetPerspectiveFov(f32 fovY, f32 aspect, f32 zn, f32 zf)
{
    *this = cMatrix();
    const f32 yScale = 1.0f / std::tan(fovY * 0.5f);
    m[0][0] = yScale / aspect;
    m[1][1] = yScale;
    // Depth reaches 0..1 only after the division by w, which m[2][3] sets to the incoming z. With
    // zn 1 and zf 5 the terms are 1.25 and -1.25: z = 1 gives 0, and z = 5 gives 5 / 5 = 1.
    m[2][2] = zf / (zf - zn);
    m[2][3] = 1.0f;
    m[3][2] = -zn * zf / (zf - zn);
    m[3][3] = 0.0f;
}

// The fourth element of the row stays as it was, so setting the translation does not disturb w.
void cMatrix::SetRow(u32 row, const cVector3d& v)
{
    m[row][0] = v.x;
    m[row][1] = v.y;
    m[row][2] = v.z;
}

cVector3d* TransformPoint(cVector3d* out, const cVector3d& v, const cMatrix& m)
{
    const cVector3d p = v; // out may alias v
    out->x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    out->y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    out->z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    return out;
}
