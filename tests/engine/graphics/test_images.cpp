/*
 * Exercises image decoding end to end: encoders or hand-built byte arrays produce files in memory,
 * DecodeImage turns them into RGBA, and the tests compare pixels or require a refusal. The helpers
 * in the unnamed namespace forge headers, chunks and blocks, so a test can change one property of
 * a file while the rest stays well formed. Refusal tests check that the output image is left
 * empty, and several also capture stderr to match the logged reason. The DXT block decoders are
 * called directly as well, so palette arithmetic is checked apart from file parsing. Tests that
 * switch a global encoder option or start a stderr capture must undo it before other code depends
 * on it.
 */
#include "engine/graphics/DdsDecoding.h"
#include "engine/graphics/ImageDecoding.h"
#include "platform/Sanitizers.h"
#include "tests/engine/graphics/ImageTestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <zlib.h>

#if KV2_ADDRESS_SANITIZER
// A lying header must not make a decoder allocate what it declares: under AddressSanitizer any single
// allocation above 64 MiB ends this program with a report.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=64";
}
#endif

namespace
{
// Channels are ints rather than bytes, so table rows take bare numbers and a comparison with a
// tolerance cannot wrap around at 0 or 255.
struct sRgba
{
    int r, g, b, a;
};

// The coordinates are not checked here, so callers first assert that decoding succeeded. The
// channel checks do not stop the test, so one run reports each channel that differs.
void ExpectPixel(const sImage& image, u32 x, u32 y, sRgba expected, int tolerance = 0)
{
    const u8* p = image.At(x, y);
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
    EXPECT_NEAR(p[0], expected.r, tolerance);
    EXPECT_NEAR(p[1], expected.g, tolerance);
    EXPECT_NEAR(p[2], expected.b, tolerance);
    EXPECT_NEAR(p[3], expected.a, tolerance);
}

// One DXT colour block: two 565 end colours and 2-bit indices, pixel 0 in the low bits.
tBytes ColorBlock(u16 c0, u16 c1, u32 indices)
{
    tBytes out;
    AppendU16(&out, c0);
    AppendU16(&out, c1);
    AppendU32(&out, indices);
    return out;
}

// A file that cannot be opened gives an empty result, not an error. The caller must test for that,
// because the decoder refuses an empty buffer too.
tBytes ReadFixture(const char* name)
{
    const std::filesystem::path path =
        std::filesystem::path(KV2_SOURCE_DIR) / "tests" / "engine" / "graphics" / "data" / "hostile" / name;
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy raw bytes; formatted stream iterators would skip bytes that
    // happen to be whitespace.
    return tBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites four bytes that must already exist, so callers resize first. The highest byte goes
// first, as PNG requires: 8000 is 0x1F40 and is stored as 00 00 1F 40.
void PutU32Be(tBytes* bytes, size_t at, u32 value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + size_t(i)] = u8(value >> (24 - 8 * i));
}

// A real PNG whose header declares width x height, with the header's checksum made right again.
tBytes PngDeclaring(u32 width, u32 height)
{
    // The signature takes 8 bytes, then the IHDR chunk has a 4-byte length and a 4-byte type. That
    // puts the width at 16, the height at 20 and, after five more header bytes, the checksum at
    // 29.
    tBytes png = EncodeImage(eImageFile::Png, 16, 16, PatternPixels(16, 16));
    PutU32Be(&png, 16, width);
    PutU32Be(&png, 20, height);
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12. It has to
    // be computed after both sizes are written, or it would describe the old header.
    PutU32Be(&png, 29, u32(crc32(0, png.data() + 12, 17)));
    return png;
}

// A real baseline JPEG whose frame header declares width x height.
tBytes JpegDeclaring(u16 width, u16 height)
{
    tBytes jpeg = EncodeImage(eImageFile::Jpeg, 16, 16, PatternPixels(16, 16), 3);
    // The search starts after the two-byte start-of-image marker and takes the first FF C0, the
    // baseline frame header. The bound keeps i + 8, the last byte written, inside the file. With
    // no match the JPEG is returned unchanged.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
        {
            // After the marker come a two-byte length and one precision byte, so the height is at
            // +5 and the width at +7, both high byte first. JPEG has no header checksum to repair.
            jpeg[i + 5] = u8(height >> 8);
            jpeg[i + 6] = u8(height);
            jpeg[i + 7] = u8(width >> 8);
            jpeg[i + 8] = u8(width);
            break;
        }
    return jpeg;
}

// A PNG made by hand: one chunk per (type, data), checksums included.
tBytes PngChunks(const std::vector<std::pair<std::string, tBytes>>& chunks)
{
    tBytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const auto& [type, data] : chunks)
    {
        const size_t start = png.size();
        // Reserves room for the length, which counts the data alone and not the type or the
        // checksum.
        png.resize(start + 4);
        PutU32Be(&png, start, u32(data.size()));
        png.insert(png.end(), type.begin(), type.end());
        png.insert(png.end(), data.begin(), data.end());
        const size_t crcAt = png.size();
        png.resize(crcAt + 4);
        // The checksum skips the length field and covers type plus data, so a type must be exactly
        // four characters. For an empty IEND that is 4 bytes, for an IHDR 17.
        PutU32Be(&png, crcAt, u32(crc32(0, png.data() + start + 4, uInt(4 + data.size()))));
    }
    return png;
}

// width x height at the bit depth and colour type, from rows of raw samples (filter byte 0 added).
tBytes HandMadePng(u32 width, u32 height, u8 bitDepth, u8 colorType, const std::vector<tBytes>& rows,
                   const std::vector<std::pair<std::string, tBytes>>& extra = {})
{
    // Bytes 10 to 12 stay 0: deflate compression, the standard filter method and no interlacing.
    tBytes header(13, 0);
    PutU32Be(&header, 0, width);
    PutU32Be(&header, 4, height);
    header[8] = bitDepth;
    header[9] = colorType;
    tBytes raw;
    for (const tBytes& row : rows)
    {
        // Each PNG row starts with its filter type. Type 0 means unfiltered, so the samples in the
        // tables are the ones the decoder sees.
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // compressBound gives the worst-case size. compress then replaces packedSize with the size
    // really used, and the buffer is cut to it so that no stray bytes end up in the IDAT chunk.
    uLongf packedSize = compressBound(uLong(raw.size()));
    tBytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    std::vector<std::pair<std::string, tBytes>> chunks = {{"IHDR", header}};
    // Extra chunks go between IHDR and IDAT because a palette and its transparency must come
    // before the pixel data.
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    chunks.push_back({"IDAT", packed});
    chunks.push_back({"IEND", {}});
    return PngChunks(chunks);
}

// As numbers, red (63488) is greater than blue (31). The order in which the two are passed to
// ColorBlock therefore selects the DXT1 mode: red first gives four colours, blue first gives
// three.
constexpr u16 kRed565 = 0xF800;
constexpr u16 kBlue565 = 0x001F;
} // namespace

TEST(ImageDecoding, StbFormatsDecodeByContentToRgba)
{
    // An odd width matters for BMP: 5 pixels of 3 bytes make 15 bytes, which the format pads to
    // 16, so a decoder that ignored the padding would shift the later rows.
    const tBytes pattern = PatternPixels(5, 3);
    struct sCase
    {
        eImageFile kind;
        int components;
        int tolerance; // JPEG is lossy
    } cases[] = {
        {eImageFile::Png, 4, 0},
        {eImageFile::Tga, 4, 0},
        {eImageFile::Bmp, 3, 0},
        {eImageFile::Jpeg, 3, 40},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(int(c.kind));
        const tBytes file = EncodeImage(c.kind, 5, 3, pattern, c.components);
        ASSERT_FALSE(file.empty());
        sImage image;
        // Only the bytes and their count are passed, never the kind, so the format has to be
        // recognised from the content.
        ASSERT_TRUE(DecodeImage(file.data(), u32(file.size()), &image));
        ASSERT_EQ(image.width, 5u);
        ASSERT_EQ(image.height, 3u);
        ASSERT_EQ(image.pixels.size(), 5u * 3 * 4);
        for (u32 y = 0; y < 3; ++y)
            for (u32 x = 0; x < 5; ++x)
            {
                // The pattern always has four bytes per pixel. Files written with three components
                // lose the alpha, and the decoder must then supply 255.
                const u8* p = &pattern[(y * 5 + x) * 4];
                ExpectPixel(image, x, y, {p[0], p[1], p[2], c.components == 4 ? p[3] : 255}, c.tolerance);
            }
    }
}

TEST(ImageDecoding, DdsUncompressedMaskLayouts)
{
    // Two pixels: (200, 100, 50, 25) and (10, 20, 30, 40), in the layout each header describes.
    struct sCase
    {
        const char* name;
        // In the DDS pixel format flags, 0x40 announces RGB masks, 0x1 adds an alpha mask, 0x20000
        // means luminance and 0x2 means alpha alone. A layout without alpha must come out opaque.
        u32 flags, bitCount, r, g, b, a;
        // Pixels are little-endian. In A4R4G4B4 the bytes 4F 8F form 0x8F4F: alpha 8, red 15,
        // green 4, blue 15. Scaling 0..15 to 0..255 multiplies by 17, which gives 136, 255, 68 and
        // 255.
        tBytes data;
        sRgba first, second;
    } cases[] = {
        {"A8R8G8B8",
         0x41,
         32,
         0xFF0000,
         0xFF00,
         0xFF,
         0xFF000000,
         {50, 100, 200, 25, 30, 20, 10, 40},
         {200, 100, 50, 25},
         {10, 20, 30, 40}},
        {"X8R8G8B8 ignores the unused byte",
         0x40,
         32,
         0xFF0000,
         0xFF00,
         0xFF,
         0,
         {50, 100, 200, 25, 30, 20, 10, 40},
         {200, 100, 50, 255},
         {10, 20, 30, 255}},
        {"A8B8G8R8",
         0x41,
         32,
         0xFF,
         0xFF00,
         0xFF0000,
         0xFF000000,
         {200, 100, 50, 25, 10, 20, 30, 40},
         {200, 100, 50, 25},
         {10, 20, 30, 40}},
        {"R8G8B8",
         0x40,
         24,
         0xFF0000,
         0xFF00,
         0xFF,
         0,
         {50, 100, 200, 30, 20, 10},
         {200, 100, 50, 255},
         {10, 20, 30, 255}},
        {"R5G6B5 white and black",
         0x40,
         16,
         0xF800,
         0x7E0,
         0x1F,
         0,
         {0xFF, 0xFF, 0, 0},
         {255, 255, 255, 255},
         {0, 0, 0, 255}},
        {"A1R5G5B5 red opaque, blue clear",
         0x41,
         16,
         0x7C00,
         0x3E0,
         0x1F,
         0x8000,
         {0x00, 0xFC, 0x1F, 0x00},
         {255, 0, 0, 255},
         {0, 0, 255, 0}},
        {"A4R4G4B4",
         0x41,
         16,
         0xF00,
         0xF0,
         0xF,
         0xF000,
         {0x4F, 0x8F, 0x00, 0x00},
         {255, 68, 255, 136},
         {0, 0, 0, 0}},
        {"L8", 0x20000, 8, 0xFF, 0, 0, 0, {77, 200}, {77, 77, 77, 255}, {200, 200, 200, 255}},
        {"A8", 0x2, 8, 0, 0, 0, 0xFF, {77, 200}, {0, 0, 0, 77}, {0, 0, 0, 200}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The zero after the size is the four-character code, so the masks describe the pixels.
        // The data follows the header without row padding: two R8G8B8 pixels take just 6 bytes.
        tBytes file = DdsHeader(2, 1, 0, c.flags, c.bitCount, c.r, c.g, c.b, c.a);
        AppendBytes(&file, c.data);
        sImage image;
        ASSERT_TRUE(DecodeImage(file.data(), u32(file.size()), &image));
        ASSERT_EQ(image.width, 2u);
        ASSERT_EQ(image.height, 1u);
        ExpectPixel(image, 0, 0, c.first);
        ExpectPixel(image, 1, 0, c.second);
    }
}

TEST(ImageDecoding, DxtBlocksFollowTheirPalettes)
{
    // Indices per pixel: 0, 1, 2, 3 along the first row, then 0 everywhere.
    const u32 indices = 0 | (1 << 2) | (2 << 4) | (3 << 6);
    // Holds one decoded 4 x 4 block, four bytes per pixel, row by row. Pixel i of the first row
    // starts at i * 4, and each decode call below refills the buffer.
    u8 rgba[64];

    // Four-colour mode (c0 > c1): the thirds between red and blue.
    tBytes block = ColorBlock(kRed565, kBlue565, indices);
    DecodeDxt1Block(block.data(), rgba);
    // Index 2 is two parts c0 and one part c1, so its red is 2 * 255 / 3 = 170 and its blue 255 /
    // 3 = 85. Index 3 has the weights the other way round.
    const sRgba fourColors[] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(rgba[i * 4], fourColors[i].r);
        EXPECT_EQ(rgba[i * 4 + 2], fourColors[i].b);
        EXPECT_EQ(rgba[i * 4 + 3], fourColors[i].a);
    }

    // DXT1 three-colour mode (c0 <= c1): index 2 is the midpoint, index 3 transparent black.
    block = ColorBlock(kBlue565, kRed565, indices);
    DecodeDxt1Block(block.data(), rgba);
    // The midpoint of 0 and 255 is 127.5, and the expected value is rounded down.
    EXPECT_EQ(rgba[2 * 4], 127);
    EXPECT_EQ(rgba[2 * 4 + 2], 127);
    EXPECT_EQ(rgba[2 * 4 + 3], 255);
    EXPECT_EQ(rgba[3 * 4], 0);
    EXPECT_EQ(rgba[3 * 4 + 3], 0);

    // DXT3: explicit 4-bit alpha, and its colours always use four-colour mode.
    tBytes dxt3;
    AppendU32(&dxt3, 0x0000F05A); // pixels 0..3: alpha nibbles 0xA, 0x5, 0x0, 0xF
    AppendU32(&dxt3, 0);
    AppendBytes(&dxt3, ColorBlock(kBlue565, kRed565, indices));
    DecodeDxt3Block(dxt3.data(), rgba);
    // A nibble widens to a byte by repeating itself: 0xA becomes 0xAA, which is 10 * 17 = 170.
    EXPECT_EQ(rgba[3], 0xAA);
    EXPECT_EQ(rgba[4 + 3], 0x55);
    EXPECT_EQ(rgba[8 + 3], 0);
    EXPECT_EQ(rgba[12 + 3], 255);
    // Blue is c0 here and red is c1, so index 3 holds two thirds of red: 2 * 255 / 3 = 170.
    EXPECT_EQ(rgba[12], 170) << "index 3 must be a third, not transparent black";

    // DXT5: eight-level alpha for a0 > a1, six levels plus 0 and 255 otherwise.
    struct sAlphaCase
    {
        u8 a0, a1;
        // Expected alpha by index. From 210 to 0 there are seven steps of 30, so index 2 is 180
        // and index 7 is 30. From 0 to 250 there are five steps of 50, and indices 6 and 7 are the
        // fixed 0 and 255.
        u8 expected[8];
    } alphaCases[] = {
        {210, 0, {210, 0, 180, 150, 120, 90, 60, 30}},
        {0, 250, {0, 250, 50, 100, 150, 200, 0, 255}},
    };
    for (const sAlphaCase& c : alphaCases)
    {
        SCOPED_TRACE(int(c.a0));
        tBytes dxt5 = {c.a0, c.a1};
        u64 alphaIndices = 0;
        // Pixel i gets alpha index i, three bits each with pixel 0 lowest, which packs to
        // 0xFAC688. The remaining eight pixels keep index 0.
        for (u64 i = 0; i < 8; ++i)
            alphaIndices |= i << (3 * i);
        // The sixteen indices fill 48 bits, stored low byte first as 88 C6 FA 00 00 00. The last
        // shift is by 40 bits, which is why the value is 64 bits wide.
        for (int i = 0; i < 6; ++i)
            dxt5.push_back(u8(alphaIndices >> (8 * i)));
        AppendBytes(&dxt5, ColorBlock(kRed565, kBlue565, 0));
        DecodeDxt5Block(dxt5.data(), rgba);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(rgba[i * 4 + 3], c.expected[i]) << "alpha index " << i;
    }
}

TEST(ImageDecoding, DdsCompressedFilesCoverPartialEdgeBlocks)
{
    // A 6 x 5 image needs 2 x 2 blocks; the right and bottom blocks are cut.
    for (const char* format : {"DXT1", "DXT3", "DXT5"})
    {
        SCOPED_TRACE(format);
        const bool dxt1 = format[3] == '1';
        tBytes file = DdsHeader(6, 5, FourCc(format), 0, 0, 0, 0, 0, 0);
        for (int block = 0; block < 4; ++block)
        {
            // DXT3 and DXT5 blocks put 8 bytes of alpha before the 8 colour bytes; a DXT1 block is
            // the colour part alone.
            if (!dxt1)
            {
                // Opaque alpha in either encoding: all nibbles 15, or a0 = a1 = 255 with index 0.
                const bool dxt5 = format[3] == '5';
                for (int i = 0; i < 8; ++i)
                    file.push_back(dxt5 ? (i < 2 ? 255 : 0) : 0xFF);
            }
            // Block 3 (bottom right) blue, the others red.
            AppendBytes(&file, ColorBlock(block == 3 ? kBlue565 : kRed565, 0, 0));
        }
        sImage image;
        ASSERT_TRUE(DecodeImage(file.data(), u32(file.size()), &image));
        ASSERT_EQ(image.width, 6u);
        ASSERT_EQ(image.height, 5u);
        ExpectPixel(image, 0, 0, {255, 0, 0, 255});
        // (3, 3) is the last pixel of the first block and (4, 4) the first pixel of the fourth, so
        // a wrong block order or stride shows up here. Columns 6 and 7 of the right blocks must be
        // dropped.
        ExpectPixel(image, 3, 3, {255, 0, 0, 255});
        ExpectPixel(image, 4, 4, {0, 0, 255, 255});
        ExpectPixel(image, 5, 4, {0, 0, 255, 255});

        // The image still holds the good decode from above, so the check for emptiness also shows
        // that a failed decode clears old contents.
        file.resize(file.size() - 1);
        EXPECT_FALSE(DecodeImage(file.data(), u32(file.size()), &image)) << "one byte short";
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(ImageDecoding, DamagedFilesAreRejected)
{
    const tBytes png = EncodeImage(eImageFile::Png, 4, 4, SolidPixels(4, 4, 1, 2, 3, 4));
    tBytes truncatedPng(png.begin(), png.begin() + long(png.size() / 2));
    tBytes hugeDds = DdsHeader(100000, 4, FourCc("DXT1"), 0, 0, 0, 0, 0, 0);
    tBytes unknownFourCc = DdsHeader(4, 4, FourCc("ATI2"), 0, 0, 0, 0, 0, 0);
    // Sixteen bytes are enough for one 4 x 4 block of 16 bytes, so the file is not refused merely
    // for being short.
    unknownFourCc.resize(unknownFourCc.size() + 16);
    tBytes oddBitCount = DdsHeader(4, 4, 0, 0x40, 12, 0xF00, 0xF0, 0xF, 0);
    // Sixteen pixels of 12 bits need 24 bytes, and 64 are supplied, so the bit count is what is
    // wrong and not the amount of data.
    oddBitCount.resize(oddBitCount.size() + 64);
    // An 8 x 8 DXT3 image needs four 16-byte blocks; this one has three.
    tBytes shortDxt3 = DdsHeader(8, 8, FourCc("DXT3"), 0, 0, 0, 0, 0, 0);
    shortDxt3.resize(shortDxt3.size() + 3 * 16, 0xFF);
    tBytes shortDds = EncodeDdsArgb(4, 4, SolidPixels(4, 4, 1, 2, 3, 4));
    shortDds.resize(shortDds.size() - 4);
    tBytes badHeaderSize = EncodeDdsArgb(1, 1, SolidPixels(1, 1, 1, 2, 3, 4));
    // Byte 4, right after the magic, is the low byte of the header size, which must be 124 in a
    // DDS file.
    badHeaderSize[4] = 100;
    // A PNG header that declares 20000 x 20000 pixels: refused before anything is allocated.
    tBytes hugePng = png;
    // 20000 is 0x4E20, written high byte first for the width and again for the height.
    const u8 size20000[4] = {0, 0, 0x4E, 0x20};
    std::memcpy(&hugePng[16], size20000, 4);
    std::memcpy(&hugePng[20], size20000, 4);

    // stb_image reads zeros past the end of BMP and TGA data; these must still count as damaged.
    const tBytes pattern = PatternPixels(8, 8);
    tBytes shortBmp = EncodeImage(eImageFile::Bmp, 8, 8, pattern, 3);
    // One row is 8 pixels of 3 bytes, 24 in all. That is already a multiple of 4, so there is no
    // padding to count.
    shortBmp.resize(shortBmp.size() - 24);
    tBytes halfRleTga = EncodeImage(eImageFile::Tga, 8, 8, pattern);
    halfRleTga.resize(halfRleTga.size() / 2);
    // This is a global of the stb writer, so it must go back to 1 straight after the encode;
    // otherwise later TGA files in this program would be uncompressed as well.
    stbi_write_tga_with_rle = 0;
    tBytes plainTga = EncodeImage(eImageFile::Tga, 8, 8, pattern);
    stbi_write_tga_with_rle = 1;
    tBytes shortPlainTga(plainTga.begin(), plainTga.end() - 4);
    sImage plain;
    // Shows that the uncut file decodes, so the refusal of its shortened copy below can only come
    // from the four missing bytes.
    ASSERT_TRUE(DecodeImage(plainTga.data(), u32(plainTga.size()), &plain)) << "the whole plain tga is fine";

    const struct
    {
        const char* name;
        tBytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"half a png", truncatedPng},
        {"png declaring 20000 squared", hugePng},
        {"dds magic only", {'D', 'D', 'S', ' '}},
        {"dds 100000 wide", hugeDds},
        {"dds unknown compression", unknownFourCc},
        {"dds 12 bits per pixel", oddBitCount},
        {"dds short by 4 bytes", shortDds},
        {"dxt3 short by a block", shortDxt3},
        {"dds header size 100", badHeaderSize},
        {"bmp short by one row", shortBmp},
        {"run-length tga cut in half", halfRleTga},
        {"plain tga short by one pixel", shortPlainTga},
        {"bmp cut inside its info header", tBytes(shortBmp.begin(), shortBmp.begin() + 40)},
        {"bmp cut inside its file header", tBytes(shortBmp.begin(), shortBmp.begin() + 20)},
        {"tga cut inside its header", tBytes(plainTga.begin(), plainTga.begin() + 14)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sImage image;
        // A stale width means the image is not in its fresh state when the decode fails.
        image.width = 7;
        EXPECT_FALSE(DecodeImage(c.bytes.data(), u32(c.bytes.size()), &image));
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_TRUE(image.pixels.empty());
    }
}

// stb_image reads past the end of a TGA header as zeros: a 17-byte header whose size bytes are
// there would be a 7936 x 5376 black picture of 170 MB.
TEST(ImageDecoding, TgaShorterThanItsHeaderIsRefusedWithTheReason)
{
    tBytes header(17, 0);
    // A TGA header has 18 bytes, with the sizes low byte first from offset 12: 0x1F00 is 7936 and
    // 0x1500 is 5376. Seventeen bytes include both sizes and the bit depth but not the final
    // descriptor byte.
    header[2] = 2; // true colour, uncompressed
    header[12] = 0x00;
    header[13] = 0x1F; // 7936 wide
    header[14] = 0x00;
    header[15] = 0x15; // 5376 high
    header[16] = 24;
    tBytes withHeader = header;
    withHeader.push_back(0); // the whole header, still no pixel
    for (const tBytes& file : {header, withHeader})
    {
        SCOPED_TRACE(file.size());
        sImage image;
        // Google Test allows one stderr capture at a time, so each one is ended by
        // GetCapturedStderr before the next pass starts another.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(DecodeImage(file.data(), u32(file.size()), &image));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_TRUE(image.pixels.empty());
        // The message quotes the file's own length, so the two passes expect 17 and 18 bytes.
        EXPECT_NE(log.find("TGA image refused: 7936x5376 pixels declared, more than its " +
                           std::to_string(file.size()) + " bytes hold"),
                  std::string::npos)
            << log;
    }
}

TEST(ImageDecoding, RandomBytesNeverCrashTheDecoders)
{
    // Every file header with its body replaced by noise, under the sanitizers.
    const tBytes pattern = PatternPixels(16, 16);
    std::vector<tBytes> files = {
        EncodeImage(eImageFile::Png, 16, 16, pattern), EncodeImage(eImageFile::Bmp, 16, 16, pattern, 3),
        EncodeImage(eImageFile::Tga, 16, 16, pattern), EncodeImage(eImageFile::Jpeg, 16, 16, pattern, 3),
        EncodeDdsArgb(16, 16, pattern)};
    // A fixed seed gives the same noise on each run, so a failure can be repeated. The state runs
    // on from file to file, so adding or reordering inputs changes the noise that later ones get.
    u32 state = 12345;
    auto next = [&state]
    {
        state = state * 214013 + 2531011;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after very short
        // periods.
        return u8(state >> 16);
    };
    for (const tBytes& original : files)
        for (size_t keep : {size_t(8), size_t(30), size_t(60), original.size() / 2})
        {
            tBytes damaged = original;
            // Keeping 8 bytes leaves a PNG nothing but its signature, so even its sizes are noise.
            // Keeping half leaves the headers whole and damages the data behind them.
            for (size_t i = std::min(keep, damaged.size()); i < damaged.size(); ++i)
                damaged[i] = next();
            sImage image;
            // Either outcome is accepted, since noise may still form a valid picture. What must
            // hold is that the buffer matches the declared size, or that the image is empty. The
            // cast comes first so the product is not computed in 32 bits.
            if (DecodeImage(damaged.data(), u32(damaged.size()), &image))
                EXPECT_EQ(image.pixels.size(), size_t(image.width) * image.height * 4);
            else
                EXPECT_TRUE(image.IsEmpty());
        }
}

TEST(ImageDecoding, EveryPngLayoutArrivesAsEightBitRgba)
{
    const struct
    {
        const char* what;
        // Samples narrower than a byte are packed from the high bit: 0x80 at one bit per pixel is
        // white then black, and 0x01 at four bits is palette entry 0 then 1. For 16-bit samples
        // the high byte is kept, so 0x1234 becomes 0x12.
        tBytes file;
        // A palette entry beyond the end of tRNS is opaque, so entry 1 expects 255 with only one
        // transparency value given. The one-pixel picture repeats its first colour as a filler
        // that is not compared.
        sRgba first, second; // pixels (0, 0) and (1, 0)
    } cases[] = {
        {"grey 8", HandMadePng(2, 1, 8, 0, {{0x10, 0xF0}}), {0x10, 0x10, 0x10, 255}, {0xF0, 0xF0, 0xF0, 255}},
        {"grey 1", HandMadePng(2, 1, 1, 0, {{0x80}}), {255, 255, 255, 255}, {0, 0, 0, 255}},
        {"grey and alpha 8",
         HandMadePng(2, 1, 8, 4, {{0x20, 0x40, 0x60, 0x80}}),
         {0x20, 0x20, 0x20, 0x40},
         {0x60, 0x60, 0x60, 0x80}},
        {"rgb 16",
         HandMadePng(2, 1, 16, 2, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0, 0, 0xFF, 0xFF, 0x80, 0}}),
         {0x12, 0x56, 0x9A, 255},
         {0, 0xFF, 0x80, 255}},
        {"rgba 16",
         HandMadePng(1, 1, 16, 6, {{0xAA, 0, 0xBB, 0, 0xCC, 0, 0x11, 0}}),
         {0xAA, 0xBB, 0xCC, 0x11},
         {0xAA, 0xBB, 0xCC, 0x11}},
        {"palette 4 with transparency",
         HandMadePng(2, 1, 4, 3, {{0x01}}, {{"PLTE", {1, 2, 3, 200, 100, 50}}, {"tRNS", {0x7F}}}),
         {1, 2, 3, 0x7F},
         {200, 100, 50, 255}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        sImage image;
        ASSERT_TRUE(DecodeImage(c.file.data(), u32(c.file.size()), &image));
        ASSERT_EQ(image.pixels.size(), size_t(image.width) * image.height * 4);
        ExpectPixel(image, 0, 0, c.first);
        if (image.width > 1)
            ExpectPixel(image, 1, 0, c.second);
    }
    // A palette image whose palette is missing is damaged.
    const tBytes noPalette = HandMadePng(2, 1, 4, 3, {{0x01}});
    sImage image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DecodeImage(noPalette.data(), u32(noPalette.size()), &image));
    // Only the start of the message is compared, so the wording of the detail after it may vary.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("PNG image refused"), std::string::npos);
}

TEST(ImageDecoding, HostileFilesAreRefusedWithTheReasonAndNoLargeAllocation)
{
    // Files that broke or bloated an earlier decoder, and headers that declare far more pixels than
    // the file could hold (each within the dimension limit, so only the data bound stops them).
    const struct
    {
        const char* name;
        tBytes bytes;
        // Must occur somewhere in the captured log. Rows that end early, such as at "more than",
        // leave out the part that depends on the file's length.
        const char* reason;
    } cases[] = {
        {"huffman table over 256 codes", ReadFixture("jpeg-dht-over-256-codes.jpg"),
         "JPEG image refused: Bogus Huffman table definition"},
        {"huffman table of 257 codes", ReadFixture("jpeg-dht-257-codes.jpg"),
         "JPEG image refused: Bogus Huffman table definition"},
        {"scan naming an undefined table", ReadFixture("jpeg-scan-names-undefined-table.jpg"),
         "JPEG image refused: Huffman table 0x02 was not defined"},
        {"idat declaring 1.5 GB", ReadFixture("png-idat-declares-1.5GB.png"), "PNG image refused: "},
        {"empty idat first", ReadFixture("png-empty-idat-first.png"), "PNG image refused: "},
        {"png declaring 8000 squared", PngDeclaring(8000, 8000),
         "PNG image refused: 8000x8000 pixels declared, more than"},
        {"jpeg declaring 8000 squared", JpegDeclaring(8000, 8000),
         "JPEG image refused: 8000x8000 pixels declared, more than"},
        {"jpeg declaring 9000 wide", JpegDeclaring(9000, 16), "JPEG image refused: 9000x16 pixels declared"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An empty buffer would be refused as well, so a missing fixture has to stop the test here
        // and be named as such.
        ASSERT_FALSE(c.bytes.empty()) << "fixture missing";
        sImage image;
        testing::internal::CaptureStderr();
        // 8000 x 8000 RGBA pixels would take 256 MB. In an AddressSanitizer build, allocating that
        // before the refusal would pass the 64 MiB limit and end the program.
        EXPECT_FALSE(DecodeImage(c.bytes.data(), u32(c.bytes.size()), &image));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
    // The same headers declaring what the data does hold still decode.
    for (const tBytes& fine : {PngDeclaring(16, 16), JpegDeclaring(16, 16)})
    {
        sImage image;
        // Proves that patching the headers leaves valid files, so the refusals above come from the
        // declared sizes and not from broken structure.
        EXPECT_TRUE(DecodeImage(fine.data(), u32(fine.size()), &image));
        EXPECT_EQ(image.width, 16u);
    }
}

TEST(ImageDecoding, GreyJpegArrivesAsGreyRgba)
{
    const tBytes grey(8 * 8, 0x60);
    tBytes jpeg;
    // Writes a single-component JPEG, which the decoder has to spread over red, green and blue. A
    // flat 8 x 8 block has no detail to lose, so a tolerance of 2 is enough.
    ASSERT_TRUE(stbi_write_jpg_to_func(WriteToVector, &jpeg, 8, 8, 1, grey.data(), 95));
    sImage image;
    ASSERT_TRUE(DecodeImage(jpeg.data(), u32(jpeg.size()), &image));
    ASSERT_EQ(image.width, 8u);
    ExpectPixel(image, 3, 3, {0x60, 0x60, 0x60, 255}, 2);
}

TEST(ImageDecoding, JpegCutShortIsRefused)
{
    const tBytes jpeg = EncodeImage(eImageFile::Jpeg, 64, 64, PatternPixels(64, 64), 3);
    sImage image;
    ASSERT_TRUE(DecodeImage(jpeg.data(), u32(jpeg.size()), &image));
    // The library would pad the missing rows with grey; a cut file is damaged.
    const tBytes cut(jpeg.begin(), jpeg.begin() + long(jpeg.size() * 2 / 3));
    // The capture starts after the whole file has decoded, so the log belongs to the cut file
    // alone. The image still holds the first picture, which the failed decode must clear.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DecodeImage(cut.data(), u32(cut.size()), &image));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_NE(log.find("JPEG image refused: Premature end of JPEG file"), std::string::npos) << log;
}

TEST(ImageDecoding, RoundUpToPowerOfTwo)
{
    // Each pair is input and result. Zero gives 1, a power of two stays as it is, and one more
    // than a power goes to the next: 1025 becomes 2048.
    const u32 cases[][2] = {{0, 1},     {1, 1},      {2, 2},       {3, 4},
                            {480, 512}, {640, 1024}, {1024, 1024}, {1025, 2048}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundUpToPowerOfTwo(c[0]), c[1]) << c[0];
}
