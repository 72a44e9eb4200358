#include "platform/sdl/X11KeyReader.h"

#include "platform/sdl/SdlInputEvents.h"
#include "platform/sdl/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform
{
namespace
{
// Presses the game has not asked about (while SDL's text input is off, or taken by an input
// method) are forgotten past this many.
constexpr size_t kKeptPresses = 64;

// How long the game waits for the thread to read a press SDL made no text of: it has normally read
// it long before, as both connections get the press at once.
constexpr std::chrono::milliseconds kPressWait{50};

// A connection whose server went away is kept to the end, not closed: closing it would talk to a
// server that is gone, and the process is ending.
_XDisplay* s_lostDisplay = nullptr;

template <typename Function> bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The character a keysym stands for: X names the Latin-1 ones by their code, every other one a
// typing tool puts on a spare key by its code plus 0x1000000. 0 for any other keysym.
char32_t CharacterOf(KeySym keysym)
{
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return char32_t(keysym);
    if ((keysym & 0xff000000) == 0x01000000)
        return char32_t(keysym & 0x00ffffff);
    return 0;
}

// The text SDL made of the raw event just taken from its queue, if any: SDL queues the raw event,
// then what it makes of it (the key, its text), all before it reads the next one.
bool SdlTextFollows(std::u16string& text)
{
    SDL_Event next[16];
    const int count = SDL_PeepEvents(next, 16, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < count; ++i)
    {
        if (next[i].type == SDL_SYSWMEVENT)
            return false;
        if (next[i].type == SDL_TEXTINPUT)
        {
            text = TypedTextFromUtf8(next[i].text.text);
            return true;
        }
    }
    return false;
}
} // namespace

X11KeyReader::~X11KeyReader()
{
    Stop();
}

bool X11KeyReader::Start(SDL_Window* window)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (m_display || !window || !driver || std::strcmp(driver, "x11") != 0)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return false;
    m_xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!m_xlib)
        return false;
    const bool found =
        Find(m_xlib, "XOpenDisplay", m_openDisplay) && Find(m_xlib, "XCloseDisplay", m_closeDisplay) &&
        Find(m_xlib, "XDisplayString", m_displayString) &&
        Find(m_xlib, "XConnectionNumber", m_connectionNumber) &&
        Find(m_xlib, "XSelectInput", m_selectInput) && Find(m_xlib, "XPending", m_pending) &&
        Find(m_xlib, "XNextEvent", m_nextEvent) && Find(m_xlib, "XFlush", m_flush) &&
        Find(m_xlib, "XLookupString", m_lookupString) && Find(m_xlib, "XkbQueryExtension", m_queryXkb) &&
        Find(m_xlib, "XkbSelectEvents", m_selectXkbEvents) && Find(m_xlib, "XkbGetMap", m_getXkbMap) &&
        Find(m_xlib, "XkbGetUpdatedMap", m_updateXkbMap) && Find(m_xlib, "XkbFreeKeyboard", m_freeXkb) &&
        Find(m_xlib, "XkbTranslateKeyCode", m_translateKeycode);
    if (!found || pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        Stop();
        return false;
    }
    m_display = m_openDisplay(m_displayString(info.info.x11.display));
    // A loss met on this connection must end the game as any loss does, never the process.
    if (!m_display || !WatchFurtherX11Connection(m_display))
    {
        Stop();
        return false;
    }
    // The reader keeps its own copy of the layout, renewed the moment a change is announced rather
    // than when a key is looked up: a tool's spare key may be taken back before its press is read.
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!m_queryXkb(m_display, &opcode, &m_xkbEvent, &error, &major, &minor) ||
        !m_selectXkbEvents(m_display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask) ||
        !(m_layout = m_getXkbMap(m_display, XkbAllClientInfoMask, XkbUseCoreKbd)))
    {
        Stop();
        return false;
    }
    m_window = info.info.x11.window;
    // Key presses go to every client that asks for them on the window.
    m_selectInput(m_display, m_window, KeyPressMask);
    m_flush(m_display);
    m_reading = true;
    m_thread = std::thread(&X11KeyReader::Read, this);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

void X11KeyReader::Stop()
{
    if (m_thread.joinable())
    {
        const char wake = 0;
        while (write(m_wake[1], &wake, 1) < 0 && errno == EINTR)
        {
        }
        m_thread.join();
        SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    }
    for (int& end : m_wake)
    {
        if (end >= 0)
            close(end);
        end = -1;
    }
    if (m_layout)
        m_freeXkb(m_layout, 0, True);
    m_layout = nullptr;
    if (m_display && IsX11ConnectionLost())
        s_lostDisplay = m_display;
    else if (m_display)
        m_closeDisplay(m_display);
    m_display = nullptr;
    if (m_xlib)
        dlclose(m_xlib);
    m_xlib = nullptr;
    m_pendingText = false;
    m_mendedText.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_presses.clear();
    m_reading = false;
}

void X11KeyReader::Read()
{
    // As an audio thread, it must run the moment its event comes, however busy the other threads:
    // a tool leaves a letter on its spare key for a few milliseconds only. It sleeps otherwise.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    const int connection = m_connectionNumber(m_display);
    XEvent event;
    for (;;)
    {
        // A broken connection makes XPending find the loss, which the handlers mark and survive.
        while (!IsX11ConnectionLost() && m_pending(m_display) > 0)
        {
            m_nextEvent(m_display, &event);
            if (event.type == KeyPress)
                Record(&event.xkey);
            else if (IsLayoutChange(&event))
                m_updateXkbMap(m_display, XkbAllClientInfoMask, m_layout);
        }
        if (IsX11ConnectionLost())
            break;
        pollfd wait[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(wait, 2, -1) < 0 && errno != EINTR)
            break;
        if (wait[1].revents != 0 || (wait[0].revents & (POLLERR | POLLNVAL)) != 0)
            break;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reading = false;
    m_recorded.notify_all();
}

bool X11KeyReader::IsLayoutChange(const void* anyEvent) const
{
    // Each keyboard device announces the change; the core keyboard's is the one the presses are
    // read in. Renewing the copy once is also renewing it as early as it can be: a later renewal
    // could already find the spare key taken back, before the press that came in between is read.
    const XkbEvent& event = *static_cast<const XkbEvent*>(anyEvent);
    return event.type == m_xkbEvent && event.any.xkb_type == XkbMapNotify &&
           event.any.device == unsigned(m_layout->device_spec);
}

void X11KeyReader::Record(const void* keyEvent)
{
    const XKeyEvent& key = *static_cast<const XKeyEvent*>(keyEvent);
    unsigned modifiers = 0;
    KeySym keysym = NoSymbol;
    m_translateKeycode(m_layout, KeyCode(key.keycode), key.state, &modifiers, &keysym);
    sPress press;
    press.time = key.time;
    press.keycode = key.keycode;
    press.keysym = keysym;
    // With Control held a key gives a control character, which typed text never holds.
    if ((key.state & ControlMask) == 0)
        if (const char32_t c = CharacterOf(keysym))
            AppendTypedCharacter(c, press.text);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_presses.push_back(std::move(press));
    if (m_presses.size() > kKeptPresses)
        m_presses.pop_front();
    m_lastTime = key.time;
    m_recorded.notify_all();
}

X11KeyReader::sPress X11KeyReader::TakePress(unsigned long time, unsigned keycode)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = m_presses.end();
    const auto read = [&]
    {
        for (found = m_presses.begin(); found != m_presses.end(); ++found)
            if (found->time == time && found->keycode == keycode)
                return true;
        // Past it already: the press never came to this connection.
        return !m_reading || m_lastTime > time;
    };
    m_recorded.wait_for(lock, kPressWait, read);
    if (found == m_presses.end())
        return sPress();
    sPress press = std::move(*found);
    // Older presses were not asked about in time; they never will be.
    m_presses.erase(m_presses.begin(), found + 1);
    return press;
}

bool X11KeyReader::Translate(const SDL_Event& e, Event& event)
{
    if (e.type == SDL_TEXTINPUT && m_pendingText)
    {
        m_pendingText = false;
        event.type = EventType::TextInput;
        event.text = std::move(m_mendedText);
        return true;
    }
    if (e.type != SDL_SYSWMEVENT)
        return false;
    if (!m_display || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11)
        return true;
    XEvent x = e.syswm.msg->msg.x11.event;
    if (x.type != KeyPress || x.xkey.window != m_window || IsX11ConnectionLost())
        return true;
    std::u16string sdlText;
    const bool sdlMadeText = SdlTextFollows(sdlText);
    sPress press = TakePress(x.xkey.time, x.xkey.keycode);
    if (press.text.empty() || (sdlMadeText && sdlText == press.text))
        return true;
    // A key that gives now what it gave when it came gave it to SDL too: whatever SDL made of it
    // (nothing, for a key an input method keeps) stands. A key changed since was read by SDL in a
    // layout that no longer held its letter: without one, or with the one the key got next.
    char bytes[32];
    KeySym keysym = NoSymbol;
    m_lookupString(&x.xkey, bytes, sizeof(bytes), &keysym, nullptr);
    if (keysym == press.keysym)
        return true;
    if (sdlMadeText)
    {
        // SDL's text for the press comes next; it is given as the press gave it.
        m_pendingText = true;
        m_mendedText = std::move(press.text);
        return true;
    }
    event.type = EventType::TextInput;
    event.text = std::move(press.text);
    return true;
}
} // namespace platform
