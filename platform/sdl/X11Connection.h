#pragma once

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
} // namespace platform
