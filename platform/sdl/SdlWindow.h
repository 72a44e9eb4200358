#pragma once

#include "platform/sdl/SdlJoysticks.h"
#include "platform/sdl/X11KeyReader.h"
#include "platform/Window.h"
#include "platform/WindowPlacement.h"

struct SDL_Window;

namespace platform
{
// The game window on SDL2. The video subsystem is started by Create and stopped
// when the window goes away.
class SdlWindow : public Window
{
public:
    SdlWindow() = default;
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    CreateResult Create(const std::string& className, const std::string& title) override;
    int GetLastErrorCode() const override { return m_errorCode; }
    std::string GetLastErrorText() const override { return m_errorText; }
    bool IsCreated() const override { return m_window != nullptr; }
    bool IsDisplayLost() const override;
    std::vector<std::string> TakeSurvivedErrors() override;
    void SetTitle(const std::string& title) override;
    void SetShown(bool shown) override;
    void SetDisplayMode(int x, int y, int width, int height, bool fullscreen) override;

    bool PollEvent(Event& event) override;
    void WaitForEvent() override;

    double GetSeconds() const override;

    bool GetCursorPosition(int& x, int& y) const override;
    int OpenJoysticks(int maxCount) override;

    // For the rest of the platform layer (the OpenGL device draws into it).
    SDL_Window* GetSdlWindow() const { return m_window; }

private:
    void RecordError();
    // The client area's place on the screen and its size.
    WindowRect GetClientRect() const;
    FrameExtents GetFrameExtents() const;
    // The usable part of the window's display; 0 by 0 when unknown.
    WindowRect GetScreen() const;

    SDL_Window* m_window = nullptr;
    unsigned m_windowId = 0;
    bool m_videoStarted = false;
    // The lost display's quit has been given out.
    bool m_lossReported = false;
    // The window has been shown in a window, placed by SetDisplayMode; where it was before it went
    // full screen.
    bool m_placedWindowed = false;
    WindowRect m_windowedRect;
    // Where the window was when it was last hidden.
    WindowRect m_hiddenRect;
    int m_errorCode = 0;
    std::string m_errorText;
    SdlJoysticks m_joysticks;
    X11KeyReader m_keyReader;
};
} // namespace platform
