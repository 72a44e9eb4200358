/*
 * Carries points between world space and viewport pixels. Points are row vectors, so matrices
 * apply from left to right: world, view, projection. Project and Unproject both build that product
 * and pass through TransformCoord, whose division by w gives the perspective.
 */
#include "engine/math/Projection.h"

#include "engine/math/cMatrix.h"

cVector3d* TransformCoord(cVector3d* out, const cVector3d& v, const cMatrix& m)
{
    const auto& e = m.m;
    const cVector3d p = v; // out may alias v
    const f32 x = p.x * e[0][0] + p.y * e[1][0] + p.z * e[2][0] + e[3][0];
    const f32 y = p.x * e[0][1] + p.y * e[1][1] + p.z * e[2][1] + e[3][1];
    const f32 z = p.x * e[0][2] + p.y * e[1][2] + p.z * e[2][2] + e[3][2];
    const f32 w = p.x * e[0][3] + p.y * e[1][3] + p.z * e[2][3] + e[3][3];
    if (w != 0.0f)
        *out = cVector3d(x / w, y / w, z / w);
    else
        *out = cVector3d(x, y, z);
    return out;
}

cVector3d* Project(cVector3d* out, const cVector3d& p, const sViewportRect& viewport,
                   const cMatrix& projection, const cMatrix& view, const cMatrix& world)
{
    cVector3d clip;
    TransformCoord(&clip, p, world * view * projection);
    // In an 800 x 600 viewport at (0, 0), a clip point (0, 0) lands on pixel (400, 300); y is
    // flipped because clip space points up.
    out->x = viewport.x + (clip.x + 1.0f) * 0.5f * viewport.width;
    out->y = viewport.y + (1.0f - clip.y) * 0.5f * viewport.height;
    out->z = viewport.minZ + clip.z * (viewport.maxZ - viewport.minZ);
    return out;
}

bool Unproject(cVector3d* out, const cVector3d& p, const sViewportRect& viewport, const cMatrix& projection,
               const cMatrix& view, const cMatrix& world)
{
    // Both sizes are divisors below.
    if (viewport.width == 0.0f || viewport.height == 0.0f)
        return false;
    cMatrix inverse = world * view * projection;
    if (!inverse.Invert())
        return false;

    // Back from pixels to normalised device coordinates: x and y in -1 .. 1 with y up, z in 0 .. 1.
    const f32 depthRange = viewport.maxZ - viewport.minZ;
    // A viewport with equal minZ and maxZ shows every depth alike, so depth 0 is taken.
    const cVector3d ndc((p.x - viewport.x) * 2.0f / viewport.width - 1.0f,
                        1.0f - (p.y - viewport.y) * 2.0f / viewport.height,
                        depthRange != 0.0f ? (p.z - viewport.minZ) / depthRange : 0.0f);
    // The inverse also yields a w, and dividing by it undoes the perspective division.
    TransformCoord(out, ndc, inverse);
    return true;
}
