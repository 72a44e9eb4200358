/*
 * Reads a resource's bytes into a temporary memory stream and parses them into the document the
 * object keeps. Register and Unregister extend the base versions with the "xml" registry.
 */
#include "engine/resources/cXmlResource.h"

#include "engine/core/cLog.h"
#include "engine/core/cMemoryStream.h"

cXmlResource::cXmlResource(const std::string& name, const cResourceSource& source) : cResource(name, source)
{
}

cResource* cXmlResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cXmlResource(name, source);
}

bool cXmlResource::Load()
{
    cMemoryStream bytes;
    if (!GetSource().ReadAll(&bytes) || bytes.GetSize() == 0)
    {
        // An empty source counts as a failure too, but it is logged only when a stream or path was
        // given to read from.
        if (GetSource().HasStream() || !GetSource().GetPath().empty())
            LOG_ERROR("XML resource %s could not be read", GetName().c_str());
        return false;
    }
    if (!m_document.Parse(bytes, GetName()))
    {
        // Callers only see an empty document; say which resource it was.
        LOG_WARNING("XML resource %s could not be parsed; it stays empty", GetName().c_str());
    }
    return true;
}

bool cXmlResource::Unload()
{
    return true;
}

void cXmlResource::Register()
{
    cResource::Register();
    RegisterIn(kRegistryName);
}

void cXmlResource::Unregister()
{
    cResource::Unregister();
    UnregisterFrom(kRegistryName);
}
