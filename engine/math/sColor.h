#pragma once

#include "engine/core/Types.h"

// Splits a packed A8R8G8B8 colour into its four channels, each byte divided by 255.
void UnpackArgb(u32 argb, f32* a, f32* r, f32* g, f32* b);

// A colour as four floats, red, green, blue, alpha, each 0..1. The device receives it packed as
// A8R8G8B8 with alpha in the top byte.
struct sColor
{
    constexpr sColor() = default;
    constexpr sColor(f32 r, f32 g, f32 b, f32 a) : r(r), g(g), b(b), a(a) {}

    // Sets the four channels from a packed A8R8G8B8 value.
    sColor& SetArgb(u32 argb);
    // The channel-wise minimum of this and other: how a world colour combines a parent's with a child's.
    sColor Min(const sColor& other) const;

    constexpr bool operator==(const sColor& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    constexpr bool operator!=(const sColor& c) const { return !(*this == c); }

    f32 r = 0.0f;
    f32 g = 0.0f;
    f32 b = 0.0f;
    f32 a = 0.0f;
};
