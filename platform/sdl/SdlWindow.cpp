#include "platform/sdl/SdlWindow.h"

#include "platform/Clock.h"
#include "platform/TeardownWatch.h"
#include "platform/sdl/SdlInputEvents.h"
#include "platform/sdl/X11Connection.h"
#include "platform/sdl/X11Geometry.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform
{
namespace
{
// The reason given when the X server ended under the start.
const char* const kDisplayWentAway = "the display went away (its X server ended)";

const char* GetSetting(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] ? value : nullptr;
}

// SDL tries its video drivers in turn, and when the display named cannot be opened it goes on to
// one that shows nothing: the game would run unseen. Unless a driver is named outright (a headless
// run names "offscreen"), only the drivers of the displays the environment names are tried. Gives
// those displays ("DISPLAY=:1"), for the failure's text; empty when none is named.
std::string ChooseDisplayDrivers()
{
    const char* named = GetSetting("SDL_VIDEODRIVER");
    const char* x = GetSetting("DISPLAY");
    const char* wayland = GetSetting("WAYLAND_DISPLAY");
    const bool anyDriver = !named;
    std::string drivers;
    std::string displays;
    if (x && (anyDriver || std::strcmp(named, "x11") == 0))
    {
        drivers = "x11";
        displays = std::string("DISPLAY=") + x;
    }
    if (wayland && (anyDriver || std::strcmp(named, "wayland") == 0))
    {
        drivers += drivers.empty() ? "wayland" : ",wayland";
        displays += (displays.empty() ? "WAYLAND_DISPLAY=" : " or WAYLAND_DISPLAY=") + std::string(wayland);
    }
    // Over the variable when it is there but empty, which SDL would otherwise take for "any".
    if (anyDriver && !drivers.empty())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    return displays;
}
} // namespace

std::unique_ptr<Window> Window::CreateDefault()
{
    return std::make_unique<SdlWindow>();
}

SdlWindow::~SdlWindow()
{
    // Every call below may wait on the X server.
    const TeardownWatch::Step step;
    m_keyReader.Stop();
    // With the display gone, destroying the window waits for its unmapping, which never comes. The
    // process is ending; the window goes with it. A round trip first finds a server that went away
    // since the last frame, so that the wait is not entered on a connection already broken.
    if (IsDisplayLost() || !ConfirmX11Connection())
        return;
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::RecordError()
{
    m_errorCode = errno;
    m_errorText = SDL_GetError();
}

Window::CreateResult SdlWindow::Create(const std::string& className, const std::string& title)
{
    if (m_window)
        return CreateResult::Created;

    // Closing the window is a request the game may refuse (it asks first), so SDL
    // must not turn the last window's close into a quit of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, className.c_str());
    errno = 0;
    // Until the window is made and read, a loss may come where nothing can return from it: inside
    // a wait for the window's showing, inside a connection's own opening (Xlib ends the process
    // itself there, before the connection has its handler), or as a fault of the OpenGL driver.
    const X11CallThatCannotReturn making(
        m_endInsideCreate ? std::function<void()>([this] { m_endInsideCreate(kDisplayWentAway); })
                          : std::function<void()>());
    if (!m_videoStarted)
    {
        const std::string displays = ChooseDisplayDrivers();
        // Before the video system's first X request, on whichever connection: its protocol errors
        // are survived, and a server that goes away while the video system starts or the window is
        // made is a loss like any other.
        if (displays.find("DISPLAY=") == 0)
            CatchX11Errors();
        PrepareX11Watch();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            RecordError();
            if (IsX11ConnectionLost())
            {
                m_errorText = kDisplayWentAway;
                return CreateResult::SystemFailed;
            }
            if (displays.empty())
                return CreateResult::SystemFailed;
            m_errorText = "the display named by " + displays + " could not be opened (" + m_errorText + ")";
            return CreateResult::NoDisplay;
        }
        m_videoStarted = true;
        IgnoreX11RootPropertyChanges();
    }
    // Once more, in place of the handler the x11 driver set up over it, before the window exists.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        CatchX11Errors();

    // The drawing device makes an OpenGL 2.1 context on this window; the pixel format is fixed with the
    // window, so it is asked for here.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // With alpha the window's framebuffer holds what the off-screen back buffer would, so the device can
    // draw into it directly.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    // The real placement comes with SetDisplayMode; until then a window of the
    // logical screen size. A resized or maximised window shows the picture scaled at 4:3 between
    // bars, as full screen does.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    m_window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024, 768, flags);
    if (!m_window)
    {
        // A system without such a pixel format still gets a window; the device then draws off-screen.
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024,
                                    768, flags);
    }
    if (!m_window)
    {
        RecordError();
        if (IsX11ConnectionLost())
            m_errorText = kDisplayWentAway;
        return CreateResult::WindowFailed;
    }
    // A display lost while the window was made leaves nothing to show it on.
    if (IsX11ConnectionLost())
    {
        m_errorText = kDisplayWentAway;
        return CreateResult::WindowFailed;
    }
    m_windowId = SDL_GetWindowID(m_window);
    WatchX11Connection(m_window);
    // Typed characters come as text events, which the edit boxes need.
    SDL_StartTextInput();
    // On X, a letter a tool puts on a spare key for one press is read as it comes.
    m_keyReader.Start(m_window);
    // No screen saver while the game runs.
    SDL_DisableScreenSaver();
    return CreateResult::Created;
}

bool SdlWindow::IsDisplayLost() const
{
    return IsX11ConnectionLost();
}

std::vector<std::string> SdlWindow::TakeSurvivedErrors()
{
    std::vector<std::string> lines = TakeX11Errors();
    // What the key reader has to do without, once.
    std::string note = m_keyReader.TakeNote();
    if (!note.empty())
        lines.push_back(std::move(note));
    return lines;
}

void SdlWindow::SetTitle(const std::string& title)
{
    if (m_window && !IsDisplayLost())
        SDL_SetWindowTitle(m_window, title.c_str());
}

void SdlWindow::SetShown(bool shown)
{
    // Hiding waits for the window's unmapping.
    if (!m_window || IsDisplayLost())
        return;
    if (shown)
    {
        SDL_ShowWindow(m_window);
        return;
    }
    // A hidden window's place is not where it shows (the window manager has let go of it): the place
    // it had stands for it until it shows again.
    const Uint32 flags = SDL_GetWindowFlags(m_window);
    if (!(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN)))
        m_hiddenRect = GetClientRect();
    SDL_HideWindow(m_window);
}

void SdlWindow::SetDisplayMode(int x, int y, int width, int height, bool fullscreen)
{
    if (!m_window || IsDisplayLost())
        return;
    // On X, SDL waits up to 100 ms after a move or a resize for the window to change, so asking for
    // the size or place the window already has costs that whole wait; such a request is left out.
    const auto resizeIfNeeded = [this, width, height]
    {
        int nowWidth = 0;
        int nowHeight = 0;
        SDL_GetWindowSize(m_window, &nowWidth, &nowHeight);
        if (nowWidth != width || nowHeight != height)
            SDL_SetWindowSize(m_window, width, height);
    };
    const Uint32 flags = SDL_GetWindowFlags(m_window);
    const bool wasFullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    const bool hidden = (flags & SDL_WINDOW_HIDDEN) != 0;
    if (fullscreen)
    {
        // Where the window was, for its return to a window.
        if (m_placedWindowed && !wasFullscreen)
            m_windowedRect = hidden ? m_hiddenRect : GetClientRect();
        // The graphics device sizes the screen; the window only covers it, on top.
        resizeIfNeeded();
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN);
        SDL_ShowWindow(m_window);
        SDL_RaiseWindow(m_window);
        return;
    }

    // A window the player has seen stays where it was: a change of size (low quality) keeps its
    // centre, and it comes back from full screen where it was before. The asked place is for its
    // first showing. Either way its title bar stays on the screen.
    const WindowRect current = wasFullscreen ? m_windowedRect : hidden ? m_hiddenRect : GetClientRect();
    SDL_SetWindowFullscreen(m_window, 0);
    SDL_SetWindowBordered(m_window, SDL_TRUE);
    resizeIfNeeded();
    const FrameExtents frame = GetFrameExtents();
    const WindowRect placed =
        PlaceWindowed(m_placedWindowed ? &current : nullptr, x, y, width, height, frame, GetScreen());
    m_placedWindowed = true;
    WindowRect now = GetClientRect();
    if (now.x != placed.x || now.y != placed.y)
        SDL_SetWindowPosition(m_window, placed.x, placed.y);
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
    // Window managers read a shown window's move as the place of its frame or of its client area;
    // SDL takes the first. Where it took the other (a miss by the frame's width at most), the request
    // is made again, shifted by the miss.
    now = GetClientRect();
    const int missX = placed.x - now.x;
    const int missY = placed.y - now.y;
    if ((missX != 0 || missY != 0) && std::abs(missX) <= std::max(frame.left, frame.right) &&
        std::abs(missY) <= std::max(frame.top, frame.bottom))
        SDL_SetWindowPosition(m_window, placed.x + missX, placed.y + missY);
}

WindowRect SdlWindow::GetClientRect() const
{
    WindowRect rect;
    if (!GetX11ClientPosition(m_window, rect.x, rect.y))
        SDL_GetWindowPosition(m_window, &rect.x, &rect.y);
    SDL_GetWindowSize(m_window, &rect.width, &rect.height);
    return rect;
}

FrameExtents SdlWindow::GetFrameExtents() const
{
    FrameExtents frame;
    if (GetX11FrameExtents(m_window, frame))
        return frame;
    if (SDL_GetWindowBordersSize(m_window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        frame = FrameExtents();
    return frame;
}

WindowRect SdlWindow::GetScreen() const
{
    WindowRect screen;
    SDL_Rect usable;
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0)
        screen = WindowRect{usable.x, usable.y, usable.w, usable.h};
    return screen;
}

bool SdlWindow::PollEvent(Event& event)
{
    SDL_Event e;
    // Once the display is lost no event is pumped from it again: a broken connection's requests
    // pile up unsent, and SDL's reading of answers that never came is not to be trusted.
    const bool polled = !IsDisplayLost() && SDL_PollEvent(&e) != 0;
    // The pump above is where a lost display is usually found. The game is told once, as a quit;
    // the events still queued before it do not matter any more.
    if (IsDisplayLost())
    {
        if (m_lossReported)
            return false;
        m_lossReported = true;
        event = Event{};
        event.type = EventType::Quit;
        return true;
    }
    if (!polled)
        return false;

    event = Event{};
    event.type = EventType::Other;
    switch (e.type)
    {
    case SDL_QUIT:
        event.type = EventType::Quit;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.windowID != m_windowId)
            break;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            event.type = EventType::Activated;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            event.type = EventType::Deactivated;
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            event.type = EventType::CloseRequest;
        break;
    default:
        if (!m_keyReader.Translate(e, event))
            TranslateInputEvent(e, m_joysticks, event);
        break;
    }
    return true;
}

void SdlWindow::WaitForEvent()
{
    // Nothing more comes from a lost display; the quit is waiting in PollEvent.
    if (IsDisplayLost())
        return;
    // A display lost during the wait brings no event, and the video system would wait for ever: the
    // wait goes in slices, the loss looked for between them. A null event waits without removing it
    // from the queue.
    constexpr int kWaitSliceMs = 100;
    while (!IsDisplayLost())
        if (SDL_WaitEventTimeout(nullptr, kWaitSliceMs) != 0)
            return;
}

double SdlWindow::GetSeconds() const
{
    return GetMonotonicSeconds();
}

bool SdlWindow::GetCursorPosition(int& x, int& y) const
{
    if (!m_window || SDL_GetMouseFocus() != m_window)
        return false;
    SDL_GetMouseState(&x, &y);
    return true;
}

int SdlWindow::OpenJoysticks(int maxCount)
{
    return m_joysticks.Open(maxCount);
}
} // namespace platform
