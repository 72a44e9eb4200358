#include "platform/gl/GlRenderDevice.h"
#include "platform/sdl/SdlWindow.h"
#include "support/GlDriver.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using namespace platform;

using Matrix = std::array<float, 16>;

Matrix Identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix Translation(float x, float y, float z)
{
    Matrix m = Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix Scale(float x, float y, float z)
{
    Matrix m = Identity();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

// Left-handed orthographic projection, off centre, depth to [0, 1].
Matrix Ortho(float l, float r, float b, float t, float zn, float zf)
{
    return {2 / (r - l),
            0,
            0,
            0,
            0,
            2 / (t - b),
            0,
            0,
            0,
            0,
            1 / (zf - zn),
            0,
            (l + r) / (l - r),
            (t + b) / (b - t),
            zn / (zn - zf),
            1};
}

struct Vertex
{
    float x, y, z;
    std::uint32_t color; // ARGB
    float u, v;
};
constexpr std::uint32_t kSpriteFvf = FvfXyz | FvfDiffuse | 0x100;

// Two triangles, clockwise as seen on screen: the side that is drawn.
void AddQuad(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, float z, std::uint32_t color,
             float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
{
    const Vertex bl{x0, y0, z, color, u0, v1};
    const Vertex br{x1, y0, z, color, u1, v1};
    const Vertex tr{x1, y1, z, color, u1, v0};
    const Vertex tl{x0, y1, z, color, u0, v0};
    out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

struct Rgba
{
    int r, g, b, a;
};

SDL_Window* CreateRawWindow(int width, int height)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    return SDL_CreateWindow("device test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

// The device on the game window, with the default camera of the engine: orthographic over the logical
// 1024 by 768 screen, the eye at z -1800.
struct GlDeviceTest : ::testing::Test
{
    SdlWindow window;
    std::unique_ptr<RenderDevice> device;
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(window.Create("Sample_2", "device"), Window::CreateResult::Created)
            << window.GetLastErrorText();
        std::string error;
        device = RenderDevice::CreateDefault(window, 1024, 768, false, error);
        ASSERT_TRUE(device) << error;
        PinDriverModules();
        SetCamera(1024, 768);
        device->SetRenderState(RenderState::Lighting, 0);
        device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
        device->SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
        // Stage 0 alone takes the texture's alpha; the engine multiplies in the vertex alpha.
        device->SetTextureStageState(0, TextureStageState::AlphaOp, TextureOpModulate);
        device->Clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f);
    }

    void SetCamera(float w, float h, const Matrix& view = Translation(0, 0, 1800))
    {
        device->SetTransform(TransformType::Projection, Ortho(0, w, 0, h, 1, 2000).data());
        device->SetTransform(TransformType::View, view.data());
        device->SetTransform(TransformType::World, Identity().data());
    }

    void Draw(const std::vector<Vertex>& v)
    {
        device->SetVertexSource(v.data(), static_cast<std::uint32_t>(v.size()),
                                VertexLayout::FromFvf(kSpriteFvf));
        device->DrawPrimitive(0, static_cast<std::uint32_t>(v.size() / 3));
    }

    void DrawQuad(float x0, float y0, float x1, float y1, float z, std::uint32_t color)
    {
        std::vector<Vertex> v;
        AddQuad(v, x0, y0, x1, y1, z, color);
        Draw(v);
    }

    void Read(TextureHandle target = kNoTexture)
    {
        ASSERT_TRUE(device->ReadPixels(target, pixels, width, height));
    }

    Rgba At(int x, int y) const
    {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    int CountMatching(Rgba c) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const Rgba p = At(x, y);
                n += p.r == c.r && p.g == c.g && p.b == c.b;
            }
        return n;
    }

    // A red quad in front of a green one at the same place, on a camera of W by H: only red shows
    // when the bound depth buffer works.
    void ExpectDepthTestingWorks(float w, float h)
    {
        device->SetRenderState(RenderState::Lighting, 0);
        SetCamera(w, h);
        device->Clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f);
        DrawQuad(-0.5f, 0.5f, 99.5f, 50.5f, -100, 0xFFFF0000);
        DrawQuad(-0.5f, 0.5f, 99.5f, 50.5f, 100, 0xFF00FF00); // behind: hidden
        Read();
        EXPECT_EQ(CountMatching({255, 0, 0, 255}), 100 * 50);
    }

    TextureHandle MakeTexture(int w, int h, const std::vector<std::uint8_t>& rgba)
    {
        const TextureHandle t = device->CreateTexture(w, h, TextureFormatA8R8G8B8);
        EXPECT_NE(t, kNoTexture);
        EXPECT_TRUE(device->UploadTexture(t, rgba.data(), rgba.size()));
        return t;
    }
};

#define EXPECT_RGB(pixel, R, G, B)                                                                           \
    do                                                                                                       \
    {                                                                                                        \
        const Rgba p_ = (pixel);                                                                             \
        EXPECT_NEAR(p_.r, R, 2);                                                                             \
        EXPECT_NEAR(p_.g, G, 2);                                                                             \
        EXPECT_NEAR(p_.b, B, 2);                                                                             \
    } while (0)

TEST_F(GlDeviceTest, OrthographicQuadLandsOnLogicalPixelsFromBottomLeft)
{
    EXPECT_EQ(device->GetBackBufferWidth(), 1024);
    EXPECT_EQ(device->GetViewport(), (Viewport{0, 0, 1024, 768, 0.0f, 1.0f}));
    // Pixel centres sit on whole logical coordinates, so a quad reaching half a unit past them covers
    // exactly 100 by 50 pixels at the bottom-left. Vertex colours are ARGB.
    DrawQuad(-0.5f, 0.5f, 99.5f, 50.5f, 0, 0xFFFF0000);
    Read();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    EXPECT_RGB(At(0, 767), 255, 0, 0);
    EXPECT_RGB(At(99, 718), 255, 0, 0);
    EXPECT_RGB(At(100, 767), 0, 0, 0);
    EXPECT_RGB(At(0, 717), 0, 0, 0);
    EXPECT_EQ(CountMatching({255, 0, 0, 255}), 100 * 50);

    // A quad narrower than a pixel around the centre (10, 10) lights that pixel alone.
    device->Clear(ClearTarget, 0xFF000000, 1.0f);
    DrawQuad(9.6f, 9.6f, 10.4f, 10.4f, 0, 0xFF00FF00);
    Read();
    EXPECT_EQ(CountMatching({0, 255, 0, 255}), 1);
    EXPECT_RGB(At(10, 758), 0, 255, 0);
}

TEST_F(GlDeviceTest, ClearStaysInsideTheViewport)
{
    device->SetViewport({100, 200, 50, 40, 0.0f, 1.0f});
    device->Clear(ClearTarget, 0xFF0000FF, 1.0f);
    Read();
    EXPECT_EQ(CountMatching({0, 0, 255, 255}), 50 * 40);
    EXPECT_RGB(At(100, 200), 0, 0, 255);
    EXPECT_RGB(At(149, 239), 0, 0, 255);
    EXPECT_RGB(At(99, 200), 0, 0, 0);
    EXPECT_RGB(At(100, 240), 0, 0, 0);
}

TEST_F(GlDeviceTest, ViewportMapsTheCameraIntoItsRectangle)
{
    // A pillarboxed game area: the whole logical screen shrinks into the viewport.
    device->SetViewport({240, 0, 512, 384, 0.0f, 1.0f});
    DrawQuad(-0.5f, -0.5f, 1024.5f, 768.5f, 0, 0xFFFFFFFF);
    Read();
    EXPECT_EQ(CountMatching({255, 255, 255, 255}), 512 * 384);
    EXPECT_RGB(At(240, 0), 255, 255, 255);
    EXPECT_RGB(At(751, 383), 255, 255, 255);
    EXPECT_RGB(At(239, 0), 0, 0, 0);
}

TEST_F(GlDeviceTest, ClipPlanesAreInWorldSpace)
{
    // The camera looks 50 units further left, so world x 100 is on screen at x 50.
    SetCamera(1024, 768, Translation(-50, 0, 1800));
    const float keepRightOf100[4] = {1, 0, 0, -100};
    const float keepBelow300[4] = {0, -1, 0, 300};
    device->SetClipPlane(0, keepRightOf100);
    device->SetClipPlane(1, keepBelow300);
    device->SetRenderState(RenderState::ClipPlaneEnable, 3);
    DrawQuad(-1000, -1000, 2000, 2000, 0, 0xFFFFFFFF);
    Read();
    EXPECT_RGB(At(49, 700), 0, 0, 0);
    EXPECT_RGB(At(51, 700), 255, 255, 255);
    EXPECT_RGB(At(500, 768 - 299), 255, 255, 255);
    EXPECT_RGB(At(500, 768 - 301), 0, 0, 0);

    // Switched off, the planes no longer clip.
    device->SetRenderState(RenderState::ClipPlaneEnable, 0);
    DrawQuad(-1000, -1000, 2000, 2000, 0, 0xFFFF0000);
    Read();
    EXPECT_EQ(CountMatching({255, 0, 0, 255}), 1024 * 768);
}

TEST_F(GlDeviceTest, CounterClockwiseOnScreenIsCulled)
{
    std::vector<Vertex> front;
    AddQuad(front, 100, 100, 200, 200, 0, 0xFFFFFFFF);
    Draw(front);
    std::vector<Vertex> back;
    AddQuad(back, 300, 100, 400, 200, 0, 0xFFFFFFFF);
    std::swap(back[1], back[2]);
    std::swap(back[4], back[5]);
    Draw(back);
    // The front quad mirrored by a negative scale turns its back to the camera, as on the original.
    const Matrix mirror = Scale(-1, 1, 1);
    device->SetTransform(TransformType::World, mirror.data());
    DrawQuad(-700, 100, -600, 200, 0, 0xFFFFFFFF);
    Read();
    EXPECT_RGB(At(150, 768 - 150), 255, 255, 255);
    EXPECT_RGB(At(350, 768 - 150), 0, 0, 0);
    EXPECT_RGB(At(650, 768 - 150), 0, 0, 0);
    EXPECT_EQ(CountMatching({255, 255, 255, 255}), 100 * 100);
}

TEST_F(GlDeviceTest, DepthIsLessOrEqualAndTransparentPixelsStillWriteIt)
{
    // Nearer (smaller z) and fully transparent, drawn first: it hides what comes later behind it.
    DrawQuad(100, 100, 300, 300, -100, 0x00FFFFFF);
    DrawQuad(0, 0, 400, 400, 100, 0xFFFF0000);
    // At exactly the same depth a later draw passes.
    DrawQuad(500, 100, 600, 200, 0, 0xFF00FF00);
    DrawQuad(500, 100, 600, 200, 0, 0xFF0000FF);
    Read();
    EXPECT_RGB(At(200, 768 - 200), 0, 0, 0);
    EXPECT_RGB(At(50, 768 - 50), 255, 0, 0);
    EXPECT_RGB(At(550, 768 - 150), 0, 0, 255);

    // Without the depth test the far quad covers everything.
    device->SetRenderState(RenderState::ZEnable, 0);
    DrawQuad(0, 0, 400, 400, 100, 0xFFFF0000);
    Read();
    EXPECT_RGB(At(200, 768 - 200), 255, 0, 0);
}

TEST_F(GlDeviceTest, AlphaBlendingAndSeparateAlphaMax)
{
    device->Clear(ClearTarget, 0xFF0000FF, 1.0f);
    DrawQuad(0, 0, 100, 100, 0, 0x80FF0000);
    Read();
    EXPECT_RGB(At(50, 768 - 50), 128, 0, 127);

    // Into a target whose alpha starts at 0, the alpha channel keeps the largest alpha drawn.
    const TextureHandle rt = device->CreateRenderTarget(64, 64);
    ASSERT_NE(rt, kNoTexture);
    ASSERT_TRUE(device->SetRenderTarget(rt));
    device->ColorFill(rt, 0x00303030);
    SetCamera(64, 64);
    device->SetRenderState(RenderState::SeparateAlphaBlendEnable, 1);
    device->SetRenderState(RenderState::BlendOpAlpha, BlendOpMax);
    device->SetRenderState(RenderState::ZEnable, 0);
    DrawQuad(-1, -1, 65, 65, 0, 0x80FFFFFF);
    DrawQuad(-1, -1, 65, 65, 0, 0x40FFFFFF);
    Read(rt);
    EXPECT_NEAR(At(10, 10).a, 0x80, 1);
    EXPECT_NEAR(At(10, 10).r, 178, 3);

    // With the ordinary operation the second draw pulls alpha down.
    device->ColorFill(rt, 0x00303030);
    device->SetRenderState(RenderState::SeparateAlphaBlendEnable, 0);
    DrawQuad(-1, -1, 65, 65, 0, 0x80FFFFFF);
    DrawQuad(-1, -1, 65, 65, 0, 0x40FFFFFF);
    Read(rt);
    EXPECT_LT(At(10, 10).a, 0x80);
}

TEST_F(GlDeviceTest, RenderTargetIsFilledDrawnAndShownTopUp)
{
    const TextureHandle rt = device->CreateRenderTarget(256, 128);
    ASSERT_NE(rt, kNoTexture);
    device->SetViewport({10, 10, 20, 20, 0.0f, 1.0f});
    ASSERT_TRUE(device->SetRenderTarget(rt));
    EXPECT_EQ(device->GetRenderTarget(), rt);
    // Selecting a target makes the viewport the whole target.
    EXPECT_EQ(device->GetViewport(), (Viewport{0, 0, 256, 128, 0.0f, 1.0f}));
    device->ColorFill(rt, 0xFF303030);
    Read(rt);
    ASSERT_EQ(width, 256);
    ASSERT_EQ(height, 128);
    EXPECT_RGB(At(200, 100), 0x30, 0x30, 0x30);

    // Green over the top half of the target.
    SetCamera(256, 128);
    device->Clear(ClearZBuffer, 0, 1.0f);
    DrawQuad(-0.5f, 63.5f, 256.5f, 128.5f, 0, 0xFF00FF00);
    Read(rt);
    EXPECT_RGB(At(100, 10), 0, 255, 0);
    EXPECT_RGB(At(100, 120), 0x30, 0x30, 0x30);

    // Back on the screen, the target drawn as a texture keeps its top at the top.
    ASSERT_TRUE(device->SetRenderTarget(kNoTexture));
    EXPECT_EQ(device->GetViewport(), (Viewport{0, 0, 1024, 768, 0.0f, 1.0f}));
    SetCamera(1024, 768);
    device->SetTexture(0, rt);
    DrawQuad(-0.5f, -0.5f, 255.5f, 127.5f, 0, 0xFFFFFFFF);
    Read();
    EXPECT_RGB(At(100, 768 - 120), 0, 255, 0);
    EXPECT_RGB(At(100, 768 - 10), 0x30, 0x30, 0x30);
    device->SetTexture(0, kNoTexture);
    device->DestroyTexture(rt);
    EXPECT_FALSE(device->SetRenderTarget(rt));
}

TEST_F(GlDeviceTest, TextureFactorAndStageCascade)
{
    // Untextured stage 0 samples white: white x factor gives the factor.
    device->SetTextureStageState(0, TextureStageState::ColorArg2, TextureArgTFactor);
    device->SetRenderState(RenderState::TextureFactor, 0xFF00FF00);
    DrawQuad(0, 0, 100, 100, 0, 0xFFFF0000);
    Read();
    EXPECT_RGB(At(50, 768 - 50), 0, 255, 0);

    // Stage 0 picks a red texture; stage 1 is disabled, so stage 2 (which would black it out) is not used.
    device->SetTextureStageState(0, TextureStageState::ColorArg2, TextureArgDiffuse);
    const TextureHandle red = MakeTexture(1, 1, {255, 0, 0, 255});
    const TextureHandle blue = MakeTexture(1, 1, {0, 0, 255, 255});
    device->SetTexture(0, red);
    device->SetTextureStageState(0, TextureStageState::ColorOp, TextureOpSelectArg1);
    device->SetTextureStageState(1, TextureStageState::ColorOp, TextureOpDisable);
    device->SetTexture(2, blue);
    device->SetTextureStageState(2, TextureStageState::ColorOp, TextureOpModulate);
    DrawQuad(100, 0, 200, 100, 0, 0xFFFFFFFF);
    Read();
    EXPECT_RGB(At(150, 768 - 50), 255, 0, 0);

    // With stage 1 passing the colour on, stage 2 takes effect: red x blue is black.
    device->SetTextureStageState(1, TextureStageState::ColorOp, TextureOpSelectArg1);
    device->SetTextureStageState(1, TextureStageState::ColorArg1, TextureArgCurrent);
    device->SetTextureStageState(1, TextureStageState::AlphaOp, TextureOpSelectArg1);
    device->SetTextureStageState(1, TextureStageState::AlphaArg1, TextureArgCurrent);
    device->SetTextureStageState(2, TextureStageState::AlphaOp, TextureOpSelectArg1);
    device->SetTextureStageState(2, TextureStageState::AlphaArg1, TextureArgCurrent);
    device->Clear(ClearTarget, 0xFFFFFFFF, 1.0f);
    DrawQuad(200, 0, 300, 100, 1, 0xFFFFFFFF);
    Read();
    EXPECT_RGB(At(250, 768 - 50), 0, 0, 0);
    device->DestroyTexture(red);
    device->DestroyTexture(blue);
}

// The device sends only the stage state that changed since the last draw; each draw must still show
// its own texture, combiner, texture matrix and pixels, also after GL was touched behind its back.
TEST_F(GlDeviceTest, StateKeptBetweenDrawsFollowsEveryChange)
{
    const TextureHandle red = MakeTexture(1, 1, {255, 0, 0, 255});
    const TextureHandle green = MakeTexture(2, 1, {0, 255, 0, 255, 0, 0, 255, 255}); // green, then blue
    device->SetSamplerState(0, SamplerState::MinFilter, TextureFilterPoint);
    device->SetSamplerState(0, SamplerState::MagFilter, TextureFilterPoint);
    device->SetTextureStageState(0, TextureStageState::ColorArg2, TextureArgDiffuse);
    device->SetTextureStageState(0, TextureStageState::TextureTransformFlags, TextureTransformCount2);
    Matrix shiftHalf = Identity();
    shiftHalf[8] = 0.5f; // moves u onto the right texel
    struct Step
    {
        TextureHandle texture;
        std::uint32_t colorOp;
        bool shifted;
        std::uint32_t vertex;
        Rgba expected;
    };
    const Step steps[] = {
        {red, TextureOpModulate, false, 0xFFFFFFFF, {255, 0, 0, 255}},
        {green, TextureOpModulate, false, 0xFFFFFFFF, {0, 255, 0, 255}},
        {red, TextureOpModulate, false, 0xFFFFFFFF, {255, 0, 0, 255}},   // back to a texture sent before
        {green, TextureOpModulate, true, 0xFFFFFFFF, {0, 0, 255, 255}},  // the matrix alone changes
        {green, TextureOpModulate, false, 0xFF808080, {0, 128, 0, 255}}, // and back; vertex colour counts
        {green, TextureOpSelectArg2, false, 0xFF808080, {128, 128, 128, 255}},  // the combiner alone
        {kNoTexture, TextureOpModulate, false, 0xFFFFFF00, {255, 255, 0, 255}}, // white stands in
        {red, TextureOpModulate, false, 0xFFFFFFFF, {255, 0, 0, 255}},
    };
    for (int i = 0; i < static_cast<int>(std::size(steps)); ++i)
    {
        const Step& s = steps[i];
        device->SetTexture(0, s.texture);
        device->SetTextureStageState(0, TextureStageState::ColorOp, s.colorOp);
        device->SetTransform(TransformType::Texture0, s.shifted ? shiftHalf.data() : Identity().data());
        const float x = 40.0f * static_cast<float>(i);
        std::vector<Vertex> v;
        AddQuad(v, x, 0, x + 30, 30, 0, s.vertex, 0, 0, 0.5f, 1);
        Draw(v);
    }
    Read();
    for (int i = 0; i < static_cast<int>(std::size(steps)); ++i)
    {
        SCOPED_TRACE(i);
        const Rgba e = steps[i].expected;
        EXPECT_RGB(At(40 * i + 15, 768 - 15), e.r, e.g, e.b);
    }

    // New pixels for the texture that stays bound are drawn at the next draw.
    device->SetTexture(0, red);
    DrawQuad(0, 100, 30, 130, 0, 0xFFFFFFFF);
    const std::vector<std::uint8_t> white = {255, 255, 255, 255};
    ASSERT_TRUE(device->UploadTexture(red, white.data(), white.size()));
    DrawQuad(40, 100, 70, 130, 0, 0xFFFFFFFF);
    // A render target made between draws binds its own texture behind the stages' back.
    const TextureHandle target = device->CreateRenderTarget(64, 64);
    ASSERT_NE(target, kNoTexture);
    DrawQuad(80, 100, 110, 130, 0, 0xFF00FFFF);
    // A texture destroyed while bound: the stage draws as untextured white.
    device->DestroyTexture(red);
    DrawQuad(120, 100, 150, 130, 0, 0xFFFF00FF);
    Read();
    EXPECT_RGB(At(15, 768 - 115), 255, 0, 0);
    EXPECT_RGB(At(55, 768 - 115), 255, 255, 255);
    EXPECT_RGB(At(95, 768 - 115), 0, 255, 255);
    EXPECT_RGB(At(135, 768 - 115), 255, 0, 255);
    device->DestroyTexture(target);
    device->DestroyTexture(green);
}

TEST_F(GlDeviceTest, StageZeroAppliesItsTextureMatrixWithTranslationInRowTwo)
{
    // Left texel red, right texel green.
    const TextureHandle t = MakeTexture(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
    device->SetTexture(0, t);
    device->SetTextureStageState(0, TextureStageState::TextureTransformFlags, TextureTransformCount2);
    Matrix m = Identity();
    m[0] = 0.5f; // only the left half of the texture
    device->SetTransform(TextureTransformOf(0), m.data());
    DrawQuad(0, 0, 100, 100, 0, 0xFFFFFFFF);
    m[8] = 0.5f; // shifted by half the texture: the right half
    device->SetTransform(TextureTransformOf(0), m.data());
    DrawQuad(100, 0, 200, 100, 0, 0xFFFFFFFF);
    // Without the flag the matrix is ignored: both texels show.
    device->SetTextureStageState(0, TextureStageState::TextureTransformFlags, TextureTransformDisable);
    DrawQuad(200, 0, 300, 100, 0, 0xFFFFFFFF);
    Read();
    EXPECT_RGB(At(10, 768 - 50), 255, 0, 0);
    EXPECT_RGB(At(90, 768 - 50), 255, 0, 0);
    EXPECT_RGB(At(110, 768 - 50), 0, 255, 0);
    EXPECT_RGB(At(190, 768 - 50), 0, 255, 0);
    EXPECT_RGB(At(210, 768 - 50), 255, 0, 0);
    EXPECT_RGB(At(290, 768 - 50), 0, 255, 0);
    device->DestroyTexture(t);
}

TEST_F(GlDeviceTest, IndexedDrawWithBaseVertexAndRangeChecks)
{
    std::vector<Vertex> v;
    AddQuad(v, 0, 0, 10, 10, 0, 0xFFFF0000); // six vertices the draw must skip
    const Vertex quad[4] = {{100, 100, 0, 0xFF00FF00, 0, 0},
                            {100, 200, 0, 0xFF00FF00, 0, 0},
                            {200, 200, 0, 0xFF00FF00, 0, 0},
                            {200, 100, 0, 0xFF00FF00, 0, 0}};
    v.insert(v.end(), quad, quad + 4);
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3, 0, 1, 7};
    device->SetVertexSource(v.data(), static_cast<std::uint32_t>(v.size()),
                            VertexLayout::FromFvf(kSpriteFvf));
    device->SetIndexSource(indices, 9);
    device->DrawIndexedPrimitive(6, 0, 2);
    // Index 7 past the base is outside the source, and a count past the indices: neither is drawn.
    device->DrawIndexedPrimitive(6, 6, 1);
    device->DrawIndexedPrimitive(0, 3, 3);
    Read();
    EXPECT_RGB(At(150, 768 - 150), 0, 255, 0);
    EXPECT_EQ(CountMatching({0, 255, 0, 255}), 100 * 100);
    EXPECT_EQ(CountMatching({255, 0, 0, 255}), 0);
}

TEST_F(GlDeviceTest, VertexWithoutColourIsWhite)
{
    struct Plain
    {
        float x, y, z;
    };
    const Plain v[3] = {{0, 0, 0}, {100, 100, 0}, {100, 0, 0}};
    device->SetVertexSource(v, 3, VertexLayout::FromFvf(FvfXyz));
    device->DrawPrimitive(0, 1);
    // Asking for more triangles than the source holds draws nothing.
    device->DrawPrimitive(1, 1);
    Read();
    EXPECT_RGB(At(90, 768 - 10), 255, 255, 255);
}

// Each draw sets only the switches and arrays that differ from the draw before, so every draw must
// still come out as if drawn alone: whatever the layout, lighting and material source of the one
// before it, and after a reset, which sends everything again.
TEST_F(GlDeviceTest, EachDrawFollowsItsOwnLayoutLightingAndMaterialWhateverCameBefore)
{
    struct Plain
    {
        float x, y, z;
    };
    struct Transformed
    {
        float x, y, z, rhw;
        std::uint32_t color;
    };
    enum Kind
    {
        Sprite,         // position, vertex colour, texture coordinates
        Position,       // position only: drawn white, or with the material when lit
        Pretransformed, // pixel positions with a colour: never lit
    };
    struct Step
    {
        Kind kind;
        bool lit;
        std::uint32_t source; // DiffuseMaterialSource
        std::uint32_t color;
        Rgba expected;
    };
    // Lit, with no light on: the global ambient (white) times the material's ambient (red), and the
    // alpha of the diffuse colour: the material's 0.5, or the vertex's under colour material.
    const Step steps[] = {
        {Sprite, false, MaterialSourceColor1, 0xFF00FF00, {0, 255, 0, 255}},
        {Position, false, MaterialSourceColor1, 0, {255, 255, 255, 255}}, // white after vertex colours
        {Sprite, true, MaterialSourceColor1, 0xFF00FF00, {255, 0, 0, 255}},
        {Sprite, true, MaterialSourceMaterial, 0xFF00FF00, {128, 0, 0, 255}}, // diffuse back from the colours
        {Pretransformed, true, MaterialSourceColor1, 0xFF0000FF, {0, 0, 255, 255}},
        {Sprite, true, MaterialSourceMaterial, 0xFF00FF00, {128, 0, 0, 255}}, // lit again after it
        {Position, true, MaterialSourceColor1, 0, {128, 0, 0, 255}},
        {Sprite, false, MaterialSourceColor1, 0xFFFFFF00, {255, 255, 0, 255}},
        {Position, false, MaterialSourceColor1, 0, {255, 255, 255, 255}},
        {Sprite, true, MaterialSourceColor1, 0x80FF0000, {128, 0, 0, 255}},
    };
    Material material;
    const float red[4] = {1, 0, 0, 1};
    std::copy(std::begin(red), std::end(red), material.ambient);
    material.diffuse[3] = 0.5f;

    const auto drawSteps = [&](int row)
    {
        device->SetRenderState(RenderState::Ambient, 0xFFFFFFFF);
        device->SetMaterial(material);
        for (int i = 0; i < static_cast<int>(std::size(steps)); ++i)
        {
            const Step& s = steps[i];
            device->SetRenderState(RenderState::Lighting, s.lit ? 1 : 0);
            device->SetRenderState(RenderState::DiffuseMaterialSource, s.source);
            const float x = 40.0f * static_cast<float>(i);
            const float y = 40.0f * static_cast<float>(row);
            if (s.kind == Sprite)
                DrawQuad(x, y, x + 30, y + 30, 0, s.color);
            else if (s.kind == Position)
            {
                const Plain v[6] = {{x, y, 0}, {x, y + 30, 0},      {x + 30, y + 30, 0},
                                    {x, y, 0}, {x + 30, y + 30, 0}, {x + 30, y, 0}};
                device->SetVertexSource(v, 6, VertexLayout::FromFvf(FvfXyz));
                device->DrawPrimitive(0, 2);
            }
            else
            {
                // Rows run top-down in pixels: the same square as the others in the y-up camera.
                const float top = 768.0f - y - 30;
                const Transformed v[6] = {{x, top + 30, 0, 1, s.color}, {x, top, 0, 1, s.color},
                                          {x + 30, top, 0, 1, s.color}, {x, top + 30, 0, 1, s.color},
                                          {x + 30, top, 0, 1, s.color}, {x + 30, top + 30, 0, 1, s.color}};
                device->SetVertexSource(v, 6, VertexLayout::FromFvf(FvfXyzRhw | FvfDiffuse));
                device->DrawPrimitive(0, 2);
            }
        }
    };
    const auto checkSteps = [&](int row)
    {
        Read();
        for (int i = 0; i < static_cast<int>(std::size(steps)); ++i)
        {
            SCOPED_TRACE(testing::Message() << "row " << row << ", step " << i);
            const Rgba e = steps[i].expected;
            EXPECT_RGB(At(40 * i + 15, 768 - 40 * row - 15), e.r, e.g, e.b);
        }
    };
    drawSteps(0);
    checkSteps(0);
    // Twice more in a row: each draw now follows a different one than the first time round.
    drawSteps(1);
    drawSteps(2);
    checkSteps(1);
    checkSteps(2);

    // A reset sets the GL state to its defaults behind the draws' back; the same steps still hold.
    ASSERT_TRUE(device->Reset(1024, 768, false));
    SetCamera(1024, 768);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device->SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, TextureOpModulate);
    device->Clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f);
    drawSteps(3);
    checkSteps(3);
}

// A draw without texture coordinates between two with them: the later one samples its own again.
TEST_F(GlDeviceTest, TextureCoordinatesComeBackAfterADrawWithoutThem)
{
    const TextureHandle texture = MakeTexture(2, 1, {0, 255, 0, 255, 0, 0, 255, 255}); // green, blue
    device->SetTexture(0, texture);
    device->SetSamplerState(0, SamplerState::MinFilter, TextureFilterPoint);
    device->SetSamplerState(0, SamplerState::MagFilter, TextureFilterPoint);
    device->SetTextureStageState(0, TextureStageState::ColorArg2, TextureArgDiffuse);
    const auto blueQuad = [&](float x)
    {
        std::vector<Vertex> v;
        AddQuad(v, x, 0, x + 30, 30, 0, 0xFFFFFFFF, 0.6f, 0, 0.9f, 1);
        Draw(v);
    };
    blueQuad(0);
    struct Plain
    {
        float x, y, z;
    };
    const Plain v[3] = {{40, 0, 0}, {40, 30, 0}, {70, 30, 0}};
    device->SetVertexSource(v, 3, VertexLayout::FromFvf(FvfXyz));
    device->DrawPrimitive(0, 1);
    blueQuad(80);
    Read();
    EXPECT_RGB(At(15, 768 - 15), 0, 0, 255);
    EXPECT_RGB(At(95, 768 - 15), 0, 0, 255);
    device->DestroyTexture(texture);
}

TEST_F(GlDeviceTest, CompressedTextureDrawsItsColour)
{
    // One DXT3 block: full alpha, both end colours pure red (565), every index 0.
    const std::uint8_t block[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0x00, 0xF8, 0x00, 0xF8, 0,    0,    0,    0};
    const TextureHandle t = device->CreateTexture(4, 4, TextureFormatDxt3);
    ASSERT_NE(t, kNoTexture);
    EXPECT_FALSE(device->UploadTexture(t, block, 8)); // the size must be right
    ASSERT_TRUE(device->UploadTexture(t, block, sizeof(block)));
    device->SetTexture(0, t);
    DrawQuad(0, 0, 100, 100, 0, 0xFFFFFFFF);
    Read();
    EXPECT_RGB(At(50, 768 - 50), 255, 0, 0);
    device->DestroyTexture(t);
}

TEST_F(GlDeviceTest, TextureFromWorkerThreadIsDrawnByMainThread)
{
    std::vector<std::uint8_t> green(16 * 16 * 4);
    for (std::size_t i = 0; i < green.size(); i += 4)
    {
        green[i + 1] = 255;
        green[i + 3] = 255;
    }
    std::atomic<TextureHandle> made{kNoTexture};
    std::atomic<TextureHandle> doomed{kNoTexture};
    std::thread loader(
        [&]
        {
            const TextureHandle t = device->CreateTexture(16, 16, TextureFormatA8R8G8B8);
            device->UploadTexture(t, green.data(), green.size());
            made = t;
            const TextureHandle d = device->CreateTexture(8, 8, TextureFormatA8R8G8B8);
            doomed = d;
        });
    // The main thread keeps drawing while the loader works.
    for (int frame = 0; frame < 20; ++frame)
    {
        device->Clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f);
        DrawQuad(0, 0, 50, 50, 0, 0xFFFFFFFF);
    }
    loader.join();
    ASSERT_NE(made.load(), kNoTexture);
    device->SetTexture(0, made);
    device->SetTexture(1, doomed);
    DrawQuad(0, 0, 100, 100, 0, 0xFFFFFFFF);
    Read();
    EXPECT_RGB(At(50, 768 - 50), 0, 255, 0);

    // Released by another thread while bound: the main thread finishes the job and draws on.
    std::thread releaser([&] { device->DestroyTexture(made); });
    releaser.join();
    device->SetTexture(0, made);
    DrawQuad(100, 0, 200, 100, 0, 0xFFFF00FF);
    Read();
    EXPECT_RGB(At(150, 768 - 50), 255, 0, 255);
    device->DestroyTexture(doomed);
}

TEST_F(GlDeviceTest, LoaderTexturesReachTheGpuInStepsAheadOfTheirFirstDraw)
{
    // 512 by 512, red rows above blue ones, so rows sent in bands must land where they belong.
    constexpr int big = 512;
    auto halves = [](std::uint8_t top, std::uint8_t bottom)
    {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(big) * big * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4)
        {
            const bool upper = i / 4 / big < static_cast<std::size_t>(big / 2);
            rgba[i] = upper ? top : 0;
            rgba[i + 2] = upper ? 0 : bottom;
            rgba[i + 3] = 255;
        }
        return rgba;
    };
    const std::vector<std::uint8_t> redBlue = halves(255, 255);
    std::vector<std::uint8_t> green(64 * 64 * 2);
    for (std::size_t i = 0; i < green.size(); i += 2)
    {
        green[i] = 0xE0;
        green[i + 1] = 0x07;
    }
    const std::uint8_t redBlock[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0x00, 0xF8, 0x00, 0xF8, 0,    0,    0,    0};
    TextureHandle large = kNoTexture;
    TextureHandle small = kNoTexture;
    TextureHandle compressed = kNoTexture;
    std::thread loader(
        [&]
        {
            large = device->CreateTexture(big, big, TextureFormatA8R8G8B8);
            device->UploadTexture(large, redBlue.data(), redBlue.size());
            small = device->CreateTexture(64, 64, TextureFormatR5G6B5);
            device->UploadTexture(small, green.data(), green.size());
            compressed = device->CreateTexture(4, 4, TextureFormatDxt3);
            device->UploadTexture(compressed, redBlock, sizeof(redBlock));
            // Released before it was ever drawn: nothing of it is sent.
            const TextureHandle dropped = device->CreateTexture(256, 256, TextureFormatA8R8G8B8);
            device->UploadTexture(dropped, redBlue.data(), 256 * 256 * 4);
            device->DestroyTexture(dropped);
        });
    loader.join();
    EXPECT_EQ(device->GetWaitingTextureCount(), 3u);

    // One step with no time to spare sends a band of the large one, which still waits.
    EXPECT_EQ(device->UploadWaitingTextures(0.0), 3u);
    // Drawn before its last band went: the rest is sent then, and the picture is whole.
    device->SetTexture(0, large);
    DrawQuad(0, 0, 200, 200, 0, 0xFFFFFFFF);
    Read();
    EXPECT_RGB(At(100, 768 - 190), 255, 0, 0);
    EXPECT_RGB(At(100, 768 - 10), 0, 0, 255);
    EXPECT_EQ(device->GetWaitingTextureCount(), 2u);

    int calls = 0;
    while (device->UploadWaitingTextures(0.0) > 0 && calls < 100)
        ++calls;
    EXPECT_EQ(device->GetWaitingTextureCount(), 0u);
    EXPECT_EQ(device->UploadWaitingTextures(1.0), 0u);
    const struct
    {
        TextureHandle texture;
        float x;
        Rgba colour;
    } drawn[] = {{small, 300, {0, 255, 0, 255}}, {compressed, 500, {255, 0, 0, 255}}};
    for (const auto& d : drawn)
    {
        device->SetTexture(0, d.texture);
        DrawQuad(d.x, 0, d.x + 100, 100, 0, 0xFFFFFFFF);
    }
    Read();
    for (const auto& d : drawn)
        EXPECT_RGB(At(static_cast<int>(d.x) + 50, 768 - 50), d.colour.r, d.colour.g, d.colour.b);

    // A step ahead of drawing binds the texture it sends; the texture set for drawing stays what is drawn.
    TextureHandle other = kNoTexture;
    std::thread second(
        [&]
        {
            other = device->CreateTexture(big, big, TextureFormatA8R8G8B8);
            device->UploadTexture(other, redBlue.data(), redBlue.size());
        });
    second.join();
    device->SetTexture(0, small);
    DrawQuad(300, 0, 400, 100, 0, 0xFFFFFFFF);
    EXPECT_EQ(device->UploadWaitingTextures(0.0), 1u);
    DrawQuad(300, 100, 400, 200, 0, 0xFFFFFFFF);
    Read();
    EXPECT_RGB(At(350, 768 - 150), 0, 255, 0);
    device->DestroyTexture(other);

    // New pixels for a texture still bound from the last draw: a step ahead of drawing must not leave
    // the draw on the old or half-sent picture.
    std::vector<std::uint8_t> allYellow(redBlue.size(), 255);
    for (std::size_t i = 0; i < allYellow.size(); i += 4)
        allYellow[i + 2] = 0;
    device->SetTexture(0, large);
    DrawQuad(0, 0, 200, 200, 0, 0xFFFFFFFF);
    std::thread painter([&] { device->UploadTexture(large, allYellow.data(), allYellow.size()); });
    painter.join();
    EXPECT_EQ(device->UploadWaitingTextures(0.0), 1u);
    DrawQuad(0, 0, 200, 200, 0, 0xFFFFFFFF);
    Read();
    EXPECT_RGB(At(100, 768 - 190), 255, 255, 0);
    EXPECT_RGB(At(100, 768 - 10), 255, 255, 0);
    EXPECT_EQ(device->GetWaitingTextureCount(), 0u);
    for (const TextureHandle t : {large, small, compressed})
        device->DestroyTexture(t);
}

TEST_F(GlDeviceTest, TextureGivenUpLendsItsStorageToTheNextOfItsSize)
{
    auto* gl = dynamic_cast<GlRenderDevice*>(device.get());
    ASSERT_NE(gl, nullptr);
    const int side = 256;
    const std::size_t bytes = static_cast<std::size_t>(side) * side * 4;
    // Two colours, one above the other, so that a picture sent into old storage must replace all of it.
    auto halves = [&](Rgba top, Rgba bottom)
    {
        std::vector<std::uint8_t> rgba(bytes);
        for (std::size_t i = 0; i < rgba.size(); i += 4)
        {
            const Rgba c = i / 4 / side < static_cast<std::size_t>(side / 2) ? top : bottom;
            rgba[i] = static_cast<std::uint8_t>(c.r);
            rgba[i + 1] = static_cast<std::uint8_t>(c.g);
            rgba[i + 2] = static_cast<std::uint8_t>(c.b);
            rgba[i + 3] = static_cast<std::uint8_t>(c.a);
        }
        return rgba;
    };
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, yellow{255, 255, 0, 255};
    auto drawn = [&](TextureHandle t, Rgba top, Rgba bottom)
    {
        device->SetTexture(0, t);
        DrawQuad(0, 0, 200, 200, 0, 0xFFFFFFFF);
        Read();
        EXPECT_RGB(At(100, 768 - 190), top.r, top.g, top.b);
        EXPECT_RGB(At(100, 768 - 10), bottom.r, bottom.g, bottom.b);
    };
    const TextureHandle first = MakeTexture(side, side, halves(red, red));
    drawn(first, red, red);
    device->DestroyTexture(first);
    EXPECT_EQ(gl->GetSpareTextureBytes(), bytes);

    // Another size, and a texture without pixels, leave it kept.
    const TextureHandle smaller = MakeTexture(side / 2, side / 2, std::vector<std::uint8_t>(bytes / 4, 255));
    drawn(smaller, {255, 255, 255, 255}, {255, 255, 255, 255});
    const TextureHandle empty = device->CreateTexture(side, side, TextureFormatA8R8G8B8);
    device->SetTexture(0, empty);
    DrawQuad(0, 0, 200, 200, 0, 0xFFFFFFFF);
    EXPECT_EQ(gl->GetSpareTextureBytes(), bytes);

    // Pixels sent at its first draw...
    const TextureHandle second = MakeTexture(side, side, halves(green, blue));
    drawn(second, green, blue);
    EXPECT_EQ(gl->GetSpareTextureBytes(), 0u);
    device->DestroyTexture(second);
    EXPECT_EQ(gl->GetSpareTextureBytes(), bytes);
    // ...or in steps ahead of it, band by band: either way the old picture is gone.
    const TextureHandle third = MakeTexture(side, side, halves(yellow, red));
    int calls = 0;
    while (device->UploadWaitingTextures(0.0) > 0 && calls < 100)
        ++calls;
    EXPECT_EQ(gl->GetSpareTextureBytes(), 0u);
    drawn(third, yellow, red);

    // What nobody takes goes after a while.
    device->DestroyTexture(third);
    EXPECT_EQ(gl->GetSpareTextureBytes(), bytes);
    for (int frame = 0; frame < 200 && gl->GetSpareTextureBytes() != 0; ++frame)
        device->Present();
    EXPECT_EQ(gl->GetSpareTextureBytes(), 0u);

    // Kept storage has a ceiling: the oldest goes first.
    std::vector<TextureHandle> large;
    const std::vector<std::uint8_t> white(1024 * 1024 * 4, 255);
    for (int i = 0; i < 6; ++i)
    {
        large.push_back(MakeTexture(1024, 1024, white));
        device->SetTexture(0, large.back());
        DrawQuad(0, 0, 10, 10, 0, 0xFFFFFFFF);
    }
    device->SetTexture(0, kNoTexture);
    for (const TextureHandle t : large)
        device->DestroyTexture(t);
    EXPECT_GT(gl->GetSpareTextureBytes(), 0u);
    EXPECT_LE(gl->GetSpareTextureBytes(), 16u * 1024 * 1024);
    for (const TextureHandle t : {smaller, empty})
        device->DestroyTexture(t);
}

TEST_F(GlDeviceTest, ResetResizesAndRestoresDefaults)
{
    device->SetRenderState(RenderState::Lighting, 0);
    ASSERT_TRUE(device->Reset(800, 600, true));
    EXPECT_EQ(device->GetBackBufferWidth(), 800);
    EXPECT_EQ(device->GetViewport(), (Viewport{0, 0, 800, 600, 0.0f, 1.0f}));
    EXPECT_EQ(device->GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(device->GetRenderState(RenderState::TextureFactor), 0xFFFFFFFFu);
    EXPECT_FALSE(device->Reset(0, 600, false));

    device->SetRenderState(RenderState::Lighting, 0);
    SetCamera(800, 600);
    device->Clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f);
    DrawQuad(-0.5f, 0.5f, 99.5f, 50.5f, 0, 0xFFFF0000);
    Read();
    ASSERT_EQ(width, 800);
    EXPECT_RGB(At(0, 599), 255, 0, 0);
    EXPECT_EQ(CountMatching({255, 0, 0, 255}), 100 * 50);
}

// The size of the depth buffer attached to the framebuffer the device draws into.
void BoundDepthSize(int& w, int& h)
{
    using tAttachmentQuery = void (*)(GLenum, GLenum, GLenum, GLint*);
    using tBind = void (*)(GLenum, GLuint);
    using tQuery = void (*)(GLenum, GLenum, GLint*);
    auto attachment =
        reinterpret_cast<tAttachmentQuery>(SDL_GL_GetProcAddress("glGetFramebufferAttachmentParameteriv"));
    auto bind = reinterpret_cast<tBind>(SDL_GL_GetProcAddress("glBindRenderbuffer"));
    auto query = reinterpret_cast<tQuery>(SDL_GL_GetProcAddress("glGetRenderbufferParameteriv"));
    w = h = -1;
    ASSERT_TRUE(attachment && bind && query);
    GLint name = 0;
    attachment(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    ASSERT_NE(name, 0);
    bind(GL_RENDERBUFFER, GLuint(name));
    query(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
    query(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
}

// Whether any renderbuffer of the context has been made: the shared depth buffer is the device's only
// one.
bool AnyRenderbuffer()
{
    using tIsRenderbuffer = GLboolean (*)(GLuint);
    auto isRenderbuffer = reinterpret_cast<tIsRenderbuffer>(SDL_GL_GetProcAddress("glIsRenderbuffer"));
    EXPECT_NE(isRenderbuffer, nullptr);
    for (GLuint name = 1; isRenderbuffer && name < 256; ++name)
        if (isRenderbuffer(name))
            return true;
    return false;
}

// The game's window has the back buffer's size, so frames go straight into it with its own depth buffer:
// the device makes no depth buffer, nor an off-screen back buffer, until a framebuffer of its own needs
// one.
TEST_F(GlDeviceTest, AWindowOfTheBackBuffersSizeNeedsNoDepthBufferOfOurs)
{
    ASSERT_TRUE(device->Reset(1024, 768, false));
    device->Clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f);
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_FALSE(AnyRenderbuffer());
    device->Present();
    EXPECT_FALSE(AnyRenderbuffer());
    // A render target gets one of its size.
    const TextureHandle target = device->CreateRenderTarget(64, 32);
    ASSERT_NE(target, kNoTexture);
    ASSERT_TRUE(device->SetRenderTarget(target));
    int w = 0, h = 0;
    BoundDepthSize(w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    ASSERT_TRUE(device->SetRenderTarget(kNoTexture));
    device->DestroyTexture(target);
    // Depth testing into the window works with the window's own buffer.
    ExpectDepthTestingWorks(1024, 768);
}

TEST_F(GlDeviceTest, DepthBufferFollowsAResetToASmallerMode)
{
    int w = 0, h = 0;
    // Off screen at the window's size: the window is made smaller than the back buffer first.
    SDL_SetWindowSize(window.GetSdlWindow(), 640, 480);
    ASSERT_TRUE(device->Reset(1024, 768, false));
    BoundDepthSize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // The older framebuffer extension needs the depth buffer exactly as large as the back buffer.
    ASSERT_TRUE(device->Reset(800, 600, false));
    BoundDepthSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // A live render target larger than the back buffer still gets its depth.
    const TextureHandle target = device->CreateRenderTarget(1024, 1024);
    ASSERT_NE(target, kNoTexture);
    ASSERT_TRUE(device->Reset(640, 480, false));
    BoundDepthSize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 1024);
    device->DestroyTexture(target);
    // Depth testing still works at the new size.
    ASSERT_TRUE(device->Reset(800, 600, false));
    ExpectDepthTestingWorks(800, 600);
}

TEST_F(GlDeviceTest, CapabilitiesAndMemoryOverride)
{
    const DeviceCaps caps = device->GetCaps();
    EXPECT_GE(caps.maxTextureStages, 2);
    EXPECT_LE(caps.maxTextureStages, kMaxTextureStages);
    EXPECT_GT(caps.availableTextureMemory, 0x6C00000u);

    device.reset();
    setenv("KV2_TEXTURE_MEMORY", "1048576", 1);
    std::string error;
    device = RenderDevice::CreateDefault(window, 1024, 768, false, error);
    unsetenv("KV2_TEXTURE_MEMORY");
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->GetCaps().availableTextureMemory, 1048576u);
}

TEST_F(GlDeviceTest, SavePngWritesTheBackBuffer)
{
    DrawQuad(0, 0, 100, 100, 0, 0xFFFF0000);
    Read();
    const std::string path = ::testing::TempDir() + "/device_back_buffer.png";
    ASSERT_TRUE(SavePng(path, pixels, width, height));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::uint8_t sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    std::remove(path.c_str());
    EXPECT_EQ(std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_FALSE(SavePng(path, pixels, width, height + 1));
}

TEST_F(GlDeviceTest, PresentLeavesNoMoreThanTwoFramesBeingDrawn)
{
    // A driver may queue many presented frames, each holding the memory of the work not drawn yet; the
    // device waits at each present until the frame two presents back has been drawn. A fence put
    // in each frame before its present tells when the driver has drawn it.
    const auto fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
    const auto clientWaitSync =
        reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"));
    const auto deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
    if (!fenceSync || !clientWaitSync || !deleteSync)
        GTEST_SKIP() << "the driver has no fences";
    // Frames that take the rasterizer far longer to draw than the device to send.
    std::vector<Vertex> heavy;
    for (int i = 0; i < 20; ++i)
        AddQuad(heavy, -1, -1, 1025, 769, 0, 0x10FF0000 | static_cast<std::uint32_t>(i));
    std::vector<GLsync> fences;
    for (int frame = 0; frame < 6; ++frame)
    {
        Draw(heavy);
        fences.push_back(fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        device->Present();
        if (frame < 2)
            continue;
        const GLenum status = clientWaitSync(fences[frame - 2], 0, 0);
        EXPECT_TRUE(status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED)
            << "frame " << frame - 2 << " is still being drawn after frame " << frame << " was presented";
    }
    for (GLsync fence : fences)
        deleteSync(fence);
}

// A warming draw lets the driver build the program of its drawing state without changing a pixel. The
// driver's vertex program depends on how the colours come (swapped into RGBA for a few vertices, the
// BGRA array for more) and on the clip planes switched on, so a warming draw goes through the driver
// in each of those forms: a later draw of the same state with the other count, or under a camera that
// clips, then finds its program built. Draws after it come out as if the warming draws had not been
// made.
TEST_F(GlDeviceTest, WarmingDrawsNothingMeetsEveryFormOfItsStateAndLeavesTheStateAsItWas)
{
    const auto beginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
    const auto endQuery = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
    const auto genQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
    const auto deleteQueries =
        reinterpret_cast<PFNGLDELETEQUERIESPROC>(SDL_GL_GetProcAddress("glDeleteQueries"));
    const auto queryResult =
        reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    if (version)
        std::sscanf(version, "%d.%d", &major, &minor);
    // Primitives generated are counted from GL 3.0 on; the BGRA colour array from 3.2.
    if (!beginQuery || !endQuery || !genQueries || !deleteQueries || !queryResult || major * 10 + minor < 32)
        GTEST_SKIP() << "the driver counts no primitives or takes no BGRA colours";
    GLuint query = 0;
    genQueries(1, &query);

    const TextureHandle texture = MakeTexture(2, 2, std::vector<std::uint8_t>(16, 255));
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, TextureStageState::ColorArg2, TextureArgDiffuse);
    // Plane 0 keeps only x >= 2000: with it on, nothing on the screen is drawn.
    const float awayPlane[4] = {1, 0, 0, -2000};
    device->SetClipPlane(0, awayPlane);
    enum Source
    {
        Colored,
        Plain,
        Transformed,
    };
    struct Case
    {
        const char* name;
        int quads; // 1 quad: colours swapped; 12 (72 vertices): the BGRA array
        Source source;
        bool indexed;
        bool clipped; // plane 0 on, during the draw and after
        bool warming;
        int passes; // times the driver is sent the triangles
    };
    const Case cases[] = {
        {"few coloured vertices, warming", 1, Colored, false, false, true, 4},
        {"many coloured vertices, warming", 12, Colored, false, false, true, 4},
        {"few coloured vertices, indexed, warming", 1, Colored, true, false, true, 4},
        {"many coloured vertices, indexed, warming", 12, Colored, true, false, true, 4},
        {"many coloured vertices, clipped, warming", 12, Colored, false, true, true, 4},
        {"no colours, warming", 12, Plain, false, false, true, 2},
        {"no colours, clipped, warming", 12, Plain, true, true, true, 2},
        {"already transformed, warming", 12, Transformed, false, false, true, 2},
        {"few coloured vertices, shown", 1, Colored, false, false, false, 1},
        {"many coloured vertices, shown", 12, Colored, false, false, false, 1},
        {"already transformed, shown", 1, Transformed, false, false, false, 1},
    };
    struct PlainVertex
    {
        float x, y, z;
        float u, v;
    };
    struct TransformedVertex
    {
        float x, y, z, rhw;
        std::uint32_t color;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device->SetRenderState(RenderState::ClipPlaneEnable, c.clipped ? 1 : 0);
        device->Clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f);
        // Quads over the whole screen, each a colour of its own.
        std::vector<Vertex> v;
        for (int i = 0; i < c.quads; ++i)
            AddQuad(v, -1, -1, 1025, 769, 0, 0xFF102030 + static_cast<std::uint32_t>(i) * 0x00080808u);
        std::vector<PlainVertex> plain;
        std::vector<TransformedVertex> transformed;
        for (const Vertex& x : v)
        {
            plain.push_back({x.x, x.y, x.z, x.u, x.v});
            // Far back, so that the draws after it pass the depth test.
            transformed.push_back({x.x, 768 - x.y, 0.999f, 1, x.color});
        }
        std::vector<std::uint16_t> indices(v.size());
        for (std::size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<std::uint16_t>(i);
        const auto count = static_cast<std::uint32_t>(v.size());
        const std::uint32_t triangles = count / 3;
        if (c.source == Colored)
            device->SetVertexSource(v.data(), count, VertexLayout::FromFvf(kSpriteFvf));
        else if (c.source == Plain)
            device->SetVertexSource(plain.data(), count, VertexLayout::FromFvf(FvfXyz | 0x100));
        else
            device->SetVertexSource(transformed.data(), count, VertexLayout::FromFvf(FvfXyzRhw | FvfDiffuse));
        device->SetIndexSource(indices.data(), count);
        device->SetWarming(c.warming);
        EXPECT_EQ(device->IsWarming(), c.warming);
        beginQuery(GL_PRIMITIVES_GENERATED, query);
        if (c.indexed)
            device->DrawIndexedPrimitive(0, 0, triangles);
        else
            device->DrawPrimitive(0, triangles);
        endQuery(GL_PRIMITIVES_GENERATED);
        GLuint generated = 0;
        queryResult(query, GL_QUERY_RESULT, &generated);
        EXPECT_EQ(generated, triangles * static_cast<GLuint>(c.passes));
        device->SetWarming(false);
        Read();
        const int painted = width * height - CountMatching({0, 0, 0, 255});
        EXPECT_EQ(painted, c.warming ? 0 : width * height);

        // A few and many coloured vertices drawn right after it, beside each other: clipped away
        // whole while the plane is on, drawn whole while it is off.
        std::vector<Vertex> few;
        AddQuad(few, 0, 0, 50, 50, 0, 0xFFFF0000);
        Draw(few);
        std::vector<Vertex> many;
        for (int i = 0; i < 12; ++i)
            AddQuad(many, 100 + 10.0f * static_cast<float>(i), 0, 110 + 10.0f * static_cast<float>(i), 50, 0,
                    0xFF0000FF);
        Draw(many);
        Read();
        EXPECT_EQ(CountMatching({255, 0, 0, 255}), c.clipped ? 0 : 50 * 50);
        EXPECT_EQ(CountMatching({0, 0, 255, 255}), c.clipped ? 0 : 120 * 50);
        if (!c.clipped)
        {
            EXPECT_RGB(At(25, 768 - 25), 255, 0, 0);
            EXPECT_RGB(At(155, 768 - 25), 0, 0, 255);
        }
    }
    device->SetRenderState(RenderState::ClipPlaneEnable, 0);
    deleteQueries(1, &query);
    device->DestroyTexture(texture);
}

TEST(GlDeviceWindow, WiderWindowShowsBlackBarsBesideTheBackBuffer)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = CreateRawWindow(1280, 800);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        std::string error;
        auto device = GlRenderDevice::Create(window, 1024, 768, true, error);
        ASSERT_TRUE(device) << error;
        PinDriverModules();
        device->Clear(ClearTarget, 0xFFFFFFFF, 1.0f);
        std::vector<std::uint8_t> px;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device->ReadWindowPixels(px, w, h));
        ASSERT_EQ(w, 1280);
        ASSERT_EQ(h, 800);
        auto red = [&](int x, int y) { return px[(static_cast<std::size_t>(y) * w + x) * 4]; };
        // 1024 by 768 scaled to the height: 1066 wide at x 107.
        EXPECT_EQ(red(0, 400), 0);
        EXPECT_EQ(red(105, 400), 0);
        EXPECT_EQ(red(110, 400), 255);
        EXPECT_EQ(red(640, 0), 255);
        EXPECT_EQ(red(1170, 799), 255);
        EXPECT_EQ(red(1175, 400), 0);
        EXPECT_EQ(red(1279, 400), 0);
        device->Present();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace

namespace
{
// Edges on pixel centres and between them, blending (so the alpha channel varies), a viewport of its
// own cleared and drawn into, depth, a render target drawn into and shown, and pre-transformed
// triangles of both windings.
void DrawMixedScene(RenderDevice& device)
{
    auto camera = [&device](float w, float h)
    {
        device.SetTransform(TransformType::Projection, Ortho(0, w, 0, h, 1, 2000).data());
        device.SetTransform(TransformType::View, Translation(0, 0, 1800).data());
        device.SetTransform(TransformType::World, Identity().data());
    };
    auto quad = [&device](float x0, float y0, float x1, float y1, float z, std::uint32_t color)
    {
        std::vector<Vertex> v;
        AddQuad(v, x0, y0, x1, y1, z, color);
        device.SetVertexSource(v.data(), static_cast<std::uint32_t>(v.size()),
                               VertexLayout::FromFvf(kSpriteFvf));
        device.DrawPrimitive(0, 2);
    };
    device.SetRenderState(RenderState::Lighting, 0);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device.SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    device.SetTextureStageState(0, TextureStageState::AlphaOp, TextureOpModulate);
    device.Clear(ClearTarget | ClearZBuffer, 0xFF102030, 1.0f);
    camera(1024, 768);
    quad(10, 10, 110, 60, 0, 0xFFFF0000);
    quad(50.5f, 30.5f, 200.5f, 120, 0, 0x8000FF00);
    quad(20, 500, 300, 700, -10, 0xC08080FF);
    quad(100, 450, 400, 650, 10, 0xFFFFFFFF); // partly behind the one before

    device.SetViewport({300, 100, 200, 150, 0.0f, 1.0f});
    device.Clear(ClearTarget, 0xFF0000FF, 1.0f);
    quad(0, 0, 512, 384, 0, 0x80FFFF00);
    device.SetViewport({0, 0, 1024, 768, 0.0f, 1.0f});

    const TextureHandle rt = device.CreateRenderTarget(64, 32);
    ASSERT_NE(rt, kNoTexture);
    ASSERT_TRUE(device.SetRenderTarget(rt));
    camera(64, 32);
    device.Clear(ClearTarget | ClearZBuffer, 0xFF404040, 1.0f);
    quad(0, 0, 32, 16, 0, 0xFFFFFFFF);
    ASSERT_TRUE(device.SetRenderTarget(kNoTexture));
    camera(1024, 768);
    device.SetTexture(0, rt);
    quad(600, 400, 728, 464, 0, 0xFFFFFFFF);
    device.SetTexture(0, kNoTexture);
    device.DestroyTexture(rt);

    struct sScreenVertex
    {
        float x, y, z, rhw;
        std::uint32_t color;
    };
    // Clockwise on screen, drawn; the last one counter-clockwise, culled.
    const sScreenVertex triangles[] = {
        {700, 100, 0, 1, 0xFFFF00FF}, {900, 120, 0, 1, 0xFFFF00FF}, {720, 300, 0, 1, 0xFFFF00FF},
        {700, 500, 0, 1, 0xA000FFFF}, {900, 520, 0, 1, 0xA000FFFF}, {720, 700, 0, 1, 0xA000FFFF},
        {400, 300, 0, 1, 0xFFFFFF00}, {420, 420, 0, 1, 0xFFFFFF00}, {560, 310, 0, 1, 0xFFFFFF00}};
    device.SetVertexSource(triangles, 9, VertexLayout::FromFvf(FvfXyzRhw | FvfDiffuse));
    device.DrawPrimitive(0, 3);
}

struct sWindowFrame
{
    GLint framebuffer = -1;          // bound while the frame was drawn
    std::vector<std::uint8_t> drawn; // the back buffer before the present
    std::vector<std::uint8_t> kept;  // the back buffer after it
};

sWindowFrame DrawAndPresent(GlRenderDevice& device)
{
    sWindowFrame frame;
    DrawMixedScene(device);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame.framebuffer);
    int w = 0;
    int h = 0;
    EXPECT_TRUE(device.ReadBackBuffer(frame.drawn, w, h));
    device.Present();
    EXPECT_TRUE(device.ReadBackBuffer(frame.kept, w, h));
    return frame;
}

std::size_t CountDifferentPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size())
        return ~std::size_t(0);
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        n += std::memcmp(&a[i], &b[i], 4) != 0;
    return n;
}

// In a window of the back buffer's size, with alpha, frames are drawn straight into the window from the
// first one on; in a window without alpha, through the off-screen back buffer. Every pixel and its alpha
// come out the same either way, and the frame can still be read once presented.
TEST(GlDeviceWindow, DrawingStraightIntoAMatchingWindowGivesTheSamePixels)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    sWindowFrame offscreen;
    sWindowFrame direct;
    sWindowFrame second;
    std::vector<std::uint8_t> shown;
    for (const int alpha : {0, 8})
    {
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha);
        SDL_Window* window = CreateRawWindow(1024, 768);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        {
            std::string error;
            auto device = GlRenderDevice::Create(window, 1024, 768, false, error);
            ASSERT_TRUE(device) << error;
            PinDriverModules();
            // The start's reset to the mode the window already has.
            ASSERT_TRUE(device->Reset(1024, 768, false));
            if (alpha == 0)
            {
                offscreen = DrawAndPresent(*device);
            }
            else
            {
                direct = DrawAndPresent(*device);
                second = DrawAndPresent(*device);
                int w = 0;
                int h = 0;
                EXPECT_TRUE(device->ReadWindowPixels(shown, w, h));
                EXPECT_EQ(w, 1024);
            }
        }
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    EXPECT_GT(offscreen.framebuffer, 0);
    EXPECT_EQ(direct.framebuffer, 0);
    EXPECT_EQ(second.framebuffer, 0);
    ASSERT_EQ(direct.drawn.size(), 1024u * 768u * 4u);
    EXPECT_EQ(CountDifferentPixels(direct.drawn, offscreen.drawn), 0u);
    EXPECT_EQ(CountDifferentPixels(second.drawn, direct.drawn), 0u);
    EXPECT_EQ(CountDifferentPixels(direct.kept, direct.drawn), 0u);
    EXPECT_EQ(CountDifferentPixels(shown, direct.drawn), 0u);
    EXPECT_EQ(CountDifferentPixels(offscreen.kept, offscreen.drawn), 0u);

    // The scene is all there: the red quad's top left pixel, the half-transparent green over it,
    // the viewport's clear, the render target's white corner and the drawn triangles' colours, but
    // not the culled one's.
    auto at = [&direct](int x, int y)
    {
        const std::uint8_t* p = &direct.drawn[(static_cast<std::size_t>(y) * 1024 + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_RGB(at(10, 767 - 59), 255, 0, 0);
    EXPECT_RGB(at(101, 767 - 50), 128, 128, 0);
    EXPECT_LT(at(101, 767 - 50).a, 255);
    EXPECT_RGB(at(310, 110), 0, 0, 255);
    EXPECT_RGB(at(610, 767 - 410), 255, 255, 255);
    EXPECT_RGB(at(705, 110), 255, 0, 255);
    std::size_t cyan = 0;
    for (int y = 500; y < 700; ++y)
        for (int x = 700; x < 900; ++x)
            cyan += at(x, y).g > 100 && at(x, y).r < 100;
    EXPECT_GT(cyan, 1000u);
    EXPECT_RGB(at(430, 330), 0x10, 0x20, 0x30);
}

// Paints both buffers of the window over, as a desktop's window system may leave them anything once
// swapped.
void SpoilWindowBuffers()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    auto bind = reinterpret_cast<void (*)(GLenum, GLuint)>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    ASSERT_NE(bind, nullptr);
    bind(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    for (GLenum buffer : {GL_FRONT, GL_BACK})
    {
        glDrawBuffer(buffer);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDrawBuffer(GL_BACK);
    bind(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// Asked to keep frames readable (as runs that save screenshots do), the device reads back the frame
// it presented, whatever the window's buffers hold after the swap, in a window of the back buffer's
// size and in a larger one it is scaled into. Keeping frames never changes where they are drawn: a
// window of the back buffer's size still takes them straight in, as it does for a player.
TEST(GlDeviceWindow, KeptFramesReadBackAfterThePresentWhateverTheWindowHolds)
{
    struct sCase
    {
        int windowWidth;
        int windowHeight;
        bool direct; // the second frame drawn straight into the window
    };
    const sCase cases[] = {{1024, 768, true}, {1600, 1200, false}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.windowWidth);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_Window* window = CreateRawWindow(c.windowWidth, c.windowHeight);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        std::vector<std::uint8_t> drawn;
        std::vector<std::uint8_t> read;
        GLint framebuffer = -1;
        {
            std::string error;
            auto device = GlRenderDevice::Create(window, 1024, 768, false, error);
            ASSERT_TRUE(device) << error;
            PinDriverModules();
            device->KeepFramesReadable(true);
            // The second frame is the one a window of the same size would take straight in.
            for (int frame = 0; frame < 2; ++frame)
            {
                DrawMixedScene(*device);
                glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
                int w = 0;
                int h = 0;
                EXPECT_TRUE(device->ReadBackBuffer(drawn, w, h));
                device->Present();
                SpoilWindowBuffers();
                EXPECT_TRUE(device->ReadBackBuffer(read, w, h));
                EXPECT_EQ(w, 1024);
                EXPECT_EQ(h, 768);
            }
        }
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (c.direct)
            EXPECT_EQ(framebuffer, 0);
        else
            EXPECT_GT(framebuffer, 0);
        ASSERT_EQ(drawn.size(), 1024u * 768u * 4u);
        EXPECT_EQ(CountDifferentPixels(read, drawn), 0u);
        // Not an empty picture: the scene's red quad is there.
        EXPECT_EQ(drawn[(static_cast<std::size_t>(767 - 59) * 1024 + 10) * 4], 255);
    }
}

// A window without alpha, or of another size, cannot hold the back buffer as it is: the frames go
// through the off-screen back buffer.
TEST(GlDeviceWindow, WindowWithoutAlphaOrOfAnotherSizeIsDrawnThroughTheBackBuffer)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (const auto& [alpha, wide] : {std::pair{0, 1024}, std::pair{8, 1032}})
    {
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha);
        SDL_Window* window = CreateRawWindow(wide, 768);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        {
            std::string error;
            auto device = GlRenderDevice::Create(window, 1024, 768, false, error);
            ASSERT_TRUE(device) << error;
            PinDriverModules();
            device->Clear(ClearTarget, 0xFF00FF00, 1.0f);
            device->Present();
            device->Clear(ClearTarget, 0xFFFF0000, 1.0f);
            GLint framebuffer = -1;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
            EXPECT_GT(framebuffer, 0) << "alpha " << alpha << ", " << wide << " wide";
            std::vector<std::uint8_t> px;
            int w = 0;
            int h = 0;
            ASSERT_TRUE(device->ReadBackBuffer(px, w, h));
            EXPECT_EQ(px[0], 255);
            EXPECT_EQ(px[1], 0);
        }
        SDL_DestroyWindow(window);
    }
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace
