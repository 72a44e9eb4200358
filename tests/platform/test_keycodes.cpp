/*
 * Checks KeyCodeFromScancode, which turns an SDL scancode into a key code from 0 to 255, against
 * literal values. A table and the letter rows pin down single codes, a list of unmapped scancodes
 * expects KeyNone, and the last test walks the whole SDL range to find two keys that collide. The
 * tests share no state, but a changed mapping can concern more than one of them.
 */
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include <map>

namespace
{
using namespace platform;

TEST(KeyCodes, ScancodesMapToTheKeyCodesTheDataUses)
{
    struct Case
    {
        SDL_Scancode scancode;
        int key;
    };
    // In the pairs below an extended key has its plain partner's code plus 0x80: left Ctrl 0x1D
    // gives right Ctrl 0x9D, keypad 8 at 0x48 gives Up at 0xC8, slash 0x35 gives keypad divide
    // 0xB5. Right Shift does not follow this and has a code of its own, 0x36.
    const Case cases[] = {
        // The codes game data names.
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F2, 0x3C},
        {SDL_SCANCODE_F3, 0x3D},
        {SDL_SCANCODE_F4, 0x3E},
        {SDL_SCANCODE_F5, 0x3F},
        {SDL_SCANCODE_F6, 0x40},
        {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        // Rows of the main block.
        {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_L, 0x26},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_GRAVE, 0x29},
        // Modifiers, left plain and right extended.
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_RGUI, 0xDC},
        // The extended navigation block.
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_HOME, 0xC7},
        {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_DELETE, 0xD3},
        // The keypad: digits share the plain codes, Enter and divide are extended.
        {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_8, 0x48},
        {SDL_SCANCODE_KP_9, 0x49},
        {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_4, 0x4B},
        {SDL_SCANCODE_KP_5, 0x4C},
        {SDL_SCANCODE_KP_6, 0x4D},
        {SDL_SCANCODE_KP_PLUS, 0x4E},
        {SDL_SCANCODE_KP_1, 0x4F},
        {SDL_SCANCODE_KP_2, 0x50},
        {SDL_SCANCODE_KP_3, 0x51},
        {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
        // Locks and the rest.
        {SDL_SCANCODE_CAPSLOCK, 0x3A},
        {SDL_SCANCODE_SCROLLLOCK, 0x46},
        {SDL_SCANCODE_PRINTSCREEN, 0xB7},
        {SDL_SCANCODE_PAUSE, 0xC5},
        {SDL_SCANCODE_APPLICATION, 0xDD},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_NONUSHASH, 0x2B},
        {SDL_SCANCODE_AUDIOMUTE, 0xA0},
        {SDL_SCANCODE_VOLUMEUP, 0xB0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
}

TEST(KeyCodes, LettersFollowTheKeyboardRows)
{
    // Row by row as the keys sit, each row numbered on from its first key.
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const int firsts[] = {0x10, 0x1E, 0x2C};
    int letters = 0;
    for (int r = 0; r < 3; ++r)
    {
        for (int i = 0; rows[r][i]; ++i)
        {
            // SDL numbers the letter scancodes alphabetically without gaps, so the offset from A
            // finds the key: Q is A + 16. The expected code counts along the row instead, so W, at
            // i = 1 in the first row, must give 0x11.
            const auto scancode = SDL_Scancode(SDL_SCANCODE_A + (rows[r][i] - 'A'));
            EXPECT_EQ(KeyCodeFromScancode(scancode), firsts[r] + i) << rows[r][i];
            ++letters;
        }
    }
    // Guards the row strings themselves: a letter dropped from one would otherwise go untested
    // unnoticed. 10 + 9 + 7 = 26.
    EXPECT_EQ(letters, 26);
}

TEST(KeyCodes, UnknownAndOutOfRangeScancodesHaveNoKey)
{
    // The first four lie inside SDL's range but have no key code; the others lie outside it on
    // both sides. SDL_NUM_SCANCODES is one past the last scancode, so it catches an off-by-one in
    // a bounds check.
    for (int scancode : {int(SDL_SCANCODE_UNKNOWN), int(SDL_SCANCODE_F24), int(SDL_SCANCODE_KP_HEXADECIMAL),
                         int(SDL_SCANCODE_MODE), -1, -1000, int(SDL_NUM_SCANCODES), 100000})
        EXPECT_EQ(KeyCodeFromScancode(scancode), KeyNone) << scancode;
}

TEST(KeyCodes, OnlyKnownAliasesShareAKeyCode)
{
    // Scancodes that name the same physical key (or the same function) on some keyboards.
    const std::map<int, int> aliases = {
        {SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_BACKSLASH}, {SDL_SCANCODE_SYSREQ, SDL_SCANCODE_PRINTSCREEN},
        {SDL_SCANCODE_AUDIOMUTE, SDL_SCANCODE_MUTE},      {SDL_SCANCODE_AC_HOME, SDL_SCANCODE_WWW},
        {SDL_SCANCODE_RETURN2, SDL_SCANCODE_RETURN},
    };
    // Maps each key code to the first scancode that gave it. The scan goes upwards, so the lower
    // scancode becomes the owner, and an alias has to be listed as higher scancode to lower.
    std::map<int, int> owner;
    int mapped = 0;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
    {
        const int key = KeyCodeFromScancode(scancode);
        ASSERT_GE(key, 0);
        ASSERT_LT(key, 256);
        // Unmapped scancodes share KeyNone and would otherwise count as repeats of each other.
        if (key == KeyNone)
            continue;
        ++mapped;
        // On a repeat emplace changes nothing and returns the earlier owner, which the alias must
        // name.
        auto [it, first] = owner.emplace(key, scancode);
        if (first)
            continue;
        auto alias = aliases.find(scancode);
        const bool known = alias != aliases.end() && alias->second == it->second;
        EXPECT_TRUE(known) << SDL_GetScancodeName(SDL_Scancode(scancode)) << " repeats code " << key << " of "
                           << SDL_GetScancodeName(SDL_Scancode(it->second));
    }
    // Catches an alias that is listed but not mapped: a mapped scancode is either a new owner or a
    // repeat, so the repeats must number exactly the listed aliases.
    EXPECT_EQ(mapped, int(owner.size() + aliases.size()));
    // Every key of a full-size keyboard: 104 keys and the ISO extra one.
    EXPECT_GE(owner.size(), 105u);
}
} // namespace
