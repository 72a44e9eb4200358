#include "game/scenario/commands/cSoundStop.h"

const char* cSoundStop::GetTypeName() const
{
    return "soundstop";
}

cCommand* cSoundStop::Create(const char* kind, cScriptOwner* owner)
{
    return new cSoundStop(kind, owner);
}
