#pragma once

#include <vector>

namespace platform
{
struct DisplaySize
{
    int width = 0;
    int height = 0;
};

// The desktop's size on the first display. False (and 0 by 0) while the window
// system is not running.
bool GetDesktopSize(int& width, int& height);

// Every size the first display offers in full screen, in the order it lists them;
// empty while the window system is not running.
std::vector<DisplaySize> GetFullscreenSizes();

// Whether a window could be seen: a video driver was chosen (SDL_VIDEODRIVER), or the
// environment names an X or Wayland display. Without either, the video system would fall
// back to a driver that shows nothing.
bool IsDisplayNamed();
} // namespace platform
