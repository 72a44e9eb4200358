#pragma once

#include <functional>
#include <string>
#include <vector>

struct SDL_Window;
struct _XDisplay;

namespace platform
{
// Readies the watch below before the video system opens its connections: Xlib reads a connection's
// exit handler before it calls the I/O error handler, so each connection the process opens from
// here on gets the handler that returns as it is opened, and a loss during the video system's start
// or the window's creation is survived too. Call before the video system starts.
void PrepareX11Watch();

// Once the video system has started and before any window exists: its connections stop asking for
// the root windows' property changes, and those already queued are dropped (see the source).
void IgnoreX11RootPropertyChanges();

// Watches the X connection behind SDL's x11 driver. Xlib's own answer to a broken connection is to
// print a line and exit() from inside whatever call noticed it; the exit then runs the teardown,
// whose window calls wait for events that can no longer come, for ever. Watched, the call that
// notices returns instead, the connection fails every later request at once, and the game is told
// (IsX11ConnectionLost) so that it ends as a quit does. Nothing is done for other drivers.
void WatchX11Connection(SDL_Window* window);

// Watches a further connection the platform layer opens to the game's X server: its loss is the
// display's, met as above. False when the game's own connection is not watched that way (another
// driver, an Xlib that can only exit on a loss): no further connection may be opened then.
bool WatchFurtherX11Connection(_XDisplay* display);

// True once the X server went away under the game; no SDL video call may wait on it after that.
bool IsX11ConnectionLost();

// SDL waits for a new window to show with a wait that a broken connection turns into a spin that
// never returns; the OpenGL driver, choosing the window's visual, faults on a reply the server
// closed the connection before giving; and a connection lost inside its own opening ends the
// process through Xlib's own exit handler, without a word. While a call that may meet any of these
// is under way, a loss met on any connection, or a fault while a connection's server is gone,
// calls END there, which says why and ends the process: it must not return. One at a time.
class X11CallThatCannotReturn
{
public:
    explicit X11CallThatCannotReturn(std::function<void()> end);
    ~X11CallThatCannotReturn();
    X11CallThatCannotReturn(const X11CallThatCannotReturn&) = delete;
    X11CallThatCannotReturn& operator=(const X11CallThatCannotReturn&) = delete;

private:
    std::function<void()> m_end;
};

// Notes the socket of an X connection that opened (OPEN) or is closing, for the look above at
// whether the server closed it; every connection the process opens is noted as it opens.
void NoteX11Socket(int socket, bool open);

// A round trip on the game's watched connection, so that a server gone meanwhile is found now and
// not inside a call that goes on with what a failed request left (SDL's making of an OpenGL
// context reads the window's visual from a reply it never checks). False once the connection is
// lost; true when it answers, or when no connection is watched.
bool ConfirmX11Connection();

// Sets the program's own handler for X protocol errors, for every X connection of the process (Xlib
// has one handler for all). Xlib's own prints the error and calls exit() from inside the request
// that met it, in the middle of the window's creation for an error a window manager causes (a focus
// given to a window it has not shown yet), and the teardown that exit runs then waits on the
// window. The program's handler notes the error for the log and returns: the request failed, the
// game goes on. Called before the video system opens its connection, so that the handler SDL
// chains to is this one, and again once it is open, so that SDL's (which puts the desktop's mode
// back on the first error, expecting the exit) is not in between. Nothing is done without Xlib.
void CatchX11Errors();

// The X protocol errors survived since the last call, a line each for the log; after the first
// few of a run a last line says that the rest are not listed. Callable from any thread.
std::vector<std::string> TakeX11Errors();
} // namespace platform
