#include "game/scenario/commands/cHint.h"

const char* cHint::GetTypeName() const
{
    return "hint";
}

cCommand* cHint::Create(const char* kind, cScriptOwner* owner)
{
    return new cHint(kind, owner);
}
