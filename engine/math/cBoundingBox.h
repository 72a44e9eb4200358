#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

#include <limits>

class cMatrix;
class cRay;

// An axis-aligned box. The empty box has min at the largest float and max at the lowest, so that
// adding a point to it gives the box of that point.
class cBoundingBox
{
public:
    // The empty box.
    constexpr cBoundingBox() = default;
    // The box spanning the two points, given in any order.
    cBoundingBox(const cVector3d& a, const cVector3d& b) { Set(a, b); }

    // min := the component-wise minimum of a and b, max := the maximum.
    void Set(const cVector3d& a, const cVector3d& b);
    void AddPoint(const cVector3d& p);
    // True when min exceeds max on some axis (the box holds no point).
    bool IsEmpty() const;

    // Corner i, taking per axis the minimum or the maximum:
    //   0 (min, min, min)  1 (min, min, max)  2 (max, min, min)  3 (min, max, min)
    //   4 (max, max, min)  5 (max, min, max)  6 (min, max, max)  7 and any other (max, max, max)
    cVector3d* GetCorner(cVector3d* out, u32 i) const;
    // max - min per axis.
    cVector3d* GetSize(cVector3d* out) const;
    // (min + max) / 2 per axis.
    cVector3d* GetCenter(cVector3d* out) const;

    // The box becomes the smallest axis-aligned box around its eight corners transformed by m.
    // An empty box stays empty.
    void Transform(const cMatrix& m);

    // True when, on every axis, the two boxes share at least one value (touching boxes overlap).
    bool Overlaps(const cBoundingBox& other) const;
    // True when the segment from origin to origin + direction touches the box.
    bool IntersectsSegment(const cRay& segment) const;
    // Slab test of the ray origin + t * direction. On a hit, distance (when given) gets the entry t, or
    // the exit t when the origin is inside; a box wholly behind the origin also hits, with a negative t.
    bool IntersectRay(const cRay& ray, f32* distance) const;

    static constexpr f32 kLargest = std::numeric_limits<f32>::max();

    cVector3d min{kLargest, kLargest, kLargest};
    cVector3d max{-kLargest, -kLargest, -kLargest};
};
