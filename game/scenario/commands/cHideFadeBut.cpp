#include "game/scenario/commands/cHideFadeBut.h"

const char* cHideFadeBut::GetTypeName() const
{
    return "hidefade_but";
}

cCommand* cHideFadeBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cHideFadeBut(kind, owner);
}
