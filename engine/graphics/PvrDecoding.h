#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/ImageDecoding.h"

#include <vector>

// What the PVR decoder hands the texture loader: either a view of uncompressed pixels inside the
// source bytes, in the layout of the pixel type, or a decompressed RGBA8 image it owns.
struct sPvrImage
{
    sPvrImage() = default;
    // Move only: pixels may point into ownedPixels.
    sPvrImage(const sPvrImage&) = delete;
    sPvrImage& operator=(const sPvrImage&) = delete;
    sPvrImage(sPvrImage&&) = default;
    sPvrImage& operator=(sPvrImage&&) = default;

    bool decompressed = false;
    u32 byteSize = 0;
    u32 width = 0;
    u32 height = 0;
    // The texture format code the pixels map to: 6 A4R4G4B4, 5 A1R5G5B5, 2 A8R8G8B8, 4 R5G6B5, 1 R8G8B8.
    i32 formatCode = 0;
    // The PVR pixel type the pixels are laid out in (0x10..0x13, 0x15, or 0x18/0x19 decompressed).
    u32 pixelType = 0;
    // Filled when the decoder owns the pixels (decompressed PVRTC); pixels then points into it.
    std::vector<u8> ownedPixels;
    const u8* pixels = nullptr;

    bool OwnsPixels() const { return !ownedPixels.empty(); }
};

// Reads a legacy PVR container (header versions 1 and 2) from data. True with out filled for the
// accepted pixel types; false for anything else: another header size, a twiddled image that is not
// PVRTC, an unknown pixel type, a cube map, dimensions above kMaxImageDimension, PVRTC sizes that are
// not powers of two, or data shorter than the top level needs.
bool DecodePvrTexture(const u8* data, u32 size, sPvrImage* out);

// The bytes of PVRTC data the grid of a width x height image needs: the grid never goes below 2 x 2
// blocks of 8 bytes.
u64 GetPvrtcDataSize(bool twoBitMode, u32 width, u32 height);

// Decompresses PVRTC data of GetPvrtcDataSize bytes to width x height pixels, written as the bytes R,
// G, B, A. Blocks are in Morton order over the block grid; wrap treats the image as tiling when
// interpolating colours across its edges (otherwise edge blocks are repeated).
void DecompressPvrtc(const u8* blocks, bool twoBitMode, u32 width, u32 height, bool wrap, u8* rgba);

// Converts width x height pixels of an uncompressed PVR pixel type (0x10..0x13, 0x15, packed rows) to
// RGBA8. False for any other type.
bool ConvertPvrPixelsToRgba(const u8* pixels, u32 pixelType, u32 width, u32 height, u8* rgba);

// The decoded image as RGBA8 at its own size: decompressed pixels are moved out of pvr, uncompressed
// ones converted. False when the pixel type has no conversion.
bool TakePvrImageAsRgba(sPvrImage* pvr, sImage* out);

// Decompressed PVRTC images are refused unless square.
inline bool IsAcceptedPvrShape(const sPvrImage& pvr)
{
    return !pvr.decompressed || pvr.width == pvr.height;
}
