#pragma once

#include "platform/Window.h"

#include <string>

union SDL_Event;

namespace platform
{
class SdlJoysticks;

// Fills event from an SDL keyboard, text, mouse or joystick event; false (event left
// alone) for anything else and for input the game has no code for.
bool TranslateInputEvent(const SDL_Event& sdlEvent, const SdlJoysticks& joysticks, Event& event);

// UTF-8 to UTF-16 without the control characters (Tab, Escape, Delete ...), which
// typed text never contains. Malformed bytes become U+FFFD.
std::u16string TypedTextFromUtf8(const char* text);

// Adds one typed character to out, in UTF-16; nothing for a control character or a
// value that is no character (a surrogate, past U+10FFFF).
void AppendTypedCharacter(char32_t c, std::u16string& out);
} // namespace platform
