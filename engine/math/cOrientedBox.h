#pragma once

#include "engine/math/cBoundingBox.h"
#include "engine/math/cMatrix.h"
#include "engine/math/cVector3d.h"

// A local axis-aligned box carried by a transform. Its centre, axes and half-extent vectors are derived
// on demand, only after the transform or the box has changed.
class cOrientedBox
{
public:
    // Identity transform, empty local box.
    cOrientedBox() = default;
    // Identity transform around the given local box.
    explicit cOrientedBox(const cBoundingBox& localBox) : m_localBox(localBox) {}

    void SetMatrix(const cMatrix& m);
    const cMatrix& GetMatrix() const { return m_transform; }
    void SetLocalBox(const cBoundingBox& box);
    const cBoundingBox& GetLocalBox() const { return m_localBox; }

    // Recomputes the derived values when the transform or box changed since the last call.
    void Update() const;
    // Separating-axis test on the three axes of each box and their nine cross products. A box whose local
    // box is empty meets nothing.
    bool Intersects(const cOrientedBox& other) const;

    const cVector3d& GetCenter() const;
    // Unit axis k (0, 1, 2) of the box in world space.
    const cVector3d& GetAxis(u32 k) const;
    // Half the box's extent along axis k, as a world-space vector.
    const cVector3d& GetHalfExtent(u32 k) const;

private:
    cMatrix m_transform;
    cBoundingBox m_localBox;

    // Derived from the two above; the cache is refreshed from const tests.
    mutable cVector3d m_center;
    mutable cVector3d m_axes[3];
    mutable cVector3d m_halfExtents[3];
    mutable bool m_dirty = true;
};
