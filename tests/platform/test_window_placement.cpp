// Where a window goes when its mode changes: the asked place the first time, afterwards where it
// was with its centre kept, and always its frame (title bar first) on the screen.
#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

namespace
{
using platform::FrameExtents;
using platform::PlaceWindowed;
using platform::WindowRect;

// A frame with a 24-pixel title bar and 2-pixel borders, on a 1280 x 1024 screen whose top 30
// pixels a panel takes.
const FrameExtents kFrame{2, 24, 2, 2};
const WindowRect kScreen{0, 30, 1280, 994};

struct sCase
{
    const char* what;
    bool placed;
    WindowRect current;
    int askedX, askedY;
    int width, height;
    FrameExtents frame;
    WindowRect screen;
    int x, y;
};

const sCase kCases[] = {
    {"first showing: the asked place", false, {}, 100, 200, 1024, 768, kFrame, kScreen, 100, 200},
    {"first showing at the corner: title bar below the panel",
     false,
     {},
     0,
     0,
     1024,
     768,
     kFrame,
     kScreen,
     2,
     54},
    {"smaller: centre kept", true, {150, 90, 1024, 768}, 0, 0, 800, 600, kFrame, kScreen, 262, 174},
    {"larger: centre kept", true, {262, 174, 800, 600}, 0, 0, 1024, 768, kFrame, kScreen, 150, 90},
    {"same size: not moved, whatever was asked",
     true,
     {400, 300, 800, 600},
     0,
     0,
     800,
     600,
     kFrame,
     kScreen,
     400,
     300},
    {"larger at the corner: stays on the screen",
     true,
     {2, 54, 800, 600},
     0,
     0,
     1024,
     768,
     kFrame,
     kScreen,
     2,
     54},
    {"larger at the far corner: pulled back in",
     true,
     {476, 420, 800, 600},
     0,
     0,
     1024,
     768,
     kFrame,
     kScreen,
     254,
     254},
    {"too large: title bar and left edge on the screen",
     true,
     {100, 100, 800, 600},
     0,
     0,
     1400,
     1100,
     kFrame,
     kScreen,
     2,
     54},
    {"no frame known: the client area on the screen",
     false,
     {},
     -40,
     -10,
     1024,
     768,
     FrameExtents(),
     kScreen,
     0,
     30},
    {"screen unknown: only the centre rule",
     true,
     {-500, -500, 1024, 768},
     0,
     0,
     800,
     600,
     kFrame,
     WindowRect(),
     -388,
     -416},
    {"first showing on a second screen to the right",
     false,
     {},
     1300,
     10,
     800,
     600,
     kFrame,
     WindowRect{1280, 0, 1920, 1080},
     1300,
     24},
};

TEST(WindowPlacement, EachCaseGoesWhereThePlayerExpects)
{
    for (const sCase& c : kCases)
    {
        const WindowRect placed = PlaceWindowed(c.placed ? &c.current : nullptr, c.askedX, c.askedY, c.width,
                                                c.height, c.frame, c.screen);
        EXPECT_EQ(placed.x, c.x) << c.what;
        EXPECT_EQ(placed.y, c.y) << c.what;
        EXPECT_EQ(placed.width, c.width) << c.what;
        EXPECT_EQ(placed.height, c.height) << c.what;
    }
}

// Ticked and cleared again and again, a window comes back to the very pixel it started on.
TEST(WindowPlacement, BackAndForthDoesNotDrift)
{
    WindowRect window{151, 93, 1024, 768};
    for (int i = 0; i < 10; ++i)
    {
        window = PlaceWindowed(&window, 0, 0, i % 2 ? 1024 : 800, i % 2 ? 768 : 600, kFrame, kScreen);
    }
    EXPECT_EQ(window.x, 151);
    EXPECT_EQ(window.y, 93);
    EXPECT_EQ(window.width, 1024);
}
} // namespace
