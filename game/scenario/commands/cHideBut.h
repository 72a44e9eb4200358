#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "hide_but": hides every clickable object except the listed ones.
class cHideBut : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
