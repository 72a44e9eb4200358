// Emitter files; an accepted emitter writes a file that reads back.
#include "engine/particles/cEmitterData.h"

#include "tests/fuzz/FuzzSupport.h"
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cEmitterData emitter;
    std::string problem;
    if (!emitter.Read(data, size, &problem))
        return 0;
    FuzzReached();
    const std::vector<u8> written = emitter.Write();
    cEmitterData again;
    if (!again.Read(written.data(), written.size(), &problem))
        __builtin_trap();
    return 0;
}
