#pragma once

namespace platform
{
struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the window manager puts around a window's client area (title bar, borders), in pixels.
struct FrameExtents
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where the client area of a window of WIDTH by HEIGHT goes. A window already on the screen in a
// window (CURRENT, its client area; null when it has not been) stays where it is, its centre kept when
// its size changes; otherwise it goes to the asked (X, Y). Either way it is then moved the least that
// keeps its frame (FRAME around the client area) on SCREEN, the usable part of its display (left alone
// when that is unknown: 0 by 0); a window too large for it keeps its title bar and left edge there.
WindowRect PlaceWindowed(const WindowRect* current, int x, int y, int width, int height,
                         const FrameExtents& frame, const WindowRect& screen);
} // namespace platform
