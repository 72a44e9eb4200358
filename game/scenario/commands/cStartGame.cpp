#include "game/scenario/commands/cStartGame.h"

#include "engine/core/XmlAttributes.h"
#include "game/location/cLocationForm.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/sMinigameHost.h"
#include "game/scenario/sHintContext.h"

void cStartGame::Start()
{
    m_outcome = {};
    if (!m_minigame)
        return;
    sMinigameHost::Get().SetTooltip(u"");
    m_minigame->Open();
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    // Only that the argument is there matters: the location's "need_code" dialogue plays first.
    if (!m_arg.empty())
        m_minigame->StartNeedCodeDialog(m_owner->GetScriptName(), m_arg);
    if (location && m_minigame->HasBorder())
        location->SetRenderForward(location->IsMainLocation() ? nullptr : m_minigame);
}

int cStartGame::Poll()
{
    if (!m_minigame)
    {
        m_outcome = "win";
        return kDone;
    }
    if (m_minigame->GetProperties().IsVisible())
        return kWaiting;
    if (cLocationForm* location = cLocationForm::FromOwner(m_owner))
        location->SetRenderForward(nullptr);
    // "win" when solved or skipped; empty, for the branches without "result", when closed.
    SetOutcome(m_minigame->GetResult());
    return kDone;
}

void cStartGame::ParseItem(const cXmlNode& item)
{
    m_gameName = GetXmlAttribute(&item, "name", "");
    m_arg = GetXmlAttribute(&item, "arg", "");
    if (cLocationForm* location = cLocationForm::FromOwner(m_owner))
        m_minigame = location->CreateMinigame(m_gameName);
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
