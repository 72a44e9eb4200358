// The SDL cursors on the off-screen driver, which has no pointer of its own: nothing may fail
// loudly, bad images are refused before SDL sees them, and showing is a plain switch.

#include "platform/sdl/SdlCursors.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

namespace
{
using platform::kNoCursor;

std::vector<std::uint8_t> Pixels(int width, int height)
{
    return std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0xFF);
}

TEST(SdlCursorsWithoutVideo, EveryCallIsHarmless)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    platform::SdlCursors cursors;
    const std::vector<std::uint8_t> pixels = Pixels(32, 32);
    EXPECT_EQ(cursors.CreateColorCursor(pixels.data(), 32, 32, 1, 1), kNoCursor);
    EXPECT_EQ(cursors.CreateArrowCursor(), kNoCursor);
    cursors.SetCursor(7);
    cursors.ShowCursor(false);
    cursors.DestroyCursor(7);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

struct SdlCursorsTest : ::testing::Test
{
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(SdlCursorsTest, BadImagesAreRefused)
{
    platform::SdlCursors cursors;
    const std::vector<std::uint8_t> pixels = Pixels(32, 32);
    struct sCase
    {
        const char* what;
        const std::uint8_t* rgba;
        int width, height, hotX, hotY;
    };
    const sCase cases[] = {
        {"no pixels", nullptr, 32, 32, 1, 1},
        {"no width", pixels.data(), 0, 32, 0, 0},
        {"negative height", pixels.data(), 32, -1, 0, 0},
        {"hot spot right of it", pixels.data(), 32, 32, 32, 0},
        {"hot spot below it", pixels.data(), 32, 32, 0, 32},
        {"negative hot spot", pixels.data(), 32, 32, -1, 3},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(cursors.CreateColorCursor(c.rgba, c.width, c.height, c.hotX, c.hotY), kNoCursor) << c.what;
}

// SDL keeps pointing at the cursor it was given; freeing the shown one must put the default
// back first (the sanitizer sees any use of the freed one).
TEST_F(SdlCursorsTest, FreeingTheShownCursorPutsTheDefaultBack)
{
    platform::SdlCursors cursors;
    const std::vector<std::uint8_t> pixels = Pixels(32, 32);
    const platform::CursorHandle image = cursors.CreateColorCursor(pixels.data(), 32, 32, 15, 15);
    const platform::CursorHandle arrow = cursors.CreateArrowCursor();
    // A driver without pointers makes none; one that has them gives distinct handles.
    if (image != kNoCursor && arrow != kNoCursor)
    {
        EXPECT_NE(image, arrow);
    }
    cursors.SetCursor(arrow);
    cursors.DestroyCursor(arrow);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
    // Unknown and freed handles give the default arrow too.
    cursors.SetCursor(image);
    cursors.SetCursor(12345);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
    cursors.SetCursor(arrow);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
    cursors.DestroyCursor(arrow);
    cursors.DestroyCursor(image);
}

TEST_F(SdlCursorsTest, ShowingIsASwitch)
{
    platform::SdlCursors cursors;
    cursors.ShowCursor(false);
    cursors.ShowCursor(false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    cursors.ShowCursor(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}
} // namespace
