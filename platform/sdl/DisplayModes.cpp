/*
 * Reports the desktop size and fullscreen sizes of SDL's first display, and checks the environment
 * for a named display without needing SDL to be started.
 */
#include "platform/DisplayModes.h"

#include <SDL.h>

#include <cstdlib>

namespace platform
{
bool GetDesktopSize(int& width, int& height)
{
    width = 0;
    height = 0;
    SDL_DisplayMode mode;
    // The sizes are already 0 at this point, so a caller that ignores the result sees no stale
    // values.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

// Keeps SDL's order. A size can appear more than once, because SDL lists modes that differ only in
// refresh rate separately.
std::vector<DisplaySize> GetFullscreenSizes()
{
    std::vector<DisplaySize> sizes;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return sizes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        // Headless drivers may list a mode without a size; it is no choice.
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            sizes.push_back({mode.w, mode.h});
    }
    return sizes;
}

bool IsDisplayNamed()
{
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
    {
        const char* value = std::getenv(name);
        if (value && value[0])
            return true;
    }
    return false;
}
} // namespace platform
