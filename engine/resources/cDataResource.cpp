#include "engine/resources/cDataResource.h"

#include "engine/core/cLog.h"

cDataResource::cDataResource(const std::string& name, const cResourceSource& source) : cResource(name, source)
{
}

cResource* cDataResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cDataResource(name, source);
}

bool cDataResource::Load()
{
    if (GetSource().ReadAll(&m_data))
        return true;
    // A resource declared without bytes has nothing to read; one with a file or a pack entry does.
    if (GetSource().HasStream() || !GetSource().GetPath().empty())
        LOG_ERROR("Data resource %s could not be read", GetName().c_str());
    return false;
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
