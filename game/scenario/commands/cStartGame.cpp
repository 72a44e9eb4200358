#include "game/scenario/commands/cStartGame.h"

#include "engine/core/XmlAttributes.h"
#include "engine/windows/cGameWindow.h"
#include "game/location/cLocationForm.h"
#include "game/scenario/sHintContext.h"

void cStartGame::Start()
{
    m_outcome.clear();
    if (!m_minigame)
        return;
    m_minigame->MoveInParent(false);
    m_minigame->GetTransform().SetWorldMatrix(cMatrix(cVector3d(0, 0, -500)));
    m_minigame->Show();
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (location && m_minigame->GetLinks().FindChild("border"))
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
    // A closed puzzle runs the branches without "result"; the puzzle framework reports a win.
    m_outcome.clear();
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
