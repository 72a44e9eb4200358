#pragma once

#include "platform/Window.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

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
// its own copy of the layout, renewed as soon as a change is announced, reads each press in the
// layout of its moment and keeps (server time, key) -> text.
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

private:
    struct sPress
    {
        unsigned long time = 0;
        unsigned keycode = 0;
        unsigned long keysym = 0;
        std::u16string text;
    };

    void Read();
    bool IsLayoutChange(const void* event) const;
    void Record(const void* keyEvent);
    // The press as the thread read it, once it has (a short wait at most); empty when it never came.
    sPress TakePress(unsigned long time, unsigned keycode);

    void* m_xlib = nullptr;
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    // The thread's copy of the keyboard's layout, and the type of the events that announce changes.
    _XkbDesc* m_layout = nullptr;
    int m_xkbEvent = -1;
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
};
} // namespace platform
