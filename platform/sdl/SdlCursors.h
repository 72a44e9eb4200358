#pragma once

#include "platform/Cursors.h"

#include <map>

struct SDL_Cursor;

namespace platform
{
// Cursors on SDL2. They need the video subsystem, which the window starts; before
// that nothing is made and nothing is shown.
class SdlCursors : public Cursors
{
public:
    SdlCursors() = default;
    ~SdlCursors() override;
    SdlCursors(const SdlCursors&) = delete;
    SdlCursors& operator=(const SdlCursors&) = delete;

    CursorHandle CreateColorCursor(const std::uint8_t* rgba, int width, int height, int hotX,
                                   int hotY) override;
    CursorHandle CreateArrowCursor() override;
    void DestroyCursor(CursorHandle cursor) override;
    void SetCursor(CursorHandle cursor) override;
    void ShowCursor(bool show) override;

private:
    CursorHandle Keep(SDL_Cursor* cursor);

    std::map<CursorHandle, SDL_Cursor*> m_cursors;
    CursorHandle m_nextHandle = 1;
    CursorHandle m_current = kNoCursor;
};
} // namespace platform
