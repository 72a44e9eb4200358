#include "engine/core/cMemoryStream.h"
#include "engine/graphics/AlphaTexture.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"
#include "platform/SdlWindow.h"
#include "support/GlDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct sVertex
{
    f32 x, y, z;
    u32 color;
    f32 u, v;
};
constexpr u32 kFvfXyzDiffuseTex1 = 0x142;

// Row-vector matrices: orthographic over the logical screen, y up, depth to [0, 1]; the eye at z -1800.
constexpr float kProjection[16] = {2.0f / 1024, 0,           0, 0,  0,  2.0f / 768,   0, 0, 0,
                                   0,           1.0f / 1999, 0, -1, -1, -1.0f / 1999, 1};
constexpr float kView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1800, 1};
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::vector<u8> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every demo texture, loaded as the game loads it, drawn through the real device on SDL's off-screen
// driver over black with alpha blending: what reaches the screen is the texture's colour times its alpha.
class TextureDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(m_window.Create("Sample_2", "textures"), platform::Window::CreateResult::Created);
        std::string error;
        m_device = platform::RenderDevice::CreateDefault(m_window, 1024, 768, false, error);
        ASSERT_TRUE(m_device) << error;
        PinDriverModules();
        GetRenderState().device = m_device.get();
        GetRenderState().textureFormat = kTextureFormatA8R8G8B8;
        m_device->SetTransform(platform::TransformType::Projection, kProjection);
        m_device->SetTransform(platform::TransformType::View, kView);
        m_device->SetTransform(platform::TransformType::World, kIdentity);
        m_device->SetRenderState(platform::RenderState::Lighting, 0);
        m_device->SetRenderState(platform::RenderState::AlphaBlendEnable, 1);
        m_device->SetRenderState(platform::RenderState::SrcBlend, platform::BlendSrcAlpha);
        m_device->SetRenderState(platform::RenderState::DestBlend, platform::BlendInvSrcAlpha);
        m_device->SetTextureStageState(0, platform::TextureStageState::TextureTransformFlags,
                                       platform::TextureTransformCount2);
        m_device->Clear(platform::ClearTarget | platform::ClearZBuffer, 0xFF000000, 1.0f);
    }
    void TearDown() override
    {
        GetRenderState().device = nullptr;
        m_device.reset();
    }

    // A quad of the whole image at (x, y) from the bottom-left, size x size: two triangles clockwise as
    // seen on screen, the side that is drawn.
    void DrawImage(cTexture& texture, f32 x, f32 y, f32 size)
    {
        const sVertex bl{x, y, 0, 0xFFFFFFFF, 0, 1};
        const sVertex tl{x, y + size, 0, 0xFFFFFFFF, 0, 0};
        const sVertex tr{x + size, y + size, 0, 0xFFFFFFFF, 1, 0};
        const sVertex br{x + size, y, 0, 0xFFFFFFFF, 1, 1};
        const sVertex v[6] = {bl, tl, tr, bl, tr, br};
        texture.Bind(0);
        m_device->SetVertexSource(v, 6, platform::VertexLayout::FromFvf(kFvfXyzDiffuseTex1));
        m_device->DrawPrimitive(0, 2);
    }

    platform::SdlWindow m_window;
    std::unique_ptr<platform::RenderDevice> m_device;
};
} // namespace

TEST_F(TextureDrawTest, EveryDemoFormatDraws)
{
    const fs::path folder = fs::path(KV2_SOURCE_DIR) / "demo" / "data" / "textures";
    const char* names[] = {"demo_photo.png",       "demo_jpeg.jpg",        "demo_bmp24.bmp",
                           "demo_tga32.tga",       "demo_dxt1.dds",        "demo_dxt3.dds",
                           "demo_argb.dds",        "demo_rgba.pvr",        "demo_pvrtc4.pvr",
                           "demo_mask_white.aimg", "demo_mask_black.aimg", "demo_mask_grey.aimg",
                           "demo_mask_red.aimg",   "demo_mask_cut.aimg"};
    constexpr f32 kCell = 128;
    constexpr f32 kSize = 64;
    std::vector<std::unique_ptr<cTexture>> textures;
    for (size_t i = 0; i < std::size(names); ++i)
    {
        SCOPED_TRACE(names[i]);
        const std::vector<u8> bytes = ReadFile(folder / names[i]);
        ASSERT_FALSE(bytes.empty());
        cMemoryStream stream;
        stream.Write(bytes.data(), u32(bytes.size()));
        stream.Seek(0, 0);
        std::unique_ptr<cTexture> texture(fs::path(names[i]).extension() == ".aimg"
                                              ? LoadAlphaTexture(&stream)
                                              : new cTexture(&stream, 0, true));
        ASSERT_TRUE(texture);
        ASSERT_FALSE(texture->IsEmpty());
        DrawImage(*texture, f32(i % 8) * kCell, f32(i / 8) * kCell, kSize);
        textures.push_back(std::move(texture));
    }
    std::vector<u8> frame;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(m_device->ReadBackBuffer(frame, width, height));
    ASSERT_EQ(width, 1024);

    for (size_t i = 0; i < textures.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        cTexture& texture = *textures[i];
        // The image pixel under the sample point, from the level the texture keeps in memory.
        const int sx = int(f32(i % 8) * kCell + kSize * 0.75f);
        const int syUp = int(f32(i / 8) * kCell + kSize * 0.25f);
        const u32 ix = u32(0.75f * f32(texture.GetImageWidth()));
        const u32 iy = u32(0.75f * f32(texture.GetImageHeight()));
        sLockedLevel level;
        ASSERT_TRUE(texture.LockLevel0(&level));
        const u8* texel = level.bits + size_t(iy) * level.pitch + ix * 4;
        const u8* pixel = &frame[(size_t(767 - syUp) * size_t(width) + size_t(sx)) * 4];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[c], texel[c] * texel[3] / 255, 12) << "channel " << c;
        texture.UnlockLevel0();
    }
}

TEST_F(TextureDrawTest, TextureLoadedOnALoaderThreadIsDrawnAndReleased)
{
    const std::vector<u8> bytes =
        ReadFile(fs::path(KV2_SOURCE_DIR) / "demo" / "data" / "textures" / "demo_argb.dds");
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<cTexture> texture;
    std::thread loader(
        [&]
        {
            cMemoryStream stream;
            stream.Write(bytes.data(), u32(bytes.size()));
            stream.Seek(0, 0);
            texture = std::make_unique<cTexture>(&stream, 0, true);
        });
    loader.join();
    ASSERT_FALSE(texture->IsEmpty());
    DrawImage(*texture, 0, 0, 64);

    std::vector<u8> frame;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(m_device->ReadBackBuffer(frame, width, height));
    sLockedLevel level;
    ASSERT_TRUE(texture->LockLevel0(&level));
    const u8* texel = level.bits + 48 * level.pitch + 48 * 4;
    const u8* pixel = &frame[(size_t(767 - 16) * size_t(width) + 48) * 4];
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(pixel[c], texel[c] * texel[3] / 255, 12) << "channel " << c;
    texture->UnlockLevel0();

    // Released on another thread: the device carries it out, and the next frame draws without it.
    std::thread releaser([&] { texture.reset(); });
    releaser.join();
    m_device->Clear(platform::ClearTarget, 0xFF000000, 1.0f);
    m_device->SetTexture(0, platform::kNoTexture);
    m_device->Present();
}
