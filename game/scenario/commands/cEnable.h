/*
 * Declares the command that switches its listed objects on; cDisable is the counterpart that
 * switches them off.
 */
#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "enable": enables the listed objects.
class cEnable : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    void Start() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
