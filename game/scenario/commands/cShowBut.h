#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "show_but": shows every clickable object except the listed ones.
class cShowBut : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
