#include "game/scenario/commands/cShowFadeBut.h"

const char* cShowFadeBut::GetTypeName() const
{
    return "showfade_but";
}

cCommand* cShowFadeBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cShowFadeBut(kind, owner);
}
