#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "click_but": taken when one of the listed objects was clicked.
class cClickBut : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    int Poll() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
