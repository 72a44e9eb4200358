#pragma once

#include "game/scenario/commands/cSoundNameCommand.h"

// "soundstop": stops a sound and forgets it in the progress.
class cSoundStop : public cSoundNameCommand
{
public:
    using cSoundNameCommand::cSoundNameCommand;

    void Start() override;
    bool StartsSound() const override { return false; }

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
