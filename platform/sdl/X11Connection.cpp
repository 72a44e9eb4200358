#include "platform/sdl/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <csignal>

#include <dlfcn.h>
#include <poll.h>

namespace platform
{
namespace
{
std::atomic<bool> s_lost{false};
// The handlers are set and return: a loss on any connection is survived.
bool s_watched = false;

using SetIoErrorExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);
SetIoErrorExitHandler s_setExitHandler = nullptr;
using SetIoErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
SetIoErrorHandler s_setHandler = nullptr;

// Set once the watch is readied (before the video system starts): from then on every connection
// opened gets the exit handler that returns.
std::atomic<bool> s_prepared{false};
// The connections opened since then, until the video system has started and its root property
// changes are no longer asked for; a connection closed meanwhile leaves the list.
std::mutex s_openedLock;
std::vector<Display*> s_opened;
bool s_collecting = false;

// The end of the call under way that cannot return from a loss; null when there is none.
std::atomic<const std::function<void()>*> s_endInsideWait{nullptr};

// The sockets of the process's X connections, each plus one (0: a free place), for a look from a
// signal handler, which may take no lock.
constexpr int kSocketPlaces = 8;
std::atomic<int> s_sockets[kSocketPlaces] = {};

// Whether the X server closed one of the connections: its socket hung up.
bool AnySocketHungUp()
{
    for (const std::atomic<int>& place : s_sockets)
    {
        const int socket = place.load(std::memory_order_acquire) - 1;
        if (socket < 0)
            continue;
        pollfd look = {socket, POLLIN | POLLRDHUP, 0};
        if (poll(&look, 1, 0) == 1 && (look.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0)
            return true;
    }
    return false;
}

// The OpenGL driver asks the server for the window's visual through its own requests, which never
// meet Xlib's loss handling: on a connection the server has just closed it reads a reply that is
// not there and faults, inside the window's making. Such a fault, while the server is gone, is
// the display's loss and ends the start as one; any other is the crash handler's, the fault
// coming again once the handler before is back.
constexpr int kFaults[] = {SIGSEGV, SIGBUS};
struct sigaction s_faultHandlersBefore[2];

void OnFaultInsideCall(int signal, siginfo_t*, void*)
{
    if (s_lost.load(std::memory_order_acquire) || AnySocketHungUp())
    {
        s_lost.store(true, std::memory_order_release);
        if (const std::function<void()>* end = s_endInsideWait.exchange(nullptr))
            (*end)();
    }
    for (int k = 0; k < 2; ++k)
    {
        if (kFaults[k] == signal)
            sigaction(signal, &s_faultHandlersBefore[k], nullptr);
    }
}

// Xlib, as the process already has it loaded (SDL links it); null without it.
void* LoadedXlib()
{
    static void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return xlib;
}

// Requests that expect no answer wait in the connection's output buffer, which a broken connection
// never empties again: once it is full, Xlib writes the next request through a null pointer. What
// the game still asks of the display before it ends goes into a buffer with room enough instead.
// The old buffer is kept, as the connection is never closed; the new one goes with the connection.
std::mutex s_buffersLock;
std::vector<char*> s_oldBuffers;
char s_noRequest[8] = {};

void EnlargeOutputBuffer(Display* display)
{
    constexpr size_t kSize = size_t(4) << 20;
    char* larger = static_cast<char*>(std::malloc(kSize));
    void* xlib = LoadedXlib();
    if (!larger || !xlib)
    {
        std::free(larger);
        return;
    }
    using DisplayCall = void (*)(Display*);
    auto lockDisplay = reinterpret_cast<DisplayCall>(dlsym(xlib, "XLockDisplay"));
    auto unlockDisplay = reinterpret_cast<DisplayCall>(dlsym(xlib, "XUnlockDisplay"));
    if (lockDisplay)
        lockDisplay(display);
    // The fields Xlib keeps private: the last request, the buffer, its fill and its end.
    auto* fields = reinterpret_cast<_XPrivDisplay>(display);
    {
        const std::lock_guard<std::mutex> lock(s_buffersLock);
        s_oldBuffers.push_back(fields->private12);
    }
    fields->private11 = s_noRequest;
    fields->private12 = larger;
    fields->private13 = larger;
    fields->private14 = larger + kSize;
    if (unlockDisplay)
        unlockDisplay(display);
}

using Sync = int (*)(Display*, Bool);
Sync s_sync = nullptr;
Display* s_display = nullptr;

// Returning leaves the display marked broken: every later request fails at once, and the main loop
// sees the loss at its next event. Called once for each connection, by the first call that meets
// the loss on it.
void OnIoErrorExit(Display* display, void*)
{
    s_lost.store(true, std::memory_order_release);
    if (const std::function<void()>* end = s_endInsideWait.exchange(nullptr))
        (*end)();
    if (display)
        EnlargeOutputBuffer(display);
}

// Called by Xlib on the thread whose call found the connection broken, for any connection of the
// process; Xlib then calls the exit handler it read from that connection before calling this one,
// which exits unless it is ours. SDL has connections of its own besides the window's (one wakes the
// game's wait), and whichever meets the loss first must return too: each got the exit handler as it
// was opened (XOpenDisplay below).
int OnIoError(Display*)
{
    s_lost.store(true, std::memory_order_release);
    // A connection still inside its opening has Xlib's own exit handler, which ends the process
    // without a word once this returns.
    if (const std::function<void()>* end = s_endInsideWait.exchange(nullptr))
        (*end)();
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

// The changes the server sent before it was told to stop wait in the queue (a window manager's
// start, or its end as a desktop session ends). Once the connection is synchronised every one
// of them is there, and is dropped: on a broken connection they are the first events read.
void DropQueuedRootPropertyChanges(void* xlib, Display* display)
{
    using Sync = int (*)(Display*, Bool);
    using CheckTypedWindowEvent = Bool (*)(Display*, Window, int, XEvent*);
    using ScreenCount = int (*)(Display*);
    using RootWindow = Window (*)(Display*, int);
    auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
    auto checkTyped = reinterpret_cast<CheckTypedWindowEvent>(dlsym(xlib, "XCheckTypedWindowEvent"));
    auto screenCount = reinterpret_cast<ScreenCount>(dlsym(xlib, "XScreenCount"));
    auto rootWindow = reinterpret_cast<RootWindow>(dlsym(xlib, "XRootWindow"));
    if (!sync || !checkTyped || !screenCount || !rootWindow)
        return;
    sync(display, False);
    for (int screen = 0; screen < screenCount(display); ++screen)
    {
        XEvent event;
        while (checkTyped(display, rootWindow(display, screen), PropertyNotify, &event))
        {
        }
    }
}

// The socket of DISPLAY; -1 without Xlib.
int ConnectionSocket(Display* display)
{
    using ConnectionNumber = int (*)(Display*);
    static const ConnectionNumber number = []
    {
        void* xlib = LoadedXlib();
        return xlib ? reinterpret_cast<ConnectionNumber>(dlsym(xlib, "XConnectionNumber")) : nullptr;
    }();
    return number && display ? number(display) : -1;
}

// Every connection opened once the watch is readied: the exit handler is set before the
// connection makes any request that could meet the loss.
void OnConnectionOpened(Display* display)
{
    if (!s_prepared.load(std::memory_order_acquire))
        return;
    if (s_setExitHandler)
        s_setExitHandler(display, &OnIoErrorExit, nullptr);
    NoteX11Socket(ConnectionSocket(display), true);
    const std::lock_guard<std::mutex> lock(s_openedLock);
    if (s_collecting)
        s_opened.push_back(display);
}

void OnConnectionClosing(Display* display)
{
    NoteX11Socket(ConnectionSocket(display), false);
    const std::lock_guard<std::mutex> lock(s_openedLock);
    s_opened.erase(std::remove(s_opened.begin(), s_opened.end(), display), s_opened.end());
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

void PrepareX11Watch()
{
    if (s_prepared.load(std::memory_order_acquire))
        return;
    void* xlib = LoadedXlib();
    if (!xlib)
        return;
    s_setHandler = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (!s_setHandler)
        return;
    s_setExitHandler = reinterpret_cast<SetIoErrorExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
    s_setHandler(&OnIoError);
    s_watched = s_setExitHandler != nullptr;
    {
        const std::lock_guard<std::mutex> lock(s_openedLock);
        s_collecting = true;
    }
    s_prepared.store(true, std::memory_order_release);
}

void IgnoreX11RootPropertyChanges()
{
    void* xlib = LoadedXlib();
    std::vector<Display*> opened;
    {
        const std::lock_guard<std::mutex> lock(s_openedLock);
        opened.swap(s_opened);
        s_collecting = false;
    }
    if (!xlib || !s_setHandler)
        return;
    // The video system's start may have put a handler of its own in place.
    s_setHandler(&OnIoError);
    for (Display* display : opened)
    {
        IgnoreRootPropertyChanges(xlib, display);
        DropQueuedRootPropertyChanges(xlib, display);
    }
}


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
    void* xlib = LoadedXlib();
    if (!xlib)
        return;
    PrepareX11Watch();
    if (!s_setHandler)
        return;
    s_setHandler(&OnIoError);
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

X11CallThatCannotReturn::X11CallThatCannotReturn(std::function<void()> end) : m_end(std::move(end))
{
    if (!m_end)
        return;
    s_endInsideWait.store(&m_end);
    struct sigaction action = {};
    action.sa_sigaction = &OnFaultInsideCall;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int k = 0; k < 2; ++k)
        sigaction(kFaults[k], &action, &s_faultHandlersBefore[k]);
}

X11CallThatCannotReturn::~X11CallThatCannotReturn()
{
    if (!m_end)
        return;
    s_endInsideWait.store(nullptr);
    for (int k = 0; k < 2; ++k)
        sigaction(kFaults[k], &s_faultHandlersBefore[k], nullptr);
}

void NoteX11Socket(int socket, bool open)
{
    if (socket < 0)
        return;
    for (std::atomic<int>& place : s_sockets)
    {
        int expected = open ? 0 : socket + 1;
        if (place.compare_exchange_strong(expected, open ? socket + 1 : 0))
            return;
    }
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

// Every connection to an X server the process opens passes here (the program's definition comes
// before Xlib's own for the libraries that call it, SDL's video system first): see OnConnectionOpened.
extern "C" Display* XOpenDisplay(const char* name)
{
    using OpenDisplay = Display* (*)(const char*);
    static const OpenDisplay real = []
    {
        void* xlib = platform::LoadedXlib();
        return xlib ? reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay")) : nullptr;
    }();
    Display* display = real ? real(name) : nullptr;
    if (display)
        platform::OnConnectionOpened(display);
    return display;
}

extern "C" int XCloseDisplay(Display* display)
{
    using CloseDisplay = int (*)(Display*);
    static const CloseDisplay real = []
    {
        void* xlib = platform::LoadedXlib();
        return xlib ? reinterpret_cast<CloseDisplay>(dlsym(xlib, "XCloseDisplay")) : nullptr;
    }();
    platform::OnConnectionClosing(display);
    return real ? real(display) : 0;
}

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
    static const GetGeometry real = []
    {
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

// SDL asks for a window's attributes as it makes the OpenGL context and reads the visual of the
// answer whether or not one came: on a connection that broke under the start, an uninitialised
// pointer. A failed answer here is an empty window on the screen's default visual, which the
// context's creation then fails on, so that the start can say the display went away.
extern "C" Status XGetWindowAttributes(Display* display, Window window, XWindowAttributes* attributes)
{
    using GetWindowAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    static const GetWindowAttributes real = []
    {
        void* xlib = platform::LoadedXlib();
        return xlib ? reinterpret_cast<GetWindowAttributes>(dlsym(xlib, "XGetWindowAttributes")) : nullptr;
    }();
    if (real && !platform::IsX11ConnectionLost() && real(display, window, attributes))
        return 1;
    *attributes = XWindowAttributes{};
    // The screens are the client's own copy of what the server said at the connection's start.
    Screen* screen = ScreenOfDisplay(display, DefaultScreen(display));
    attributes->screen = screen;
    attributes->root = RootWindowOfScreen(screen);
    attributes->visual = DefaultVisualOfScreen(screen);
    attributes->depth = DefaultDepthOfScreen(screen);
    attributes->colormap = DefaultColormapOfScreen(screen);
    attributes->map_state = IsUnmapped;
    return 0;
}

// SDL frees the device list of the X input extension whether or not the query gave one: on a
// connection broken under the start, a null list, which the library's own free reads.
extern "C" void XIFreeDeviceInfo(void* info)
{
    using FreeDeviceInfo = void (*)(void*);
    static const FreeDeviceInfo real = []
    {
        void* xi = dlopen("libXi.so.6", RTLD_NOW | RTLD_NOLOAD);
        return xi ? reinterpret_cast<FreeDeviceInfo>(dlsym(xi, "XIFreeDeviceInfo")) : nullptr;
    }();
    if (info && real)
        real(info);
}

// Requests without an answer pile up in a broken connection's buffer, and a request that no longer
// fits is written through a null pointer. SDL keeps the screen saver off by one such request as it
// starts and every half minute: with the display gone there is no screen to keep awake.
extern "C" int XResetScreenSaver(Display* display)
{
    using ResetScreenSaver = int (*)(Display*);
    static const ResetScreenSaver real = []
    {
        void* xlib = platform::LoadedXlib();
        return xlib ? reinterpret_cast<ResetScreenSaver>(dlsym(xlib, "XResetScreenSaver")) : nullptr;
    }();
    if (!real || platform::IsX11ConnectionLost())
        return 0;
    return real(display);
}

// SDL looks up the name of a property that changed and reads it without a look at whether one came:
// on a broken connection, none. Events the server sent before it went are still read after the
// loss, in the very call that meets it; their names are then empty.
extern "C" char* XGetAtomName(Display* display, Atom atom)
{
    using GetAtomName = char* (*)(Display*, Atom);
    static const GetAtomName real = []
    {
        void* xlib = platform::LoadedXlib();
        return xlib ? reinterpret_cast<GetAtomName>(dlsym(xlib, "XGetAtomName")) : nullptr;
    }();
    char* name = real && !platform::IsX11ConnectionLost() ? real(display, atom) : nullptr;
    if (!name && platform::IsX11ConnectionLost())
    {
        // Freed by XFree, which is free().
        name = static_cast<char*>(std::malloc(1));
        if (name)
            name[0] = '\0';
    }
    return name;
}
