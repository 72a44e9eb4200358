#pragma once

#include "game/scenario/commands/cSingleNameCommand.h"

// "animation_loop": plays a named animation and motion looping.
class cAnimationLoop : public cSingleNameCommand
{
public:
    using cSingleNameCommand::cSingleNameCommand;

    void Start() override;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
