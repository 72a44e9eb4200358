#pragma once

#include "game/scenario/commands/cItemCountCommand.h"

// "dropinventory": takes an item (with count) from the player.
class cDropInventory : public cItemCountCommand
{
public:
    using cItemCountCommand::cItemCountCommand;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
