#include "platform/sdl/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstring>

#include <dlfcn.h>

namespace platform
{
namespace
{
std::atomic<bool> s_lost{false};
// The handlers are set and return: a loss on any connection is survived.
bool s_watched = false;

using SetIoErrorExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);
SetIoErrorExitHandler s_setExitHandler = nullptr;

// Returning leaves the display marked broken: every later request fails at once, and the main loop
// sees the loss at its next event.
void OnIoErrorExit(Display*, void*)
{
    s_lost.store(true, std::memory_order_release);
}

// Called by Xlib on the thread whose call found the connection broken, for any connection of the
// process; Xlib then calls that connection's exit handler, which exits unless it is ours. SDL
// has connections of its own besides the window's, and whichever meets the loss first must return
// too: the handler is set on it here, before Xlib reads it.
int OnIoError(Display* display)
{
    s_lost.store(true, std::memory_order_release);
    if (s_setExitHandler && display)
        s_setExitHandler(display, &OnIoErrorExit, nullptr);
    return 0;
}

// SDL watches the root windows' properties for a colour profile and looks up the name of every one
// that changes. On a broken connection that lookup gives null, which SDL then reads: a window
// manager that ends just before the server takes its properties off the root, so those events are
// the first the loss meets. The game has no use for the profile; the root's property changes are
// not asked for on SDL's connection.
void IgnoreRootPropertyChanges(void* xlib, Display* display)
{
    using GetWindowAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    using SelectInput = int (*)(Display*, Window, long);
    using ScreenCount = int (*)(Display*);
    using RootWindow = Window (*)(Display*, int);
    auto getAttributes = reinterpret_cast<GetWindowAttributes>(dlsym(xlib, "XGetWindowAttributes"));
    auto selectInput = reinterpret_cast<SelectInput>(dlsym(xlib, "XSelectInput"));
    auto screenCount = reinterpret_cast<ScreenCount>(dlsym(xlib, "XScreenCount"));
    auto rootWindow = reinterpret_cast<RootWindow>(dlsym(xlib, "XRootWindow"));
    if (!getAttributes || !selectInput || !screenCount || !rootWindow)
        return;
    for (int screen = 0; screen < screenCount(display); ++screen)
    {
        const Window root = rootWindow(display, screen);
        XWindowAttributes attributes;
        if (getAttributes(display, root, &attributes) && (attributes.your_event_mask & PropertyChangeMask))
            selectInput(display, root, attributes.your_event_mask & ~PropertyChangeMask);
    }
}
} // namespace

void WatchX11Connection(SDL_Window* window)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    // SDL loads Xlib itself; the library already in the process is the one to set up. Its handle
    // stays open, as the handlers live in it.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib)
        return;
    using SetIoErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
    auto setHandler = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    s_setExitHandler = reinterpret_cast<SetIoErrorExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
    if (!setHandler)
        return;
    setHandler(&OnIoError);
    // Xlib before 1.7 has no exit handler and exits after the handler above: nothing is saved
    // then, but the teardown that exit runs still skips the window calls that would wait.
    if (s_setExitHandler)
        s_setExitHandler(info.info.x11.display, &OnIoErrorExit, nullptr);
    s_watched = s_setExitHandler != nullptr;
    IgnoreRootPropertyChanges(xlib, info.info.x11.display);
}

bool WatchFurtherX11Connection(Display* display)
{
    if (!s_watched || !display)
        return false;
    s_setExitHandler(display, &OnIoErrorExit, nullptr);
    return true;
}

bool IsX11ConnectionLost()
{
    return s_lost.load(std::memory_order_acquire);
}
} // namespace platform
