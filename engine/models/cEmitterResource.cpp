/*
 * Loads an emitter file as raw bytes and frees them on unload; type registration ties the type
 * name and file extension to Create.
 */
#include "engine/models/cEmitterResource.h"

#include "engine/resources/cResourceManager.h"

cEmitterResource::cEmitterResource(const std::string& name, const cResourceSource& source)
    : cResource(name, source)
{
}

cResource* cEmitterResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cEmitterResource(name, source);
}

void cEmitterResource::RegisterResourceType()
{
    cResourceManager* manager = cResourceManager::GetInstance();
    manager->RegisterType(kTypeName, &cEmitterResource::Create);
    manager->RegisterExtension("emitter", kTypeName);
}

bool cEmitterResource::Load()
{
    // An empty file counts as a failed load even when the read itself succeeds.
    return GetSource().ReadAll(&m_bytes) && m_bytes.GetSize() > 0;
}

bool cEmitterResource::Unload()
{
    m_bytes.SetSize(0);
    return true;
}

void cEmitterResource::Register()
{
    // The entry under kRegistryName comes on top of the base registration, so Unregister has to
    // undo both.
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cEmitterResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}
