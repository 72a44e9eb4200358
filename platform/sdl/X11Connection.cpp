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

// The software OpenGL driver asks the server for its window's size as it draws, and on a failed
// answer goes on with whatever its variables held: a framebuffer of gigabytes, cleared for tens of
// seconds before the game can see its display is gone. The driver takes this function from the
// program before Xlib's own, so a failure (a lost connection above all) gives it a size of nothing.
extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y,
                               unsigned int* width, unsigned int* height, unsigned int* border,
                               unsigned int* depth)
{
    using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*,
                                   unsigned int*, unsigned int*);
    // Xlib's own, from the library itself whatever the order the libraries were loaded in; looked up
    // once, by whichever thread asks first (the driver's threads ask too).
    static const GetGeometry real = [] {
        void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        return xlib ? reinterpret_cast<GetGeometry>(dlsym(xlib, "XGetGeometry")) : nullptr;
    }();
    if (real && !platform::IsX11ConnectionLost() &&
        real(display, drawable, root, x, y, width, height, border, depth))
        return 1;
    *root = 0;
    *x = 0;
    *y = 0;
    *width = 0;
    *height = 0;
    *border = 0;
    *depth = 0;
    return 0;
}
