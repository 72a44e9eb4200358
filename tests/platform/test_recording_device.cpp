/*
 * Drives RecordingRenderDevice as a renderer would and checks what it keeps. Set calls change the
 * current state, which the getters return; many calls are also appended to a list, where a draw
 * carries the textures, target and vertex positions in force when it was made. Draws that do not
 * fit the current vertex and index sources are counted as rejected and leave no record, so sources
 * and layout have to be set before drawing. Other tests cover texture storage across threads,
 * texture data sizes, and the slots for lights, clip planes and transforms.
 */
#include "platform/testing/RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using namespace platform;
using Type = RecordedCall::Type;

// Handed to the device as raw memory that kSprite describes, so the order and types of the fields
// must agree with that layout, or the recorded positions would come from the wrong bytes.
struct Vertex
{
    float x, y, z;
    std::uint32_t color;
    float u, v;
};
const VertexLayout kSprite = VertexLayout::FromFvf(FvfXyz | FvfDiffuse | 0x100);

TEST(RecordingDevice, StartsAndResetsWithTheDeviceDefaults)
{
    RecordingRenderDevice d(1024, 768);
    // Each value set here differs from the default expected after Reset; a state left at its
    // default would pass even if Reset did nothing.
    d.SetRenderState(RenderState::Lighting, 0);
    d.SetRenderState(RenderState::TextureFactor, 0x12345678);
    d.SetTextureStageState(1, TextureStageState::ColorOp, TextureOpModulate);
    d.SetSamplerState(3, SamplerState::MinFilter, TextureFilterLinear);
    d.SetTexture(2, 7);
    d.EnableLight(1, true);
    const float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    d.SetTransform(TransformType::World, m);

    ASSERT_TRUE(d.Reset(800, 600, true));
    EXPECT_EQ(d.GetBackBufferWidth(), 800);
    EXPECT_EQ(d.GetViewport(), (Viewport{0, 0, 800, 600, 0.0f, 1.0f}));
    EXPECT_EQ(d.GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(d.GetRenderState(RenderState::TextureFactor), 0xFFFFFFFFu);
    // Stage 0 starts out enabled and stage 1 disabled, so the defaults are not the same for every
    // stage. Likewise TexCoordIndex starts as the stage's own number, 5 for stage 5.
    EXPECT_EQ(d.GetTextureStageState(0, TextureStageState::ColorOp), TextureOpModulate);
    EXPECT_EQ(d.GetTextureStageState(0, TextureStageState::AlphaOp), TextureOpSelectArg1);
    EXPECT_EQ(d.GetTextureStageState(1, TextureStageState::ColorOp), TextureOpDisable);
    EXPECT_EQ(d.GetTextureStageState(5, TextureStageState::TexCoordIndex), 5u);
    EXPECT_EQ(d.GetSamplerState(3, SamplerState::MinFilter), TextureFilterPoint);
    EXPECT_EQ(d.GetTexture(2), kNoTexture);
    EXPECT_FALSE(d.IsLightEnabled(1));
    EXPECT_EQ(d.GetTransform(TransformType::World)[0], 1.0f);
    EXPECT_EQ(d.CountCalls(Type::Reset), 1);
    // A zero width is refused, and the refused call must leave the size of the last good Reset in
    // place.
    EXPECT_FALSE(d.Reset(0, 600, false));
    EXPECT_EQ(d.GetBackBufferWidth(), 800);
}

TEST(RecordingDevice, DrawsRecordTexturesTargetAndTheVerticesDrawn)
{
    RecordingRenderDevice d;
    const TextureHandle colour = d.CreateTexture(4, 4, TextureFormatA8R8G8B8);
    const TextureHandle mask = d.CreateTexture(4, 4, TextureFormatA8R8G8B8);
    d.SetTexture(0, colour);
    d.SetTexture(1, mask);

    std::vector<Vertex> v(10);
    // x is the vertex number and y ten times it, so a recorded position tells which vertex it came
    // from.
    for (int i = 0; i < 10; ++i)
        v[i] = {static_cast<float>(i), static_cast<float>(10 * i), 0, 0xFFFFFFFF, 0, 0};
    const std::uint16_t indices[] = {0, 1, 2, 2, 3, 0};
    d.SetVertexSource(v.data(), 10, kSprite);
    d.SetIndexSource(indices, 6);
    // Starts at vertex 3 and takes 2 * 3 = 6 vertices, 3 to 8. The last one, GetPosition(5), is
    // therefore vertex 8 with y = 80.
    d.DrawPrimitive(3, 2);
    d.DrawIndexedPrimitive(5, 0, 2);

    const auto draws = d.GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, Type::Draw);
    EXPECT_EQ(draws[0].vertexCount, 6u);
    EXPECT_EQ(draws[0].triangleCount, 2u);
    EXPECT_EQ(draws[0].textures[0], colour);
    EXPECT_EQ(draws[0].textures[1], mask);
    EXPECT_EQ(draws[0].textures[2], kNoTexture);
    // No target handle means the draw went to the back buffer.
    EXPECT_EQ(draws[0].target, kNoTexture);
    EXPECT_EQ(draws[0].GetPosition(0)[0], 3.0f);
    EXPECT_EQ(draws[0].GetPosition(5)[1], 80.0f);
    // Indexed: index i names vertex base + i, in index order.
    EXPECT_EQ(draws[1].type, Type::DrawIndexed);
    EXPECT_EQ(draws[1].baseVertex, 5);
    const float expected[] = {5, 6, 7, 7, 8, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(draws[1].GetPosition(i)[0], expected[i]) << i;
    EXPECT_EQ(draws[1].GetPosition(6)[0], 0.0f); // past the draw
}

TEST(RecordingDevice, DrawsOutsideTheirSourcesAreRefused)
{
    RecordingRenderDevice d;
    std::vector<Vertex> v(6);
    // Index 5 names the last of the six vertices, so these indices just fit with base 0 and any
    // other base pushes one of them out.
    const std::uint16_t indices[] = {0, 1, 5};
    d.SetVertexSource(v.data(), 6, kSprite);
    d.SetIndexSource(indices, 3);
    struct Case
    {
        bool indexed;
        std::int32_t base;
        std::uint32_t start;
        std::uint32_t triangles;
    } cases[] = {
        {false, 0, 1, 2}, // vertices 1..6 of 6
        {false, 0, 6, 1}, // starts at the end
        {true, 1, 0, 1},  // index 5 + 1 is past the end
        {true, -1, 0, 1}, // index 0 - 1 is before the start
        {true, 0, 1, 1},  // indices 1..3 of 3
    };
    for (const Case& c : cases)
    {
        if (c.indexed)
            d.DrawIndexedPrimitive(c.base, c.start, c.triangles);
        else
            d.DrawPrimitive(c.start, c.triangles);
    }
    // Each of the five cases must add one to the count, and none may appear among the draws.
    EXPECT_EQ(d.GetRejectedDrawCount(), 5);
    EXPECT_TRUE(d.GetDraws().empty());

    // An invalid format is refused too.
    d.SetVertexSource(v.data(), 6, VertexLayout::FromFvf(0));
    // This range fits the six vertices, so the layout alone is the reason for the refusal. The
    // count runs on from the five above.
    d.DrawPrimitive(0, 1);
    EXPECT_EQ(d.GetRejectedDrawCount(), 6);

    // With a valid layout the same sources draw again. Both draws reach exactly the last vertex,
    // which shows that the bounds check does not refuse one too early.
    d.SetVertexSource(v.data(), 6, kSprite);
    d.DrawIndexedPrimitive(0, 0, 1);
    d.DrawPrimitive(0, 2);
    EXPECT_EQ(d.GetDraws().size(), 2u);
}

TEST(RecordingDevice, RenderTargetsSwitchAndResetTheViewport)
{
    RecordingRenderDevice d(1024, 768);
    const TextureHandle rt = d.CreateRenderTarget(256, 128);
    const TextureHandle plain = d.CreateTexture(8, 8, TextureFormatA8R8G8B8);
    ASSERT_NE(rt, kNoTexture);
    // A viewport unlike either full size, so that both target switches below can be seen to
    // replace it.
    d.SetViewport({240, 0, 544, 768, 0.0f, 1.0f});
    ASSERT_TRUE(d.SetRenderTarget(rt));
    EXPECT_EQ(d.GetViewport(), (Viewport{0, 0, 256, 128, 0.0f, 1.0f}));
    d.ColorFill(rt, 0x00303030);
    const std::vector<Vertex> triangle(3);
    d.SetVertexSource(triangle.data(), 3, kSprite);
    d.DrawPrimitive(0, 1);
    EXPECT_EQ(d.GetDraws().at(0).target, rt);

    // A refused switch must keep the current target, and it leaves no entry in the call list
    // compared below.
    EXPECT_FALSE(d.SetRenderTarget(plain)); // not a target
    EXPECT_FALSE(d.SetRenderTarget(999));
    EXPECT_EQ(d.GetRenderTarget(), rt);
    ASSERT_TRUE(d.SetRenderTarget(kNoTexture));
    EXPECT_EQ(d.GetViewport(), (Viewport{0, 0, 1024, 768, 0.0f, 1.0f}));

    std::vector<Type> kinds;
    for (const RecordedCall& c : d.GetCalls())
        if (c.type != Type::Draw)
            kinds.push_back(c.type);
    // The one Viewport entry is the explicit SetViewport: the resets made by switching targets
    // change the viewport without being recorded as calls of their own.
    EXPECT_EQ(kinds, (std::vector<Type>{Type::Viewport, Type::SetRenderTarget, Type::ColorFill,
                                        Type::SetRenderTarget}));
    // Index 2 is the fill, after the viewport and the first target switch. The draw was recorded
    // later and does not shift it.
    const auto calls = d.GetCalls();
    EXPECT_EQ(calls[2].color, 0x00303030u);
    EXPECT_EQ(calls[2].target, rt);

    // Uploading into a target is refused: its pixels come from drawing.
    std::vector<std::uint8_t> px(GetTextureDataSize(TextureFormatA8R8G8B8, 256, 128));
    // The buffer has the full size for 256 x 128, so the refusal comes from the texture being a
    // target, not from a wrong length.
    EXPECT_FALSE(d.UploadTexture(rt, px.data(), px.size()));
}

TEST(RecordingDevice, TexturesFromManyThreadsKeepTheirPixels)
{
    RecordingRenderDevice d;
    std::vector<std::thread> loaders;
    std::vector<TextureHandle> handles(8, kNoTexture);
    // The loop variable is captured by value, as it moves on while the threads run. Each thread
    // writes its own element of a vector sized beforehand, so handles needs no lock; it is read
    // only after the joins.
    for (int t = 0; t < 8; ++t)
        loaders.emplace_back(
            [&, t]
            {
                const TextureHandle h = d.CreateTexture(2, 2, TextureFormatR5G6B5);
                std::vector<std::uint8_t> px(8, static_cast<std::uint8_t>(t));
                // A 2 x 2 texture at 2 bytes a pixel takes 8 bytes, so 7 is one short. The refused
                // upload must not count: uploads is expected to be 1 below.
                EXPECT_FALSE(d.UploadTexture(h, px.data(), 7));
                EXPECT_TRUE(d.UploadTexture(h, px.data(), px.size()));
                handles[t] = h;
            });
    for (auto& l : loaders)
        l.join();
    EXPECT_EQ(d.GetLiveTextureCount(), 8);
    for (int t = 0; t < 8; ++t)
    {
        RecordingRenderDevice::TextureInfo info;
        ASSERT_TRUE(d.GetTextureInfo(handles[t], info));
        EXPECT_EQ(info.format, TextureFormatR5G6B5);
        EXPECT_EQ(info.uploads, 1);
        EXPECT_EQ(info.pixels, std::vector<std::uint8_t>(8, static_cast<std::uint8_t>(t)));
    }
    // Destroys a texture on a thread other than the one that created it; the handle must then be
    // unknown and the live count one lower.
    std::thread releaser([&] { d.DestroyTexture(handles[0]); });
    releaser.join();
    RecordingRenderDevice::TextureInfo info;
    EXPECT_FALSE(d.GetTextureInfo(handles[0], info));
    EXPECT_EQ(d.GetLiveTextureCount(), 7);
    EXPECT_EQ(d.CreateTexture(0, 4, TextureFormatA8R8G8B8), kNoTexture);
    EXPECT_EQ(d.CreateTexture(4, 4, 9), kNoTexture);
}

TEST(RecordingDevice, TextureDataSizes)
{
    // Plain formats take width * height * bytes per pixel with no row padding: 3 x 2 at 3 bytes is
    // 18. Dxt3 stores 4 x 4 blocks of 16 bytes and rounds each side up, so 5 x 1 needs two blocks,
    // 32 bytes. An unknown format or a negative side gives 0.
    struct Case
    {
        int format, width, height;
        std::size_t size;
    } cases[] = {
        {TextureFormatR8G8B8, 3, 2, 18},
        {TextureFormatA8R8G8B8, 640, 480, 640 * 480 * 4},
        {TextureFormatX8R8G8B8, 1, 1, 4},
        {TextureFormatR5G6B5, 3, 3, 18},
        {TextureFormatA1R5G5B5, 2, 2, 8},
        {TextureFormatA4R4G4B4, 2, 2, 8},
        {TextureFormatV8U8, 4, 1, 8},
        {TextureFormatDxt3, 4, 4, 16},
        {TextureFormatDxt3, 5, 1, 32},
        {TextureFormatDxt3, 1024, 512, 256 * 128 * 16},
        {0, 4, 4, 0},
        {TextureFormatA8R8G8B8, -1, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTextureDataSize(c.format, c.width, c.height), c.size) << c.format << " " << c.width;
}

TEST(RecordingDevice, LightsPlanesAndTransformsAreKept)
{
    RecordingRenderDevice d;
    Light l;
    l.type = LightType::Directional;
    l.direction[1] = -1;
    d.SetLight(2, l);
    d.EnableLight(2, true);
    d.EnableLight(4, true); // no such slot
    EXPECT_TRUE(d.IsLightEnabled(2));
    EXPECT_EQ(d.GetLight(2), l);
    // Two enables were made, but the one for the missing slot 4 is not recorded.
    EXPECT_EQ(d.CountCalls(Type::LightEnable), 1);

    const float plane[4] = {1, 0, 0, -100};
    d.SetClipPlane(3, plane);
    d.SetRenderState(RenderState::ClipPlaneEnable, 8);
    EXPECT_EQ(d.GetClipPlane(3), (std::array<float, 4>{1, 0, 0, -100}));

    // Element 5 and element 8 hold values found nowhere else in the matrix, so a transposed or
    // shifted copy would fail the checks below.
    const float m[16] = {0.625f, 0, 0, 0, 0, 0.9375f, 0, 0, 0.5f, 0.25f, 1, 0, 0, 0, 0, 1};
    d.SetTransform(TextureTransformOf(0), m);
    EXPECT_EQ(d.GetTransform(TransformType::Texture0)[8], 0.5f);
    const auto calls = d.GetCalls();
    EXPECT_EQ(calls.back().type, Type::Transform);
    EXPECT_EQ(calls.back().index, static_cast<int>(TransformType::Texture0));
    EXPECT_EQ(calls.back().values[5], 0.9375f);

    d.Clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f);
    d.Present();
    EXPECT_EQ(d.GetCalls().back().type, Type::Present);
    std::vector<std::uint8_t> px;
    // Starts at 1 so that the refused read can be seen to set the width to 0.
    int w = 1;
    int h = 1;
    EXPECT_FALSE(d.ReadBackBuffer(px, w, h));
    EXPECT_EQ(w, 0);
    d.ClearCalls();
    EXPECT_TRUE(d.GetCalls().empty());
}
} // namespace
