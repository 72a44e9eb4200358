#pragma once

#include "engine/core/Types.h"
#include "platform/Window.h"

#include <functional>
#include <string>
#include <vector>

class cInputManager;

// Recorded input played back frame by frame through cInputManager::HandleEvent, so that a headless
// run is driven like a player would drive it. The file is text, one event a line, '#' starts a
// comment; the first number is the frame (0 is the first update) the event arrives before:
//
//   FRAME move X Y          the cursor to pixel (X, Y) of the 1024 x 768 screen (see SetScreenPlacement)
//   FRAME down BUTTON       BUTTON: left, right or middle, at the cursor
//   FRAME up BUTTON
//   FRAME key_down CODE     CODE: a key code (DirectInput numbering), decimal or 0x hexadecimal
//   FRAME key_up CODE
//   FRAME text TEXT         the UTF-8 text the key that went down last types (the rest of the line)
//   FRAME wait_loading      waits until the game loads nothing (see SetLoadingWait)
//   FRAME screenshot NAME   saves the picture of that frame, once drawn, as NAME (see SetScreenshot)
//   FRAME close             the window's close button (see SetCloseRequest)
//
// Lines that do not read are skipped: the first kMaxLoggedBadLines are logged with their number
// (shortened to a log line's quote), the rest counted in one line.
class cInputReplay
{
public:
    // Far more than any recording holds (a frame's events take a few lines of a few bytes), and
    // little enough to read in a moment.
    static constexpr u32 kMaxFileBytes = 8u << 20;
    static constexpr int kMaxLoggedBadLines = 20;

    // False (with a log line) when the file cannot be read or is larger than kMaxFileBytes; the
    // replay is then empty.
    bool Load(const std::string& path);
    // Reads recorded lines from memory; the source names them in the log.
    void Parse(const std::string& text, const std::string& source);

    // Hands the events of that frame to the input manager, in file order.
    void Feed(u32 frame, cInputManager* input);

    // What a "wait_loading" line calls: the game blocks there until no location is loading, so
    // that every run sees the new location in the same frame. Without one the line does nothing.
    using tLoadingWait = void (*)();
    void SetLoadingWait(tLoadingWait wait) { m_loadingWait = wait; }

    // What a "screenshot" line calls with its file name (a plain name ending in ".png", which is
    // added when missing), after the frame it names is drawn: see TakeScreenshots. Without one
    // the line does nothing.
    using tScreenshot = std::function<void(const std::string& name)>;
    void SetScreenshot(tScreenshot save) { m_screenshot = std::move(save); }
    // Where the 1024 x 768 screen the recordings are made on is shown in the back buffer, in its
    // pixels: a larger back buffer (say, fullscreen on a larger display) shows it scaled, maybe
    // between bars. Recorded positions are mapped through it, so that they land on what they pointed
    // at. The whole of a 1024 x 768 back buffer until set.
    void SetScreenPlacement(f32 x, f32 y, f32 width, f32 height);
    // Called once a frame is drawn: hands the screenshots fed since the last call to the saver.
    void TakeScreenshots();
    // Whether screenshots were fed since the last TakeScreenshots: the frame being drawn is read.
    bool HasPendingScreenshots() const { return !m_pendingShots.empty(); }

    // What a "close" line calls: the shell's answer to the window's close button, so that a replay
    // closes the window as a player does. Without one the line does nothing.
    using tCloseRequest = std::function<void(const platform::Event& close)>;
    void SetCloseRequest(tCloseRequest close) { m_close = std::move(close); }

    size_t GetEventCount() const { return m_events.size(); }
    bool IsEmpty() const { return m_events.empty(); }

private:
    struct sRecorded
    {
        u32 frame = 0;
        platform::Event event;
        // Move events carry pixels of the 1024 x 768 screen, placed where the screen is shown in
        // the back buffer and turned into window pixels when fed.
        bool move = false;
        bool waitLoading = false;
        std::string screenshot;
        f32 x = 0.0f;
        f32 y = 0.0f;
    };

    std::vector<sRecorded> m_events;
    size_t m_next = 0;
    // The cursor as the replay last placed it, in window pixels.
    int m_cursorX = 0;
    int m_cursorY = 0;
    f32 m_screenX = 0.0f;
    f32 m_screenY = 0.0f;
    f32 m_screenScaleX = 1.0f;
    f32 m_screenScaleY = 1.0f;
    tLoadingWait m_loadingWait = nullptr;
    tScreenshot m_screenshot;
    tCloseRequest m_close;
    std::vector<std::string> m_pendingShots;
};
