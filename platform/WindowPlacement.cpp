#include "platform/WindowPlacement.h"

namespace platform
{
namespace
{
// The client area's start on one axis, so that its frame (BEFORE and AFTER it) lies within
// [SCREEN_START, SCREEN_START + SCREEN_LENGTH): the start edge wins when both cannot.
int KeepOnScreen(int start, int length, int before, int after, int screenStart, int screenLength)
{
    if (screenLength <= 0)
        return start;
    const int screenEnd = screenStart + screenLength;
    if (start + length + after > screenEnd)
        start = screenEnd - length - after;
    if (start - before < screenStart)
        start = screenStart + before;
    return start;
}
} // namespace

WindowRect PlaceWindowed(const WindowRect* current, int x, int y, int width, int height,
                         const FrameExtents& frame, const WindowRect& screen)
{
    WindowRect placed{x, y, width, height};
    if (current)
    {
        placed.x = current->x + (current->width - width) / 2;
        placed.y = current->y + (current->height - height) / 2;
    }
    placed.x = KeepOnScreen(placed.x, width, frame.left, frame.right, screen.x, screen.width);
    placed.y = KeepOnScreen(placed.y, height, frame.top, frame.bottom, screen.y, screen.height);
    return placed;
}
} // namespace platform
