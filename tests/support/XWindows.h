// Reading and moving another program's window on a test's X server, as a player sees and drags it:
// where its client area is on the screen, its size, whether it shows, and what the window manager
// puts around it. Xlib is loaded only here, so that its macros stay out of the tests.
#pragma once

#include "support/LogWait.h"

#include <chrono>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace x_server
{
class cXWindows
{
public:
    struct sPlacement
    {
        bool shown = false;
        // The client area, in screen pixels.
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        // The window manager's frame around it (its title bar is in top); 0 when it says nothing.
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    // Opens DISPLAY (":N"); Error() says why when it cannot.
    explicit cXWindows(const std::string& display)
    {
        m_xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!m_xlib)
        {
            m_error = "no libX11.so.6";
            return;
        }
        const bool found = Find("XOpenDisplay", m_openDisplay) && Find("XCloseDisplay", m_closeDisplay) &&
                           Find("XDefaultRootWindow", m_root) && Find("XQueryTree", m_queryTree) &&
                           Find("XFree", m_free) && Find("XInternAtom", m_internAtom) &&
                           Find("XGetWindowProperty", m_getProperty) &&
                           Find("XGetWindowAttributes", m_getAttributes) &&
                           Find("XTranslateCoordinates", m_translate) && Find("XMoveWindow", m_moveWindow) &&
                           Find("XSetInputFocus", m_setInputFocus) && Find("XSync", m_sync);
        if (!found)
        {
            m_error = "the X library lacks a function this test uses";
            return;
        }
        m_display = m_openDisplay(display.c_str());
        if (!m_display)
        {
            m_error = "cannot open the X display " + display;
            return;
        }
        // Windows come and go while the tree is walked (the game's first windows, a frame the
        // window manager drops as the game hides its window): a request on one that went fails and
        // is read as "not there", where Xlib's own handler would end the test program.
        if (auto setErrorHandler =
                reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(m_xlib, "XSetErrorHandler")))
            s_otherErrors = setErrorHandler(&OnError);
    }
    ~cXWindows()
    {
        if (m_display && m_probe)
            m_destroyWindow(m_display, m_probe);
        if (m_display)
            m_closeDisplay(m_display);
        if (m_xlib)
            dlclose(m_xlib);
    }
    cXWindows(const cXWindows&) = delete;
    cXWindows& operator=(const cXWindows&) = delete;

    bool Ready() const { return m_display != nullptr; }
    const std::string& Error() const { return m_error; }

    // A window manager has taken the screen (it says so on the root window).
    bool HasWindowManager()
    {
        return !ReadCardinals(m_root(m_display), "_NET_SUPPORTING_WM_CHECK", 33 /* XA_WINDOW */, 1).empty();
    }

    // The top-level window of process PID (its _NET_WM_PID), framed or not; 0 when there is none.
    unsigned long FindWindowOf(long pid) { return FindBelow(m_root(m_display), pid, 0); }

    // Where WINDOW is now.
    sPlacement Read(unsigned long window)
    {
        sPlacement placement;
        XWindowAttributes attributes;
        if (!m_getAttributes(m_display, window, &attributes))
            return placement;
        placement.shown = attributes.map_state == 2; // IsViewable
        placement.width = attributes.width;
        placement.height = attributes.height;
        unsigned long child = 0;
        m_translate(m_display, window, m_root(m_display), 0, 0, &placement.x, &placement.y, &child);
        const std::vector<long> frame = ReadCardinals(window, "_NET_FRAME_EXTENTS", 6 /* XA_CARDINAL */, 4);
        if (frame.size() == 4)
        {
            placement.left = int(frame[0]);
            placement.right = int(frame[1]);
            placement.top = int(frame[2]);
            placement.bottom = int(frame[3]);
        }
        return placement;
    }

    // Gives the keyboard's focus to WINDOW, or with 0 to the screen itself, as a click on the desktop
    // does: every window loses it.
    void Focus(unsigned long window)
    {
        m_setInputFocus(m_display, window ? window : m_root(m_display), 1 /* RevertToPointerRoot */,
                        0 /* CurrentTime */);
        m_sync(m_display, 0);
    }

    // Asks for WINDOW's client area at (X, Y), as a player's drag moves it: the window manager
    // decides.
    void Move(unsigned long window, int x, int y)
    {
        m_moveWindow(m_display, window, x, y);
        m_sync(m_display, 0);
    }

    // Waits until the window manager has dealt with every request that reached the server before
    // this call (a window asked to move or to take another size): it asks the window manager for
    // the frame it would give a window of the test's own, never shown, and waits for the answer,
    // which comes after the window manager has read all that came before. False when there is no
    // answer within DEADLINE.
    bool SyncWithWindowManager(std::chrono::milliseconds deadline)
    {
        if (!m_probe)
        {
            if (!Find("XCreateSimpleWindow", m_createWindow) || !Find("XDeleteProperty", m_deleteProperty) ||
                !Find("XSendEvent", m_sendEvent) || !Find("XDestroyWindow", m_destroyWindow))
                return false;
            m_probe = m_createWindow(m_display, m_root(m_display), 0, 0, 1, 1, 0, 0, 0);
            if (!m_probe)
                return false;
        }
        const unsigned long extents = m_internAtom(m_display, "_NET_FRAME_EXTENTS", 0);
        m_deleteProperty(m_display, m_probe, extents);
        ClientMessage request;
        request.window = m_probe;
        request.message_type = m_internAtom(m_display, "_NET_REQUEST_FRAME_EXTENTS", 0);
        request.format = 32;
        const long kSubstructureNotifyAndRedirect = (1L << 19) | (1L << 20);
        m_sendEvent(m_display, m_root(m_display), 0, kSubstructureNotifyAndRedirect, &request);
        m_sync(m_display, 0);
        return log_wait::WaitUntil(
            [&] { return !ReadCardinals(m_probe, "_NET_FRAME_EXTENTS", 6 /* XA_CARDINAL */, 4).empty(); },
            deadline);
    }

private:
    // Xlib's XClientMessageEvent, in the room of an XEvent.
    struct ClientMessage
    {
        int type = 33; // ClientMessage
        unsigned long serial = 0;
        int send_event = 1;
        void* display = nullptr;
        unsigned long window = 0;
        unsigned long message_type = 0;
        int format = 0;
        long data[5] = {};
        long pad[24 - 12] = {};
    };
    static_assert(sizeof(ClientMessage) >= 24 * sizeof(long), "an XEvent's size");

    // Xlib's XErrorEvent.
    struct XErrorEvent
    {
        int type;
        void* display;
        unsigned long resourceid;
        unsigned long serial;
        unsigned char error_code, request_code, minor_code;
    };
    using ErrorHandler = int (*)(void*, XErrorEvent*);
    static inline ErrorHandler s_otherErrors = nullptr;
    static int OnError(void* display, XErrorEvent* error)
    {
        constexpr unsigned char kBadWindow = 3;
        constexpr unsigned char kBadDrawable = 9;
        if (error->error_code == kBadWindow || error->error_code == kBadDrawable || !s_otherErrors)
            return 0;
        return s_otherErrors(display, error);
    }

    // Xlib's XWindowAttributes, up to the fields read here.
    struct XWindowAttributes
    {
        int x, y, width, height, border_width, depth;
        void* visual;
        unsigned long root;
        int c_class, bit_gravity, win_gravity, backing_store;
        unsigned long backing_planes, backing_pixel;
        int save_under;
        unsigned long colormap;
        int map_installed, map_state;
        long all_event_masks, your_event_mask, do_not_propagate_mask;
        int override_redirect;
        void* screen;
    };

    template <typename Function> bool Find(const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(dlsym(m_xlib, name));
        return function != nullptr;
    }

    std::vector<long> ReadCardinals(unsigned long window, const char* name, unsigned long type, long count)
    {
        std::vector<long> values;
        const unsigned long atom = m_internAtom(m_display, name, 1);
        if (atom == 0)
            return values;
        unsigned long actualType = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (m_getProperty(m_display, window, atom, 0, count, 0, type, &actualType, &format, &items, &left,
                          &data) == 0 &&
            data && actualType == type && format == 32)
        {
            const long* longs = reinterpret_cast<const long*>(data);
            values.assign(longs, longs + items);
        }
        if (data)
            m_free(data);
        return values;
    }

    unsigned long FindBelow(unsigned long window, long pid, int depth)
    {
        const std::vector<long> owner = ReadCardinals(window, "_NET_WM_PID", 6 /* XA_CARDINAL */, 1);
        if (owner.size() == 1 && owner[0] == pid)
            return window;
        // The game's window is the root's child, or its frame's.
        if (depth == 2)
            return 0;
        unsigned long root = 0;
        unsigned long parent = 0;
        unsigned long* children = nullptr;
        unsigned count = 0;
        unsigned long found = 0;
        if (m_queryTree(m_display, window, &root, &parent, &children, &count))
            for (unsigned i = 0; i < count && !found; ++i)
                found = FindBelow(children[i], pid, depth + 1);
        if (children)
            m_free(children);
        return found;
    }

    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using RootWindow = unsigned long (*)(void*);
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**,
                              unsigned*);
    using Free = int (*)(void*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using GetProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                                unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
    using GetAttributes = int (*)(void*, unsigned long, XWindowAttributes*);
    using Translate = int (*)(void*, unsigned long, unsigned long, int, int, int*, int*, unsigned long*);
    using MoveWindow = int (*)(void*, unsigned long, int, int);
    using SetInputFocus = int (*)(void*, unsigned long, int, unsigned long);
    using Sync = int (*)(void*, int);

    void* m_xlib = nullptr;
    void* m_display = nullptr;
    std::string m_error;
    OpenDisplay m_openDisplay = nullptr;
    CloseDisplay m_closeDisplay = nullptr;
    RootWindow m_root = nullptr;
    QueryTree m_queryTree = nullptr;
    Free m_free = nullptr;
    InternAtom m_internAtom = nullptr;
    GetProperty m_getProperty = nullptr;
    GetAttributes m_getAttributes = nullptr;
    Translate m_translate = nullptr;
    MoveWindow m_moveWindow = nullptr;
    SetInputFocus m_setInputFocus = nullptr;
    Sync m_sync = nullptr;
    // The window that asks the window manager to answer, and what it takes.
    using CreateWindow = unsigned long (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned,
                                           unsigned long, unsigned long);
    using DeleteProperty = int (*)(void*, unsigned long, unsigned long);
    using SendEvent = int (*)(void*, unsigned long, int, long, ClientMessage*);
    using DestroyWindow = int (*)(void*, unsigned long);
    unsigned long m_probe = 0;
    CreateWindow m_createWindow = nullptr;
    DeleteProperty m_deleteProperty = nullptr;
    SendEvent m_sendEvent = nullptr;
    DestroyWindow m_destroyWindow = nullptr;
};
} // namespace x_server
