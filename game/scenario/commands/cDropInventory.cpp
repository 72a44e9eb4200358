#include "game/scenario/commands/cDropInventory.h"

const char* cDropInventory::GetTypeName() const
{
    return "dropinventory";
}

cCommand* cDropInventory::Create(const char* kind, cScriptOwner* owner)
{
    return new cDropInventory(kind, owner);
}
