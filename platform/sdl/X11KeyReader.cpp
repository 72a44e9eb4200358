#include "platform/sdl/X11KeyReader.h"

#include "platform/sdl/SdlInputEvents.h"
#include "platform/sdl/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/recordconst.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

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

// How long the game waits at most for the thread to catch up with a press SDL made no text of: a
// round trip of the thread's, normally far less than a millisecond; only a server that answers no
// more makes the game wait it out, the press then coming with SDL's text alone.
constexpr std::chrono::seconds kCatchUpWait{2};

// What the game writes to the thread's wake-up pipe.
constexpr char kWakeToStop = 0;
constexpr char kWakeToCatchUp = 1;

// How long the reader waits for the server to start recording; past it the reader goes on as
// without the extension.
constexpr std::chrono::seconds kRecordStartWait{5};

// What the copy of the layout holds: the key types and symbols translate a press, the explicit
// components are what the server's conversion of a client's mapping change reads (see ApplyChange).
constexpr unsigned kLayoutParts = XkbAllClientInfoMask | XkbExplicitComponentsMask;

// Connections whose server went away are kept to the end, not closed: closing one would talk to a
// server that is gone, and the process is ending.
_XDisplay* s_lostDisplay = nullptr;
_XDisplay* s_lostRecordDisplay = nullptr;

// libXtst's RECORD client, as its header declares it (the header is not needed to build).
struct sRecordRange8
{
    unsigned char first;
    unsigned char last;
};
struct sRecordRange16
{
    unsigned short first;
    unsigned short last;
};
struct sRecordExtRange
{
    sRecordRange8 major;
    sRecordRange16 minor;
};
struct sRecordRange
{
    sRecordRange8 coreRequests;
    sRecordRange8 coreReplies;
    sRecordExtRange extRequests;
    sRecordExtRange extReplies;
    sRecordRange8 deliveredEvents;
    sRecordRange8 deviceEvents;
    sRecordRange8 errors;
    Bool clientStarted;
    Bool clientDied;
};
struct sRecordInterceptData
{
    XID idBase;
    Time serverTime;
    unsigned long clientSequence;
    int category;
    Bool clientSwapped;
    unsigned char* data;
    // In units of 4 bytes.
    unsigned long length;
};

uint32_t Card32(const unsigned char* bytes, bool swapped)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return swapped ? __builtin_bswap32(value) : value;
}

// Whether server time A comes before B (the 32-bit millisecond clock wraps).
bool Before(unsigned long a, unsigned long b)
{
    return int32_t(uint32_t(a) - uint32_t(b)) < 0;
}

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
        Find(m_xlib, "XkbTranslateKeyCode", m_translateKeycode) && Find(m_xlib, "XSync", m_sync) &&
        Find(m_xlib, "XFree", m_free) && Find(m_xlib, "XQueryExtension", m_queryExtension) &&
        Find(m_xlib, "XkbUpdateMapFromCore", m_updateFromCore);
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
    // The reader keeps its own copy of the layout, following each change in order where the server
    // records them for it (StartRecording), else renewed the moment a change is announced rather
    // than when a key is looked up: a tool's spare key may be taken back before its press is read.
    int error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!m_queryXkb(m_display, &m_xkbOpcode, &m_xkbEvent, &error, &major, &minor) ||
        !m_selectXkbEvents(m_display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask) ||
        !(m_layout = m_getXkbMap(m_display, kLayoutParts, XkbUseCoreKbd)))
    {
        Stop();
        return false;
    }
    m_window = info.info.x11.window;
    // Key presses go to every client that asks for them on the window.
    m_selectInput(m_display, m_window, KeyPressMask);
    m_flush(m_display);
    if (!StartRecording() && IsX11ConnectionLost())
    {
        Stop();
        return false;
    }
    m_reading = true;
    m_thread = std::thread(&X11KeyReader::Read, this);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

void X11KeyReader::Stop()
{
    if (m_thread.joinable())
    {
        while (write(m_wake[1], &kWakeToStop, 1) < 0 && errno == EINTR)
        {
        }
        m_thread.join();
        SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    }
    StopRecording();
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
    m_stream.clear();
    m_waiting.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_presses.clear();
    m_reading = false;
}

bool X11KeyReader::StartRecording()
{
    m_recordStarted = false;
    m_recordEnded = false;
    std::string missing;
    int opcode = 0, event = 0, error = 0;
    // Kept loaded to the end: the extension's hooks stay on the connections it was used on.
    if (!m_xtst)
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!m_xtst || !Find(m_xtst, "XRecordAllocRange", m_allocRange) ||
        !Find(m_xtst, "XRecordCreateContext", m_createContext) ||
        !Find(m_xtst, "XRecordEnableContextAsync", m_enableContext) ||
        !Find(m_xtst, "XRecordProcessReplies", m_processReplies) ||
        !Find(m_xtst, "XRecordFreeData", m_freeData) ||
        !Find(m_xtst, "XRecordDisableContext", m_disableContext) ||
        !Find(m_xtst, "XRecordFreeContext", m_freeContext))
        missing = "no libXtst.so.6 with its client";
    else if (!m_queryExtension(m_display, "RECORD", &opcode, &event, &error))
        missing = "the X server has none";
    else if (!(m_recordDisplay = m_openDisplay(m_displayString(m_display))) ||
             !WatchFurtherX11Connection(m_recordDisplay))
        missing = "no second connection to the X server";
    if (missing.empty())
    {
        // Recorded: every client's core keyboard mapping changes (what typing tools send), redone on
        // the copy in order, and each press of the keyboard, for its place among them. Not redone,
        // only met in order and then fetched anew, so that a press between one of them and a later
        // change may be read in the later layout: XKB's SetMap and GetKbdByName (a whole keymap
        // loaded) and the core modifier mapping. XKB's other requests (controls, names, indicators,
        // the compatibility map) are not recorded: none gives a key another symbol.
        auto* changes = static_cast<sRecordRange*>(m_allocRange());
        auto* others = static_cast<sRecordRange*>(m_allocRange());
        if (changes && others)
        {
            changes->coreRequests = {X_ChangeKeyboardMapping, X_ChangeKeyboardMapping};
            changes->deviceEvents = {KeyPress, KeyPress};
            changes->extRequests.major = {static_cast<unsigned char>(m_xkbOpcode),
                                          static_cast<unsigned char>(m_xkbOpcode)};
            changes->extRequests.minor = {X_kbSetMap, X_kbSetMap};
            others->coreRequests = {X_SetModifierMapping, X_SetModifierMapping};
            others->extRequests.major = changes->extRequests.major;
            others->extRequests.minor = {X_kbGetKbdByName, X_kbGetKbdByName};
            unsigned long clients = XRecordAllClients;
            void* ranges[2] = {changes, others};
            m_recordContext = m_createContext(m_display, 0, &clients, 1, ranges, 2);
        }
        if (changes)
            m_free(changes);
        if (others)
            m_free(others);
        m_sync(m_display, False);
        if (!m_recordContext || IsX11ConnectionLost() ||
            !m_enableContext(m_recordDisplay, m_recordContext, &X11KeyReader::OnRecorded,
                             reinterpret_cast<char*>(this)))
            missing = "refused";
    }
    if (missing.empty())
    {
        // The server says when it starts; what it records from then on comes in its order.
        m_flush(m_recordDisplay);
        const auto deadline = std::chrono::steady_clock::now() + kRecordStartWait;
        const auto ended = [&] { return !m_stream.empty() && m_stream.back().kind == sRecorded::eKind::End; };
        while (!m_recordStarted && !ended() && !IsX11ConnectionLost())
        {
            m_processReplies(m_recordDisplay);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (m_recordStarted || left.count() <= 0)
                break;
            pollfd wait = {m_connectionNumber(m_recordDisplay), POLLIN, 0};
            poll(&wait, 1, int(left.count()));
        }
        if (!m_recordStarted || ended() || IsX11ConnectionLost())
            missing = "the X server did not start recording";
    }
    if (missing.empty())
    {
        // The copy as the server has it once it records: a change recorded before this answer is in
        // it already, and redone in order with the ones after it, ends where the server's did.
        m_updateXkbMap(m_display, kLayoutParts, m_layout);
        return true;
    }
    StopRecording();
    // Said once a run: a window made anew meets the same server.
    static bool s_noted = false;
    if (IsX11ConnectionLost() || s_noted)
        return false;
    s_noted = true;
    m_note = "Keys read without the X server's RECORD extension (" + missing +
             "): a letter a typing tool puts on a spare key for one press may be lost while the game "
             "is busy";
    return false;
}

void X11KeyReader::StopRecording()
{
    if (IsX11ConnectionLost())
    {
        if (m_recordDisplay)
            s_lostRecordDisplay = m_recordDisplay;
    }
    else
    {
        // Disabled first: the data connection's close then ends on the recording's last reply.
        if (m_recordContext && m_display)
        {
            m_disableContext(m_display, m_recordContext);
            m_freeContext(m_display, m_recordContext);
            m_sync(m_display, False);
        }
        if (m_recordDisplay)
            m_closeDisplay(m_recordDisplay);
    }
    m_recordDisplay = nullptr;
    m_recordContext = 0;
    m_recordStarted = false;
    m_stream.clear();
}

void X11KeyReader::OnRecorded(char* closure, void* anyData)
{
    X11KeyReader& reader = *reinterpret_cast<X11KeyReader*>(closure);
    auto* data = static_cast<sRecordInterceptData*>(anyData);
    const unsigned char* bytes = data->data;
    const size_t size = size_t(data->length) * 4;
    sRecorded item;
    bool kept = false;
    switch (data->category)
    {
    case XRecordStartOfData:
        reader.m_recordStarted = true;
        break;
    case XRecordEndOfData:
        item.kind = sRecorded::eKind::End;
        kept = true;
        break;
    case XRecordFromServer:
        // A device event, 32 bytes: its type, the key, the sequence number, the server time.
        if (bytes && size >= 32 && (bytes[0] & 0x7f) == KeyPress)
        {
            item.kind = sRecorded::eKind::Press;
            item.keycode = bytes[1];
            item.time = Card32(bytes + 4, false);
            kept = true;
        }
        break;
    case XRecordFromClient:
        if (!bytes || size < 4)
            break;
        if (bytes[0] == X_ChangeKeyboardMapping && size >= 8)
        {
            // The opcode, the number of keys, the length; the first key, keysyms per key; the
            // keysyms, in the byte order of the client that sent them.
            const size_t count = bytes[1];
            item.kind = sRecorded::eKind::Change;
            item.first = bytes[4];
            item.perKeycode = bytes[5];
            if (size < 8 + count * item.perKeycode * 4)
                break;
            item.keysyms.resize(count * item.perKeycode);
            for (size_t k = 0; k < item.keysyms.size(); ++k)
                item.keysyms[k] = Card32(bytes + 8 + k * 4, data->clientSwapped != 0);
            kept = true;
        }
        else
        {
            item.kind = sRecorded::eKind::Renew;
            kept = true;
        }
        break;
    default:
        break;
    }
    if (kept)
        reader.m_stream.push_back(std::move(item));
    reader.m_freeData(data);
}

void X11KeyReader::Read()
{
    // As an audio thread, it must run the moment its event comes, however busy the other threads:
    // without the recording, a tool leaves a letter on its spare key for a few milliseconds only.
    // It sleeps otherwise.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    const int connection = m_connectionNumber(m_display);
    const int recording = m_recordDisplay ? m_connectionNumber(m_recordDisplay) : -1;
    while (ReadAll())
    {
        pollfd wait[3] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}, {recording, POLLIN, 0}};
        if (poll(wait, m_recordDisplay && !m_recordEnded ? 3 : 2, -1) < 0 && errno != EINTR)
            break;
        if ((wait[0].revents & (POLLERR | POLLNVAL)) != 0)
            break;
        if (wait[1].revents == 0)
            continue;
        char wakes[16];
        const ssize_t count = read(m_wake[0], wakes, sizeof(wakes));
        char* const end = wakes + std::max<ssize_t>(count, 0);
        if (count == 0 || std::find(wakes, end, kWakeToStop) != end)
            break;
        if (count < 0)
            continue;
        // The game waits for a press SDL has: the server sent it to this connection with SDL's,
        // so it is here once the server has answered a round trip begun now.
        unsigned long long asked = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            asked = m_catchUpsAsked;
        }
        m_sync(m_display, False);
        if (!ReadAll())
            break;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_catchUpsDone = asked;
        m_recorded.notify_all();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reading = false;
    m_recorded.notify_all();
}

bool X11KeyReader::ReadAll()
{
    // A broken connection makes XPending find the loss, which the handlers mark and survive.
    if (!ReadEvents())
        return false;
    if (!m_recordDisplay || m_recordEnded)
        return true;
    m_processReplies(m_recordDisplay);
    if (IsX11ConnectionLost())
        return false;
    ReadRecorded();
    if (m_waiting.empty() || m_recordEnded)
        return !IsX11ConnectionLost();
    // The place of each press waiting now was written before the server answers a round trip
    // begun now (it writes the recording and the events of one turn before it reads the next
    // request). A press still without one has none (given back by a grab, say): it is read in the
    // layout reached.
    const unsigned long long last = m_waiting.back().serial;
    m_sync(m_display, False);
    if (!ReadEvents())
        return false;
    m_processReplies(m_recordDisplay);
    if (IsX11ConnectionLost())
        return false;
    ReadRecorded();
    while (!m_waiting.empty() && m_waiting.front().serial <= last)
        ReadWaiting(1);
    return !IsX11ConnectionLost();
}

bool X11KeyReader::ReadEvents()
{
    const bool recording = m_recordDisplay && !m_recordEnded;
    XEvent event;
    while (!IsX11ConnectionLost() && m_pending(m_display) > 0)
    {
        m_nextEvent(m_display, &event);
        if (event.type == KeyPress)
        {
            sKey key;
            key.time = event.xkey.time;
            key.keycode = event.xkey.keycode;
            key.state = event.xkey.state;
            key.sent = event.xkey.send_event != 0;
            if (!recording)
            {
                Record(key);
                continue;
            }
            // Read once its place among the recorded changes is known.
            key.serial = ++m_waitingSerial;
            m_waiting.push_back(key);
            if (m_waiting.size() > kKeptPresses)
                ReadWaiting(1);
        }
        else if (!recording && IsLayoutChange(&event))
            RenewLayout();
    }
    // A press another client sent has no place among the keyboard's: read in the layout reached.
    while (!m_waiting.empty() && m_waiting.front().sent)
        ReadWaiting(1);
    return !IsX11ConnectionLost();
}

void X11KeyReader::ReadWaiting(size_t count)
{
    for (; count > 0 && !m_waiting.empty(); --count)
    {
        Record(m_waiting.front());
        m_waiting.pop_front();
    }
}

void X11KeyReader::ReadRecorded()
{
    while (!m_stream.empty() && !IsX11ConnectionLost())
    {
        sRecorded item = std::move(m_stream.front());
        m_stream.pop_front();
        switch (item.kind)
        {
        case sRecorded::eKind::Change:
            ApplyChange(item);
            break;
        case sRecorded::eKind::Renew:
            RenewLayout();
            break;
        case sRecorded::eKind::End:
            // Ended by no one here (the server's reset, say): announced changes renew the copy.
            m_recordEnded = true;
            ReadWaiting(m_waiting.size());
            RenewLayout();
            break;
        case sRecorded::eKind::Press:
            if (m_waiting.empty())
            {
                // The keyboard's press: the game's, if it is, was queued for this connection before
                // the server answers a round trip.
                m_sync(m_display, False);
                ReadEvents();
            }
            // The game's presses come in the keyboard's order: one earlier than this had its place
            // go unrecorded, and is read in the layout reached.
            while (!m_waiting.empty() && Before(m_waiting.front().time, item.time))
                ReadWaiting(1);
            if (!m_waiting.empty() && m_waiting.front().time == item.time &&
                m_waiting.front().keycode == item.keycode)
                ReadWaiting(1);
            // Else another window's press: nothing of it is kept.
            while (!m_waiting.empty() && m_waiting.front().sent)
                ReadWaiting(1);
            break;
        }
    }
}

void X11KeyReader::ApplyChange(const sRecorded& change)
{
    // As the server does (it refuses a change outside the keyboard's keys): the new symbols of
    // each key are converted to its key types and symbols by the same rules, the key's explicit
    // components kept.
    const unsigned count = change.perKeycode ? unsigned(change.keysyms.size() / change.perKeycode) : 0;
    const unsigned minKey = m_layout->min_key_code;
    if (count == 0 || change.first < minKey || change.first + count - 1 > m_layout->max_key_code)
        return;
    if (!m_layout->server || !m_layout->server->c_explicit)
    {
        RenewLayout();
        return;
    }
    // Laid out as a whole core map from the keyboard's first key, as the conversion reads it.
    std::vector<unsigned long> core(size_t(change.first - minKey + count) * change.perKeycode, NoSymbol);
    std::copy(change.keysyms.begin(), change.keysyms.end(),
              core.begin() + std::ptrdiff_t(size_t(change.first - minKey) * change.perKeycode));
    XkbChangesRec changes;
    std::memset(&changes, 0, sizeof(changes));
    m_updateFromCore(m_layout, static_cast<unsigned char>(change.first), int(count), int(change.perKeycode),
                     core.data(), &changes);
}

void X11KeyReader::RenewLayout()
{
    m_updateXkbMap(m_display, kLayoutParts, m_layout);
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

void X11KeyReader::Record(const sKey& key)
{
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
        return !m_reading || Before(time, m_lastTime);
    };
    if (!read())
    {
        // Not read yet, however late the thread runs: it is asked to catch up with the server.
        const unsigned long long asked = ++m_catchUpsAsked;
        while (write(m_wake[1], &kWakeToCatchUp, 1) < 0 && errno == EINTR)
        {
        }
        m_recorded.wait_for(lock, kCatchUpWait, [&] { return read() || m_catchUpsDone >= asked; });
    }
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

std::string X11KeyReader::TakeNote()
{
    return std::exchange(m_note, std::string());
}
} // namespace platform
