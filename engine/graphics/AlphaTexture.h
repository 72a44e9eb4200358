#pragma once

#include "engine/core/Types.h"

class cStream;
class cTexture;
struct sImage;

// The "aimg" container, little-endian: u32 n, a colour image of n bytes, u32 m (not read), and a
// mask image up to the end of the data. Both images may be in any format the texture loader reads.
//
// Loads the container from the stream's start: the colour image gets its alpha from the mask. A
// missing or unreadable mask leaves the colour image as it is. Null when the colour image cannot be
// read with the compressed texture format; with other formats an unreadable colour image gives the
// empty texture, as a plain texture load would.
cTexture* LoadAlphaTexture(cStream* stream);

// The alpha of each colour pixel := (B + G + R) / 3 of the mask pixel at the same place, truncated;
// the mask's own alpha is ignored. Only the area both images cover changes.
void ApplyAlphaMask(sImage* color, const sImage& mask);
