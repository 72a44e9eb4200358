/*
 * Turns DDS bytes into RGBA8 pixels, keeping no state between calls. DecodeDds checks the header,
 * then follows the pixel format flags: DecodeBlocks cuts compressed data into 4 x 4 blocks and
 * passes each to a DXT decoder, while DecodeMasked reads plain pixels through bit masks. Both
 * compare the bytes they need with the bytes present before sizing the output. Data after the top
 * level is ignored.
 */
#include "engine/graphics/DdsDecoding.h"

#include "engine/core/ByteOrder.h"

#include <cstring>

namespace
{
constexpr u32 kMagic = 0x20534444; // "DDS "
constexpr u32 kHeaderSize = 124;
constexpr u32 kPixelFormatSize = 32;
// Pixels start at byte 128: 4 of magic and 124 of header.
constexpr u32 kDataOffset = 4 + kHeaderSize;

constexpr u32 kAlphaPixels = 0x1;
constexpr u32 kAlphaOnly = 0x2;
constexpr u32 kFourCc = 0x4;
constexpr u32 kRgb = 0x40;
constexpr u32 kLuminance = 0x20000;

constexpr u32 MakeFourCc(char a, char b, char c, char d)
{
    // Each char goes through u8 first, so that a negative one could not spread its sign into the
    // higher bytes. "DXT1" gives 0x31545844, as a little-endian load reads it.
    return u32(u8(a)) | (u32(u8(b)) << 8) | (u32(u8(c)) << 16) | (u32(u8(d)) << 24);
}

// One channel described by a bit mask: where it starts and how wide it is.
struct sChannel
{
    u32 mask = 0;
    u32 shift = 0;
    u32 bits = 0;

    explicit sChannel(u32 m) : mask(m)
    {
        // An empty mask must leave here, since the search below would never meet a set bit. For
        // 0x07E0 it finds shift 5 and 6 bits.
        if (!mask)
            return;
        while (!((mask >> shift) & 1))
            ++shift;
        // The bound is tested first because shifting by 32 is undefined; a mask such as 0xFF000000
        // reaches it.
        while (shift + bits < 32 && ((mask >> (shift + bits)) & 1))
            ++bits;
    }

    // The channel scaled to 0..255; fallback when the mask is empty.
    u8 Extract(u32 pixel, u8 fallback) const
    {
        if (!mask)
            return fallback;
        const u32 value = (pixel & mask) >> shift;
        // A full 32-bit channel needs its own case, as 1u << 32 is undefined. The product below is
        // 64-bit for the same width, and half the maximum rounds to nearest: 16 of 31 gives (4080
        // + 15) / 31 = 132.
        const u32 maximum = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        return u8((u64(value) * 255 + maximum / 2) / maximum);
    }
};

void Expand565(u16 c, u8* out)
{
    const u32 r = (c >> 11) & 31;
    const u32 g = (c >> 5) & 63;
    const u32 b = c & 31;
    // The top bits are repeated in the low ones, so that the full range is reached: 31 becomes 248
    // | 7 = 255, and 0 stays 0.
    out[0] = u8((r << 3) | (r >> 2));
    out[1] = u8((g << 2) | (g >> 4));
    out[2] = u8((b << 3) | (b >> 2));
    out[3] = 255;
}

// The colour half of a DXT block. The three-colour mode with transparent black exists only in DXT1;
// the blocks of DXT3 and DXT5 always interpolate four colours.
void DecodeColorBlock(const u8* block, bool allowThreeColor, u8 rgba[64])
{
    const u16 c0 = LoadU16Le(block);
    const u16 c1 = LoadU16Le(block + 2);
    u8 palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    // The order of the two stored colours selects the mode. Equal colours fall to the three-colour
    // mode where it is allowed.
    if (c0 > c1 || !allowThreeColor)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Thirds between the ends: 255 and 0 give 170 and 85.
            palette[2][i] = u8((2 * palette[0][i] + palette[1][i]) / 3);
            palette[3][i] = u8((palette[0][i] + 2 * palette[1][i]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    }
    else
    {
        for (int i = 0; i < 3; ++i)
            palette[2][i] = u8((palette[0][i] + palette[1][i]) / 2);
        palette[2][3] = 255;
        std::memset(palette[3], 0, 4);
    }
    // Two bits per pixel, row by row from the lowest bits: pixel 5, second in the second row, uses
    // bits 10 and 11.
    const u32 indices = LoadU32Le(block + 4);
    for (u32 i = 0; i < 16; ++i)
        std::memcpy(rgba + i * 4, palette[(indices >> (2 * i)) & 3], 4);
}

using tBlockDecoder = void (*)(const u8*, u8[64]);

bool DecodeBlocks(const u8* data, u32 available, u32 width, u32 height, u32 blockBytes, tBlockDecoder decode,
                  sImage* out)
{
    // Rounded up, since a partial block is stored whole: a width of 5 takes 2 blocks.
    const u32 blocksWide = (width + 3) / 4;
    const u32 blocksHigh = (height + 3) / 4;
    if (u64(blocksWide) * blocksHigh * blockBytes > available)
        return false;
    out->width = width;
    out->height = height;
    out->pixels.assign(size_t(width) * height * 4, 0);
    u8 tile[64];
    for (u32 by = 0; by < blocksHigh; ++by)
    {
        for (u32 bx = 0; bx < blocksWide; ++bx)
        {
            decode(data + (size_t(by) * blocksWide + bx) * blockBytes, tile);
            // Edge blocks of sizes that are not multiples of 4 hold pixels beyond the image.
            for (u32 y = 0; y < 4 && by * 4 + y < height; ++y)
                for (u32 x = 0; x < 4 && bx * 4 + x < width; ++x)
                    std::memcpy(out->At(bx * 4 + x, by * 4 + y), tile + (y * 4 + x) * 4, 4);
        }
    }
    return true;
}

bool DecodeMasked(const u8* data, u32 available, u32 width, u32 height, const u8* format, sImage* out)
{
    const u32 flags = LoadU32Le(format + 4);
    const u32 bitCount = LoadU32Le(format + 12);
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    const u32 bytesPerPixel = bitCount / 8;
    // Rows are taken as tightly packed, and the header's own pitch is not read: 3 pixels of 24
    // bits make 9 bytes, with no padding.
    const u64 pitch = u64(width) * bytesPerPixel;
    if (pitch * height > available)
        return false;

    const sChannel red(LoadU32Le(format + 16));
    const sChannel green(LoadU32Le(format + 20));
    const sChannel blue(LoadU32Le(format + 24));
    // The alpha mask counts only when a flag announces it. Otherwise the channel is empty and
    // Extract returns its fallback of 255, opaque.
    const sChannel alpha((flags & (kAlphaPixels | kAlphaOnly)) ? LoadU32Le(format + 28) : 0);
    const bool luminance = (flags & kLuminance) != 0;
    const bool alphaOnly = (flags & kAlphaOnly) && !(flags & (kRgb | kLuminance));
    if (!luminance && !alphaOnly && !(flags & kRgb))
        return false;

    out->width = width;
    out->height = height;
    out->pixels.resize(size_t(width) * height * 4);
    for (u32 y = 0; y < height; ++y)
    {
        const u8* row = data + pitch * y;
        for (u32 x = 0; x < width; ++x)
        {
            // The bytes are joined lowest first, so the masks apply alike to every pixel size; a
            // 24-bit pixel leaves the top byte zero.
            u32 pixel = 0;
            for (u32 b = 0; b < bytesPerPixel; ++b)
                pixel |= u32(row[x * bytesPerPixel + b]) << (8 * b);
            u8* target = out->At(x, y);
            if (alphaOnly)
            {
                target[0] = target[1] = target[2] = 0;
            }
            else if (luminance)
            {
                // Luminance is described by the red mask, and its value is repeated in all three
                // colours.
                target[0] = target[1] = target[2] = red.Extract(pixel, 0);
            }
            else
            {
                target[0] = red.Extract(pixel, 0);
                target[1] = green.Extract(pixel, 0);
                target[2] = blue.Extract(pixel, 0);
            }
            target[3] = alpha.Extract(pixel, 255);
        }
    }
    return true;
}
} // namespace

void DecodeDxt1Block(const u8* block, u8 rgba[64])
{
    DecodeColorBlock(block, true, rgba);
}

void DecodeDxt3Block(const u8* block, u8 rgba[64])
{
    // The colour half follows 8 bytes of alpha. It must be decoded first, because it writes 255
    // into every alpha, which the loop then replaces.
    DecodeColorBlock(block + 8, false, rgba);
    for (u32 i = 0; i < 16; ++i)
    {
        // Two pixels share a byte, the even one in the low half: pixel 5 is the high half of byte
        // 2. Times 17 maps 0..15 exactly onto 0..255.
        const u32 nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
        rgba[i * 4 + 3] = u8(nibble * 17);
    }
}

void DecodeDxt5Block(const u8* block, u8 rgba[64])
{
    DecodeColorBlock(block + 8, false, rgba);
    const u32 a0 = block[0];
    const u32 a1 = block[1];
    u8 palette[8] = {u8(a0), u8(a1)};
    // The order of the ends selects the mode here too. With a0 above a1 there are six steps
    // between them: 255 and 0 give 218 down to 36. Otherwise there are four, and the last two
    // entries are fixed at 0 and 255.
    if (a0 > a1)
    {
        for (u32 i = 1; i < 7; ++i)
            palette[i + 1] = u8(((7 - i) * a0 + i * a1) / 7);
    }
    else
    {
        for (u32 i = 1; i < 5; ++i)
            palette[i + 1] = u8(((5 - i) * a0 + i * a1) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
    // The 16 indices of 3 bits are gathered into one number because they cross byte borders: pixel
    // 5 uses bits 15 to 17.
    u64 indices = 0;
    for (u32 i = 0; i < 6; ++i)
        indices |= u64(block[2 + i]) << (8 * i);
    for (u32 i = 0; i < 16; ++i)
        rgba[i * 4 + 3] = palette[(indices >> (3 * i)) & 7];
}

bool IsDdsImage(const u8* data, u32 size)
{
    return data && size >= 4 && LoadU32Le(data) == kMagic;
}

bool DecodeDds(const u8* data, u32 size, sImage* out)
{
    *out = sImage();
    if (!IsDdsImage(data, size) || size < kDataOffset)
        return false;
    const u8* header = data + 4;
    if (LoadU32Le(header) != kHeaderSize)
        return false;
    const u32 height = LoadU32Le(header + 8);
    const u32 width = LoadU32Le(header + 12);
    // A zero size has to be refused here: it needs no data, so the length checks of both decoders
    // would let it through.
    if (width == 0 || height == 0 || width > kMaxImageDimension || height > kMaxImageDimension)
        return false;
    const u8* format = header + 72;
    if (LoadU32Le(format) != kPixelFormatSize)
        return false;

    const u8* pixels = data + kDataOffset;
    const u32 available = size - kDataOffset;
    bool decoded = false;
    // The FourCC flag takes precedence over the mask flags. A code not listed below leaves decoded
    // false.
    if (LoadU32Le(format + 4) & kFourCc)
    {
        // Premultiplied DXT2 and DXT4 decode like DXT3 and DXT5: the colours stay as stored.
        const u32 fourCc = LoadU32Le(format + 8);
        if (fourCc == MakeFourCc('D', 'X', 'T', '1'))
            decoded = DecodeBlocks(pixels, available, width, height, 8, DecodeDxt1Block, out);
        else if (fourCc == MakeFourCc('D', 'X', 'T', '2') || fourCc == MakeFourCc('D', 'X', 'T', '3'))
            decoded = DecodeBlocks(pixels, available, width, height, 16, DecodeDxt3Block, out);
        else if (fourCc == MakeFourCc('D', 'X', 'T', '4') || fourCc == MakeFourCc('D', 'X', 'T', '5'))
            decoded = DecodeBlocks(pixels, available, width, height, 16, DecodeDxt5Block, out);
    }
    else
    {
        decoded = DecodeMasked(pixels, available, width, height, format, out);
    }
    if (!decoded)
        *out = sImage();
    return decoded;
}
