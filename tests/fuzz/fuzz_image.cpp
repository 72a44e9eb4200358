// Every image decoder chosen by content: DDS by our reader, BMP, JPEG, PNG and TGA.
#include "engine/graphics/ImageDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sImage image;
    if (DecodeImage(data, u32(size), &image) && image.pixels.size() != size_t(image.width) * image.height * 4)
        __builtin_trap();
    return 0;
}
