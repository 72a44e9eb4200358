#pragma once

#include "game/scenario/commands/cSingleNameCommand.h"

// "animation_stop": stops one named or every animation and motion.
class cAnimationStop : public cSingleNameCommand
{
public:
    using cSingleNameCommand::cSingleNameCommand;

    void Start() override;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
