#include "game/scenario/commands/cHideBut.h"

const char* cHideBut::GetTypeName() const
{
    return "hide_but";
}

cCommand* cHideBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cHideBut(kind, owner);
}
