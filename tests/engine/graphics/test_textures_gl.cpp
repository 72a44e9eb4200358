/*
 * Draws the demo textures through the real render device, reads the back buffer and checks one
 * pixel of each image against the texel the texture holds in memory. The fixture owns the window
 * and the device and lends the device to the shared render state for the length of a test. Each
 * image gets a screen cell by index, so drawing and checking have to use the same index. The
 * second test moves loading and release to other threads.
 */
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/AlphaTexture.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/sRenderState.h"
#include "platform/RenderDevice.h"
#include "platform/sdl/SdlWindow.h"
#include "support/GlDriver.h"

#include <gtest/gtest.h>

#include <atomic>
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

// Field order and sizes have to match kFvfXyzDiffuseTex1: 12 bytes of position, 4 of colour and 8
// of texture coordinates, 24 bytes a vertex with no padding.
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
// Moves the quads from z 0 to 1800; the projection turns that into (1800 - 1) / 1999, about 0.9,
// which lies in front of the cleared depth of 1.
constexpr float kView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1800, 1};
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A file that cannot be opened gives an empty vector, not an error; LoadDemoTexture takes that as
// a missing texture.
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
        // SDL picks its video driver when video starts, so the variable has to be set before the
        // window is created. The final 1 replaces a value already in the environment.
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
        // With these three states a colour byte of 200 at alpha 128 lands on black as 200 * 128 /
        // 255, about 100, the product that ExpectDrawn computes.
        m_device->SetRenderState(platform::RenderState::AlphaBlendEnable, 1);
        m_device->SetRenderState(platform::RenderState::SrcBlend, platform::BlendSrcAlpha);
        m_device->SetRenderState(platform::RenderState::DestBlend, platform::BlendInvSrcAlpha);
        m_device->SetTextureStageState(0, platform::TextureStageState::TextureTransformFlags,
                                       platform::TextureTransformCount2);
        m_device->Clear(platform::ClearTarget | platform::ClearZBuffer, 0xFF000000, 1.0f);
    }
    void TearDown() override
    {
        // The render state holds a plain pointer, so it is cleared before the device it points to
        // is destroyed. The tests keep their textures in locals, which are gone by now.
        GetRenderState().device = nullptr;
        m_device.reset();
    }

    // A quad of the whole image at (x, y) from the bottom-left, size x size: two triangles clockwise as
    // seen on screen, the side that is drawn.
    void DrawImage(cTexture& texture, f32 x, f32 y, f32 size)
    {
        // Texture v runs down the image while y runs up the screen, so the bottom corners take v =
        // 1. Multiplying a texel by opaque white leaves it unchanged.
        const sVertex bl{x, y, 0, 0xFFFFFFFF, 0, 1};
        const sVertex tl{x, y + size, 0, 0xFFFFFFFF, 0, 0};
        const sVertex tr{x + size, y + size, 0, 0xFFFFFFFF, 1, 0};
        const sVertex br{x + size, y, 0, 0xFFFFFFFF, 1, 1};
        const sVertex v[6] = {bl, tl, tr, bl, tr, br};
        texture.Bind(0);
        m_device->SetVertexSource(v, 6, platform::VertexLayout::FromFvf(kFvfXyzDiffuseTex1));
        m_device->DrawPrimitive(0, 2);
    }

    static constexpr f32 kCell = 128;
    static constexpr f32 kSize = 64;
    // Eight cells fill the width of 1024, then the index moves up a row: cell 9 starts at (128,
    // 128).
    static f32 CellX(size_t i) { return f32(i % 8) * kCell; }
    static f32 CellY(size_t i) { return f32(i / 8) * kCell; }

    // Loaded as the game loads it: "aimg" through the alpha-texture loader, everything else by content.
    static std::unique_ptr<cTexture> LoadDemoTexture(const char* name)
    {
        const std::vector<u8> bytes =
            ReadFile(fs::path(KV2_SOURCE_DIR) / "demo" / "data" / "textures" / name);
        if (bytes.empty())
            return nullptr;
        cMemoryStream stream;
        stream.Write(bytes.data(), u32(bytes.size()));
        stream.Seek(0, 0);
        return std::unique_ptr<cTexture>(fs::path(name).extension() == ".aimg"
                                             ? LoadAlphaTexture(&stream)
                                             : new cTexture(&stream, 0, true));
    }

    std::vector<u8> ReadFrame()
    {
        std::vector<u8> frame;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(m_device->ReadBackBuffer(frame, width, height));
        EXPECT_EQ(width, 1024);
        EXPECT_EQ(height, 768);
        return frame;
    }

    // The image pixel under a sample point of cell `cell` (from the level the texture keeps in memory),
    // times its alpha over black, is what the screen shows there.
    static void ExpectDrawn(const std::vector<u8>& frame, cTexture& texture, size_t cell)
    {
        // The point lies 0.75 across and 0.25 up, which is 0.75 down from the image's top, the
        // same place as ix and iy. In cell 0 it is (48, 16), found in row 767 - 16 = 751 of the
        // frame, whose first row is the top one.
        const int sx = int(CellX(cell) + kSize * 0.75f);
        const int syUp = int(CellY(cell) + kSize * 0.25f);
        const u32 ix = u32(0.75f * f32(texture.GetImageWidth()));
        const u32 iy = u32(0.75f * f32(texture.GetImageHeight()));
        sLockedLevel level;
        ASSERT_TRUE(texture.LockLevel0(&level));
        const u8* texel = level.bits + size_t(iy) * level.pitch + ix * 4;
        const u8* pixel = &frame[(size_t(767 - syUp) * 1024 + size_t(sx)) * 4];
        // The colour bytes have the same order on both sides and alpha is the fourth; the
        // tolerance of 12 leaves room for scaling and rounding.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[c], texel[c] * texel[3] / 255, 12) << "channel " << c;
        texture.UnlockLevel0();
    }

    platform::SdlWindow m_window;
    std::unique_ptr<platform::RenderDevice> m_device;
};
} // namespace

TEST_F(TextureDrawTest, EveryDemoFormatDraws)
{
    const char* names[] = {"demo_photo.png",       "demo_jpeg.jpg",        "demo_bmp24.bmp",
                           "demo_tga32.tga",       "demo_dxt1.dds",        "demo_dxt3.dds",
                           "demo_argb.dds",        "demo_rgba.pvr",        "demo_pvrtc4.pvr",
                           "demo_mask_white.aimg", "demo_mask_black.aimg", "demo_mask_grey.aimg",
                           "demo_mask_red.aimg",   "demo_mask_cut.aimg"};
    std::vector<std::unique_ptr<cTexture>> textures;
    for (size_t i = 0; i < std::size(names); ++i)
    {
        SCOPED_TRACE(names[i]);
        std::unique_ptr<cTexture> texture = LoadDemoTexture(names[i]);
        ASSERT_TRUE(texture);
        ASSERT_FALSE(texture->IsEmpty());
        DrawImage(*texture, CellX(i), CellY(i), kSize);
        textures.push_back(std::move(texture));
    }
    const std::vector<u8> frame = ReadFrame();
    for (size_t i = 0; i < textures.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        ExpectDrawn(frame, *textures[i], i);
    }
}

TEST_F(TextureDrawTest, TexturesLoadedOnALoaderThreadWhileTheMainThreadDraws)
{
    const char* names[] = {"demo_photo.png", "demo_argb.dds", "demo_dxt3.dds", "demo_mask_grey.aimg",
                           "demo_pvrtc4.pvr"};
    std::unique_ptr<cTexture> own = LoadDemoTexture("demo_tga32.tga");
    ASSERT_TRUE(own && !own->IsEmpty());
    // Sized before the thread starts, so the loader only assigns to existing elements; the main
    // thread leaves them alone until the join.
    std::vector<std::unique_ptr<cTexture>> loaded(std::size(names));
    std::atomic<bool> done{false};
    std::thread loader(
        [&]
        {
            for (size_t i = 0; i < std::size(names); ++i)
                loaded[i] = LoadDemoTexture(names[i]);
            done = true;
        });
    // The main thread draws whole frames with a texture of its own the whole time.
    int frames = 0;
    while (!done || frames < 3)
    {
        m_device->Clear(platform::ClearTarget | platform::ClearZBuffer, 0xFF000000, 1.0f);
        DrawImage(*own, CellX(0), CellY(0), kSize);
        m_device->Present();
        ++frames;
    }
    // Makes the loader's writes visible here. Nothing between the thread's start and this line may
    // return early, as a failing ASSERT would, since destroying a joinable std::thread ends the
    // program.
    loader.join();

    m_device->Clear(platform::ClearTarget | platform::ClearZBuffer, 0xFF000000, 1.0f);
    DrawImage(*own, CellX(0), CellY(0), kSize);
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(loaded[i]);
        ASSERT_FALSE(loaded[i]->IsEmpty());
        // Cell 0 belongs to own, so the loaded textures start at cell 1; the check below uses the
        // same shift.
        DrawImage(*loaded[i], CellX(i + 1), CellY(i + 1), kSize);
    }
    std::vector<u8> frame = ReadFrame();
    ExpectDrawn(frame, *own, 0);
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        ExpectDrawn(frame, *loaded[i], i + 1);
    }

    // Released on another thread while still bound: the device carries the release out, and the next
    // frame draws without them.
    std::thread releaser([&] { loaded.clear(); });
    releaser.join();
    m_device->Clear(platform::ClearTarget | platform::ClearZBuffer, 0xFF000000, 1.0f);
    DrawImage(*own, CellX(0), CellY(0), kSize);
    frame = ReadFrame();
    ExpectDrawn(frame, *own, 0);
    m_device->Present();
}
