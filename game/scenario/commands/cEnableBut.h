#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "enable_but": enables every clickable object except the listed ones.
class cEnableBut : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
