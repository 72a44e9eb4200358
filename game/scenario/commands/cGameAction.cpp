#include "game/scenario/commands/cGameAction.h"

#include "engine/core/XmlAttributes.h"
#include "engine/core/cXmlNode.h"
#include "game/scenario/sHintContext.h"

void cGameAction::Start() {}

int cGameAction::Poll()
{
    return kDone;
}

void cGameAction::ParseItem(const cXmlNode& item)
{
    m_action = GetXmlAttribute(&item, "name", "");
    if (m_action == "hint")
    {
        m_hint = true;
        return;
    }
    m_arguments.clear();
    for (const cXmlNode* attribute = item.GetFirstAttribute(); attribute; attribute = attribute->GetNext())
    {
        if (attribute->GetName() != "name")
            m_arguments.emplace_back(attribute->GetName(), attribute->GetValue());
    }
}

void cGameAction::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    if (m_hint)
    {
        const std::string name = m_arguments.empty() ? std::string() : m_arguments.front().second;
        out.push_back({2, name, "", sHintContext::Get().position});
    }
    CollectChildHints(out, filtered);
}

const char* cGameAction::GetTypeName() const
{
    return "command";
}

cCommand* cGameAction::Create(const char* kind, cScriptOwner* owner)
{
    return new cGameAction(kind, owner);
}
