/*
 * Feeds scripted events to the input manager and checks what its records, movement, positions and
 * text show frame by frame. Events go into the application's HandleEvent, which passes them on to
 * the manager; one Update then turns all that arrived into a single frame, and the tests read
 * that. A fake window stands in for the platform, so no real device or clock is involved. The
 * manager is a singleton tied to one application, so a test that needs another setup has to stop
 * the old pair before it starts a new one.
 */
#include "engine/core/cApplicationClient.h"
#include "engine/core/cWin32Application.h"
#include "engine/input/cInputManager.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using platform::Event;
using platform::EventType;

// A scripted window: queued events, a cursor it reports once, and a number of
// joysticks it claims to open.
class cFakeWindow : public platform::Window
{
public:
    std::deque<Event> events;
    // Runs inside WaitForEvent, so a test can queue what arrives while the application waits.
    std::function<void(cFakeWindow&)> onWait;
    int waits = 0;
    int joysticks = 0;
    int joystickAsks = 0;
    // Becomes the result of GetCursorPosition; the coordinates are written even when it is false.
    bool knowsCursor = false;
    int cursorX = 0;
    int cursorY = 0;

    CreateResult Create(const std::string&, const std::string&) override { return CreateResult::Created; }
    int GetLastErrorCode() const override { return 0; }
    std::string GetLastErrorText() const override { return {}; }
    bool IsCreated() const override { return true; }
    void SetTitle(const std::string&) override {}
    void SetDisplayMode(int, int, int, int, bool) override {}
    bool PollEvent(Event& event) override
    {
        // An empty queue reports false, which tells the caller that there is nothing more to
        // fetch.
        if (events.empty())
            return false;
        event = events.front();
        events.pop_front();
        return true;
    }
    void WaitForEvent() override
    {
        // Returns at once instead of blocking. A test that deactivates the window has to queue the
        // event that activates it again through onWait, as nothing else will.
        ++waits;
        if (onWait)
            onWait(*this);
    }
    double GetSeconds() const override { return 0.0; }
    bool GetCursorPosition(int& x, int& y) const override
    {
        x = cursorX;
        y = cursorY;
        return knowsCursor;
    }
    int OpenJoysticks(int maxCount) override
    {
        // Counts the calls, so that a test can tell a manager that never asked from one that asked
        // and found nothing. The answer is capped: 2 joysticks with a maxCount of 1 give 1.
        ++joystickAsks;
        return joysticks < maxCount ? joysticks : maxCount;
    }
};

Event Key(EventType type, int key, bool repeat = false)
{
    Event e;
    e.type = type;
    e.key = key;
    e.repeat = repeat;
    return e;
}
Event KeyDown(int key, bool repeat = false)
{
    return Key(EventType::KeyDown, key, repeat);
}
Event KeyUp(int key)
{
    return Key(EventType::KeyUp, key);
}
// The event names no key. The manager can link text to a key only by order, which is why the tests
// put Text right after its KeyDown.
Event Text(const std::u16string& text)
{
    Event e;
    e.type = EventType::TextInput;
    e.text = text;
    return e;
}
// A clicks value of 2 marks the second press of a double click; plain presses keep the default of
// 1.
Event Button(EventType type, int button, int x = 0, int y = 0, int clicks = 1)
{
    Event e;
    e.type = type;
    e.button = button;
    e.clicks = clicks;
    e.x = x;
    e.y = y;
    return e;
}
Event ButtonDown(int button, int x = 0, int y = 0, int clicks = 1)
{
    return Button(EventType::MouseButtonDown, button, x, y, clicks);
}
Event ButtonUp(int button, int x = 0, int y = 0)
{
    return Button(EventType::MouseButtonUp, button, x, y);
}
// The position and the movement are given separately and need not agree, so a test can tell which
// of the two the manager used.
Event Motion(int x, int y, int dx, int dy)
{
    Event e;
    e.type = EventType::MouseMotion;
    e.x = x;
    e.y = y;
    e.dx = dx;
    e.dy = dy;
    return e;
}
Event Wheel(int steps)
{
    Event e;
    e.type = EventType::MouseWheel;
    e.wheel = steps;
    return e;
}
Event Focus(bool gained)
{
    Event e;
    e.type = gained ? EventType::Activated : EventType::Deactivated;
    return e;
}
Event JoystickAxis(int joystick, int axis, int value)
{
    Event e;
    e.type = EventType::JoystickAxis;
    e.joystick = joystick;
    e.axis = axis;
    e.value = value;
    return e;
}
Event JoystickButton(int joystick, int button, bool down)
{
    Event e;
    e.type = down ? EventType::JoystickButtonDown : EventType::JoystickButtonUp;
    e.joystick = joystick;
    e.button = button;
    return e;
}

// The input manager on a local application; events go through the application's
// HandleEvent, as the pump delivers them, and Frame runs the manager's update.
struct InputTest : ::testing::Test
{
    void SetUp() override { Start(0, false); }
    void TearDown() override { Stop(); }

    // Builds a fresh window, application and manager. A previous set has to be gone first, so
    // callers other than SetUp run Stop before this.
    void Start(int joysticks, bool askForJoysticks)
    {
        auto owned = std::make_unique<cFakeWindow>();
        // The application takes ownership of the window; this plain pointer lets tests script it
        // and is good only until the application is destroyed.
        window = owned.get();
        // Set before Init, because that is where the manager asks the window for joysticks.
        window->joysticks = joysticks;
        app = std::make_unique<cWin32Application>(std::move(owned));
        input = cInputManager::GetInstance();
        ASSERT_TRUE(input->Init(askForJoysticks, app.get()));
    }
    void Stop()
    {
        // The manager goes first because it is registered with the application as input handler
        // and activation listener, and it takes itself off there when deleted. The last test has
        // already deleted its manager, so this counts on PeekInstance giving null by then.
        delete cInputManager::PeekInstance();
        app.reset();
    }

    // All the events arrive before the one Update, so they share a frame. Called without events,
    // it plays a frame in which nothing new happened.
    void Frame(const std::vector<Event>& events = {})
    {
        for (const Event& e : events)
            app->HandleEvent(e);
        input->Update(0.02f);
    }
    // Gives a reference, not a copy: tests keep it over several Frame calls and see the new state
    // through it.
    const sInputRecord& Record(int slot) const { return input->GetRecord(slot); }
    std::u16string Typed() const
    {
        // The starting text shows whether GetTypedText replaces the string when nothing was typed.
        // If it left the text in place and returned false, the check below would fail.
        std::u16string out = u"stale";
        const bool any = input->GetTypedText(out);
        EXPECT_EQ(any, !out.empty());
        return out;
    }

    cFakeWindow* window = nullptr;
    std::unique_ptr<cWin32Application> app;
    cInputManager* input = nullptr;
};

// What one index of a record shows in a frame.
struct sSeen
{
    bool down;
    bool pressed;
    bool released;
    bool operator==(const sSeen&) const = default;
};
// The four states that the tests expect. A press comes with the button down and a release with it
// up, and each lasts one frame before it turns into held or up.
constexpr sSeen kUp{false, false, false};
constexpr sSeen kPressed{true, true, false};
constexpr sSeen kHeld{true, false, false};
constexpr sSeen kReleased{false, false, true};

sSeen Seen(const sInputRecord& r, int index)
{
    return {r.IsDown(index), r.IsPressed(index), r.IsReleased(index)};
}

// One scripted run: frames[f] is delivered before update f, and expected[f] is what that update
// has to show. Both lists need the same length, since the loops index expected by the frame
// number.
struct sEdgeCase
{
    const char* name;
    std::vector<std::vector<Event>> frames;
    std::vector<sSeen> expected;
};

TEST_F(InputTest, KeyEdgesGiveOnePressPerPressOfTheKey)
{
    const int a = platform::KeyA;
    // A frame shows at most one change. In the case of a key let go and pressed again, frame 1
    // gets an up and a down, ends with the key down as before, and so reads as held, with no
    // second press.
    const sEdgeCase cases[] = {
        {"down in one frame, up in the next", {{KeyDown(a)}, {KeyUp(a)}, {}}, {kPressed, kReleased, kUp}},
        {"held over frames, auto-repeat included",
         {{KeyDown(a)}, {KeyDown(a, true)}, {}, {KeyUp(a)}},
         {kPressed, kHeld, kHeld, kReleased}},
        // A tap between two frames is not lost: down for one frame, then up.
        {"down and up inside one frame", {{KeyDown(a), KeyUp(a)}, {}, {}}, {kPressed, kReleased, kUp}},
        {"two taps inside one frame",
         {{KeyDown(a), KeyUp(a), KeyDown(a), KeyUp(a)}, {}},
         {kPressed, kReleased}},
        {"let go and pressed again inside one frame",
         {{KeyDown(a)}, {KeyUp(a), KeyDown(a)}, {KeyUp(a)}},
         {kPressed, kHeld, kReleased}},
        {"other keys do not touch it", {{KeyDown(platform::KeyB)}, {KeyUp(platform::KeyB)}}, {kUp, kUp}},
    };
    for (const sEdgeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetUp has already started a manager, and every case needs one with no keys left over
        // from the case before.
        Stop();
        Start(0, false);
        int presses = 0;
        for (size_t f = 0; f < c.frames.size(); ++f)
        {
            Frame(c.frames[f]);
            EXPECT_EQ(Seen(Record(cInputManager::kKeyboard), a), c.expected[f]) << "frame " << f;
            presses += Record(cInputManager::kKeyboard).IsPressed(a);
        }
        // Every case that presses this key does so in frame 0 and has to give one press in total,
        // even for two taps in a frame. The case with the other key gives none.
        EXPECT_EQ(presses, c.expected[0] == kPressed ? 1 : 0);
    }
}

TEST_F(InputTest, KeyStatesUseTheKeyCodesAndTheDownValue)
{
    Frame({KeyDown(platform::KeyEscape), KeyDown(platform::KeyF1)});
    const sInputRecord& keyboard = Record(cInputManager::kKeyboard);
    // Counts over the whole record, so a key that also marked a wrong index would show up as a
    // third entry.
    auto countDown = [&]
    {
        int down = 0;
        for (int k = 0; k < sInputRecord::kSize; ++k)
            down += keyboard.current[k] != 0;
        return down;
    };
    // Escape and F1 sit at 0x01 and 0x3B, their DirectInput key codes, and 0x80 is the value of a
    // key that is down.
    EXPECT_EQ(keyboard.current[0x01], 0x80);
    EXPECT_EQ(keyboard.current[0x3B], 0x80);
    EXPECT_EQ(countDown(), 2);
    Frame();
    EXPECT_EQ(keyboard.current[0x3B], 0x80);
    EXPECT_EQ(keyboard.previous[0x3B], 0x80) << "a held key is down in both buffers";
    // Codes out of range from a broken source are ignored.
    Frame({KeyDown(0), KeyDown(256), KeyDown(-5), KeyUp(300)});
    EXPECT_EQ(countDown(), 2);
    EXPECT_EQ(keyboard.current[0], 0);
}

TEST_F(InputTest, DerivedKeysCombineBothSidesAndAnyKey)
{
    using namespace platform;
    const sInputRecord& derived = Record(cInputManager::kDerivedKeys);
    struct Step
    {
        std::vector<Event> events;
        // The derived record marks a key that is down with 1, not with the keyboard's 0x80.
        u8 enter, alt, control, shift, any;
    };
    // The steps build on each other, with no restart between them: the release of left Shift in
    // step 3 only means something because steps 1 and 2 left both Shift keys down. Adding or
    // moving a step changes what the later ones start from.
    const Step steps[] = {
        {{}, 0, 0, 0, 0, 0},
        // A modifier alone counts as a key.
        {{KeyDown(KeyLeftShift)}, 0, 0, 0, 1, 1},
        {{KeyDown(KeyRightShift)}, 0, 0, 0, 1, 1},
        // Releasing one of the two held Shift keys keeps Shift down.
        {{KeyUp(KeyLeftShift)}, 0, 0, 0, 1, 1},
        {{KeyUp(KeyRightShift)}, 0, 0, 0, 0, 0},
        {{KeyDown(KeyPadEnter), KeyDown(KeyRightAlt), KeyDown(KeyRightControl)}, 1, 1, 1, 0, 1},
        {{KeyUp(KeyPadEnter), KeyUp(KeyRightAlt), KeyUp(KeyRightControl)}, 0, 0, 0, 0, 0},
        {{KeyDown(KeyEnter), KeyDown(KeyLeftAlt), KeyDown(KeyLeftControl)}, 1, 1, 1, 0, 1},
        {{KeyUp(KeyEnter), KeyUp(KeyLeftAlt), KeyUp(KeyLeftControl), KeyDown(KeyMail)}, 0, 0, 0, 0, 1},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE(i);
        Frame(steps[i].events);
        EXPECT_EQ(derived.current[cInputManager::kDerivedEnter], steps[i].enter);
        EXPECT_EQ(derived.current[cInputManager::kDerivedAlt], steps[i].alt);
        EXPECT_EQ(derived.current[cInputManager::kDerivedControl], steps[i].control);
        EXPECT_EQ(derived.current[cInputManager::kDerivedShift], steps[i].shift);
        EXPECT_EQ(derived.current[cInputManager::kDerivedAnyKey], steps[i].any);
    }
}

TEST_F(InputTest, MouseButtonsAreLatchedWithinAFrame)
{
    const int left = platform::MouseButtonLeft;
    // In the last case frame 1 receives up, down and up while the button already shows as down. It
    // reads as held, and the release waits for frame 2, so the second click is not seen as a
    // press.
    const sEdgeCase cases[] = {
        {"click inside one frame", {{ButtonDown(left), ButtonUp(left)}, {}, {}}, {kPressed, kReleased, kUp}},
        {"down in one frame, up in the next", {{ButtonDown(left)}, {ButtonUp(left)}}, {kPressed, kReleased}},
        {"held", {{ButtonDown(left)}, {}, {}, {ButtonUp(left)}}, {kPressed, kHeld, kHeld, kReleased}},
        // A second click while the first still shows cannot make a second edge.
        {"released and clicked again inside the next frame",
         {{ButtonDown(left)}, {ButtonUp(left), ButtonDown(left), ButtonUp(left)}, {}},
         {kPressed, kHeld, kReleased}},
    };
    for (const sEdgeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Stop();
        Start(0, false);
        for (size_t f = 0; f < c.frames.size(); ++f)
        {
            Frame(c.frames[f]);
            EXPECT_EQ(Seen(Record(cInputManager::kMouse), cInputManager::kMouseLeft), c.expected[f])
                << "frame " << f;
        }
    }
}

TEST_F(InputTest, MouseButtonsGoToTheirRecordIndices)
{
    struct Case
    {
        int button;
        int index;
    };
    const Case cases[] = {
        {platform::MouseButtonLeft, cInputManager::kMouseLeft},
        {platform::MouseButtonRight, cInputManager::kMouseRight},
        {platform::MouseButtonMiddle, cInputManager::kMouseMiddle},
        {platform::MouseButtonFourth, cInputManager::kMouseFourth},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        // Down and up in one frame still show the button as down for that frame. The sweep over
        // all indices then proves that one entry, and no other, was set.
        Frame({ButtonDown(c.button), ButtonUp(c.button)});
        const sInputRecord& mouse = Record(cInputManager::kMouse);
        for (int i = 0; i < sInputRecord::kSize; ++i)
            EXPECT_EQ(mouse.current[i], i == c.index ? 1 : 0) << "index " << i;
        // Lets the release take effect, so that the next case does not find this button still set.
        Frame();
    }
    // Buttons without an index change nothing.
    Frame({ButtonDown(platform::MouseButtonOther), ButtonDown(7)});
    EXPECT_FALSE(Record(cInputManager::kMouse).IsDown(0));
    EXPECT_FALSE(Record(cInputManager::kMouse).IsDown(3));
}

TEST_F(InputTest, MouseMovementIsPerFrameAndThePositionFollowsTheCursor)
{
    Frame({Motion(10, 20, 3, -2), Motion(14, 19, 4, -1), Wheel(1), Wheel(2)});
    // Movement adds up over the frame: 3 + 4 = 7 and -2 - 1 = -3. The wheel goes to z at 120 a
    // step, so 1 + 2 steps give 360. The position takes the last motion only, and the wheel leaves
    // its z at 0.
    EXPECT_EQ(input->GetDelta(cInputManager::kMouse), cVector3d(7.0f, -3.0f, 360.0f));
    EXPECT_EQ(input->GetPosition(cInputManager::kMouse), cVector3d(14.0f, 19.0f, 0.0f));

    // Nothing moved: the movement is not used again, the position stays.
    Frame();
    EXPECT_EQ(input->GetDelta(cInputManager::kMouse), cVector3d());
    EXPECT_EQ(input->GetPosition(cInputManager::kMouse), cVector3d(14.0f, 19.0f, 0.0f));

    // A click places the cursor too; the wheel turns both ways.
    Frame({ButtonDown(platform::MouseButtonLeft, 300, 400), Wheel(-1)});
    // The click moved the cursor but carries no movement of its own, so x and y stay 0 although
    // the position jumps.
    EXPECT_EQ(input->GetDelta(cInputManager::kMouse), cVector3d(0.0f, 0.0f, -120.0f));
    EXPECT_EQ(input->GetPosition(cInputManager::kMouse), cVector3d(300.0f, 400.0f, 0.0f));
}

TEST_F(InputTest, CursorIsMappedToTheBackBufferWhenATransformIsSet)
{
    Frame({Motion(100, 200, 0, 0)});
    // A 2048-wide window showing the 1024-wide back buffer with 64-pixel bars.
    input->SetCursorTransform(0.5f, 0.5f, -32.0f, 0.0f);
    // The transform shows in the position after the next update, even when the mouse has not
    // moved.
    Frame();
    // Scale first, then offset: 100 * 0.5 - 32 = 18 and 200 * 0.5 + 0 = 100.
    EXPECT_EQ(input->GetPosition(cInputManager::kMouse), cVector3d(18.0f, 100.0f, 0.0f));
    // With scale 1 and no offset the first position comes back without a new motion event, so the
    // manager has to keep the cursor as the window gave it, not the mapped one.
    input->SetCursorTransform(1.0f, 1.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_EQ(input->GetPosition(cInputManager::kMouse), cVector3d(100.0f, 200.0f, 0.0f));
}

TEST_F(InputTest, StartsAtTheWindowsCursorWhenItKnowsIt)
{
    // The cursor has to be in place before Init, so the pair from SetUp is dropped and a new one
    // built by hand.
    Stop();
    auto owned = std::make_unique<cFakeWindow>();
    owned->knowsCursor = true;
    owned->cursorX = 512;
    owned->cursorY = 384;
    app = std::make_unique<cWin32Application>(std::move(owned));
    input = cInputManager::GetInstance();
    input->Init(false, app.get());
    // Checked before the first update: Init alone has to fetch the cursor position.
    EXPECT_EQ(input->GetPosition(cInputManager::kMouse), cVector3d(512.0f, 384.0f, 0.0f));
    Frame();
    EXPECT_EQ(input->GetPosition(cInputManager::kMouse), cVector3d(512.0f, 384.0f, 0.0f));
}

TEST_F(InputTest, TypedCharactersRepeatWhileTheirKeyIsHeld)
{
    using namespace platform;
    Frame({KeyDown(KeyA), Text(u"a")});
    EXPECT_EQ(Typed(), u"a");
    Frame();
    EXPECT_EQ(Typed(), u"a") << "a held key types again every frame";
    Frame({KeyDown(KeyA, true), Text(u"a")});
    EXPECT_EQ(Typed(), u"a") << "auto-repeat adds nothing of its own";
    // Letting the key go takes its text away in the same frame, because this press was already
    // shown in earlier ones.
    Frame({KeyUp(KeyA)});
    EXPECT_EQ(Typed(), u"");

    // Shift alone types nothing; Shift and A give what the layout made of them.
    Frame({KeyDown(KeyLeftShift)});
    EXPECT_EQ(Typed(), u"");
    Frame({KeyDown(KeyA), Text(u"A")});
    EXPECT_EQ(Typed(), u"A");
    Frame({KeyUp(KeyA), KeyUp(KeyLeftShift)});
    EXPECT_EQ(Typed(), u"");

    // A press without text (Ctrl+A) does not bring back the old text of the key.
    Frame({KeyDown(KeyLeftControl), KeyDown(KeyA)});
    EXPECT_EQ(Typed(), u"");
    Frame({KeyUp(KeyA), KeyUp(KeyLeftControl)});

    // Several keys: in key-code order, whatever order they went down in.
    Frame({KeyDown(KeyS), Text(u"s"), KeyDown(KeyA), Text(u"\u00e4"), KeyDown(Key1), Text(u"1")});
    // The keys went down as S, A, 1, yet the text reads 1, ä, s.
    EXPECT_EQ(Typed(), u"1\u00e4s");
    Frame({KeyUp(KeyA)});
    EXPECT_EQ(Typed(), u"1s");
    Frame({KeyUp(KeyS), KeyUp(Key1)});

    // A quick tap inside one frame still types once.
    Frame({KeyDown(KeyB), Text(u"b"), KeyUp(KeyB)});
    EXPECT_EQ(Typed(), u"b");
    Frame();
    EXPECT_EQ(Typed(), u"");

    // Text that no key made (an input method's or a compose sequence's letter, a key without a
    // code here) is typed in the next frame, once, and pinned on no key.
    Frame({Text(u"x")});
    EXPECT_EQ(Typed(), u"x");
    Frame();
    EXPECT_EQ(Typed(), u"");
    // Nor on a held key that already had its text: the key keeps its own.
    Frame({KeyDown(KeyN), Text(u"n"), Text(u"\u00e8")});
    // N already has its n, so the second letter counts as text without a key and follows the text
    // of the held keys. One frame later only the n is left.
    EXPECT_EQ(Typed(), u"n\u00e8");
    Frame();
    EXPECT_EQ(Typed(), u"n");
    Frame({KeyUp(KeyN), Text(u"\u00e8")});
    EXPECT_EQ(Typed(), u"\u00e8");
}

// The new text of a frame: the keys pressed since the last one and text without a key, not the
// keys still held from before nor their repeats.
TEST_F(InputTest, NewTextIsWhatTheKeysPressedSinceTheLastFrameTyped)
{
    using namespace platform;
    // Works like Typed but asks for the new text, with the same check that old contents are
    // replaced and that the result tells whether there is any.
    auto fresh = [&]
    {
        std::u16string out = u"stale";
        const bool any = input->GetNewText(out);
        EXPECT_EQ(any, !out.empty());
        return out;
    };
    Frame({KeyDown(KeyK), Text(u"k")});
    EXPECT_EQ(fresh(), u"k");
    // The next key goes down before the last is let go: both held, only the new one is new.
    Frame({KeyDown(KeyA), Text(u"a")});
    // K is still held, so the typed text holds both letters, A before K by key code, while the new
    // text holds only the a.
    EXPECT_EQ(Typed(), u"ak");
    EXPECT_EQ(fresh(), u"a");
    Frame({KeyDown(KeyA, true), Text(u"a")});
    EXPECT_EQ(fresh(), u"") << "a repeat is nothing new";
    // Let go and the next pressed between two frames.
    Frame({KeyUp(KeyK), KeyUp(KeyA), KeyDown(KeyI), Text(u"i"), KeyUp(KeyI)});
    EXPECT_EQ(fresh(), u"i");
    // Several keys between two frames: in the order they were typed, a key typed twice twice.
    Frame({KeyDown(KeySpace), Text(u" "), KeyUp(KeySpace), KeyDown(KeyK), Text(u"K"), KeyUp(KeyK),
           KeyDown(KeyA), Text(u"a"), KeyUp(KeyA), KeyDown(KeyA), Text(u"a"), KeyUp(KeyA)});
    // The A key was tapped twice and appears twice here, but once in the typed text below, which
    // takes each key down in the frame a single time.
    EXPECT_EQ(fresh(), u" Kaa");
    EXPECT_EQ(Typed(), u"aK ") << "the keys down in the frame, in key-code order";
    Frame({Text(u"\u00e8")});
    EXPECT_EQ(fresh(), u"\u00e8");
    Frame();
    EXPECT_EQ(fresh(), u"");
}

TEST_F(InputTest, DoubleClicksStoreTheirCodes)
{
    EXPECT_EQ(input->GetLastDoubleClick(), 0);
    struct Case
    {
        int button;
        i32 code;
    };
    // The codes do not follow the order left, middle, right: the right button has 513 and the
    // middle one 514.
    const Case cases[] = {{platform::MouseButtonLeft, 512},
                          {platform::MouseButtonMiddle, 514},
                          {platform::MouseButtonRight, 513}};
    for (const Case& c : cases)
    {
        // No Frame call follows, so the code has to be stored while the event is handled, not in
        // the next update.
        app->HandleEvent(ButtonDown(c.button, 0, 0, 2));
        EXPECT_EQ(input->GetLastDoubleClick(), c.code);
    }
    // A single click leaves the last code alone.
    app->HandleEvent(ButtonDown(platform::MouseButtonLeft, 0, 0, 1));
    // Right was the last case, so its 513 has to survive the single click.
    EXPECT_EQ(input->GetLastDoubleClick(), 513);
}

// The game's frame: the input manager first, then whoever reads it.
class cInputClient : public cApplicationClient
{
public:
    // Entry f runs in frame f, right after the manager's update, and sees that frame's state.
    // Frames past the end, or with an empty entry, run without a check.
    std::vector<std::function<void()>> checks;
    size_t frame = 0;

    bool CanRender() override { return true; }
    bool Update(float dt) override
    {
        cInputManager::GetInstance()->Update(dt);
        if (frame < checks.size() && checks[frame])
            checks[frame]();
        ++frame;
        return true;
    }
    void Render() override {}
};

TEST_F(InputTest, FocusLossThroughTheLoopStopsTheMouse)
{
    const int left = platform::MouseButtonLeft;
    // Frame 0: the button goes down and stays down. Then the focus goes; what the
    // mouse does while the window is inactive never arrives. The focus comes back.
    window->events = {ButtonDown(left, 5, 5), Motion(6, 6, 1, 1)};
    // The activation comes last, so the motion, the click and the wheel before it are handled
    // while the window is still inactive and have to be dropped.
    window->onWait = [](cFakeWindow& w)
    {
        w.events.push_back(Motion(50, 50, 44, 44));
        w.events.push_back(ButtonDown(platform::MouseButtonRight));
        w.events.push_back(Wheel(3));
        w.events.push_back(Focus(true));
    };
    cInputClient client;
    client.checks.push_back(
        [&]
        {
            EXPECT_TRUE(Record(cInputManager::kMouse).IsPressed(cInputManager::kMouseLeft));
            EXPECT_EQ(input->GetDelta(cInputManager::kMouse), cVector3d(1.0f, 1.0f, 0.0f));
            // Queued during frame 0, so the loop fetches these before frame 1. The motion and the
            // Space key come ahead of the focus loss, yet neither may show once the focus is back.
            window->events.push_back(Motion(9, 9, 3, 3));
            window->events.push_back(KeyDown(platform::KeySpace));
            window->events.push_back(Focus(false));
        });
    client.checks.push_back(
        [&]
        {
            EXPECT_FALSE(input->IsPaused());
            const sInputRecord& mouse = Record(cInputManager::kMouse);
            EXPECT_TRUE(mouse.IsReleased(cInputManager::kMouseLeft)) << "the held button was let go";
            EXPECT_FALSE(mouse.IsDown(cInputManager::kMouseRight));
            EXPECT_EQ(input->GetDelta(cInputManager::kMouse), cVector3d()) << "no movement carried over";
            EXPECT_FALSE(Record(cInputManager::kKeyboard).IsDown(platform::KeySpace));
        });
    // The client always asks to go on, so this limit ends the loop after the two frames that have
    // checks.
    app->SetFrameLimit(2);
    app->Run(&client);
    EXPECT_EQ(client.frame, 2u);
    EXPECT_EQ(window->waits, 1) << "the window was inactive between the frames";
}

TEST_F(InputTest, WhilePausedTheMouseIsIgnoredAndTheKeyboardStillCounts)
{
    // Calls the manager directly, without the application's loop, which lets Frame run updates
    // while the manager stays paused.
    input->OnActivate(false);
    EXPECT_TRUE(input->IsPaused());
    Frame({ButtonDown(platform::MouseButtonLeft, 70, 80), Motion(90, 90, 5, 5), Wheel(1),
           KeyDown(platform::KeyF2)});
    EXPECT_FALSE(Record(cInputManager::kMouse).IsDown(cInputManager::kMouseLeft));
    EXPECT_EQ(input->GetDelta(cInputManager::kMouse), cVector3d());
    // The position stays at the origin too, so neither the click at (70, 80) nor the motion to
    // (90, 90) was kept for later.
    EXPECT_EQ(input->GetPosition(cInputManager::kMouse), cVector3d());
    EXPECT_TRUE(Record(cInputManager::kKeyboard).IsPressed(platform::KeyF2));

    input->OnActivate(true);
    Frame({ButtonDown(platform::MouseButtonLeft, 70, 80)});
    EXPECT_TRUE(Record(cInputManager::kMouse).IsPressed(cInputManager::kMouseLeft));
}

TEST_F(InputTest, WithoutJoysticksTheirRecordsStayZero)
{
    EXPECT_EQ(window->joystickAsks, 0) << "Init(false) does not look for joysticks";
    // The window now has joysticks, but the manager was started without asking for them, so even
    // events that name joysticks 0 and 1 must not reach a record.
    window->joysticks = 2;
    Frame({JoystickAxis(0, 0, 32767), JoystickButton(0, 1, true), JoystickButton(1, 0, true)});
    // A second frame gives a wrongly stored value the chance to reach the previous buffer, which
    // is checked as well.
    Frame();
    EXPECT_EQ(input->GetJoystickCount(), 0);
    for (int slot = cInputManager::kFirstJoystick; slot < cInputManager::kRecordCount; ++slot)
    {
        for (int i = 0; i < sInputRecord::kSize; ++i)
        {
            ASSERT_EQ(Record(slot).current[i], 0) << slot << " " << i;
            ASSERT_EQ(Record(slot).previous[i], 0) << slot << " " << i;
        }
        EXPECT_EQ(input->GetDelta(slot), cVector3d());
        EXPECT_EQ(input->GetPosition(slot), cVector3d());
    }
}

TEST_F(InputTest, JoystickAxesAreScaledWithADeadZoneAndSummed)
{
    Stop();
    Start(2, true);
    EXPECT_EQ(window->joystickAsks, 1);
    ASSERT_EQ(input->GetJoystickCount(), 2);
    struct Case
    {
        int raw;
        f32 scaled;
    };
    // Results are whole numbers from -10 to 10. 16384 is half of the raw range but gives 4, not 5,
    // which fits a scale that starts at the edge of the dead zone: (16384 - 3276) / (32767 - 3276)
    // * 10 is about 4.4. At 3277, just past that edge, the result is still 0.
    const Case cases[] = {
        {0, 0.0f},        {3000, 0.0f},  {-3276, 0.0f},   {3277, 0.0f},  {32767, 10.0f},
        {-32768, -10.0f}, {16384, 4.0f}, {-16384, -4.0f}, {29490, 9.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raw);
        // The position carries over from case to case, so each one is measured from where the last
        // one ended.
        const cVector3d before = input->GetPosition(cInputManager::kFirstJoystick + 1);
        // The second axis gets the opposite value, which tests both signs at once. For -32768 that
        // is 32768, one past the largest raw value, and it still has to give 10.
        Frame({JoystickAxis(1, 0, c.raw), JoystickAxis(1, 1, -c.raw)});
        EXPECT_EQ(input->GetDelta(cInputManager::kFirstJoystick + 1).x, c.scaled);
        EXPECT_EQ(input->GetDelta(cInputManager::kFirstJoystick + 1).y, -c.scaled);
        EXPECT_EQ(input->GetPosition(cInputManager::kFirstJoystick + 1).x, before.x + c.scaled);
    }
    // The deflection stays until the stick moves: the position keeps growing.
    Frame({JoystickAxis(1, 0, 32767)});
    Frame();
    Frame();
    EXPECT_EQ(input->GetDelta(cInputManager::kFirstJoystick + 1).x, 10.0f);
    EXPECT_EQ(input->GetDelta(cInputManager::kFirstJoystick).x, 0.0f) << "the other stick did not move";
    // Axes past the two are not read; slots past the opened ones are ignored.
    Frame({JoystickAxis(0, 2, 32767), JoystickAxis(2, 0, 32767)});
    EXPECT_EQ(input->GetDelta(cInputManager::kFirstJoystick), cVector3d());
    EXPECT_EQ(input->GetDelta(cInputManager::kFirstJoystick + 2), cVector3d());
}

TEST_F(InputTest, JoystickButtonsUseTheDownValueAndTheAnyButtonIndex)
{
    Stop();
    Start(1, true);
    const int slot = cInputManager::kFirstJoystick;
    Frame({JoystickButton(0, 20, true)});
    EXPECT_EQ(Record(slot).current[20], 0x80);
    // Button 20 has an entry of its own in the record but does not set the any-button index.
    EXPECT_EQ(Record(slot).current[cInputManager::kJoystickAnyButton], 0) << "only buttons 0 to 15 count";
    Frame({JoystickButton(0, 15, true)});
    EXPECT_TRUE(Record(slot).IsPressed(15));
    // Button 20 is still held here, so it is button 15 that sets the index. Its value is 1, while
    // the buttons themselves use 0x80.
    EXPECT_EQ(Record(slot).current[cInputManager::kJoystickAnyButton], 1);
    Frame({JoystickButton(0, 15, false), JoystickButton(0, 20, false), JoystickButton(0, 32, true)});
    EXPECT_TRUE(Record(slot).IsReleased(15));
    EXPECT_TRUE(Record(slot).IsReleased(20));
    EXPECT_EQ(Record(slot).current[cInputManager::kJoystickAnyButton], 0);
    // Button 32 went down in this frame and was never let go; a record full of zeros shows that it
    // was written nowhere.
    for (int i = 0; i < sInputRecord::kSize; ++i)
        ASSERT_EQ(Record(slot).current[i], 0) << i;
}

TEST_F(InputTest, TheApplicationRoutesInputUntilTheManagerGoes)
{
    EXPECT_TRUE(app->GetInputHandler());
    EXPECT_EQ(app->GetActivationListenerCount(), 1u);
    // The second call asks for joysticks, but the manager is already set up: it reports success,
    // does not ask the window and does not register a second listener.
    EXPECT_TRUE(input->Init(true, app.get())) << "a second call is harmless";
    EXPECT_EQ(window->joystickAsks, 0);
    EXPECT_EQ(app->GetActivationListenerCount(), 1u);

    Stop();
    auto owned = std::make_unique<cFakeWindow>();
    app = std::make_unique<cWin32Application>(std::move(owned));
    input = cInputManager::GetInstance();
    input->Init(false, app.get());
    // The reverse of what Stop guards against is tested here: the application outlives the
    // manager, so the manager has to remove its input handler, activation listener and
    // double-click handlers itself.
    delete input;
    input = nullptr;
    EXPECT_FALSE(app->GetInputHandler());
    EXPECT_EQ(app->GetActivationListenerCount(), 0u);
    for (int b = 0; b < 3; ++b)
        EXPECT_FALSE(app->GetDoubleClickHandler(b));
    // Events after that reach nobody, and nothing freed is touched.
    EXPECT_TRUE(app->HandleEvent(KeyDown(platform::KeyA)));
    // A press with clicks of 2 takes the double-click path as well, whose handlers are gone too;
    // HandleEvent still returns true.
    EXPECT_TRUE(app->HandleEvent(ButtonDown(platform::MouseButtonLeft, 0, 0, 2)));
}
} // namespace
