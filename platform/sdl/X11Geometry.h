#pragma once

#include "platform/WindowPlacement.h"

struct SDL_Window;

namespace platform
{
// Where the client area of WINDOW is on the X screen, as the server has it. SDL's own idea of it goes
// wrong once the window has been moved while hidden under some window managers. False for other
// drivers or when the server does not answer.
bool GetX11ClientPosition(SDL_Window* window, int& x, int& y);

// What the window manager puts around WINDOW (_NET_FRAME_EXTENTS), which it sets when it takes the
// window, before SDL has read it. False for other drivers or when no window manager says.
bool GetX11FrameExtents(SDL_Window* window, FrameExtents& frame);
} // namespace platform
