#pragma once

#include "engine/math/cPlane.h"

class cMatrix;

// The six clipping planes of a view-projection, not normalised: left, right, top, bottom, far, near.
// A point inside the view is in front of (or on) all six.
class cFrustum
{
public:
    // The planes stay unset until Build.
    cFrustum() = default;

    void Build(const cMatrix& viewProjection);
    const cPlane& GetPlane(u32 i) const { return m_planes[i]; }

    static constexpr u32 kPlaneCount = 6;

private:
    cPlane m_planes[kPlaneCount];
};
