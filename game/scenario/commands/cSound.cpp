#include "game/scenario/commands/cSound.h"

const char* cSound::GetTypeName() const
{
    return "sound";
}

cCommand* cSound::Create(const char* kind, cScriptOwner* owner)
{
    return new cSound(kind, owner);
}
