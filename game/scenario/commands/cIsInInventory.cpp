#include "game/scenario/commands/cIsInInventory.h"

#include "engine/core/TextUtils.h"
#include "engine/core/XmlAttributes.h"
#include "game/scenario/cScriptOwner.h"

std::string cIsInInventory::Test() const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (!m_owner->HasInventoryItem(m_names[i], m_counts[i]))
            return "false";
    return "true";
}

void cIsInInventory::Start()
{
    m_outcome = Test();
}

void cIsInInventory::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    CollectBranchHints(Test(), out, filtered);
}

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
