#include "game/scenario/commands/cIsEnabled.h"

const char* cIsEnabled::GetTypeName() const
{
    return "isenabled";
}

cCommand* cIsEnabled::Create(const char* kind, cScriptOwner* owner)
{
    return new cIsEnabled(kind, owner);
}
