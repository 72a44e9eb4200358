#include "game/scenario/commands/cMusic.h"

const char* cMusic::GetTypeName() const
{
    return "music";
}

cCommand* cMusic::Create(const char* kind, cScriptOwner* owner)
{
    return new cMusic(kind, owner);
}
