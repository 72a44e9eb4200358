#include "game/scenario/commands/cShowFade.h"

const char* cShowFade::GetTypeName() const
{
    return "showfade";
}

cCommand* cShowFade::Create(const char* kind, cScriptOwner* owner)
{
    return new cShowFade(kind, owner);
}
