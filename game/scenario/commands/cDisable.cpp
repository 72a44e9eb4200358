#include "game/scenario/commands/cDisable.h"

const char* cDisable::GetTypeName() const
{
    return "disable";
}

cCommand* cDisable::Create(const char* kind, cScriptOwner* owner)
{
    return new cDisable(kind, owner);
}
