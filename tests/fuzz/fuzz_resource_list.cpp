// Resource lists: the ".resource" files of a group, read by the resource manager into the
// resources they declare (fonts, templates, texts and the rest by type), each then loaded.
#include "engine/models/ModelResourceTypes.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceManager.h"
#include "engine/scene/cSceneResource.h"
#include "engine/text/cFontResource.h"
#include "tests/fuzz/FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFuzzTargetReachesItsReader();
    static cResourceManager* manager = []
    {
        cResourceManager* made = cResourceManager::GetInstance();
        RegisterModelResourceTypes();
        RegisterSceneResourceType();
        return made;
    }();
    const std::filesystem::path list = FuzzFolder() / "fuzz.resource";
    WriteFuzzFile(list, data, size);
    std::vector<cResource*> resources;
    manager->LoadResourceList(list.string(), &resources);
    if (!resources.empty())
        FuzzReached();
    for (cResource* resource : resources)
    {
        if (!resource)
            continue;
        if (resource->Load())
            resource->Unload();
        delete resource;
    }
    return 0;
}
