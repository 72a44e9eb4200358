// The ways a player's window is opened, for the picture tests run on an X server of their own:
// a 1024 x 768 window on a larger screen, and full screen on a larger screen than 1024 x 768, where
// the game draws at the screen's size and keeps its 4:3 picture.
#pragma once

#include "engine/graphics/ImageDecoding.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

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
    for (u32 y = 0; y < height; ++y)
    {
        const double y0 = y * sy;
        const double y1 = y0 + sy;
        for (u32 x = 0; x < width; ++x)
        {
            const double x0 = x * sx;
            const double x1 = x0 + sx;
            double sum[4] = {};
            double weight = 0.0;
            for (u32 py = u32(y0); py < std::min(double(picture.height), y1); ++py)
            {
                const double wy = std::min(y1, py + 1.0) - std::max(y0, double(py));
                for (u32 px = u32(x0); px < std::min(double(picture.width), x1); ++px)
                {
                    const double w = wy * (std::min(x1, px + 1.0) - std::max(x0, double(px)));
                    const u8* p = picture.At(px, py);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += w * p[c];
                    weight += w;
                }
            }
            for (int c = 0; c < 4; ++c)
                out.At(x, y)[c] = u8(std::clamp(sum[c] / weight + 0.5, 0.0, 255.0));
        }
    }
    return out;
}
// The full screen PICTURE made comparable with REFERENCE: scaled to its size, and each pixel whose
// colour lies, channel by channel, within the colours of the reference's pixels around it (3 x 3,
// widened by TOLERANCE) taken as the reference's own. Edges of shapes and letters, drawn at
// another size, fall between the colours on either side of them; a missing or misplaced object
// does not, as its inside differs from all of its neighbours in the reference.
inline sImage AsComparableWith(const sImage& picture, const sImage& reference, int tolerance = 6)
{
    sImage out = ScaleTo(picture, reference.width, reference.height);
    if (out.width != reference.width || out.height != reference.height)
        return out;
    for (u32 y = 0; y < out.height; ++y)
        for (u32 x = 0; x < out.width; ++x)
        {
            u8* p = out.At(x, y);
            bool within = true;
            for (int c = 0; c < 3 && within; ++c)
            {
                int low = 255;
                int high = 0;
                for (u32 ny = y ? y - 1 : 0; ny <= std::min(y + 1, out.height - 1); ++ny)
                    for (u32 nx = x ? x - 1 : 0; nx <= std::min(x + 1, out.width - 1); ++nx)
                    {
                        low = std::min<int>(low, reference.At(nx, ny)[c]);
                        high = std::max<int>(high, reference.At(nx, ny)[c]);
                    }
                within = p[c] + tolerance >= low && p[c] <= high + tolerance;
            }
            if (within)
                std::copy_n(reference.At(x, y), 4, p);
        }
    return out;
}
} // namespace window_modes
