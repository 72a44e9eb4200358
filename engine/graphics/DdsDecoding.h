#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/ImageDecoding.h"

// True when the bytes start with the DDS magic.
bool IsDdsImage(const u8* data, u32 size);

// Decodes the top level of the first surface of a DDS file to RGBA8: DXT1, DXT2/3, DXT4/5 and the
// uncompressed RGB, RGBA, luminance and alpha layouts described by bit masks. False, with out emptied,
// for other variants and for files whose data is shorter than the header promises.
bool DecodeDds(const u8* data, u32 size, sImage* out);

// Block decoders, shared with the tests that build blocks by hand. Each writes a 4 x 4 tile of RGBA8
// pixels, 16 bytes per row.
void DecodeDxt1Block(const u8* block, u8 rgba[64]);
void DecodeDxt3Block(const u8* block, u8 rgba[64]);
void DecodeDxt5Block(const u8* block, u8 rgba[64]);
