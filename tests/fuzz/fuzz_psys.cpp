// Particle system files; an accepted system writes a file that reads back to the same bytes.
#include "engine/particles/PsysData.h"

#include "tests/fuzz/FuzzSupport.h"
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    sPsysData system;
    std::string problem;
    if (!ReadPsysData(data, size, &system, &problem))
        return 0;
    FuzzReached();
    const std::vector<u8> written = WritePsysData(system);
    sPsysData again;
    if (!ReadPsysData(written.data(), written.size(), &again, &problem) || WritePsysData(again) != written)
        __builtin_trap();
    return 0;
}
