#include "engine/graphics/cTextureResource.h"

#include "engine/core/cScopedLock.h"
#include "engine/graphics/cFakeShaderResource.h"
#include "engine/graphics/cResourceAlphaTexture.h"
#include "engine/graphics/cResourceTexture.h"
#include "engine/resources/cResourceManager.h"

#include <vector>

cTextureResource::cTextureResource(const std::string& name, const cResourceSource& source)
    : cResource(name, source)
{
}

void cTextureResource::Register()
{
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cTextureResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}

void cTextureResource::ReloadAll()
{
    cResourceManager* manager = cResourceManager::PeekInstance();
    if (!manager)
        return;
    cScopedLock lock(manager->GetLock());
    // A copy: loading must not walk a registry that a load could change.
    std::vector<cResource*> resources;
    for (const auto& entry : manager->GetRegistry(kRegistryName))
        resources.push_back(entry.second);
    // Unloading and loading again is what giving every reference back and taking it again would do,
    // without the counts ever passing through 0 where another thread could see them.
    for (cResource* resource : resources)
    {
        if (resource->GetReferenceCount() <= 0)
            continue;
        resource->Unload();
        resource->Load();
    }
}

void RegisterTextureResourceTypes()
{
    cResourceManager* manager = cResourceManager::GetInstance();
    manager->RegisterType(cResourceTexture::kTypeName, &cResourceTexture::Create);
    for (const char* extension : {"bmp", "jpg", "png", "dds", "tga", "pvr"})
        manager->RegisterExtension(extension, cResourceTexture::kTypeName);
    manager->RegisterType(cResourceAlphaTexture::kTypeName, &cResourceAlphaTexture::Create);
    manager->RegisterExtension("aimg", cResourceAlphaTexture::kTypeName);
    manager->RegisterType(cFakeShaderResource::kTypeName, &cFakeShaderResource::Create);
    manager->RegisterExtension("fx", cFakeShaderResource::kTypeName);
}
