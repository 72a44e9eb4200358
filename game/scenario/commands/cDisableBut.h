#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "disable_but": disables every clickable object except the listed ones.
class cDisableBut : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
