#pragma once

#include "game/scenario/commands/cItemCountCommand.h"

// "addinventory": gives an item (with count) to the player. In the hint walk it marks an
// item to pick up, or to use when the enclosing click needs one.
class cAddInventory : public cItemCountCommand
{
public:
    using cItemCountCommand::cItemCountCommand;
    // The pieces fly from the last clicked object to the strip; no pieces, no slot.
    void Start() override;

    void CollectHints(std::vector<cHintEvent>& out, bool filtered) override;
    const char* GetTypeName() const override;
    static cCommand* Create(const char* kind, cScriptOwner* owner);
};
