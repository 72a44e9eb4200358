// Motion files (key data).
#include "engine/core/cMemoryStream.h"
#include "engine/scene/cMotionKeyData.h"
#include "engine/scene/cMotionResource.h"
#include "tests/fuzz/FuzzSupport.h"

// Decodes the input from a memory stream and counts it when the decoder accepts it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cMemoryStream in;
    in.Write(data, u32(size));
    // Back to the start, so that decoding begins at the input's first byte.
    in.Seek(0, 0);
    cMotionKeyData keys;
    if (cMotionResource::DecodeKeyData(in, &keys, "fuzz.motion"))
        FuzzReached();
    return 0;
}
