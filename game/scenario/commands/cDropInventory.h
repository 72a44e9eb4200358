#pragma once

#include "game/scenario/commands/cItemCountCommand.h"

// "dropinventory": takes an item (with count) from the player.
class cDropInventory : public cItemCountCommand
{
public:
    using cItemCountCommand::cItemCountCommand;
    // The slot showing the item counts down; an item the strip does not show changes nothing.
    void Start() override;

    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
