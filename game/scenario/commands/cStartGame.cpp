#include "game/scenario/commands/cStartGame.h"

#include "engine/core/XmlAttributes.h"
#include "game/location/cLocationForm.h"
#include "game/minigames/cMinigameBase.h"
#include "game/minigames/sMinigameHost.h"
#include "game/sGameState.h"
#include "engine/scene/cSceneObject.h"
#include "game/scenario/sHintContext.h"

namespace
{
// The puzzle's place and eye are taken when it opens, from where its location stands then: a
// puzzle the saved progress left open starts again with its room, while the room and its close-up
// still appear and the diary's page still turns, and opened then it would keep that passing place.
bool IsRoomSettled(const cLocationForm* location)
{
    if (!location)
        return true;
    const cLocationForm* main = cLocationForm::GetMainLocation();
    const cSceneObject* map = sGameState::Get().mapWindow;
    return location->GetState() == cGameWindow::kWorking && (!main || main->GetState() == cGameWindow::kWorking) &&
           !(map && map->GetProperties().IsVisible());
}
} // namespace

void cStartGame::Start()
{
    m_outcome = {};
    m_openPending = false;
    if (!m_minigame)
        return;
    if (!IsRoomSettled(cLocationForm::FromOwner(m_owner)))
    {
        m_openPending = true;
        return;
    }
    Open();
}

void cStartGame::Open()
{
    m_openPending = false;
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
    if (m_openPending)
    {
        if (IsRoomSettled(cLocationForm::FromOwner(m_owner)))
            Open();
        return kWaiting;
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
