#pragma once

#include "engine/core/Types.h"

#include <vector>

// Untextured vertices with a colour, for scenes whose pixels are checked by colour alone.
struct sColoredVertex
{
    f32 x, y, z;
    u32 color;
};
constexpr i32 kFvfXyzDiffuse = 0x42;

// A rectangle as two triangles, clockwise as the default camera sees it.
inline void AddRect(std::vector<sColoredVertex>& out, f32 x0, f32 y0, f32 x1, f32 y1, u32 color)
{
    const sColoredVertex bl{x0, y0, 0, color}, tl{x0, y1, 0, color}, tr{x1, y1, 0, color},
        br{x1, y0, 0, color};
    for (const sColoredVertex& v : {bl, tl, tr, tr, br, bl})
        out.push_back(v);
}
