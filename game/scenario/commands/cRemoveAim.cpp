#include "game/scenario/commands/cRemoveAim.h"

const char* cRemoveAim::GetTypeName() const
{
    return "removeaim";
}

cCommand* cRemoveAim::Create(const char* kind, cScriptOwner* owner)
{
    return new cRemoveAim(kind, owner);
}
