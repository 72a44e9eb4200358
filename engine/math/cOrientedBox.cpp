#include "engine/math/cOrientedBox.h"

#include <cmath>

namespace
{
// Projects the box onto the axis: the centre's position along it and the box's radius about that.
void Project(const cOrientedBox& box, const cVector3d& axis, f32* position, f32* radius)
{
    *position = axis.Dot(box.GetCenter());
    *radius = std::fabs(axis.Dot(box.GetHalfExtent(0))) + std::fabs(axis.Dot(box.GetHalfExtent(1))) +
              std::fabs(axis.Dot(box.GetHalfExtent(2)));
}

bool SeparatedAlong(const cOrientedBox& a, const cOrientedBox& b, const cVector3d& axis)
{
    f32 p1, r1, p2, r2;
    Project(a, axis, &p1, &r1);
    Project(b, axis, &p2, &r2);
    return p2 + r2 < p1 - r1 || p2 - r2 > p1 + r1;
}
} // namespace

void cOrientedBox::SetMatrix(const cMatrix& m)
{
    m_transform = m;
    m_dirty = true;
}

void cOrientedBox::SetLocalBox(const cBoundingBox& box)
{
    m_localBox = box;
    m_dirty = true;
}

void cOrientedBox::Update() const
{
    if (!m_dirty)
        return;
    m_dirty = false;

    cVector3d half, localCentre;
    m_localBox.GetSize(&half);
    half *= 0.5f;
    m_localBox.GetCenter(&localCentre);
    TransformPoint(&m_center, localCentre, m_transform);

    const f32 halves[3] = {half.x, half.y, half.z};
    for (u32 k = 0; k < 3; ++k)
    {
        m_halfExtents[k] = m_transform.GetRow(k) * halves[k];
        m_axes[k] = m_halfExtents[k];
        m_axes[k].Normalize();
    }
}

bool cOrientedBox::Intersects(const cOrientedBox& other) const
{
    // The derived values of an empty box are infinities and NaN, on which no axis separates.
    if (m_localBox.IsEmpty() || other.m_localBox.IsEmpty())
        return false;
    Update();
    other.Update();

    for (u32 i = 0; i < 3; ++i)
    {
        if (SeparatedAlong(*this, other, m_axes[i]))
            return false;
    }
    for (u32 j = 0; j < 3; ++j)
    {
        if (SeparatedAlong(*this, other, other.m_axes[j]))
            return false;
    }
    // Parallel edges give a zero cross product: every projection is 0 and it never separates.
    for (u32 i = 0; i < 3; ++i)
    {
        for (u32 j = 0; j < 3; ++j)
        {
            if (SeparatedAlong(*this, other, m_axes[i].Cross(other.m_axes[j])))
                return false;
        }
    }
    return true;
}

const cVector3d& cOrientedBox::GetCenter() const
{
    Update();
    return m_center;
}

const cVector3d& cOrientedBox::GetAxis(u32 k) const
{
    Update();
    return m_axes[k];
}

const cVector3d& cOrientedBox::GetHalfExtent(u32 k) const
{
    Update();
    return m_halfExtents[k];
}
