/*
 * Checks how packed colours, alpha in the top byte, become floats from 0 to 1, and how two colours
 * combine by their smaller channels.
 */
#include "engine/math/sColor.h"

#include <gtest/gtest.h>

TEST(Color, UnpackArgbTakesAlphaFromTheTopByte)
{
    f32 a, r, g, b;
    // The four bytes differ, so swapped channels show; 255 must give exactly 1.
    UnpackArgb(0x80FF4001u, &a, &r, &g, &b);
    EXPECT_FLOAT_EQ(a, 128.0f / 255.0f);
    EXPECT_EQ(r, 1.0f);
    EXPECT_FLOAT_EQ(g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(b, 1.0f / 255.0f);
}

TEST(Color, SetArgbStoresRedGreenBlueAlpha)
{
    struct Case
    {
        u32 argb;
        sColor expected;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, {1, 1, 1, 1}}, {0x00000000u, {0, 0, 0, 0}}, {0xFF000000u, {0, 0, 0, 1}},
        {0x00FF0000u, {1, 0, 0, 0}}, {0x0000FF00u, {0, 1, 0, 0}}, {0x000000FFu, {0, 0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        // No case expects 0.5, so a channel left unwritten shows.
        sColor colour(0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_EQ(&colour.SetArgb(c.argb), &colour);
        EXPECT_EQ(colour, c.expected) << std::hex << c.argb;
    }
}

TEST(Color, MinIsChannelWise)
{
    const sColor parent(1.0f, 0.2f, 0.5f, 0.9f);
    const sColor child(0.3f, 0.8f, 0.5f, 1.0f);
    EXPECT_EQ(parent.Min(child), sColor(0.3f, 0.2f, 0.5f, 0.9f));
    EXPECT_EQ(child.Min(parent), sColor(0.3f, 0.2f, 0.5f, 0.9f));
}
