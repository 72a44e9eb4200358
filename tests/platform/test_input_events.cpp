#include "platform/KeyCodes.h"
#include "platform/sdl/SdlInputEvents.h"
#include "platform/sdl/SdlJoysticks.h"
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

// The software OpenGL driver that SDL loads for the window keeps a few blocks of its
// own past unloading; they are the driver's, not ours. The driver has no frame
// pointers, so only the slow unwinder reaches our frame to match them.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:platform::SdlWindow::Create\n";
}

namespace
{
using platform::Event;
using platform::EventType;

TEST(TypedText, Utf8BecomesUtf16WithoutControlCharacters)
{
    struct Case
    {
        const char* utf8;
        std::u16string expected;
    };
    const Case cases[] = {
        {"a", u"a"},
        {"Ab1 ", u"Ab1 "},
        {"\xc3\xa4", u"\u00e4"},
        {"\xe2\x82\xac", u"\u20ac"},
        // Past the basic plane: a surrogate pair.
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        // Control characters, C1 ones included, are left out.
        {"\t", u""},
        {"a\x1b"
         "b\r",
         u"ab"},
        {"\x7f", u""},
        {"\xc2\x85x", u"x"},
        // Malformed input never reads past the end and never passes through raw.
        {"\xc0\xaf", u"\ufffd"},         // overlong '/'
        {"\xe2\x82", u"\ufffd"},         // cut short
        {"\xed\xa0\x80", u"\ufffd"},     // a surrogate
        {"\xf4\x90\x80\x80", u"\ufffd"}, // past U+10FFFF
        {"\x80z", u"\ufffdz"},           // a lone continuation byte
        {"\xff", u"\ufffd"},
        {"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::TypedTextFromUtf8(c.utf8), c.expected) << c.utf8;
    EXPECT_EQ(platform::TypedTextFromUtf8(nullptr), u"");
}

// The key reader adds a key's character straight to the press's text.
TEST(TypedText, OneCharacterIsAddedInUtf16AndNoCharacterIsLeftOut)
{
    struct Case
    {
        char32_t c;
        std::u16string expected;
    };
    const Case cases[] = {
        {U'e', u"Ne"},
        {0xE8, u"N\u00e8"},
        {0x1F600, u"N\U0001F600"},
        {0x1B, u"N"},
        {0x85, u"N"},
        {0xD800, u"N"},
        {0x110000, u"N"},
    };
    for (const Case& c : cases)
    {
        std::u16string text = u"N";
        platform::AppendTypedCharacter(c.c, text);
        EXPECT_EQ(text, c.expected) << unsigned(c.c);
    }
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event ButtonEvent(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(InputEvents, KeyboardMouseAndTextAreTranslated)
{
    platform::SdlJoysticks none;
    Event out;

    ASSERT_TRUE(platform::TranslateInputEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F1), none, out));
    EXPECT_EQ(out.type, EventType::KeyDown);
    EXPECT_EQ(out.key, 0x3B);
    EXPECT_FALSE(out.repeat);

    out = Event{};
    ASSERT_TRUE(platform::TranslateInputEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, 1), none, out));
    EXPECT_EQ(out.key, 0x9C);
    EXPECT_TRUE(out.repeat);

    out = Event{};
    ASSERT_TRUE(platform::TranslateInputEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE), none, out));
    EXPECT_EQ(out.type, EventType::KeyUp);
    EXPECT_EQ(out.key, 0x01);

    // A key without a code is not input for the game.
    out = Event{};
    EXPECT_FALSE(platform::TranslateInputEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F20), none, out));
    EXPECT_EQ(out.type, EventType::None);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xc3\xa9");
    ASSERT_TRUE(platform::TranslateInputEvent(text, none, out));
    EXPECT_EQ(out.type, EventType::TextInput);
    EXPECT_EQ(out.text, u"\u00e9");
    std::strcpy(text.text.text, "\t");
    out = Event{};
    EXPECT_FALSE(platform::TranslateInputEvent(text, none, out)) << "nothing left to type";

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 50;
    motion.motion.xrel = -3;
    motion.motion.yrel = 4;
    ASSERT_TRUE(platform::TranslateInputEvent(motion, none, out));
    EXPECT_EQ(out.type, EventType::MouseMotion);
    EXPECT_EQ(out.x, 100);
    EXPECT_EQ(out.y, 50);
    EXPECT_EQ(out.dx, -3);
    EXPECT_EQ(out.dy, 4);

    struct ButtonCase
    {
        Uint8 sdl;
        int button;
    };
    const ButtonCase buttons[] = {{SDL_BUTTON_LEFT, platform::MouseButtonLeft},
                                  {SDL_BUTTON_MIDDLE, platform::MouseButtonMiddle},
                                  {SDL_BUTTON_RIGHT, platform::MouseButtonRight},
                                  {SDL_BUTTON_X1, platform::MouseButtonFourth},
                                  {SDL_BUTTON_X2, platform::MouseButtonOther}};
    for (const ButtonCase& c : buttons)
    {
        ASSERT_TRUE(platform::TranslateInputEvent(ButtonEvent(SDL_MOUSEBUTTONUP, c.sdl, 7, 8), none, out));
        EXPECT_EQ(out.type, EventType::MouseButtonUp);
        EXPECT_EQ(out.button, c.button);
        EXPECT_EQ(out.x, 7);
        EXPECT_EQ(out.y, 8);
    }

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_TRUE(platform::TranslateInputEvent(wheel, none, out));
    EXPECT_EQ(out.type, EventType::MouseWheel);
    EXPECT_EQ(out.wheel, 2);
    // A flipped wheel still reports away from the user as positive.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    ASSERT_TRUE(platform::TranslateInputEvent(wheel, none, out));
    EXPECT_EQ(out.wheel, -2);

    // Joysticks that were never opened are not ours.
    SDL_Event axis{};
    axis.type = SDL_JOYAXISMOTION;
    axis.jaxis.which = 0;
    out = Event{};
    EXPECT_FALSE(platform::TranslateInputEvent(axis, none, out));
    EXPECT_EQ(none.GetCount(), 0);
}

// A real window on SDL's off-screen driver: no display server needed.
struct InputWindowTest : ::testing::Test
{
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Joystick events reach a window without the focus too; there is no desktop.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(window.Create("Sample_2", "Loading..."), platform::Window::CreateResult::Created)
            << window.GetLastErrorText();
        Drain();
    }

    void Drain()
    {
        Event e;
        for (int i = 0; i < 1000 && window.PollEvent(e); ++i)
        {
        }
    }

    // The next event that is not Other (the system adds its own on the way).
    Event NextInput()
    {
        Event e;
        for (int i = 0; i < 100; ++i)
        {
            if (!window.PollEvent(e))
                SDL_Delay(1);
            else if (e.type != EventType::Other)
                return e;
        }
        return Event{};
    }

    platform::SdlWindow window;
};

TEST_F(InputWindowTest, TheWindowDeliversKeysAndText)
{
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_Event key = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A);
    key.key.windowID = SDL_GetWindowID(window.GetSdlWindow());
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = key.key.windowID;
    std::strcpy(text.text.text, "a");
    ASSERT_EQ(SDL_PushEvent(&text), 1);

    Event down = NextInput();
    EXPECT_EQ(down.type, EventType::KeyDown);
    EXPECT_EQ(down.key, platform::KeyA);
    Event typed = NextInput();
    EXPECT_EQ(typed.type, EventType::TextInput);
    EXPECT_EQ(typed.text, u"a");
}

TEST_F(InputWindowTest, AnOpenedJoystickReportsAxesAndButtonsInItsSlot)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);

    const int opened = window.OpenJoysticks(4);
    ASSERT_GE(opened, 1);
    EXPECT_LE(opened, 4);
    EXPECT_EQ(window.OpenJoysticks(4), opened) << "open ones are not opened twice";

    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(instance);
    ASSERT_NE(joystick, nullptr);
    Drain();
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 1, -20000), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, 3, SDL_PRESSED), 0);
    SDL_JoystickUpdate();

    // The virtual device may first report its resting state; the last word counts.
    int axisValue = 0;
    bool sawButton = false;
    for (int i = 0; i < 10; ++i)
    {
        Event e = NextInput();
        if (e.type == EventType::None)
            break;
        EXPECT_GE(e.joystick, 0);
        EXPECT_LT(e.joystick, opened);
        if (e.type == EventType::JoystickAxis && e.axis == 1)
            axisValue = e.value;
        else if (e.type == EventType::JoystickButtonDown)
            sawButton = sawButton || e.button == 3;
    }
    EXPECT_EQ(axisValue, -20000);
    EXPECT_TRUE(sawButton);

    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}
} // namespace
