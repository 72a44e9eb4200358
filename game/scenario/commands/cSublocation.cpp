#include "game/scenario/commands/cSublocation.h"

#include "engine/core/XmlAttributes.h"

void cSublocation::Start() {}

int cSublocation::Poll()
{
    return kDone;
}

void cSublocation::ParseItem(const cXmlNode& item)
{
    const std::string name = GetXmlAttribute(&item, "name", "");
    if (!name.empty())
        m_closeUpName = name;
}

const char* cSublocation::GetTypeName() const
{
    return "sublocation";
}

cCommand* cSublocation::Create(const char* kind, cScriptOwner* owner)
{
    return new cSublocation(kind, owner);
}
