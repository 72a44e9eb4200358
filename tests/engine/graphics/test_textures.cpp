/*
 * Checks textures from encoded bytes up to reference-counted resources, against a fake device that
 * keeps the pixels it was sent. The fixture installs that device and a default format in the
 * global render state; loading reads both from there, and the tests then compare the texture's own
 * properties with the device's record. A second fixture adds a temporary data folder and the
 * resource manager, so that the same loading runs through names, handles and reloads. Error lines
 * are part of the expected behaviour and are read from captured stderr. Because device and format
 * are global, each test has to leave them as it found them.
 */
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/AlphaTexture.h"
#include "engine/graphics/DdsDecoding.h"
#include "engine/graphics/cResourceAlphaTexture.h"
#include "engine/graphics/cResourceTexture.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/cTextureResource.h"
#include "engine/graphics/sRenderState.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cResourceManager.h"
#include "tests/engine/graphics/ImageTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// Draws nothing; keeps what the textures told it. Texture calls may come from any thread.
class cTextureDevice : public platform::RenderDevice
{
public:
    bool Reset(int, int, bool) override { return true; }
    int GetBackBufferWidth() const override { return 800; }
    int GetBackBufferHeight() const override { return 600; }
    platform::DeviceCaps GetCaps() const override { return {}; }
    void SetRenderState(platform::RenderState, std::uint32_t) override {}
    std::uint32_t GetRenderState(platform::RenderState) const override { return 0; }
    // Stage states, transforms, bindings and fills are recorded without the lock, so those calls
    // must stay on one thread. The last value per stage and state wins.
    void SetTextureStageState(int stage, platform::TextureStageState state, std::uint32_t value) override
    {
        stageStates[{stage, int(state)}] = value;
    }
    void SetSamplerState(int, platform::SamplerState, std::uint32_t) override {}
    void SetTransform(platform::TransformType type, const float* m) override
    {
        // The caller must pass sixteen floats. They are copied, so a test can look at them after
        // the texture that sent them has gone.
        std::copy(m, m + 16, transforms[int(type)].begin());
    }
    void SetClipPlane(int, const float*) override {}
    void SetViewport(const platform::Viewport&) override {}
    platform::Viewport GetViewport() const override { return {}; }
    void SetLight(int, const platform::Light&) override {}
    void EnableLight(int, bool) override {}
    void SetMaterial(const platform::Material&) override {}
    void Clear(std::uint32_t, std::uint32_t, float) override {}
    void SetVertexSource(const void*, std::uint32_t, const platform::VertexLayout&) override {}
    void SetIndexSource(const std::uint16_t*, std::uint32_t) override {}
    void DrawPrimitive(std::uint32_t, std::uint32_t) override {}
    void DrawIndexedPrimitive(std::int32_t, std::uint32_t, std::uint32_t) override {}

    platform::TextureHandle CreateTexture(int width, int height, int formatCode) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // A switched-on failCreates turns down the request before a handle is used up, so
        // lastHandle counts only textures that were really made.
        if (failCreates)
            return platform::kNoTexture;
        // Incremented before use, so the first handle is 1, and no handle is given out twice. A
        // destroyed texture can therefore not be mistaken for a later one.
        const platform::TextureHandle handle = ++lastHandle;
        // The pixel list starts empty and stays so until an upload succeeds, which lets a test
        // tell a created texture from a filled one.
        textures[handle] = {width, height, formatCode, {}};
        return handle;
    }
    bool UploadTexture(platform::TextureHandle texture, const void* pixels, std::size_t size) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // at() throws for a handle that was never made or is already destroyed, so such an upload
        // ends the test with an error instead of quietly adding an entry.
        sTexture& t = textures.at(texture);
        // The size has to match the format and dimensions exactly. A padded image sent with its
        // unpadded size, or DXT data sent under a 32-bit code, is refused and leaves the stored
        // pixels as they were.
        if (size != platform::GetTextureDataSize(t.formatCode, t.width, t.height))
            return false;
        const u8* bytes = static_cast<const u8*>(pixels);
        t.pixels.assign(bytes, bytes + size);
        ++uploads;
        return true;
    }
    void DestroyTexture(platform::TextureHandle texture) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // Logged even when the handle is unknown, so releasing the same texture twice shows as two
        // entries in the list.
        destroyed.push_back(texture);
        textures.erase(texture);
    }
    void SetTexture(int stage, platform::TextureHandle texture) override { bound[stage] = texture; }
    platform::TextureHandle CreateRenderTarget(int width, int height) override
    {
        if (failCreates)
            return platform::kNoTexture;
        std::lock_guard<std::mutex> guard(lock);
        const platform::TextureHandle handle = ++lastHandle;
        // Targets share the map and the handle counter with ordinary textures and are recorded
        // under format code 2, so releasing one goes through the same DestroyTexture.
        textures[handle] = {width, height, 2, {}};
        return handle;
    }
    bool SetRenderTarget(platform::TextureHandle target) override
    {
        renderTarget = target;
        return true;
    }
    platform::TextureHandle GetRenderTarget() const override { return renderTarget; }
    void ColorFill(platform::TextureHandle target, std::uint32_t argb) override
    {
        fills.push_back({target, argb});
    }
    bool ReadPixels(platform::TextureHandle, std::vector<std::uint8_t>&, int&, int&) override
    {
        return false;
    }
    void Present() override {}

    struct sTexture
    {
        int width, height, formatCode;
        std::vector<u8> pixels;
    };
    // Guards textures, destroyed, lastHandle and uploads when textures are made and released on
    // several threads. The tests read these fields without it, which is right only while no other
    // thread is still working.
    std::mutex lock;
    std::map<platform::TextureHandle, sTexture> textures;
    std::vector<platform::TextureHandle> destroyed;
    std::map<int, platform::TextureHandle> bound;
    std::map<std::pair<int, int>, std::uint32_t> stageStates;
    std::map<int, std::array<float, 16>> transforms;
    std::vector<std::pair<platform::TextureHandle, std::uint32_t>> fills;
    platform::TextureHandle renderTarget = platform::kNoTexture;
    platform::TextureHandle lastHandle = 0;
    int uploads = 0;
    bool failCreates = false;
};

class TextureTest : public ::testing::Test
{
protected:
    // The device has to be in place before a texture is loaded: without one, loading makes no
    // device texture and leaves that to the first bind.
    void SetUp() override
    {
        GetRenderState().device = &m_device;
        GetRenderState().textureFormat = kTextureFormatA8R8G8B8;
    }
    // m_device dies with the fixture, so the global pointer must not outlive it. Textures held in
    // locals of a test body are gone by now and could still reach the device on their way out. The
    // format is put back because several tests change it.
    void TearDown() override
    {
        GetRenderState().device = nullptr;
        GetRenderState().textureFormat = kTextureFormatA8R8G8B8;
    }

    // The texture loaded from bytes, with what it wrote to stderr (where error lines go).
    std::unique_ptr<cTexture> Load(const tBytes& bytes, i32 formatCode, std::string* log = nullptr)
    {
        // Writing leaves the stream behind the data, so it is set back to the start before the
        // texture reads it.
        cMemoryStream stream;
        stream.Write(bytes.data(), u32(bytes.size()));
        stream.Seek(0, 0);
        // Only one stderr capture can be active at a time in the test framework, so a caller must
        // not have one running. The capture spans just the constructor and ends before the texture
        // is handed back.
        testing::internal::CaptureStderr();
        auto texture = std::make_unique<cTexture>(&stream, formatCode, true);
        const std::string captured = testing::internal::GetCapturedStderr();
        if (log)
            *log = captured;
        return texture;
    }

    std::unique_ptr<cTexture> LoadAlpha(const tBytes& bytes, std::string* log = nullptr)
    {
        // There is no Seek here, unlike in Load: LoadAlphaTexture receives the stream as Write
        // left it. The returned pointer is owned by the caller and may be null, so tests check it
        // before looking inside.
        cMemoryStream stream;
        stream.Write(bytes.data(), u32(bytes.size()));
        testing::internal::CaptureStderr();
        std::unique_ptr<cTexture> texture(LoadAlphaTexture(&stream));
        const std::string captured = testing::internal::GetCapturedStderr();
        if (log)
            *log = captured;
        return texture;
    }

    // The level the device received for a texture.
    const std::vector<u8>& DevicePixels(const cTexture& texture)
    {
        // at() throws when the texture has no device texture, so tests first make sure it is not
        // empty. The reference stays valid only until the device texture is destroyed.
        return m_device.textures.at(texture.GetHandle()).pixels;
    }

    cTextureDevice m_device;
};

// The pitch is in bytes and a pixel takes four, so this fits only 32-bit levels. With a pitch of
// 4096, pixel (639, 479) starts at 479 * 4096 + 2556 = 1964540.
const u8* PixelOf(const std::vector<u8>& level, u32 pitch, u32 x, u32 y)
{
    return &level[size_t(y) * pitch + x * 4];
}

// Searched for as part of the log, so other output around it does no harm. The code at its end
// matters: an image refused by the device gives the same line with a different code.
constexpr const char* kLoadFailedLine =
    ".\\source\\directx\\cDirectXTexture(183): Error: Loading image failed: 88760b59";
} // namespace

// Each side grows to the next power of two, and the matrix scales coordinates back to the part the
// image covers: 640 / 1024 = 0.625 and 480 / 512 = 0.9375. The chosen fractions are exact in
// binary, so the matrices can be compared without a tolerance.
TEST_F(TextureTest, ImagesArePaddedToPowersOfTwoWithTheMatrixCoveringTheImage)
{
    struct sCase
    {
        u32 width, height, allocWidth, allocHeight;
        float scaleU, scaleV;
    } cases[] = {
        {640, 480, 1024, 512, 0.625f, 0.9375f},
        {1, 1, 1, 1, 1.0f, 1.0f},
        {3, 5, 4, 8, 0.75f, 0.625f},
        {256, 64, 256, 64, 1.0f, 1.0f},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const tBytes png = EncodeImage(eImageFile::Png, c.width, c.height,
                                       SolidPixels(c.width, c.height, 200, 100, 50, 255));
        std::unique_ptr<cTexture> texture = Load(png, 0);
        ASSERT_FALSE(texture->IsEmpty());
        EXPECT_EQ(texture->GetImageWidth(), c.width);
        EXPECT_EQ(texture->GetImageHeight(), c.height);
        EXPECT_EQ(texture->GetAllocatedWidth(), c.allocWidth);
        EXPECT_EQ(texture->GetAllocatedHeight(), c.allocHeight);
        EXPECT_EQ(texture->GetFormatCode(), kTextureFormatA8R8G8B8);
        EXPECT_TRUE(texture->HasAlpha());
        EXPECT_EQ(texture->GetPool(), kTexturePoolManaged);
        cMatrix expected;
        // The expected matrix differs from a default one in the two scales alone; a shift or
        // another stray entry would fail the comparison.
        expected.m[0][0] = c.scaleU;
        expected.m[1][1] = c.scaleV;
        EXPECT_EQ(texture->GetTextureMatrix(), expected);

        const cTextureDevice::sTexture& onDevice = m_device.textures.at(texture->GetHandle());
        EXPECT_EQ(onDevice.width, int(c.allocWidth));
        EXPECT_EQ(onDevice.height, int(c.allocHeight));
        const u32 pitch = c.allocWidth * 4;
        const u8 image[4] = {200, 100, 50, 255};
        const u8 padding[4] = {0, 0, 0, 0};
        // The last image pixel and the first padding pixel beyond it pin the border from both
        // sides, so an image that is stretched or placed elsewhere would be noticed.
        EXPECT_EQ(0, std::memcmp(PixelOf(onDevice.pixels, pitch, c.width - 1, c.height - 1), image, 4));
        // Without padding there is no such column: at x = width the offset would already be the
        // first pixel of the next row. For the height below, it would lie past the end of the
        // level.
        if (c.allocWidth > c.width)
        {
            EXPECT_EQ(0, std::memcmp(PixelOf(onDevice.pixels, pitch, c.width, 0), padding, 4));
        }
        if (c.allocHeight > c.height)
        {
            EXPECT_EQ(0, std::memcmp(PixelOf(onDevice.pixels, pitch, 0, c.height), padding, 4));
        }
    }
}

// A requested code wins over the configured one, code 0 takes the configured one, and code 7 ends
// up as 2. The alpha flag is false for code 8 although its blocks do hold alpha, so the flag must
// not be read as a statement about the data. The 8 x 4 image needs no padding, which puts its
// first pixel at the start of the level in each format.
TEST_F(TextureTest, FormatCodeDecidesStorageAndAlphaFlag)
{
    const tBytes png = EncodeImage(eImageFile::Png, 8, 4, SolidPixels(8, 4, 255, 0, 0, 0x80));
    struct sCase
    {
        i32 requested, configured, expected;
        bool hasAlpha;
    } cases[] = {
        {8, 2, 8, false}, {2, 8, 2, true}, {0, 8, 8, false},                  // code 0: the configured code
        {0, 2, 2, true},  {6, 2, 6, true}, {4, 2, 4, false}, {7, 2, 2, true}, // images are not stored as V8U8
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "requested " << c.requested << ", configured " << c.configured);
        // Set before loading, because the configured code is looked up while the texture is being
        // made.
        GetRenderState().textureFormat = c.configured;
        std::unique_ptr<cTexture> texture = Load(png, c.requested);
        EXPECT_EQ(texture->GetFormatCode(), c.expected);
        EXPECT_EQ(texture->HasAlpha(), c.hasAlpha);
        const cTextureDevice::sTexture& onDevice = m_device.textures.at(texture->GetHandle());
        EXPECT_EQ(onDevice.formatCode, c.expected);
        ASSERT_EQ(onDevice.pixels.size(), platform::GetTextureDataSize(c.expected, 8, 4));
        // One decoded block is 4 x 4 pixels of four bytes, hence 64.
        u8 decoded[64];
        switch (c.expected)
        {
        case 8: // DXT3 keeps the colour and a 4-bit alpha
            // DXT3 alpha has four bits: 0x80 is kept as 8 and comes back as 0x88.
            DecodeDxt3Block(onDevice.pixels.data(), decoded);
            EXPECT_EQ(decoded[0], 255);
            EXPECT_EQ(decoded[1], 0);
            EXPECT_EQ(decoded[3], 0x88);
            break;
        case 6: // A4R4G4B4: alpha 8, red 15
            EXPECT_EQ(onDevice.pixels[0] | (onDevice.pixels[1] << 8), 0x8F00);
            break;
        case 4:
            // Red 31 in the top five bits is 31 << 11 = 0xF800; the half-transparent alpha is
            // dropped.
            EXPECT_EQ(onDevice.pixels[0] | (onDevice.pixels[1] << 8), 0xF800);
            break;
        default:
            EXPECT_EQ(onDevice.pixels[0], 255);
            EXPECT_EQ(onDevice.pixels[3], 0x80);
        }
    }
}

// Code 2 is requested throughout, so whatever the source, the level holds red, green, blue and
// alpha bytes and one set of checks fits all cases. The margin of 8 in the colours is for JPEG,
// which does not return exact values.
TEST_F(TextureTest, EveryFormatLoadsByContent)
{
    const tBytes pixels = SolidPixels(4, 4, 0, 255, 0, 255);
    tBytes dxt1 = DdsHeader(4, 4, FourCc("DXT1"), 0, 0, 0, 0, 0, 0);
    // The block has green as first colour, black as second and zero for the sixteen pixel indices,
    // so each pixel picks the first colour. As the first value is the larger one, the block is in
    // its opaque four-colour mode.
    AppendU16(&dxt1, 0x07E0);
    AppendU16(&dxt1, 0);
    AppendU32(&dxt1, 0);
    tBytes dxt5 = DdsHeader(4, 4, FourCc("DXT5"), 0, 0, 0, 0, 0, 0);
    // The alpha half of a DXT5 block: both end points 255, then six bytes of indices. With equal
    // ends and zero indices the whole block is opaque.
    AppendBytes(&dxt5, {255, 255, 0, 0, 0, 0, 0, 0});
    AppendU16(&dxt5, 0x07E0);
    AppendU16(&dxt5, 0);
    AppendU32(&dxt5, 0);
    const struct
    {
        const char* name;
        tBytes bytes;
    } cases[] = {
        {"png", EncodeImage(eImageFile::Png, 4, 4, pixels)},
        {"jpeg", EncodeImage(eImageFile::Jpeg, 4, 4, pixels, 3)},
        {"bmp", EncodeImage(eImageFile::Bmp, 4, 4, pixels, 3)},
        {"tga", EncodeImage(eImageFile::Tga, 4, 4, pixels)},
        {"dds argb", EncodeDdsArgb(4, 4, pixels)},
        {"dds dxt1", dxt1},
        {"dds dxt5", dxt5},
        {"pvr rgba8888", PvrFile(52, 4, 4, 0x12, 1, pixels)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string log;
        std::unique_ptr<cTexture> texture = Load(c.bytes, 2, &log);
        EXPECT_EQ(log, "");
        ASSERT_FALSE(texture->IsEmpty());
        EXPECT_EQ(texture->GetImageWidth(), 4u);
        const std::vector<u8>& level = DevicePixels(*texture);
        EXPECT_NEAR(level[0], 0, 8);
        EXPECT_NEAR(level[1], 255, 8);
        EXPECT_NEAR(level[2], 0, 8);
        EXPECT_EQ(level[3], 255);
    }
}

// Unlike other images, a PVR is neither padded nor converted to the configured code, and its
// matrix stays the default. The odd size 3 x 5 would reveal padding at once, and 15 pixels is
// exactly what it needs.
TEST_F(TextureTest, PvrTexturesKeepTheirFormatAndSize)
{
    // RGBA4444 with red 1, green 2, blue 3, alpha 4: the nibbles rotate to A4R4G4B4.
    tBytes rgba4444;
    // 0x1234 has alpha in its lowest nibble; moved to the top it becomes 0x4123, stored as 0x23,
    // 0x41. In the same way 5551 red with its alpha bit, 0xF801, becomes 0xFC00.
    for (int i = 0; i < 15; ++i)
        AppendU16(&rgba4444, 0x1234);
    tBytes rgb565;
    for (int i = 0; i < 15; ++i)
        AppendU16(&rgb565, 0xF81F);
    tBytes rgba5551;
    for (int i = 0; i < 15; ++i)
        AppendU16(&rgba5551, 0xF801); // red, opaque
    tBytes rgb888;
    for (int i = 0; i < 15; ++i)
        AppendBytes(&rgb888, {1, 2, 3});
    struct sCase
    {
        const char* name;
        u32 flags;
        tBytes data;
        i32 code;
        tBytes firstTexel;
    } cases[] = {
        {"rgba4444", 0x10, rgba4444, 6, {0x23, 0x41}},
        {"rgba5551", 0x11, rgba5551, 5, {0x00, 0xFC}},
        {"rgb565", 0x13, rgb565, 4, {0x1F, 0xF8}},
        {"rgb888", 0x15, rgb888, 1, {1, 2, 3}},
        {"rgba8888", 0x12, SolidPixels(3, 5, 9, 8, 7, 6), 2, {9, 8, 7, 6}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<cTexture> texture = Load(PvrFile(52, 3, 5, c.flags, 1, c.data), 0);
        ASSERT_FALSE(texture->IsEmpty());
        EXPECT_EQ(texture->GetFormatCode(), c.code);
        EXPECT_EQ(texture->GetAllocatedWidth(), 3u);
        EXPECT_EQ(texture->GetAllocatedHeight(), 5u);
        EXPECT_EQ(texture->GetTextureMatrix(), cMatrix());
        const std::vector<u8>& level = DevicePixels(*texture);
        EXPECT_EQ(tBytes(level.begin(), level.begin() + long(c.firstTexel.size())), c.firstTexel);
    }

    // Square PVRTC decompresses to code 2; a non-square one is refused without ending the program.
    const tBytes block = {0, 0, 0, 0, 0x00, 0xFC, 0x00, 0xFC}; // solid red
    tBytes blocks;
    // Four blocks cover 8 x 8 pixels at four bits each.
    for (int i = 0; i < 4; ++i)
        AppendBytes(&blocks, block);
    std::unique_ptr<cTexture> square = Load(PvrFile(52, 8, 8, 0x19, 1, blocks), 0);
    EXPECT_EQ(square->GetFormatCode(), 2);
    EXPECT_EQ(DevicePixels(*square)[0], 255);

    tBytes wideBlocks;
    // 64 x 32 blocks are the complete data for 256 x 128, and both sides are powers of two, so the
    // refusal can only come from the shape.
    for (int i = 0; i < 64 * 32; ++i)
        AppendBytes(&wideBlocks, block);
    std::string log;
    std::unique_ptr<cTexture> wide = Load(PvrFile(52, 256, 128, 0x19, 1, wideBlocks), 0, &log);
    EXPECT_TRUE(wide->IsEmpty());
    EXPECT_EQ(wide->GetHandle(), platform::kNoTexture);
    // The log line carries another number than the one for an unreadable file, so the two refusals
    // can be told apart.
    EXPECT_NE(log.find(".\\source\\directx\\cDirectXTexture(200): Error: Load image failed"),
              std::string::npos)
        << log;
}

// Whatever is wrong with the bytes, the result is an object, not a null or an exception: format
// code 0, no pool, size 0 and the default matrix. Callers can thus keep using it, and binding it
// simply selects no texture.
TEST_F(TextureTest, DamagedFilesGiveTheEmptyTextureAndALogLine)
{
    const tBytes pixels = PatternPixels(16, 16);
    auto half = [](tBytes bytes)
    {
        bytes.resize(bytes.size() / 2);
        return bytes;
    };
    // The header promises 4096 * 4096 * 4 = 67108864 bytes while 64 follow, so the size has to be
    // checked against the data before pixels are read.
    tBytes lyingPvr = PvrFile(52, 4096, 4096, 0x12, 1, SolidPixels(4, 4, 1, 1, 1, 1));
    const struct
    {
        const char* name;
        tBytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"half a png", half(EncodeImage(eImageFile::Png, 16, 16, pixels))},
        {"a quarter of a jpeg", half(half(EncodeImage(eImageFile::Jpeg, 16, 16, pixels, 3)))},
        {"half a bmp", half(EncodeImage(eImageFile::Bmp, 16, 16, pixels, 3))},
        {"half a tga", half(EncodeImage(eImageFile::Tga, 16, 16, pixels))},
        {"half a dds", half(EncodeDdsArgb(16, 16, pixels))},
        {"pvr promising 4096 squared", lyingPvr},
        {"pvr header size 48", PvrFile(48, 4, 4, 0x12, 1, SolidPixels(4, 4, 1, 1, 1, 1))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string log;
        std::unique_ptr<cTexture> texture = Load(c.bytes, 0, &log);
        EXPECT_TRUE(texture->IsEmpty());
        EXPECT_EQ(texture->GetHandle(), platform::kNoTexture);
        EXPECT_EQ(texture->GetFormatCode(), 0);
        EXPECT_EQ(texture->GetPool(), kTexturePoolNone);
        EXPECT_EQ(texture->GetImageWidth(), 0u);
        EXPECT_EQ(texture->GetTextureMatrix(), cMatrix());
        EXPECT_NE(log.find(kLoadFailedLine), std::string::npos) << log;

        // An empty texture draws as no texture.
        texture->Bind(0);
        EXPECT_EQ(m_device.bound[0], platform::kNoTexture);
    }
    // Checked after the loop, so it covers each case: no failed load may leave a device texture
    // behind.
    EXPECT_TRUE(m_device.textures.empty());
}

// The image itself is fine and only the device says no. The result looks like that of a damaged
// file, but the log line ends in another code.
TEST_F(TextureTest, ImageTheDeviceRefusesIsALoadFailure)
{
    m_device.failCreates = true;
    std::string log;
    std::unique_ptr<cTexture> texture =
        Load(EncodeImage(eImageFile::Png, 16, 16, PatternPixels(16, 16)), kTextureFormatA8R8G8B8, &log);
    EXPECT_TRUE(texture->IsEmpty());
    EXPECT_EQ(texture->GetPool(), kTexturePoolNone);
    EXPECT_NE(log.find(".\\source\\directx\\cDirectXTexture(183): Error: Loading image failed: 8876017c"),
              std::string::npos)
        << log;
    // That line belongs to blank and render-target textures.
    EXPECT_EQ(log.find("Create texture failed"), std::string::npos) << log;
}

// The new alpha is the mask's (red + green + blue) / 3 with the fraction dropped: pure red gives
// 255 / 3 = 85, and 1 + 1 + 0 gives 0. The mask's own alpha plays no part. Both storage codes are
// tried, since the mask has to be applied before the level is packed into DXT3 blocks.
TEST_F(TextureTest, AlphaContainerTakesAlphaFromTheMask)
{
    const tBytes color = EncodeImage(eImageFile::Jpeg, 8, 8, SolidPixels(8, 8, 40, 90, 200, 255), 3);
    struct sCase
    {
        const char* name;
        u8 r, g, b, maskAlpha;
        u8 expectedAlpha;
    } cases[] = {
        {"white", 255, 255, 255, 255, 255},
        {"black", 0, 0, 0, 255, 0},
        {"grey 128", 128, 128, 128, 255, 128},
        {"red", 255, 0, 0, 255, 85},
        {"mask alpha ignored", 255, 255, 255, 0, 255},
        {"truncating sum", 1, 1, 0, 255, 0},
    };
    for (i32 configured : {2, 8})
        for (const sCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", code " << configured);
            GetRenderState().textureFormat = configured;
            const tBytes mask =
                EncodeImage(eImageFile::Png, 8, 8, SolidPixels(8, 8, c.r, c.g, c.b, c.maskAlpha));
            std::unique_ptr<cTexture> texture = LoadAlpha(AlphaImageFile(color, mask));
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->GetFormatCode(), configured);
            EXPECT_EQ(texture->HasAlpha(), configured == 2);
            EXPECT_EQ(texture->GetImageWidth(), 8u);
            u8 rgba[64];
            const std::vector<u8>& level = DevicePixels(*texture);
            if (configured == 8)
            {
                DecodeDxt3Block(level.data(), rgba);
                // Four bits turn 128 into 8 and back into 136, which is exactly the permitted
                // distance of 8.
                EXPECT_NEAR(rgba[3], c.expectedAlpha, 8) << "DXT3 keeps 4 bits of alpha";
            }
            else
            {
                EXPECT_EQ(level[3], c.expectedAlpha);
                // The last pixel of the 8 x 8 level: 7 * 4 + 7 * 32 + 3 = 255, its final byte.
                // Together with the first pixel it shows that the mask reaches from corner to
                // corner.
                EXPECT_EQ(level[7 * 4 + 7 * 32 + 3], c.expectedAlpha);
                EXPECT_NEAR(level[2], 200, 12) << "the colour comes from the colour image";
            }
        }
}

// The container starts with a four-byte length of the colour image, followed by that image and
// then the mask. Damage to the mask costs only the mask, while damage to the length or the colour
// image costs the texture. The colour image has alpha 77, a value no mask here produces, so it is
// clear which of the two supplied the alpha.
TEST_F(TextureTest, AlphaContainerWithDamagedParts)
{
    const tBytes color = EncodeImage(eImageFile::Png, 4, 4, SolidPixels(4, 4, 10, 20, 30, 77));
    const tBytes grey = EncodeImage(eImageFile::Png, 2, 2, SolidPixels(2, 2, 128, 128, 128, 255));
    tBytes cutOff = AlphaImageFile(color, {});
    tBytes lengthOnly = color;
    // The length is written by hand, low byte first, and the file ends with the colour image, so
    // not even the start of a mask follows. Two bytes are enough for a length below 65536.
    lengthOnly.insert(lengthOnly.begin(), {u8(color.size()), u8(color.size() >> 8), 0, 0});
    tBytes lyingLength = AlphaImageFile(color, grey);
    // With the lowest byte 0xF0 and the highest 0x7F the length exceeds two thousand million but
    // stays positive as a signed number, so a test for negative lengths would not catch it.
    lyingLength[0] = 0xF0;
    lyingLength[3] = 0x7F;
    tBytes maskGarbage = AlphaImageFile(color, {'j', 'u', 'n', 'k'});

    for (i32 configured : {2, 8})
    {
        GetRenderState().textureFormat = configured;
        SCOPED_TRACE(configured);
        // A missing, cut-off or unreadable mask leaves the colour image's own alpha.
        for (const tBytes& file : {cutOff, lengthOnly, maskGarbage})
        {
            std::unique_ptr<cTexture> texture = LoadAlpha(file);
            ASSERT_TRUE(texture);
            ASSERT_FALSE(texture->IsEmpty());
            // Only code 2 keeps the exact value 77; in DXT3 blocks the alpha would be reduced to
            // four bits.
            if (configured == 2)
            {
                EXPECT_EQ(DevicePixels(*texture)[3], 77);
            }
        }
        // A smaller mask changes only the area it covers.
        if (configured == 2)
        {
            // The 2 x 2 mask covers pixels (0, 0) to (1, 1) of the 4 x 4 image. Pixel (1, 1) has
            // its alpha at byte 23 and gets 128, while pixel (2, 2), at byte 43, keeps 77; the
            // mask is not stretched.
            std::unique_ptr<cTexture> texture = LoadAlpha(AlphaImageFile(color, grey));
            const std::vector<u8>& level = DevicePixels(*texture);
            EXPECT_EQ(level[3], 128);
            EXPECT_EQ(level[(1 * 4 + 1) * 4 + 3], 128);
            EXPECT_EQ(level[(2 * 4 + 2) * 4 + 3], 77);
        }

        // A colour length beyond the file: nothing is read through it.
        std::string log;
        std::unique_ptr<cTexture> lying = LoadAlpha(lyingLength, &log);
        // The kind of failure depends on the configured code: with 8 there is no texture object at
        // all, with 2 there is an empty one. Code that calls LoadAlphaTexture has to handle both.
        if (configured == 8)
        {
            EXPECT_FALSE(lying);
        }
        else
        {
            ASSERT_TRUE(lying);
            EXPECT_TRUE(lying->IsEmpty());
        }
        EXPECT_NE(log.find(kLoadFailedLine), std::string::npos) << log;
        // A PVRTC colour image follows the rules of a plain PVR texture: square ones take the mask,
        // other shapes are refused.
        const tBytes redBlock = {0, 0, 0, 0, 0x00, 0xFC, 0x00, 0xFC};
        tBytes blocks;
        // Eight blocks are the full data for 16 x 8 pixels, so the wide image is not refused for
        // being short. The 8 x 8 image uses the first four, and the rest is surplus.
        for (int i = 0; i < 8; ++i)
            AppendBytes(&blocks, redBlock);
        std::unique_ptr<cTexture> squarePvr =
            LoadAlpha(AlphaImageFile(PvrFile(52, 8, 8, 0x19, 1, blocks), grey));
        ASSERT_TRUE(squarePvr);
        ASSERT_FALSE(squarePvr->IsEmpty());
        EXPECT_EQ(squarePvr->GetImageWidth(), 8u);
        if (configured == 2)
        {
            EXPECT_EQ(DevicePixels(*squarePvr)[0], 255);
            // The grey mask is only 2 x 2, but the first pixel lies within it and so gets its 128.
            EXPECT_EQ(DevicePixels(*squarePvr)[3], 128);
        }
        log.clear();
        std::unique_ptr<cTexture> widePvr =
            LoadAlpha(AlphaImageFile(PvrFile(52, 16, 8, 0x19, 1, blocks), grey), &log);
        EXPECT_TRUE(!widePvr || widePvr->IsEmpty());
        EXPECT_EQ(bool(widePvr), configured == 2);
        EXPECT_NE(log.find(kLoadFailedLine), std::string::npos) << log;

        // Both sizes end before the four-byte length is complete. Null and empty are equally
        // acceptable here; what counts is that the loader returns.
        for (size_t size : {size_t(0), size_t(3)})
        {
            std::unique_ptr<cTexture> tiny =
                LoadAlpha(tBytes(lyingLength.begin(), lyingLength.begin() + long(size)));
            EXPECT_TRUE(!tiny || tiny->IsEmpty());
        }
    }
}

// A texture loaded without a device keeps its image and makes up for the missing device texture
// when first bound. Being empty is thus a matter of the image and not of the handle: here the
// handle is missing while the texture is not empty.
TEST_F(TextureTest, BindSetsStageMatrixAndUploadsLate)
{
    const tBytes png = EncodeImage(eImageFile::Png, 640, 480, SolidPixels(640, 480, 1, 2, 3, 4));
    // Made before the device exists: the device texture is made at the first bind.
    GetRenderState().device = nullptr;
    std::unique_ptr<cTexture> texture = Load(png, 0);
    EXPECT_EQ(texture->GetHandle(), platform::kNoTexture);
    EXPECT_FALSE(texture->IsEmpty());
    GetRenderState().device = &m_device;
    EXPECT_TRUE(m_device.textures.empty());

    // The stage is marked as off so that Bind has to switch it on; had it been on already, there
    // would be no reason to expect the stage states checked below.
    GetRenderState().stageEnabled[2] = false;
    texture->Bind(2);
    const platform::TextureHandle handle = texture->GetHandle();
    ASSERT_NE(handle, platform::kNoTexture);
    EXPECT_EQ(m_device.bound[2], handle);
    // The late upload sends the padded level of 1024 x 512 and not the 640 x 480 image.
    EXPECT_EQ(m_device.textures.at(handle).pixels.size(), 1024u * 512 * 4);
    EXPECT_TRUE(GetRenderState().stageEnabled[2]);
    EXPECT_EQ((m_device.stageStates[{2, int(platform::TextureStageState::ColorOp)}]),
              platform::TextureOpSelectArg1);
    EXPECT_EQ((m_device.stageStates[{2, int(platform::TextureStageState::AlphaOp)}]),
              platform::TextureOpModulate);
    const std::array<float, 16>& matrix = m_device.transforms.at(int(platform::TextureTransformOf(2)));
    // Elements 0 and 5 are the first two diagonal entries of the sixteen, so the stage receives
    // the same scales that the texture matrix holds.
    EXPECT_FLOAT_EQ(matrix[0], 0.625f);
    EXPECT_FLOAT_EQ(matrix[5], 0.9375f);

    // Stage 0 is not re-enabled through its states; the texture is bound once more, not re-made.
    m_device.stageStates.clear();
    texture->Bind(0);
    EXPECT_EQ(m_device.bound[0], handle);
    EXPECT_TRUE(m_device.stageStates.empty());
    EXPECT_EQ(m_device.textures.size(), 1u);
    // stageEnabled is global and TearDown does not reset it, so the test switches the stage off
    // again for those that follow.
    GetRenderState().stageEnabled[2] = false;
}

// Assign makes two objects share one device texture, which lives as long as either of them does.
// The test follows it through both: a write through one is visible through the other, and the
// release comes once, with the last.
TEST_F(TextureTest, SharedTexturesAreReleasedOnceByTheLast)
{
    auto first = std::make_unique<cTexture>(16, 8, 2, kTexturePoolManaged, false);
    const platform::TextureHandle handle = first->GetHandle();
    ASSERT_NE(handle, platform::kNoTexture);
    // A texture made from a size alone starts with zeroed pixels, and they are already on the
    // device: 16 * 8 * 4 = 512 bytes.
    EXPECT_EQ(DevicePixels(*first), std::vector<u8>(16 * 8 * 4, 0));

    auto second = std::make_unique<cTexture>();
    second->Assign(*first);
    EXPECT_EQ(second->GetHandle(), handle);
    EXPECT_EQ(second->GetImageWidth(), 16u);

    // Changing level 0 reaches the device at unlock.
    sLockedLevel locked;
    ASSERT_TRUE(second->LockLevel0(&locked));
    // The pitch is 16 pixels * 4 bytes = 64, equal to the row itself, with no extra bytes between
    // rows.
    EXPECT_EQ(locked.pitch, 64u);
    EXPECT_EQ(locked.height, 8u);
    // Byte 5 is the second channel of the second pixel. The write goes to memory on this side and
    // needs UnlockLevel0 to reach the device.
    locked.bits[5] = 99;
    second->UnlockLevel0();
    EXPECT_EQ(DevicePixels(*first)[5], 99);

    first.reset();
    // Destroying the first owner must not release the handle, because the second still uses it.
    EXPECT_TRUE(m_device.destroyed.empty());
    // Assigning an empty texture drops the last share, so the release happens here and not when
    // the object itself is destroyed.
    second->Assign(cTexture());
    EXPECT_EQ(m_device.destroyed, std::vector<platform::TextureHandle>{handle});
    EXPECT_FALSE(second->LockLevel0(&locked));
    // The structure still held the pointer of the earlier lock, so a failed lock has to clear it;
    // otherwise a caller could write through the old one.
    EXPECT_EQ(locked.bits, nullptr);
}

// A target takes the size of the back buffer, 800 x 600, without growing to powers of two. It
// belongs to the default pool and is entered in the device list, and its pixels cannot be locked.
TEST_F(TextureTest, RenderTargets)
{
    std::unique_ptr<cTexture> target(CreateRenderTargetTexture());
    ASSERT_FALSE(target->IsEmpty());
    EXPECT_EQ(target->GetImageWidth(), 800u);
    EXPECT_EQ(target->GetImageHeight(), 600u);
    EXPECT_EQ(target->GetFormatCode(), 2);
    EXPECT_EQ(target->GetPool(), kTexturePoolDefault);
    EXPECT_TRUE(target->IsRenderTarget());
    EXPECT_TRUE(cDirectXGraphicsObject::IsInDeviceList(target.get()));

    target->FillColor(0x303030);
    ASSERT_EQ(m_device.fills.size(), 1u);
    EXPECT_EQ(m_device.fills[0].first, target->GetHandle());
    EXPECT_EQ(m_device.fills[0].second, 0x303030u);
    EXPECT_TRUE(target->SetAsRenderTarget());
    EXPECT_EQ(m_device.renderTarget, target->GetHandle());
    sLockedLevel locked;
    EXPECT_FALSE(target->LockLevel0(&locked));

    // A target that could not be made is empty: it never becomes the target, and it fills nothing.
    m_device.failCreates = true;
    // The capture surrounds only the creation that is meant to fail. Its log line is the one for
    // textures made from a size, which differs from the one for images.
    testing::internal::CaptureStderr();
    std::unique_ptr<cTexture> failed(CreateRenderTargetTexture());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(".\\source\\directx\\cDirectXTexture(269): Error: Create texture failed"),
              std::string::npos);
    EXPECT_TRUE(failed->IsEmpty());
    EXPECT_FALSE(cDirectXGraphicsObject::IsInDeviceList(failed.get()));
    // A refused request leaves the earlier target in place, as the check on renderTarget below
    // shows. Drawing is therefore not redirected by a target that does not exist.
    EXPECT_FALSE(failed->SetAsRenderTarget());
    failed->FillColor(0x303030);
    EXPECT_EQ(m_device.fills.size(), 1u);
    EXPECT_EQ(m_device.renderTarget, target->GetHandle());

    const platform::TextureHandle handle = target->GetHandle();
    target.reset();
    // The list must hold this one handle and nothing else, so the release happened exactly once.
    EXPECT_EQ(m_device.destroyed, std::vector<platform::TextureHandle>{handle});
}

// Four threads each load and drop 20 textures while the main thread keeps binding its own, so
// creation, upload and release overlap with use. Afterwards the numbers have to add up: 4 * 20 =
// 80 releases and one texture left.
TEST_F(TextureTest, TexturesComeAndGoOnManyThreads)
{
    const tBytes png = EncodeImage(eImageFile::Png, 32, 32, PatternPixels(32, 32));
    std::atomic<bool> done{false};
    std::vector<std::thread> loaders;
    for (int t = 0; t < 4; ++t)
        loaders.emplace_back(
            [&]
            {
                for (int i = 0; i < 20; ++i)
                {
                    // Each round has a stream of its own; the encoded bytes are shared but only
                    // read. The texture is a local and is released at the end of the round, on the
                    // thread that made it.
                    cMemoryStream stream;
                    stream.Write(png.data(), u32(png.size()));
                    stream.Seek(0, 0);
                    cTexture texture(&stream, 0, true);
                    EXPECT_NE(texture.GetHandle(), platform::kNoTexture);
                }
            });
    // Meanwhile the main thread binds one texture of its own again and again.
    std::unique_ptr<cTexture> mine = Load(png, 0);
    // Joining is left to a separate thread, so that the main thread can go on binding until the
    // loaders have finished. The flag is atomic because the two threads share it, and it is set
    // only after the last join.
    std::thread stopper(
        [&]
        {
            for (std::thread& loader : loaders)
                loader.join();
            done = true;
        });
    while (!done)
        mine->Bind(0);
    stopper.join();
    EXPECT_EQ(m_device.textures.size(), 1u) << "every loader texture was released";
    EXPECT_EQ(m_device.destroyed.size(), 80u);
}

// Texture resources over a temporary data folder.
class TextureResourceTest : public TextureTest
{
protected:
    // The base fixture comes first, so that a device is present. The folder gets a random name to
    // keep test processes running side by side apart, and it becomes the current directory because
    // the tests mount the group by the relative name "data".
    void SetUp() override
    {
        TextureTest::SetUp();
        m_previous = fs::current_path();
        std::random_device random;
        m_root = fs::temp_directory_path() / ("kv2_textures_" + std::to_string(random()));
        fs::create_directories(m_root / "data");
        fs::current_path(m_root);
        RegisterTextureResourceTypes();
    }
    void TearDown() override
    {
        // The order matters. The manager goes while the device is still installed, so that
        // textures it holds can be released there; the current directory is restored before the
        // folder is removed, since some systems refuse to delete the directory in use; the base
        // fixture, which takes the device away, comes last.
        delete cResourceManager::PeekInstance();
        fs::current_path(m_previous);
        // Passing an error code keeps a failed clean-up from throwing and turning a passed test
        // into a failed one.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
        TextureTest::TearDown();
    }
    void WriteData(const std::string& name, const tBytes& bytes)
    {
        // Binary mode matters, because text mode on Windows would alter bytes that look like line
        // ends and damage the images. The tests put their files in place before they mount the
        // group.
        std::ofstream out(m_root / "data" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    cResourceManager* Manager() { return cResourceManager::GetInstance(); }

    fs::path m_root;
    fs::path m_previous;
};

// Plain images and colour-plus-mask containers are different resource types but are looked up in
// one registry, by file name without extension. A handle therefore need not know which type it
// will get, and an unreadable file still yields a resource, with an empty texture in it.
TEST_F(TextureResourceTest, TypesShareTheTextureRegistry)
{
    const tBytes pixels = SolidPixels(4, 4, 9, 9, 9, 255);
    WriteData("plain.png", EncodeImage(eImageFile::Png, 4, 4, pixels));
    // Content decides, not the extension.
    WriteData("photo.png", EncodeImage(eImageFile::Jpeg, 4, 4, pixels, 3));
    WriteData("masked.aimg",
              AlphaImageFile(EncodeImage(eImageFile::Jpeg, 4, 4, pixels, 3),
                             EncodeImage(eImageFile::Png, 4, 4, SolidPixels(4, 4, 0, 0, 0, 255))));
    WriteData("broken.tga", {1, 2, 3});
    WriteData("water.fx", {'/', '/'});
    Manager()->MountGroup("data");

    const struct
    {
        const char* name;
        const char* type;
        int expectedAlpha; // -1: the texture is empty
    } cases[] = {
        {"plain", "texture", 255},
        {"photo", "texture", 255},
        {"masked", "alpha_texture", 0},
        {"broken", "texture", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The capture only keeps the expected error line of the broken file out of the test
        // output; its text is thrown away.
        testing::internal::CaptureStderr();
        cResourceHandle<cTextureResource> handle(c.name);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(handle);
        EXPECT_STREQ(handle->GetTypeName(), c.type);
        // The handle just made is the only reference. It ends with each round of the loop, which
        // is what lets the check after the loop expect no device textures.
        EXPECT_EQ(handle->GetReferenceCount(), 1);
        cTexture* texture = handle->GetTexture();
        ASSERT_NE(texture, nullptr);
        if (c.expectedAlpha < 0)
        {
            EXPECT_TRUE(texture->IsEmpty());
            continue;
        }
        EXPECT_EQ(texture->GetImageWidth(), 4u);
        EXPECT_EQ(DevicePixels(*texture)[3], c.expectedAlpha);
    }
    // Unreferenced again, every texture is unloaded and its device texture released.
    EXPECT_TRUE(m_device.textures.empty());
    // Unloading removes the texture but not the resource: the entry stays in the registry, ready
    // to be loaded again, and its texture pointer is null until then.
    cResource* plain = Manager()->GetRegistry(cTextureResource::kRegistryName).at("plain");
    EXPECT_EQ(static_cast<cTextureResource*>(plain)->GetTexture(), nullptr);

    // The shader placeholder is a resource, but no shader look-up ever finds it.
    EXPECT_EQ(Manager()->GetRegistry(cTextureResource::kRegistryName).count("water"), 0u);
    EXPECT_TRUE(Manager()->GetRegistry("shader").empty());
    // This resource is made directly and not through the registry, so the test owns it and deletes
    // it.
    std::unique_ptr<cResource> shader(Manager()->CreateResourceByExtension("fx", "x", cResourceSource()));
    EXPECT_STREQ(shader->GetTypeName(), "shader");
    EXPECT_TRUE(shader->Load());
}

// Files from the source tree are copied into the data folder and loaded like ordinary resources.
// Each must end as a resource with an empty texture, and the log must give both the refusal and
// the name of the resource, so that the file can be found.
TEST_F(TextureResourceTest, HostileImagesGiveTheEmptyTextureAndALineNamingTheFile)
{
    const fs::path hostile = fs::path(KV2_SOURCE_DIR) / "tests" / "engine" / "graphics" / "data" / "hostile";
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(hostile))
    {
        if (entry.path().extension() != ".png" && entry.path().extension() != ".jpg")
            continue;
        fs::copy(entry.path(), m_root / "data" / entry.path().filename());
        std::string name = entry.path().stem().string();
        // Names are turned to lower case, and both the handle and the expected log line use that
        // form. The lambda takes an unsigned char because std::tolower is not defined for negative
        // values.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        names.push_back(name);
    }
    // Fixes the number of files, since an empty or moved folder would otherwise let the loop below
    // pass without checking anything.
    ASSERT_EQ(names.size(), 5u);
    Manager()->MountGroup("data");
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        cResourceHandle<cTextureResource> handle(name);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(handle);
        ASSERT_NE(handle->GetTexture(), nullptr);
        EXPECT_TRUE(handle->GetTexture()->IsEmpty());
        EXPECT_NE(log.find("image refused: "), std::string::npos) << log;
        EXPECT_NE(log.find("The texture resource " + name + " of the group data could not be loaded from "),
                  std::string::npos)
            << log;
    }
}

// Thirty handles refer to ten resources, three to each, and an eleventh resource has none. After a
// change of the configured format, ReloadAll has to work per resource, not per handle, and must
// leave the unreferenced one unloaded.
TEST_F(TextureResourceTest, FormatChangeReloadsEachTextureOnceAndKeepsCounts)
{
    const tBytes png = EncodeImage(eImageFile::Png, 8, 8, PatternPixels(8, 8));
    for (int i = 0; i < 10; ++i)
        WriteData("t" + std::to_string(i) + ".png", png);
    WriteData("unused.png", png);
    Manager()->MountGroup("data");

    std::vector<cResourceHandle<cTextureResource>> handles;
    std::vector<cTexture*> before;
    for (int i = 0; i < 10; ++i)
        for (int r = 0; r < 3; ++r)
            handles.emplace_back("t" + std::to_string(i));
    for (int i = 0; i < 10; ++i)
    {
        // Handles were added in groups of three, so index i * 3 is the first handle of resource i.
        // These pointers are used only before ReloadAll, which replaces the textures behind them.
        before.push_back(handles[size_t(i) * 3]->GetTexture());
        EXPECT_EQ(before.back()->GetFormatCode(), 2);
    }
    // Handles are numbered in sequence, so the difference to this value later gives the number of
    // device textures made in between.
    const size_t created = m_device.lastHandle;

    GetRenderState().textureFormat = kTextureFormatDxt3;
    cTextureResource::ReloadAll();

    // Thirty would mean one reload per handle, and eleven would mean that the unreferenced
    // resource was loaded as well.
    EXPECT_EQ(m_device.lastHandle - created, 10u) << "one new device texture per referenced resource";
    EXPECT_EQ(m_device.textures.size(), 10u) << "the old ones released";
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        cTextureResource* resource = handles[size_t(i) * 3].Get();
        // The reload must not disturb the counts; the three handles go on sharing the resource
        // with its new texture.
        EXPECT_EQ(resource->GetReferenceCount(), 3);
        ASSERT_NE(resource->GetTexture(), nullptr);
        EXPECT_EQ(resource->GetTexture()->GetFormatCode(), 8);
    }
    cResource* unused = Manager()->GetRegistry(cTextureResource::kRegistryName).at("unused");
    EXPECT_EQ(unused->GetReferenceCount(), 0);
    EXPECT_EQ(static_cast<cTextureResource*>(unused)->GetTexture(), nullptr);

    // Dropping the handles brings each count to zero and releases the reloaded textures too, so
    // none was left over by the exchange.
    handles.clear();
    EXPECT_TRUE(m_device.textures.empty());
}

// Loads the demo folder through the resource manager and compares one pixel of each texture with a
// known value. A tolerance of 0 demands exact bytes; the larger ones are for sources with lossy
// colours, such as JPEG and DXT. The masked entries follow the averaging rule, so the red mask
// gives alpha 85, and the cut one keeps the opaque alpha of its colour image.
TEST_F(TextureResourceTest, DemoTexturesLoadAsExpected)
{
    const fs::path demo = fs::path(KV2_SOURCE_DIR) / "demo" / "data" / "textures";
    ASSERT_TRUE(fs::is_directory(demo));
    fs::copy(demo, m_root / "data", fs::copy_options::recursive);
    Manager()->MountGroup("data");

    struct sCase
    {
        const char* name;
        u32 width, height, allocWidth, allocHeight;
        std::array<int, 4> pixel; // the pixel at (16, 16), away from the grid lines; width 0: empty
        int tolerance;
    } cases[] = {
        {"demo_photo", 640, 480, 1024, 512, {{6, 8, 248, 250}}, 0},
        {"demo_jpeg", 128, 96, 128, 128, {{32, 42, 218, 255}}, 8},
        {"demo_bmp24", 100, 60, 128, 64, {{41, 69, 200, 255}}, 0},
        {"demo_tga32", 64, 48, 64, 64, {{64, 86, 180, 144}}, 0},
        {"demo_dxt1", 64, 64, 64, 64, {{64, 64, 191, 255}}, 24},
        {"demo_dxt3", 64, 64, 64, 64, {{64, 64, 191, 68}}, 24},
        {"demo_argb", 64, 64, 64, 64, {{64, 64, 191, 191}}, 0},
        {"demo_rgba", 32, 32, 32, 32, {{131, 131, 124, 255}}, 0},
        {"demo_pvrtc4", 32, 32, 32, 32, {{255, 132, 0, 255}}, 0},
        {"demo_mask_white", 32, 32, 32, 32, {{60, 140, 220, 255}}, 12},
        {"demo_mask_black", 32, 32, 32, 32, {{60, 140, 220, 0}}, 12},
        {"demo_mask_grey", 32, 32, 32, 32, {{60, 140, 220, 128}}, 12},
        {"demo_mask_red", 32, 32, 32, 32, {{60, 140, 220, 85}}, 12},
        {"demo_mask_cut", 32, 32, 32, 32, {{60, 140, 220, 255}}, 12},
        {"demo_mask_lying", 0, 0, 0, 0, {}, 0},
        {"demo_corrupt", 0, 0, 0, 0, {}, 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        cResourceHandle<cTextureResource> handle(c.name);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(handle);
        cTexture* texture = handle->GetTexture();
        ASSERT_NE(texture, nullptr);
        // Width 0 marks the files that must fail. As the configured code is 2 here, the container
        // with the false length gives an empty texture and not a missing one.
        if (c.width == 0)
        {
            EXPECT_TRUE(texture->IsEmpty());
            EXPECT_NE(log.find(kLoadFailedLine), std::string::npos) << log;
            continue;
        }
        EXPECT_EQ(log, "");
        EXPECT_EQ(texture->GetImageWidth(), c.width);
        EXPECT_EQ(texture->GetImageHeight(), c.height);
        EXPECT_EQ(texture->GetAllocatedWidth(), c.allocWidth);
        EXPECT_EQ(texture->GetAllocatedHeight(), c.allocHeight);
        // The scale is the image size over the padded size: demo_bmp24 has 100 / 128 = 0.78125
        // across and 60 / 64 = 0.9375 down. Textures without padding have 1.
        EXPECT_FLOAT_EQ(texture->GetTextureMatrix().m[0][0], float(c.width) / float(c.allocWidth));
        EXPECT_FLOAT_EQ(texture->GetTextureMatrix().m[1][1], float(c.height) / float(c.allocHeight));
        ASSERT_EQ(texture->GetFormatCode(), 2);
        // The row length follows from the padded width, not from the image. For demo_photo a row
        // has 4096 bytes, so the pixel starts at 16 * 4096 + 64 = 65600.
        const u8* pixel = PixelOf(DevicePixels(*texture), c.allocWidth * 4, 16, 16);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], c.pixel[size_t(i)], c.tolerance) << "channel " << i;
    }
}
