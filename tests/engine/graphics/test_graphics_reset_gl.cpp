#include "engine/graphics/GraphicsHelpers.h"
#include "engine/graphics/cCamera.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/cVertexBuffer.h"
#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"
#include "support/BackBuffer.h"
#include "support/DefaultCamera.h"
#include "support/OffscreenWindow.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cmath>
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

namespace
{
// Six vertices of a quad for a triangle list, clockwise as the default camera sees it.
void AddListQuad(std::vector<sVertex>& out, f32 x0, f32 y0, f32 x1, f32 y1, f32 z, u32 color)
{
    const sVertex bl{x0, y0, z, color, 0, 1}, tl{x0, y1, z, color, 0, 0}, tr{x1, y1, z, color, 1, 0},
        br{x1, y0, z, color, 1, 1};
    for (const sVertex& v : {bl, tl, tr, tr, br, bl})
        out.push_back(v);
}

cMatrix Scaling(f32 x, f32 y, f32 z)
{
    cMatrix m = cMatrix::Identity;
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}
} // namespace

// One frame through cGraphics and the game's default camera, on the plain screen and on a pillarboxed
// one: where logical points land, and the device rules the engine relies on (culling, clip box, depth,
// blending, a render target pushed, filled, drawn into and popped).
TEST_F(GraphicsOnGlTest, TheDefaultCameraDrawsTheLogicalScreenByTheDeviceRules)
{
    cGraphics* graphics = cGraphics::GetInstance();
    graphics->SetTextureMemoryThreshold(0x6C00000);
    ASSERT_TRUE(graphics->Init(Settings(1024, 768, true)));

    enum : u32
    {
        kRed = 0xFFFF0000,
        kGreen = 0xFF00FF00,
        kBlue = 0xFF0000FF,
        kYellow = 0xFFFFFF00,
        kWhite = 0xFFFFFFFF,
    };
    std::vector<sVertex> v;
    AddListQuad(v, 99.5f, 99.5f, 299.5f, 199.5f, 0, kRed);     // quad 0: exact pixel edges
    AddListQuad(v, -500, 100, -400, 200, 0, kWhite);           // 1: drawn mirrored
    AddListQuad(v, 550, 50, 750, 250, 0, kGreen);              // 2: drawn through a clip box
    AddListQuad(v, 100, 400, 200, 500, -100, 0x00FFFFFF);      // 3: near and fully transparent
    AddListQuad(v, 50, 350, 250, 550, 100, kBlue);             // 4: far, drawn after it
    AddListQuad(v, 300, 350, 500, 550, 0, kBlue);              // 5: blended over
    AddListQuad(v, 300, 350, 500, 550, 0, 0x80FFFFFF);         // 6: half-transparent white
    AddListQuad(v, 0, 0, 512, 384, 0, kYellow);                // 7: into the render target
    AddListQuad(v, 600.5f, 400.5f, 900.5f, 600.5f, 0, kWhite); // 8: the render target shown

    struct sCase
    {
        sGraphicsSettings settings;
        i32 x, width, height; // the game viewport
    } cases[] = {
        {Settings(1024, 768, true), 0, 1024, 768},
        {Settings(1280, 800, true), 107, 1066, 800},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.settings.width);
        ASSERT_TRUE(graphics->Reset(c.settings));
        ASSERT_EQ(graphics->IsLetterboxed(), c.x != 0);
        cVertexBuffer buffer(kFvfXyzDiffuseTex1, nullptr, 0);
        buffer.SetVertices(v.data(), u32(v.size()));
        cCamera camera;
        SetDefaultCamera(camera);
        cCamera clipped;
        SetDefaultCamera(clipped);
        clipped.SetClipRect(true, cBoundingBox(cVector3d(600, 100, -1), cVector3d(700, 200, 1)));
        auto draw = [&](int quad) { graphics->DrawTriangles(u32(quad) * 6, 2); };

        graphics->BeginFrame();
        camera.Apply();
        graphics->SetWorldMatrix(cMatrix::Identity);
        buffer.Bind();

        // Made by the first push and filled; after a reset the stack's target is made again unfilled.
        const bool fresh = graphics->GetRenderTargetCount() == 0;
        graphics->PushRenderTarget();
        ClearDepthBuffer();
        draw(7);
        cTexture* target = graphics->PopRenderTarget();
        ASSERT_NE(target, nullptr);
        // A new target starts as 0x303030 with alpha 0; the yellow quad covers its lower-left quarter.
        sFrame inside;
        ASSERT_TRUE(
            graphics->GetDevice()->ReadPixels(target->GetHandle(), inside.rgba, inside.width, inside.height));
        ASSERT_EQ(inside.width, c.settings.width);
        EXPECT_EQ(inside.At(inside.width / 4, inside.height * 3 / 4), (sPixel{255, 255, 0, 255}));
        if (fresh)
        {
            EXPECT_EQ(inside.At(inside.width * 3 / 4, inside.height / 4), (sPixel{0x30, 0x30, 0x30, 0}));
        }
        camera.Apply();
        ClearDepthBuffer();

        draw(0);
        graphics->SetWorldMatrix(Scaling(-1, 1, 1));
        draw(1);
        graphics->SetWorldMatrix(cMatrix::Identity);
        clipped.Apply();
        draw(2);
        camera.Apply();
        for (int quad : {3, 4, 5, 6})
            draw(quad);
        target->Bind(0);
        draw(8);
        graphics->GetDevice()->SetTexture(0, platform::kNoTexture);

        sFrame frame;
        ASSERT_TRUE(graphics->GetDevice()->ReadBackBuffer(frame.rgba, frame.width, frame.height));
        graphics->EndFrame();
        ASSERT_EQ(frame.width, c.settings.width);
        ASSERT_EQ(frame.height, c.settings.height);
        if (const char* dump = std::getenv("KV2_DUMP_FRAMES"))
            platform::SavePng(std::string(dump) + "/camera_" + std::to_string(frame.width) + ".png",
                              frame.rgba, frame.width, frame.height);

        // The back-buffer pixel whose centre shows logical (x, y): pixel centres sit on whole
        // coordinates, and the logical y runs up from the bottom of the game viewport.
        auto at = [&](f32 x, f32 y)
        {
            return frame.At(c.x + int(std::floor(x * f32(c.width) / 1024.0f)),
                            int(std::floor((768.0f - y) * f32(c.height) / 768.0f)));
        };
        const sPixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255},
            yellow{255, 255, 0, 255};
        const struct
        {
            const char* what;
            f32 x, y;
            sPixel expected;
        } probes[] = {
            {"red inside", 200, 150, red},
            {"left of red", 95, 150, black},
            {"above red", 200, 205, black},
            {"mirrored quad culled", 450, 150, black},
            {"inside the clip box", 650, 150, green},
            {"clipped left", 575, 150, black},
            {"clipped right", 725, 150, black},
            {"clipped below", 650, 75, black},
            {"clipped above", 650, 225, black},
            {"transparent but nearer", 150, 450, black},
            {"far quad elsewhere", 75, 375, blue},
            {"render target, drawn part", 675, 450, yellow},
            {"render target, the rest transparent", 825, 550, black},
        };
        for (const auto& p : probes)
        {
            SCOPED_TRACE(p.what);
            EXPECT_EQ(at(p.x, p.y), p.expected);
        }
        const sPixel blended = at(400, 450);
        EXPECT_NEAR(blended.r, 128, 2);
        EXPECT_NEAR(blended.g, 128, 2);
        EXPECT_EQ(blended.b, 255);
        if (c.x != 0)
        {
            EXPECT_EQ(frame.At(c.x - 1, 400), black) << "left bar";
            EXPECT_EQ(frame.At(c.x + c.width, 400), black) << "right bar";
            continue;
        }
        // On the plain screen the red quad covers exactly its 200 x 100 pixels.
        int redPixels = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                redPixels += frame.At(x, y) == red;
        EXPECT_EQ(redPixels, 200 * 100);
        EXPECT_EQ(frame.At(100, 768 - 100), red);
        EXPECT_EQ(frame.At(299, 768 - 199), red);
        EXPECT_EQ(frame.At(99, 768 - 100), black);
        EXPECT_EQ(frame.At(300, 768 - 199), black);
    }
}
