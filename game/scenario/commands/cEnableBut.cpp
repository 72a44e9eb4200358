#include "game/scenario/commands/cEnableBut.h"

const char* cEnableBut::GetTypeName() const
{
    return "enable_but";
}

cCommand* cEnableBut::Create(const char* kind, cScriptOwner* owner)
{
    return new cEnableBut(kind, owner);
}
