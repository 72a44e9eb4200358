/*
 * Checks the PVR decoder in three stages: which headers are accepted, how uncompressed pixels
 * convert to RGBA, and how PVRTC blocks decompress. The PVRTC tests build their input by hand:
 * colour halves are packed into a colour word, paired with a modulation word, appended as
 * eight-byte blocks and run through Decompress, whose RGBA output is then read pixel by pixel.
 * Expected values are worked out from the bit layout, so a change to a packing helper shifts the
 * expectations of several tests at once.
 */
#include "engine/graphics/PvrDecoding.h"
#include "tests/engine/graphics/ImageTestData.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using tRgba = std::array<int, 4>;

// Opaque 555 colours as they sit in the two halves of a PVRTC colour word. Colour A keeps only four
// bits of blue (bit 0 is the mode flag), colour B five.
constexpr u32 kOpaque = 0x8000;
// Bit 15 marks the opaque form, with red in bits 10 to 14, green in 5 to 9 and blue in 0 to 4.
// Arguments are not masked, so a value above 31 would spill into the next field.
constexpr u32 ColorB555(u32 r, u32 g, u32 b)
{
    return kOpaque | (r << 10) | (g << 5) | b;
}
// Blue has to stay within 0 to 15 and is shifted up by one, which leaves bit 0 clear for the mode
// flag that ColorWord adds. Full blue gives 0x8000 | (15 << 1) = 0x801E.
constexpr u32 ColorA554(u32 r, u32 g, u32 b4)
{
    return kOpaque | (r << 10) | (g << 5) | (b4 << 1);
}
// Colour B takes the high half and colour A the low half. The flag is ORed into bit 0, so it can
// only be switched on here: a colour A with bit 0 already set would select the flagged mode by
// itself.
constexpr u32 ColorWord(u32 a, u32 b, bool modeFlag = false)
{
    return (b << 16) | a | (modeFlag ? 1u : 0u);
}

const u32 kRedA = ColorA554(31, 0, 0);
const u32 kRedB = ColorB555(31, 0, 0);
const u32 kBlueA = ColorA554(0, 0, 15);
const u32 kBlueB = ColorB555(0, 0, 31);

// Each pair becomes eight bytes, modulation word first and colour word second, in the order in
// which the decoder is to read the blocks.
tBytes Blocks(const std::vector<std::pair<u32, u32>>& modulationAndColor)
{
    tBytes out;
    for (const auto& block : modulationAndColor)
    {
        AppendU32(&out, block.first);
        AppendU32(&out, block.second);
    }
    return out;
}

tBytes SameBlocks(u32 count, u32 modulation, u32 color)
{
    return Blocks(std::vector<std::pair<u32, u32>>(count, {modulation, color}));
}

// The size check guards against a test that supplies too few blocks for its image, since
// DecompressPvrtc gets no length. It is an EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::vector<u8> Decompress(const tBytes& blocks, bool twoBitMode, u32 width, u32 height)
{
    EXPECT_GE(blocks.size(), GetPvrtcDataSize(twoBitMode, width, height));
    // Filled with 0xCD, so that a pixel the decoder leaves unwritten shows up as 205 in each
    // channel instead of as a plausible zero.
    std::vector<u8> rgba(size_t(width) * height * 4, 0xCD);
    DecompressPvrtc(blocks.data(), twoBitMode, width, height, true, rgba.data());
    return rgba;
}

tRgba PixelAt(const std::vector<u8>& rgba, u32 width, u32 x, u32 y)
{
    const u8* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The ASSERT leaves this helper at the first wrong pixel, so a broken image reports one failure
// rather than one per pixel; the calling test carries on with its next case.
void ExpectEveryPixel(const std::vector<u8>& rgba, u32 width, u32 height, tRgba expected)
{
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
            ASSERT_EQ(PixelAt(rgba, width, x, y), expected) << "pixel " << x << "," << y;
}
} // namespace

// Each rejected case is meant to differ from an acceptable file in one respect. The short ones
// stop one byte before the end: 4 x 4 pixels need 64 bytes at 32 bits and 32 bytes at 16 bits, and
// the smallest PVRTC grid needs 4 * 8 = 32. The size and shape cases carry enough data where that
// matters: 0x10000 x 1 pixels come with their full 0x40000 bytes. In the 4G x 4G case a 32-bit
// product of the sides would wrap to 1.
TEST(PvrHeader, AcceptanceTable)
{
    const tBytes rgba4x4 = SolidPixels(4, 4, 10, 20, 30, 40);
    const tBytes pvrtc4x4 = SameBlocks(4, 0, ColorWord(kRedA, kRedB));
    struct sCase
    {
        const char* name;
        u32 headerSize, width, height, flags, surfaceCount;
        tBytes data;
        bool accepted;
        i32 formatCode;
    } cases[] = {
        {"v2 RGBA8888", 52, 4, 4, 0x12, 1, rgba4x4, true, 2},
        {"v2 with surface count 0", 52, 4, 4, 0x12, 0, rgba4x4, true, 2},
        {"v1 RGBA8888", 44, 4, 4, 0x12, 0, rgba4x4, true, 2},
        {"RGBA4444", 52, 4, 4, 0x10, 1, tBytes(32), true, 6},
        {"RGBA5551", 52, 4, 4, 0x11, 1, tBytes(32), true, 5},
        {"RGB565", 52, 4, 4, 0x13, 1, tBytes(32), true, 4},
        {"RGB888", 52, 4, 4, 0x15, 1, tBytes(48), true, 1},
        {"PVRTC4", 52, 4, 4, 0x19, 1, pvrtc4x4, true, 2},
        {"PVRTC2", 52, 16, 8, 0x18, 1, pvrtc4x4, true, 2},
        {"twiddled PVRTC4", 52, 4, 4, 0x219, 1, pvrtc4x4, true, 2},
        {"twiddled RGBA8888", 52, 4, 4, 0x212, 1, rgba4x4, false, 0},
        {"header size 48", 48, 4, 4, 0x12, 1, rgba4x4, false, 0},
        {"cube map", 52, 4, 4, 0x1012, 6, rgba4x4, false, 0},
        {"pixel type 0x14", 52, 4, 4, 0x14, 1, rgba4x4, false, 0},
        {"pixel type 0x16", 52, 4, 4, 0x16, 1, rgba4x4, false, 0},
        {"pixel type 0x17", 52, 4, 4, 0x17, 1, rgba4x4, false, 0},
        {"RGBA8888 one byte short", 52, 4, 4, 0x12, 1, tBytes(63), false, 0},
        {"RGB565 one byte short", 52, 4, 4, 0x13, 1, tBytes(31), false, 0},
        {"PVRTC4 grid one byte short", 52, 4, 4, 0x19, 1, tBytes(31), false, 0},
        {"PVRTC2 16x8 grid one byte short", 52, 16, 8, 0x18, 1, tBytes(31), false, 0},
        {"PVRTC not a power of two", 52, 12, 12, 0x19, 1, tBytes(4096), false, 0},
        {"width 0", 52, 0, 4, 0x12, 1, rgba4x4, false, 0},
        {"width beyond the bound", 52, 0x10000, 1, 0x12, 1, tBytes(0x40000), false, 0},
        {"4G x 4G pixels", 52, 0xFFFFFFFF, 0xFFFFFFFF, 0x19, 1, rgba4x4, false, 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const tBytes file = PvrFile(c.headerSize, c.width, c.height, c.flags, c.surfaceCount, c.data);
        sPvrImage image;
        ASSERT_EQ(DecodePvrTexture(file.data(), u32(file.size()), &image), c.accepted);
        if (!c.accepted)
        {
            // A refused file must leave the image without a pixel pointer, so that a caller who
            // ignores the result has nothing to read.
            EXPECT_EQ(image.pixels, nullptr);
            continue;
        }
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.formatCode, c.formatCode);
        EXPECT_EQ(image.byteSize, 0u);
        // Only the low byte is the pixel type; the bits above it are flags. The twiddled 0x219
        // therefore still counts as 0x19, a compressed type.
        const bool pvrtc = (c.flags & 0xFF) >= 0x18;
        EXPECT_EQ(image.decompressed, pvrtc);
        EXPECT_EQ(image.OwnsPixels(), pvrtc);
        // Uncompressed pixels are not copied: the pointer leads into the file buffer, which has to
        // outlive the image. Decompressed pixels belong to the image itself, at four bytes each,
        // so 16 x 8 gives 512.
        if (!pvrtc)
            EXPECT_EQ(image.pixels, file.data() + c.headerSize) << "the data right after the header";
        else
            EXPECT_EQ(image.ownedPixels.size(), size_t(c.width) * c.height * 4);
    }
}

// The buffer stays complete and only the stated size shrinks. 0 and 3 end inside the first four
// bytes, 4 ends right after them, and 43 and 51 are one byte short of the 44-byte and 52-byte
// headers.
TEST(PvrHeader, TruncatedHeadersAreRejected)
{
    const tBytes file = PvrFile(52, 4, 4, 0x12, 1, SolidPixels(4, 4, 1, 2, 3, 4));
    for (u32 size : {0u, 3u, 4u, 43u, 51u})
    {
        sPvrImage image;
        EXPECT_FALSE(DecodePvrTexture(file.data(), size, &image)) << size;
    }
}

// Multi-byte pixels are stored low byte first: {0x4F, 0x8F} is 0x8F4F, so red is 8, green F, blue
// 4 and alpha F. Narrow channels widen by repeating their bits, which turns 8 into 0x88 and F into
// 0xFF.
TEST(PvrUncompressed, PixelTypesConvertToTheirColours)
{
    struct sCase
    {
        u32 type;
        tBytes pixel;
        tRgba expected;
    } cases[] = {
        {0x10, {0x4F, 0x8F}, {0x88, 0xFF, 0x44, 0xFF}}, // R=8 G=F B=4 A=F
        {0x10, {0xA0, 0x05}, {0x00, 0x55, 0xAA, 0x00}}, // R=0 G=5 B=A A=0
        {0x11, {0x01, 0xF8}, {255, 0, 0, 255}},         // red, alpha bit set
        {0x11, {0x3E, 0x00}, {0, 0, 255, 0}},           // blue, alpha bit clear
        {0x12, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {0x13, {0xE0, 0x07}, {0, 255, 0, 255}}, // green
        {0x13, {0x1F, 0x00}, {0, 0, 255, 255}}, // blue
        {0x15, {9, 8, 7}, {9, 8, 7, 255}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.type);
        u8 rgba[4];
        ASSERT_TRUE(ConvertPvrPixelsToRgba(c.pixel.data(), c.type, 1, 1, rgba));
        EXPECT_EQ(tRgba({rgba[0], rgba[1], rgba[2], rgba[3]}), c.expected);
    }
    u8 rgba[4];
    // The null source is deliberate: a type this function does not convert, compressed or unknown,
    // has to be turned down before any pixel is read.
    EXPECT_FALSE(ConvertPvrPixelsToRgba(nullptr, 0x19, 1, 1, rgba));
    EXPECT_FALSE(ConvertPvrPixelsToRgba(nullptr, 0x14, 1, 1, rgba));
}

// With equal blocks the blending between neighbours cannot change anything, so every pixel shows
// the widened block colour. Grey red 16 widens to (16 << 3) | (16 >> 2) = 132. The translucent
// word has bit 15 clear; its 3-bit alpha 4 becomes 8 in four bits and then 8 * 17 = 136.
TEST(Pvrtc, SolidBlocksGiveSolidColour)
{
    // The grid never goes below 2 x 2 blocks: 4 x 4 and 8 x 8 images both read four blocks.
    const u32 translucent = (4u << 12) | (15u << 8); // ARGB 3444: alpha 4 of 7, red 15
    struct sCase
    {
        const char* name;
        bool twoBitMode;
        u32 width, height, blockCount, color;
        tRgba expected;
    } cases[] = {
        {"4bpp 8x8 red", false, 8, 8, 4, ColorWord(kRedA, kRedB), {255, 0, 0, 255}},
        {"4bpp 4x4 blue", false, 4, 4, 4, ColorWord(kBlueA, kBlueB), {0, 0, 255, 255}},
        {"4bpp 2x2 blue", false, 2, 2, 4, ColorWord(kBlueA, kBlueB), {0, 0, 255, 255}},
        {"4bpp 16x16 grey",
         false,
         16,
         16,
         16,
         ColorWord(ColorA554(16, 16, 8), ColorB555(16, 16, 16)),
         {132, 132, 140, 255}}, // weight 0 shows colour A, whose 4-bit blue 8 widens to 17
        {"4bpp translucent", false, 8, 8, 4, ColorWord(translucent, translucent), {255, 0, 0, 136}},
        {"2bpp 16x8 red", true, 16, 8, 4, ColorWord(kRedA, kRedB), {255, 0, 0, 255}},
        {"2bpp 8x8 blue", true, 8, 8, 4, ColorWord(kBlueA, kBlueB), {0, 0, 255, 255}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetPvrtcDataSize(c.twoBitMode, c.width, c.height), u64(c.blockCount) * 8);
        const std::vector<u8> rgba =
            Decompress(SameBlocks(c.blockCount, 0, c.color), c.twoBitMode, c.width, c.height);
        ExpectEveryPixel(rgba, c.width, c.height, c.expected);
    }
}

// Each pixel takes two bits, lowest first, so the word is 0xE4 and the second row reads zeros. The
// plain weights are 0, 3, 5 and 8 eighths of colour B, with fractions dropped: value 1 gives red
// 255 * 5 / 8 = 159 and blue 255 * 3 / 8 = 95.
TEST(Pvrtc, FourBitModulationWeights)
{
    // Colour A red, B blue; the first row's pixels take the values 0..3, the mode flag chooses the table.
    const u32 modulation = 0 | (1 << 2) | (2 << 4) | (3 << 6);
    struct sCase
    {
        bool punchThrough;
        tRgba expected[4];
    } cases[] = {
        {false, {{{255, 0, 0, 255}}, {{159, 0, 95, 255}}, {{95, 0, 159, 255}}, {{0, 0, 255, 255}}}},
        // Punch-through: 0, 4, 4, 8 eighths, and value 2 is fully transparent.
        {true, {{{255, 0, 0, 255}}, {{127, 0, 127, 255}}, {{127, 0, 127, 0}}, {{0, 0, 255, 255}}}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.punchThrough);
        // The first XOR cancels the red in the high half and the second puts blue there. The low
        // half, with red and the mode flag, is untouched.
        const std::vector<u8> rgba =
            Decompress(SameBlocks(4, modulation,
                                  ColorWord(kRedA, kRedB, c.punchThrough) ^ (kRedB << 16) ^ (kBlueB << 16)),
                       false, 8, 8);
        for (u32 x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(rgba, 8, x, 0), c.expected[x]) << "value " << x;
        EXPECT_EQ(PixelAt(rgba, 8, 0, 1), c.expected[0]);
    }
}

TEST(Pvrtc, BlocksAreReadInMortonOrder)
{
    // Each block one colour; a block's own colour shows pure at its centre. 16 x 8 pixels make a 4 x 2
    // grid: y's bit 0, then x's bit 0, then the rest of x.
    const u32 colors[8] = {
        ColorWord(ColorA554(0, 0, 0), ColorB555(0, 0, 0)),
        ColorWord(ColorA554(4, 0, 0), ColorB555(4, 0, 0)),
        ColorWord(ColorA554(8, 0, 0), ColorB555(8, 0, 0)),
        ColorWord(ColorA554(12, 0, 0), ColorB555(12, 0, 0)),
        ColorWord(ColorA554(16, 0, 0), ColorB555(16, 0, 0)),
        ColorWord(ColorA554(20, 0, 0), ColorB555(20, 0, 0)),
        ColorWord(ColorA554(24, 0, 0), ColorB555(24, 0, 0)),
        ColorWord(ColorA554(28, 0, 0), ColorB555(28, 0, 0)),
    };
    tBytes blocks;
    for (u32 color : colors)
    {
        AppendU32(&blocks, 0);
        AppendU32(&blocks, color);
    }
    const std::vector<u8> rgba = Decompress(blocks, false, 16, 8);
    // Block indices by row and column. For column 3, row 1 the bits are 1 from y, 2 from the low
    // bit of x and 4 from its next bit, which makes 7.
    const u32 expectedIndex[2][4] = {{0, 2, 4, 6}, {1, 3, 5, 7}};
    for (u32 by = 0; by < 2; ++by)
        for (u32 bx = 0; bx < 4; ++bx)
        {
            // Red steps by 4 per block, so a block read from the wrong place gives a different
            // red. Block 5 holds 20, which widens to (20 << 3) | (20 >> 2) = 165.
            const u32 red5 = expectedIndex[by][bx] * 4;
            EXPECT_EQ(PixelAt(rgba, 16, bx * 4 + 2, by * 4 + 2)[0], int((red5 << 3) | (red5 >> 2)))
                << "block " << bx << "," << by;
        }

    // Between two centres the colours blend evenly; across the right edge they wrap to column 0.
    const std::vector<u8> pair = Decompress(Blocks({{0, ColorWord(kRedA, kRedB)},
                                                    {0, ColorWord(kRedA, kRedB)},
                                                    {0, ColorWord(kBlueA, kBlueB)},
                                                    {0, ColorWord(kBlueA, kBlueB)}}),
                                            false, 8, 8);
    // In the 2 x 2 grid the first two blocks form the left column and the last two the right one.
    // Centres lie at x = 2 and x = 6, so x = 4 is halfway between them, and x = 0 is halfway
    // between the left centre and the right one wrapped round to -2.
    EXPECT_EQ(PixelAt(pair, 8, 2, 2), tRgba({255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(pair, 8, 6, 2), tRgba({0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(pair, 8, 4, 2), tRgba({127, 0, 127, 255}));
    EXPECT_EQ(PixelAt(pair, 8, 0, 2), tRgba({127, 0, 127, 255}));
}

TEST(Pvrtc, TwoBitModes)
{
    // Colour A red, B blue in every block of a 16 x 8 image.
    const u32 color = ColorWord(kRedA, kRedB) ^ (kRedB << 16) ^ (kBlueB << 16);
    const tRgba red = {255, 0, 0, 255};
    const tRgba blue = {0, 0, 255, 255};

    // Without the mode flag each pixel has one bit: weight 0 or 8.
    std::vector<u8> rgba = Decompress(SameBlocks(4, 0x00000005, color), true, 16, 8);
    // Modulation 5 has bits 0 and 2 set, which are pixels 0 and 2 of the first row. The second row
    // starts at bit 8, since a block is eight pixels wide here.
    EXPECT_EQ(PixelAt(rgba, 16, 0, 0), blue);
    EXPECT_EQ(PixelAt(rgba, 16, 1, 0), red);
    EXPECT_EQ(PixelAt(rgba, 16, 2, 0), blue);
    EXPECT_EQ(PixelAt(rgba, 16, 0, 1), red);

    // With it, the checkerboard stores 2-bit values: 3 (weight 8) on rows 0 and 2, 0 on rows 1 and 3.
    // Pixel (1, 0) is not stored: its horizontal neighbours are blue, its vertical ones red.
    struct sCase
    {
        // Bit 0 of the modulation chooses between averaging four neighbours (clear) and averaging
        // along one direction (set); bit 20 then picks vertical when set and horizontal when
        // clear. Thus 0xFE averages weights 8, 8, 0 and 0 to 4, and 0x00EF00FF takes the
        // horizontal pair. The two selector bits also belong to stored pixels (0, 0) and (4, 2),
        // whose value then comes from their upper bit alone.
        const char* name;
        u32 modulation;
        tRgba unstored;
    } cases[] = {
        {"both directions", 0x00FF00FE, {127, 0, 127, 255}},
        {"horizontal only", 0x00EF00FF, blue},
        {"vertical only", 0x00FF00FF, red},
        // Neighbours 0 and 3 eighths: 1.5 rounds up to 2.
        {"horizontal, half rounds up", 0x00000005, {191, 0, 63, 255}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        rgba = Decompress(SameBlocks(4, c.modulation, color | 1), true, 16, 8);
        EXPECT_EQ(PixelAt(rgba, 16, 1, 0), c.unstored);
        // The rounding case stores weights 0 and 3 in its first row instead of 8, so the checks on
        // blue stored pixels do not apply to it.
        if (c.modulation != 0x00000005)
        {
            EXPECT_EQ(PixelAt(rgba, 16, 0, 0), blue) << "stored pixels keep their own value";
            EXPECT_EQ(PixelAt(rgba, 16, 1, 1), red);
            EXPECT_EQ(PixelAt(rgba, 16, 4, 2), blue) << "the stored value under the direction bit";
        }
    }
}
