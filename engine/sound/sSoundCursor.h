#pragma once

#include "engine/core/Types.h"

// One channel's read position in a shared decoder; the decoder interprets the position (a
// byte offset for WAV, a PCM frame for Ogg Vorbis).
struct sSoundCursor
{
    // Set by the decoder when a non-looping read reached the end of the data.
    u8 ended = 0;
    // The decoder wraps to the start of the data instead of ending.
    u8 loop = 0;
    i64 position = 0;
};
