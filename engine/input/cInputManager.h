#pragma once

#include "engine/core/Singletone.h"
#include "engine/core/Types.h"
#include "engine/core/cDelegate.h"
#include "engine/core/cSharedPointer.h"
#include "engine/input/sInputRecord.h"
#include "engine/math/cVector3d.h"
#include "platform/Window.h"

#include <string>

class cWin32Application;

// The one source of keyboard, mouse and joystick state. The application's event
// pump hands every input event to HandleEvent, which gathers them between frames;
// Update, once at the start of each frame, turns what was gathered into the
// records that game code reads. Everything runs on the main thread.
//
// Gathering latches presses: a key or button that went down and up again between
// two updates reads as down for one frame, then up.
class cInputManager : public Singletone<cInputManager>
{
public:
    // Record slots.
    static constexpr int kKeyboard = 0;      // key codes (platform/KeyCodes.h), 0x80 down
    static constexpr int kDerivedKeys = 1;   // the indices below, 1 down
    static constexpr int kMouse = 2;         // the button indices below, 1 down
    static constexpr int kFirstJoystick = 3; // 3 to 6: buttons 0 to 31, 0x80 down
    static constexpr int kMaxJoysticks = 4;
    static constexpr int kRecordCount = 7;

    // Indices of the derived-keys record.
    static constexpr int kDerivedEnter = 0;
    static constexpr int kDerivedAlt = 1;
    static constexpr int kDerivedControl = 2;
    static constexpr int kDerivedShift = 3;
    static constexpr int kDerivedAnyKey = 255;

    // Indices of the mouse record.
    static constexpr int kMouseLeft = 0;
    static constexpr int kMouseRight = 1;
    static constexpr int kMouseMiddle = 2;
    static constexpr int kMouseFourth = 3;

    // Index of a joystick record: any of buttons 0 to 15 down.
    static constexpr int kJoystickAnyButton = 255;

    // The last double click: 512 plus the mouse record's button index.
    static constexpr i32 kDoubleClickLeft = 512;
    static constexpr i32 kDoubleClickRight = 513;
    static constexpr i32 kDoubleClickMiddle = 514;

    // Mouse wheel units per wheel step.
    static constexpr i32 kWheelStep = 120;

    cInputManager();
    ~cInputManager() override;

    // Connects to the application (the singleton when none is given): its input
    // events, double clicks and activation. With joysticks, opens up to four.
    // Always true; a second call changes nothing.
    bool Init(bool joysticks, cWin32Application* application = nullptr);
    // Turns the input gathered since the last call into this frame's records and
    // vectors. Always true.
    bool Update(float dt);
    // The characters typed by the keys that are down in this frame, in key-code
    // order; a held key gives its characters again every frame. Text that came with
    // no key (an input method's or a compose sequence's result, a key the platform
    // has no code for) follows, in the frame after it came only. False when empty.
    bool GetTypedText(std::u16string& out) const;
    // What is new in this frame's typed text, in the order it was typed: the
    // characters of the keys pressed since the last frame (repeats left out) and the
    // text that came with no key. False when empty.
    bool GetNewText(std::u16string& out) const;
    // The new text with kBackspaceStroke in the place of each Backspace pressed since the last
    // frame (repeats left out): a field takes its edits in the order they were made, however many
    // came in one frame. False when empty.
    bool GetNewKeystrokes(std::u16string& out) const;
    // Stands for a press of Backspace among the new keystrokes; typed text never holds it.
    static constexpr char16_t kBackspaceStroke = u'\b';

    // The time the last Update was given: how long the frame whose input it gathered lasted.
    f32 GetFrameSeconds() const { return m_frameSeconds; }
    // How many times Update ran: tells one frame's input from the next.
    u32 GetFrameCount() const { return m_frameCount; }

    // One input event from the pump (tests inject theirs here).
    void HandleEvent(const platform::Event& event);
    // Losing the focus stops the mouse: buttons and keys are let go and movement is
    // dropped until the focus comes back.
    void OnActivate(bool active);
    // The application's double-click code: 0 left, 1 middle, 2 right.
    void OnDoubleClick(int button);

    // Maps client pixels to back-buffer pixels: back = client * scale + offset. The
    // game sets it every frame from where the graphics device shows the back buffer
    // (scaled or between bars); until then the two are the same.
    void SetCursorTransform(f32 scaleX, f32 scaleY, f32 offsetX, f32 offsetY);
    // The window pixel that shows back-buffer pixel (x, y), by the transform above (recorded input
    // is kept in back-buffer pixels).
    void ClientFromBackBuffer(f32 x, f32 y, int* clientX, int* clientY) const;

    const sInputRecord& GetRecord(int slot) const { return m_records[slot]; }
    // Mouse: movement of this frame (x, y, wheel in z). Joystick: axis deflection,
    // -10 to 10.
    const cVector3d& GetDelta(int slot) const { return m_deltas[slot]; }
    // Mouse: the cursor in back-buffer pixels, y down. Joystick: the sum of its
    // deflections over the frames.
    const cVector3d& GetPosition(int slot) const { return m_positions[slot]; }
    i32 GetLastDoubleClick() const { return m_lastDoubleClick; }
    int GetJoystickCount() const { return m_joystickCount; }
    bool IsPaused() const { return m_paused; }

private:
    static constexpr int kMouseButtons = 4;
    static constexpr int kJoystickButtons = 32;

    void HandleKey(int key, bool down, bool repeat);
    void HandleMouseButton(int button, bool down);
    void SetCursor(int x, int y);
    cVector3d GetCursorInBackBuffer() const;
    void ReleaseAll();

    sInputRecord m_records[kRecordCount];
    cVector3d m_deltas[kRecordCount];
    cVector3d m_positions[kRecordCount];
    i32 m_lastDoubleClick = 0;

    // Gathered between updates. "Latched" bytes remember a press until the next
    // update even when the release came first.
    u8 m_keysDown[sInputRecord::kSize] = {};
    u8 m_keysLatched[sInputRecord::kSize] = {};
    // The text each key typed when it went down (or last repeated).
    std::u16string m_keyText[sInputRecord::kSize];
    // The key that text events belong to: the one that went down last, while it has
    // not had its text yet; text coming after that belongs to no key.
    int m_textKey = 0;
    bool m_textAwaited = false;
    // That key's text comes from a press, not a repeat.
    bool m_textFromPress = false;
    // Since the last update: text that came with no key, and all new keystrokes in order.
    std::u16string m_keylessText;
    std::u16string m_gatheredKeystrokes;
    std::u16string m_typedText;
    std::u16string m_newKeystrokes;
    f32 m_frameSeconds = 0.0f;
    u32 m_frameCount = 0;

    u8 m_buttonsDown[kMouseButtons] = {};
    u8 m_buttonsLatched[kMouseButtons] = {};
    i32 m_moveX = 0;
    i32 m_moveY = 0;
    i32 m_wheel = 0;
    // The cursor in client pixels, as the window last reported it.
    int m_cursorX = 0;
    int m_cursorY = 0;
    f32 m_cursorScaleX = 1.0f;
    f32 m_cursorScaleY = 1.0f;
    f32 m_cursorOffsetX = 0.0f;
    f32 m_cursorOffsetY = 0.0f;
    bool m_paused = false;

    int m_joystickCount = 0;
    f32 m_joystickAxes[kMaxJoysticks][2] = {};
    u8 m_joystickButtons[kMaxJoysticks][kJoystickButtons] = {};

    cWin32Application* m_application = nullptr;
    bool m_usesApplicationSingleton = false;
    cSharedPointer<cDelegate<bool>> m_activationListener;
    cSharedPointer<cDelegate<const platform::Event&>> m_inputHandler;
    cSharedPointer<cDelegate<int>> m_doubleClickHandler;
};
