#include "engine/graphics/ImageDecoding.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/cLog.h"

#include "engine/graphics/DdsDecoding.h"
#include "engine/graphics/JpegDecoding.h"
#include "engine/graphics/PngDecoding.h"

#include <climits>
#include <cstring>
#include <stb_image.h>

namespace
{
// stb_image reads zeros past the end of BMP and TGA pixel data and calls the image good. The
// uncompressed layouts say how many bytes they need, so a cut-off file is caught here.
bool IsCutOffBmp(const u8* data, u32 size)
{
    if (size < 2 || data[0] != 'B' || data[1] != 'M')
        return false;
    // The file header and the smallest info header must be there before anything is read from them.
    if (size < 26)
        return true;
    const u32 pixelOffset = LoadU32Le(data + 10);
    const u32 infoSize = LoadU32Le(data + 14);
    if (u64(14) + infoSize > size)
        return true;
    u64 width = 0;
    u64 height = 0;
    u32 bitCount = 0;
    u32 compression = 0;
    if (infoSize == 12)
    {
        width = LoadU16Le(data + 18);
        height = LoadU16Le(data + 20);
        bitCount = LoadU16Le(data + 24);
    }
    else if (infoSize >= 40)
    {
        const i32 signedWidth = i32(LoadU32Le(data + 18));
        const i32 signedHeight = i32(LoadU32Le(data + 22));
        width = signedWidth < 0 ? 0 : u64(signedWidth);
        height = signedHeight < 0 ? u64(-i64(signedHeight)) : u64(signedHeight);
        bitCount = LoadU16Le(data + 28);
        compression = LoadU32Le(data + 30);
    }
    else
    {
        return false;
    }
    // Only the plain and bit-field layouts have a known size.
    if (compression != 0 && compression != 3)
        return false;
    const u64 rowBytes = (width * bitCount + 31) / 32 * 4;
    return u64(pixelOffset) + rowBytes * height > size;
}

bool HasOtherMagic(const u8* data, u32 size)
{
    static const char* const kMagics[] = {"\x89PNG", "\xFF\xD8",        "BM", "GIF8", "8BPS", "#?", "P5",
                                          "P6",      "\x53\x80\xF6\x34"};
    for (const char* magic : kMagics)
    {
        const size_t length = std::strlen(magic);
        if (size >= length && std::memcmp(data, magic, length) == 0)
            return true;
    }
    return false;
}

// Only called for bytes no other decoder took: stb_image would read them as TGA.
bool IsCutOffTga(const u8* data, u32 size)
{
    if (HasOtherMagic(data, size))
        return false;
    // Shorter than its own header: the sizes stb_image reads are zeros and bytes from past the end.
    if (size < 18)
        return true;
    const u32 imageType = data[2];
    const bool runLength = imageType == 9 || imageType == 10 || imageType == 11;
    if (!runLength && imageType != 1 && imageType != 2 && imageType != 3)
        return false;
    const u64 colorMapBytes = data[1] ? u64(LoadU16Le(data + 5)) * ((data[7] + 7u) / 8) : 0;
    const u64 pixelCount = u64(LoadU16Le(data + 12)) * LoadU16Le(data + 14);
    const u64 pixelSize = (data[16] + 7u) / 8;
    u64 position = 18 + u64(data[0]) + colorMapBytes;
    if (!runLength)
        return position + pixelCount * pixelSize > size;
    // Packets: a header byte, then one pixel repeated (top bit set) or that many literal pixels.
    for (u64 done = 0; done < pixelCount;)
    {
        if (position >= size)
            return true;
        const u8 header = data[position++];
        const u64 count = (header & 0x7F) + 1u;
        position += (header & 0x80) ? pixelSize : count * pixelSize;
        done += count;
    }
    return position > size;
}

// stb_image decodes BMP and TGA only: TGA has no magic, and every other format stb_image would try
// first is recognised by its own and kept away from it.
bool DecodeWithStb(const u8* data, u32 size, sImage* out)
{
    if (size > u32(INT_MAX))
        return false;
    const bool bmp = size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (!bmp && HasOtherMagic(data, size))
        return false;
    // The declared size is checked before decoding allocates anything.
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, int(size), &width, &height, &channels))
        return false;
    if (width <= 0 || height <= 0 || u32(width) > kMaxImageDimension || u32(height) > kMaxImageDimension)
        return false;
    if (bmp ? IsCutOffBmp(data, size) : IsCutOffTga(data, size))
    {
        LOG_ERROR("%s image refused: %dx%d pixels declared, more than its %u bytes hold", bmp ? "BMP" : "TGA",
                  width, height, size);
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!pixels)
        return false;
    out->width = u32(width);
    out->height = u32(height);
    out->pixels.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}
} // namespace

bool DecodeImage(const u8* data, u32 size, sImage* out)
{
    *out = sImage();
    if (!data || size == 0)
        return false;
    if (IsDdsImage(data, size))
        return DecodeDds(data, size, out);
    if (IsPngImage(data, size))
        return DecodePng(data, size, out);
    if (IsJpegImage(data, size))
        return DecodeJpeg(data, size, out);
    if (DecodeWithStb(data, size, out))
        return true;
    *out = sImage();
    return false;
}

u32 RoundUpToPowerOfTwo(u32 value)
{
    u32 result = 1;
    while (result < value && result < 0x80000000u)
        result <<= 1;
    return result;
}
