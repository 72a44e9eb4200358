#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/ImageDecoding.h"

// True when the bytes start with the JPEG start-of-image marker.
bool IsJpegImage(const u8* data, u32 size);

// Decodes a JPEG file to RGBA8 (alpha 255) through libjpeg-turbo: baseline and progressive, grey and
// colour (a CMYK file is refused). A header declaring more than kMaxImageDimension either way, or more
// pixels than its data could code, is refused before the pixels are allocated, and the library's own
// memory is limited to what an image of the declared size needs. A file that ends before its last
// pixel is refused too. False, with out emptied and an error line saying why, for a damaged file.
bool DecodeJpeg(const u8* data, u32 size, sImage* out);
