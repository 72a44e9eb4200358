// The texture loader and the alpha-container loader, on the recording device, in each format.
#include "engine/core/cMemoryStream.h"
#include "engine/graphics/AlphaTexture.h"
#include "engine/graphics/cTexture.h"
#include "engine/graphics/sRenderState.h"
#include "platform/testing/RecordingRenderDevice.h"

#include "tests/fuzz/FuzzSupport.h"
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    static platform::RecordingRenderDevice device;
    GetRenderState().device = &device;
    if (size < 1)
        return 0;
    // The first byte picks the device's texture format and the loader.
    static const i32 kFormats[] = {kTextureFormatA8R8G8B8, kTextureFormatDxt3, kTextureFormatR5G6B5,
                                   kTextureFormatA4R4G4B4};
    GetRenderState().textureFormat = kFormats[data[0] & 3];
    cMemoryStream stream;
    stream.Write(data + 1, u32(size - 1));
    stream.Seek(0, 0);
    std::unique_ptr<cTexture> texture(data[0] & 4
                                          ? LoadAlphaTexture(&stream)
                                          : new cTexture(&stream, GetRenderState().textureFormat, true));
    if (texture && !texture->IsEmpty())
        FuzzReached();
    return 0;
}
