#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "hidefade_but": fades out every visible clickable object except the listed ones.
class cHideFadeBut : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
