/*
 * Turns RGBA8 images into the byte layouts textures use for level 0, and works out the pitch and
 * size of such levels. ConvertImageToFormat first refuses codes without an image layout and levels
 * smaller than the image. It then hands DXT3 to the block encoder and walks the other layouts row
 * by row, through StoreTexel unless the bytes already match. Padding comes from buffers and tiles
 * that start out zeroed, so only pixels inside the image are written.
 */
#include "engine/graphics/TextureFormats.h"

#include "engine/graphics/sRenderState.h"

#include <cstring>
#include <stb_dxt.h>

bool IsImageFormat(i32 formatCode)
{
    // V8U8 stays out although GetLevelPitch gives it a pitch: StoreTexel has no case for it.
    return (formatCode >= kTextureFormatR8G8B8 && formatCode <= kTextureFormatA4R4G4B4) ||
           formatCode == kTextureFormatDxt3;
}

u32 GetLevelPitch(i32 formatCode, u32 width)
{
    switch (formatCode)
    {
    case kTextureFormatR8G8B8:
        return width * 3;
    case kTextureFormatA8R8G8B8:
    case kTextureFormatX8R8G8B8:
        return width * 4;
    case kTextureFormatR5G6B5:
    case kTextureFormatA1R5G5B5:
    case kTextureFormatA4R4G4B4:
    case kTextureFormatV8U8:
        return width * 2;
    case kTextureFormatDxt3:
        // Partial blocks count as whole ones: a width of 5 gives 2 blocks of 16 bytes, a pitch of
        // 32.
        return (width + 3) / 4 * 16;
    default:
        return 0;
    }
}

u32 GetLevelSize(i32 formatCode, u32 width, u32 height)
{
    if (width == 0 || height == 0)
        return 0;
    // A DXT3 pitch covers four rows of pixels, so it is multiplied by rows of blocks: 5 x 5 takes
    // 32 * 2 = 64 bytes.
    const u32 rows = formatCode == kTextureFormatDxt3 ? (height + 3) / 4 : height;
    return GetLevelPitch(formatCode, width) * rows;
}

void EncodeDxt3Block(const u8 rgba[64], u8 block[16])
{
    for (u32 i = 0; i < 8; ++i)
    {
        // Rounded to the nearest of the 16 levels that decode as n * 17.
        const u32 low = (rgba[(2 * i) * 4 + 3] * 15 + 127) / 255;
        const u32 high = (rgba[(2 * i + 1) * 4 + 3] * 15 + 127) / 255;
        // The left pixel of each pair goes in the low four bits: alphas 128 and 255 become 8 and
        // 15, stored as 0xF8.
        block[i] = u8(low | (high << 4));
    }
    // Without alpha the encoder writes the colour block alone, always in four-colour order.
    stb_compress_dxt_block(block + 8, rgba, 0, STB_DXT_NORMAL);
}

namespace
{
// Reads p as R, G, B, A. The 16-bit layouts are packed in v and written low byte first, whatever
// the host's byte order. Colours drop their low bits without rounding: 255, 128, 0 in R5G6B5 gives
// 0xFC00, stored as 00 FC.
void StoreTexel(const u8* p, i32 formatCode, u8* out)
{
    u32 v = 0;
    switch (formatCode)
    {
    case kTextureFormatR8G8B8:
        std::memcpy(out, p, 3);
        return;
    case kTextureFormatA8R8G8B8:
        std::memcpy(out, p, 4);
        return;
    case kTextureFormatX8R8G8B8:
        std::memcpy(out, p, 3);
        out[3] = 255;
        return;
    case kTextureFormatR5G6B5:
        v = ((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3);
        break;
    case kTextureFormatA1R5G5B5:
        // The single alpha bit is a threshold: 127 gives 0, 128 gives 1.
        v = ((p[3] >= 128 ? 1u : 0u) << 15) | ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
        break;
    case kTextureFormatA4R4G4B4:
        v = ((p[3] >> 4) << 12) | ((p[0] >> 4) << 8) | ((p[1] >> 4) << 4) | (p[2] >> 4);
        break;
    default:
        return;
    }
    out[0] = u8(v);
    out[1] = u8(v >> 8);
}

std::vector<u8> EncodeDxt3(const sImage& image, u32 allocWidth, u32 allocHeight)
{
    const u32 blocksWide = (allocWidth + 3) / 4;
    const u32 blocksHigh = (allocHeight + 3) / 4;
    std::vector<u8> out(size_t(blocksWide) * blocksHigh * 16);
    u8 tile[64];
    for (u32 by = 0; by < blocksHigh; ++by)
        for (u32 bx = 0; bx < blocksWide; ++bx)
        {
            // Pixels beyond the image are the transparent black padding.
            std::memset(tile, 0, sizeof(tile));
            for (u32 y = 0; y < 4; ++y)
                for (u32 x = 0; x < 4; ++x)
                {
                    const u32 px = bx * 4 + x;
                    const u32 py = by * 4 + y;
                    // For an image 5 wide, block 1 covers px 4 to 7: only px 4 is copied, the rest
                    // stay zero.
                    if (px < image.width && py < image.height)
                        std::memcpy(tile + (y * 4 + x) * 4, image.At(px, py), 4);
                }
            EncodeDxt3Block(tile, &out[(size_t(by) * blocksWide + bx) * 16]);
        }
    return out;
}
} // namespace

std::vector<u8> ConvertImageToFormat(const sImage& image, u32 allocWidth, u32 allocHeight, i32 formatCode)
{
    // An empty vector signals refusal. The size check also keeps the row writes below inside out.
    if (!IsImageFormat(formatCode) || allocWidth < image.width || allocHeight < image.height)
        return {};
    if (formatCode == kTextureFormatDxt3)
        return EncodeDxt3(image, allocWidth, allocHeight);
    const u32 pitch = GetLevelPitch(formatCode, allocWidth);
    const u32 texelSize = pitch / allocWidth;
    std::vector<u8> out(size_t(pitch) * allocHeight, 0);
    for (u32 y = 0; y < image.height; ++y)
    {
        u8* row = &out[size_t(y) * pitch];
        if (formatCode == kTextureFormatA8R8G8B8)
        {
            std::memcpy(row, image.At(0, y), size_t(image.width) * 4);
            continue;
        }
        for (u32 x = 0; x < image.width; ++x)
            StoreTexel(image.At(x, y), formatCode, row + x * texelSize);
    }
    return out;
}
