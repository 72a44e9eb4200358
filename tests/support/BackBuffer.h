#pragma once

#include "engine/core/Types.h"

#include <cstddef>
#include <vector>

struct sRgba
{
    u8 r, g, b, a;
    bool operator==(const sRgba&) const = default;
};

// A back buffer as read after drawing: rows from the top, four bytes a pixel.
struct sFrame
{
    std::vector<u8> rgba;
    int width = 0;
    int height = 0;

    // x right, y down from the top-left, in back-buffer pixels.
    sRgba At(int x, int y) const
    {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};
