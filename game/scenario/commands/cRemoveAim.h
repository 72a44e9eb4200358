#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "removeaim": solves aims.
class cRemoveAim : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;
    // Marks each aim solved; one never added can then never be added.
    void Start() override;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
