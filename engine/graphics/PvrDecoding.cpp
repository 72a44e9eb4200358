/*
 * Turns PVR texture files into pixels. DecodePvrTexture checks the header and the data size, then
 * either points the result into the caller's file bytes (uncompressed types) or decompresses PVRTC
 * into a buffer the result owns; TakePvrImageAsRgba makes plain RGBA from either. PVRTC takes two
 * passes: the cPvrtcImage constructor unpacks the 8-byte blocks into row order, then Decode
 * interpolates two colours between block centres and mixes them by a weight per pixel. The file
 * bytes must outlive an uncompressed result until it is converted.
 */
#include "engine/graphics/PvrDecoding.h"

#include "engine/core/ByteOrder.h"

#include "engine/graphics/ImageDecoding.h"

#include <cstring>
#include <utility>

namespace
{
constexpr u32 kHeaderV1 = 44;
constexpr u32 kHeaderV2 = 52;
constexpr u32 kTypeMask = 0xFF;
constexpr u32 kFlagTwiddled = 0x200;
constexpr u32 kFlagCubeMap = 0x1000;
constexpr u32 kTypePvrtc2 = 0x18;
constexpr u32 kTypePvrtc4 = 0x19;

struct sPixelType
{
    u32 type;
    i32 formatCode;
    u32 bytesPerPixel; // 0 for the compressed types
};

// This table is the list of accepted types: DecodePvrTexture refuses a file whose type is missing
// here. A new uncompressed entry also needs a case in ConvertPvrPixelsToRgba, which otherwise
// returns false for it.
constexpr sPixelType kPixelTypes[] = {
    {0x10, 6, 2}, {0x11, 5, 2}, {0x12, 2, 4}, {0x13, 4, 2}, {0x15, 1, 3}, {0x18, 2, 0}, {0x19, 2, 0},
};

const sPixelType* FindPixelType(u32 type)
{
    for (const sPixelType& entry : kPixelTypes)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

bool IsPowerOfTwo(u32 value)
{
    // Subtracting 1 flips the lowest set bit and those below it, so the AND is zero only for a
    // single set bit: 64 & 63 is 0, but 96 & 95 is 64. Zero is refused separately.
    return value && !(value & (value - 1));
}

u32 Log2(u32 value)
{
    // Rounds down, and gives 0 for both 0 and 1.
    u32 result = 0;
    while (value > 1)
    {
        value >>= 1;
        ++result;
    }
    return result;
}

// One end colour of a block: red, green and blue in 5 bits, alpha in 4.
struct sEndColor
{
    // Alpha must stay at index 3, because Decode expands that channel differently.
    int c[4];
};

u32 Widen4To5(u32 v)
{
    // Copies the top bit into the new low bit so that full scale stays full scale: 15 becomes 31,
    // and 0 stays 0.
    return (v << 1) | (v >> 3);
}

// Colour B (upper half of the colour word): opaque 555 or ARGB 3444.
sEndColor UnpackColorB(u32 word)
{
    const u32 c = word >> 16;
    if (c & 0x8000)
        return {{int((c >> 10) & 31), int((c >> 5) & 31), int(c & 31), 15}};
    // The three alpha bits land in the upper three of four, so alpha is even and at most 14; only
    // the opaque form reaches 15.
    return {{int(Widen4To5((c >> 8) & 15)), int(Widen4To5((c >> 4) & 15)), int(Widen4To5(c & 15)),
             int((c >> 11) & 14)}};
}

// Colour A (lower half, bit 0 being the mode flag): opaque 554 or ARGB 3443, blue widened.
sEndColor UnpackColorA(u32 word)
{
    const u32 c = word & 0xFFFF;
    if (c & 0x8000)
        return {{int((c >> 10) & 31), int((c >> 5) & 31), int(Widen4To5((c >> 1) & 15)), 15}};
    const u32 blue3 = (c >> 1) & 7;
    // Blue is widened twice, from 3 to 4 bits and then to 5: 5 becomes 11, then 23.
    const u32 blue4 = (blue3 << 1) | (blue3 >> 2);
    return {{int(Widen4To5((c >> 8) & 15)), int(Widen4To5((c >> 4) & 15)), int(Widen4To5(blue4)),
             int((c >> 11) & 14)}};
}

// Says where the weight of a pixel comes from: stored for every pixel, or averaged from neighbours
// for those off the stored checkerboard.
enum eModulationMode
{
    kModulationDirect,
    kModulationAverageBoth,
    kModulationHorizontal,
    kModulationVertical,
};

// A block's colours and its per-pixel modulation, unpacked once.
struct sBlock
{
    sEndColor a;
    sEndColor b;
    int mode = kModulationDirect;
    // Weights in eighths; for interpolating 2-bpp blocks only the stored checkerboard pixels are set.
    u8 weight[4][8] = {};
    bool punchThrough[4][4] = {};
};

// Maps a stored two-bit value to eighths of colour B: 0 is all A, 8 is all B.
const u8 kWeights[4] = {0, 3, 5, 8};

// Expects a freshly constructed block: mode and punchThrough are written only where they differ
// from their defaults.
void UnpackModulation(u32 bits, bool modeFlag, bool twoBitMode, sBlock* block)
{
    if (!twoBitMode)
    {
        for (u32 y = 0; y < 4; ++y)
            for (u32 x = 0; x < 4; ++x)
            {
                // Pixels are stored row by row from the lowest bits up; pixel (1, 2) has its value
                // at bit 2 * (2 * 4 + 1) = 18.
                const u32 value = (bits >> (2 * (y * 4 + x))) & 3;
                if (modeFlag)
                {
                    // With the mode flag set, values 1 and 2 both mean an even mix, and 2 also
                    // makes the pixel transparent.
                    block->weight[y][x] = u8(value == 0 ? 0 : value == 3 ? 8 : 4);
                    block->punchThrough[y][x] = value == 2;
                }
                else
                {
                    block->weight[y][x] = kWeights[value];
                }
            }
        return;
    }
    if (!modeFlag)
    {
        // One bit per pixel leaves no room for mixes: each pixel is wholly colour A or wholly
        // colour B.
        for (u32 y = 0; y < 4; ++y)
            for (u32 x = 0; x < 8; ++x)
                block->weight[y][x] = ((bits >> (y * 8 + x)) & 1) ? 8 : 0;
        return;
    }
    // Bit 0 chooses between averaging both ways and one direction; bit 20 then chooses which.
    // Both bits belong to stored values, whose low bits are then copies of their high bits.
    block->mode = kModulationAverageBoth;
    if (bits & 1)
    {
        // Bit 20 has to be read as the direction before it is overwritten. It is the low bit of
        // pixel (4, 2), which then becomes 0 or 3, weight 0 or 8. When averaging both ways, bit 20
        // keeps its ordinary meaning.
        block->mode = (bits & (1u << 20)) ? kModulationVertical : kModulationHorizontal;
        if (bits & (1u << 21))
            bits |= 1u << 20;
        else
            bits &= ~(1u << 20);
    }
    // This repair of pixel (0, 0) must follow the test of bit 0 above, or the mode choice would be
    // lost.
    if (bits & 2)
        bits |= 1;
    else
        bits &= ~1u;
    // Half of the 32 pixels are stored at two bits each, which uses up the whole word.
    for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 8; ++x)
            if (((x ^ y) & 1) == 0)
            {
                block->weight[y][x] = kWeights[bits & 3];
                bits >>= 2;
            }
}

// Morton index of block (x, y): y's bits at the even positions, x's at the odd ones, for as many bits
// as the smaller dimension has; the larger dimension's remaining bits go above.
u32 TwiddleIndex(u32 x, u32 y, u32 gridWidth, u32 gridHeight)
{
    // In a grid 8 wide and 4 high, two bits of each coordinate interleave. Block (5, 1) gets 1
    // from y and 2 from x, then the left-over x bit adds 1 << 4, giving 19.
    const u32 minBits = Log2(gridWidth < gridHeight ? gridWidth : gridHeight);
    u32 index = 0;
    for (u32 b = 0; b < minBits; ++b)
    {
        index |= ((y >> b) & 1) << (2 * b);
        index |= ((x >> b) & 1) << (2 * b + 1);
    }
    const u32 rest = gridWidth > gridHeight ? (x >> minBits) : (y >> minBits);
    return index | (rest << (2 * minBits));
}

// Holds all blocks of one image unpacked, since each pixel needs colours from four blocks and
// sometimes weights from neighbouring ones. The source bytes are not used after construction.
class cPvrtcImage
{
public:
    cPvrtcImage(const u8* data, bool twoBitMode, u32 width, u32 height, bool wrap)
        : m_blockWidth(twoBitMode ? 8 : 4), m_wrap(wrap)
    {
        // At least two blocks each way, even for a 4 x 4 image. GetPvrtcDataSize applies the same
        // minimum; the two must agree, because the constructor reads without a bounds check and
        // relies on the caller having checked that size.
        m_gridWidth = width / m_blockWidth < 2 ? 2 : width / m_blockWidth;
        m_gridHeight = height / 4 < 2 ? 2 : height / 4;
        m_blocks.resize(size_t(m_gridWidth) * m_gridHeight);
        const u32 count = m_gridWidth * m_gridHeight;
        for (u32 y = 0; y < m_gridHeight; ++y)
            for (u32 x = 0; x < m_gridWidth; ++x)
            {
                // Blocks lie in twiddled order in the data but are kept row by row in m_blocks, so
                // later lookups need no bit shuffling.
                u32 index = TwiddleIndex(x, y, m_gridWidth, m_gridHeight);
                if (index >= count) // only for sizes that are not powers of two
                    index = 0;
                const u8* source = data + size_t(index) * 8;
                const u32 modulation = LoadU32Le(source);
                const u32 color = LoadU32Le(source + 4);
                sBlock& block = m_blocks[size_t(y) * m_gridWidth + x];
                block.a = UnpackColorA(color);
                block.b = UnpackColorB(color);
                // Bit 0 of the colour word is the mode flag, which changes how the modulation word
                // is read.
                UnpackModulation(modulation, (color & 1) != 0, twoBitMode, &block);
            }
    }

    void Decode(u32 width, u32 height, u8* rgba) const
    {
        const bool twoBitMode = m_blockWidth == 8;
        const u32 log2Total = twoBitMode ? 5 : 4; // bilinear weights sum to 32 or 16
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x)
            {
                int a[4];
                int b[4];
                Interpolate(x, y, a, b);
                bool transparent = false;
                const int w = Weight(int(x), int(y), &transparent);
                u8* out = rgba + (size_t(y) * width + x) * 4;
                for (int i = 0; i < 4; ++i)
                {
                    // Both colours are widened to 8 bits before mixing, so the mix has byte
                    // precision: 0 and 255 with weight 3 give 765 / 8 = 95.
                    const int ca = ToByte(a[i], i == 3, log2Total);
                    const int cb = ToByte(b[i], i == 3, log2Total);
                    out[i] = u8((ca * (8 - w) + cb * w) / 8);
                }
                // Only alpha is cleared; the mixed colour stays in the other three bytes.
                if (transparent)
                    out[3] = 0;
            }
    }

private:
    // Expands an interpolated channel (5 or 4 bits with log2Total fraction bits) to 8 bits by
    // replicating its top bits, as a plain 5- or 4-bit value would be.
    static int ToByte(int v, bool alpha, u32 log2Total)
    {
        // Full alpha in 4-bpp mode arrives as 15 * 16 = 240 and becomes 240 + 15 = 255.
        if (alpha)
            return ((v << 4) >> log2Total) + (v >> log2Total);
        // Full red in 4-bpp mode arrives as 31 * 16 = 496 and becomes 248 + 7 = 255.
        return ((v << 3) >> log2Total) + (v >> (log2Total + 2));
    }

    const sBlock& BlockAt(int bx, int by) const
    {
        const int gw = int(m_gridWidth);
        const int gh = int(m_gridHeight);
        if (m_wrap)
        {
            // The remainder of a negative number is negative in C++, so the width is added before
            // the second remainder: -1 in a grid 8 wide becomes 7.
            bx = ((bx % gw) + gw) % gw;
            by = ((by % gh) + gh) % gh;
        }
        else
        {
            // Without wrapping, the edge blocks stand in for their missing neighbours.
            bx = bx < 0 ? 0 : bx >= gw ? gw - 1 : bx;
            by = by < 0 ? 0 : by >= gh ? gh - 1 : by;
        }
        return m_blocks[size_t(by) * m_gridWidth + size_t(bx)];
    }

    // Colours A and B at the pixel, from the four blocks whose centres surround it.
    void Interpolate(u32 x, u32 y, int a[4], int b[4]) const
    {
        const int bw = int(m_blockWidth);
        // Shifts by half a block so that whole multiples fall on block centres. With 4-pixel
        // blocks, x = 2 gives block 0 with fx = 0, its pure colour; x = 0 gives block -1 with fx =
        // 2, halfway between two blocks.
        const int sx = int(x) - bw / 2;
        const int sy = int(y) - 2;
        // Division would round a negative sx towards zero and pick block 0. As sx is never below
        // minus half a block, -1 is the right floor.
        const int bx = sx >= 0 ? sx / bw : -1;
        const int by = sy >= 0 ? sy / 4 : -1;
        const int fx = sx - bx * bw;
        const int fy = sy - by * 4;
        const sBlock& p = BlockAt(bx, by);
        const sBlock& q = BlockAt(bx + 1, by);
        const sBlock& r = BlockAt(bx, by + 1);
        const sBlock& s = BlockAt(bx + 1, by + 1);
        for (int i = 0; i < 4; ++i)
        {
            // The sum is left undivided, scaled by bw * 4, so no precision is lost here; ToByte
            // shifts that scale out.
            a[i] = (p.a.c[i] * (bw - fx) + q.a.c[i] * fx) * (4 - fy) +
                   (r.a.c[i] * (bw - fx) + s.a.c[i] * fx) * fy;
            b[i] = (p.b.c[i] * (bw - fx) + q.b.c[i] * fx) * (4 - fy) +
                   (r.b.c[i] * (bw - fx) + s.b.c[i] * fx) * fy;
        }
    }

    // The stored weight of a pixel anywhere on the (tiling) grid.
    int StoredWeight(int x, int y) const
    {
        const int bw = int(m_blockWidth);
        const int fullWidth = int(m_gridWidth) * bw;
        const int fullHeight = int(m_gridHeight) * 4;
        // Neighbours of edge pixels may lie one step outside, such as x = -1. After this wrap the
        // block coordinates are in range, so BlockAt returns the same block with or without
        // m_wrap.
        x = ((x % fullWidth) + fullWidth) % fullWidth;
        y = ((y % fullHeight) + fullHeight) % fullHeight;
        return BlockAt(x / bw, y / 4).weight[y % 4][x % bw];
    }

    int Weight(int x, int y, bool* transparent) const
    {
        const int bw = int(m_blockWidth);
        const sBlock& block = BlockAt(x / bw, y / 4);
        const int lx = x % bw;
        const int ly = y % 4;
        // punchThrough has only four columns, while lx reaches 7 in 8-pixel blocks, so it must not
        // be read for those; the caller's false then stands.
        if (bw == 4)
            *transparent = block.punchThrough[ly][lx];
        // Pixels with x + y even are stored in every block, whatever its mode.
        if (block.mode == kModulationDirect || ((lx ^ ly) & 1) == 0)
            return block.weight[ly][lx];
        // Only pixels with x + y odd get here. Their direct neighbours all have an even sum, also
        // across block borders because block sizes are even, so no unset weight is ever averaged.
        switch (block.mode)
        {
        case kModulationHorizontal:
            // The added 1 rounds halves up: 3 and 8 give 12 / 2 = 6.
            return (StoredWeight(x - 1, y) + StoredWeight(x + 1, y) + 1) / 2;
        case kModulationVertical:
            return (StoredWeight(x, y - 1) + StoredWeight(x, y + 1) + 1) / 2;
        default:
            // The added 2 rounds to the nearest: 0, 3, 5 and 8 give 18 / 4 = 4.
            return (StoredWeight(x - 1, y) + StoredWeight(x + 1, y) + StoredWeight(x, y - 1) +
                    StoredWeight(x, y + 1) + 2) /
                   4;
        }
    }

    u32 m_blockWidth;
    bool m_wrap;
    u32 m_gridWidth = 2;
    u32 m_gridHeight = 2;
    std::vector<sBlock> m_blocks;
};
} // namespace

u64 GetPvrtcDataSize(bool twoBitMode, u32 width, u32 height)
{
    // A 256 x 256 image at 4 bpp has 64 x 64 blocks, 32768 bytes; a 4 x 4 one still takes 2 x 2
    // blocks, 32 bytes.
    const u32 blockWidth = twoBitMode ? 8 : 4;
    const u64 gridWidth = width / blockWidth < 2 ? 2 : width / blockWidth;
    const u64 gridHeight = height / 4 < 2 ? 2 : height / 4;
    return gridWidth * gridHeight * 8;
}

// Checks nothing: blocks must hold GetPvrtcDataSize bytes and rgba must have room for width *
// height * 4.
void DecompressPvrtc(const u8* blocks, bool twoBitMode, u32 width, u32 height, bool wrap, u8* rgba)
{
    const cPvrtcImage image(blocks, twoBitMode, width, height, wrap);
    image.Decode(width, height, rgba);
}

bool ConvertPvrPixelsToRgba(const u8* pixels, u32 pixelType, u32 width, u32 height, u8* rgba)
{
    const sPixelType* type = FindPixelType(pixelType);
    // Compressed types have no bytes per pixel to step by, so they are refused before anything is
    // written.
    if (!type || type->bytesPerPixel == 0)
        return false;
    const size_t count = size_t(width) * height;
    for (size_t i = 0; i < count; ++i)
    {
        const u8* p = pixels + i * type->bytesPerPixel;
        u8* out = rgba + i * 4;
        // Two bytes are read whatever the type, which stays inside the pixel because the smallest
        // type has two.
        const u32 v = LoadU16Le(p);
        switch (pixelType)
        {
        case 0x10: // R G B A nibbles, red on top
            // Multiplying by 17 repeats the nibble in both halves of the byte: 10 becomes 170 and
            // 15 becomes 255.
            out[0] = u8(((v >> 12) & 15) * 17);
            out[1] = u8(((v >> 8) & 15) * 17);
            out[2] = u8(((v >> 4) & 15) * 17);
            out[3] = u8((v & 15) * 17);
            break;
        case 0x11: // RGBA 5551, alpha in bit 0
            // Scales 0..31 to 0..255 and rounds to the nearest: 16 gives 4095 / 31 = 132.
            out[0] = u8((((v >> 11) & 31) * 255 + 15) / 31);
            out[1] = u8((((v >> 6) & 31) * 255 + 15) / 31);
            out[2] = u8((((v >> 1) & 31) * 255 + 15) / 31);
            out[3] = (v & 1) ? 255 : 0;
            break;
        case 0x12:
            std::memcpy(out, p, 4);
            break;
        case 0x13: // RGB 565
            out[0] = u8((((v >> 11) & 31) * 255 + 15) / 31);
            out[1] = u8((((v >> 5) & 63) * 255 + 31) / 63);
            out[2] = u8(((v & 31) * 255 + 15) / 31);
            out[3] = 255;
            break;
        case 0x15:
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = 255;
            break;
        default:
            return false;
        }
    }
    return true;
}

bool DecodePvrTexture(const u8* data, u32 size, sPvrImage* out)
{
    *out = sPvrImage();
    if (!data || size < 4)
        return false;
    const u32 headerSize = LoadU32Le(data);
    // The first word is the header's own length, which tells the two versions apart. The size
    // check here covers the header reads below.
    if ((headerSize != kHeaderV2 && headerSize != kHeaderV1) || size < headerSize)
        return false;
    // Height comes before width in the header.
    const u32 height = LoadU32Le(data + 4);
    const u32 width = LoadU32Le(data + 8);
    const u32 flags = LoadU32Le(data + 16);
    const u32 pixelType = flags & kTypeMask;
    const bool pvrtc = pixelType == kTypePvrtc2 || pixelType == kTypePvrtc4;

    // A version-2 header with a surface count of 0 means one surface (six for a cube map); only the
    // first is ever used, so the count matters no further.
    if ((flags & kFlagTwiddled) && !pvrtc)
        return false;
    const sPixelType* type = FindPixelType(pixelType);
    if (!type)
        return false;
    if (flags & kFlagCubeMap)
        return false;
    // The limit also bounds the allocation below, to 8192 * 8192 * 4 bytes, or 256 MiB.
    if (width == 0 || height == 0 || width > kMaxImageDimension || height > kMaxImageDimension)
        return false;

    const u8* pixels = data + headerSize;
    const u64 available = size - headerSize;
    out->width = width;
    out->height = height;
    out->formatCode = type->formatCode;
    out->pixelType = pixelType;
    if (!pvrtc)
    {
        // Computed in 64 bits, so it cannot wrap. Bytes beyond the first surface are allowed and
        // ignored.
        if (u64(width) * height * type->bytesPerPixel > available)
        {
            *out = sPvrImage();
            return false;
        }
        // Borrowed from data, not copied.
        out->pixels = pixels;
        return true;
    }
    const bool twoBitMode = pixelType == kTypePvrtc2;
    // The twiddled order reaches each block exactly once only when both sides are powers of two.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) ||
        GetPvrtcDataSize(twoBitMode, width, height) > available)
    {
        *out = sPvrImage();
        return false;
    }
    out->decompressed = true;
    out->ownedPixels.assign(size_t(width) * height * 4, 0);
    DecompressPvrtc(pixels, twoBitMode, width, height, true, out->ownedPixels.data());
    // Points into ownedPixels, so that vector must not be resized while this pointer is in use.
    out->pixels = out->ownedPixels.data();
    return true;
}

// Expects an image that DecodePvrTexture accepted. Decompressed pixels are moved out, so the
// conversion works only once for those.
bool TakePvrImageAsRgba(sPvrImage* pvr, sImage* out)
{
    out->width = pvr->width;
    out->height = pvr->height;
    if (pvr->decompressed)
    {
        out->pixels = std::move(pvr->ownedPixels);
        // The buffer now belongs to out, so the old pointer into it is dropped.
        pvr->pixels = nullptr;
        return true;
    }
    out->pixels.resize(size_t(pvr->width) * pvr->height * 4);
    return ConvertPvrPixelsToRgba(pvr->pixels, pvr->pixelType, pvr->width, pvr->height, out->pixels.data());
}
