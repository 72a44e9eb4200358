#pragma once

#include "engine/core/Types.h"

// Where one letter sits in the font's image and how far the pen moves around it. The same 24 bytes
// in memory and in the compiled font block. A record of zeros is an empty glyph: a quad of width
// zero that does not move the pen.
struct cFontGlyph
{
    i32 left = 0;
    i32 top = 0;
    i32 right = 0;
    i32 bottom = 0;
    // Pen movement before the quad (XML "left") and after it (XML "right"); never scaled.
    f32 spaceBefore = 0.0f;
    f32 spaceAfter = 0.0f;
};
static_assert(sizeof(cFontGlyph) == 24, "the compiled block stores 24-byte glyph records");
