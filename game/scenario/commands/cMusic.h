#pragma once

#include "game/scenario/commands/cSoundNameCommand.h"

// "music": changes the music.
class cMusic : public cSoundNameCommand
{
public:
    using cSoundNameCommand::cSoundNameCommand;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
