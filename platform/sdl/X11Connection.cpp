#include "platform/sdl/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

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
using Sync = int (*)(Display*, Bool);
Sync s_sync = nullptr;
Display* s_display = nullptr;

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

// X protocol errors waiting for the log. A window destroyed under the game fails requests on it
// frame after frame: the first few of a run are listed, and a line says when the rest are not.
constexpr unsigned kListedErrors = 16;
std::mutex s_errorsLock;
std::vector<std::string> s_errors;
unsigned s_errorCount = 0;
std::atomic<bool> s_errorsWaiting{false};

using GetErrorText = int (*)(Display*, int, char*, int);
using GetErrorDatabaseText = int (*)(Display*, const char*, const char*, const char*, char*, int);
GetErrorText s_getErrorText = nullptr;
GetErrorDatabaseText s_getErrorDatabaseText = nullptr;

// Called by Xlib for an error reply on any connection, on the thread whose request met it, the
// display unlocked. The names come from Xlib's local error database, never from the server.
int OnError(Display* display, XErrorEvent* error)
{
    unsigned count = 0;
    {
        std::lock_guard<std::mutex> lock(s_errorsLock);
        count = ++s_errorCount;
    }
    if (count > kListedErrors + 1)
        return 0;
    std::string entry = "Further X errors survived are not listed";
    if (count <= kListedErrors)
    {
        char text[160] = "";
        if (s_getErrorText)
            s_getErrorText(display, error->error_code, text, sizeof(text));
        // Core requests have names; an extension's request is given by its numbers only.
        char request[96] = "";
        if (s_getErrorDatabaseText && error->request_code < 128)
        {
            char number[16];
            std::snprintf(number, sizeof(number), "%d", error->request_code);
            s_getErrorDatabaseText(display, "XRequest", number, "", request, sizeof(request));
        }
        char line[400];
        std::snprintf(line, sizeof(line), "X error survived: %s on %s (request %d.%d, resource 0x%lx)",
                      text[0] ? text : "an unknown error", request[0] ? request : "a request",
                      error->request_code, error->minor_code, error->resourceid);
        entry = line;
    }
    std::lock_guard<std::mutex> lock(s_errorsLock);
    s_errors.push_back(std::move(entry));
    s_errorsWaiting.store(true, std::memory_order_release);
    return 0;
}
} // namespace

void CatchX11Errors()
{
    // Loaded here if the video system has not loaded it yet: the same library it then opens.
    static void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!xlib)
        return;
    using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
    auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    s_getErrorText = reinterpret_cast<GetErrorText>(dlsym(xlib, "XGetErrorText"));
    s_getErrorDatabaseText = reinterpret_cast<GetErrorDatabaseText>(dlsym(xlib, "XGetErrorDatabaseText"));
    if (setHandler)
        setHandler(&OnError);
}

std::vector<std::string> TakeX11Errors()
{
    std::vector<std::string> lines;
    if (!s_errorsWaiting.load(std::memory_order_acquire))
        return lines;
    std::lock_guard<std::mutex> lock(s_errorsLock);
    lines.swap(s_errors);
    s_errorsWaiting.store(false, std::memory_order_release);
    return lines;
}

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
    if (s_watched)
    {
        s_display = info.info.x11.display;
        s_sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
    }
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

bool ConfirmX11Connection()
{
    if (!IsX11ConnectionLost() && s_display && s_sync)
        s_sync(s_display, False);
    return !IsX11ConnectionLost();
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
