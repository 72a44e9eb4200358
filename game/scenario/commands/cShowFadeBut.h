#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "showfade_but": fades in every hidden clickable object except the listed ones.
class cShowFadeBut : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
