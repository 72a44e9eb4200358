#include "game/scenario/commands/cIsInInventory.h"

#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"

void cIsInInventory::Start() {}

int cIsInInventory::Poll()
{
    return kDone;
}

void cIsInInventory::ParseItem(const cXmlNode& item)
{
    const std::string name = GetXmlAttribute(&item, "name", "");
    const size_t hash = name.rfind('#');
    m_names.push_back(name.substr(0, hash));
    m_counts.push_back(hash == std::string::npos ? 0 : StringToInt(name.substr(hash + 1)));
}

const char* cIsInInventory::GetTypeName() const
{
    return "isininventory";
}

cCommand* cIsInInventory::Create(const char* kind, cScriptOwner* owner)
{
    return new cIsInInventory(kind, owner);
}
