#pragma once

#include "game/scenario/commands/cSoundNameCommand.h"

// "sound": plays a sound once and lets the location wait for it.
class cSound : public cSoundNameCommand
{
public:
    using cSoundNameCommand::cSoundNameCommand;

    void Start() override;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
