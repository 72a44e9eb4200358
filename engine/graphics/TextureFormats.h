#pragma once

#include "engine/core/Types.h"
#include "engine/graphics/ImageDecoding.h"

#include <vector>

// The byte layouts textures hold their level 0 in, by format code (the device's layouts): 1 bytes R, G,
// B; 2 bytes R, G, B, A; 3 bytes R, G, B, x; 4 u16 R5G6B5; 5 u16 A1R5G5B5; 6 u16 A4R4G4B4; 8 DXT3
// blocks of 4 x 4 pixels.

// Whether images can be stored in the code's layout (every code but 7 and the unknown ones).
bool IsImageFormat(i32 formatCode);

// Bytes of a width x height level in the code's layout; 0 for an unknown code or an empty size.
u32 GetLevelSize(i32 formatCode, u32 width, u32 height);
// Bytes of one row of pixels (of one row of blocks for DXT3).
u32 GetLevelPitch(i32 formatCode, u32 width);

// The image placed top-left in a level of allocWidth x allocHeight (at least the image's size),
// padded with transparent black, in the code's layout.
std::vector<u8> ConvertImageToFormat(const sImage& image, u32 allocWidth, u32 allocHeight, i32 formatCode);

// Encodes one 4 x 4 tile of RGBA8 pixels (16 bytes per row) as a DXT3 block: explicit 4-bit alpha,
// then a four-colour block.
void EncodeDxt3Block(const u8 rgba[64], u8 block[16]);
