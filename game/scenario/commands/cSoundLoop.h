#pragma once

#include "game/scenario/commands/cSoundNameCommand.h"

// "soundloop": starts a looping sound kept in the progress.
class cSoundLoop : public cSoundNameCommand
{
public:
    using cSoundNameCommand::cSoundNameCommand;

    void Start() override;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
