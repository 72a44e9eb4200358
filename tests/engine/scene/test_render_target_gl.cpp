#include "engine/core/Singletone.h"
#include "engine/graphics/cCamera.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/scene/cSceneCamera.h"
#include "engine/scene/cSceneGameVB.h"
#include "engine/scene/cSceneManager.h"
#include "engine/scene/cSceneRenderTarget.h"
#include "platform/RenderDevice.h"
#include "support/BackBuffer.h"
#include "support/ColoredRects.h"
#include "support/DefaultCamera.h"
#include "support/OffscreenWindow.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The window (and with it the OpenGL driver) stays until the process ends: a driver unloaded early
// leaves blocks behind that can no longer be told apart from ours.

namespace
{
namespace fs = std::filesystem;

sDisplayInfo BigScreen()
{
    return {1920, 1080, {{1024, 768}, {1280, 800}, {1920, 1080}}};
}

sGraphicsSettings Settings(i32 width, i32 height)
{
    sGraphicsSettings settings;
    settings.width = width;
    settings.height = height;
    settings.windowed = true;
    return settings;
}

// In ints, so that differences can go below zero; the frame's alpha plays no part here.
struct sPixel
{
    int r, g, b;
    sPixel(int red, int green, int blue) : r(red), g(green), b(blue) {}
    sPixel(const sRgba& pixel) : r(pixel.r), g(pixel.g), b(pixel.b) {}
};

// The back buffer may differ from the exact value by rounding in the driver's blending.
::testing::AssertionResult Near(const sPixel& actual, const sPixel& expected)
{
    const int tolerance = 2;
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not near (" << expected.r
           << ", " << expected.g << ", " << expected.b << ")";
}

// The scene on the real OpenGL device in a window on SDL's off-screen driver, with a private HOME.
class RenderTargetOnGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cGraphics::SetDisplayQuery(&BigScreen);
        ASSERT_TRUE(StartOffscreenGraphics(m_home, "kv2_render_target_test", "render target"));
        graphics = cGraphics::GetInstance();

        manager = cSceneManager::GetInstance();
        // What the game does at start-up.
        SetDefaultCamera(manager->GetCamera()->camera);

        // The picture: a 200 x 100 rectangle at (100, 100), red over green, inside the target.
        target = new cSceneRenderTarget("target", manager->GetRoot());
        cSceneGameVB* picture = new cSceneGameVB("picture", target);
        std::vector<sColoredVertex> vertices;
        AddRect(vertices, 100, 150, 300, 200, 0xFFFF0000);
        AddRect(vertices, 100, 100, 300, 150, 0xFF00FF00);
        picture->GetVertexBuffer()->SetFormat(kFvfXyzDiffuse, nullptr, 0);
        picture->GetVertexBuffer()->SetVertices(vertices.data(), u32(vertices.size()));
    }

    void TearDown() override
    {
        // The scene's buffers go before the device; the window stays (see the top of the file).
        delete cSceneManager::PeekInstance();
        delete cGraphics::PeekInstance();
        cGraphics::SetDisplayQuery(nullptr);
    }

    // One frame as the game draws it; the back buffer before presenting.
    sFrame Frame()
    {
        graphics->BeginFrame();
        manager->Update(0.02f);
        manager->Render();
        sFrame frame;
        EXPECT_TRUE(graphics->GetDevice()->ReadBackBuffer(frame.rgba, frame.width, frame.height));
        graphics->EndFrame();
        if (const char* dump = std::getenv("KV2_DUMP_FRAMES"))
            platform::SavePng(std::string(dump) + "/render_target_" + std::to_string(m_dumped++) + ".png",
                              frame.rgba, frame.width, frame.height);
        return frame;
    }

    cGraphics* graphics = nullptr;
    cSceneManager* manager = nullptr;
    cSceneRenderTarget* target = nullptr;

private:
    cTestHome m_home{"render_target_gl_test_"};
    int m_dumped = 0;
};

const sPixel kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlack{0, 0, 0};

TEST_F(RenderTargetOnGlTest, TargetShowsItsSubtreeUprightWhereItWouldHaveBeenDrawn)
{
    // Inactive: the picture is drawn straight onto the screen.
    const sFrame direct = Frame();
    ASSERT_EQ(direct.width, 1024);
    ASSERT_EQ(direct.height, 768);
    // Logical (x, y) with y up lands on back-buffer row 767 - y.
    EXPECT_TRUE(Near(direct.At(200, 767 - 175), kRed));
    EXPECT_TRUE(Near(direct.At(200, 767 - 125), kGreen));
    EXPECT_EQ(graphics->GetRenderTargetCount(), 0u);

    // Forced: the same picture through the target, pixel for pixel, and transparent around it.
    target->GetProperties().SetProperty("force", "1");
    const sFrame through = Frame();
    EXPECT_EQ(graphics->GetRenderTargetCount(), 1u);
    EXPECT_TRUE(Near(through.At(200, 767 - 175), kRed)) << "upright: red stays on top";
    EXPECT_TRUE(Near(through.At(200, 767 - 125), kGreen));
    EXPECT_TRUE(Near(through.At(50, 767 - 50), kBlack)) << "the fill's alpha is 0";
    // The edges land on the same pixels: no half-pixel blur, no shift.
    for (int x : {99, 100, 101, 299, 300})
        for (int y : {767 - 99, 767 - 100, 767 - 101, 767 - 150, 767 - 151, 767 - 199, 767 - 200})
        {
            const sPixel a = direct.At(x, y), b = through.At(x, y);
            EXPECT_TRUE(Near(b, a)) << "at " << x << ", " << y;
        }
}

TEST_F(RenderTargetOnGlTest, TargetIsTintedByItsOwnColourAndFilledWithItsFillColour)
{
    target->GetProperties().SetProperty("force", "1");
    target->GetTransform().SetColor(0.5f, 1.0f, 1.0f, 1.0f);
    // An opaque fill shows where nothing was drawn.
    target->GetProperties().SetProperty("fill_color", "ff203040");
    const sFrame frame = Frame();
    EXPECT_TRUE(Near(frame.At(200, 767 - 175), {128, 0, 0}));
    EXPECT_TRUE(Near(frame.At(200, 767 - 125), kGreen));
    EXPECT_TRUE(Near(frame.At(50, 767 - 50), {0x10, 0x30, 0x40}));
}

TEST_F(RenderTargetOnGlTest, PillarboxedScreenShowsTheTargetInsideTheGameViewport)
{
    ASSERT_TRUE(graphics->Reset(Settings(1280, 800)));
    ASSERT_TRUE(graphics->IsLetterboxed());
    target->GetProperties().SetProperty("force", "1");
    const sFrame frame = Frame();
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 800);
    // Logical (x, y) -> (107 + x * 1066 / 1024, 799 - y * 800 / 768); black bars beside x 107..1173.
    EXPECT_TRUE(Near(frame.At(107 + 208, 799 - 182), kRed));
    EXPECT_TRUE(Near(frame.At(107 + 208, 799 - 130), kGreen));
    EXPECT_TRUE(Near(frame.At(50, 400), kBlack));
    EXPECT_TRUE(Near(frame.At(1250, 400), kBlack));
    // Logical (50, 175) is left of the picture: it must not be stretched over it.
    EXPECT_TRUE(Near(frame.At(107 + 52, 799 - 182), kBlack));
}

TEST_F(RenderTargetOnGlTest, PillarboxedTargetWithItsOwnCameraShowsThePictureWhereItLandsDirectly)
{
    ASSERT_TRUE(graphics->Reset(Settings(1280, 800)));
    // The picture moves under a camera of the target's own, placed like the default camera.
    cSceneCamera* camera = new cSceneCamera("lens", target);
    // The eye by the offset, so that the camera's children keep their places.
    camera->GetProperties().SetProperty("offset", "1 0 0 0 1 0 0 0 1 0 0 -1800");
    camera->GetProperties().SetProperty("ortho", "true");
    manager->QueueSetParent(target->GetChildren().front(), camera, cSceneEventHandler());

    Frame(); // the move and the camera's projection take effect in this frame's update
    const sFrame direct = Frame();
    target->GetProperties().SetProperty("force", "1");
    const sFrame through = Frame();
    ASSERT_EQ(through.width, 1280);
    EXPECT_TRUE(Near(direct.At(107 + 208, 799 - 182), kRed)) << "the picture itself";
    // Both edges of the rectangle and the bars beside the game's part, pixel for pixel.
    for (int x : {50, 107 + 100, 107 + 106, 107 + 110, 107 + 208, 107 + 310, 107 + 315, 1250})
        for (int y : {799 - 100, 799 - 130, 799 - 182, 799 - 210, 400})
            EXPECT_TRUE(Near(through.At(x, y), direct.At(x, y))) << "at " << x << ", " << y;
}
} // namespace
