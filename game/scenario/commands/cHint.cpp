/*
 * Holds the script while a dialogue runs: Start disables the location and starts the dialogue, and
 * Poll waits until the dialogue manager is idle. The location is enabled again only by the Poll
 * that returns kDone, so a Start must be followed by polling to the end.
 */
#include "game/scenario/commands/cHint.h"

#include "engine/scene/cSceneObject.h"
#include "game/location/cLocationForm.h"
#include "game/panel/cGamePanel.h"
#include "game/sGameState.h"
#include "game/story/cDialogManager.h"

namespace
{
cDialogManager* Dialogs()
{
    // Null when the manager is missing or of another type; Poll then finishes at once.
    return dynamic_cast<cDialogManager*>(sGameState::Get().dialogManager);
}
} // namespace

void cHint::Start()
{
    cLocationForm* location = cLocationForm::FromOwner(m_owner);
    if (location)
        location->GetProperties().SetEnabled(false);
    if (cDialogManager* dialogs = Dialogs(); dialogs && location)
        dialogs->StartDialog(location->GetName(), m_name.str());
    if (auto* panel = dynamic_cast<cGamePanel*>(sGameState::Get().gamePanel))
        panel->SetTooltip(std::u16string());
}

int cHint::Poll()
{
    if (cDialogManager* dialogs = Dialogs(); dialogs && dialogs->IsBusy())
        return kWaiting;
    if (cLocationForm* location = cLocationForm::FromOwner(m_owner))
        location->GetProperties().SetEnabled(true);
    return kDone;
}

const char* cHint::GetTypeName() const
{
    return "hint";
}

cCommand* cHint::Create(const char* kind, cScriptOwner* owner)
{
    return new cHint(kind, owner);
}
