// Pictures compared with their references: a pixel matches when no colour channel is off by more
// than a little, a picture matches when nearly every pixel does and no 32 x 32 tile has many that
// do not, so that one small missing object or a line of text in another colour, lost in the
// whole, still fails. RGB only: the back buffer's alpha is what blending left there.
#pragma once

#include "engine/graphics/ImageDecoding.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace picture_match
{
constexpr int kChannelTolerance = 6;
constexpr double kMinMatchingShare = 0.995;
constexpr double kMinTileMatchingShare = 0.9;
constexpr u32 kTile = 32;

// A part of the picture, in pixels (y down): x0 <= x < x1, y0 <= y < y1.
struct sRegion
{
    u32 x0 = 0;
    u32 y0 = 0;
    u32 x1 = ~0u;
    u32 y1 = ~0u;
};

struct sComparison
{
    bool sameSize = false;
    double matchingShare = 0.0;
    // The tile with the smallest share of matching pixels, by its top left pixel (y down).
    double worstTileShare = 0.0;
    u32 worstTileX = 0;
    u32 worstTileY = 0;

    bool Matches() const
    {
        return sameSize && matchingShare >= kMinMatchingShare && worstTileShare >= kMinTileMatchingShare;
    }
    std::string Describe() const
    {
        std::ostringstream s;
        if (!sameSize)
            return "the pictures differ in size";
        s << matchingShare * 100 << "% of the pixels match (at least " << kMinMatchingShare * 100
          << "% needed); the worst tile, at (" << worstTileX << ", " << worstTileY << "), matches "
          << worstTileShare * 100 << "% (at least " << kMinTileMatchingShare * 100 << "% needed)";
        return s.str();
    }
};

// Only the tiles that meet the region are looked at.
inline sComparison Compare(const sImage& actual, const sImage& expected, const sRegion& region = sRegion())
{
    sComparison result;
    result.sameSize = !expected.IsEmpty() && actual.width == expected.width && actual.height == expected.height;
    if (!result.sameSize)
        return result;
    const u32 tilesX = (expected.width + kTile - 1) / kTile;
    const u32 tilesY = (expected.height + kTile - 1) / kTile;
    std::vector<u32> tileGood(size_t(tilesX) * tilesY, 0);
    std::vector<u32> tileAll(size_t(tilesX) * tilesY, 0);
    u64 good = 0;
    u64 all = 0;
    const u32 tileX0 = region.x0 / kTile * kTile;
    const u32 tileY0 = region.y0 / kTile * kTile;
    const u32 height = std::min(expected.height, region.y1);
    const u32 width = std::min(expected.width, region.x1);
    for (u32 y = tileY0; y < height; ++y)
    {
        for (u32 x = tileX0; x < width; ++x)
        {
            const u8* a = actual.At(x, y);
            const u8* e = expected.At(x, y);
            const bool match = std::abs(a[0] - e[0]) <= kChannelTolerance &&
                               std::abs(a[1] - e[1]) <= kChannelTolerance &&
                               std::abs(a[2] - e[2]) <= kChannelTolerance;
            const size_t tile = size_t(y / kTile) * tilesX + x / kTile;
            ++tileAll[tile];
            tileGood[tile] += match;
            good += match;
            ++all;
        }
    }
    result.matchingShare = all ? double(good) / double(all) : 0.0;
    result.worstTileShare = 1.0;
    for (size_t tile = 0; tile < tileAll.size(); ++tile)
    {
        if (tileAll[tile] == 0)
            continue;
        const double share = double(tileGood[tile]) / tileAll[tile];
        if (share < result.worstTileShare)
        {
            result.worstTileShare = share;
            result.worstTileX = u32(tile % tilesX) * kTile;
            result.worstTileY = u32(tile / tilesX) * kTile;
        }
    }
    return result;
}
} // namespace picture_match
