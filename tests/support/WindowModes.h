// The ways a player's window is opened, for the picture tests run on an X server of their own:
// a 1024 x 768 window on a larger screen, and full screen on a larger screen than 1024 x 768, where
// the game draws at the screen's size and keeps its 4:3 picture; on screens of other shapes, between
// bars.
#pragma once

#include "engine/graphics/ImageDecoding.h"
#include "support/PictureMatch.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace window_modes
{
struct sWindowMode
{
    const char* name;
    // The X screen, as Xvfb takes it.
    const char* screen;
    bool windowed;
};

inline const sWindowMode kWindowModes[] = {
    {"Windowed", "1280x1024x24", true},
    {"FullScreen", "1280x960x24", false},
};

// Full screen on screens that are not 4:3 and offer no 4:3 mode: a 5:4 one (bars above and below)
// and a 16:9 one (bars left and right).
inline const sWindowMode kScreenShapes[] = {
    {"FiveByFour", "1280x1024x24", false},
    {"SixteenByNine", "1920x1080x24", false},
};

// The part of a WIDTH x HEIGHT picture that holds the game at 4:3: the largest centred 4:3 box.
struct sBox
{
    u32 x = 0;
    u32 y = 0;
    u32 width = 0;
    u32 height = 0;
};

inline sBox FourThirdsBox(u32 width, u32 height)
{
    sBox box{0, 0, width, height};
    if (u64(width) * 3 > u64(height) * 4)
    {
        box.width = u32(u64(height) * 4 / 3);
        box.x = (width - box.width) / 2;
    }
    else
    {
        box.height = u32(u64(width) * 3 / 4);
        box.y = (height - box.height) / 2;
    }
    return box;
}

// BOX of PICTURE as a picture of its own.
inline sImage Crop(const sImage& picture, const sBox& box)
{
    sImage out;
    if (box.x + box.width > picture.width || box.y + box.height > picture.height)
        return out;
    out.width = box.width;
    out.height = box.height;
    out.pixels.resize(size_t(box.width) * box.height * 4);
    for (u32 y = 0; y < box.height; ++y)
        std::copy_n(picture.At(box.x, box.y + y), size_t(box.width) * 4, out.At(0, y));
    return out;
}

// How many pixels outside BOX are not black (RGB below 8 each): the bars' share of the picture.
inline u64 LitPixelsOutside(const sImage& picture, const sBox& box)
{
    u64 lit = 0;
    for (u32 y = 0; y < picture.height; ++y)
        for (u32 x = 0; x < picture.width; ++x)
        {
            if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height)
                continue;
            const u8* p = picture.At(x, y);
            lit += p[0] >= 8 || p[1] >= 8 || p[2] >= 8;
        }
    return lit;
}

inline std::string ModeName(const ::testing::TestParamInfo<sWindowMode>& info)
{
    return info.param.name;
}

// Test reports name the mode.
inline void PrintTo(const sWindowMode& mode, std::ostream* out)
{
    *out << mode.name;
}

// The configuration that chooses the mode, where the game reads it with XDG_DATA_HOME = DATA_HOME.
inline void WriteModeConfig(const std::filesystem::path& dataHome, const sWindowMode& mode)
{
    const std::filesystem::path folder = dataHome / "Corlin's games" / "kv2";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "kv2.xml", std::ios::trunc)
        << "<config><config><item id=\"video.window\" value=\"" << (mode.windowed ? "true" : "false")
        << "\"/></config></config>\n";
}

// Starts the mode's X server; the test fails, saying why, when it cannot.
inline std::unique_ptr<x_server::cXServer> StartServer(const sWindowMode& mode)
{
    auto server = std::make_unique<x_server::cXServer>(mode.screen);
    EXPECT_TRUE(server->Running()) << server->Error();
    return server;
}

// PICTURE brought to WIDTH x HEIGHT by the mean of the pixels each target pixel covers, parts of
// pixels weighed by their share: a full screen picture, drawn at the screen's size, compared with
// the 1024 x 768 reference. A picture of that size already is given back as it is.
// The loops below run on raw rows with the column weights worked out once: the tests build without
// optimisation, where a call per pixel and channel made these pictures cost more than the game's
// run that drew them. The sums are the same, taken in the same order.
inline sImage ScaleTo(const sImage& picture, u32 width, u32 height)
{
    if (picture.IsEmpty() || (picture.width == width && picture.height == height))
        return picture;
    sImage out;
    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * height * 4, 0);
    const double sx = double(picture.width) / width;
    const double sy = double(picture.height) / height;
    // Each target column's source pixels and their weights.
    std::vector<u32> firstColumn(width);
    std::vector<u32> endColumn(width);
    std::vector<size_t> weightStart(width + 1, 0);
    std::vector<double> columnWeights;
    for (u32 x = 0; x < width; ++x)
    {
        const double x0 = x * sx;
        const double x1 = x0 + sx;
        firstColumn[x] = u32(x0);
        u32 px = u32(x0);
        for (; px < (double(picture.width) < x1 ? double(picture.width) : x1); ++px)
        {
            const double right = x1 < px + 1.0 ? x1 : px + 1.0;
            const double left = x0 > double(px) ? x0 : double(px);
            columnWeights.push_back(right - left);
        }
        endColumn[x] = px;
        weightStart[x + 1] = columnWeights.size();
    }
    const u8* source = picture.pixels.data();
    u8* target = out.pixels.data();
    for (u32 y = 0; y < height; ++y)
    {
        const double y0 = y * sy;
        const double y1 = y0 + sy;
        for (u32 x = 0; x < width; ++x)
        {
            double sum[4] = {};
            double weight = 0.0;
            for (u32 py = u32(y0); py < (double(picture.height) < y1 ? double(picture.height) : y1); ++py)
            {
                const double wy = (y1 < py + 1.0 ? y1 : py + 1.0) - (y0 > double(py) ? y0 : double(py));
                const double* wx = columnWeights.data() + weightStart[x];
                const u8* p = source + (size_t(py) * picture.width + firstColumn[x]) * 4;
                for (u32 px = firstColumn[x]; px < endColumn[x]; ++px, ++wx, p += 4)
                {
                    const double w = wy * *wx;
                    sum[0] += w * p[0];
                    sum[1] += w * p[1];
                    sum[2] += w * p[2];
                    sum[3] += w * p[3];
                    weight += w;
                }
            }
            u8* q = target + (size_t(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
            {
                const double v = sum[c] / weight + 0.5;
                q[c] = u8(v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v);
            }
        }
    }
    return out;
}

// The full screen PICTURE made comparable with REFERENCE: scaled to its size, and each pixel whose
// colour lies, channel by channel, within the colours of the reference's pixels around it (3 x 3,
// widened by TOLERANCE) taken as the reference's own. Edges of shapes and letters, drawn at
// another size, fall between the colours on either side of them; a missing or misplaced object
// does not, as its inside differs from all of its neighbours in the reference.
inline sImage AsComparableWith(const sImage& picture, const sImage& reference,
                               int tolerance = picture_match::kChannelTolerance)
{
    sImage out = ScaleTo(picture, reference.width, reference.height);
    if (out.width != reference.width || out.height != reference.height)
        return out;
    const u32 width = out.width;
    const u32 height = out.height;
    // The lowest and highest value of each colour channel around each pixel of the reference (3 x 3,
    // cut at the edges), as a row's three neighbours first and then a column's three of those.
    const size_t count = size_t(width) * height * 4;
    std::vector<u8> rowLow(count);
    std::vector<u8> rowHigh(count);
    const u8* ref = reference.pixels.data();
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
        {
            const size_t at = (size_t(y) * width + x) * 4;
            const size_t from = (size_t(y) * width + (x ? x - 1 : 0)) * 4;
            const size_t to = (size_t(y) * width + (x + 1 < width ? x + 1 : x)) * 4;
            for (int c = 0; c < 3; ++c)
            {
                u8 low = 255;
                u8 high = 0;
                for (size_t n = from; n <= to; n += 4)
                {
                    low = ref[n + c] < low ? ref[n + c] : low;
                    high = ref[n + c] > high ? ref[n + c] : high;
                }
                rowLow[at + c] = low;
                rowHigh[at + c] = high;
            }
        }
    u8* p = out.pixels.data();
    for (u32 y = 0; y < height; ++y)
    {
        const u32 top = y ? y - 1 : 0;
        const u32 bottom = y + 1 < height ? y + 1 : y;
        for (u32 x = 0; x < width; ++x, p += 4)
        {
            bool within = true;
            for (int c = 0; c < 3 && within; ++c)
            {
                int low = 255;
                int high = 0;
                for (u32 ny = top; ny <= bottom; ++ny)
                {
                    const size_t n = (size_t(ny) * width + x) * 4 + c;
                    low = rowLow[n] < low ? rowLow[n] : low;
                    high = rowHigh[n] > high ? rowHigh[n] : high;
                }
                within = p[c] + tolerance >= low && p[c] <= high + tolerance;
            }
            if (within)
            {
                const u8* r = ref + (size_t(y) * width + x) * 4;
                p[0] = r[0];
                p[1] = r[1];
                p[2] = r[2];
                p[3] = r[3];
            }
        }
    }
    return out;
}

// What a full screen picture, drawn at the screen's size and scaled to the reference's, may differ
// by: the scaling and the larger drawing move edges by a fraction of a pixel, so a few pixels of a
// tile may fall outside the colours around them (a real run's worst tile has under 50, of 1024),
// and the mean of a 4 x 4 block may move by up to about 30 levels. A thin stroke that is missing
// stays within the colours around it, but takes much more than that from its blocks' means; a word
// in another colour leaves them.
constexpr u32 kScaledTileDiffering = 64;
constexpr double kScaledDifferingShare = 0.0025;
constexpr u32 kBlock = 4;
constexpr int kScaledBlockDifference = 40;

// The full screen PICTURE against REFERENCE in REGION, leaving out the MASKS: its edges forgiven
// where they fall between the reference's colours, its blocks' means held to the reference's.
inline picture_match::sComparison
CompareScaled(const sImage& picture, const sImage& reference,
              const picture_match::sRegion& region = picture_match::sRegion(),
              const std::vector<picture_match::sMask>& masks = {})
{
    picture_match::sComparison result =
        picture_match::Compare(AsComparableWith(picture, reference), reference, region, masks);
    if (!result.sameSize)
        return result;
    result.allowedDiffering = u64(double(result.compared) * kScaledDifferingShare);
    result.allowedTileDiffering = kScaledTileDiffering;
    result.allowedBlockDifference = kScaledBlockDifference;
    const sImage scaled = ScaleTo(picture, reference.width, reference.height);
    for (u32 by = 0; by + kBlock <= reference.height; by += kBlock)
        for (u32 bx = 0; bx + kBlock <= reference.width; bx += kBlock)
        {
            const auto outside = [&](u32 x, u32 y)
            {
                return !region.Holds(x, y) ||
                       std::any_of(masks.begin(), masks.end(),
                                   [&](const picture_match::sMask& m) { return m.region.Holds(x, y); });
            };
            if (outside(bx, by) || outside(bx + kBlock - 1, by + kBlock - 1) ||
                outside(bx + kBlock - 1, by) || outside(bx, by + kBlock - 1))
                continue;
            for (int c = 0; c < 3; ++c)
            {
                int sumScaled = 0;
                int sumReference = 0;
                for (u32 y = by; y < by + kBlock; ++y)
                    for (u32 x = bx; x < bx + kBlock; ++x)
                    {
                        sumScaled += scaled.At(x, y)[c];
                        sumReference += reference.At(x, y)[c];
                    }
                result.worstBlockDifference = std::max(
                    result.worstBlockDifference, std::abs(sumScaled - sumReference) / int(kBlock * kBlock));
            }
        }
    return result;
}
} // namespace window_modes
