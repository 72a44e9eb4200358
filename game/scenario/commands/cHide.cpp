#include "game/scenario/commands/cHide.h"

const char* cHide::GetTypeName() const
{
    return "hide";
}

cCommand* cHide::Create(const char* kind, cScriptOwner* owner)
{
    return new cHide(kind, owner);
}
