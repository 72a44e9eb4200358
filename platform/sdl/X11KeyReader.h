#pragma once

#include "platform/Window.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Window;
struct _XDisplay;
struct _XkbDesc;
union SDL_Event;

namespace platform
{
// Reads the game window's key presses on an X connection of its own, the moment each arrives.
//
// SDL reads X events only when the game pumps them, between frames, and looks up each key's symbol
// then, in the keyboard's layout as it is at that moment. A typing tool gives a letter the layout
// lacks by putting it on a spare key for one press and taking it back a few milliseconds later:
// by the time SDL looks, the key has no symbol any more and the letter is lost. This reader keeps
// its own copy of the layout and reads each press in the layout of its moment, keeping
// (server time, key) -> text.
// Where the server has the RECORD extension, the copy follows every client's keyboard mapping
// changes in the server's own order, interleaved with the key presses, so the layout of a press's
// moment is known exactly however late the reader's thread runs (a game stopped or starved while a
// tool types). Without it, the copy is renewed as soon as a change is announced, which a thread
// that runs late may find already taken back.
// SDL stays the source of text. Only a press whose key no longer gives what it gave when it came
// takes the reader's text: when SDL made none of it, or made of it the letter the key got next.
// Whatever SDL made of an unchanged key stands, so an input method, a dead key or a compose
// sequence works as SDL gives it. Only for SDL's x11 driver; nothing is done for others.
class X11KeyReader
{
public:
    X11KeyReader() = default;
    ~X11KeyReader();
    X11KeyReader(const X11KeyReader&) = delete;
    X11KeyReader& operator=(const X11KeyReader&) = delete;

    // Starts reading WINDOW's presses when it is an X window whose connection is watched for loss;
    // false, with nothing started, otherwise. Asks SDL for the raw X events.
    bool Start(SDL_Window* window);
    // Ends the reading thread and closes its connection (left alone when the display was lost).
    void Stop();

    // For an event just taken from SDL's queue: true, with EVENT set, for a raw X event (Other, or
    // the text of a press SDL lost) and for SDL's text of a press SDL read wrongly (the text the
    // press gave); false for every other event.
    bool Translate(const SDL_Event& sdlEvent, Event& event);

    // A line for the log, once, when the reader works without the RECORD extension; else empty.
    std::string TakeNote();

private:
    struct sPress
    {
        unsigned long time = 0;
        unsigned keycode = 0;
        unsigned long keysym = 0;
        std::u16string text;
    };

    // A press on the game's window as the thread's connection got it, until it is read.
    struct sKey
    {
        unsigned long time = 0;
        unsigned keycode = 0;
        unsigned state = 0;
        bool sent = false;
        // Counts the presses that waited, for ReadAll.
        unsigned long long serial = 0;
    };

    // What the RECORD extension reported, in the server's order.
    struct sRecorded
    {
        enum class eKind
        {
            // A client's ChangeKeyboardMapping: PER_KEYCODE keysyms for each key from FIRST on.
            Change,
            // A key pressed on the keyboard, whichever window it goes to: only its place in the
            // order counts; it is dropped as soon as it is known not to be the game's.
            Press,
            // A change of the layout not redone here (see the source): the copy is fetched anew.
            Renew,
            // The recording ended: announcements renew the copy from then on.
            End,
        };
        eKind kind = eKind::Press;
        unsigned long time = 0;
        unsigned keycode = 0;
        unsigned first = 0;
        unsigned perKeycode = 0;
        std::vector<unsigned long> keysyms;
    };

    bool StartRecording();
    void StopRecording();
    static void OnRecorded(char* reader, void* data);
    void Read();
    // The thread's: reads what both connections have, each press of the game in the layout of its
    // moment; false once the connection is lost.
    bool ReadAll();
    // The thread's: takes the events its connection has; false once the connection is lost.
    bool ReadEvents();
    // The thread's: the recorded items in order; presses waiting on their place are read then.
    void ReadRecorded();
    // The thread's: the first COUNT waiting presses read in the layout reached.
    void ReadWaiting(size_t count);
    void ApplyChange(const sRecorded& change);
    void RenewLayout();
    bool IsLayoutChange(const void* event) const;
    void Record(const sKey& key);
    // The press as the thread read it, once it has (or has caught up with the server without it);
    // empty when it never came.
    sPress TakePress(unsigned long time, unsigned keycode);

    void* m_xlib = nullptr;
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    // The thread's copy of the keyboard's layout, and the type of the events that announce changes.
    _XkbDesc* m_layout = nullptr;
    int m_xkbEvent = -1;
    int m_xkbOpcode = 0;
    // The RECORD extension's: libXtst, the context and the connection its data comes on (none
    // without the extension); whether the server has started and ended the recording.
    void* m_xtst = nullptr;
    _XDisplay* m_recordDisplay = nullptr;
    unsigned long m_recordContext = 0;
    bool m_recordStarted = false;
    bool m_recordEnded = false;
    std::string m_note;
    // The thread's: items recorded and not yet gone through, and the game's presses waiting for
    // their place among them.
    std::deque<sRecorded> m_stream;
    std::deque<sKey> m_waiting;
    unsigned long long m_waitingSerial = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    // The main thread's: the text SDL's next text event is replaced by.
    bool m_pendingText = false;
    std::u16string m_mendedText;

    std::mutex m_mutex;
    std::condition_variable m_recorded;
    std::deque<sPress> m_presses;
    // The server time of the last press the thread read.
    unsigned long m_lastTime = 0;
    // The game's requests that the thread catch up with the server, and the last it answered.
    unsigned long long m_catchUpsAsked = 0;
    unsigned long long m_catchUpsDone = 0;
    bool m_reading = false;

    // Xlib, loaded by SDL already.
    _XDisplay* (*m_openDisplay)(const char*) = nullptr;
    int (*m_closeDisplay)(_XDisplay*) = nullptr;
    char* (*m_displayString)(_XDisplay*) = nullptr;
    int (*m_connectionNumber)(_XDisplay*) = nullptr;
    int (*m_selectInput)(_XDisplay*, unsigned long, long) = nullptr;
    int (*m_pending)(_XDisplay*) = nullptr;
    int (*m_nextEvent)(_XDisplay*, void*) = nullptr;
    int (*m_flush)(_XDisplay*) = nullptr;
    int (*m_lookupString)(void*, char*, int, unsigned long*, void*) = nullptr;
    int (*m_queryXkb)(_XDisplay*, int*, int*, int*, int*, int*) = nullptr;
    int (*m_selectXkbEvents)(_XDisplay*, unsigned, unsigned long, unsigned long) = nullptr;
    _XkbDesc* (*m_getXkbMap)(_XDisplay*, unsigned, unsigned) = nullptr;
    int (*m_updateXkbMap)(_XDisplay*, unsigned, _XkbDesc*) = nullptr;
    void (*m_freeXkb)(_XkbDesc*, unsigned, int) = nullptr;
    int (*m_translateKeycode)(_XkbDesc*, unsigned char, unsigned, unsigned*, unsigned long*) = nullptr;
    int (*m_sync)(_XDisplay*, int) = nullptr;
    int (*m_free)(void*) = nullptr;
    int (*m_queryExtension)(_XDisplay*, const char*, int*, int*, int*) = nullptr;
    int (*m_updateFromCore)(_XkbDesc*, unsigned char, int, int, unsigned long*, void*) = nullptr;
    // libXtst's RECORD client.
    void* (*m_allocRange)() = nullptr;
    unsigned long (*m_createContext)(_XDisplay*, int, unsigned long*, int, void**, int) = nullptr;
    int (*m_enableContext)(_XDisplay*, unsigned long, void (*)(char*, void*), char*) = nullptr;
    void (*m_processReplies)(_XDisplay*) = nullptr;
    void (*m_freeData)(void*) = nullptr;
    int (*m_disableContext)(_XDisplay*, unsigned long) = nullptr;
    int (*m_freeContext)(_XDisplay*, unsigned long) = nullptr;
};
} // namespace platform
