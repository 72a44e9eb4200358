#pragma once

#include "engine/core/Types.h"
#include "engine/math/cPlane.h"
#include "engine/math/cVector3d.h"

#include <vector>

// Packs four 0..1 components as A8R8G8B8, alpha in the top byte. Each component is
// clamped to 0..1 first: colours come from data, and an out-of-range value would
// otherwise carry into the neighbouring byte (or, below 0, be undefined).
u32 MakeColorArgb(f32 a, f32 r, f32 g, f32 b);

// Deletes every element through its virtual destructor and empties the vector.
template <class T> void DeleteAll(std::vector<T*>& items)
{
    for (T* item : items)
        delete item;
    items.clear();
}

// The shared quad index list: six 16-bit indices per quad, (0, 1, 2) and (2, 3, 0)
// over vertices 4q .. 4q + 3. The indices are 16-bit, so quad 16384 and later wrap
// round to the vertices of quad 0 onwards: a batch must not hold more than
// kMaxQuadsPerBatch quads.
constexpr u32 kQuadIndexCount = 180000;
constexpr u32 kMaxQuadsPerBatch = 16384;
std::vector<u16> BuildQuadIndices(u32 indexCount);

// The plane through three points, its normal (p2 - p1) x (p3 - p1) made unit length;
// d = -normal . p1.
cPlane PlaneFromPoints(const cVector3d& p1, const cVector3d& p2, const cVector3d& p3);

// Clears the depth buffer inside the current viewport to the far value; inside a
// render target that is the shared device depth buffer.
void ClearDepthBuffer();

// Switches off a stage above 0 that got a texture this frame: colour and alpha
// disabled, no texture. Its entry in the stage-enabled table stays set until the
// next frame starts. Stage 0 and stages never enabled are left alone.
void UnbindTextureStage(u32 stage);
