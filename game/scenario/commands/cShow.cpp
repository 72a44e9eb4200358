#include "game/scenario/commands/cShow.h"

const char* cShow::GetTypeName() const
{
    return "show";
}

cCommand* cShow::Create(const char* kind, cScriptOwner* owner)
{
    return new cShow(kind, owner);
}
