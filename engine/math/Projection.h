#pragma once

#include "engine/core/Types.h"
#include "engine/math/cVector3d.h"

class cMatrix;

// A viewport in back-buffer pixels as the render device takes it: x and y are the top-left corner, y grows
// downward, and depth maps to minZ .. maxZ.
struct sViewportRect
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 width = 0.0f;
    f32 height = 0.0f;
    f32 minZ = 0.0f;
    f32 maxZ = 1.0f;
};

// out := (v, 1) x m divided by the resulting w. A w of 0 (a point on the eye plane of a perspective)
// leaves the undivided result.
cVector3d* TransformCoord(cVector3d* out, const cVector3d& v, const cMatrix& m);

// The viewport point of the world point p: p x world x view x projection, divided by w, then mapped onto
// the viewport (x right, y down, z in minZ .. maxZ).
cVector3d* Project(cVector3d* out, const cVector3d& p, const sViewportRect& viewport,
                   const cMatrix& projection, const cMatrix& view, const cMatrix& world);

// The world point under the viewport point p (pixels, y down, z in minZ .. maxZ): the inverse of Project.
// False, with out unchanged, when world x view x projection has no inverse or the viewport is empty.
bool Unproject(cVector3d* out, const cVector3d& p, const sViewportRect& viewport, const cMatrix& projection,
               const cMatrix& view, const cMatrix& world);
