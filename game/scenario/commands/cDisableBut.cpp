#include "game/scenario/commands/cDisableBut.h"

const char* cDisableBut::GetTypeName() const
{
    return "disable_but";
}

cCommand* cDisableBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cDisableBut(kind, owner);
}
