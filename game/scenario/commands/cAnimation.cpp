#include "game/scenario/commands/cAnimation.h"

const char* cAnimation::GetTypeName() const
{
    return "animation";
}

cCommand* cAnimation::Create(const char* kind, cScriptOwner* owner)
{
    return new cAnimation(kind, owner);
}
