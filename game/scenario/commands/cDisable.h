/*
 * Declares the command that switches its listed objects off; cEnable is the counterpart that
 * switches them on.
 */
#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "disable": disables the listed objects.
class cDisable : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
