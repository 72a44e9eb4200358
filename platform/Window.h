#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
enum class EventType
{
    None,
    Activated,       // the window gained the input focus
    Deactivated,     // the window lost the input focus
    CloseRequest,    // the user asked to close the window (close box, Alt+F4)
    Quit,            // the process is told to end (a signal, or its display went away); no question asked
    MouseButtonDown, // button, clicks and position are set
    Other,           // anything the shell does not handle itself
    // Input for the input manager; the shell passes these on.
    KeyDown,            // key and repeat are set
    KeyUp,              // key is set
    TextInput,          // text is set
    MouseMotion,        // position and movement are set
    MouseButtonUp,      // button and position are set
    MouseWheel,         // wheel is set
    JoystickAxis,       // joystick, axis and value are set
    JoystickButtonDown, // joystick and button are set
    JoystickButtonUp,   // joystick and button are set
};

enum MouseButton
{
    MouseButtonLeft = 0,
    MouseButtonMiddle = 1,
    MouseButtonRight = 2,
    MouseButtonFourth = 3,
    MouseButtonOther = -1,
};

struct Event
{
    EventType type = EventType::None;
    int button = MouseButtonOther;
    // Consecutive clicks at one place: 2 on a double click, 3 on the next, and so on.
    int clicks = 0;
    // Client coordinates of the cursor, in window pixels.
    int x = 0;
    int y = 0;
    // Mouse movement since the previous motion event, in pixels.
    int dx = 0;
    int dy = 0;
    // Wheel steps, positive away from the user.
    int wheel = 0;
    // A key code (platform/KeyCodes.h), and whether the key is held and auto-repeats.
    int key = 0;
    bool repeat = false;
    // Typed characters as UTF-16 units, control characters left out.
    std::u16string text;
    // Joystick slot from 0 (as opened by OpenJoysticks), axis number and its raw
    // value from -32768 to 32767; a joystick button is in button.
    int joystick = 0;
    int axis = 0;
    int value = 0;
};

// The whole platform contract of the application shell: the one game window, its
// event queue and the clock. A port implements this class and nothing else for the
// shell; tests drive the shell through a fake of it.
class Window
{
public:
    virtual ~Window() = default;

    enum class CreateResult
    {
        Created,
        SystemFailed, // the window system itself could not be started
        WindowFailed, // the window system runs but refused the window
        NoDisplay,    // the display the environment names could not be opened (the text says which)
    };

    // Creates and shows the window. The class name identifies the program to the
    // desktop; the title is UTF-8.
    virtual CreateResult Create(const std::string& className, const std::string& title) = 0;
    // What ends the process when the display goes away in the middle of Create, inside a wait of
    // the window system that never comes back from it: END says REASON (the display's loss, as
    // GetLastErrorText would) and ends the process without returning. Set before Create; without
    // it such a loss leaves Create waiting.
    void SetEndInsideCreate(std::function<void(const std::string& reason)> end)
    {
        m_endInsideCreate = std::move(end);
    }
    // The error code (errno) and the message of the last failure, for the log.
    virtual int GetLastErrorCode() const = 0;
    virtual std::string GetLastErrorText() const = 0;
    virtual bool IsCreated() const = 0;
    // True once the display the window was on went away (its server ended): PollEvent then gives
    // one Quit, and the window no longer waits on the display, its destruction included.
    virtual bool IsDisplayLost() const { return false; }
    // Errors the window system reported and the window survived since the last call (a request a
    // window manager made fail, say), and what the window does without (a missing extension of the
    // window system), a line each for the log.
    virtual std::vector<std::string> TakeSurvivedErrors() { return {}; }
    virtual void SetTitle(const std::string& title) = 0;
    // Hides or shows the created window (a display change hides it meanwhile).
    virtual void SetShown(bool shown) {}
    // Fullscreen, or windowed without a resizing frame with a client area of exactly width by
    // height: at (x, y) the first time it is shown in a window; afterwards where it was, its centre
    // kept when its size changes. The title bar is kept on the screen.
    virtual void SetDisplayMode(int x, int y, int width, int height, bool fullscreen) = 0;

    // Takes the next pending event, at most one per call; false when none is pending.
    virtual bool PollEvent(Event& event) = 0;
    // Sleeps until an event is pending, without taking it.
    virtual void WaitForEvent() = 0;

    // Seconds on a monotonic clock from an arbitrary origin; callable from any thread.
    virtual double GetSeconds() const = 0;

    // Where the cursor is in client pixels; false when the window does not know.
    virtual bool GetCursorPosition(int& x, int& y) const { return false; }
    // Opens up to maxCount attached joysticks in slots 0, 1 ...; their events follow
    // from then on. Returns how many were opened.
    virtual int OpenJoysticks(int maxCount) { return 0; }

    // The window of this platform: SDL2.
    static std::unique_ptr<Window> CreateDefault();

protected:
    std::function<void(const std::string& reason)> m_endInsideCreate;
};
} // namespace platform
