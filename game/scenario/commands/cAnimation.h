#pragma once

#include "game/scenario/commands/cSingleNameCommand.h"

// "animation": plays a named animation and motion on the whole location and waits for it.
class cAnimation : public cSingleNameCommand
{
public:
    using cSingleNameCommand::cSingleNameCommand;

    void Start() override;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
