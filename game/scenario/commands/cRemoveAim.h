#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "removeaim": solves aims.
class cRemoveAim : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
