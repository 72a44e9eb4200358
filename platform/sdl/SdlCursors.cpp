#include "platform/sdl/SdlCursors.h"

#include "platform/TeardownWatch.h"

#include <SDL.h>

namespace platform
{
namespace
{
bool HasVideo()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
} // namespace

std::unique_ptr<Cursors> Cursors::CreateDefault()
{
    return std::make_unique<SdlCursors>();
}

SdlCursors::~SdlCursors()
{
    // The display is told of each cursor that goes.
    const TeardownWatch::Step step;
    if (!m_cursors.empty() && HasVideo())
        SDL_SetCursor(SDL_GetDefaultCursor());
    for (const auto& [handle, cursor] : m_cursors)
        SDL_FreeCursor(cursor);
}

CursorHandle SdlCursors::Keep(SDL_Cursor* cursor)
{
    if (!cursor)
        return kNoCursor;
    const CursorHandle handle = m_nextHandle++;
    m_cursors[handle] = cursor;
    return handle;
}

CursorHandle SdlCursors::CreateColorCursor(const std::uint8_t* rgba, int width, int height, int hotX,
                                           int hotY)
{
    if (!HasVideo() || !rgba || width <= 0 || height <= 0 || hotX < 0 || hotY < 0 || hotX >= width ||
        hotY >= height)
        return kNoCursor;
    // The bytes are R, G, B, A in memory whatever the byte order, which is what ABGR8888 means
    // on a little-endian machine and RGBA8888 on a big-endian one.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return kNoCursor;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    return Keep(cursor);
}

CursorHandle SdlCursors::CreateArrowCursor()
{
    if (!HasVideo())
        return kNoCursor;
    return Keep(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
}

void SdlCursors::DestroyCursor(CursorHandle cursor)
{
    const auto found = m_cursors.find(cursor);
    if (found == m_cursors.end())
        return;
    // SDL would keep pointing at a freed cursor.
    if (m_current == cursor)
        SetCursor(kNoCursor);
    SDL_FreeCursor(found->second);
    m_cursors.erase(found);
}

void SdlCursors::SetCursor(CursorHandle cursor)
{
    if (!HasVideo())
        return;
    const auto found = m_cursors.find(cursor);
    SDL_Cursor* chosen = found != m_cursors.end() ? found->second : SDL_GetDefaultCursor();
    m_current = found != m_cursors.end() ? cursor : kNoCursor;
    SDL_SetCursor(chosen);
}

void SdlCursors::ShowCursor(bool show)
{
    if (HasVideo())
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}
} // namespace platform
