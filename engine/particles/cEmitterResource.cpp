/*
 * Connects emitter files to the resource manager: the type and its extension are registered with
 * Create as the factory, and Load turns the source's bytes into a cEmitterData.
 * RegisterResourceType has to run before the manager can know the type.
 */
#include "engine/particles/cEmitterResource.h"

#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"
#include "engine/resources/cResourceManager.h"

cEmitterResource::cEmitterResource(const std::string& name, const cResourceSource& source)
    : cResource(name, source)
{
}

cEmitterResource::~cEmitterResource() = default;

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
    cMemoryStream bytes;
    if (!GetSource().ReadAll(&bytes) || bytes.GetSize() == 0)
        return false;
    auto data = std::make_unique<cEmitterData>();
    std::string problem;
    const bool read = data->Read(bytes.GetData(), bytes.GetSize(), &problem);
    if (!read)
        LOG_ERROR("Emitter %s is refused: %s", GetName().c_str(), problem.c_str());
    // The new data is held even after a refusal. The swap destroys the previous data, so a pointer
    // taken from GetData before a reload must not be used afterwards.
    m_data = std::move(data);
    return read;
}

bool cEmitterResource::Unload()
{
    m_data.reset();
    return true;
}

void cEmitterResource::Register()
{
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cEmitterResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}
