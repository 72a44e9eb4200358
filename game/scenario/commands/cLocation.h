#pragma once

#include "game/scenario/commands/cSingleNameCommand.h"

// "location": requests the change to another location.
class cLocation : public cSingleNameCommand
{
public:
    using cSingleNameCommand::cSingleNameCommand;

    // Leaves instantly for the named location; the main location's update makes the change.
    void Start() override;
    int Poll() override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
