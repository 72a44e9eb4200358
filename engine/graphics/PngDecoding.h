#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/ImageDecoding.h"

// True when the bytes start with the PNG signature.
bool IsPngImage(const u8* data, u32 size);

// Decodes a PNG file to RGBA8 through libpng: every colour type and bit depth, interlaced or not,
// palette transparency as alpha, 16-bit channels cut to 8. A file whose header declares more than
// kMaxImageDimension either way, or more pixels than its compressed data could ever hold, is refused
// before the pixels are allocated. False, with out emptied and an error line saying why, for a
// damaged file.
bool DecodePng(const u8* data, u32 size, sImage* out);
