#include "game/scenario/commands/cEnable.h"

const char* cEnable::GetTypeName() const
{
    return "enable";
}

cCommand* cEnable::Create(const char* kind, cScriptOwner* owner)
{
    return new cEnable(kind, owner);
}
