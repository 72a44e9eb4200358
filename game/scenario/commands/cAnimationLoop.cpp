#include "game/scenario/commands/cAnimationLoop.h"

const char* cAnimationLoop::GetTypeName() const
{
    return "animation_loop";
}

cCommand* cAnimationLoop::Create(const char* kind, cScriptOwner* owner)
{
    return new cAnimationLoop(kind, owner);
}
