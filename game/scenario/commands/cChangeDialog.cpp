/*
 * Hands the dialogue manager an alias built from the ends of the name list.
 */
#include "game/scenario/commands/cChangeDialog.h"

#include "game/sGameState.h"
#include "game/story/cDialogManager.h"

void cChangeDialog::Start()
{
    auto* dialogs = dynamic_cast<cDialogManager*>(sGameState::Get().dialogManager);
    // Names between the first and the last are ignored; a single name is both ends and maps to
    // itself.
    if (dialogs && !m_names.empty())
        dialogs->SetDialogAlias(m_names.front().str(), m_names.back().str());
}

const char* cChangeDialog::GetTypeName() const
{
    return "changedialog";
}

cCommand* cChangeDialog::Create(const char* kind, cScriptOwner* owner)
{
    return new cChangeDialog(kind, owner);
}
