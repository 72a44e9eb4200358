#include "game/scenario/commands/cAnimationStop.h"

const char* cAnimationStop::GetTypeName() const
{
    return "animation_stop";
}

cCommand* cAnimationStop::Create(const char* kind, cScriptOwner* owner)
{
    return new cAnimationStop(kind, owner);
}
