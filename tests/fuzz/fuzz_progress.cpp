// Saved progress, the body of a player's profile file; what is read writes back, and that reads
// to the same record.
#include "engine/core/cMemoryStream.h"
#include "game/cGameProgress.h"

#include "tests/fuzz/FuzzSupport.h"
#include <cstring>

namespace
{
cMemoryStream Written(cGameProgress& progress)
{
    cMemoryStream out;
    progress.WriteBody(out);
    out.Seek(0, 0);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cMemoryStream in;
    in.Write(data, u32(size));
    in.Seek(0, 0);
    cGameProgress progress;
    progress.ReadBody(in);
    cMemoryStream first = Written(progress);
    // Reached when something was read: the record is no longer the default one.
    static const cMemoryStream defaults = []
    {
        cGameProgress fresh;
        return Written(fresh);
    }();
    if (first.GetSize() != defaults.GetSize() ||
        std::memcmp(first.GetData(), defaults.GetData(), first.GetSize()) != 0)
        FuzzReached();
    cGameProgress again;
    again.ReadBody(first);
    cMemoryStream second = Written(again);
    if (first.GetSize() != second.GetSize() ||
        std::memcmp(first.GetData(), second.GetData(), first.GetSize()) != 0)
        __builtin_trap();
    return 0;
}
