#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/sGraphicsSettings.h"

#include <vector>

// One size the display offers in full screen.
struct sDisplayModeSize
{
    i32 width = 0;
    i32 height = 0;
};

// The back-buffer size for the settings; everything else is copied.
// Windowed: the size is kept 4:3 with a 100-pixel margin inside the screen (W by H).
// Full screen: the mode of the wanted width, else of the widest width; among those
// the wanted height, else the tallest. With no mode listed the wanted size stays.
sGraphicsSettings ChooseDisplayMode(const sGraphicsSettings& settings, i32 screenWidth, i32 screenHeight,
                                    const std::vector<sDisplayModeSize>& modes);

// The game's part of the back buffer: the whole of it when it is 4:3, otherwise the largest centred
// 4:3 box, between bars left and right (wider screens) or above and below (5:4 screens).
struct sLetterbox
{
    bool letterboxed = false;
    u32 x = 0;
    u32 y = 0;
    u32 width = 0;
    u32 height = 0;
};

sLetterbox ComputeLetterbox(u32 backBufferWidth, u32 backBufferHeight);
