/*
 * Ties the psys extension to a resource type whose loading parses the source's bytes into a
 * description, and enters the resource in the particle registry on top of what the base class
 * does.
 */
#include "engine/particles/cParticleResource.h"

#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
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
    cMemoryStream bytes;
    if (!GetSource().ReadAll(&bytes) || bytes.GetSize() == 0)
        return false;
    std::string problem;
    if (ReadPsysData(bytes.GetData(), bytes.GetSize(), &m_data, &problem))
        return true;
    LOG_ERROR("Particle system %s is refused: %s", GetName().c_str(), problem.c_str());
    return false;
}

bool cParticleResource::Unload()
{
    // A cParticleSystem holds a pointer to m_data and reads it at every update while it is active,
    // so clearing it here would change bursts and lifetimes under running effects.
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
