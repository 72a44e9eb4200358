#include "engine/graphics/GraphicsHelpers.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"
#include "support/BackBuffer.h"
#include "support/OffscreenWindow.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The window (and with it the OpenGL driver) stays until the process ends: a driver unloaded early
// leaves blocks behind that can no longer be told apart from ours, and the slow unwinder that could
// tell them apart deadlocks against the software driver's code generator.

namespace
{
namespace fs = std::filesystem;

struct sVertex
{
    f32 x, y, z;
    u32 color;
    f32 u, v;
};
constexpr i32 kFvfXyzDiffuseTex1 = 0x142;

// Corners bottom-left, top-left, top-right, bottom-right of the y-up logical screen: the quad index
// buffer's (0, 1, 2), (2, 3, 0) then runs clockwise as seen, the side that is drawn.
void AddQuad(std::vector<sVertex>& out, f32 x0, f32 y0, f32 x1, f32 y1, u32 color)
{
    out.push_back({x0, y0, 0, color, 0, 1});
    out.push_back({x0, y1, 0, color, 0, 0});
    out.push_back({x1, y1, 0, color, 1, 0});
    out.push_back({x1, y0, 0, color, 1, 1});
}

sDisplayInfo BigScreen()
{
    return {1920, 1080, {{800, 600}, {1024, 768}, {1280, 800}, {1920, 1080}}};
}

sGraphicsSettings Settings(i32 width, i32 height, bool windowed)
{
    sGraphicsSettings settings;
    settings.width = width;
    settings.height = height;
    settings.windowed = windowed;
    return settings;
}

using sPixel = sRgba;

// The real device in a window on SDL's off-screen driver, with a private HOME.
class GraphicsOnGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cGraphics::SetDisplayQuery(&BigScreen);
        ASSERT_TRUE(OpenOffscreenWindow(m_home, "kv2_graphics_test", "graphics"));
    }

    void TearDown() override
    {
        m_vertices.reset();
        // The device goes; the window stays (see the top of the file).
        delete cGraphics::PeekInstance();
        cGraphics::SetDisplayQuery(nullptr);
    }

    // One frame the way the engine draws: two quads on the screen, a render target
    // drawn into and shown as a third quad. Returns the back buffer before presenting.
    sFrame DrawScene(cGraphics& graphics)
    {
        platform::RenderDevice* device = graphics.GetDevice();
        if (!m_vertices)
        {
            m_vertices = std::make_unique<cVertexBuffer>(kFvfXyzDiffuseTex1, nullptr, 0);
            m_vertices->SetDynamic(true);
        }
        std::vector<sVertex> quads;
        AddQuad(quads, 100, 100, 300, 200, 0xFFFF0000); // red, lower left
        AddQuad(quads, 500, 400, 700, 600, 0x8000FF00); // half-transparent green
        AddQuad(quads, 0, 0, 1024, 768, 0xFF0000FF);    // blue, fills the render target
        AddQuad(quads, 256, 192, 768, 576, 0xFFFFFF00); // yellow, its middle quarter
        AddQuad(quads, 600, 100, 900, 300, 0xFFFFFFFF); // the render target on the screen
        m_vertices->SetVertices(quads.data(), static_cast<u32>(quads.size()));

        cMatrix projection;
        projection.SetOrthoOffCenter(0, 1024, 0, 768, 1, 2000);
        const cMatrix view(cVector3d(0, 0, 1800));
        const platform::Viewport game{int(GetRenderState().gameViewport.x),
                                      int(GetRenderState().gameViewport.y),
                                      int(GetRenderState().gameViewport.width),
                                      int(GetRenderState().gameViewport.height),
                                      0.0f,
                                      1.0f};

        graphics.BeginFrame();
        device->SetTransform(platform::TransformType::View, &view.m[0][0]);
        device->SetTransform(platform::TransformType::Projection, &projection.m[0][0]);
        graphics.SetWorldMatrix(cMatrix::Identity);
        device->SetTexture(0, platform::kNoTexture);
        m_vertices->Bind();
        graphics.GetQuadIndexBuffer().Bind();
        graphics.DrawIndexedTriangles(8, 4);

        graphics.PushRenderTarget();
        ClearDepthBuffer();
        // Drawn from quad 2 on: the index buffer names vertices from 0, so shift the source.
        cVertexBuffer inner(kFvfXyzDiffuseTex1, nullptr, 0);
        inner.SetVertices(quads.data() + 8, 8);
        inner.Bind();
        graphics.DrawIndexedTriangles(8, 4);
        cTexture* target = graphics.PopRenderTarget();
        device->SetViewport(game);

        cVertexBuffer shown(kFvfXyzDiffuseTex1, nullptr, 0);
        shown.SetVertices(quads.data() + 16, 4);
        shown.Bind();
        target->Bind(0);
        graphics.DrawIndexedTriangles(4, 2);
        device->SetTexture(0, platform::kNoTexture);

        sFrame frame;
        EXPECT_TRUE(device->ReadBackBuffer(frame.rgba, frame.width, frame.height));
        graphics.EndFrame();
        return frame;
    }

    std::unique_ptr<cVertexBuffer> m_vertices;

private:
    cTestHome m_home{"graphics_gl_test_"};
};

TEST_F(GraphicsOnGlTest, AResetToAnotherModeDrawsTheSameAgain)
{
    cGraphics* graphics = cGraphics::GetInstance();
    graphics->SetTextureMemoryThreshold(0x6C00000);
    ASSERT_TRUE(graphics->Init(Settings(1024, 768, true)));
    ASSERT_TRUE(graphics->CanRender());

    const sFrame first = DrawScene(*graphics);
    ASSERT_EQ(first.width, 1024);
    ASSERT_EQ(first.height, 768);
    if (const char* dump = std::getenv("KV2_DUMP_FRAMES"))
        platform::SavePng(std::string(dump) + "/first.png", first.rgba, first.width, first.height);
    const sPixel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, yellow{255, 255, 0, 255}, black{0, 0, 0, 255};
    // Logical (x, y) with y up lands on back-buffer row 767 - y.
    EXPECT_EQ(first.At(200, 767 - 150), red);
    EXPECT_EQ(first.At(50, 767 - 50), black);
    const sPixel green = first.At(600, 767 - 500);
    EXPECT_NEAR(green.g, 128, 2);
    EXPECT_EQ(green.r, 0);
    // The render target, shrunk onto (600, 100)-(900, 300): blue border, yellow middle.
    EXPECT_EQ(first.At(610, 767 - 110), blue);
    EXPECT_EQ(first.At(750, 767 - 200), yellow);

    // Full screen at the same size, then a pillarboxed window, then back.
    ASSERT_TRUE(graphics->Reset(Settings(1024, 768, false)));
    const sFrame fullscreen = DrawScene(*graphics);
    ASSERT_EQ(fullscreen.width, 1024);
    EXPECT_TRUE(fullscreen.rgba == first.rgba) << "full screen drew differently";

    ASSERT_TRUE(graphics->Reset(Settings(1280, 800, true)));
    ASSERT_TRUE(graphics->IsLetterboxed());
    const sFrame wide = DrawScene(*graphics);
    ASSERT_EQ(wide.width, 1280);
    ASSERT_EQ(wide.height, 800);
    // Black bars left and right of the 1066-pixel game viewport at x 107.
    EXPECT_EQ(wide.At(50, 400), black);
    EXPECT_EQ(wide.At(1250, 400), black);
    // Logical (200, 150) -> (107 + 200 * 1066 / 1024, 799 - 150 * 800 / 768).
    EXPECT_EQ(wide.At(107 + 208, 799 - 156), red);
    EXPECT_EQ(wide.At(107 + 781, 799 - 208), yellow);

    ASSERT_TRUE(graphics->Reset(Settings(1024, 768, true)));
    const sFrame again = DrawScene(*graphics);
    ASSERT_EQ(again.width, 1024);
    EXPECT_TRUE(again.rgba == first.rgba) << "the reset did not restore the same drawing";
    EXPECT_EQ(graphics->GetRenderTargetCount(), 1u);
}
} // namespace
