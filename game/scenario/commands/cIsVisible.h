#pragma once

#include "game/scenario/commands/cNameListCommand.h"

// "isvisible": condition: are all listed objects visible.
class cIsVisible : public cNameListCommand
{
public:
    using cNameListCommand::cNameListCommand;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
