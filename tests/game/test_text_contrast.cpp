// The demo's texts are readable: on the reference pictures that the picture tests hold the game to,
// each text's glyphs stand out from the pixels behind them by a contrast ratio of at least 4.5:1
// (relative luminance, as accessibility guidelines measure it).
//
// A table names a rectangle around one text on a picture. In it the pixels fall into two groups by
// their luminance (the split that best separates them); the larger group is the background, the
// smaller one the glyphs. The background's luminance is its median; the glyphs' is the median of
// their fifth farthest from it: the colour the text is drawn in, at the cores of its strokes, rather
// than the smoothed edges, which make up most of a small font's pixels.
#include "engine/graphics/ImageDecoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const fs::path kData = fs::path(KV2_SOURCE_DIR) / "tests" / "game" / "data";

sImage LoadPicture(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sImage image;
    if (!bytes.empty())
        DecodeImage(reinterpret_cast<const u8*>(bytes.data()), u32(bytes.size()), &image);
    return image;
}

double Linear(u8 channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const u8* p)
{
    return 0.2126 * Linear(p[0]) + 0.7152 * Linear(p[1]) + 0.0722 * Linear(p[2]);
}

double Ratio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    return values[middle];
}

struct sRect
{
    u32 x = 0;
    u32 y = 0;
    u32 width = 0;
    u32 height = 0;
};

struct sContrast
{
    double ratio = 0.0;
    // Of the rectangle's pixels, the share taken as glyphs: a rectangle with no text in it has
    // next to none.
    double glyphShare = 0.0;
};

// The threshold that best separates the luminances into two groups (the largest variance between
// them), over 256 steps of luminance.
double SplitLuminance(const std::vector<double>& luminances)
{
    std::array<double, 256> counts{};
    for (double l : luminances)
        counts[std::min<size_t>(255, size_t(l * 256.0))] += 1.0;
    const double total = double(luminances.size());
    double sumAll = 0.0;
    for (size_t i = 0; i < counts.size(); ++i)
        sumAll += double(i) * counts[i];
    double below = 0.0;
    double sumBelow = 0.0;
    double best = -1.0;
    size_t split = 0;
    for (size_t i = 0; i < counts.size(); ++i)
    {
        below += counts[i];
        sumBelow += double(i) * counts[i];
        const double above = total - below;
        if (below == 0.0 || above == 0.0)
            continue;
        const double meanBelow = sumBelow / below;
        const double meanAbove = (sumAll - sumBelow) / above;
        const double between = below * above * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best)
        {
            best = between;
            split = i;
        }
    }
    return double(split + 1) / 256.0;
}

sContrast Measure(const sImage& picture, const sRect& rect)
{
    std::vector<double> luminances;
    for (u32 y = rect.y; y < std::min(picture.height, rect.y + rect.height); ++y)
        for (u32 x = rect.x; x < std::min(picture.width, rect.x + rect.width); ++x)
            luminances.push_back(Luminance(picture.At(x, y)));
    sContrast contrast;
    if (luminances.empty())
        return contrast;
    const double split = SplitLuminance(luminances);
    std::vector<double> dark;
    std::vector<double> light;
    for (double l : luminances)
        (l < split ? dark : light).push_back(l);
    const bool darkGlyphs = dark.size() < light.size();
    const std::vector<double>& glyphs = darkGlyphs ? dark : light;
    const std::vector<double>& background = darkGlyphs ? light : dark;
    contrast.glyphShare = double(glyphs.size()) / double(luminances.size());
    if (glyphs.empty() || background.empty())
        return contrast;
    const double back = Median(background);
    std::vector<double> sorted = glyphs;
    // Farthest from the background first.
    std::sort(sorted.begin(), sorted.end(),
              [back](double a, double b) { return std::abs(a - back) > std::abs(b - back); });
    sorted.resize((sorted.size() + 4) / 5);
    contrast.ratio = Ratio(Median(sorted), back);
    return contrast;
}

struct sText
{
    const char* picture; // below tests/game/data
    const char* what;
    sRect rect;
};

// Rectangles in picture pixels (top left corner, y down), each around one text and the pixels right
// behind it.
const sText kTexts[] = {
    {"menu_reference.png", "the main menu's title", {440, 198, 144, 36}},
    {"menu_reference.png", "the main menu's welcome", {410, 262, 204, 26}},
    {"menu_reference.png", "a main menu button", {470, 464, 84, 26}},
    {"menu_reference.png", "the main menu button under the pointer", {470, 364, 84, 26}},
    {"menu_dialog_reference.png", "the new keeper dialog's title", {400, 280, 224, 38}},
    {"menu_dialog_reference.png", "the new keeper dialog's question", {370, 336, 284, 42}},
    {"menu_dialog_reference.png", "the new keeper dialog's cancel button", {560, 448, 84, 26}},
    {"location_talk_reference.png", "the dialogue bubble", {396, 356, 312, 42}},
    {"location_talk_reference.png", "a new aim's line", {410, 266, 204, 36}},
    {"location_aims_reference.png", "the aims window", {440, 400, 140, 66}},
    {"location_search_reference.png", "the search list", {219, 704, 60, 24}},
    {"location_search_reference.png", "the search list's second column", {454, 676, 80, 26}},
    {"location_map_reference.png", "the logbook's page", {236, 532, 240, 42}},
    {"location_diary_reference.png", "the logbook's first page", {244, 532, 232, 42}},
    {"playthrough/walk_sailed.png", "the help's \"Click here\"", {800, 512, 100, 28}},
    {"playthrough/harbour_resumed.png", "a new aim's line over the sky", {380, 266, 264, 36}},
    {"playthrough/walk_search3.png", "the search list", {219, 670, 120, 84}},
    {"playthrough/walk_lamp_early.png", "the dialogue bubble over the lamp", {410, 356, 290, 42}},
};

TEST(TextContrast, EveryTextOfTheDemoReadsAtFourAndAHalfToOne)
{
    for (const sText& text : kTexts)
    {
        SCOPED_TRACE(std::string(text.picture) + ": " + text.what);
        const sImage picture = LoadPicture(kData / text.picture);
        ASSERT_FALSE(picture.IsEmpty()) << "no picture " << text.picture;
        ASSERT_LE(text.rect.x + text.rect.width, picture.width);
        ASSERT_LE(text.rect.y + text.rect.height, picture.height);
        const sContrast contrast = Measure(picture, text.rect);
        // The rectangle holds a text: glyphs are neither nothing nor most of it.
        EXPECT_GT(contrast.glyphShare, 0.03) << text.what;
        EXPECT_LT(contrast.glyphShare, 0.5) << text.what;
        EXPECT_GE(contrast.ratio, 4.5) << text.what << ": " << contrast.ratio << ":1";
    }
}

// The measure itself, on made pictures: the WCAG figures for plain colours, and a text drawn smoothly
// is measured by its glyphs' cores.
TEST(TextContrast, TheMeasureGivesTheKnownRatios)
{
    const struct
    {
        u8 glyph;
        u8 background;
        double ratio;
    } cases[] = {
        {0, 255, 21.0},   // black on white
        {255, 0, 21.0},   // white on black
        {255, 255, 0.0},  // nothing to tell apart: no glyphs
        {118, 255, 4.54}, // the grey that just passes on white
        {255, 232, 1.23}, // white on light grey
    };
    for (const auto& c : cases)
    {
        sImage picture;
        picture.width = 40;
        picture.height = 20;
        picture.pixels.assign(size_t(40) * 20 * 4, 255);
        for (u32 y = 0; y < 20; ++y)
            for (u32 x = 0; x < 40; ++x)
            {
                // A bar of glyph pixels with one smoothed edge between it and the background.
                const bool glyph = y >= 8 && y < 12 && x >= 4 && x < 36;
                const bool edge = y == 12 && x >= 4 && x < 36;
                u8* p = picture.At(x, y);
                const u8 value = glyph ? c.glyph : edge ? u8((c.glyph + c.background) / 2) : c.background;
                p[0] = p[1] = p[2] = value;
            }
        const sContrast contrast = Measure(picture, {0, 0, 40, 20});
        if (c.ratio == 0.0)
        {
            EXPECT_EQ(contrast.glyphShare, 0.0);
            continue;
        }
        EXPECT_NEAR(contrast.ratio, c.ratio, 0.02) << int(c.glyph) << " on " << int(c.background);
        // The bar's four rows, with or without the smoothed one.
        EXPECT_GE(contrast.glyphShare, 4.0 * 32 / 800);
        EXPECT_LE(contrast.glyphShare, 5.0 * 32 / 800);
    }
}
} // namespace
