// PVR containers, uncompressed and PVRTC, through to RGBA pixels.
#include "engine/graphics/PvrDecoding.h"
#include "tests/fuzz/FuzzSupport.h"

// Decodes the container first, then converts it to RGBA. A refused conversion is tolerated, but a
// successful one must fill the whole image.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    sPvrImage pvr;
    if (!DecodePvrTexture(data, u32(size), &pvr))
        return 0;
    FuzzReached();
    sImage image;
    // For a 4 by 2 image, pixels.size() must be 32.
    if (TakePvrImageAsRgba(&pvr, &image) && image.pixels.size() != size_t(image.width) * image.height * 4)
        __builtin_trap();
    return 0;
}
