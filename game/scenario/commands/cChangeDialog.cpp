#include "game/scenario/commands/cChangeDialog.h"

const char* cChangeDialog::GetTypeName() const
{
    return "changedialog";
}

cCommand* cChangeDialog::Create(const char* kind, cScriptOwner* owner)
{
    return new cChangeDialog(kind, owner);
}
