#pragma once

#include <cstdint>
#include <memory>

namespace platform
{
using CursorHandle = std::uint32_t;
constexpr CursorHandle kNoCursor = 0;

// The mouse pointer of the game window: colour cursors made from our own images, the
// system arrow, which one is shown, and whether it is shown at all. Main thread only.
class Cursors
{
public:
    virtual ~Cursors() = default;

    // A cursor from width x height pixels of R, G, B, A bytes, rows top-down, with
    // its hot spot in pixels from the upper left corner. kNoCursor when the system
    // refuses it.
    virtual CursorHandle CreateColorCursor(const std::uint8_t* rgba, int width, int height, int hotX,
                                           int hotY) = 0;
    // The system's arrow as a cursor of its own; kNoCursor when even that fails.
    virtual CursorHandle CreateArrowCursor() = 0;
    // Frees the cursor; a shown cursor is replaced by the default arrow first.
    virtual void DestroyCursor(CursorHandle cursor) = 0;
    // Makes the cursor the window's pointer until the next call; kNoCursor gives the
    // default arrow, never an invisible pointer.
    virtual void SetCursor(CursorHandle cursor) = 0;
    virtual void ShowCursor(bool show) = 0;

    // The cursors of this platform: SDL2.
    static std::unique_ptr<Cursors> CreateDefault();
};
} // namespace platform
