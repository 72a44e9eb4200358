// Every image decoder chosen by content: DDS by our reader, BMP, JPEG, PNG and TGA.
#include "engine/graphics/ImageDecoding.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    sImage image;
    if (!DecodeImage(data, u32(size), &image))
        return 0;
    FuzzReached();
    if (image.pixels.size() != size_t(image.width) * image.height * 4)
        __builtin_trap();
    return 0;
}
