/*
 * Asks the X server where an SDL window's client area lies on the root window and how thick the
 * frame around it is. Both queries first take the display and window handle out of SDL, which
 * fails under any driver but x11, and then look up the Xlib calls they need by name in the library
 * already loaded. Each returns false when a step fails, so a caller must check the result before
 * using the numbers.
 */
#include "platform/sdl/X11Geometry.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <cstring>

#include <dlfcn.h>

namespace platform
{
namespace
{
// The window's X connection and window, when it is an X window.
bool GetX11Window(SDL_Window* window, Display*& display, Window& xwindow)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0)
        return false;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version and fails if it is not filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

// A function of the Xlib SDL has loaded; null when there is none.
template <typename Function> Function FindXlibFunction(const char* name)
{
    // The handle stays open: the library is SDL's, and stays loaded with it.
    static void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    // Each function type has its own static handle, looked up once, and a null result is kept too.
    // Callers therefore run GetX11Window first, which passes only with the x11 driver running.
    return xlib ? reinterpret_cast<Function>(dlsym(xlib, name)) : nullptr;
}
} // namespace

bool GetX11ClientPosition(SDL_Window* window, int& x, int& y)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!GetX11Window(window, display, xwindow))
        return false;
    using DefaultRootWindow = Window (*)(Display*);
    using TranslateCoordinates = Bool (*)(Display*, Window, Window, int, int, int*, int*, Window*);
    auto root = FindXlibFunction<DefaultRootWindow>("XDefaultRootWindow");
    auto translate = FindXlibFunction<TranslateCoordinates>("XTranslateCoordinates");
    if (!root || !translate)
        return false;
    Window child = 0;
    // Maps the client area's own origin, 0,0, to root coordinates: a client area starting 100
    // right of and 50 below the root's corner gives x = 100, y = 50, frame not counted.
    return translate(display, xwindow, root(display), 0, 0, &x, &y, &child) != 0;
}

// FRAME is written only when all four values were read; on false it keeps what the caller put
// there.
bool GetX11FrameExtents(SDL_Window* window, FrameExtents& frame)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!GetX11Window(window, display, xwindow))
        return false;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                      unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto intern = FindXlibFunction<InternAtom>("XInternAtom");
    auto getProperty = FindXlibFunction<GetWindowProperty>("XGetWindowProperty");
    auto release = FindXlibFunction<Free>("XFree");
    if (!intern || !getProperty || !release)
        return false;
    // True means the atom is looked up but not created, so 0 comes back when nothing on this
    // server has named it yet.
    const Atom extents = intern(display, "_NET_FRAME_EXTENTS", True);
    if (extents == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool read = getProperty(display, xwindow, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                  &left, &data) == Success &&
                      data && type == XA_CARDINAL && format == 32 && count == 4;
    if (read)
    {
        // Format 32 comes as longs: left, right, top, bottom.
        const long* values = reinterpret_cast<const long*>(data);
        frame.left = static_cast<int>(values[0]);
        frame.right = static_cast<int>(values[1]);
        frame.top = static_cast<int>(values[2]);
        frame.bottom = static_cast<int>(values[3]);
    }
    // Xlib can hand back memory even when the type or count is wrong, so it is freed whatever READ
    // says.
    if (data)
        release(data);
    return read;
}
} // namespace platform
