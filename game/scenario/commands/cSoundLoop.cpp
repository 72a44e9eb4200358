#include "game/scenario/commands/cSoundLoop.h"

const char* cSoundLoop::GetTypeName() const
{
    return "soundloop";
}

cCommand* cSoundLoop::Create(const char* kind, cScriptOwner* owner)
{
    return new cSoundLoop(kind, owner);
}
