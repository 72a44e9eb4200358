/*
 * Turns the bytes of a packed colour into float channels and combines two colours channel by
 * channel; SetArgb passes its own fields to UnpackArgb, while Min changes neither operand.
 */
#include "engine/math/sColor.h"

#include <algorithm>

void UnpackArgb(u32 argb, f32* a, f32* r, f32* g, f32* b)
{
    *a = static_cast<f32>((argb >> 24) & 0xFF) / 255.0f;
    *r = static_cast<f32>((argb >> 16) & 0xFF) / 255.0f;
    *g = static_cast<f32>((argb >> 8) & 0xFF) / 255.0f;
    *b = static_cast<f32>(argb & 0xFF) / 255.0f;
}

sColor& sColor::SetArgb(u32 argb)
{
    UnpackArgb(argb, &a, &r, &g, &b);
    return *this;
}

sColor sColor::Min(const sColor& other) const
{
    return {std::min(r, other.r), std::min(g, other.g), std::min(b, other.b), std::min(a, other.a)};
}
