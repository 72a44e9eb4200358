/*
 * Turns SDL's input events into the platform's own Event, keeping no state between calls.
 * TranslateInputEvent picks the case by event type and writes to event only once the input is
 * known to be usable. Typed text takes a longer path: the UTF-8 bytes are decoded one code point
 * at a time, filtered, then appended as UTF-16. Joystick events are matched to a slot through
 * SdlJoysticks, so the game sees slot numbers and not SDL's instance ids.
 */
#include "platform/sdl/SdlInputEvents.h"

#include "platform/KeyCodes.h"
#include "platform/sdl/SdlJoysticks.h"

#include <SDL.h>

namespace platform
{
namespace
{
int TranslateMouseButton(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return MouseButtonLeft;
    case SDL_BUTTON_MIDDLE:
        return MouseButtonMiddle;
    case SDL_BUTTON_RIGHT:
        return MouseButtonRight;
    case SDL_BUTTON_X1:
        return MouseButtonFourth;
    default:
        return MouseButtonOther;
    }
}

bool IsControlCharacter(char32_t c)
{
    // The second range is Delete and the C1 controls, so the two bytes C2 85 (U+0085) are dropped
    // as well.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// One code point from s at i, i moved past it; U+FFFD for a malformed sequence
// (overlong forms, surrogates and values past U+10FFFF included).
char32_t DecodeUtf8(const unsigned char* s, size_t& i)
{
    const unsigned char lead = s[i++];
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes; anything below it is overlong. C0 80 decodes
    // to 0, under 0x80, and so is refused.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1;
        c = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2;
        c = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3;
        c = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k)
    {
        // The offending byte is not consumed, so the next call reads it as a lead byte: E2 41
        // gives U+FFFD and then 'A'.
        if ((s[i] & 0xC0) != 0x80) // the terminator ends here too
            return 0xFFFD;
        // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        c = (c << 6) | (s[i++] & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0xFFFD;
    return c;
}
} // namespace

void AppendTypedCharacter(char32_t c, std::u16string& out)
{
    if (IsControlCharacter(c) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return;
    if (c >= 0x10000)
    {
        // A surrogate pair carries the 20 bits above 0x10000, the high ten first: U+1F600 leaves
        // 0xF600, which gives D83D DE00.
        out += char16_t(0xD800 + ((c - 0x10000) >> 10));
        out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    else
    {
        out += char16_t(c);
    }
}

std::u16string TypedTextFromUtf8(const char* text)
{
    std::u16string out;
    if (!text)
        return out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    // DecodeUtf8 moves i on by at least one byte, even for malformed input, so the loop reaches
    // the terminator.
    while (s[i] != 0)
        AppendTypedCharacter(DecodeUtf8(s, i), out);
    return out;
}

bool TranslateInputEvent(const SDL_Event& e, const SdlJoysticks& joysticks, Event& event)
{
    switch (e.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // The scancode names the key's physical place, whatever the keyboard layout; characters
        // come separately as text input.
        const int key = KeyCodeFromScancode(e.key.keysym.scancode);
        if (key == KeyNone)
            return false;
        event.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        event.key = key;
        event.repeat = e.key.repeat != 0;
        return true;
    }
    case SDL_TEXTINPUT:
    {
        std::u16string text = TypedTextFromUtf8(e.text.text);
        // Text made only of control characters ends up empty and is not reported.
        if (text.empty())
            return false;
        event.type = EventType::TextInput;
        event.text = std::move(text);
        return true;
    }
    case SDL_MOUSEMOTION:
        event.type = EventType::MouseMotion;
        event.x = e.motion.x;
        event.y = e.motion.y;
        event.dx = e.motion.xrel;
        event.dy = e.motion.yrel;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
        event.button = TranslateMouseButton(e.button.button);
        event.clicks = e.button.clicks;
        event.x = e.button.x;
        event.y = e.button.y;
        return true;
    case SDL_MOUSEWHEEL:
        event.type = EventType::MouseWheel;
        // SDL negates the amounts when the direction is flipped, so a flipped -1 becomes 1 here.
        event.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        return true;
    case SDL_JOYAXISMOTION:
    {
        const int slot = joysticks.FindSlot(e.jaxis.which);
        if (slot < 0)
            return false;
        event.type = EventType::JoystickAxis;
        event.joystick = slot;
        event.axis = e.jaxis.axis;
        event.value = e.jaxis.value;
        return true;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    {
        const int slot = joysticks.FindSlot(e.jbutton.which);
        if (slot < 0)
            return false;
        event.type =
            e.type == SDL_JOYBUTTONDOWN ? EventType::JoystickButtonDown : EventType::JoystickButtonUp;
        event.joystick = slot;
        event.button = e.jbutton.button;
        return true;
    }
    default:
        return false;
    }
}
} // namespace platform
