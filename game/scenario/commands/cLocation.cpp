#include "game/scenario/commands/cLocation.h"

const char* cLocation::GetTypeName() const
{
    return "location";
}

cCommand* cLocation::Create(const char* kind, cScriptOwner* owner)
{
    return new cLocation(kind, owner);
}
