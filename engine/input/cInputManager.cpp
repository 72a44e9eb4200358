/*
 * Gathers window events as they arrive and turns them into one steady picture of the input per
 * frame. Init hooks the handlers into the application; HandleEvent then notes held keys and
 * buttons, latches presses, and sums up mouse motion and text. Update moves all that into the
 * per-device records, deltas and positions and empties the gathered parts, so it has to run once a
 * frame, after the events. Losing activation pauses the mouse and releases keys and mouse buttons.
 */
#include "engine/input/cInputManager.h"

#include "engine/core/cWin32Application.h"
#include "platform/KeyCodes.h"

#include <cmath>

namespace
{
constexpr u8 kKeyDown = 0x80;
constexpr f32 kAxisRange = 10.0f;
// The tenth of the travel around the centre that reads as no deflection.
constexpr f32 kAxisDeadZone = 0.1f;

// A raw axis value (-32768 to 32767) as a whole deflection from -10 to 10, the dead
// zone cut out and the rest stretched over the range.
f32 ScaleAxis(int raw)
{
    f32 v = f32(raw) / 32767.0f;
    if (v > 1.0f)
        v = 1.0f;
    // -32768 / 32767 falls just below -1 and would otherwise leave the range.
    if (v < -1.0f)
        v = -1.0f;
    const f32 magnitude = std::fabs(v);
    if (magnitude < kAxisDeadZone)
        return 0.0f;
    // Working on the magnitude treats both directions alike: raw 16384 is 0.5, (0.5 - 0.1) / 0.9 x
    // 10 is 4.44, which rounds to 4.
    const f32 scaled = std::round((magnitude - kAxisDeadZone) / (1.0f - kAxisDeadZone) * kAxisRange);
    return v < 0.0f ? -scaled : scaled;
}

// Mouse record index of a window button code.
int MouseRecordIndex(int button)
{
    switch (button)
    {
    case platform::MouseButtonLeft:
        return cInputManager::kMouseLeft;
    case platform::MouseButtonRight:
        return cInputManager::kMouseRight;
    case platform::MouseButtonMiddle:
        return cInputManager::kMouseMiddle;
    case platform::MouseButtonFourth:
        return cInputManager::kMouseFourth;
    // Other buttons have no record; HandleMouseButton drops them on -1.
    default:
        return -1;
    }
}
} // namespace

cInputManager::cInputManager() = default;

cInputManager::~cInputManager()
{
    // A singleton application may already be gone (or replaced); ask for it again.
    cWin32Application* application =
        m_usesApplicationSingleton ? cWin32Application::PeekInstance() : m_application;
    if (!application)
        return;
    // The delegates point at this object, so none may outlive it in the application.
    application->RemoveActivationListener(m_activationListener);
    if (DelegatesEqual(application->GetInputHandler(), m_inputHandler))
        application->SetInputHandler({});
    for (int button = 0; button < 3; ++button)
    {
        // Only a handler that is still this object's is removed; one set later by someone else
        // stays.
        if (DelegatesEqual(application->GetDoubleClickHandler(button), m_doubleClickHandler))
            application->SetDoubleClickHandler(button, {});
    }
}

bool cInputManager::Init(bool joysticks, cWin32Application* application)
{
    // A second call changes nothing: the application and joystick choice of the first one stand.
    if (m_application)
        return true;
    m_usesApplicationSingleton = application == nullptr;
    m_application = application ? application : cWin32Application::GetInstance();

    // The delegates are kept as members because the destructor compares the installed handlers
    // with them.
    m_doubleClickHandler = MakeMemberDelegate(this, &cInputManager::OnDoubleClick);
    for (int button = 0; button < 3; ++button)
        m_application->SetDoubleClickHandler(button, m_doubleClickHandler);
    m_inputHandler = MakeMemberDelegate(this, &cInputManager::HandleEvent);
    m_application->SetInputHandler(m_inputHandler);

    platform::Window* window = m_application->GetWindowHandle();
    if (joysticks && window)
    {
        const int opened = window->OpenJoysticks(kMaxJoysticks);
        // A negative result counts as no joysticks, and the count never exceeds kMaxJoysticks,
        // since the event checks and Update's loop index by it.
        m_joystickCount = opened < 0 ? 0 : (opened > kMaxJoysticks ? kMaxJoysticks : opened);
    }
    int x = 0;
    int y = 0;
    if (window && window->GetCursorPosition(x, y))
    {
        // Gives the mouse a position before the first motion event arrives.
        SetCursor(x, y);
        m_positions[kMouse] = GetCursorInBackBuffer();
    }

    m_activationListener = MakeMemberDelegate(this, &cInputManager::OnActivate);
    m_application->AddActivationListener(m_activationListener);
    return true;
}

bool cInputManager::Update(float dt)
{
    m_frameSeconds = dt;
    ++m_frameCount;
    // Keyboard: what is held now, plus what was pressed and let go since the last frame.
    sInputRecord& keyboard = m_records[kKeyboard];
    keyboard.Exchange();
    bool anyKey = false;
    for (int k = 0; k < sInputRecord::kSize; ++k)
    {
        // A key tapped between two updates is no longer down but still latched, so it reads as
        // pressed for exactly one frame.
        keyboard.current[k] = (m_keysDown[k] || m_keysLatched[k]) ? kKeyDown : 0;
        anyKey = anyKey || keyboard.current[k] != 0;
        m_keysLatched[k] = 0;
    }

    sInputRecord& derived = m_records[kDerivedKeys];
    derived.Exchange();
    const u8* keys = keyboard.current;
    // Derived entries are 1 when set, not 0x80 like the keyboard's, so a test for the high bit
    // fails on them.
    derived.current[kDerivedEnter] = (keys[platform::KeyEnter] || keys[platform::KeyPadEnter]) ? 1 : 0;
    derived.current[kDerivedAlt] = (keys[platform::KeyLeftAlt] || keys[platform::KeyRightAlt]) ? 1 : 0;
    derived.current[kDerivedControl] =
        (keys[platform::KeyLeftControl] || keys[platform::KeyRightControl]) ? 1 : 0;
    derived.current[kDerivedShift] = (keys[platform::KeyLeftShift] || keys[platform::KeyRightShift]) ? 1 : 0;
    derived.current[kDerivedAnyKey] = anyKey ? 1 : 0;

    // The text is taken now, so that the whole frame sees the keys of this frame.
    m_typedText.clear();
    // A held key adds its text on every frame, in key-code order rather than typing order; the
    // keystrokes below are handed over only once.
    for (int k = 0; k < sInputRecord::kSize; ++k)
    {
        if (keyboard.current[k])
            m_typedText += m_keyText[k];
    }
    m_typedText += m_keylessText;
    m_keylessText.clear();
    // The swap hands over this frame's strokes, and the clear then drops those of the frame
    // before.
    m_newKeystrokes.swap(m_gatheredKeystrokes);
    m_gatheredKeystrokes.clear();

    // Mouse: the gathered values are used once; nothing carries into the next frame.
    sInputRecord& mouse = m_records[kMouse];
    mouse.Exchange();
    for (int b = 0; b < kMouseButtons; ++b)
    {
        mouse.current[b] = (m_buttonsDown[b] || m_buttonsLatched[b]) ? 1 : 0;
        m_buttonsLatched[b] = 0;
    }
    m_deltas[kMouse] = cVector3d(f32(m_moveX), f32(m_moveY), f32(m_wheel * kWheelStep));
    m_moveX = 0;
    m_moveY = 0;
    m_wheel = 0;

    for (int j = 0; j < m_joystickCount; ++j)
    {
        const int slot = kFirstJoystick + j;
        m_deltas[slot] = cVector3d(m_joystickAxes[j][0], m_joystickAxes[j][1], 0.0f);
        sInputRecord& record = m_records[slot];
        record.Exchange();
        bool anyButton = false;
        for (int b = 0; b < kJoystickButtons; ++b)
        {
            record.current[b] = m_joystickButtons[j][b] ? kKeyDown : 0;
            // Only buttons 0 to 15 count towards the any-button entry.
            if (b < 16)
                anyButton = anyButton || record.current[b] != 0;
        }
        record.current[kJoystickAnyButton] = anyButton ? 1 : 0;
        // Axis values last until the next axis event, so a stick held at 4 moves the position by
        // 12 over three updates, whatever dt is.
        m_positions[slot].x += m_deltas[slot].x;
        m_positions[slot].y += m_deltas[slot].y;
    }

    // Taken from the cursor itself rather than summed from the deltas, and with the transform as
    // it is now.
    m_positions[kMouse] = GetCursorInBackBuffer();
    return true;
}

bool cInputManager::GetTypedText(std::u16string& out) const
{
    out = m_typedText;
    return !out.empty();
}

bool cInputManager::GetNewText(std::u16string& out) const
{
    out.clear();
    // After a, b, Backspace, c this gives "abc"; replaying GetNewKeystrokes in order instead
    // leaves "ac".
    for (const char16_t c : m_newKeystrokes)
        if (c != kBackspaceStroke)
            out += c;
    return !out.empty();
}

bool cInputManager::GetNewKeystrokes(std::u16string& out) const
{
    out = m_newKeystrokes;
    return !out.empty();
}

void cInputManager::HandleEvent(const platform::Event& event)
{
    switch (event.type)
    {
    case platform::EventType::KeyDown:
        HandleKey(event.key, true, event.repeat);
        break;
    case platform::EventType::KeyUp:
        HandleKey(event.key, false, false);
        break;
    case platform::EventType::TextInput:
        // Text belongs to the key that went down last, while it is still held and has not
        // had its text. Other text has no key to repeat it, and is typed once: a letter
        // composed or chosen in an input method, or typed on a key without a code here.
        if (m_textKey != 0 && m_textAwaited)
            m_keyText[m_textKey] = event.text;
        else
            m_keylessText += event.text;
        // Text brought by an auto-repeat is left out, so a held key counts as one stroke.
        // Backspace strokes come from HandleKey alone, or one press could count twice.
        if (!m_textAwaited || m_textFromPress)
            for (const char16_t c : event.text)
                if (c != kBackspaceStroke)
                    m_gatheredKeystrokes += c;
        // Further text before the next key press then counts as keyless and is typed once.
        m_textAwaited = false;
        break;
    case platform::EventType::MouseMotion:
        if (m_paused)
            break;
        m_moveX += event.dx;
        m_moveY += event.dy;
        SetCursor(event.x, event.y);
        break;
    case platform::EventType::MouseButtonDown:
    case platform::EventType::MouseButtonUp:
        // Releases can be skipped while paused because ReleaseAll has already let go of every
        // button.
        if (m_paused)
            break;
        SetCursor(event.x, event.y);
        HandleMouseButton(event.button, event.type == platform::EventType::MouseButtonDown);
        break;
    case platform::EventType::MouseWheel:
        if (!m_paused)
            m_wheel += event.wheel;
        break;
    case platform::EventType::JoystickAxis:
        // The indices are checked before they reach the arrays; only axes 0 and 1, used as x and
        // y, are kept.
        if (event.joystick >= 0 && event.joystick < m_joystickCount && event.axis >= 0 && event.axis < 2)
            m_joystickAxes[event.joystick][event.axis] = ScaleAxis(event.value);
        break;
    case platform::EventType::JoystickButtonDown:
    case platform::EventType::JoystickButtonUp:
        if (event.joystick >= 0 && event.joystick < m_joystickCount && event.button >= 0 &&
            event.button < kJoystickButtons)
        {
            m_joystickButtons[event.joystick][event.button] =
                event.type == platform::EventType::JoystickButtonDown ? 1 : 0;
        }
        break;
    default:
        break;
    }
}

void cInputManager::HandleKey(int key, bool down, bool repeat)
{
    // Key 0 is refused too, since 0 in m_textKey means that no key is waiting for text.
    if (key <= 0 || key >= sInputRecord::kSize)
        return;
    if (down)
    {
        // A fresh press types whatever its text event brings, or nothing (Shift).
        if (!repeat && !m_keysDown[key])
            m_keyText[key].clear();
        m_keysDown[key] = 1;
        // Stays set through a release until Update has seen it.
        m_keysLatched[key] = 1;
        m_textKey = key;
        m_textAwaited = true;
        m_textFromPress = !repeat;
        if (key == platform::KeyBackspace && !repeat)
            m_gatheredKeystrokes += kBackspaceStroke;
    }
    else
    {
        // The key's text is kept, because Update still needs it for a key tapped within one frame.
        m_keysDown[key] = 0;
        // With A then B pressed, letting go of A leaves B as the owner of the coming text.
        if (m_textKey == key)
            m_textKey = 0;
    }
}

void cInputManager::HandleMouseButton(int button, bool down)
{
    const int index = MouseRecordIndex(button);
    if (index < 0)
        return;
    m_buttonsDown[index] = down ? 1 : 0;
    if (down)
        m_buttonsLatched[index] = 1;
}

void cInputManager::SetCursor(int x, int y)
{
    m_cursorX = x;
    m_cursorY = y;
}

cVector3d cInputManager::GetCursorInBackBuffer() const
{
    // With scale 0.5 and offset -10, client x 600 becomes 290; ClientFromBackBuffer goes back by
    // (290 + 10) / 0.5 = 600.
    return cVector3d(f32(m_cursorX) * m_cursorScaleX + m_cursorOffsetX,
                     f32(m_cursorY) * m_cursorScaleY + m_cursorOffsetY, 0.0f);
}

void cInputManager::SetCursorTransform(f32 scaleX, f32 scaleY, f32 offsetX, f32 offsetY)
{
    // The stored mouse position follows the new transform from the next Update on.
    m_cursorScaleX = scaleX;
    m_cursorScaleY = scaleY;
    m_cursorOffsetX = offsetX;
    m_cursorOffsetY = offsetY;
}

void cInputManager::ClientFromBackBuffer(f32 x, f32 y, int* clientX, int* clientY) const
{
    // A scale of 0 has no inverse; 1 stands in for it to avoid dividing by zero.
    const f32 sx = m_cursorScaleX != 0.0f ? m_cursorScaleX : 1.0f;
    const f32 sy = m_cursorScaleY != 0.0f ? m_cursorScaleY : 1.0f;
    *clientX = int(std::lround((x - m_cursorOffsetX) / sx));
    *clientY = int(std::lround((y - m_cursorOffsetY) / sy));
}

void cInputManager::ReleaseAll()
{
    for (int k = 0; k < sInputRecord::kSize; ++k)
    {
        // Latches go as well, so a press that Update has not seen yet is lost. Joystick state is
        // not touched.
        m_keysDown[k] = 0;
        m_keysLatched[k] = 0;
    }
    m_textKey = 0;
    for (int b = 0; b < kMouseButtons; ++b)
    {
        m_buttonsDown[b] = 0;
        m_buttonsLatched[b] = 0;
    }
    m_moveX = 0;
    m_moveY = 0;
    m_wheel = 0;
}

void cInputManager::OnActivate(bool active)
{
    // Becoming active only lifts the pause: a key held all along reads as up until another
    // key-down event comes.
    m_paused = !active;
    // Releases that happen elsewhere never reach us: nothing may stay held.
    if (!active)
        ReleaseAll();
}

void cInputManager::OnDoubleClick(int button)
{
    // Only the latest double click is remembered; other button codes leave it as it was.
    switch (button)
    {
    case platform::MouseButtonLeft:
        m_lastDoubleClick = kDoubleClickLeft;
        break;
    case platform::MouseButtonMiddle:
        m_lastDoubleClick = kDoubleClickMiddle;
        break;
    case platform::MouseButtonRight:
        m_lastDoubleClick = kDoubleClickRight;
        break;
    default:
        break;
    }
}
