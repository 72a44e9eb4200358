#include "engine/resources/cDataResource.h"

cDataResource::cDataResource(const std::string& name, const cResourceSource& source) : cResource(name, source)
{
}

cResource* cDataResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cDataResource(name, source);
}

bool cDataResource::Load()
{
    return GetSource().ReadAll(&m_data);
}

bool cDataResource::Unload()
{
    m_data.SetSize(0);
    return true;
}

void cDataResource::Register()
{
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cDataResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}
