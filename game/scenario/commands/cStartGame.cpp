#include "game/scenario/commands/cStartGame.h"

#include "engine/core/XmlAttributes.h"
#include "game/scenario/sHintContext.h"

void cStartGame::Start() {}

int cStartGame::Poll()
{
    return kDone;
}

void cStartGame::ParseItem(const cXmlNode& item)
{
    m_gameName = GetXmlAttribute(&item, "name", "");
    m_arg = GetXmlAttribute(&item, "arg", "");
}

void cStartGame::CollectHints(std::vector<cHintEvent>& out, bool filtered)
{
    const sHintContext& context = sHintContext::Get();
    out.push_back({5, context.objectName, context.itemName, context.position});
    CollectChildHints(out, filtered);
}

const char* cStartGame::GetTypeName() const
{
    return "game";
}

cCommand* cStartGame::Create(const char* kind, cScriptOwner* owner)
{
    return new cStartGame(kind, owner);
}
