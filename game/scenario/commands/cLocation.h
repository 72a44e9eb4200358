#pragma once

#include "game/scenario/commands/cSingleNameCommand.h"

// "location": requests the change to another location.
class cLocation : public cSingleNameCommand
{
public:
    using cSingleNameCommand::cSingleNameCommand;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
