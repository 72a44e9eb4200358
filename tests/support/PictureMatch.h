// Pictures compared with their references. The software rasterizer draws a frame the same way on
// every run and in every build, so what does not move must come out as it is in the reference: a
// pixel matches when no colour channel is off by more than kChannelTolerance, and a picture matches
// when every pixel it is held to does. What legitimately varies from run to run (the masks below)
// is left out by region, never by letting a share of the whole picture differ: a count digit cut in
// half, an item missing from the strip or a word in another colour is a few dozen pixels. RGB only:
// the back buffer's alpha is what blending left there.
#pragma once

#include "engine/graphics/ImageDecoding.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace picture_match
{
constexpr int kChannelTolerance = 2;
constexpr u32 kTile = 32;

// A part of the picture, in pixels (y down): x0 <= x < x1, y0 <= y < y1.
struct sRegion
{
    u32 x0 = 0;
    u32 y0 = 0;
    u32 x1 = ~0u;
    u32 y1 = ~0u;

    bool Holds(u32 x, u32 y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The share of REGION's pixels whose channels are all within 6 of the other picture's; 0 for pictures
// that are not both the screen's size. For telling whether something shows at all, not for
// comparing pictures.
inline double ShareAlike(const sImage& a, const sImage& b, const sRegion& region)
{
    if (a.IsEmpty() || a.width != 1024 || a.height != 768 || b.width != a.width || b.height != a.height)
        return 0.0;
    size_t same = 0;
    size_t all = 0;
    for (u32 y = region.y0; y < region.y1; ++y)
        for (u32 x = region.x0; x < region.x1; ++x, ++all)
        {
            const u8* p = a.At(x, y);
            const u8* q = b.At(x, y);
            same += std::abs(p[0] - q[0]) <= 6 && std::abs(p[1] - q[1]) <= 6 && std::abs(p[2] - q[2]) <= 6;
        }
    return double(same) / double(all);
}

// A part of the 1024 x 768 screen that varies from run to run, named in the reports.
struct sMask
{
    const char* name;
    sRegion region;
};

// The map's compass turns while the next location loads, so where its needle stops depends on the
// loader thread; the diary opened after the map shows it where it stopped.
constexpr sMask kCompassNeedle = {"the compass needle", {284, 592, 356, 664}};

// The game panel's rows: its strip, its buttons and the search list above them, down to the last
// few rows, through which the room shows.
constexpr sRegion kPanel = {0, 768 - 150, 1024, 768 - 4};

// The lines of the cabin's search list, left of the silhouette of the item found ("Bottle" above
// "Anchor" once the starfish is found).
constexpr sRegion kCabinListLines = {210, 670, 600, 740};

struct sComparison
{
    bool sameSize = false;
    u64 compared = 0;
    // The pixels off by more than the tolerance, and the box around them.
    u64 differing = 0;
    sRegion differingBox = {~0u, ~0u, 0, 0};
    double matchingShare = 0.0;
    // The tile with the smallest share of matching pixels, by its top left pixel (y down), and how
    // many of its pixels differ.
    double worstTileShare = 0.0;
    u32 worstTileX = 0;
    u32 worstTileY = 0;
    u32 worstTileDiffering = 0;
    // What the comparison allows: nothing for a picture drawn at the reference's size. A picture
    // scaled to it (WindowModes.h) also has the mean of each small block of pixels held to it.
    u64 allowedDiffering = 0;
    u32 allowedTileDiffering = 0;
    int worstBlockDifference = 0;
    int allowedBlockDifference = 0;

    bool Matches() const
    {
        return sameSize && compared > 0 && differing <= allowedDiffering &&
               worstTileDiffering <= allowedTileDiffering && worstBlockDifference <= allowedBlockDifference;
    }
    std::string Describe() const
    {
        std::ostringstream s;
        if (!sameSize)
            return "the pictures differ in size";
        s << differing << " of " << compared << " pixels differ by more than " << kChannelTolerance
          << " levels (" << allowedDiffering << " allowed)";
        if (differing)
            s << ", between (" << differingBox.x0 << ", " << differingBox.y0 << ") and (" << differingBox.x1
              << ", " << differingBox.y1 << ")";
        s << "; the worst tile, at (" << worstTileX << ", " << worstTileY << "), has " << worstTileDiffering
          << " (" << allowedTileDiffering << " allowed)";
        if (allowedBlockDifference)
            s << "; the means of small blocks differ by up to " << worstBlockDifference << " levels ("
              << allowedBlockDifference << " allowed)";
        return s.str();
    }
};

// ACTUAL against EXPECTED in REGION, leaving out the MASKS.
inline sComparison Compare(const sImage& actual, const sImage& expected, const sRegion& region = sRegion(),
                           const std::vector<sMask>& masks = {})
{
    sComparison result;
    result.sameSize =
        !expected.IsEmpty() && actual.width == expected.width && actual.height == expected.height;
    if (!result.sameSize)
        return result;
    const u32 tilesX = (expected.width + kTile - 1) / kTile;
    const u32 tilesY = (expected.height + kTile - 1) / kTile;
    std::vector<u32> tileDiffering(size_t(tilesX) * tilesY, 0);
    std::vector<u32> tileAll(size_t(tilesX) * tilesY, 0);
    const u32 height = std::min(expected.height, region.y1);
    const u32 width = std::min(expected.width, region.x1);
    for (u32 y = region.y0; y < height; ++y)
    {
        for (u32 x = region.x0; x < width; ++x)
        {
            if (std::any_of(masks.begin(), masks.end(), [&](const sMask& m) { return m.region.Holds(x, y); }))
                continue;
            const u8* a = actual.At(x, y);
            const u8* e = expected.At(x, y);
            const bool differs = std::abs(a[0] - e[0]) > kChannelTolerance ||
                                 std::abs(a[1] - e[1]) > kChannelTolerance ||
                                 std::abs(a[2] - e[2]) > kChannelTolerance;
            const size_t tile = size_t(y / kTile) * tilesX + x / kTile;
            ++tileAll[tile];
            ++result.compared;
            if (!differs)
                continue;
            ++tileDiffering[tile];
            ++result.differing;
            sRegion& box = result.differingBox;
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                   std::max(box.y1, y + 1)};
        }
    }
    result.matchingShare =
        result.compared ? double(result.compared - result.differing) / double(result.compared) : 0.0;
    result.worstTileShare = 1.0;
    for (size_t tile = 0; tile < tileAll.size(); ++tile)
    {
        if (tileAll[tile] == 0)
            continue;
        const double share = double(tileAll[tile] - tileDiffering[tile]) / tileAll[tile];
        if (share < result.worstTileShare)
        {
            result.worstTileShare = share;
            result.worstTileX = u32(tile % tilesX) * kTile;
            result.worstTileY = u32(tile / tilesX) * kTile;
        }
        result.worstTileDiffering = std::max(result.worstTileDiffering, tileDiffering[tile]);
    }
    return result;
}
} // namespace picture_match
