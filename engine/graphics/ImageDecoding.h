#pragma once

#include "engine/core/Types.h"

#include <cstddef>
#include <vector>

// The largest width or height any image file may declare. Header values beyond it are treated as
// corrupt, so that a lying header cannot make the loader allocate gigabytes.
constexpr u32 kMaxImageDimension = 8192;

// A decoded image: width x height pixels of four bytes R, G, B, A, rows packed top-down.
struct sImage
{
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> pixels;

    bool IsEmpty() const { return width == 0 || height == 0; }
    // The four bytes of pixel (x, y).
    u8* At(u32 x, u32 y) { return pixels.data() + (std::size_t(y) * width + x) * 4; }
    const u8* At(u32 x, u32 y) const { return pixels.data() + (std::size_t(y) * width + x) * 4; }
};

// Decodes an image by its content, whatever its file name says: DDS by our own reader (level 0), PNG
// by libpng, JPEG by libjpeg-turbo, BMP and TGA by stb_image. False, with out emptied, when the bytes
// are none of these or are damaged (a damaged PNG or JPEG also gets an error line saying why).
bool DecodeImage(const u8* data, u32 size, sImage* out);

// Allocation sizes are powers of two, as the texture hardware of the original target wanted.
u32 RoundUpToPowerOfTwo(u32 value);
