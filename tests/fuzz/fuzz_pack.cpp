// Pack files: the mount (header, tables, directory) and a read of every entry it accepts.
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceGroup.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTextResource.h"
#include "engine/resources/cXmlResource.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    const std::filesystem::path pack = FuzzFolder() / "fuzz_pack";
    WriteFuzzFile(pack, data, size);
    // A group is named relative to the current folder, which stays where libFuzzer reads from.
    static const std::string name =
        std::filesystem::relative(pack, std::filesystem::current_path()).generic_string();
    cResourceGroup group(name);
    if (group.IsPack())
        FuzzReached();
    for (cResource* resource : group.GetResources())
    {
        if (resource->Load())
            resource->Unload();
    }
    return 0;
}
