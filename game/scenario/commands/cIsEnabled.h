#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "isenabled": condition: are all listed objects enabled.
class cIsEnabled : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
