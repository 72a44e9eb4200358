// Localized text tables in their packed form; what is read writes back to a table that reads the same.
#include "engine/core/cMemoryStream.h"
#include "engine/resources/cTextResource.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    cMemoryStream in;
    in.Write(data, u32(size));
    in.Seek(0, 0);
    cTextResource::tChapterTable table;
    if (!cTextResource::ReadTable(&in, &table))
        return 0;
    FuzzReached();
    cMemoryStream written;
    if (!cTextResource::WriteTable(&written, table))
        __builtin_trap();
    written.Seek(0, 0);
    cTextResource::tChapterTable again;
    if (!cTextResource::ReadTable(&written, &again) || again != table)
        __builtin_trap();
    return 0;
}
