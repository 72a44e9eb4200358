#include "game/scenario/commands/cHideFade.h"

const char* cHideFade::GetTypeName() const
{
    return "hidefade";
}

cCommand* cHideFade::Create(const char* kind, cScriptOwner* owner)
{
    return new cHideFade(kind, owner);
}
