#include "engine/graphics/DisplayMode.h"

#include <algorithm>

namespace
{
constexpr i32 kWindowMargin = 100;
}

sGraphicsSettings ChooseDisplayMode(const sGraphicsSettings& settings, i32 screenWidth, i32 screenHeight,
                                    const std::vector<sDisplayModeSize>& modes)
{
    sGraphicsSettings out = settings;
    if (settings.windowed)
    {
        // An unknown or tiny screen would give a window of no size or a negative one;
        // the requested size is the better guess then.
        if (screenWidth > kWindowMargin && screenWidth <= out.width)
        {
            out.width = screenWidth - kWindowMargin;
            out.height = 3 * (screenWidth - kWindowMargin) / 4;
        }
        if (screenHeight > kWindowMargin && screenHeight <= out.height)
        {
            out.height = screenHeight - kWindowMargin;
            out.width = 4 * (screenHeight - kWindowMargin) / 3;
        }
        return out;
    }

    if (modes.empty())
        return out;

    std::vector<sDisplayModeSize> byWidth;
    for (const sDisplayModeSize& mode : modes)
        if (mode.width == out.width)
            byWidth.push_back(mode);
    if (byWidth.empty())
    {
        i32 widest = modes.front().width;
        for (const sDisplayModeSize& mode : modes)
            widest = std::max(widest, mode.width);
        for (const sDisplayModeSize& mode : modes)
            if (mode.width == widest)
                byWidth.push_back(mode);
    }

    const sDisplayModeSize* chosen = nullptr;
    for (const sDisplayModeSize& mode : byWidth)
        if (mode.height == out.height)
        {
            chosen = &mode;
            break;
        }
    if (!chosen)
    {
        chosen = &byWidth.front();
        for (const sDisplayModeSize& mode : byWidth)
            if (mode.height > chosen->height)
                chosen = &mode;
    }
    out.width = chosen->width;
    out.height = chosen->height;
    return out;
}

sLetterbox ComputeLetterbox(u32 backBufferWidth, u32 backBufferHeight)
{
    sLetterbox box;
    box.width = backBufferWidth;
    box.height = backBufferHeight;
    if (backBufferWidth == 0 || backBufferHeight == 0)
        return box;
    // A size within a pixel of 4:3 is 4:3 rounded to whole pixels: bars of one pixel would only
    // move the picture.
    const u64 fourThirdsWide = 4ull * backBufferHeight / 3;
    const u64 threeQuartersHigh = 3ull * backBufferWidth / 4;
    if (backBufferWidth > fourThirdsWide + 1)
    {
        // Wider than 4:3: bars left and right.
        box.letterboxed = true;
        box.width = static_cast<u32>(fourThirdsWide);
        box.x = (backBufferWidth - box.width) / 2;
    }
    else if (backBufferHeight > threeQuartersHigh + 1)
    {
        // Taller than 4:3 (a 5:4 screen): bars above and below, or the picture would be stretched.
        box.letterboxed = true;
        box.height = static_cast<u32>(threeQuartersHigh);
        box.y = (backBufferHeight - box.height) / 2;
    }
    return box;
}
