/*
 * Ties the "psys" extension to a resource type that the manager creates through Create, and keeps
 * a file's content as raw bytes once Load succeeds.
 */
#include "engine/models/cParticleResource.h"

#include "engine/resources/cResourceManager.h"

cParticleResource::cParticleResource(const std::string& name, const cResourceSource& source)
    : cResource(name, source)
{
}

cResource* cParticleResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cParticleResource(name, source);
}

void cParticleResource::RegisterResourceType()
{
    cResourceManager* manager = cResourceManager::GetInstance();
    manager->RegisterType(kTypeName, &cParticleResource::Create);
    manager->RegisterExtension("psys", kTypeName);
}

bool cParticleResource::Load()
{
    // The read goes into a local stream first, so a failed or empty read leaves the bytes of an
    // earlier load as they were.
    cMemoryStream bytes;
    if (!GetSource().ReadAll(&bytes) || bytes.GetSize() == 0)
        return false;
    m_bytes = bytes;
    return true;
}

bool cParticleResource::Unload()
{
    return true;
}

void cParticleResource::Register()
{
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cParticleResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}
