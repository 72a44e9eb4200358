/*
 * Translates SDL scancodes into the program's own key codes. The pairs are written as a readable
 * list, which the compiler turns into an array indexed by scancode, so a lookup at run time is a
 * range check and one read. Scancodes name a key's position and not the letter printed on it, so
 * the key in the Q position gives KeyQ on a French keyboard too. To support another key, add a row
 * to the list; the array and the lookup follow from it.
 */
#include "platform/KeyCodes.h"

#include <SDL_scancode.h>

#include <array>

namespace platform
{
namespace
{
// One row of the list below. The order of rows does not matter as long as each scancode appears
// once; several scancodes may lead to the same key, so the mapping cannot be reversed to a single
// scancode.
struct sScancodeKey
{
    SDL_Scancode scancode;
    KeyCode key;
};

// Every key of a PC keyboard (and the media keys that have a code). Some scancodes
// share a key: the ISO key beside Enter sends the backslash code, SysRq is the
// print-screen key, and there are two mute and two browser-home scancodes.
constexpr sScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, KeyEscape},
    {SDL_SCANCODE_1, Key1},
    {SDL_SCANCODE_2, Key2},
    {SDL_SCANCODE_3, Key3},
    {SDL_SCANCODE_4, Key4},
    {SDL_SCANCODE_5, Key5},
    {SDL_SCANCODE_6, Key6},
    {SDL_SCANCODE_7, Key7},
    {SDL_SCANCODE_8, Key8},
    {SDL_SCANCODE_9, Key9},
    {SDL_SCANCODE_0, Key0},
    {SDL_SCANCODE_MINUS, KeyMinus},
    {SDL_SCANCODE_EQUALS, KeyEquals},
    {SDL_SCANCODE_BACKSPACE, KeyBackspace},
    {SDL_SCANCODE_TAB, KeyTab},
    {SDL_SCANCODE_Q, KeyQ},
    {SDL_SCANCODE_W, KeyW},
    {SDL_SCANCODE_E, KeyE},
    {SDL_SCANCODE_R, KeyR},
    {SDL_SCANCODE_T, KeyT},
    {SDL_SCANCODE_Y, KeyY},
    {SDL_SCANCODE_U, KeyU},
    {SDL_SCANCODE_I, KeyI},
    {SDL_SCANCODE_O, KeyO},
    {SDL_SCANCODE_P, KeyP},
    {SDL_SCANCODE_LEFTBRACKET, KeyLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, KeyRightBracket},
    {SDL_SCANCODE_RETURN, KeyEnter},
    {SDL_SCANCODE_RETURN2, KeyEnter},
    {SDL_SCANCODE_LCTRL, KeyLeftControl},
    {SDL_SCANCODE_A, KeyA},
    {SDL_SCANCODE_S, KeyS},
    {SDL_SCANCODE_D, KeyD},
    {SDL_SCANCODE_F, KeyF},
    {SDL_SCANCODE_G, KeyG},
    {SDL_SCANCODE_H, KeyH},
    {SDL_SCANCODE_J, KeyJ},
    {SDL_SCANCODE_K, KeyK},
    {SDL_SCANCODE_L, KeyL},
    {SDL_SCANCODE_SEMICOLON, KeySemicolon},
    {SDL_SCANCODE_APOSTROPHE, KeyApostrophe},
    {SDL_SCANCODE_GRAVE, KeyGrave},
    {SDL_SCANCODE_LSHIFT, KeyLeftShift},
    {SDL_SCANCODE_BACKSLASH, KeyBackslash},
    {SDL_SCANCODE_NONUSHASH, KeyBackslash},
    {SDL_SCANCODE_Z, KeyZ},
    {SDL_SCANCODE_X, KeyX},
    {SDL_SCANCODE_C, KeyC},
    {SDL_SCANCODE_V, KeyV},
    {SDL_SCANCODE_B, KeyB},
    {SDL_SCANCODE_N, KeyN},
    {SDL_SCANCODE_M, KeyM},
    {SDL_SCANCODE_COMMA, KeyComma},
    {SDL_SCANCODE_PERIOD, KeyPeriod},
    {SDL_SCANCODE_SLASH, KeySlash},
    {SDL_SCANCODE_RSHIFT, KeyRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, KeyPadMultiply},
    {SDL_SCANCODE_LALT, KeyLeftAlt},
    {SDL_SCANCODE_SPACE, KeySpace},
    {SDL_SCANCODE_CAPSLOCK, KeyCapsLock},
    {SDL_SCANCODE_F1, KeyF1},
    {SDL_SCANCODE_F2, KeyF2},
    {SDL_SCANCODE_F3, KeyF3},
    {SDL_SCANCODE_F4, KeyF4},
    {SDL_SCANCODE_F5, KeyF5},
    {SDL_SCANCODE_F6, KeyF6},
    {SDL_SCANCODE_F7, KeyF7},
    {SDL_SCANCODE_F8, KeyF8},
    {SDL_SCANCODE_F9, KeyF9},
    {SDL_SCANCODE_F10, KeyF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, KeyNumLock},
    {SDL_SCANCODE_SCROLLLOCK, KeyScrollLock},
    {SDL_SCANCODE_KP_7, KeyPad7},
    {SDL_SCANCODE_KP_8, KeyPad8},
    {SDL_SCANCODE_KP_9, KeyPad9},
    {SDL_SCANCODE_KP_MINUS, KeyPadMinus},
    {SDL_SCANCODE_KP_4, KeyPad4},
    {SDL_SCANCODE_KP_5, KeyPad5},
    {SDL_SCANCODE_KP_6, KeyPad6},
    {SDL_SCANCODE_KP_PLUS, KeyPadPlus},
    {SDL_SCANCODE_KP_1, KeyPad1},
    {SDL_SCANCODE_KP_2, KeyPad2},
    {SDL_SCANCODE_KP_3, KeyPad3},
    {SDL_SCANCODE_KP_0, KeyPad0},
    {SDL_SCANCODE_KP_PERIOD, KeyPadPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, KeyNonUsBackslash},
    {SDL_SCANCODE_F11, KeyF11},
    {SDL_SCANCODE_F12, KeyF12},
    {SDL_SCANCODE_F13, KeyF13},
    {SDL_SCANCODE_F14, KeyF14},
    {SDL_SCANCODE_F15, KeyF15},
    {SDL_SCANCODE_INTERNATIONAL2, KeyKana},
    {SDL_SCANCODE_INTERNATIONAL1, KeyRo},
    {SDL_SCANCODE_INTERNATIONAL4, KeyConvert},
    {SDL_SCANCODE_INTERNATIONAL5, KeyNoConvert},
    {SDL_SCANCODE_INTERNATIONAL3, KeyYen},
    {SDL_SCANCODE_KP_EQUALS, KeyPadEquals},
    {SDL_SCANCODE_AUDIOPREV, KeyPreviousTrack},
    {SDL_SCANCODE_AUDIONEXT, KeyNextTrack},
    {SDL_SCANCODE_KP_ENTER, KeyPadEnter},
    {SDL_SCANCODE_RCTRL, KeyRightControl},
    {SDL_SCANCODE_MUTE, KeyMute},
    {SDL_SCANCODE_AUDIOMUTE, KeyMute},
    {SDL_SCANCODE_CALCULATOR, KeyCalculator},
    {SDL_SCANCODE_AUDIOPLAY, KeyPlayPause},
    {SDL_SCANCODE_AUDIOSTOP, KeyMediaStop},
    {SDL_SCANCODE_VOLUMEDOWN, KeyVolumeDown},
    {SDL_SCANCODE_VOLUMEUP, KeyVolumeUp},
    {SDL_SCANCODE_AC_HOME, KeyWebHome},
    {SDL_SCANCODE_WWW, KeyWebHome},
    {SDL_SCANCODE_KP_COMMA, KeyPadComma},
    {SDL_SCANCODE_KP_DIVIDE, KeyPadDivide},
    {SDL_SCANCODE_PRINTSCREEN, KeyPrintScreen},
    {SDL_SCANCODE_SYSREQ, KeyPrintScreen},
    {SDL_SCANCODE_RALT, KeyRightAlt},
    {SDL_SCANCODE_PAUSE, KeyPause},
    {SDL_SCANCODE_HOME, KeyHome},
    {SDL_SCANCODE_UP, KeyUp},
    {SDL_SCANCODE_PAGEUP, KeyPageUp},
    {SDL_SCANCODE_LEFT, KeyLeft},
    {SDL_SCANCODE_RIGHT, KeyRight},
    {SDL_SCANCODE_END, KeyEnd},
    {SDL_SCANCODE_DOWN, KeyDown},
    {SDL_SCANCODE_PAGEDOWN, KeyPageDown},
    {SDL_SCANCODE_INSERT, KeyInsert},
    {SDL_SCANCODE_DELETE, KeyDelete},
    {SDL_SCANCODE_LGUI, KeyLeftSystem},
    {SDL_SCANCODE_RGUI, KeyRightSystem},
    {SDL_SCANCODE_APPLICATION, KeyMenu},
    {SDL_SCANCODE_POWER, KeyPower},
    {SDL_SCANCODE_SLEEP, KeySleep},
    {SDL_SCANCODE_AC_SEARCH, KeyWebSearch},
    {SDL_SCANCODE_AC_BOOKMARKS, KeyWebFavorites},
    {SDL_SCANCODE_AC_REFRESH, KeyWebRefresh},
    {SDL_SCANCODE_AC_STOP, KeyWebStop},
    {SDL_SCANCODE_AC_FORWARD, KeyWebForward},
    {SDL_SCANCODE_AC_BACK, KeyWebBack},
    {SDL_SCANCODE_COMPUTER, KeyMyComputer},
    {SDL_SCANCODE_MAIL, KeyMail},
    {SDL_SCANCODE_MEDIASELECT, KeyMediaSelect},
};

using cScancodeTable = std::array<unsigned char, SDL_NUM_SCANCODES>;

// Spreads the rows over an array with one place for each scancode. For example the rows for
// SDL_SCANCODE_RETURN and SDL_SCANCODE_RETURN2 fill two places with the same KeyEnter.
constexpr cScancodeTable BuildScancodeTable()
{
    // The braces set every place to 0, which is what a scancode without a row keeps.
    cScancodeTable table{};
    // If a scancode were listed twice, the later row would win without any warning. Key codes must
    // fit in one byte, because the cast would cut a larger value silently.
    for (const sScancodeKey& entry : kScancodeKeys)
        table[entry.scancode] = static_cast<unsigned char>(entry.key);
    return table;
}

// Being constexpr, the table is complete before any code runs, so it does not depend on start-up
// order. A row whose scancode lay outside the array would stop the build.
constexpr cScancodeTable kScancodeTable = BuildScancodeTable();
} // namespace

// Takes a plain int, so callers need no SDL type, and accepts any value.
int KeyCodeFromScancode(int scancode)
{
    // Keeps the index inside the array: valid scancodes run from 0 to SDL_NUM_SCANCODES - 1, and a
    // negative one would read before its start.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return KeyNone;
    // The stored byte is unsigned, so codes above 127 come back as positive numbers.
    return kScancodeTable[scancode];
}
} // namespace platform
