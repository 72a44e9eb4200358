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

// Called by Xlib on the thread whose call found the connection broken. Xlib exits after it unless
// the exit handler below returns.
int OnIoError(Display*)
{
    s_lost.store(true, std::memory_order_release);
    return 0;
}

// Returning leaves the display marked broken: every later request fails at once, and the main loop
// sees the loss at its next event.
void OnIoErrorExit(Display*, void*)
{
    s_lost.store(true, std::memory_order_release);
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
    using SetIoErrorExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);
    auto setHandler = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    auto setExitHandler = reinterpret_cast<SetIoErrorExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
    if (!setHandler)
        return;
    setHandler(&OnIoError);
    // Xlib before 1.7 has no exit handler and exits after the handler above: nothing is saved
    // then, but the teardown that exit runs still skips the window calls that would wait.
    if (setExitHandler)
        setExitHandler(info.info.x11.display, &OnIoErrorExit, nullptr);
}

bool IsX11ConnectionLost()
{
    return s_lost.load(std::memory_order_acquire);
}
} // namespace platform
